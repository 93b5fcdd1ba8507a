// The main message table "Data\MainText.msg" (both editions) in the MSGV2.0 format: messages
// 0 to 1099, each a short Big5 text of our own naming its number, and one text record per
// message (font 1 at the top left, white with a black shadow).
#include <cstdint>
#include <cstdio>
#include <string>

#include "apps/sampledata/le_append.h"
#include "apps/sampledata/sample_data_set.h"

namespace {
constexpr int kMessageCount = 1100;

std::string MainText() {
  std::string f("MSGV2.0");
  f.push_back('\0');
  PutLe32(f, kMessageCount);
  PutLe32(f, kMessageCount);
  for (int i = 0; i < kMessageCount; ++i) {
    int32_t words[12] = {1, 0, 0, 0, 255, 255, 255, 0, 0, 0, 1, i};
    if (!SampleStoryTextRecord(i, words) && !SampleTalkTextRecord(i, words) && !SampleMapTextRecord(i, words))
      SampleTitleTextRecord(i, words);
    SampleEquipmentTextRecord(i, words);
    SampleSoulStoneTextRecord(i, words);
    SampleOldPageTextRecord(i, words);
    SampleNoticeTextRecord(i, words);
    SampleCombatHudTextRecord(i, words);
    SampleDebugConsoleTextRecord(i, words);
    for (int32_t v : words) PutLe32(f, v);
  }
  for (int i = 0; i < kMessageCount; ++i) {
    char number[16];
    std::snprintf(number, sizeof(number), "%d", i);
    // "\xB0\x54\xAE\xA7" is "message" in Big5.
    std::string text = std::string("\xB0\x54\xAE\xA7") + number;
    if (const char* hud = SampleCombatHudMessage(i)) text = hud;
    else if (const char* story = SampleStoryMessage(i)) text = story;
    else if (const char* talk = SampleTalkMessage(i)) text = talk;
    else if (const char* title = SampleTitleMessage(i)) text = title;
    else if (const char* menu = SampleMainMenuMessage(i)) text = menu;
    else if (const char* equipment = SampleEquipmentMessage(i)) text = equipment;
    else if (const char* shop = SampleTradeMessage(i)) text = shop;
    else if (const char* book = SampleCollectionMessage(i)) text = book;
    else if (const char* soul = SampleSoulStoneMessage(i)) text = soul;
    else if (const char* old = SampleOldPageMessage(i)) text = old;
    else if (const char* workshop = SampleWorkshopMessage(i)) text = workshop;
    else if (const char* notice = SampleNoticeMessage(i)) text = notice;
    else if (const char* combat = SampleCombatMenuMessage(i)) text = combat;
    else if (const char* victory = SampleCombatVictoryMessage(i)) text = victory;
    else if (const char* console = SampleDebugConsoleMessage(i)) text = console;
    PutLe32(f, static_cast<int32_t>(text.size() + 1));
    f += text;
    f.push_back('\0');
  }
  return f;
}
}  // namespace

void WriteMessageFiles(SampleDataSet& set) {
  const std::string text = MainText();
  set.WriteFile("Data\\MainText.msg", text);
  set.WriteFile("ZV\\Data\\MainText.msg", text);
}
