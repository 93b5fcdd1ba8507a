// ManClass, the base character of the field: every party role, pet, scheduled or wandering
// character and animated map object on a small map. It keeps identity, status and kind bits,
// position and box, facing and action, its image (a 2D picture, a 3D character or a 3D map
// effect), its fade and its save block. The field creates the men and calls Process and Show
// once a frame; the map, the field object and the 3D people manager are reached through the
// field entries of the game data's link table (game_data_hooks.h).
//
// Files: man_class.cpp (identity, box, hit tests), man_image.cpp (loading and releasing
// images), man_action.cpp (direction tables, actions, animation), man_display.cpp (update
// and drawing), man_save.cpp (the save block), man_walk.cpp (routes, keyboard steps, step
// counts), man_schedule.cpp (schedule steps and their commands), man_wander.cpp (wandering
// enemies, followers), man_link.cpp (approach, ride areas, map objects, hand-over); the
// field services of the movement code are in man_movement_hooks.h. Main thread only.
#pragma once

#include <cstdint>

#include "game/data/man_image_files.h"
#include "game/data/man_info.h"
#include "game/data/save_section.h"
#include "platform/win32/win_types.h"

class CQKSurface;
class MapClass;
class PeopleClass;

// State kinds (ManInfoStruct::State).
constexpr int kManStateRole = 1;
constexpr int kManStateScheduled = 2;
constexpr int kManStateWandering = 3;
constexpr int kManStateFollower = 4;
constexpr int kManStateObject = 5;

// Status bits (m_StatusFlag).
constexpr DWORD kManStatusHeld = 0x1;
constexpr DWORD kManStatusWalking = 0x2;
constexpr DWORD kManStatusLinkedTarget = 0x8;
constexpr DWORD kManStatusApproach = 0x10;
constexpr DWORD kManStatusToMan = 0x20;
constexpr DWORD kManStatusKeyStep = 0x40;
constexpr DWORD kManStatusSkipUpdate = 0x80;
constexpr DWORD kManStatusSchedule = 0x100;
constexpr DWORD kManStatusToStep = 0x200;
constexpr DWORD kManStatusActionPhase = 0x800;
constexpr DWORD kManStatusStepFired = 0x10000;
constexpr DWORD kManStatusRebuildKind = 0x200000;
constexpr DWORD kManStatusRestartClock = 0x400000;
constexpr DWORD kManStatusKeepDirTables = 0x800000;
constexpr DWORD kManStatusUncounted = 0x1000000;
constexpr DWORD kManStatusStraightWalk = 0x2000000;
constexpr DWORD kManStatusNextStep = 0x4000000;
constexpr DWORD kManStatusHidden = 0x10000000;
constexpr DWORD kManStatusRemoved = 0x20000000;
constexpr DWORD kManStatusReappear = 0x40000000;
constexpr DWORD kManStatusDisabled = 0x80000000;
constexpr DWORD kManStatusOffMap = 0x70000000;  // bits 28..30
constexpr DWORD kManStatusNotEnabled = 0xF0000000;

// Kind bits (m_KindFlag).
constexpr DWORD kManKindDoubleSize = 0x1;
constexpr DWORD kManKindNoDepthScale = 0x2;
constexpr DWORD kManKindRevealed = 0x8;
constexpr DWORD kManKindActive = 0x10;
constexpr DWORD kManKindNoGroundTest = 0x20;
constexpr DWORD kManKindLightTint = 0x80;
constexpr DWORD kManKindRebuildEachDraw = 0x300;
constexpr DWORD kManKindSoundOnly = 0x4000;
constexpr DWORD kManKindHiddenTouch = 0x80000;
constexpr DWORD kManKindAfterMapStart = 0x100000;
constexpr DWORD kManClickableMask = 0x8C00D;
constexpr DWORD kManRoleKindBits = 0x8F1;
constexpr DWORD kManTouchOnlyKinds = 0x8800C;  // steps with a negative wait fire only when touched

// Move bits (m_MoveFlag) of a wandering enemy.
constexpr DWORD kManMoveReacting = 0x1;
constexpr DWORD kManMoveChasing = 0x4;
constexpr DWORD kManMoveFleeing = 0x8;

