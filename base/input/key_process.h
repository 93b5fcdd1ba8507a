// The key-set matcher: a fixed number of actions, each a list of single keys and two-key
// combinations with a repeat delay; GetAction answers which code of an action fires now. Keys
// are read through g_pDirectKeyboard (1 down, 2 released, 0 neither); while it is null every
// key reads as not held. The shell keeps one with 2 actions (g_pKeyProcessClass).
#pragma once

#include <cstdint>

// {first key, second key, resulting code}.
struct ComplexKeyEntry {
  std::int32_t nKey1;
  std::int32_t nKey2;
  std::int32_t nResult;
};
static_assert(sizeof(ComplexKeyEntry) == 12);

// One action: 262 words as the GUI's key objects lay them out too.
struct KeyActionRecord {
  std::int32_t nKeyCount;       // 1..256, 0 = empty
  std::int32_t nRepeatDelay;    // ms
  std::int32_t nKeys[256];
  std::int32_t nLastCode;       // -1 none
  std::int32_t nLastTime;       // ms of the last firing
  std::int32_t nComplexCount;
  ComplexKeyEntry* pComplex;    // tracked block, null when none
};

class KeyProcessClass {
 public:
  // Ends the program ("Init KeyProcess", code 4) when the actions cannot be allocated.
  explicit KeyProcessClass(int actionCount);
  ~KeyProcessClass();
  KeyProcessClass(const KeyProcessClass&) = delete;
  KeyProcessClass& operator=(const KeyProcessClass&) = delete;

  void SetActionKeys(int count, const int* keys, int repeatDelay, int action);
  void SetRepeatDelay(int delay, int action);
  // Replaces (and frees) an earlier combination list of the action.
  void SetComplexKeys(int count, const ComplexKeyEntry* entries, int action);
  void ClearAction(int action);
  // The code that fires now, or -1: combinations first; with combinations present two single
  // keys held at once give -1; a held key fires again each time the repeat delay has passed.
  int GetAction(int action);
  int IsActionKeyDown(int action, int code);
  // Polls the keyboard up to 200 ms while the key is held.
  void WaitKeyRelease(int key);

  int GetActionCount() const { return m_nActionCount; }
  const KeyActionRecord* GetActionRecord(int action) const;

 private:
  bool IsValid(int action) const { return action >= 0 && action < m_nActionCount; }
  int Fire(KeyActionRecord& record, int code);

  int m_nActionCount;
  KeyActionRecord* m_pActions = nullptr;
};

// The shell's matcher (2 actions); null until the shell creates it.
extern KeyProcessClass* g_pKeyProcessClass;
