// The icon board (g_pIcon, made tenth by the shell's create-all list from the cursor icon file):
// up to ten animated icons placed on the screen or on the map. Nothing places icons in this
// game yet; the shell creates it, restores its surface after a lost device and deletes it.
//
// Rules a caller relies on:
// - Slots are numbered 1 to 10; an operation on any other number does nothing (queries answer
//   0 or null).
// - A slot that follows the scroll holds a map position, drawn less the scroll given to the
//   draw; the stored position never changes by drawing. Main thread only.
#pragma once

#include <cstdint>
#include <memory>

#include "base/input/anim_icon.h"

class IconClass : public AnimIconClass {
 public:
  static constexpr int kIconSlots = 10;

  // The icon data as for AnimIconClass (a buffer it takes over, or a file name); every slot free.
  IconClass(const void* source, const char* id, int fromBuffer);
  // The same from an entry of the merged-file archive.
  static std::unique_ptr<IconClass> IconClassFromArchive(int group, int index, const char* id);

  void ClearIcons();
  // The first free slot's number, or 0 when all ten are used.
  int FindFreeSlot() const;
  // Takes the first free slot and starts the sequence there; its number, or 0 (nothing
  // changed) when every slot is used.
  int AddIcon(int x, int y, int nSequence, int bFollowScroll, int bVisible);
  void RemoveIcon(int nSlot);
  void SetIconSequence(int nSlot, int nSequence);
  void SetIconPosition(int nSlot, int x, int y);
  void ShowIcon(int nSlot, int bVisible);
  // Every used, visible slot whose animation is valid: advanced and drawn.
  void DrawIcons(int nScrollX, int nScrollY, CQKSurface* pSurface);
  void DrawIcon(int nScrollX, int nScrollY, int nSlot, CQKSurface* pSurface);
  void Restore() { RestoreAnimIcon(); }

  // The slot's animation state (sequence -1 when free), or null outside 1 to 10.
  const AnimIconState* GetIcon(int nSlot) const;

 private:
  IconClass(int group, int index, const char* id);
  AnimIconState* Slot(int nSlot) { return nSlot >= 1 && nSlot <= kIconSlots ? &m_Icons[nSlot - 1] : nullptr; }

  AnimIconState m_Icons[kIconSlots]{};
  std::int32_t m_bFollowScroll[kIconSlots]{};
};

extern IconClass* g_pIcon;
