/*
 * Keeps a fixed array of icon states and leaves their animation and drawing to the AnimIconClass
 * base. A sequence of -1 is the one mark of a free slot, shared by clearing, adding, removing and
 * drawing. Callers use numbers from 1, which Slot turns into an array entry or null. A draw
 * advances the stored state and then shows a copy of it.
 */
#include "game/gui/panels/icon_class.h"

IconClass* g_pIcon = nullptr;

IconClass::IconClass(const void* source, const char* id, int fromBuffer) : AnimIconClass(source, id, fromBuffer) {
  ClearIcons();
}

IconClass::IconClass(int group, int index, const char* id) : AnimIconClass(group, index, id) { ClearIcons(); }

std::unique_ptr<IconClass> IconClass::IconClassFromArchive(int group, int index, const char* id) {
  return std::unique_ptr<IconClass>(new IconClass(group, index, id));
}

void IconClass::ClearIcons() {
  for (int i = 0; i < kIconSlots; ++i) {
    m_Icons[i] = AnimIconState{};
    m_Icons[i].nSequence = -1;
    m_bFollowScroll[i] = 0;
  }
}

int IconClass::FindFreeSlot() const {
  for (int i = 0; i < kIconSlots; ++i)
    if (m_Icons[i].nSequence == -1) return i + 1;
  // 0 is no slot number, so Slot gives null for it and AddIcon leaves before it touches the array.
  return 0;
}

int IconClass::AddIcon(int x, int y, int nSequence, int bFollowScroll, int bVisible) {
  const int nSlot = FindFreeSlot();
  AnimIconState* pIcon = Slot(nSlot);
  if (!pIcon) return 0;
  *pIcon = AnimIconState{};
  pIcon->nSequence = nSequence;
  StartAnimIcon(pIcon);
  pIcon->nX = x;
  pIcon->nY = y;
  pIcon->nShown = bVisible;
  m_bFollowScroll[nSlot - 1] = bFollowScroll;
  return nSlot;
}

void IconClass::RemoveIcon(int nSlot) {
  // The other fields keep their old values; AddIcon resets the whole state when it takes the slot
  // again.
  if (AnimIconState* pIcon = Slot(nSlot)) pIcon->nSequence = -1;
}

void IconClass::SetIconSequence(int nSlot, int nSequence) {
  if (AnimIconState* pIcon = Slot(nSlot)) {
    pIcon->nSequence = nSequence;
    StartAnimIcon(pIcon);
  }
}

void IconClass::SetIconPosition(int nSlot, int x, int y) {
  if (AnimIconState* pIcon = Slot(nSlot)) {
    pIcon->nX = x;
    pIcon->nY = y;
  }
}

void IconClass::ShowIcon(int nSlot, int bVisible) {
  if (AnimIconState* pIcon = Slot(nSlot)) pIcon->nShown = bVisible;
}

void IconClass::DrawIcons(int nScrollX, int nScrollY, CQKSurface* pSurface) {
  for (int nSlot = 1; nSlot <= kIconSlots; ++nSlot) DrawIcon(nScrollX, nScrollY, nSlot, pSurface);
}

void IconClass::DrawIcon(int nScrollX, int nScrollY, int nSlot, CQKSurface* pSurface) {
  AnimIconState* pIcon = Slot(nSlot);
  // The visibility test stands before UpdateAnimIcon, so a hidden icon is not advanced.
  if (!pIcon || pIcon->nSequence == -1 || !pIcon->nShown || !UpdateAnimIcon(pIcon)) return;
  // The scroll is taken off a copy, else it would add up from draw to draw: a stored x of 500 at
  // scroll 400 is drawn at 100 each time.
  AnimIconState placed = *pIcon;
  if (m_bFollowScroll[nSlot - 1]) {
    placed.nX -= nScrollX;
    placed.nY -= nScrollY;
  }
  ShowAnimIconFrame(&placed, pSurface);
}

const AnimIconState* IconClass::GetIcon(int nSlot) const {
  return nSlot >= 1 && nSlot <= kIconSlots ? &m_Icons[nSlot - 1] : nullptr;
}