// Image modes (low byte of m_ImageMode).
constexpr int kManImage3D = 1;
constexpr int kManImage2D = 2;
constexpr int kManImageEffect = 4;

constexpr int kManBlockerCount = 20;
constexpr int kWanderRecordWords = 23;
constexpr int kManFirst2DImageID = 5001;

// The 3D file record of a man (saved whole).
struct Man3DFileStruct {
  std::int32_t ValueA;
  std::int32_t ValueB;
  char FileName[100];
};
static_assert(sizeof(Man3DFileStruct) == 108, "3D file record is 108 bytes");

// One step of a route: steps left in this direction, the direction.
struct ManRouteStepStruct {
  std::int32_t nSteps;
  std::int32_t nDir;
};
static_assert(sizeof(ManRouteStepStruct) == 8);

struct ManBlockerStruct {
  std::int32_t x;
  std::int32_t y;
  class ManClass* pMan;
};

// A step of a schedule record (sixteen words); the words the base character reads.
struct ScheduleStepStruct {
  std::int32_t Words[16];  // word 5: step flags (0x40: the man does not turn to face others)
};
// A schedule record of the field's schedule data. Flag 0x10 pins the man to the screen.
struct ScheduleDataStruct {
  std::int32_t nId;
  std::int32_t nWord1;
  std::int32_t nWord2;
  std::int32_t nFlags;
  std::int32_t nStepCount;
  std::int32_t nKindBits;
  ScheduleStepStruct* pSteps;
};
constexpr std::int32_t kScheduleFlagLoop = 0x1;
constexpr std::int32_t kScheduleFlagRemove = 0x2;
constexpr std::int32_t kScheduleFlagReappear = 0x4;
constexpr std::int32_t kScheduleFlagStayPut = 0x8;
constexpr std::int32_t kScheduleFlagPinned = 0x10;
constexpr std::int32_t kStepFlagJump = 0x2;
constexpr std::int32_t kStepFlagExactWait = 0x4;
constexpr std::int32_t kStepFlagNoFacing = 0x40;
constexpr std::int32_t kStepFlagDisable = 0x80;
constexpr std::int32_t kStepFlagStay = 0x100;

// Bytes of the save block before its route steps.
constexpr int kManSaveBlockSize = 556;

// Ownership: the man owns its image record, 2D image data, frame buffers, route (engine heap)
// and 3D file record, and its entry in the 3D people manager; the map, the field object, the
// schedule and wander records and the target man are borrowed. Image failures end the program
// as the messages in man_image.cpp say; a man without an image answers zeros and draws nothing.
class ManClass {
 public:
  ManClass();
  ManClass(MapClass* pMap, PeopleClass* pScene);
  virtual ~ManClass();
  ManClass(const ManClass&) = delete;
  ManClass& operator=(const ManClass&) = delete;

  // Per-frame update and display.
  virtual int Process();
  virtual void Show();

  // ---- Identity and image ids ----
  int SetImageFromMan(int nManID, const ManClass* pModel);
  void SetDefaultImage(int nID);
  void SetInfoValueA(int v);
  void SetInfoValueB(int v);
  void SetInfoValueC(int v);
  int GetManID() const { return m_ManInfo.ManID; }
  const char* GetName() const { return m_ManInfo.Name; }
  ManInfoStruct* GetManInfo() { return &m_ManInfo; }
  int IsState(int s) const { return m_ManInfo.State == s; }

  // ---- Position and box ----
  void SetPosition(int x, int y);
  void MoveToPosition(int x, int y);
  void GetPosition(int* pnX, int* pnY) const {
    *pnX = m_PosX;
    *pnY = m_PosY;
  }
  void GetRect(RECT* pRect) const;
  void GetImageSize(int* pnWidth, int* pnHeight) const;
  void GetImageOffset(int* pnX, int* pnY) const;
  void GetImageRecordSize(int* pnWidth, int* pnHeight) const;
  int CheckMapJumpArea(int* pnArea, int* pnOpen);
  void SetDoubleSize(int nOn);

