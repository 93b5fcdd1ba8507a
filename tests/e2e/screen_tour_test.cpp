// A tour of the sample game's screens as a player makes it: the real program in a desktop
// window on an X server of the test's own (Xvfb), driven by keys, clicks and pointer moves typed
// through X to each screen in turn. At each screen the window, read back through X, must show what
// the game drew (its screenshot key), the screen must have drawn its own texts (the game's text
// report, WQ7_TEXT_REPORT, names every main text message a screen uses and every text it draws),
// a hover what it shows (a tool tip, a help line, a detail panel), no text
// it drew may be a placeholder or a developer's note (whichever file of the sample set it came
// from: main texts, help texts, default messages, descriptions, layouts), and the game must have
// printed no stand-in line. Each screen is saved as a PNG in WQ7_TOUR_SHOTS_DIR (default: screen_tour in
// the current folder), so that all of them can be looked at in one place.
#include <gtest/gtest.h>

#include <signal.h>
#include <time.h>

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

#include <iconv.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/apps/wq7/game_program.h"
#include "tests/support/sample_faults.h"
#include "tests/support/x_window.h"

namespace wq7::test {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr char kGameTitle[] = "Wind Quest 4 ZV";

std::string ReadFileBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The numbers of the messages of a main text file ("MSGV2.0") that hold only the sample's
// numbered placeholder: "message" in Big5 followed by the message's own number.
std::set<int> PlaceholderMessages(const fs::path& file) {
  const std::string b = ReadFileBytes(file);
  auto le32 = [&](size_t at) {
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(b[at + i]);
    return static_cast<std::int32_t>(v);
  };
  std::set<int> placeholders;
  if (b.size() < 16 || b.compare(0, 7, "MSGV2.0") != 0) return placeholders;
  const int records = le32(8), messages = le32(12);
  size_t at = 16 + static_cast<size_t>(records) * 48;
  for (int i = 0; i < messages && at + 4 <= b.size(); ++i) {
    const size_t length = static_cast<size_t>(le32(at));
    if (length < 1 || at + 4 + length > b.size()) break;
    const std::string text = b.substr(at + 4, length - 1);
    if (text == "\xB0\x54\xAE\xA7" + std::to_string(i)) placeholders.insert(i);
    at += 4 + length;
  }
  return placeholders;
}

// Why a drawn text (Big5) is not one a player should see, or empty: the sample's numbered
// placeholder ("message" and a number) anywhere in it, or a developer's note, a word of Latin
// letters in a game text (read character by character: a Big5 character's second byte may be a
// letter).
std::string TextFault(const std::string& text) {
  const std::string placeholder = "\xB0\x54\xAE\xA7";  // "message"
  std::string word;
  auto wordFault = [&word]() -> std::string {
    // Marks of the game's own (HP, Lv, EXP, MAX: short, or three capitals) are texts of it; a
    // longer word is a note.
    const bool bMark = word.size() < 3 || (word.size() == 3 && std::all_of(word.begin(), word.end(), ::isupper));
    if (!bMark) return "a developer's note (\"" + word + "\")";
    word.clear();
    return "";
  };
  for (size_t i = 0; i < text.size();) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c >= 0x81 && i + 1 < text.size()) {
      if (text.compare(i, placeholder.size(), placeholder) == 0 && i + 4 < text.size() &&
          std::isdigit(static_cast<unsigned char>(text[i + 4])))
        return "a numbered placeholder";
      if (std::string f = wordFault(); !f.empty()) return f;
      i += 2;
      continue;
    }
    if (std::isalpha(c)) {
      word += static_cast<char>(c);
    } else if (std::string f = wordFault(); !f.empty()) {
      return f;
    }
    ++i;
  }
  return wordFault();
}

// The text as the report shows it: Big5 turned to UTF-8 where it converts.
std::string Readable(const std::string& big5) {
  std::string out(big5.size() * 2 + 4, '\0');
  iconv_t cd = iconv_open("UTF-8", "BIG5");
  if (cd == reinterpret_cast<iconv_t>(-1)) return big5;
  char* in = const_cast<char*>(big5.data());
  size_t inLeft = big5.size(), outLeft = out.size();
  char* o = out.data();
  const size_t done = iconv(cd, &in, &inLeft, &o, &outLeft);
  iconv_close(cd);
  if (done == static_cast<size_t>(-1)) return big5;
  out.resize(out.size() - outLeft);
  return out;
}

// Keys by name as X names them (keysyms), for the tour's input lines.
unsigned long Keysym(const std::string& name) {
  struct Key {
    const char* name;
    unsigned long sym;
  };
  static const Key keys[] = {
      {"Return", 0xFF0D}, {"Escape", 0xFF1B}, {"Left", 0xFF51}, {"Up", 0xFF52},     {"Right", 0xFF53},
      {"Down", 0xFF54},   {"Shift", 0xFFE1},  {"Tab", 0xFF09},  {"space", 0x20},    {"F1", 0xFFBE},     {"F5", 0xFFC2},
      {"F6", 0xFFC3},     {"F9", 0xFFC6},     {"F10", 0xFFC7},  {"F11", 0xFFC8},    {"Home", 0xFF50},
      {"Insert", 0xFF63}, {"Delete", 0xFFFF}, {"Prior", 0xFF55}, {"Next", 0xFF56},
  };
  for (const Key& k : keys)
    if (name == k.name) return k.sym;
  if (name.size() == 1) return static_cast<unsigned char>(name[0]);
  return 0;
}

