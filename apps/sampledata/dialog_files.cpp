// The field's talk files of the sample set, for both editions: the dialog and auto dialog files
// of maps 1 and 2 (a Big5 talk with a choice, story flags and a line command), the auto dialog
// file 999 of the sample video's talk (default data 91), a narration file of two narrations, the
// speaker head file "MergeImage\Head.HED" of three heads with soft alpha edges, and the talk
// box pictures "UI\Map\RoleDialog" and "UI\Map\NoHeadRoleDialog", and the speaker marker
// "UI\Map\DialogBubble" (32-bit TGA with alpha). The talk records of the main text table (22 to
// 29 and 31) come from here too.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "apps/sampledata/sample_data_set.h"
#include "apps/sampledata/talk_file_writer.h"
#include "apps/sampledata/texture_files.h"

namespace {

// Big5 texts of our own; each comment gives the meaning.
constexpr char kTalkShopAsk[] =
    "\xAB\xC8\xAD\xBE\xA1\x41\xAD\x6E\xB6\x52\xC2\x49\xA4\xB0\xBB\xF2\xB6\xDC\xA1\x48*"
    "\xA4\xB5\xA4\xD1\xA6\xB3\xB7\x73\xA8\xEC\xAA\xBA\xC3\xC4\xA7\xF7\xA1\x43";  // Want to buy something? * New herbs today.
constexpr char kTalkShopLook[] = "\xAC\xDD\xAC\xDD\xA7\x41\xAA\xBA\xB3\x66\xA1\x43";        // Let me see your wares.
constexpr char kTalkShopLater[] = "\xA4\x55\xA6\xB8\xA6\x41\xBB\xA1\xA7\x61\xA1\x43";       // Another time.
constexpr char kTalkShopPick[] = "\xBD\xD0\xBA\x43\xBA\x43\xAC\x44\xBF\xEF\xA1\x49";        // Take your time choosing!
constexpr char kTalkCareful[] = "@@W(2)@@\xA4\x70\xA4\xDF\xA8\xAD\xC5\xE9\xA1\x43";         // (gold) Take care of yourself.
constexpr char kTalkGuard[] = "\xA6\xB9\xB8\xF4\xA4\xA3\xB3\x71\xA1\x49";                  // No way through here!
constexpr char kTalkOkay[] = "\xA6\x6E\xA7\x61\xA1\x43";                                   // All right.
constexpr char kTalkLongAgo[] = "\xAB\xDC\xA4\x5B\xAB\xDC\xA4\x5B\xA5\x48\xAB\x65\xA1\x4B\xA1\x4B";  // Long, long ago...
constexpr char kTalkLetsGo[] = "\xA7\xDA\xAD\xCC\xA8\xAB\xA7\x61\xA1\x43";                  // Let us go.
constexpr char kTalkStoryStarts[] = "\xAC\x47\xA8\xC6\xB1\x71\xB3\x6F\xB8\xCC\xB6\x7D\xA9\x6C\xA1\x43";  // The story starts here.
constexpr char kTalkHm[] = "\xB6\xE2\xA1\x43";  // Hm.
// The boss fight's talks (the battle dialog file is map 1's, default data 90).
constexpr char kTalkBossOpening[] = "\xAC\xDD\xA7\xDA\xAA\xBA\xBC\x46\xAE\x60\xA1\x49";  // See how strong I am!
constexpr char kTalkBossCalls[] = "\xA8\xD3\xA4\x48\xB0\xDA\xA1\x49";                 // Guards, to me!
constexpr char kTalkWorkshopDoor[] = "\xB1\xC0\xAA\xF9\xB6\x69\xA4\x4A\xA4\x75\xA7\x7B\xA7\x61\xA1\x43";  // Push the door, into the workshop.
// The village's giver, the second hero and the smith (map 1), and the boss (map 2).
constexpr char kTalkGiftTake[] =
    "\xB3\x6F\xA8\xC7\xAF\xF3\xC3\xC4\xAE\xB3\xB5\xDB\xB8\xF4\xA4\x57\xA5\xCE\xA1\x43";  // Take these herbs for the road.
constexpr char kTalkGiftAfter[] =
    "\xA9\xB9\xA5\x7E\xAA\xBA\xAD\xEC\xB3\xA5\xA6\xB3\xB3\xA5\xAF\x54\xA1\x43";  // There are wolves on the plain outside.
constexpr char kTalkHeroJoins[] =
    "\xA7\xDA\xB8\xF2\xA7\x41\xA4\x40\xB0\x5F\xA8\xAB\xA1\x49";  // I will go with you!
constexpr char kTalkSmithWelcome[] =
    "\xA6\x6E\xBF\xFB\xA6\x6E\xBC\x43\xA1\x41\xBD\xD0\xAC\xDD\xA1\x43";  // Good steel, good swords; have a look.
constexpr char kTalkBossChallenge[] =
    "\xB7\x51\xB9\x4C\xA6\xB9\xB8\xF4\xA1\x48\xA5\xFD\xC4\xB9\xA7\xDA\xA1\x49";  // Want to pass? Beat me first!
constexpr char kNarrateChapter[] = "\xB2\xC4\xA4\x40\xB3\xB9";                             // Chapter one
constexpr char kNarrateStorm[] = "\xAD\xB7\xB0\x5F\xB6\xB3\xB4\xE9*\xA6\xBF\xB4\xF2\xA6\x41\xB0\x5F";  // Wind rises * the world stirs again

constexpr int kTalkSpeakerStoryteller = 4;  // object default record 904
constexpr int kTalkShopBoy = 30, kTalkDoctorMan = 31, kTalkGuardMan = 32;
constexpr int kTalkWorkshopDoorMan = 36;
constexpr int kTalkGiver = 37, kTalkSmith = 38, kTalkBoss = 39, kTalkSecondHero = 1;
// The giver's gift: two herb leaves, once (flag 3102); the second hero joins with flag 3101
// (which hides him from the map); the smith opens shop 2; the boss starts the fight of map 2's
// scripted area 3.
constexpr int kTalkGiftItem = 7, kTalkGiftCount = 2, kTalkGiftFlag = 3102;
constexpr int kTalkJoinFlag = 3101;
constexpr int kTalkSmithShop = 2;
constexpr int kTalkBossArea = 3;
constexpr int kTalkCommandGetItem = 21, kTalkCommandJoin = 301, kTalkCommandShop = 52, kTalkCommandFight = 51;
constexpr int kTalkSound = 5;
constexpr int kTalkGuardAnswerFlag = 3850;

TalkLineSpec TalkLine(int speaker, int head, const char* text, std::vector<int> next = {}) {
  TalkLineSpec l;
  l.nSpeaker = speaker;
  l.nHead = head;
  l.text = text;
  for (size_t i = 0; i < next.size() && i < l.nNext.size(); ++i) l.nNext[i] = next[i];
  return l;
}

std::string MapOneDialogs() {
  TalkLineSpec look = TalkLine(0, 0, kTalkShopLook, {4});
  look.nSetFlag = 60;
  look.nCommand = 62;  // plays a sound when the line ends
  look.nArg1 = kTalkSound;
  TalkLineSpec later = TalkLine(0, 0, kTalkShopLater);
  later.nClearFlag = 60;
  const TalkDialogSpec shop{kTalkShopBoy, {TalkLine(kTalkShopBoy, 3, kTalkShopAsk, {2, 3}), look, later,
                                           TalkLine(kTalkShopBoy, 3, kTalkShopPick)}};
  const TalkDialogSpec doctor{kTalkDoctorMan, {TalkLine(kTalkSpeakerStoryteller, 0, kTalkCareful)}};
  // Dialogs 3 and 4: the boss fight's talks (its talk script names them).
  const TalkDialogSpec bossOpening{0, {TalkLine(0, 0, kTalkBossOpening)}};
  const TalkDialogSpec bossCalls{0, {TalkLine(0, 0, kTalkBossCalls)}};
  // Dialog 5: the workshop's door, whose line enters the workshop (field command 951).
  TalkLineSpec enter = TalkLine(0, 0, kTalkWorkshopDoor);
  enter.nCommand = 951;
  const TalkDialogSpec door{kTalkWorkshopDoorMan, {enter}};
  // Dialog 6: the giver; the gift once, then a word about the field.
  TalkLineSpec gift = TalkLine(kTalkGiver, 3, kTalkGiftTake);
  gift.nFlagB = kTalkGiftFlag, gift.nSetFlag = kTalkGiftFlag;
  gift.nCommand = kTalkCommandGetItem, gift.nArg1 = kTalkGiftItem, gift.nArg2 = kTalkGiftCount;
  TalkLineSpec giftAfter = TalkLine(kTalkGiver, 3, kTalkGiftAfter);
  giftAfter.nFlagA = kTalkGiftFlag;
  const TalkDialogSpec giver{kTalkGiver, {gift, giftAfter}};
  // Dialog 7: the second hero joins the party.
  TalkLineSpec join = TalkLine(kTalkSecondHero, 1, kTalkHeroJoins);
  join.nSetFlag = kTalkJoinFlag;
  join.nCommand = kTalkCommandJoin, join.nArg1 = kTalkSecondHero;
  const TalkDialogSpec hero{kTalkSecondHero, {join}};
  // Dialog 8: the smith's shop.
  TalkLineSpec smith = TalkLine(kTalkSmith, 3, kTalkSmithWelcome);
  smith.nCommand = kTalkCommandShop, smith.nArg1 = kTalkSmithShop;
  const TalkDialogSpec smithy{kTalkSmith, {smith}};
  return DialogFileBytes("WQ7 Dialog", {{shop, doctor, bossOpening, bossCalls, door, giver, hero, smithy}});
}

std::string MapTwoDialogs() {
  // The answer gives the party an item (field command 21, confirmed by the player).
  TalkLineSpec okay = TalkLine(0, 0, kTalkOkay);
  okay.nCommand = 21, okay.nArg1 = 1, okay.nArg2 = 1;
  // The second answer only sets a story flag (the played-through field test picks it).
  TalkLineSpec hm = TalkLine(0, 0, kTalkHm);
  hm.nSetFlag = kTalkGuardAnswerFlag;
  const TalkDialogSpec guard{kTalkGuardMan, {TalkLine(kTalkGuardMan, 3, kTalkGuard, {2, 3}), okay, hm}};
  // Dialog 2: the boss, whose challenge starts his fight.
  TalkLineSpec challenge = TalkLine(kTalkBoss, 3, kTalkBossChallenge);
  challenge.nCommand = kTalkCommandFight, challenge.nArg1 = kTalkBossArea;
  const TalkDialogSpec boss{kTalkBoss, {challenge}};
  return DialogFileBytes("WQ7 Dialog", {{guard, boss}});
}

AutoDialogSpec AutoTalk(std::vector<AutoLineSpec> lines, int setFlag = 0) {
  AutoDialogSpec d;
  d.lines = std::move(lines);
  d.nSetFlag = setFlag;
  d.nCommand = 62;
  d.nArg1 = kTalkSound;
  return d;
}

// A round head of one colour: alpha 255 inside an ellipse, falling to 0 over its outer 6 pixels.
HeadImageSpec RoundHead(int w, int h, int r, int g, int b) {
  HeadImageSpec head;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const double dx = (x + 0.5 - w / 2.0) / (w / 2.0), dy = (y + 0.5 - h / 2.0) / (h / 2.0);
      const double edge = (1.0 - std::sqrt(dx * dx + dy * dy)) * (w / 2.0) / 6.0;
      const int alpha = edge <= 0 ? 0 : edge >= 1 ? 255 : static_cast<int>(edge * 255);
      // A lighter band across the eyes makes the face read as one.
      const int shade = (y > h / 3 && y < h / 3 + 10) ? 40 : 0;
      const int rr = std::min(255, r + shade), gg = std::min(255, g + shade), bb = std::min(255, b + shade);
      head.pixels.push_back(static_cast<std::uint16_t>((rr >> 3) << 10 | (gg >> 3) << 5 | bb >> 3));
      head.alpha.push_back(static_cast<std::uint8_t>(alpha));
    }
  return head;
}