  // ---- Tests ----
  int IsEnable() const { return (m_StatusFlag & kManStatusNotEnabled) == 0; }
  DWORD TestKindFlag(DWORD dwMask) const { return m_KindFlag & dwMask; }
  DWORD TestStatusFlag(DWORD dwMask) const { return m_StatusFlag & dwMask; }
  int IsWalking() const { return (m_StatusFlag & kManStatusWalking) ? 1 : 0; }
  int HitTest(int px, int py, DWORD* pdwKinds) const;
  int FindActiveManInBox(int l, int t, int r, int b, ManClass** ppMan);
  int FindManInBox(int l, int t, int r, int b, ManClass** ppMan);
  int GetFacingSide(int px, int py) const;

  // ---- Accessors ----
  void SetShowFlag(int v) { m_ShowFlag = v; }
  DWORD GetKindFlag() const { return m_KindFlag; }
  void SetKindFlag(DWORD v) { m_KindFlag = v; }
  void ClearKindFlag(DWORD dwMask) { m_KindFlag &= ~dwMask; }
  void AddStatusFlag(DWORD dwMask) { m_StatusFlag |= dwMask; }
  void ClearStatusFlag(DWORD dwMask) { m_StatusFlag &= ~dwMask; }
  void SetSceneStamp(int v) { m_SceneStamp = v; }
  int GetNowAction() const { return m_Action; }
  void GetAction(int* pnKind, int* pnDir) const {
    *pnKind = m_ActionKind;
    *pnDir = m_Dir;
  }
  int GetDir() const { return m_Dir; }
  void SetPresent(int v) { m_Present = v; }
  int IsPresent() const { return m_Present; }
  void Set3DLoop(int v) { m_3DLoop = v; }
  int GetRunMode() const { return m_RunMode; }
  void SelectKindBit8() { m_KindFlag = (m_KindFlag | 0x100) & ~0x280u; }
  void ClearStepCount() { m_StepCount = m_CycleCount10 = m_CycleCount2 = 0; }
  // After a lost Direct3D device: takes the drawing surfaces back and marks the image for redraw.
  void CheckDeviceLost();
  int GetImageMode() const { return m_ImageMode & 0xFF; }
  int Get3DHandle() const { return m_3DHandle; }
  void SetFade(int nMode, int nAlpha) {
    m_FadeMode = nMode;
    m_Alpha = nAlpha;
  }
  int GetAlpha() const { return m_Alpha; }
  int GetScalePercent() const { return m_ScalePercent; }

  // Puts a party role on a new map at the party's entry point.
  void ResetOnMapEnter();

  // ---- Images (man_image.cpp) ----
  int LoadManImage(int nImageID);
  int LoadImageData();
  int InitImagePointers();
  void ReleaseManImage();
  int ReloadManImage();
  void ChangeManImage(int nID);
  void Set3DPeopleValue(int v);
  static int LoadManEditDataCount();
  // One step of the developer image test (the developer tools own the test state).
  struct ImageTestState {
    int nImageID = 0;       // current image id
    int nInterval = 0;      // ms between steps
    int bFirstCall = 1;
    int nCount = 0;         // records of the man edit table
    DWORD dwLastTime = 0;
  };
  // Returns 0 when the test has ended (the caller then deletes the man).
  int RunImageTest(ImageTestState* pTest);

  // ---- Actions (man_action.cpp) ----
  void InitActionTable();
  int SetManAction(int nDir, int nKind);
  void SetActionIndex(int n, int nCrossFade);
  void SetStandDir(int nDir);
  void StartSpecialAction(int n);
  void EndSpecialAction();
  int GetDirToPoint(int px, int py) const;
  int FacePoint(int px, int py);
  void FaceMan(const ManClass* pMan);
  int CheckActionValid() const;
  int GetFrameNumber() const;
  int NextFrame();
  void TurnStep(int nDir);
  void UpdateFrameRect(int nScale, int nCrossFade);

