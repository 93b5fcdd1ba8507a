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

// Texts of the save and load page (the overwrite question, an empty slot, the place and time
// captions, the autosave rows), of the system setup page (its sliders' captions, the battle
// mode, difficulty, on and off, font and colour buttons) and of the battle's message line (auto
// attack, stealing, fleeing, the victory's money and spirit units, nothing gained), in Big5.
struct ScreenMessage {
  int n;
  const char* text;
};
const ScreenMessage kScreenMessages[] = {
    {80, "\xAD\x6E\xC2\xD0\xBB\x5C\xB3\x6F\xAD\xD3\xA6\x73\xC0\xC9\xB6\xDC\xA1\x48"},  // overwrite this save?
    {159, "\xB9\xEF\xB8\xDC\xB3\x74\xAB\xD7"},  // dialog speed
    {160, "\xBE\xD4\xB0\xAB\xB3\x74\xAB\xD7"},  // battle speed
    {162, "\xAD\xB5\xBC\xD6"},  // music
    {164, "\xAD\xB5\xAE\xC4"},  // sound
    {170, "\xA6\x5E\xA6\x58\xA8\xEE"},  // turn by turn
    {171, "\xA5\x62\xA7\x59\xAE\xC9"},  // half real time
    {173, "\xC2\xB2\xB3\xE6"},  // easy
    {174, "\xB4\xB6\xB3\x71"},  // normal
    {175, "\xA7\x78\xC3\xF8"},  // hard
    {187, "\xB6\x7D\xB1\xD2"},  // on
    {188, "\xC3\xF6\xB3\xAC"},  // off
    {226, "\xA8\x53\xA6\xB3\xA6\x73\xC0\xC9"},  // no save
    {227, "\xA6\x61\xC2\x49"},  // place
    {228, "\xAE\xC9\xB6\xA1"},  // time
    {268, "\xAA\xF7\xBF\xFA"},  // money
    {315, "\xA6\xDB\xB0\xCA"},  // auto
    {317, "%s\xB0\xBD\xA8\xEC\xA4\x46%s"},  // %s stole %s
    {318, "%s\xB0\xBD\xC5\xD1\xA5\xA2\xB1\xD1"},  // %s failed to steal
    {319, "\xB9\xEF\xA4\xE8\xA8\xAD\xA4\x57\xA8\x53\xA6\xB3\xAA\x46\xA6\xE8"},  // nothing to steal
    {534, "\xB0\x6B\xA8\xAB\xA4\x46"},  // got away
    {588, "%s\xB0\x6B\xB6\x5D\xA5\xA2\xB1\xD1"},  // %s failed to flee
    {658, "\xA6\x72\xAB\xAC\xA4\x40"},  // font 1
    {659, "\xA6\x72\xAB\xAC\xA4\x47"},  // font 2
    {667, "\xA6\xDB\xB0\xCA\xA6\x73\xC0\xC9\xA4\x54"},  // autosave 3
    {668, "\xB9\x77\xB3\x5D\xA6\xE2\xA4\x40"},  // preset colour 1
    {669, "\xB9\x77\xB3\x5D\xA6\xE2\xA4\x47"},  // preset colour 2
    {670, "\xB9\x77\xB3\x5D\xA6\xE2\xA4\x54"},  // preset colour 3
    {671, "\xA4\xE5\xA6\x72\xA6\xE2\xA4\x40"},  // text colour 1
    {672, "\xA4\xE5\xA6\x72\xA6\xE2\xA4\x47"},  // text colour 2
    {678, "\xA8\x53\xA6\xB3\xC0\xF2\xB1\x6F\xA5\xF4\xA6\xF3\xAA\x46\xA6\xE8"},  // nothing gained
    {775, "\xC2\x49"},  // points
    {791, "\xA6\xDB\xB0\xCA\xA6\x73\xC0\xC9\xA4\x47"},  // autosave 2
    {792, "\xA6\xDB\xB0\xCA\xA6\x73\xC0\xC9\xA5\x7C"},  // autosave 4
    {793, "\xA6\xDB\xB0\xCA\xA6\x73\xC0\xC9\xA4\x40"},  // autosave 1
};

const char* SampleScreenMessage(int n) {
  for (const ScreenMessage& m : kScreenMessages)
    if (m.n == n) return m.text;
  return nullptr;
}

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
    SampleMainMenuTextRecord(i, words);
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
    else if (const char* screen = SampleScreenMessage(i)) text = screen;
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
