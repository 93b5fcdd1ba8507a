// The action tables of the keyboard and joystick bindings.
#include "game/core/key_bindings.h"

#include <cstring>

#include "base/core/clock.h"
#include "base/core/error_log.h"
#include "base/core/memory_tracker.h"
#include "base/input/direct_joystick.h"
#include "game/core/gui_keyboard.h"
#include "platform/win32/win_input.h"

WndKeyProcess* g_pWndKeyProcess = nullptr;
DIJoyProcess* g_pDxJoyProcess = nullptr;

namespace {
constexpr int kMaxKeys = 256;
constexpr int kButtonRepeat = 750;  // ms before GetPressedButton answers the same button again

bool IsCountValid(int nCount) { return nCount >= 1 && nCount <= kMaxKeys; }
bool IsSetValid(int nSet) { return nSet >= 1 && nSet <= 4; }
// An entry's pressed flag is the low byte of its first word.
bool IsPressed(const JoyButtonEntry& entry) { return (entry.nReserved & 0xFF) != 0; }
// Changes the low byte only; the upper bits of the word survive. The release, click and press
// queries share this one flag, so a press or release consumed by one of them is no longer new to
// the others.
void SetPressed(JoyButtonEntry& entry, bool bPressed) {
  entry.nReserved = (entry.nReserved & ~0xFF) | (bPressed ? 1 : 0);
}

// The caller owns the copy and frees it with FreeMemory. nLine is the caller's line, so that a
// failure report points at the call and not at this helper.
JoyButtonEntry* CopyMap(const JoyButtonEntry* pEntries, int nCount, int nLine) {
  void* pBlock = nullptr;
  if (!AllocateMemoryTo(&pBlock, sizeof(JoyButtonEntry) * static_cast<size_t>(nCount), __FILE__, nLine))
    ExitGameReport(__FILE__, nLine, "Set Joystick ButtonMapping", 0);
  std::memcpy(pBlock, pEntries, sizeof(JoyButtonEntry) * static_cast<size_t>(nCount));
  return static_cast<JoyButtonEntry*>(pBlock);
}
}  // namespace

// A count of zero or less still allocates one record, so the allocation is never of size zero,
// while IsValid then rejects every index.
KeyActionTable::KeyActionTable(int nActions, const char* pszInitError, const char* pszComplexError)
    : m_nActionCount(nActions < 0 ? 0 : nActions), m_pszComplexError(pszComplexError) {
  const size_t nBytes = sizeof(KeyActionRecord) * static_cast<size_t>(m_nActionCount ? m_nActionCount : 1);
  m_pActions = static_cast<KeyActionRecord*>(AllocateZeroedMemory(1, nBytes, __FILE__, __LINE__));
  if (!m_pActions) ExitGameReport(__FILE__, __LINE__, pszInitError, 0);
  // Zero is a real code (joystick button 1 reads as code 0), so a zeroed record would look as if
  // that button had fired last; -1 matches no key.
  for (int i = 0; i < m_nActionCount; ++i) m_pActions[i].nLastCode = -1;
}

// The combination lists go first, since their pointers live in the array freed after them.
KeyActionTable::~KeyActionTable() {
  for (int i = 0; i < m_nActionCount; ++i) FreeMemory(m_pActions[i].pComplex);
  FreeMemory(m_pActions);
}

const KeyActionRecord* KeyActionTable::GetActionRecord(int nAction) const {
  return IsValid(nAction) ? &m_pActions[nAction] : nullptr;
}

// Bad arguments return before anything changes. Resetting the last code lets a key that is already
// held fire on the next GetAction; the combination list is left as it is.
void KeyActionTable::SetActionKeys(int nCount, const int* pKeys, int nRepeatDelay, int nAction) {
  if (!IsValid(nAction) || !IsCountValid(nCount) || !pKeys) return;
  KeyActionRecord& record = m_pActions[nAction];
  record.nKeyCount = nCount;
  record.nRepeatDelay = nRepeatDelay;
  std::memcpy(record.nKeys, pKeys, sizeof(int) * static_cast<size_t>(nCount));
  record.nLastCode = -1;
  record.nLastTime = 0;
}