  // ---- Update and display (man_display.cpp) ----
  int StepAnimation();
  void PrepareFrame();
  void BuildFrameImage(float* pfScale);
  void Draw2D();
  void BlendFrame(CQKSurface* pSurface, RECT rcDest, RECT rcSource, const WORD* pPixels, const BYTE* pAlpha);
  void Draw3D();
  void DrawEffect();
  int GetScreenRect(RECT* pRect, int* pnX, int* pnY) const;
  int IsInScreen() const;
  void CenterMapOnMan();
  // The depth percent of the map's band at y for this man (0: no scaling).
  int GetDepthPercent(int y) const;

  // ---- Save block (man_save.cpp) ----
  // Writes the block and its route steps; 1 when every piece was written in full.
  int SaveFileData(SaveFileDataStruct* pSave) const;
  // Reads a block into the man and returns its ManID; -1 (man and cursor unchanged) when the
  // block or its route steps do not fit the bytes left, or its ManID is negative. The caller
  // then calls ReloadManImage.
  int LoadFileData(SaveReadCursor* pCursor);
  // Walks a block without changing any man: 1 when it is whole (block and route steps), the
  // cursor moved past it; 0 with the cursor unchanged.
  static int CheckFileData(SaveReadCursor* pCursor);

  // ---- Walking (man_walk.cpp) ----
  // Plans a route to (x, y), round pMan or towards it; 1 when a walk started or none was
  // needed on a walk to a man; a man with m_NoRoute answers 1 without moving.
  int WalkTo(int x, int y, ManClass* pMan);
  void AddBlocker(ManClass* pMan);
  void WalkStraightTo(int x, int y);
  int WalkStep();
  int RouteStep();
  // The box one step from the position (step 0: the step length); refreshes m_AreaFlag for
  // the new point and returns it. A direction outside 0..7 does not move the box.
  int GetStepRect(int nDir, RECT* pRect, int nStep);
  int ApplyStep(int x, int y);
  // One keyboard step of the controlled role for a DirectInput scan code; any other code ends
  // the step once the remembered key is no longer held. A step that meets an encounter ends
  // the walk there: the man stands.
  int KeyStep(int nKey);
  // Ends a keyboard step under way (status bit 6 or a remembered key): the man stands facing
  // m_WantDir. The field calls it when a fight or a talk interrupts the walk.
  void EndKeyStep();
  int SetRunMode(int v);
  int WalkToMan(ManClass* pMan);
  void WalkToHiddenMan(ManClass* pMan);
  void ArriveAtMan();
  void EndWalkToMan();
  void EndWalk();
  void ClearRoute();
  void ClearBlockers() { m_BlockCount = 0; }
  // The step length under the step rules (running: the running action's).
  int GetStepLength(int bRunning) const;

  // ---- Schedules (man_schedule.cpp) ----
  void AttachSchedule(const ScheduleDataStruct* pSchedule, int nIndex);
  void RestartSchedule();
  void HideScheduled();
  void SetSchedule(const ScheduleDataStruct* pSchedule) { m_pSchedule = pSchedule; }
  int GetScheduleIndex() const { return m_ScheduleIndex; }
  void EnterScheduleStep(int n);
  int NextScheduleStep();
  int ProcessScheduleStep();
  int FireScheduleStep();
  // The command code of the current schedule step (0 none, or without a schedule).
  int GetScheduleStepCommand() const;
  void RunStepCommand(const ScheduleStepStruct* pStep);
  void SetEventPoint(int a, int b) {
    m_EventX = a;
    m_EventY = b;
  }
  void WalkBackToLeader();
  void EndWalkBack();
  void CancelWalkBack();
  void SetCustomInterval(int nOn, int nInterval);

  // ---- Wandering enemies and followers (man_wander.cpp) ----
  // pWander: an enemy area record of at least kWanderRecordWords words.
  void AttachWander(const std::int32_t* pWander, int nIndex);
  void SetWander(const std::int32_t* pWander) { m_pWander = pWander; }
  int PlaceWander(int bOffScreenOnly);
  int ReplaceWander();
  void ProcessWander();
  int IsNearLeader(int nRange) const;
  int CheckEncounter();
  int CheckNotice();
  int React();
  int Chase();
  int Flee();
  void StopChase();
  void StopFlee();
  void AttachFollower(int nIndex);

