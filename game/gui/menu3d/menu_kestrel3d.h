// MenuKestrel3D: the menus' one service object on the 3D engine (g_pMenuKestrel3D, made and
// deleted by the main menu). It makes the scene and full-screen viewport of each XML dialog
// (the dialog's sprites live there) and the lit scene of each 3D view of a static control,
// renders a scene through a viewport, and loads, poses, animates and releases the dolls
// (characters) and props of the views (menu_dolls.cpp). A small object table and a camera
// loader complete it.
//
// Ownership: scenes, viewports, characters and props belong to the engine world; the callers
// keep their ids. The view records belong to the menu controls; this object only works on
// them. Dolls and props come from the engine resource manager (g_pKsRcManager): while it is
// missing, or the world id is 0, or the view has no scene, every doll and prop operation does
// nothing. Doll slots are 0..8; -1 means the first free slot for loads and every slot for
// releases; other slots are ignored. Main thread only.
#pragma once

#include "engine/core/ks_handle.h"
#include "game/field3d/ks_rc_manager.h"  // g_bLightShadow
#include "game/gui/menu3d/menu_gui_view.h"

struct IDirect3DDevice9;

// One entry of the object table; object id 0 marks a free entry.
struct MenuObjectEntry {
  int nKind;
  KsID dwObjectID;
  KsID dwCloneID;
  int bMotion;
  int bVertexAnimation;
  int bTextureAnimation;
  int bUVAnimation;
  int nOwner;
  void* pData;  // freed (tracked allocator) with the table
};

class MenuKestrel3D {
 public:
  explicit MenuKestrel3D(KsID dwWorldID);
  ~MenuKestrel3D();
  MenuKestrel3D(const MenuKestrel3D&) = delete;
  MenuKestrel3D& operator=(const MenuKestrel3D&) = delete;

  // Scenes.
  // A scene with one render group, its screen camera at the screen's size and distance 1000,
  // and a full-screen viewport. Without a world both outputs stay as they were; the viewport
  // is 0 when the scene or the viewport cannot be made.
  void CreateDialogScene(KsID* pSceneID, KsID* pViewportID);
  // A scene with one render group lit by "MainLight" and "Ambient"; 0 without a world or
  // when the scene cannot be made.
  KsID CreateViewScene();
  // The scene through the viewport with the scene's own camera.
  void RenderView(KsID dwSceneID, KsID dwViewportID, int bClearColor, int bClearDepth);
  // What the camera sees through the main viewport, then the device viewport back to the
  // whole screen.
  void RenderMainView(KsID dwCameraID);
  // Deletes the scene from the world and clears the caller's id; 1.
  int DeleteScene(KsID* pSceneID);
  void SetMainScene(KsID dwSceneID) { m_dwMainSceneID = dwSceneID; }
  KsID GetMainScene() const { return m_dwMainSceneID; }
  IDirect3DDevice9* GetD3DDevice() const;
  void SetFloatValue(float f) { m_fValue = f; }
  float GetFloatValue() const { return m_fValue; }

  // Dolls (menu_dolls.cpp).
  // Loads the named character into the slot (-1: the first free one, written back) of the
  // view, with its facial animation, avatar, position and poses.
  void LoadDoll(const char* pszName, MenuGUIView* pView, int* pnSlot);
  // Starts a pose: at once without cross-fade (or from no pose), else fading from the
  // current pose over nCrossFade frames. Nothing for the current or next pose, or a pose the
  // character lacks.
  void SetDollPose(MenuGUIView* pView, int nSlot, int nPose, int bReturn, int nCrossFade);
  // Plays the action (a pose of the character) on the slot's doll as SetDollPose does, and
  // forgets the slot's last play result, which belonged to the pose before. 0 when the slot
  // holds no doll or the doll lacks that action: nothing plays and no end will be reported.
  int PlayDollAction(MenuGUIView* pView, int nSlot, int nAction, int bReturn, int nCrossFade);
  // Advances the view's dolls by fStep, at most once per 30 ms of each view; bTurn 1 also
  // turns the view's camera about Z by fStep.
  void UpdateDolls(MenuGUIView* pView, float fStep, int bPoseHandling, int bTurn);
  // Deletes the slot's doll (-1: every slot) with its facial object and avatar.
  void ReleaseDolls(MenuGUIView* pView, int nSlot);
  // The slot's avatar shows the equipment of the value.
  void SetDollAvatar(MenuGUIView* pView, int nSlot, int nValue);
  // The slot's avatar gets effect entry value mod 100000 mod 1000.
  void AttachDollFx(MenuGUIView* pView, int nSlot, int nValue);

  // Props (menu_dolls.cpp): a clone of the named model, lit white, in the slot's place.
  void LoadProp(const char* pszName, MenuGUIView* pView, int* pnSlot);
  void ReleaseProps(MenuGUIView* pView, int nSlot);

  // Object table.
  // The entry index: the first free entry, else a new one (the table grows by 32 entries
  // when count + 1 reaches the capacity); -1 when the table cannot be had. With bClone the
  // template object is cloned (materials shared), hidden under the object.
  int AddObject(KsID dwObjectID, int nKind, int nOwner, int bClone);
  // 0 outside 0..count-1.
  KsID GetObjectID(int nIndex) const;
  // The first entry with that object id, else -1.
  int FindObject(KsID dwObjectID) const;
  // Advances the animations each entry's switches name.
  void UpdateObjects(float fStep);

  // A camera made in the scene and loaded from the file: "bwm" binary, "qv3" or no
  // extension text; 0 without a world or for another extension. A file that does not load
  // ends the game ("Load %s Failed").
  KsID LoadCamera(KsID dwSceneID, const char* pszFile);

  char m_szMessage[260];
  KsID m_dwTemplateObjectID = 0;  // cloned for new table entries on request
  float m_fValue = 0.0f;
  int m_nObjectCount = 0;
  int m_nObjectCapacity = 0;
  MenuObjectEntry* m_pObjects = nullptr;
  KsID m_dwWorldID;
  KsID m_dwMainViewportID = 0;
  DWORD m_dwSpare1 = 0;
  KsID m_dwMainSceneID = 0;
  DWORD m_dwSpare2 = 0;

 private:
  // The preconditions every doll and prop operation shares.
  bool CanLoad(const MenuGUIView* pView) const;
};

extern MenuKestrel3D* g_pMenuKestrel3D;