// pEntries must not point into the action's own list, which is freed before the copy is made.
void KeyActionTable::SetComplexKeys(int nCount, const ComplexKeyEntry* pEntries, int nAction) {
  if (!IsValid(nAction) || !IsCountValid(nCount) || !pEntries) return;
  KeyActionRecord& record = m_pActions[nAction];
  // The earlier list is freed, so setting combinations again leaks nothing.
  FreeMemory(record.pComplex);
  // Pointer and count are cleared together, so the record never refers to the freed block while
  // the new one is being allocated.
  record.pComplex = nullptr;
  record.nComplexCount = 0;
  void* pBlock = nullptr;
  if (!AllocateMemoryTo(&pBlock, sizeof(ComplexKeyEntry) * static_cast<size_t>(nCount), __FILE__, __LINE__))
    ExitGameReport(__FILE__, __LINE__, m_pszComplexError, 0);
  std::memcpy(pBlock, pEntries, sizeof(ComplexKeyEntry) * static_cast<size_t>(nCount));
  record.pComplex = static_cast<ComplexKeyEntry*>(pBlock);
  record.nComplexCount = nCount;
}

void KeyActionTable::SetRepeatDelay(int nDelay, int nAction) {
  if (IsValid(nAction)) m_pActions[nAction].nRepeatDelay = nDelay;
}

// Only the single keys and the repeat state are dropped; the combinations and the repeat delay
// stay.
void KeyActionTable::ClearAction(int nAction) {
  if (!IsValid(nAction)) return;
  m_pActions[nAction].nKeyCount = 0;
  m_pActions[nAction].nLastCode = -1;
  m_pActions[nAction].nLastTime = 0;
}

// The last code and its time are what hold back a repeat, so every code GetAction returns has to
// pass through here.
int KeyActionTable::Fire(KeyActionRecord& record, int nCode) {
  record.nLastCode = nCode;
  record.nLastTime = static_cast<std::int32_t>(GetNowTime());
  return nCode;
}

// A code fires when it differs from the last one fired or when its delay has run out. With a delay
// of 200, a lone key 30 held from time 1000 returns 30 at once, then -1 until the 200 ms are over,
// then 30 again.
int KeyActionTable::GetAction(int nAction) {
  if (!IsValid(nAction)) return -1;
  KeyActionRecord& record = m_pActions[nAction];
  auto delayPassed = [&record] { return !IsTimeInInterval(static_cast<DWORD>(record.nLastTime), record.nRepeatDelay); };
  if (record.nComplexCount > 0 && record.pComplex) {
    for (int i = 0; i < record.nComplexCount; ++i) {
      const ComplexKeyEntry& entry = record.pComplex[i];
      const int s1 = ReadKeyState(entry.nKey1);
      const int s2 = ReadKeyState(entry.nKey2);
      if (s1 == 1 && s2 == 1) {
        if (record.nLastCode != entry.nResult || delayPassed()) return Fire(record, entry.nResult);
      } else if (s1 == 2 && s2 == 2 && record.nLastCode == entry.nResult) {
        record.nLastCode = -1;
      }
    }
    // A combination waiting out its delay falls through to here. Without this count, its two held
    // keys could fire singly if they are also in the action's key list.
    int nHeld = 0;
    for (int i = 0; i < record.nKeyCount; ++i)
      if (ReadKeyState(record.nKeys[i]) == 1 && ++nHeld >= 2) return -1;
  }
  for (int i = 0; i < record.nKeyCount; ++i) {
    const int nKey = record.nKeys[i];
    const int nState = ReadKeyState(nKey);
    if (nState == 1) {
      // A held key still inside its delay does not end the search; the keys after it are still
      // looked at.
      if (record.nLastCode != nKey || delayPassed()) return Fire(record, nKey);
    } else if (nState == 2 && record.nLastCode == nKey) {
      record.nLastCode = -1;
    }
  }
  return -1;
}

