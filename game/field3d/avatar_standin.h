// Stand-in for the 3D battle scene's avatar builder.
#pragma once

#include "game/core/standin_log.h"
#include "platform/win32/win_types.h"

// No avatar is ever made (CreateAvatar gives 0), so the menus' dolls show as plain
// characters. Tests override the operations to record them.
class Avatar {
 public:
  Avatar() { LogStandInMade("Avatar"); }
  virtual ~Avatar() = default;
  Avatar(const Avatar&) = delete;
  Avatar& operator=(const Avatar&) = delete;
  virtual DWORD CreateAvatar(DWORD) { return 0; }
  virtual void DeleteAvatar(DWORD) {}
  virtual void UpdateAvatar(DWORD, float) {}
  virtual int AttachFx(DWORD, int) { return 0; }
  // Which equipment pieces show: value mod 100000, thousands the group, the rest the piece.
  virtual void SetWeapon(DWORD, int) {}
};

inline Avatar* g_pAvatar = nullptr;