  // ---- Approach, ride areas, map objects, hand-over (man_link.cpp) ----
  int WalkToManAndLink(ManClass* pTarget);
  void ApproachMan(ManClass* pTarget);
  // Walks to the centre of the target's rectangle without linking; the walk's end (at once when
  // no walk is needed) arrives at the target as WalkToMan does. 1 when the walk started.
  int WalkToManCentre(ManClass* pTarget);
  static void MarkLinked(ManClass* pMan);
  void EndApproachMan();
  void FaceEachOther();
  // 0 the step may go on, 1 refused (blocked, or used up by a change into a riding form),
  // 2 the riding form ended on this step.
  int CheckRideArea(int x, int y);
  void AttachObject(int nIndex);
  int SetObjectAction(int nImage, int nAction);
  int SetObjectActionAt(int nImage, int x, int y, int nAction);
  // A mark over a person: the image at the point showing its action for the direction (0..9,
  // action direction + 1, as a man's standing actions number the directions from 1).
  int SetupMark(int nImage, int x, int y, int nDirection);
  int RestartObjectAction();
  int StepObjectAction();
  int GetDepthPercent() const { return m_DepthPercent; }
  void CopyManFrom(ManClass* pSource, int bWithIdentity);
  void TakeOverSchedule(ManClass* pSource);

  // Fields in the order of the character's data model; the save block names them.
  int m_ShowFlag = 0;
  int m_PosX = 400, m_PosY = 300;
  int m_AreaFlag = 0;
  int m_Width = 0, m_Height = 0;
  int m_FrameWidth = 0, m_FrameHeight = 0, m_FrameOffsetX = 0, m_FrameOffsetY = 0;
  int m_ScalePercent = 0;
  ManInfoStruct m_ManInfo = {};
  DWORD m_StatusFlag = 0;
  DWORD m_MoveFlag = 0;
  int m_RunMode = 0;
  int m_WantDir = 0;
  int m_TargetX = 0, m_TargetY = 0;
  int m_RouteCount = 0, m_RouteIndex = 0;
  ManRouteStepStruct* m_pRoute = nullptr;
  ManClass* m_pTargetMan = nullptr;
  int m_FrameTime = 0;
  DWORD m_LastTime = 0;
  int m_Redraw = 0;
  DWORD m_KindFlag = 0;
  DWORD m_ScheduleTime = 0;
  int m_ScheduleWait = 0, m_ScheduleStep = 0, m_PrevScheduleStep = 0;
  int m_ScheduleIndex = 0;
  int m_SoundID = 0;
  int m_FleeFromX = 0, m_FleeFromY = 0, m_FleeFailCount = 0;
  int m_3DActionID = 0;
  int m_EndAction = 0;
  int m_ExtraFlag = 0;
  int m_CustomFrameTime = 0;
  int m_StepCount = 0, m_CycleCount10 = 0, m_CycleCount2 = 0;
  CQKSurface* m_pSurface = nullptr;
  CQKSurface* m_pSurface2 = nullptr;
  const BYTE* m_pPixelBase = nullptr;
  const BYTE* m_pPalettes = nullptr;
  const BYTE* m_pAlphaBase = nullptr;
  const BYTE* m_pFrameTable = nullptr;
  BYTE* m_pFramePixels = nullptr;  // leading i32 frame number, then the 16-bit pixels
  BYTE* m_pFrameAlpha = nullptr;
  int m_Present = 0;
  BYTE* m_pImageRecord = nullptr;
  BYTE* m_pImageData = nullptr;
  const ManActionStruct* m_pActionTable = nullptr;
  const std::int32_t* m_pFrameSequence = nullptr;
  int m_EightDir = 0;
  int m_ActionKind = 0;
  int m_Dir = 0;
  int m_Action = 0;
  int m_SeqPos = 0;
  int m_StandAction[8] = {}, m_WalkAction[8] = {}, m_RunAction[8] = {};
  int m_BlockCount = 0;
  ManBlockerStruct m_Blocks[kManBlockerCount] = {};
  int m_EventX = 0, m_EventY = 0;
  MapClass* m_pMap = nullptr;
  const ScheduleDataStruct* m_pSchedule = nullptr;
  const std::int32_t* m_pWander = nullptr;
  int m_SceneStamp = 0;
  PeopleClass* m_pScene = nullptr;
  int m_FollowMode = 0, m_FollowTime = 0;
  int m_SpecialAction = 0;
  int m_FadeMode = 0, m_Alpha = 255;
  int m_NoRoute = 0;
  int m_DepthScaleOn = 1;
  int m_DepthPercent = 100;
  int m_CommandContext = -1;
  Man3DFileStruct* m_p3DRecord = nullptr;
  int m_3DHandle = 0;
  float m_3DFrame = 0.0f;
  int m_3DLoop = 1;
  DWORD m_3DTime = 0;
  int m_ImageMode = 0;
  int m_SizeClass[8] = {};
  int m_3DValue = 0;
  int m_FieldWord = 1;
  int m_StartAction = 0;
  // Of our own: the scan code of the keyboard step under way (0 none).
  int m_KeyStepCode = 0;