// A text a step must draw: a default message of the sample (the tool tips), or a text given
// here as the sample set holds it.
struct Drawn {
  int nDefaultMessage;
  const char* pszText;
};
Drawn Tip(int nDefaultMessage) { return {nDefaultMessage, nullptr}; }
Drawn Text(const char* pszBig5) { return {0, pszBig5}; }

// One screen of the tour: the player's input that leads there from the screen before, and the
// main text messages that show the screen opened (it draws them).
struct Screen {
  const char* name;
  // Input, in words: "Return" (a key by its X name), "@x,y" (a left click at a point of the
  // window), "^x,y" (a right click), "%x,y" (the pointer moved there: a hover), "~ms" (a pause of at least ms, then until the window holds
  // still), "?n,m" (until the game has used main text messages n and m since the step began);
  // a key or click followed by "?n,m" is given, and again, until those texts came (a walk cut
  // short; "?n,m/s": again every s seconds, else every 20), and not at all when they came
  // before it (a battle on the way).
  const char* input;
  std::vector<int> shows;
  // A page that runs its own loop (the developer console's): the game takes no screenshot there,
  // so only the window is read. Its texts are the developers' own words: only a placeholder
  // among them is a fault.
  bool bOwnLoop = false;
  // Texts the step must draw besides: what a hover shows (a tool tip, a help line, a detail
  // panel), each found within a text the game drew during the step.
  std::vector<Drawn> draws = {};
};

// The default messages of a data edition's "Source.txt": "MESSAGE <index> <text>" lines.
std::map<int, std::string> DefaultMessages(const fs::path& file) {
  std::map<int, std::string> messages;
  std::istringstream in(ReadFileBytes(file));
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    int index = 0, length = 0;
    if (std::sscanf(line.c_str(), "MESSAGE %d %n", &index, &length) == 1 && length > 0)
      messages[index] = line.substr(static_cast<size_t>(length));
  }
  return messages;
}

bool Near(std::uint32_t a, std::uint32_t b) {
  for (int shift : {0, 8, 16}) {
    const int d = static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF);
    if (d > 8 || d < -8) return false;
  }
  return true;
}

int PixelsOff(const RgbImage& a, const RgbImage& b) {
  if (a.nWidth != b.nWidth || a.nHeight != b.nHeight) return a.nWidth * a.nHeight + 1;
  int off = 0;
  for (size_t i = 0; i < a.Pixels.size(); ++i) off += !Near(a.Pixels[i], b.Pixels[i]);
  return off;
}

// A rectangle of the window, grown to hold the pixels put in it.
struct Box {
  int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
  bool Holds(int x, int y) const { return x >= left && x <= right && y >= top && y <= bottom; }
  long long Area() const { return right < left ? 0 : static_cast<long long>(right - left + 1) * (bottom - top + 1); }
  void Add(int x, int y) {
    left = std::min(left, x), right = std::max(right, x);
    top = std::min(top, y), bottom = std::max(bottom, y);
  }
};

// The game in its window, with what it printed.
class TourGame {
 public:
  bool Start(const XvfbDisplay& display, const std::vector<std::string>& args, std::vector<std::string> env) {
    std::vector<std::string> line = {"MAP=0", "/w", "/sWidth=1024", "/sHeight=768"};
    line.insert(line.end(), args.begin(), args.end());
    env.push_back("WQ7_TEXT_REPORT=1");
    // The software renderer draws in the game's own thread, as it does headless: its pool of
    // worker threads, one a processor, took two to three times the processor time of the
    // drawing itself on a machine running other tests beside the tour, and what the tour
    // checks (the screens, their texts, the window against the game's screenshot) does not
    // depend on how many threads drew the picture.
    env.push_back("LP_NUM_THREADS=0");
    if (!m_Game.Start(&display, line, env)) return false;
    m_pX = std::make_unique<XWindowConnection>(display.name());
    m_Window = m_pX->ok() ? m_pX->FindWindow(kGameTitle, 120000) : 0;
    return m_Window != 0;
  }
  GameProgram& Game() { return m_Game; }
  XWindowConnection& X() { return *m_pX; }
  unsigned long Window() const { return m_Window; }

