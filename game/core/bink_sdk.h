// The video player BinkSdk (one object, g_pBinkSdk, made by the create-all list): plays a video
// from one of the five video containers the design table names (by kind and id) or from a file,
// decoding each frame into a 16-bit surface. Full-screen playback runs in game mode 39 through
// ProcessVideoMode, once a frame, and copies the picture's middle into the Direct3D back buffer;
// the title screen and the field embed a video through PlayInSurface and DrawMapVideo.
//
// One video at a time: Open releases the previous one. A container that does not open, is short,
// has another ID text or no entry for the id ends the program through the fatal exit report
// with the container's name. A video whose size is not the screen's is decoded into a surface
// of its own, which the player owns and releases with the video.
#pragma once

#include <cstdint>

#include "platform/video/bink.h"
#include "platform/win32/win_types.h"

class CQKSurface;

constexpr int kBinkSlotCount = 5;

// The create step's set-up: the "/NBS" switch and the five containers' names and ID texts, in
// slot order: stage 1, stage 2, stage 3, combat, expansion stage.
struct BinkSetupRecord {
  int nNoSound;
  const char* const* ppFileNames;
  const char* const* ppIdStrings;
};

// Play flags.
constexpr std::uint32_t kBinkPreload = 0x1;       // read the whole video first
constexpr std::uint32_t kBinkSkippable = 0x2;     // a confirm input ends it
constexpr std::uint32_t kBinkHoldLast = 0x4;      // the last frame stays until a confirm input
constexpr std::uint32_t kBinkToSurface = 0x20;    // decode into the record's (or the back) surface
constexpr std::uint32_t kBinkPresentOnce = 0x40;  // present the 2D back surface at the first step
constexpr std::uint32_t kBinkAlpha = 0x100;       // decode the alpha plane
constexpr std::uint32_t kBinkLoop = 0x400;        // after the last frame, frame 1 again
// State bits beside the play flags.
constexpr std::uint32_t kBinkFrameDue = 0x1000;
constexpr std::uint32_t kBinkEnded = 0x2000;

// A play request. Kind 0 plays a stage video by id, 1 a combat video, 2 only a file; a file
// name, when given, wins over kind and id.
struct BinkPlayRecord {
  int nSourceKind;
  int nVideoNumber;
  std::uint32_t dwFlags;
  CQKSurface* pTargetSurface;  // receives the player's own surface when it makes one
  int nReturnMode;             // the game mode after the video
  int nPlayMode;               // the game mode while it plays
  char szFileName[256];
};

// The container slot of a kind and id, or -1: the expansion range is tested first, then the
// three stage ranges; combat videos all come from slot 3.
int ChooseVideoSlot(int kind, int id);

class BinkSdk {
 public:
  explicit BinkSdk(const BinkSetupRecord& setup);
  ~BinkSdk();
  BinkSdk(const BinkSdk&) = delete;
  BinkSdk& operator=(const BinkSdk&) = delete;

  // 1 opened, 0 not (bad kind, no slot, the video does not open, no target, no own surface).
  int Open(BinkPlayRecord* record);
  void Close() { Release(); }
  void Release();
  // One frame of full-screen playback; the game mode for the next frame.
  int ProcessVideoMode(int advance);
  // A confirm message ends a skippable video: 1 and the mode after it in *mode.
  int ProcessVideoMessage(UINT message, WPARAM wParam, LPARAM lParam, int* mode);
  int IsSkippable() const { return (m_dwState & kBinkSkippable) ? 1 : 0; }
  // Closes the video; the mode after it.
  int Finish();
  int GetFrameNumber() const { return m_hBink ? static_cast<int>(m_hBink->FrameNum) : 0; }
  // The title screen's background: steps the video (into the rectangle when given).
  void PlayInSurface(CQKSurface* surface, int loop, const RECT* rect);
  // The field's background video: fits the view, steps and copies the view into the surface.
  void DrawMapVideo(CQKSurface* surface, RECT* view, const POINT* point);
  // Fits the field's view (map pixels) onto the video; 1 when a video is open.
  int FitMapView(RECT* view);
  // Opens the container and moves to the id's video; ends the program when it cannot.
  int OpenContainerEntry(const char* fileName, const char* idString, int id);
  void StepFrame(int advance);
  void StepFrameRect(const RECT* rect);
  static int IsVideo22To25(int id) { return id >= 22 && id <= 25 ? 1 : 0; }

  HBINK GetBink() const { return m_hBink; }
  CQKSurface* GetTarget() const { return m_pTarget; }
  CQKSurface* GetOwnSurface() const { return m_pOwnSurface; }
  std::uint32_t GetState() const { return m_dwState; }

 private:
  void HandlePresentOnce();
  // A part of the picture: its corner and size.
  struct PicturePart {
    int x, y, width, height;
  };
  // Locks the target and copies the part (the whole picture when null) to the destination
  // corner: the clip rectangle's, or the surface's origin for kBinkToSurface.
  void CopyFrame(const PicturePart* part);

  HBINK m_hBink = nullptr;
  HANDLE m_hFile = INVALID_HANDLE_VALUE;
  std::uint32_t m_dwState = 0;
  int m_nModeAfter = 0;
  int m_nModeWhile = 0;
  std::int32_t m_nSurfaceType = 0;
  CQKSurface* m_pTarget = nullptr;
  CQKSurface* m_pOwnSurface = nullptr;
  BinkSetupRecord m_Setup;
  int m_nFirstFrame = 1;
  // The screen size, read at the first full-screen frame.
  int m_nScreenWidth = 0;
  int m_nScreenHeight = 0;
};

extern BinkSdk* g_pBinkSdk;
