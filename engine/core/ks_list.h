// KsList: the engine's counted doubly linked list of a scene (render-group lists, per-kind
// lists, the group list). Nodes are the world's KsListNode {data, previous, next}; the caller
// makes and frees them with KSNewListNode and KSDeleteListNode (general allocator), and a node
// stands in at most one list at a time. The list never frees the data; Clear and the
// destructor free the nodes. Single-threaded.
#pragma once

#include "engine/core/ks_plain_list.h"

inline KsListNode* KSNewListNode(void* data) { return new KsListNode{data, nullptr, nullptr}; }
inline void KSDeleteListNode(KsListNode* node) { delete node; }

template <class T>
class KsList {
 public:
  KsList() = default;
  ~KsList() { Clear(); }
  KsList(const KsList&) = delete;
  KsList& operator=(const KsList&) = delete;

  // Takes nodes from the end and frees them; the data are not touched.
  void Clear() {
    while (KsListNode* node = PopBack()) KSDeleteListNode(node);
  }

  // The first node from the head whose data is the value, or null.
  KsListNode* Find(const T* value) const {
    for (KsListNode* node = m_pHead; node; node = node->pNext)
      if (node->pData == value) return node;
    return nullptr;
  }

  // With unique set, a node already linked in this list is not inserted again.
  void PushFront(KsListNode* node, int unique) {
    if (!node || (unique && Contains(node))) return;
    node->pPrev = nullptr;
    node->pNext = m_pHead;
    if (m_pHead)
      m_pHead->pPrev = node;
    else
      m_pTail = node;
    m_pHead = node;
    ++m_nCount;
  }

  void PushBack(KsListNode* node, int unique) {
    if (!node || (unique && Contains(node))) return;
    node->pNext = nullptr;
    node->pPrev = m_pTail;
    if (m_pTail)
      m_pTail->pNext = node;
    else
      m_pHead = node;
    m_pTail = node;
    ++m_nCount;
  }

  // Unlinks the last node (links cleared); null when empty.
  KsListNode* PopBack() {
    KsListNode* node = m_pTail;
    if (node) Unlink(node);
    return node;
  }

  // Unlinks the node only when it is found in this list.
  void Remove(KsListNode* node) {
    if (node && Contains(node)) Unlink(node);
  }

  // Swaps the node with its successor (nothing for the tail).
  void MoveTowardTail(KsListNode* node) {
    if (node && node->pNext) SwapWithNext(node);
  }

  // Swaps the node with its predecessor (nothing for the head).
  void MoveTowardHead(KsListNode* node) {
    if (node && node->pPrev) SwapWithNext(node->pPrev);
  }

  int IsEmpty() const { return m_pHead == nullptr; }
  int GetCount() const { return m_nCount; }
  KsListNode* GetHead() const { return m_pHead; }
  KsListNode* GetTail() const { return m_pTail; }
  static T* DataOf(const KsListNode* node) { return node ? static_cast<T*>(node->pData) : nullptr; }

 private:
  bool Contains(const KsListNode* wanted) const {
    for (KsListNode* node = m_pHead; node; node = node->pNext)
      if (node == wanted) return true;
    return false;
  }

  void Unlink(KsListNode* node) {
    if (node->pPrev)
      node->pPrev->pNext = node->pNext;
    else
      m_pHead = node->pNext;
    if (node->pNext)
      node->pNext->pPrev = node->pPrev;
    else
      m_pTail = node->pPrev;
    node->pPrev = node->pNext = nullptr;
    --m_nCount;
  }

  // Swaps a and its successor b by relinking.
  void SwapWithNext(KsListNode* a) {
    KsListNode* b = a->pNext;
    KsListNode* before = a->pPrev;
    KsListNode* after = b->pNext;
    if (before)
      before->pNext = b;
    else
      m_pHead = b;
    if (after)
      after->pPrev = a;
    else
      m_pTail = a;
    b->pPrev = before;
    b->pNext = a;
    a->pPrev = b;
    a->pNext = after;
  }

  int m_nCount = 0;
  KsListNode* m_pHead = nullptr;
  KsListNode* m_pTail = nullptr;
};