  // Of our own: the sizes of the owned record and data, for the bounds of every read.
  DWORD m_dwImageRecordSize = 0;
  DWORD m_dwImageDataSize = 0;
  int m_nSequenceLength = 0;
  Man2DImageView m_ImageView;
  // The size the frame picture was built at: its buffers' stride and bounds.
  int m_nPictureWidth = 0, m_nPictureHeight = 0;

 protected:
  // Helpers shared by the files of the class.
  const ManImageRecordHead* GetRecordHead() const {
    return reinterpret_cast<const ManImageRecordHead*>(m_pImageRecord);
  }
  const ManActionStruct* GetActionEntry(int nAction) const;
  int SequenceAt(int nPos) const;
  int GetFrameEntry(int f, Man2DFrameStruct* pFrame) const;
  // The map position as drawn: moved by the map's centring offsets when the map is smaller
  // than the screen; ToScreen also takes off the view origin unless the man is pinned.
  void CentrePosition(int* pnX, int* pnY) const;
  void ToScreen(int* pnX, int* pnY) const;
  int IsPinned() const { return m_pSchedule && (m_pSchedule->nFlags & kScheduleFlagPinned); }
  int UpdateInterval() const;
  void RefreshAreaFlag();
  void FreeFrameBuffers();
  // Gives the 3D person or effect back to the people manager and clears the mode byte.
  void Release3DPerson();
  int PickImageMode(int nImageID) const;
  void LoadImageRecord(int nImageID, int nMode, BYTE** ppRecord, DWORD* pdwSize) const;
  void TakeImageRecord(BYTE* pRecord, DWORD dwSize, int nMode);
  int Load2DImageFile(int nIndex);
  int Load3DCharacter(int nIndex);
  void ComputeActionKind();
  void Build2DFrame(int nFrame);
  int RevealedNearControlRole() const;
  // Advances a 3D character or effect by the clock (at once and fast under the developer's
  // Ctrl), keeping its current frame in m_3DFrame.
  void Advance3DAnimation();
  // Developer mode with Ctrl held: the clocks run fast.
  static bool IsFastClock();
  // The centre of the man's box.
  void GetCentre(int* pnX, int* pnY) const;
  int IsControlledRole() const;
  int CheckCollision(const RECT& rc, ManClass** ppOther);
  int GroundKindAt(int x, int y) const;
  void FillRouteRequest(int x, int y);
  // The end of a keyboard step: the man stands (when not standing), redrawn, the clock
  // restarted, the remembered key and status bit 6 cleared.
  void StandAfterKeyStep();
  int WalkCycle(const int* pDirActions) const;
  const ScheduleStepStruct* GetScheduleStep(int n) const;
  int IsOneStepLoop() const;
  void FireStepFlagsAndCommand(const ScheduleStepStruct* pStep);
  void ChangeRideForm(int nForm);
  void CopyMovementFrom(const ManClass& source);
  void TakeRouteFrom(ManClass* pSource);
  void TakeImageFrom(ManClass* pSource);
};

// Ride forms of the controlled role (man_link.cpp): the riding image of form 0..3 (0 when the
// controlled role is neither rider), and 1 when the companion of form k is in the current team.
int GetRideImage(int k);
int HasRideCompanion(int k);
