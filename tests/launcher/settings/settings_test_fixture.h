// Shared set-up of the settings page tests: a fresh current folder, the path cache forgotten
// on the way in and out, message boxes recorded, and a runner that plays the user in each
// sheet by its caption.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "platform/appframe/property_sheet.h"
#include "tests/launcher/ui/ui_test_support.h"
#include "tests/support/big5.h"
#include "tests/support/temp_dir.h"

namespace wq7::test {

class SettingsPageTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // What the user does in the sheet of this caption (UTF-8), and the button that closes it.
  using SheetPlay = std::function<int(CPropertySheet&)>;
  void Play(const std::string& captionUtf8, SheetPlay play) { m_Plays[Big5(captionUtf8)] = std::move(play); }

  std::string Read(const char* name) const { return m_Dir.Read(name); }
  void Write(const char* name, const std::string& text) const { m_Dir.Write(name, text); }
  bool Exists(const char* name) const;
  const TempDir& Dir() const { return m_Dir; }

  TempDir m_Dir;
  std::unique_ptr<ScopedCurrentDir> m_pCwd;
  std::unique_ptr<MessageBoxRecorder> m_pBoxes;
  std::map<std::string, SheetPlay> m_Plays;
};

}  // namespace wq7::test