// A 32-bit TGA (top-down, blue, green, red, alpha): a dark blue box, half see-through, with a
// gold line one pixel in from its edge.
std::string TalkBoxPicture(int w, int h, int alpha) {
  std::string out(18, '\0');
  out[2] = 2;
  out[12] = static_cast<char>(w & 255), out[13] = static_cast<char>(w >> 8);
  out[14] = static_cast<char>(h & 255), out[15] = static_cast<char>(h >> 8);
  out[16] = 32;
  out[17] = 0x28;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const bool line = x == 1 || y == 1 || x == w - 2 || y == h - 2;
      const int fade = 60 - 30 * y / h;
      out.push_back(static_cast<char>(line ? 120 : 40 + fade));
      out.push_back(static_cast<char>(line ? 200 : 20 + fade / 2));
      out.push_back(static_cast<char>(line ? 232 : 16));
      out.push_back(static_cast<char>(line ? 255 : alpha));
    }
  return out;
}

// The speaker marker that the field draws, 64 x 64, beside the head of the man whose line shows
// in the talk box: a cream speech bubble with three dots and a dark rim, its tail pointing down
// to the left at the speaker; clear around it, so the map shows through.
std::string SpeakerMarkerPicture() {
  constexpr double kCx = 37, kCy = 24, kRx = 24, kRy = 18;  // the bubble
  constexpr double kTail[3][2] = {{19, 34}, {31, 39}, {4, 60}};
  constexpr double kRim = 2.5;
  return TgaImage(64, 64, [=](int ix, int iy) -> uint32_t {
    const double x = ix + 0.5, y = iy + 0.5;
    // Signed distances in pixels, below 0 inside: the ellipse's (near enough at this size) and
    // the tail's, the farthest of its three edges.
    const double ex = (x - kCx) / kRx, ey = (y - kCy) / kRy;
    const double dBubble = (std::sqrt(ex * ex + ey * ey) - 1.0) * kRy;
    double dTail = -1e9;
    for (int i = 0; i < 3; ++i) {
      const double* a = kTail[i];
      const double* b = kTail[(i + 1) % 3];
      const double nx = b[1] - a[1], ny = a[0] - b[0], len = std::hypot(nx, ny);
      dTail = std::max(dTail, ((x - a[0]) * nx + (y - a[1]) * ny) / len);
    }
    const double d = std::min(dBubble, dTail);
    if (d >= 0.5) return 0;
    const uint32_t alpha = static_cast<uint32_t>(std::min(1.0, 0.5 - d) * 255.0);
    bool ink = d > -kRim;
    for (double dotX : {kCx - 11, kCx, kCx + 11}) ink = ink || std::hypot(x - dotX, y - kCy) < 3.2;
    return alpha << 24 | (ink ? 0x3A2A1Cu : 0xFFF6E0u);
  });
}

