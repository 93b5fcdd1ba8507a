// CWorkingHouse: the workshop, a small 3D room with a keeper and four stations (Recycle,
// Compound, LevelUp, Immortal). The field object owns the one workshop (field_workshop.h) and
// hands it game mode 60's frames and window messages; this object runs the 16-state machine,
// collects the frame's key and clicks, loads and releases the scene (working_house_scene.cpp),
// starts the keeper's talk and keeps the 82448-byte block that every save file holds.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/core/ks_handle.h"
#include "game/field/field_workshop.h"
#include "game/gui/layout/later_layouts.h"
#include "platform/win32/win_types.h"

class CWorkingHouseActor;
class CWorkingHouseCameraCtrl;
class CWorkingHouseDialog;
class CWorkingHouseFx;
class CWorkingHouseMenu;
class MenuGUI;
class MenuKestrel3D;

#pragma pack(push, 1)
// One compound recipe's state (entry i for recipe id i + 1).
struct CompoundRecipeState {
  std::uint32_t dwAvailable;  // 1 when the recipe is offered
  std::uint32_t dwMakeable;   // 1 when its level, point and material conditions are met
  BYTE Reserved[32];
};

constexpr int kCompoundRecipeStates = 2048;

// The workshop's section of a save file, little-endian, as it stands in memory.
struct WorkingHouseSaveBlock {
  std::int32_t nSceneLoaded;   // 1 while the workshop scene is loaded
  std::int32_t nRecycleLevel;  // 6 at a new game
  std::int32_t nCompoundLevel; // 6 at a new game
  std::int32_t nActivePoints;  // up to 99999
  CompoundRecipeState Recipes[kCompoundRecipeStates];
  BYTE Reserved[512];
};
#pragma pack(pop)

static_assert(sizeof(CompoundRecipeState) == 40);
static_assert(sizeof(WorkingHouseSaveBlock) == 82448, "the workshop block is 82448 bytes");
static_assert(offsetof(WorkingHouseSaveBlock, Recipes) == 16);
static_assert(offsetof(WorkingHouseSaveBlock, Reserved) == 81936);

constexpr std::size_t kWorkingHouseBlockSize = sizeof(WorkingHouseSaveBlock);

enum WorkingHouseState {
  WHS_ENTER = 1,
  WHS_IDLE = 2,
  WHS_LEAVE = 3,
  WHS_TALK = 4,
  WHS_RECYCLE_OPEN = 5,
  WHS_RECYCLE = 6,
  WHS_RECYCLE_CLOSE = 7,
  WHS_COMPOUND_OPEN = 8,
  WHS_COMPOUND = 9,
  WHS_COMPOUND_CLOSE = 10,
  WHS_LEVELUP_OPEN = 11,
  WHS_LEVELUP = 12,
  WHS_LEVELUP_CLOSE = 13,
  WHS_IMMORTAL_OPEN = 14,
  WHS_IMMORTAL = 15,
  WHS_IMMORTAL_CLOSE = 16,
};

// One object of the cloned scene.
struct WorkingHouseSceneObject {
  int nKind;           // always 0
  KsID dwObject;       // 0 marks a free record
  int bMotion, bVertexAnimation, bTextureAnimation, bUVAnimation;
  int nUser;           // 0
  char* pszName;       // upper-case copy of the object's name (owned), or null
};

// Reads a block at the cursor into *pBlock (zeroed, then copied; the scene-loaded flag cleared)
// and moves the cursor past it: 1, or 0 with nothing changed when fewer than 82448 bytes are left.
int ReadWorkingHouseBlock(SaveReadCursor* pCursor, WorkingHouseSaveBlock* pBlock);

// Owns the scene (while loaded), the camera control, scene effect and keeper (per visit), and
// the menu frame and talk (from the first scene load to its own end); the seven dialogs of the
// layout "CFG\WorkingHouse.XML" belong to it. Main thread only.
//
// The game's start makes it with kBuildLater: the layout is queued for the frames after the
// title shows (later_layouts.h) and read at once by whichever comes first of its last step,
// an entry, a frame of mode 60 or a GetLayoutDialog.
class CWorkingHouse : public FieldWorkshopLink, public LaterLayoutOwner {
 public:
  enum BuildLater { kBuildLater };
  // Reads the layout (fatal "Allocate DialogXMLReader Error" / "Generate MenuGUI Failed").
  CWorkingHouse(KsID dwWorldID, MenuKestrel3D* pMenu3D);
  CWorkingHouse(KsID dwWorldID, MenuKestrel3D* pMenu3D, BuildLater);
  ~CWorkingHouse() override;
  CWorkingHouse(const CWorkingHouse&) = delete;
  CWorkingHouse& operator=(const CWorkingHouse&) = delete;

