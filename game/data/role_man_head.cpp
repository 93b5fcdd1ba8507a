// RoleManHeadClass: the two portrait sets, loaded on first use.
#include "game/data/role_man_head.h"

#include <new>

#include "base/core/error_log.h"
#include "base/core/memory_tracker.h"
#include "base/text/menu_class.h"

namespace {

// The sets name merged-archive entries (1, 0) and (1, 9); the game never fills that archive,
// so they are read from loose files named after the sets.
constexpr MenuImageDescriptor kHeadSet = {0, "WQ7RoleManHead", "Menu\\WQ7RoleManHead.img", 1, 0};
constexpr MenuImageDescriptor kSmallHeadSet = {0, "WQ7RoleManSmallHead", "Menu\\WQ7RoleManSmallHead.img", 1, 9};

CMenuClass* MakeSet(CMenuClass*& pSet, const MenuImageDescriptor& set, const char* pszFailure) {
  if (pSet) return pSet;
  pSet = new (std::nothrow) CMenuClass(&set, 1, 1, 0);
  if (!pSet) ExitGameReport(__FILE__, __LINE__, pszFailure, FILE_ERROR_MEMORY);
  TrackMemory(pSet, sizeof(CMenuClass), __FILE__, __LINE__);
  return pSet;
}

void DropSet(CMenuClass*& pSet) {
  if (!pSet) return;
  UntrackMemory(pSet);
  delete pSet;
  pSet = nullptr;
}

}  // namespace

RoleManHeadClass::~RoleManHeadClass() {
  DropSet(m_pHead);
  DropSet(m_pSmallHead);
}

CMenuClass* RoleManHeadClass::GetHeadImage() { return MakeSet(m_pHead, kHeadSet, "Set Head"); }

CMenuClass* RoleManHeadClass::GetSmallHeadImage() { return MakeSet(m_pSmallHead, kSmallHeadSet, "Set SmallHead"); }

int RoleManHeadClass::ShowHead(int x, int y, int nRoleId, CQKSurface* pTarget) {
  return GetHeadImage()->ShowItem(x, y, nRoleId, pTarget);
}

int RoleManHeadClass::ShowSmallHead(int x, int y, int nRoleId, CQKSurface* pTarget) {
  return GetSmallHeadImage()->ShowItem(x, y, nRoleId, pTarget);
}

void RoleManHeadClass::RestoreSurfaces() {
  if (m_pHead) m_pHead->RestoreSurface();
  if (m_pSmallHead) m_pSmallHead->RestoreSurface();
}
