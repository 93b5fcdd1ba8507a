// Fixtures of the dialog toolkit tests: a dialog on a resource manager (without a device, in a
// temporary folder), scripted window messages, and a recorder of the callback's events and of
// the sounds the controls play.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "base/core/memory_tracker.h"
#include "game/gui/toolkit/gui_dialog.h"
#include "game/gui/toolkit/gui_list_box.h"
#include "platform/win32/win_message.h"
#include "platform/win32/win_path.h"
#include "tests/support/temp_dir.h"

namespace wq7::test {

struct GUIEvent {
  UINT nEvent;
  int nControlID;
  bool operator==(const GUIEvent&) const = default;
};

// What the callback and the sound player saw. One recorder is live at a time.
struct GUIRecorder {
  std::vector<GUIEvent> events;
  std::vector<int> sounds;

  static GUIRecorder*& Current() {
    static GUIRecorder* current = nullptr;
    return current;
  }
  static void OnEvent(UINT nEvent, int nControlID, CGUIControl*, void* pUserContext) {
    static_cast<GUIRecorder*>(pUserContext)->events.push_back({nEvent, nControlID});
  }
  static void OnSound(int id, int channel) {
    EXPECT_EQ(channel, 0);
    if (Current()) Current()->sounds.push_back(id);
  }
};

inline LPARAM PointParam(int x, int y) { return MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(y)); }

// A dialog initialised on a manager without a device, in an empty temporary folder (so the
// default texture is not found), with its callback and the sounds going to a recorder.
// The toolkit's program-wide state is cleared before and after.
class GUIDialogTest : public ::testing::Test {
 protected:
  GUIDialogTest() : m_Cwd(m_Dir.path()) {
    ResetToolkitGlobals();
    FlushWin32PathCache();
    GUIRecorder::Current() = &m_Recorder;
    SetGUISoundPlayer(&GUIRecorder::OnSound);
    m_Dialog.Init(&m_Manager);
    m_Dialog.SetCallback(&GUIRecorder::OnEvent, &m_Recorder);
  }
  ~GUIDialogTest() override {
    SetGUISoundPlayer(nullptr);
    GUIRecorder::Current() = nullptr;
    ResetToolkitGlobals();
    FlushWin32PathCache();
  }
  static void ResetToolkitGlobals() {
    g_pFocusControl = nullptr;
    g_GUIScrollBarDrag = {};
    g_bGUIListBoxPageSizeSet = false;
  }

  bool Send(UINT uMsg, WPARAM wParam = 0, LPARAM lParam = 0) { return m_Dialog.MsgProc(nullptr, uMsg, wParam, lParam); }
  bool Mouse(UINT uMsg, int x, int y, WPARAM wParam = 0) { return Send(uMsg, wParam, PointParam(x, y)); }
  bool Key(UINT uMsg, WPARAM key) { return Send(uMsg, key, 0); }

  TempDir m_Dir;
  ScopedCurrentDir m_Cwd;
  GUIRecorder m_Recorder;
  CGUIDialogResourceManager m_Manager;
  CGUIDialog m_Dialog;
};

}  // namespace wq7::test