struct TalkRecord {
  int n, x, y, r, g, b, message;
};
// Box records by layout (names 22..24, texts 25..27: relative to the box panel), the choice rows
// (28 selected in gold, 29), and the bubble text (31).
constexpr int kTalkNameMessage = 1096;    // "%s"
constexpr int kTalkChoiceMessage = 1097;  // "%d. %s"
const TalkRecord kTalkRecords[] = {
    {22, 190, 14, 255, 230, 120, kTalkNameMessage}, {23, 190, 14, 255, 230, 120, kTalkNameMessage},
    {24, 24, 14, 255, 230, 120, kTalkNameMessage},  {25, 190, 46, 255, 255, 255, 0},
    {26, 190, 46, 255, 255, 255, 0},                {27, 24, 46, 255, 255, 255, 0},
    {28, 0, 0, 255, 216, 64, kTalkChoiceMessage},   {29, 0, 0, 220, 220, 220, kTalkChoiceMessage},
    {31, 12, 10, 40, 40, 40, 0},
};

}  // namespace

bool SampleTalkTextRecord(int n, std::int32_t* pnWords) {
  for (const TalkRecord& t : kTalkRecords)
    if (t.n == n) {
      const std::int32_t words[12] = {1, t.x, t.y, 0, t.r, t.g, t.b, 0, 0, 0, n == 31 ? 0 : 1, t.message};
      for (int i = 0; i < 12; ++i) pnWords[i] = words[i];
      return true;
    }
  return false;
}

