// The keyboard state object and the DirectInput-to-virtual-key table.
#include "game/core/gui_keyboard.h"

#include <array>
#include <cstring>
#include <new>

#include "base/core/error_log.h"
#include "base/core/memory_tracker.h"
#include "platform/win32/win_input.h"

GuiKeyboard* g_pGuiKeyboard = nullptr;

namespace {

constexpr std::array<int, 256> MakeKeyTable() {
  std::array<int, 256> t{};
  auto run = [&t](int first, int last, int vk) {
    for (int code = first; code <= last; ++code) t[code] = vk++;
  };
  auto list = [&t](int first, std::initializer_list<int> vks) {
    for (int vk : vks) t[first++] = vk;
  };
  t[1] = 27;        // Esc
  run(2, 10, 49);   // digits 1..9
  t[11] = 48;       // digit 0
  t[14] = 8;        // Backspace
  t[15] = 9;        // Tab
  list(16, {'Q', 'W', 'E', 'R', 'T', 'Y', 'U', 'I', 'O', 'P'});
  t[28] = 13;       // Enter
  t[29] = 162;      // left Ctrl
  list(30, {'A', 'S', 'D', 'F', 'G', 'H', 'J', 'K', 'L'});
  t[42] = 160;      // left Shift
  list(44, {'Z', 'X', 'C', 'V', 'B', 'N', 'M'});
  t[54] = 161;      // right Shift
  t[55] = 106;      // keypad *
  t[56] = 164;      // left Alt
  t[57] = 32;       // Space
  t[58] = 20;       // Caps Lock
  run(59, 68, 112); // F1..F10
  t[69] = 144;      // Num Lock
  t[70] = 145;      // Scroll Lock
  run(71, 73, 103); // keypad 7..9
  t[74] = 109;      // keypad -
  run(75, 77, 100); // keypad 4..6
  t[78] = 107;      // keypad +
  run(79, 81, 97);  // keypad 1..3
  t[82] = 96;       // keypad 0
  t[83] = 110;      // keypad .
  t[87] = 122;      // F11
  t[88] = 123;      // F12
  run(100, 102, 124);  // F13..F15
  t[112] = 21;      // Kana
  t[121] = 28;      // Convert
  t[123] = 29;      // NoConvert
  t[148] = 25;      // Kanji
  // Keypad Enter reaches Windows as virtual key 13, so it reads Enter's state; mapped to 0 it
  // could never be down, yet menus and the confirm test list it.
  t[156] = 13;
  t[157] = 163;     // right Ctrl
  t[181] = 111;     // keypad /
  t[184] = 165;     // right Alt
  t[197] = 19;      // Pause
  t[199] = 36;      // Home
  t[200] = 38;      // Up
  t[201] = 33;      // PageUp
  t[203] = 37;      // Left
  t[205] = 39;      // Right
  t[207] = 35;      // End
  t[208] = 40;      // Down
  t[209] = 34;      // PageDown
  run(219, 221, 91);  // left Windows, right Windows, Apps
  return t;
}

constexpr std::array<int, 256> kKeyTable = MakeKeyTable();

}  // namespace

int DIKToVirtualKey(int nCode) { return nCode >= 0 && nCode < 256 ? kKeyTable[static_cast<size_t>(nCode)] : 0; }

int GuiKeyboard::Create() {
  g_pGuiKeyboard = new (std::nothrow) GuiKeyboard();
  if (!g_pGuiKeyboard) ExitGameReport(__FILE__, __LINE__, "GuiKeyboard Class", 0);
  TrackMemory(g_pGuiKeyboard, sizeof(GuiKeyboard), __FILE__, __LINE__);
  return 1;
}

void GuiKeyboard::Release() {
  if (!g_pGuiKeyboard) return;
  UntrackMemory(g_pGuiKeyboard);
  delete g_pGuiKeyboard;
  g_pGuiKeyboard = nullptr;
}

void GuiKeyboard::Update() {
  std::memcpy(m_Previous, m_Current, sizeof m_Current);
  GetKeyboardState(m_Current);
}

void GuiKeyboard::Reset() {
  std::memset(m_Current, 0, sizeof m_Current);
  std::memset(m_Previous, 0, sizeof m_Previous);
  SetKeyboardState(m_Current);
}

int GuiKeyboard::GetKeyState(int nCode) const {
  const int vk = DIKToVirtualKey(nCode);
  if (m_Current[vk] & 0x80) return 1;
  if (m_Previous[vk] & 0x80) return 2;
  if (m_Current[vk] & 0x40) return 2;
  return 0;
}

void GuiKeyboard::SetKeyDown(int nVirtualKey) {
  if (nVirtualKey >= 0 && nVirtualKey < 256) m_Current[nVirtualKey] = 0x80;
}

void GuiKeyboard::MarkKey(int nVirtualKey) {
  if (nVirtualKey >= 0 && nVirtualKey < 256) m_Current[nVirtualKey] |= 0x40;
}

void GuiKeyboard::ClearCurrent() { std::memset(m_Current, 0, sizeof m_Current); }
