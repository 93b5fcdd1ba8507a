/*
 * Keeps a fixed pool of messages in which id n owns record n - 1. One array lists the active ids
 * and another is a stack of free ones; adding and removing move an id between them, so the two
 * counts sum to 100. Draw shows the active messages, marks the expired ones and then removes them
 * in a second pass.
 */
#include "game/data/message_class.h"

#include <cstring>

#include "base/core/clock.h"

MessageClass* g_pMessageClass = nullptr;
FloatingMessageView* g_pFloatingMessageView = nullptr;

void MessageClass::ResetMessages() {
  m_nActiveCount = 0;
  m_nFreeCount = kMaxFloatingMessages;
  std::memset(m_nActive, 0, sizeof m_nActive);
  std::memset(m_Records, 0, sizeof m_Records);
  // The top of the pool is the last place: ids come out as 100, 99, ..., 1.
  for (int i = 0; i < kMaxFloatingMessages; ++i) m_nFree[i] = i + 1;
}

int MessageClass::AddMessage(const MessageStruct* pRecord, int nId) {
  if (!pRecord) return 0;
  // Refreshing an active message comes first, so that it still works on a full list.
  if (IsMessageActive(nId)) {
    MessageStruct& current = m_Records[nId - 1];
    if (current.nFlags == pRecord->nFlags && current.nMsgIndex == pRecord->nMsgIndex) {
      current = *pRecord;
      return nId;
    }
  }
  if (m_nActiveCount >= kMaxFloatingMessages || m_nFreeCount < 1) return 0;
  // The new id can differ from nId, so the caller must keep the one returned.
  const int id = m_nFree[--m_nFreeCount];
  m_Records[id - 1] = *pRecord;
  m_nActive[m_nActiveCount++] = id;
  return id;
}

int MessageClass::IsMessageActive(int nId) const {
  for (int i = 0; i < m_nActiveCount; ++i)
    if (m_nActive[i] == nId) return 1;
  return 0;
}

void MessageClass::RemoveMessage(int nId) {
  for (int i = 0; i < m_nActiveCount; ++i) {
    if (m_nActive[i] != nId) continue;
    // The last active id fills the gap, which changes the drawing order: removing 7 from 7, 8, 9
    // leaves 9, 8.
    m_nActive[i] = m_nActive[--m_nActiveCount];
    if (m_nFreeCount < kMaxFloatingMessages) m_nFree[m_nFreeCount++] = nId;
    return;
  }
}

void MessageClass::Draw(const POINT* pViewOrigin, int bToBackSurface) {
  const int ox = pViewOrigin ? pViewOrigin->x : 0;
  const int oy = pViewOrigin ? pViewOrigin->y : 0;
  FloatingMessageView* view = g_pFloatingMessageView;
  if (view) view->SetTarget(bToBackSurface ? 1 : 0);
  for (int i = 0; i < m_nActiveCount; ++i) {
    MessageStruct& msg = m_Records[m_nActive[i] - 1];
    if (msg.nFlags & kMessageOnMap) {
      if (view) view->ShowMessageAt(msg.nMsgIndex, msg.x - ox, msg.y - oy, false, 0);
    } else if (msg.nFlags & kMessageRising) {
      if (view) view->ShowMessageAt(msg.nMsgIndex, msg.x - ox, msg.y - oy, true, msg.lArgument);
      msg.y -= 2;  // rises 2 pixels per drawing
    } else {
      if (view) view->ShowMessagePlaced(msg.nMsgIndex, msg.x, msg.y, msg.lArgument);
    }
    // Zero flags mean expired, so a screen message needs some other bit set to outlast one
    // drawing.
    if (msg.nLifeTime != -1 && !IsTimeInInterval(msg.dwStartTime, msg.nLifeTime)) msg.nFlags = 0;
  }
  // Runs backwards because RemoveMessage moves the last id into the gap; a forward pass would skip
  // that id.
  for (int i = m_nActiveCount - 1; i >= 0; --i)
    if (m_Records[m_nActive[i] - 1].nFlags == 0) RemoveMessage(m_nActive[i]);
}
