// The link from the martial-art performance to the battle menu's yells: the menu
// (game/battle/menu, a peer folder) fills it when it is built and clears it when destroyed.
// While it is empty a yell is not shown: adding answers -1 and a yell has always ended.
#pragma once

struct CombatYellLink {
  // Text centred on client point (x, y); the slot 0..49, or -1.
  int (*pfnAdd)(const char* pszText, int x, int y) = nullptr;
  // 1 while the yell runs, 0 once it has finished (and for -1).
  int (*pfnUpdate)(int nSlot) = nullptr;
  void (*pfnRemove)(int nSlot) = nullptr;
};

inline CombatYellLink g_CombatYellLink;

inline int CombatYellAdd(const char* pszText, int x, int y) {
  return g_CombatYellLink.pfnAdd ? g_CombatYellLink.pfnAdd(pszText, x, y) : -1;
}
inline int CombatYellUpdate(int nSlot) { return g_CombatYellLink.pfnUpdate ? g_CombatYellLink.pfnUpdate(nSlot) : 0; }
inline void CombatYellRemove(int nSlot) {
  if (g_CombatYellLink.pfnRemove) g_CombatYellLink.pfnRemove(nSlot);
}
