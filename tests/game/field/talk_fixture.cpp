/*
 * Puts the globals that the talk code reads into a known state before each test and clears them
 * again afterwards. SetUp moves into a temporary folder, starts the screen, then builds fonts,
 * message table and story flags in that order, since the message table is given the fonts.
 * TearDown goes back the other way and sets each global pointer to null before its object is
 * destroyed. Write puts files where the readers will look, and Queued and QueuedString read back
 * the text that a test left in the font queue.
 */
#include "tests/game/field/talk_fixture.h"

#include <cstring>
#include <filesystem>

#include "base/core/error_log.h"
#include "base/core/memory_tracker.h"
#include "game/core/all_design_file.h"
#include "game/core/game_state.h"
#include "game/core/shell_globals.h"
#include "game/core/shell_options.h"
#include "game/field/dialog_base.h"
#include "platform/win32/win_path.h"
#include "platform/win32/win_time.h"
#include "tests/support/le_writer.h"
#include "tests/support/sample_data.h"

namespace wq7::test {

std::string TalkMessageTable() {
  constexpr int kRecords = 41;
  LeWriter w;
  // The explicit length 8 keeps the NUL after the seven letters; without it the string would end
  // early and shift every later field.
  w.Bytes(std::string("MSGV2.0\0", 8)).I32(kRecords).I32(2);
  for (int n = 0; n < kRecords; ++n) {
    int x = 0, y = 0, message = 0;
    if (n >= 22 && n <= 24) x = kTalkNameX, y = kTalkNameY;
    if (n >= 25 && n <= 27) x = kTalkTextX, y = kTalkTextY;
    if (n == 28 || n == 29) message = 1;
    if (n == 31) x = kTalkBubbleX, y = kTalkBubbleY;
    // Record 28 (the selected row) is yellow, the others white.
    const int blue = n == 28 ? 0 : 255;
    // Twelve words make one record; the last is the number of its message.
    w.I32(1).I32(x).I32(y).I32(0).I32(255).I32(255).I32(blue).I32(0).I32(0).I32(0).I32(1).I32(message);
  }
  // The stored length counts the NUL: 3 for "%s" and 6 for "%d.%s".
  for (const char* text : {"%s", "%d.%s"}) w.I32(static_cast<int>(std::strlen(text) + 1)).Bytes(text).U8(0);
  return w.str();
}

void TalkFixture::SetUp() {
  namespace fs = std::filesystem;
  const fs::path& set = SampleDataSet(WQ7_SAMPLEDATA_EXE);
  fs::create_directories(m_Dir.path() / "Font" / "Ch");
  fs::copy_file(set / "Font" / "Ch" / "FontType.bin", m_Dir.path() / "Font" / "Ch" / "FontType.bin");
  m_pCwd = std::make_unique<ScopedCurrentDir>(m_Dir.path());
  FlushWin32PathCache();
  ScreenFixture::SetUp();
  SetTestClock(100000);
  FontSettings settings{};
  settings.dwD3DFontMode = 1;
  // The folder made above is "Ch" and this path says "CH", so the load relies on a lookup that
  // ignores case.
  std::strcpy(settings.FontTypeFile.szFileName, "Font\\CH\\FontType.bin");
  m_pFonts = std::make_unique<FontsClass>(settings, m_pDevice, 0, 0);
  g_pFonts = m_pFonts.get();
  const std::string table = TalkMessageTable();
  // Nothing here frees the image: it is handed to the TextMsgClass.
  BYTE* image = static_cast<BYTE*>(AllocateMemory(table.size(), 1, __FILE__, __LINE__));
  std::memcpy(image, table.data(), table.size());
  m_pText = std::make_unique<TextMsgClass>(image, static_cast<DWORD>(table.size()), m_pFonts.get());
  g_pMainText = m_pText.get();
  m_pEvents = std::make_unique<EventClass>(200);
  g_pGameEvent = m_pEvents.get();
  std::strcpy(DialogFileIdStr, "WQ7 Dialog");
  std::strcpy(AutoDialogFileIdStr, "WQ7 AutoDialog");
  std::strcpy(NarrateFileName, "Data\\Narrate.dat");
  std::strcpy(NarrateFileIdStr, "WQ7 Narrate");
  g_GameState = GameStateStruct{};
  g_GameState.DialogSpeed = 40;
  g_OptionFlags = 0;
  g_DebugFlags = 0;
  g_TalkVoiceHooks = TalkVoiceHooks{};
  SetExitGameThrows(true);
}

void TalkFixture::TearDown() {
  SetExitGameThrows(false);
  g_TalkVoiceHooks = TalkVoiceHooks{};
  g_GameState = GameStateStruct{};
  g_OptionFlags = 0;
  g_DebugFlags = 0;
  DialogFileIdStr[0] = AutoDialogFileIdStr[0] = NarrateFileName[0] = NarrateFileIdStr[0] = 0;
  g_pGameEvent = nullptr;
  m_pEvents.reset();
  g_pMainText = nullptr;
  m_pText.reset();
  g_pFonts = nullptr;
  m_pFonts.reset();
  ClearTestClock();
  ScreenFixture::TearDown();
  m_pCwd.reset();
  FlushWin32PathCache();
}

void TalkFixture::Write(std::string_view winPath, const std::string& bytes) {
  std::string path(winPath);
  for (char& c : path)
    if (c == '\\') c = '/';
  m_Dir.Write(path, bytes);
  // A lookup made before the file existed must not answer for it now.
  FlushWin32PathCache();
}

std::vector<QueuedTalkText> TalkFixture::Queued(int group) const {
  std::vector<QueuedTalkText> out;
  // Slots below the high-water mark can be free again, hence the test of bUsed. The texts are
  // copied, so the result outlasts changes to the queue.
  for (int i = 0; i < m_pFonts->GetQueueHighWater(); ++i) {
    const TextQueueEntry& e = m_pFonts->GetQueueEntry(i);
    if (e.bUsed && e.nGroup == group) out.push_back({e.szText, static_cast<int>(e.rcRect.left), static_cast<int>(e.rcRect.top)});
  }
  return out;
}

std::string TalkFixture::QueuedString(int group) const {
  std::string s;
  for (const QueuedTalkText& t : Queued(group)) s += t.text;
  return s;
}

}  // namespace wq7::test