  // FieldWorkshopLink.
  void EnterWorkingHouse(int nHow) override;
  void EndTalkToImmortal() override;
  void ProcessWorkingHouse() override;
  int MsgProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void InitWorkingHouseData() override;
  int SaveWorkingHouseData(SaveFileDataStruct& save) override;
  int LoadWorkingHouseData(SaveReadCursor& cursor) override;

  void ResetInput(int bAll);
  // The scene (working_house_scene.cpp).
  void LoadScene();
  void ReleaseScene();
  int AddSceneObject(KsID dwObject, int nKind, int nUser);
  // At most every 30 ms: effect, cameras, keeper, then the objects' animations by the step.
  void UpdateScene(float fStep);
  // 1 when a frame was drawn (the scene exists).
  int RenderScene();
  void StartTalk();
  void ProcessTalk();

  // State and parts, for the field, the menus and tests.
  int GetState() const { return m_nState; }
  void SetState(int nState) { m_nState = nState; }
  int* GetStatePointer() { return &m_nState; }
  int GetHow() const { return m_nHow; }
  WorkingHouseSaveBlock& GetSaveBlock() { return m_Block; }
  KsID GetWorldID() const { return m_dwWorldID; }
  KsID GetSceneID() const { return m_dwSceneID; }
  KsID GetViewportID() const { return m_dwViewportID; }
  // The camera control's current camera, 0 without one.
  KsID GetCameraID() const;
  const KsID* GetMarkers() const { return m_dwMarkers; }
  int GetSceneObjectCount() const { return m_nSceneObjectCount; }
  int GetSceneObjectCapacity() const { return m_nSceneObjectCapacity; }
  const WorkingHouseSceneObject* GetSceneObject(int i) const;
  CWorkingHouseFx* GetFx() const { return m_pFx; }
  CWorkingHouseCameraCtrl* GetCameraCtrl() const { return m_pCameraCtrl; }
  CWorkingHouseMenu* GetMenu() const { return m_pMenu; }
  CWorkingHouseDialog* GetTalk() const { return m_pDialog; }
  CWorkingHouseActor* GetActor() const { return m_pActor; }
  int GetKey() const { return m_nKey; }
  int GetLeftClick() const { return m_bLeftClick; }
  int GetRightClick() const { return m_bRightClick; }
  // The layout's dialog of a name of the data model (null when the layout has none).
  MenuGUI* GetLayoutDialog(const char* pszName);

  static constexpr DWORD kStateInterval = 20;
  static constexpr DWORD kSceneInterval = 30;

 private:
  void Init(KsID dwWorldID, MenuKestrel3D* pMenu3D);
  // Keeps the layout's chain and finds the seven dialogs, all hidden.
  void LayoutRead(MenuGUI* pFirstDialog) override;
  void RunStateStep();
  void ProcessEnter();
  void ProcessIdle();
  void ProcessLeave();
  void ProcessStation(int nState);
  // The joystick's key this frame, as a key-down and key-up pair to the talk or the open menu.
  void ForwardJoystickKey();
  void FreeSceneObjects();
  int TimeToUpdateScene();

  // Scene-object table.
  int m_nSceneObjectCount = 0;
  int m_nSceneObjectCapacity = 0;
  WorkingHouseSceneObject* m_pSceneObjects = nullptr;
  // "sel_left", "sel_middle", "sel_right", "sel_range_M": the pick targets, one array of four.
  KsID m_dwMarkers[4] = {};
  WorkingHouseSaveBlock m_Block = {};
  KsID m_dwWorldID = 0;
  KsID m_dwSceneID = 0;
  KsID m_dwViewportID = 0;
  int m_nState = WHS_ENTER;
  CWorkingHouseFx* m_pFx = nullptr;
  CWorkingHouseCameraCtrl* m_pCameraCtrl = nullptr;
  int m_nKey = -1;
  int m_bLeftHeld = 0, m_bLeftClick = 0, m_bRightHeld = 0, m_bRightClick = 0;
  CWorkingHouseMenu* m_pMenu = nullptr;
  CWorkingHouseDialog* m_pDialog = nullptr;
  CWorkingHouseActor* m_pActor = nullptr;
  int m_nHow = 0;
  MenuKestrel3D* m_pMenu3D = nullptr;
  // "Recycle", "Compound", "LevelUp", "Immortal", "InputDialog", "QuestionDialog", "GetDialog".
  MenuGUI* m_pDialogs[7] = {};
  MenuGUI* m_pFirstDialog = nullptr;
  // The two throttles (the state machine and the scene's animation), first set to now - 100 ms.
  DWORD m_dwLastProcess = 0;
  int m_bProcessStarted = 0;
  DWORD m_dwLastUpdate = 0;
  int m_bUpdateStarted = 0;
};

// Names of the seven dialogs in the order of m_pDialogs.
extern const char* const kWorkingHouseDialogNames[7];
