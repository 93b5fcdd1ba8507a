#include "tests/launcher/settings/settings_test_fixture.h"

#include <filesystem>

#include "platform/win32/win_dialog.h"
#include "platform/win32/win_path.h"

namespace wq7::test {

void SettingsPageTest::SetUp() {
  m_pCwd = std::make_unique<ScopedCurrentDir>(m_Dir.path());
  FlushWin32PathCache();
  m_pBoxes = std::make_unique<MessageBoxRecorder>();
  CPropertySheet::SetModalRunner([this](CPropertySheet& sheet) {
    auto play = m_Plays.find(sheet.GetCaption());
    return play == m_Plays.end() ? IDCANCEL : play->second(sheet);
  });
}

void SettingsPageTest::TearDown() {
  CPropertySheet::SetModalRunner(nullptr);
  m_pBoxes.reset();
  m_pCwd.reset();
  FlushWin32PathCache();
}

bool SettingsPageTest::Exists(const char* name) const { return std::filesystem::exists(m_Dir / name); }

}  // namespace wq7::test
