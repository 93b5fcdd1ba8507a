// The talk tests' screen: a 1024 x 768 headless device with the screen layer, the sample data
// set's font type table in Direct3D font mode, a main text table of our own holding the talk
// records 22..31 (font 1: 16 x 16 pixels), 200 story flags, the design IDs of the talk files,
// dialog speed 40 ms, the test clock at 100000 ms and a temporary folder as the current folder.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/text/fonts.h"
#include "base/text/text_msg.h"
#include "game/data/event_class.h"
#include "tests/base/gfx/screen_fixture.h"
#include "tests/support/temp_dir.h"

namespace wq7::test {

// Positions of the talk records in the fixture's table.
constexpr int kTalkTextX = 40, kTalkTextY = 30;      // records 25, 26, 27
constexpr int kTalkNameX = 10, kTalkNameY = 5;       // records 22, 23, 24
constexpr int kTalkBubbleX = 7, kTalkBubbleY = 9;    // record 31
constexpr int kTalkFontWidth = 16, kTalkFontHeight = 16;

// The fixture's message table: records 0..40 (font 1 at the top left unless named above),
// messages "%s" (0), "%d.%s" (1, the choice rows).
std::string TalkMessageTable();

struct QueuedTalkText {
  std::string text;
  int x, y;
};

class TalkFixture : public ScreenFixture {
 protected:
  TalkFixture() { m_nScreenWidth = 1024, m_nScreenHeight = 768; }
  void SetUp() override;
  void TearDown() override;

  // Writes a file by its Windows path into the current folder.
  void Write(std::string_view winPath, const std::string& bytes);
  // Texts queued in a group, in queue order.
  std::vector<QueuedTalkText> Queued(int group) const;
  std::string QueuedString(int group) const;

  TempDir m_Dir;
  std::unique_ptr<ScopedCurrentDir> m_pCwd;
  std::unique_ptr<FontsClass> m_pFonts;
  std::unique_ptr<TextMsgClass> m_pText;
  std::unique_ptr<EventClass> m_pEvents;
};

}  // namespace wq7::test
