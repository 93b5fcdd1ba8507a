// The key-set matcher over the DirectInput keyboard wrapper.
#include "base/input/key_process.h"

#include <cstring>

#include "base/core/clock.h"
#include "base/core/error_log.h"
#include "base/core/memory_tracker.h"
#include "base/input/direct_input.h"
#include "base/input/direct_keyboard.h"
#include "platform/win32/win_time.h"

KeyProcessClass* g_pKeyProcessClass = nullptr;

static_assert(sizeof(std::int32_t) * 261 + sizeof(void*) <= sizeof(KeyActionRecord));

namespace {
// A missing keyboard reads as no key held.
int KeyState(int code) { return g_pDirectKeyboard ? g_pDirectKeyboard->GetKeyState(code) : 0; }
}  // namespace

KeyProcessClass::KeyProcessClass(int actionCount) : m_nActionCount(actionCount < 0 ? 0 : actionCount) {
  void* block = nullptr;
  if (!AllocateMemoryTo(&block, sizeof(KeyActionRecord) * (m_nActionCount ? m_nActionCount : 1), __FILE__,
                        __LINE__))
    ExitGameReport(__FILE__, __LINE__, "Init KeyProcess", FILE_ERROR_MEMORY);
  m_pActions = static_cast<KeyActionRecord*>(block);
  std::memset(m_pActions, 0, sizeof(KeyActionRecord) * (m_nActionCount ? m_nActionCount : 1));
  for (int i = 0; i < m_nActionCount; ++i) m_pActions[i].nLastCode = -1;
}

KeyProcessClass::~KeyProcessClass() {
  for (int i = 0; i < m_nActionCount; ++i) FreeMemory(m_pActions[i].pComplex);
  FreeMemory(m_pActions);
}

const KeyActionRecord* KeyProcessClass::GetActionRecord(int action) const {
  return IsValid(action) ? &m_pActions[action] : nullptr;
}

void KeyProcessClass::SetActionKeys(int count, const int* keys, int repeatDelay, int action) {
  if (!IsValid(action) || count < 1 || count > 256 || !keys) return;
  KeyActionRecord& record = m_pActions[action];
  record.nKeyCount = count;
  record.nRepeatDelay = repeatDelay;
  for (int i = 0; i < count; ++i) record.nKeys[i] = keys[i];
  record.nLastCode = -1;
  record.nLastTime = 0;
}

void KeyProcessClass::SetRepeatDelay(int delay, int action) {
  if (IsValid(action)) m_pActions[action].nRepeatDelay = delay;
}

void KeyProcessClass::SetComplexKeys(int count, const ComplexKeyEntry* entries, int action) {
  if (!IsValid(action) || count < 1 || count > 256 || !entries) return;
  KeyActionRecord& record = m_pActions[action];
  // The earlier list is freed, so setting combinations again leaks nothing.
  FreeMemory(record.pComplex);
  record.pComplex = nullptr;
  record.nComplexCount = 0;
  void* block = nullptr;
  if (!AllocateMemoryTo(&block, sizeof(ComplexKeyEntry) * count, __FILE__, __LINE__))
    ExitGameReport(__FILE__, __LINE__, "SetComplex KeyBoard", FILE_ERROR_MEMORY);
  std::memcpy(block, entries, sizeof(ComplexKeyEntry) * count);
  record.pComplex = static_cast<ComplexKeyEntry*>(block);
  record.nComplexCount = count;
}

void KeyProcessClass::ClearAction(int action) {
  if (!IsValid(action)) return;
  m_pActions[action].nKeyCount = 0;
  m_pActions[action].nLastCode = -1;
  m_pActions[action].nLastTime = 0;
}

int KeyProcessClass::Fire(KeyActionRecord& record, int code) {
  record.nLastCode = code;
  record.nLastTime = static_cast<std::int32_t>(GetNowTime());
  return code;
}

int KeyProcessClass::GetAction(int action) {
  if (!IsValid(action)) return -1;
  KeyActionRecord& record = m_pActions[action];
  auto delayPassed = [&]() {
    return !IsTimeInInterval(static_cast<DWORD>(record.nLastTime), record.nRepeatDelay);
  };
  if (record.nComplexCount > 0 && record.pComplex) {
    for (int i = 0; i < record.nComplexCount; ++i) {
      const ComplexKeyEntry& entry = record.pComplex[i];
      const int s1 = KeyState(entry.nKey1);
      const int s2 = KeyState(entry.nKey2);
      if (s1 == 1 && s2 == 1) {
        if (record.nLastCode != entry.nResult || delayPassed()) return Fire(record, entry.nResult);
      } else if (s1 == 2 && s2 == 2 && record.nLastCode == entry.nResult) {
        record.nLastCode = -1;
      }
    }
    int held = 0;
    for (int i = 0; i < record.nKeyCount; ++i)
      if (KeyState(record.nKeys[i]) == 1 && ++held >= 2) return -1;
  }
  for (int i = 0; i < record.nKeyCount; ++i) {
    const int key = record.nKeys[i];
    const int state = KeyState(key);
    if (state == 1) {
      if (record.nLastCode != key || delayPassed()) return Fire(record, key);
    } else if (state == 2 && record.nLastCode == key) {
      record.nLastCode = -1;
    }
  }
  return -1;
}

int KeyProcessClass::IsActionKeyDown(int action, int code) {
  if (!IsValid(action)) return 0;
  const KeyActionRecord& record = m_pActions[action];
  if (record.nComplexCount > 0 && record.pComplex)
    for (int i = 0; i < record.nComplexCount; ++i) {
      const ComplexKeyEntry& entry = record.pComplex[i];
      if (entry.nResult == code && KeyState(entry.nKey1) == 1 && KeyState(entry.nKey2) == 1) return 1;
    }
  for (int i = 0; i < record.nKeyCount; ++i)
    if (record.nKeys[i] == code && KeyState(code) == 1) return 1;
  return 0;
}

void KeyProcessClass::WaitKeyRelease(int key) {
  if (!g_pDirectKeyboard) return;
  const DWORD start = GetNowTime();
  while (IsTimeInInterval(start, 200) && KeyState(key) == 1) {
    Sleep(1);  // yields while polling (and moves the test clock on)
    g_pDirectKeyboard->ReadKeyState();
  }
}
