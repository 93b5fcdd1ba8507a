// Stand-in for the field's engine-side managers of resources and characters: no effect or
// character loads yet (tests override the loaders).
#pragma once

#include "game/core/standin_log.h"
#include "platform/win32/win_types.h"

class KsFXExt;

class CKsRcManager {
 public:
  explicit CKsRcManager(DWORD) { LogStandInMade("CKsRcManager"); }
  virtual ~CKsRcManager() = default;
  CKsRcManager(const CKsRcManager&) = delete;
  CKsRcManager& operator=(const CKsRcManager&) = delete;
  void Start() {}
  // Effect files do not load yet: every effect is missing.
  KsFXExt* LoadFx(const char*, DWORD) { return nullptr; }
  // Characters and models do not load yet: the menus' dolls and props stay empty. Tests
  // override both to load the sample figure.
  virtual DWORD GetCharacter(const char*) { return 0; }
  virtual DWORD GetModel(const char*) { return 0; }
};
class CKsPeopleManager {
 public:
  explicit CKsPeopleManager(DWORD) { LogStandInMade("CKsPeopleManager"); }
  void Init(HWND, int, int, int, int, int, int) {}
  void Stop() {}
  // The person's main light (red, green, blue, intensity; negative keeps a value): kept until
  // the people manager lands.
  void SetPersonLight(int, int, int, int, int) {}
};
inline CKsRcManager* g_pKsRcManager = nullptr;
inline CKsPeopleManager* g_pKsPeopleManager = nullptr;
