// RoleManHeadClass: the role portraits, a head set and a small head set, each one menu image
// set of the base library whose item n is the portrait of role id n. The party control owns
// the object; the menus and the field draw portraits through it. Main thread only.
#pragma once

class CMenuClass;
class CQKSurface;

// Each set is loaded when first asked for and kept until the object is destroyed. A set that
// cannot be made ends the program ("Set Head", "Set SmallHead" as memory failures; a missing
// or broken file with the menu image's own report).
class RoleManHeadClass {
 public:
  RoleManHeadClass() = default;
  ~RoleManHeadClass();
  RoleManHeadClass(const RoleManHeadClass&) = delete;
  RoleManHeadClass& operator=(const RoleManHeadClass&) = delete;

  CMenuClass* GetHeadImage();
  CMenuClass* GetSmallHeadImage();
  // Draws the portrait of role nRoleId at (x, y); 1 when the set has that item.
  int ShowHead(int x, int y, int nRoleId, CQKSurface* pTarget);
  int ShowSmallHead(int x, int y, int nRoleId, CQKSurface* pTarget);
  // After a lost device: the sets that exist reload their images.
  void RestoreSurfaces();

 private:
  CMenuClass* m_pHead = nullptr;
  CMenuClass* m_pSmallHead = nullptr;
};
