// The world's plain lists.
#include "engine/core/ks_plain_list.h"

#include "engine/core/ks_mem_sys.h"

// Keeps a doubly linked list whose removals all go through Unlink, which mends the links and frees
// the node. An empty list has both ends null.
KsListNode* KsPlainList::AppendNode(void* data) {
  auto* node = static_cast<KsListNode*>(KSMemAllocStatic(sizeof(KsListNode), "KsWorld", __LINE__));
  if (!node) return nullptr;
  *node = {data, m_pTail, nullptr};
  if (m_pTail)
    m_pTail->pNext = node;
  else
    m_pHead = node;
  m_pTail = node;
  return node;
}

void KsPlainList::Unlink(KsListNode* node) {
  // A missing neighbour marks an end of the list, so head or tail moves instead; removing the only
  // node nulls both.
  if (node->pPrev)
    node->pPrev->pNext = node->pNext;
  else
    m_pHead = node->pNext;
  if (node->pNext)
    node->pNext->pPrev = node->pPrev;
  else
    m_pTail = node->pPrev;
  KSMemFree(node);
}

bool KsPlainList::Remove(const void* data) {
  for (KsListNode* node = m_pHead; node; node = node->pNext)
    if (node->pData == data) {
      Unlink(node);
      return true;
    }
  return false;
}

void* KsPlainList::PopTail() {
  if (!m_pTail) return nullptr;
  // Read first, because Unlink frees the node.
  void* data = m_pTail->pData;
  Unlink(m_pTail);
  return data;
}

void KsPlainList::Clear() {
  while (m_pTail) PopTail();
}