// Leaves the last code and time alone, so asking does not use up a press that GetAction has yet to
// report.
int KeyActionTable::IsActionKeyDown(int nAction, int nCode) {
  if (!IsValid(nAction)) return 0;
  const KeyActionRecord& record = m_pActions[nAction];
  for (int i = 0; i < record.nComplexCount && record.pComplex; ++i) {
    const ComplexKeyEntry& entry = record.pComplex[i];
    if (entry.nResult == nCode && ReadKeyState(entry.nKey1) == 1 && ReadKeyState(entry.nKey2) == 1) return 1;
  }
  for (int i = 0; i < record.nKeyCount; ++i)
    if (record.nKeys[i] == nCode && ReadKeyState(nCode) == 1) return 1;
  return 0;
}

WndKeyProcess::WndKeyProcess(int nActions) : KeyActionTable(nActions, "Init WndKeyProcess", "SetComplex KeyBoard") {}

// Without a keyboard object every key reads as up, so no action fires.
int WndKeyProcess::ReadKeyState(int nCode) const { return g_pGuiKeyboard ? g_pGuiKeyboard->GetKeyState(nCode) : 0; }

DIJoyProcess::DIJoyProcess(int nActions) : KeyActionTable(nActions, "Init DIJoyProcess", "Set Complex Joystick") {}

// The current map is a copy of its set's map, never the same block, so both are freed.
DIJoyProcess::~DIJoyProcess() {
  FreeCurrentMap();
  for (ButtonSet& set : m_Sets) FreeMemory(set.pMap);
}

int DIJoyProcess::ReadKeyState(int nCode) const { return g_pDirectJoystick ? g_pDirectJoystick->GetKeyState(nCode) : 0; }

// The base function is not virtual, so this one hides it; a call through a base pointer still ends
// in -1, because ReadKeyState then answers 0 for every code.
int DIJoyProcess::GetAction(int nAction) { return g_pDirectJoystick ? KeyActionTable::GetAction(nAction) : -1; }

// The queries check this before they index the current map, which is null until a set with a
// stored map is installed.
bool DIJoyProcess::HasInput() const { return g_pDirectJoystick && m_pCurrentMap; }

// The count must drop to zero with the pointer, since ClearPressedFlags loops on the count without
// testing the map.
void DIJoyProcess::FreeCurrentMap() {
  FreeMemory(m_pCurrentMap);
  m_pCurrentMap = nullptr;
  m_nCurrentCount = 0;
}

// The installed map is a separate copy, so new entries take effect only when SetButtonMapping next
// installs this set.
void DIJoyProcess::SetMappingTable(int nSet, int nCount, const JoyButtonEntry* pEntries) {
  if (!IsSetValid(nSet) || !IsCountValid(nCount) || !pEntries) return;
  ButtonSet& set = m_Sets[nSet - 1];
  FreeMemory(set.pMap);
  set.pMap = CopyMap(pEntries, nCount, __LINE__);
  set.nCount = nCount;
}

void DIJoyProcess::SetButtonMapping(int nSet, int nAction) {
  // The current set is skipped only while its map is installed: the constructor's set 3
  // installs nothing, and would otherwise block the battle set as the first switch.
  if ((nSet == m_nCurrentSet && m_pCurrentMap) || !IsValid(nAction)) return;
  // The number is stored even when the set is out of range or has no map, so GetCurrentSet can
  // name a set while no map is installed.
  m_nCurrentSet = nSet;
  FreeCurrentMap();
  if (!IsSetValid(nSet)) return;
  const ButtonSet& set = m_Sets[nSet - 1];
  if (set.nCount <= 0) return;
  m_pCurrentMap = CopyMap(set.pMap, set.nCount, __LINE__);
  m_nCurrentCount = set.nCount;
}

// The argument is ignored. A button still held afterwards counts as a new press for
// IsButtonPressed.
void DIJoyProcess::ClearPressedFlags(int) {
  for (int i = 0; i < m_nCurrentCount; ++i) SetPressed(m_pCurrentMap[i], false);
}