  // The game's printed lines from `from` on.
  std::vector<std::string> LinesSince(size_t from) const {
    const std::string out = m_Game.Output();
    std::vector<std::string> lines;
    std::istringstream in(out.size() > from ? out.substr(from) : std::string());
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
  size_t OutputSize() const { return m_Game.Output().size(); }
  // The messages the text report named since `from`.
  std::set<int> TextsSince(size_t from) const {
    std::set<int> texts;
    for (const std::string& line : LinesSince(from))
      if (line.rfind("text ", 0) == 0) texts.insert(std::atoi(line.c_str() + 5));
    return texts;
  }

  // The texts the report named drawn since `from`, as their bytes.
  std::set<std::string> DrawnSince(size_t from) const {
    std::set<std::string> drawn;
    for (const std::string& line : LinesSince(from)) {
      if (line.rfind("drawn ", 0) != 0) continue;
      std::string text;
      for (size_t i = 6; i + 1 < line.size(); i += 2) text += static_cast<char>(std::stoi(line.substr(i, 2), nullptr, 16));
      drawn.insert(text);
    }
    return drawn;
  }

  // Starts the text report anew and counts the texts it names from here (Play's "?"): the
  // start of each step.
  void MarkTexts() {
    m_nMark = OutputSize();
    ::kill(m_Game.Pid(), SIGUSR1);
  }

  // The processor time the game's threads have used so far, in ms; false once it is gone.
  bool GameCpuMs(double* pMs) const {
    clockid_t clock;
    timespec t{};
    if (clock_getcpuclockid(m_Game.Pid(), &clock) != 0 || clock_gettime(clock, &t) != 0) return false;
    *pMs = static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
    return true;
  }
  // Whether the game has run for kRanMs of processor time since it had used `since` (a few of
  // its frames), or is gone. A machine busy with other work may leave the game unscheduled for
  // a second or more: a window that held still, or the real time that passed, tells nothing
  // then. The software renderer draws in the game's own thread (see Start): a frame of the
  // tour's window costs the game some 20 ms of processor time, so that 100 ms are four frames.
  static constexpr double kRanMs = 100;
  bool GameRanSince(double since) const {
    double now = 0;
    return !GameCpuMs(&now) || now - since >= kRanMs;
  }
  // After an input: waits until the game has run a few frames since `since`, so that it takes
  // each input in before the next comes (a key given while it was not running would come in
  // the same frame as the next); for up to 3 seconds (a page that runs its own loop may wait
  // for input without drawing).
  void AwaitGameRan(double since) {
    const auto end = Clock::now() + std::chrono::seconds(3);
    while (!GameRanSince(since) && Clock::now() < end) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }

  // Waits at least `ms`, then until the window holds still, for up to 20 seconds: on a busy
  // machine the game's steps take longer in real time than on an idle one. Still: two reads
  // 300 ms apart differ in at most 1 % of their pixels (a fade, a slide or a walk has ended)
  // while the game ran a few frames in between (else it held still as the game had not run;
  // the same picture for 3 seconds is still whatever the game did), or for five reads on end
  // only pixels of one part of the window that kept moving moved (a video or a flame that
  // plays on behind a page); a read where 40 % moved starts that anew.
  // The part that kept moving: the pixels that moved before, and the box around them while
  // that box is at most 40 % of the window (a video's parts change at times of their own, and
  // one that changes for the first time is still the video).
  void Settle(int ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    const auto end = Clock::now() + std::chrono::seconds(20);
    RgbImage before = m_pX->Read(m_Window);
    double cpuBefore = 0;
    GameCpuMs(&cpuBefore);
    auto stillSince = Clock::now();  // when the window last held `before`
    // What kept moving when the last pause ended on it plays on (the same video behind the
    // next page): it need not be learnt anew.
    std::vector<bool> moving(before.Pixels.size());
    Box box;
    if (m_KeptMoving.size() == moving.size()) moving = m_KeptMoving, box = m_KeptMovingBox;
    m_KeptMoving.clear();
    int steady = 0;
    while (Clock::now() < end) {
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
      RgbImage now = m_pX->Read(m_Window);
      if (now.Pixels.empty() || now.Pixels.size() != before.Pixels.size()) {
        before = std::move(now);
        GameCpuMs(&cpuBefore);
        stillSince = Clock::now();
        moving.assign(before.Pixels.size(), false);
        box = Box();
        steady = 0;
        continue;
      }
      const int all = now.nWidth * now.nHeight;
      const bool boxKeepsMoving = box.Area() * 5 <= static_cast<long long>(all) * 2;
      int moved = 0, newly = 0;
      Box grown = box;
      std::vector<bool> movedNow(now.Pixels.size());
      for (int y = 0; y < now.nHeight; ++y)
        for (int x = 0; x < now.nWidth; ++x) {
          const size_t i = static_cast<size_t>(y) * now.nWidth + x;
          if (Near(before.Pixels[i], now.Pixels[i])) continue;
          movedNow[i] = true;
          ++moved;
          newly += !moving[i] && !(boxKeepsMoving && box.Holds(x, y));
          grown.Add(x, y);
        }
      if (moved * 100 <= all) {
        // Still since `before` only if the game ran meanwhile: else the read after is compared
        // with the same `before`.
        if (GameRanSince(cpuBefore) || Clock::now() - stillSince >= std::chrono::seconds(3)) return;
        continue;
      }
      if (moved * 5 > all * 2) {
        moving.assign(moving.size(), false);
        box = Box();
        steady = 0;
      } else {
        for (size_t i = 0; i < moving.size(); ++i) moving[i] = moving[i] || movedNow[i];
        box = grown;
        steady = newly * 1000 <= all ? steady + 1 : 0;
        if (steady >= 5) {
          m_KeptMoving = std::move(moving);
          m_KeptMovingBox = box;
          return;
        }
      }
      before = std::move(now);
      GameCpuMs(&cpuBefore);
      stillSince = Clock::now();
    }
  }

  static std::vector<int> TextList(const std::string& numbers) {
    std::vector<int> messages;
    std::istringstream list(numbers);
    for (std::string n; std::getline(list, n, ',');) messages.push_back(std::atoi(n.c_str()));
    return messages;
  }

  // Waits up to `seconds` until the text report has named each of the messages since the last
  // mark; false when one never came.
  bool AwaitTexts(const std::vector<int>& messages, int seconds) {
    const auto end = Clock::now() + std::chrono::seconds(seconds);
    for (;;) {
      const std::set<int> texts = TextsSince(m_nMark);
      bool all = true;
      for (int n : messages) all = all && texts.count(n);
      if (all) return true;
      if (Clock::now() >= end) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
  }

  bool Play(const std::string& input) {
    std::istringstream words(input);
    for (std::string w; words >> w;) {
      // A key or click with "?n,m" after it: given (again every 20 seconds, or every s seconds
      // with "/s" after the texts) until the texts came, not at all when they came before it.
      if (const size_t q = w.find('?'); q != std::string::npos && q > 0) {
        const size_t slash = w.find('/', q);
        const std::vector<int> wanted = TextList(w.substr(q + 1, slash == std::string::npos ? slash : slash - q - 1));
        const int every = slash == std::string::npos ? 20 : std::atoi(w.c_str() + slash + 1);
        const auto end = Clock::now() + std::chrono::seconds(240);
        bool came = AwaitTexts(wanted, 0);
        while (!came && Clock::now() < end) {
          if (!Play(w.substr(0, q))) return false;
          const auto again = Clock::now() + std::chrono::seconds(every);
          while (!came && Clock::now() < again) {
            came = AwaitTexts(wanted, 0);
            if (!came) std::this_thread::sleep_for(std::chrono::milliseconds(100));
          }
        }
        if (!came) {
          m_Failed = "no text " + w.substr(q + 1) + " came after " + w.substr(0, q);
          return false;
        }
        continue;
      }
      if (w[0] == '~') {
        Settle(std::atoi(w.c_str() + 1));
      } else if (w[0] == '?') {
        if (!AwaitTexts(TextList(w.substr(1)), 180)) {
          m_Failed = "no text " + w.substr(1) + " came";
          return false;
        }
      } else if (w[0] == '@' || w[0] == '^' || w[0] == '%') {
        int x = 0, y = 0;
        if (std::sscanf(w.c_str() + 1, "%d,%d", &x, &y) != 2) return false;
        double cpu = 0;
        GameCpuMs(&cpu);
        if (!(w[0] == '%' ? m_pX->MovePointer(m_Window, x, y) : m_pX->Click(m_Window, x, y, w[0] == '@' ? 1 : 3)))
          return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
        AwaitGameRan(cpu);
      } else {
        const unsigned long sym = Keysym(w);
        double cpu = 0;
        GameCpuMs(&cpu);
        if (sym == 0 || !m_pX->PressKey(m_Window, sym)) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        AwaitGameRan(cpu);
      }
    }
    return true;
  }
  // Why the last Play stopped short, when it waited in vain.
  const std::string& Failed() const { return m_Failed; }

 private:
  GameProgram m_Game;
  std::unique_ptr<XWindowConnection> m_pX;
  unsigned long m_Window = 0;
  size_t m_nMark = 0;
  std::string m_Failed;
  std::vector<bool> m_KeptMoving;
  Box m_KeptMovingBox;
};

void SavePng(const RgbImage& image, const fs::path& file) {
  std::vector<unsigned char> rgb;
  rgb.reserve(image.Pixels.size() * 3);
  for (std::uint32_t p : image.Pixels) {
    rgb.push_back(static_cast<unsigned char>(p >> 16));
    rgb.push_back(static_cast<unsigned char>(p >> 8));
    rgb.push_back(static_cast<unsigned char>(p));
  }
  stbi_write_png(file.c_str(), image.nWidth, image.nHeight, 3, rgb.data(), image.nWidth * 3);
}

// The game's screenshot key (B) against the window's pixels: true once a read of the window
// matches a screenshot within 0.5 % of its pixels, or of those that stayed still between two
// reads while at most 40 % moved (a video, a fade); a few tries each. `shown` is the last read.
bool WindowShowsTheGamesPicture(TourGame& game, RgbImage* shown, std::string* detail) {
  const fs::path file = game.Game().Folder() / "Catch" / "00000001.bmp";
  int fewest = -1;
  for (int attempt = 0; attempt < 4; ++attempt) {
    std::error_code ignored;
    fs::remove(file, ignored);
    // The key alone, without Play's wait for the game to run on: the file's coming shows that
    // it took the key in, and each frame it runs on moves a walk further from the screenshot.
    if (!game.X().PressKey(game.Window(), Keysym("b"))) return false;
    RgbImage shot;
    for (int i = 0; i < 50 && shot.Pixels.empty(); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      shot = ReadBmp24File(file.string());
    }
    if (shot.Pixels.empty()) continue;
    const int all = shot.nWidth * shot.nHeight;
    // Pixels seen changing between any two reads of this try count as moving.
    std::vector<bool> moved(shot.Pixels.size());
    RgbImage before = game.X().Read(game.Window());
    if (PixelsOff(before, shot) * 200 <= all) {  // the first read matches: no second needed
      *shown = std::move(before);
      return true;
    }
    for (int read = 0; read < 8; ++read) {
      std::this_thread::sleep_for(std::chrono::milliseconds(150));
      *shown = game.X().Read(game.Window());
      if (shown->nWidth != shot.nWidth || shown->nHeight != shot.nHeight) continue;
      int off = 0, offStill = 0, moving = 0;
      for (size_t i = 0; i < shot.Pixels.size(); ++i) {
        if (before.Pixels.size() != shot.Pixels.size() || !Near(before.Pixels[i], shown->Pixels[i])) moved[i] = true;
        moving += moved[i];
        if (!Near(shown->Pixels[i], shot.Pixels[i])) ++off, offStill += !moved[i];
      }
      if (fewest < 0 || offStill < fewest) fewest = offStill;
      if (off * 200 <= all || (read >= 2 && moving * 5 <= all * 2 && offStill * 200 <= all - moving)) return true;
      before = *shown;
    }
  }
  *detail = fewest < 0 ? "no screenshot" : std::to_string(fewest) + " still pixels off at best";
  return false;
}

// Whether one of the drawn texts holds `part`.
bool DrawnWithin(const std::set<std::string>& drawn, const std::string& part) {
  return std::any_of(drawn.begin(), drawn.end(), [&](const std::string& d) { return d.find(part) != d.npos; });
}

fs::path ShotsFolder() {
  const char* dir = std::getenv("WQ7_TOUR_SHOTS_DIR");
  const fs::path folder = (dir && *dir ? fs::path(dir) : fs::current_path() / "screen_tour") /
                          ::testing::UnitTest::GetInstance()->current_test_info()->name();
  fs::remove_all(folder);  // the screens of this run alone
  fs::create_directories(folder);
  return folder;
}

// Visits each screen of the list in order and checks it as the file's head says; the drawn texts
// that no player should see go to `faults`, one line each with the screen and the text.
void Tour(TourGame& game, const std::vector<Screen>& screens, const std::set<int>& placeholders,
          const std::map<int, std::string>& tips, const fs::path& shots, int* number, RgbImage* previous,
          std::vector<std::string>* faults) {
  std::set<std::string> drawnBefore;  // by the step before
  for (const Screen& screen : screens) {
    SCOPED_TRACE(screen.name);
    const auto start = Clock::now();
    const size_t from = game.OutputSize();
    game.MarkTexts();
    if (!game.Play(screen.input)) {
      // What the window showed when the step gave up, to be looked at beside the screens before.
      char file[96];
      std::snprintf(file, sizeof file, "%02d_%s_failed.png", *number + 1, screen.name);
      const RgbImage shown = game.X().Read(game.Window());
      if (!shown.Pixels.empty()) SavePng(shown, shots / file);
      FAIL() << screen.input << ": " << game.Failed() << " (the window: " << (shots / file).string() << ")";
    }
    const auto end = Clock::now() + std::chrono::seconds(180);
    std::set<int> texts = game.TextsSince(from);
    std::vector<std::string> wanted;  // the texts of screen.draws
    for (const Drawn& d : screen.draws) {
      const auto tip = tips.find(d.nDefaultMessage);
      wanted.push_back(d.pszText ? d.pszText : tip != tips.end() ? tip->second : std::string());
      ASSERT_FALSE(wanted.back().empty()) << "the sample holds no default message " << d.nDefaultMessage;
    }
    std::vector<std::string> missing;  // of `wanted`, those not drawn so far
    auto opened = [&] {
      missing.clear();
      const std::set<std::string> drawn = game.DrawnSince(from);
      for (const std::string& w : wanted)
        if (!DrawnWithin(drawn, w)) missing.push_back(w);
      return missing.empty() && std::all_of(screen.shows.begin(), screen.shows.end(),
                                            [&](int n) { return texts.count(n) != 0; });
    };
    while (!opened() && Clock::now() < end) {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      texts = game.TextsSince(from);
    }
    // Let a page's opening fade and slide end: the window holds still while the game runs.
    game.Settle(300);
    RgbImage shown;
    std::string detail;
    bool matched = true;
    if (screen.bOwnLoop) shown = game.X().Read(game.Window());
    else matched = WindowShowsTheGamesPicture(game, &shown, &detail);
    char file[96];
    std::snprintf(file, sizeof file, "%02d_%s.png", ++*number, screen.name);
    if (!shown.Pixels.empty()) SavePng(shown, shots / file);
    texts = game.TextsSince(from);
    std::string seen;
    for (int n : texts) seen += " " + std::to_string(n);
    if (std::getenv("WQ7_TOUR_VERBOSE")) std::printf("%s:%s\n", screen.name, seen.c_str());
    if (std::getenv("WQ7_TOUR_VERBOSE"))
      std::printf("  %d ms\n", static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count()));
    std::fflush(stdout);
    // A screen that draws no text of its own (a tab whose captions its page set on opening)
    // shows that it opened by a picture other than the screen before.
    if (screen.shows.empty() && screen.draws.empty()) {
      const int changed = PixelsOff(shown, *previous);
      EXPECT_GT(changed, 100) << "the screen did not open: the picture stayed the same";
    }
    *previous = shown;
    EXPECT_TRUE(opened()) << "the screen did not open (texts used:" << seen << ")";
    for (const std::string& m : missing) ADD_FAILURE() << "\"" << Readable(m) << "\" was not drawn";
    // What a hover shows is its own: the screen before did not show it already.
    for (const std::string& w : wanted)
      EXPECT_FALSE(DrawnWithin(drawnBefore, w)) << "\"" << Readable(w) << "\" was drawn before the step";
    const std::set<std::string> drawnNow = game.DrawnSince(from);
    EXPECT_TRUE(matched) << "the window does not show the game's picture: " << detail;
    for (int n : texts)
      EXPECT_FALSE(placeholders.count(n)) << "message " << n << " drawn as a placeholder";
    for (const std::string& text : drawnNow) {
      if (std::getenv("WQ7_TOUR_VERBOSE")) std::printf("  drawn \"%s\"\n", Readable(text).c_str());
      std::string fault = TextFault(text);
      if (screen.bOwnLoop && fault.rfind("a developer's note", 0) == 0) fault.clear();
      if (!fault.empty())
        faults->push_back(std::string(screen.name) + ": \"" + Readable(text) + "\" is " + fault);
    }
    drawnBefore = drawnNow;
    for (const std::string& line : game.LinesSince(from))
      EXPECT_EQ(line.find("stand-in:"), std::string::npos) << line;
    if (::testing::Test::HasFatalFailure() || (std::getenv("WQ7_TOUR_VERBOSE") && ::testing::Test::HasFailure()))
      return;
  }
}

// The title's sub-screens: the title opens on the load choice.
const std::vector<Screen> kTitleScreens = {
    {"title", "Shift?1060/3", {1060}},
    {"title_load", "Return", {68, 226}},
    {"title_autosave", "Escape ~500 Down Return", {793, 791, 667, 792}},
    {"title_setup", "Escape ~500 Down Return", {170, 173, 187, 658, 668}},
    {"title_setup_voice", "@219,172", {}},
    {"title_setup_speed", "@331,172", {}},
    {"title_collection", "Escape ~500 Down Return", {462, 639}},
    {"collection_pictures", "@162,32", {}},
    {"collection_weapons", "@262,32", {}},
    // The pointer on the collected sword's row shows it in the data panel, its help text "a handy
    // weapon" (the sample's help of every weapon) in place of the empty panel's marks.
    {"collection_weapon_entry", "%200,155 ~800", {}, false, {Text("\xB6\x58\xA4\xE2\xAA\xBA\xA7\x4C\xBE\xB9")}},
    {"collection_stones", "@362,32", {}},
    {"collection_enemies", "@462,32", {}},
    {"collection_story", "@562,32", {}},
    {"collection_videos", "@62,32", {}},
};

// The main menu of a new game, with two heroes: tabs along the top (y 40), each tab's pages
// below (y 82). The item bag's tools show the salve's description; the pointer on the first
// node of the study tree shows its art's help.
const std::vector<Screen> kMenuScreens = {
    {"menu_status", "Return ~500 Return ~500 Return ~500 Return ~500 Escape ~1500", {547, 562}},
    {"menu_formation", "@196,82", {661, 796}},
    {"menu_item_use", "@183,40 @84,82", {757}},
    {"menu_item_target", "@500,189", {609, 673}},
    {"menu_equipment", "Escape @196,82", {285}},
    {"menu_item_bag", "@308,82", {748}},
    {"menu_item_bag_tools", "@703,151 %300,196 ~800", {}},
    {"menu_martial_use", "@287,40 @84,82", {}},
    {"menu_martial_study", "@196,82", {262}},
    {"menu_martial_study_node", "%316,212 ~1000", {}},
    {"menu_martial_hot_keys", "@308,82", {620}},
    {"menu_system_save", "@496,40 @84,82", {80, 226}},
    {"menu_system_load", "@196,82", {226}},
    {"menu_system_setup", "@308,82", {170, 658}},
    {"menu_system_exit", "@420,82", {73}},
    {"menu_system_autosave", "Escape @532,82", {793}},
    {"menu_mission", "@600,40", {}},
};

// A new game from the title: the village with its talks.
const std::vector<Screen> kNewGameScreens = {
    {"title", "Shift?1060/3", {1060}},
    {"story_select", "Up ~300 Return ~1500", {}},
    {"field", "Left ~300 Return ?1096 ~500", {1096}},
    {"talk_giver", "@499,337 ~3000", {}},
    {"talk_hero", "Return ~500 Return ~500 Return ~500 Return ~500 @479,493 ~3000", {32, 34}},
};

// The smith's shop: a click on the smith walks there and talks; the talk opens his shop.
const std::vector<Screen> kShopScreens = {
    {"talk_smith", "Return ~500 Return ~500 Return ~500 Return ~500 @840,150 ~4000", {}},
    {"shop_buy", "Return ~500 Return ~1500", {196, 272}},
    // The pointer on the second row, the blade, shows its details: its attack bonus "+14".
    {"shop_buy_details", "%300,162 ~800", {}, false, {Text("+14")}},
    {"shop_buy_dialog", "%300,138 ~500 Return ~500", {211, 239}},
    {"shop_sell", "Return ~500 @168,32", {609}},
    {"shop_sell_stones", "@356,74", {}},
    {"shop_sell_dialog", "@150,139 ~500", {212, 231}},
    {"shop_sold", "Return ~500", {}},
    {"shop_closed", "@960,32 ~1000", {1096}},
    // The field's toolbar in the bottom-right corner, 27 pixels a button left of the 16 pixels
    // of the close button: each button's tool tip under the pointer. The village's toolbar holds
    // the map (shown), the tips, the workshop and the close button.
    {"field_toolbar_map", "%940,754 ~500", {}, false, {Tip(1019)}},
    {"field_toolbar_tips", "%967,754 ~500", {}, false, {Tip(1026)}},
    {"field_toolbar_workshop", "%994,754 ~500", {}, false, {Tip(1024)}},
    {"field_toolbar_close", "%1016,754 ~500", {}, false, {Tip(1022)}},
};

// The developer tools (debug mode by the access code on the command line): the console's pages
// by their function keys, each left with Esc.
const std::vector<Screen> kDeveloperScreens = {
    {"console_event_flags", "Return ~500 Return ~500 Return ~500 Return ~500 F5 ~1500 1 Return ~1000", {}, true},
    {"console_item_counts", "Escape ~500 F6 ~1500 1 Return ~1000", {}, true},
    {"console_party_editor", "Escape ~500 F9 ~1500", {}, true},
    {"console_game_options", "Escape ~500 F10 ~1500", {}, true},
    {"console_display_options", "Escape ~500 F11 ~1500", {}, true},
};

// East past the smith (his talk opens his shop, closed again) onto the link to the field of
// map 2; a few steps into its grass and a click on its bandit chief, who stands beyond it, bring
// a battle (the click is given again should the walk end short, and not at all when a battle
// came on the first steps): the hero's martial arts, items and the attack's choice of a target
// (each left with Esc), then the party fights by itself (u) to the victory's page and the
// level-up window.
const std::vector<Screen> kBattleScreens = {
    {"talk_smith", "Return ~500 Return ~500 Return ~500 Return ~500 @840,150 ~4000", {}},
    {"shop_closed", "Return ~500 Return ?196 ~1500 @960,32 ~1000", {1096}},
    {"map_two", "@975,420 ~3000", {}},
    {"battle", "Right Right Right Down ~4000 @731,501?531 ~1000", {531}},
    {"battle_martial_arts", "~2000 f?630 ~500", {630}},
    // The pointer on the art's row shows its help line: its target pattern (main text 628).
    {"battle_martial_art_help", "%500,314 ~800", {628}},
    {"battle_items", "Escape ~500 i?148 ~500", {148}},
    {"battle_attack_target", "Escape ~500 a ~1500", {}},
    {"battle_victory", "Escape ~500 u", {299}},
    {"battle_level_up", "~1000 Return?574 ~500", {574}},
};

// The workshop: a click on its door in the village's north-east walks there and talks; the
// talk leads in, where the keeper talks and shows his charms (closed with Esc). The arrow keys
// open the stations, each closed with Esc: Left the compounding, where the breath pill's recipe
// compounds the herb leaves the villager gave into a pill and shows what came of it; Up the
// recycling, Right the levelling, Down the immortal's. Esc leaves to the village.
const std::vector<Screen> kWorkshopScreens = {
    {"workshop_way", "Return ~500 Return ~500 Return ~500 Return ~500 @900,200 ~3000", {}},
    {"workshop_door", "@843,134 ~4000", {}},
    {"workshop_keeper", "Return ~500 Return ~6000", {}},
    {"workshop", "Return ~500 Return ~500 Return ?474 ~1000 Escape ~2000", {}},
    {"workshop_compound", "Left ?1042 ~1000 @644,117 ~1000 @218,189 ~1000", {1042, 1043}},
    {"workshop_compound_question", "Return ~1000", {1053}},
    {"workshop_compound_result", "@535,425 ~1500", {1054, 1055}},
    {"workshop_compound_done", "@640,486 ~1000", {}},
    {"workshop_recycle", "@928,710 ~2000 Up ?748 ~1000", {748}},
    {"workshop_level_up", "Escape ~2000 Right ?1049,1050,1057 ~1000", {1049, 1050, 1057}},
    {"workshop_immortal", "Escape ~2000 Down ~3000", {474, 789}},
    {"workshop_left", "Escape ~2000 Escape ~4000", {1096}},
};

// Starts the game in a window of an Xvfb of its own with the extra arguments and environment
// (on its sample set changed by `plant` first, when given), tours the lists of screens and ends
// the game as a player's quit does. The drawn texts that no player should see go to `faults`.
void TourScreens(const std::vector<const std::vector<Screen>*>& lists, std::vector<std::string>* faults,
                 const std::vector<std::string>& args = {}, const std::vector<std::string>& env = {},
                 bool (*plant)(const fs::path& folder) = nullptr) {
  XvfbDisplay display("1280x1024x24");
  ASSERT_TRUE(display.ok()) << "Xvfb did not start (scripts/setup installs it)";
  TourGame game;
  if (plant) ASSERT_TRUE(plant(game.Game().Folder().path()));
  ASSERT_TRUE(game.Start(display, args, env)) << game.Game().Output();
  // A failed tour shows the game's last lines: its folder, with the whole output, goes with it.
  struct LastLinesOnFailure {
    const TourGame& game;
    ~LastLinesOnFailure() {
      if (!::testing::Test::HasFailure()) return;
      std::vector<std::string> lines = game.LinesSince(0);
      std::erase_if(lines, [](const std::string& line) {  // listed per screen
        return line.rfind("text ", 0) == 0 || line.rfind("drawn ", 0) == 0;
      });
      const size_t from = lines.size() > 60 ? lines.size() - 60 : 0;
      std::printf("the game's last %zu lines:\n", lines.size() - from);
      for (size_t i = from; i < lines.size(); ++i) std::printf("  %s\n", lines[i].c_str());
      std::fflush(stdout);
    }
  } lastLines{game};
  const std::set<int> placeholders = PlaceholderMessages(game.Game().Folder() / "ZV" / "Data" / "MainText.msg");
  ASSERT_FALSE(placeholders.empty()) << "the sample's main text holds no placeholder to watch for";
  const std::map<int, std::string> tips = DefaultMessages(game.Game().Folder() / "ZV" / "Cfg" / "Source.txt");
  const fs::path shots = ShotsFolder();
  int number = 0;
  RgbImage previous;
  for (const std::vector<Screen>* list : lists) {
    Tour(game, *list, placeholders, tips, shots, &number, &previous, faults);
    if (::testing::Test::HasFatalFailure()) return;
  }
  ::kill(game.Game().Pid(), SIGTERM);
  EXPECT_EQ(game.Game().Wait(60000), 0) << game.Game().Output();
}

// Tours the lists and fails on each drawn text that no player should see, naming it.
void TourScreensWithTheirTexts(const std::vector<const std::vector<Screen>*>& lists,
                               const std::vector<std::string>& args = {}, const std::vector<std::string>& env = {}) {
  std::vector<std::string> faults;
  TourScreens(lists, &faults, args, env);
  for (const std::string& fault : faults) ADD_FAILURE() << fault;
}

TEST(ScreenTour, Title) { TourScreensWithTheirTexts({&kTitleScreens}); }

TEST(ScreenTour, MainMenu) { TourScreensWithTheirTexts({&kNewGameScreens, &kMenuScreens}); }

TEST(ScreenTour, VillageAndShop) { TourScreensWithTheirTexts({&kNewGameScreens, &kShopScreens}); }

TEST(ScreenTour, Battle) { TourScreensWithTheirTexts({&kNewGameScreens, &kBattleScreens}); }

TEST(ScreenTour, Workshop) { TourScreensWithTheirTexts({&kNewGameScreens, &kWorkshopScreens}); }

TEST(ScreenTour, DeveloperConsole) {
  TourScreensWithTheirTexts({&kNewGameScreens, &kDeveloperScreens}, {"TourDebug01"},
                            {"WQ7_DEBUG_ACCESS_CODE=TourDebug01"});
}

// A new game's field, whose toolbar's map button shows its tool tip under the pointer, then its
// main menu: the item page's list, whose salve shows its description under the pointer, and the
// study tree, whose first node shows its art's help under the pointer.
const std::vector<Screen> kMenuHelpScreens = {
    {"title", "Shift?1060/3", {1060}},
    {"story_select", "Up ~300 Return ~1500", {}},
    {"field", "Left ~300 Return ?1096 ~500", {1096}},
    {"field_toolbar_map", "%940,754 ~500", {}, false, {Tip(1019)}},
    {"menu_item_use", "Escape ~1500 @183,40 @84,82 %420,189 ~800", {757}},
    {"menu_martial_study", "@287,40 @196,82", {262}},
    {"menu_martial_study_node", "%316,212 ~1000", {}},
};

// Placeholders put back into the sample set fail the tour at the screen that draws each, and the
// failure names the text: a tool tip (the map button's), an item's description (the salve's) and
// a martial art's help text (every art's, so that the tree's first node shows one).
TEST(ScreenTour, APlaceholderPutIntoTheSampleFailsWhereItIsDrawn) {
  std::vector<std::string> faults;
  TourScreens({&kMenuHelpScreens}, &faults, {}, {}, [](const fs::path& folder) {
    if (!PutPlaceholderIntoDefaultMessage(folder, 1019) || !PutPlaceholderIntoItemHelp(folder) ||
        !PutPlaceholderIntoMartialArtHelp(folder, 1))
      return false;
    for (int art = 2; PutPlaceholderIntoMartialArtHelp(folder, art); ++art) {
    }
    return true;
  });
  const struct {
    const char* screen;
    const char* placeholder;
  } expected[] = {{"field_toolbar_map", kDefaultMessagePlaceholder},
                  {"menu_item_use", kItemHelpPlaceholder},
                  {"menu_martial_study_node", kArtHelpPlaceholder}};
  for (const auto& e : expected) {
    const std::string line = std::string(e.screen) + ": \"" + Readable(e.placeholder) + "\" is a numbered placeholder";
    EXPECT_TRUE(std::find(faults.begin(), faults.end(), line) != faults.end()) << "not found: " << line;
  }
}

// What a drawn text is taken for: the sample's placeholder and a note are faults wherever they
// stand; the game's short marks and Big5 characters whose second byte is a letter are not.
TEST(ScreenTourTexts, PlaceholdersAndNotesAreFaultsAndGameTextsAreNot) {
  const struct {
    std::string text;
    bool bFault;
  } cases[] = {
      {"\xB0\x54\xAE\xA7" "123", true},                      // "message123"
      {"HP \xB0\x54\xAE\xA7" "7 MP", true},                  // one inside a line
      {"\xAC\xF5\xC3\xC4 - kind 12", true},                  // a name with its kind noted
      {"TODO", true},
      {"\xB0\x54\xAE\xA7", false},                           // "message" alone: a word of the game
      {"HP 120/120 MP 30", false},
      {"Lv 5", false},
      {"EXP", false},
      {"MAX", false},
      {"Now", true},
      {"\xA4\x40\xA6\x72\xA4\x54\xA5\x5E", false},     // second bytes '@', 'r', 'T', '^'
      {"\xA6\x72\xAB\xAC\xA4\x40", false},                // "font 1"
      {"%d/%d", false},
  };
  for (const auto& c : cases) EXPECT_EQ(!TextFault(c.text).empty(), c.bFault) << Readable(c.text);
}

}  // namespace
}  // namespace wq7::test