const char* SampleTalkMessage(int n) { return n == kTalkChoiceMessage ? "%d. %s" : nullptr; }

void WriteTalkFiles(SampleDataSet& set) {
  // Dialog 2 of map 1: the child's story talk; its closing command moves the camera (code 42).
  AutoDialogSpec childTalk = AutoTalk({{35, 0, 0, kTalkLetsGo}}, 3010);
  childTalk.nCommand = 42, childTalk.nArg1 = 700, childTalk.nArg2 = 600;
  const std::string autoOne = AutoDialogFileBytes(
      "WQ7 AutoDialog",
      {{AutoTalk({{kTalkSpeakerStoryteller, 0, 0, kTalkLongAgo}, {0, 0, 0, kTalkLetsGo}}, 61), childTalk}});
  const std::string autoTwo =
      AutoDialogFileBytes("WQ7 AutoDialog", {{AutoTalk({{kTalkGuardMan, 3, 0, kTalkGuard}})}});
  const std::string autoVideo = AutoDialogFileBytes(
      "WQ7 AutoDialog", {{AutoTalk({{kTalkSpeakerStoryteller, 0, 0, kTalkStoryStarts}, {1, 0, 0, kTalkHm}})}});
  NarrateSpec chapter{1, 1, 0, {NarrateLineSpec{352, 280, 20, 4, kNarrateChapter}}};
  NarrateSpec storm{2, 3, 60, {NarrateLineSpec{320, 260, 20, 8, kNarrateStorm}}};
  const std::string narrations = NarrateFileBytes("WQ7 Narrate", {chapter, storm});
  for (const char* edition : {"", "ZV\\"}) {
    const std::string e(edition);
    set.WriteFile(e + "Bin\\Dialog\\Dia001.bin", MapOneDialogs());
    set.WriteFile(e + "Bin\\Dialog\\Dia002.bin", MapTwoDialogs());
    set.WriteFile(e + "Bin\\AutoDialog\\Auto001.bin", autoOne);
    set.WriteFile(e + "Bin\\AutoDialog\\Auto002.bin", autoTwo);
    set.WriteFile(e + "Bin\\AutoDialog\\Auto999.bin", autoVideo);
    set.WriteFile(e + "Data\\Narrate.dat", narrations);
  }
  set.WriteFile("MergeImage\\Head.HED", HeadFileBytes(120, 136, {RoundHead(120, 136, 200, 120, 96),
                                                                  RoundHead(120, 136, 96, 128, 208),
                                                                  RoundHead(120, 136, 112, 176, 96)}));
  set.WriteFile("UI\\Map\\RoleDialog.tga", TalkBoxPicture(660, 162, 176));
  set.WriteFile("UI\\Map\\NoHeadRoleDialog.tga", TalkBoxPicture(690, 162, 176));
  set.WriteFile("UI\\Map\\DialogBubble.tga", SpeakerMarkerPicture());
}