// nButton counts from 0. The press is noted in one call and the release answered in a later one,
// so a press that falls wholly between two calls goes unseen.
int DIJoyProcess::GetButtonRelease(int nButton) {
  if (!HasInput() || nButton < 0 || nButton >= m_nCurrentCount) return -1;
  JoyButtonEntry& entry = m_pCurrentMap[nButton];
  if (ReadKeyState(nButton) == 1) {
    SetPressed(entry, true);
    return -1;
  }
  if (!IsPressed(entry)) return -1;
  SetPressed(entry, false);
  return entry.nKeyCode;
}

int DIJoyProcess::IsButtonClicked(int nCode) {
  if (!HasInput()) return 0;
  int nButton = 0;
  for (int i = 0; i < m_nCurrentCount; ++i)
    if (m_pCurrentMap[i].nKeyCode == nCode) nButton = i;
  JoyButtonEntry& entry = m_pCurrentMap[nButton];
  const bool bDown = ReadKeyState(nButton) == 1;
  if (bDown && !IsPressed(entry)) {
    SetPressed(entry, true);
  } else if (!bDown && IsPressed(entry)) {
    SetPressed(entry, false);
    return 1;
  }
  return 0;
}

// Returns at the first release found and leaves later entries untouched. If buttons 1 and 3 are
// let go together, this call answers button 1 and the next one button 3.
int DIJoyProcess::GetReleasedButton() {
  if (!HasInput()) return -1;
  for (int i = 0; i < m_nCurrentCount; ++i) {
    JoyButtonEntry& entry = m_pCurrentMap[i];
    if (ReadKeyState(i) == 1) {
      SetPressed(entry, true);
    } else if (IsPressed(entry)) {
      SetPressed(entry, false);
      return entry.nKeyCode;
    }
  }
  return -1;
}

// Seeing the release also lifts the 750 ms block, so a quick second press of the same button is
// answered at once.
void DIJoyProcess::ForgetIfLast(int nButton) {
  SetPressed(m_pCurrentMap[nButton], false);
  if (m_nLastButton == nButton) m_nLastButton = -1;
}

// The flag set here keeps a held button from firing again until its release is seen.
void DIJoyProcess::FireButton(int nButton) {
  m_nLastButton = nButton;
  m_dwLastButtonTime = GetNowTime();
  SetPressed(m_pCurrentMap[nButton], true);
}

// Several buttons may share a code; one that is still held does not hide a new press of another.
int DIJoyProcess::IsButtonPressed(int nCode) {
  if (!HasInput()) return 0;
  for (int i = 0; i < m_nCurrentCount; ++i) {
    if (m_pCurrentMap[i].nKeyCode != nCode) continue;
    if (ReadKeyState(i) != 1) {
      ForgetIfLast(i);
    } else if (!IsPressed(m_pCurrentMap[i])) {
      FireButton(i);
      return 1;
    }
  }
  return 0;
}

// The 750 ms wait matters when the pressed flag was cleared without ForgetIfLast, as
// ClearPressedFlags does: the button fired last, if still held, then stays silent until the time
// is over.
int DIJoyProcess::GetPressedButton() {
  if (!HasInput()) return -1;
  for (int i = 0; i < m_nCurrentCount; ++i) {
    if (ReadKeyState(i) != 1) {
      ForgetIfLast(i);
    } else if (!IsPressed(m_pCurrentMap[i]) &&
               (i != m_nLastButton || !IsTimeInInterval(m_dwLastButtonTime, kButtonRepeat))) {
      FireButton(i);
      return m_pCurrentMap[i].nKeyCode;
    }
  }
  return -1;
}

// The -1 that GetPressedButton gives for no press also ends in 0, so its result can be passed in
// unchecked.
WPARAM JoystickMenuKey(int nCode, WPARAM confirmKey) {
  switch (nCode) {
    case 1: return VK_ESCAPE;
    case 28:
    case 57: return confirmKey;
    case 200: return VK_UP;
    case 201: return VK_PRIOR;
    case 203: return VK_LEFT;
    case 205: return VK_RIGHT;
    case 208: return VK_DOWN;
    case 209: return VK_NEXT;
    default: return 0;
  }
}
