// The animation script player (PlayAnimScript): plays a story video of the field with the
// script of the same number from the animation script table (AnimScriptFileName): timed rows
// keyed to the video's frame numbers change the music, play sounds, run talks of the field's
// automatic dialog (which hold the video's frame until they end) and draw subtitles over the
// top or bottom band of the picture. The field owns one player, starts videos through
// PlayScript, calls ProcessPlay once a frame in video mode 43 and forwards window messages.
//
// The table is checked whole when it is loaded: a wrong ID text, an index or a script whose
// rows lie outside the file end the program with "%s file format error". Main thread only;
// the 30 ms tick limit is one timer shared by every player.
#pragma once

#include <cstdint>

#include "platform/win32/win_types.h"

class AutoDialog;
class CQKSurface;
struct BinkPlayRecord;

constexpr int kVideoPlayMode = 43;
constexpr int kAnimScriptTickMs = 30;

// Header of the table: ID text, script count S, then S index entries and the rows.
struct AnimScriptIndexStruct {
  std::int32_t nFirstRow;
  std::int32_t nRowCount;
};
static_assert(sizeof(AnimScriptIndexStruct) == 8);

struct AnimScriptRowStruct {
  std::int32_t nFrame;    // the row runs while the video shows frame number nFrame + 1
  std::int32_t nCommand;  // 1 music, 2 sound, 3 talk, 4 subtitle
  std::int32_t nValue;    // track (0 hold, -1 stop), sound id, talk id, or the subtitle's end frame
  std::int32_t nTextId;   // subtitle: a text of the outside default messages
  std::int32_t nStyle;    // subtitle style 1..6
  std::int32_t nUnread[3];
};
static_assert(sizeof(AnimScriptRowStruct) == 32);

enum class AnimScriptError { kNone, kShort, kBadCount, kIndexOutside };
// Checks a table image: the count, the index and every script's rows against the file.
AnimScriptError CheckAnimScriptTable(const BYTE* pBlock, DWORD dwSize);

// The video the player drives: the shell's video player in the game, a fake in tests.
class AnimScriptVideo {
 public:
  virtual ~AnimScriptVideo() = default;
  virtual int Open(BinkPlayRecord* pRequest) = 0;
  // Shows the current frame, advancing it first when bAdvance is 1; the game mode to
  // continue with (43 while the video goes on).
  virtual int ProcessFrame(int bAdvance) = 0;
  virtual int GetFrameNumber() = 0;  // from 1; 0 without a video
  virtual CQKSurface* GetSurface() = 0;
};
// The shell's BinkSdk (g_pBinkSdk).
AnimScriptVideo* GetBinkAnimScriptVideo();

class PlayAnimScript {
 public:
  // Loads the table; pVideo null: the shell's video player.
  explicit PlayAnimScript(AnimScriptVideo* pVideo = nullptr);
  ~PlayAnimScript();
  PlayAnimScript(const PlayAnimScript&) = delete;
  PlayAnimScript& operator=(const PlayAnimScript&) = delete;

  // Reads the script table (again: the developer reload; the one before is released).
  void LoadScriptTable();
  // Opens the request's video (its second word names video and script): 0 when it cannot be
  // opened. A script 1..S with rows plays scripted, any other number unscripted.
  int PlayScript(BinkPlayRecord* pRequest);
  // One tick of the video mode: 1 while the video goes on, 0 when it ended (the game mode is
  // then the video player's result).
  int ProcessPlay();
  // While a talk runs: the dialog's answer to the message; otherwise 0.
  int MsgProc(UINT uMsg, WPARAM wParam, LPARAM lParam);
  void ProcessScript();
  // The automatic dialog clears the flag when its talk ends.
  void SetTalkFlag(int n) { m_bTalk = n; }
  // The field's command context (the schedule file of the man whose step ran last).
  void SetCommandContext(int n) { m_nCommandContext = n; }

  int GetScriptCount() const { return m_nScriptCount; }
  bool IsScripted() const { return m_bScripted != 0; }
  bool IsTalking() const { return m_bTalk != 0; }
  bool IsSubtitleShown() const { return m_bSubtitle != 0; }
  int GetNextRow() const { return m_nNextRow; }

  // Forgets the shared tick timer (tests, new sessions).
  static void ResetTickTimer();

 private:
  void RunRow(const AnimScriptRowStruct& row);
  void DrawSubtitle(bool bWithText);
  void ReleaseDialog();

  AnimScriptVideo* m_pVideo;
  BYTE* m_pTable = nullptr;
  const BYTE* m_pIndex = nullptr;
  const BYTE* m_pRows = nullptr;
  int m_nScriptCount = 0;
  int m_bScripted = 0;
  int m_bTalk = 0;
  int m_bSubtitle = 0;
  int m_nScript = 0;
  int m_nNextRow = -1;
  int m_nFirstRow = 0;
  int m_nRowCount = 0;
  int m_nLastResult = 0;
  int m_nSubtitleStyle = 0;
  RECT m_rcSubtitle = {};
  const char* m_pszSubtitle = nullptr;
  int m_nSubtitleEnd = 0;
  AutoDialog* m_pAutoDialog = nullptr;
  CQKSurface* m_pWordSurface = nullptr;
  int m_nCommandContext = 0;
};
