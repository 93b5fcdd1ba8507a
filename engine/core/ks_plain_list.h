// KsPlainList: the world's doubly linked lists {head, tail} of nodes {data, previous, next},
// without a count. Nodes live in the Static heap; deleting the list deletes its nodes, never
// the data they point to.
#pragma once

struct KsListNode {
  void* pData;
  KsListNode* pPrev;
  KsListNode* pNext;
};

class KsPlainList {
 public:
  KsPlainList() = default;
  ~KsPlainList() { Clear(); }
  KsPlainList(const KsPlainList&) = delete;
  KsPlainList& operator=(const KsPlainList&) = delete;

  // Appends a node for data; false when no memory is left.
  bool Append(void* data) { return AppendNode(data) != nullptr; }
  // The same, giving the node (null when no memory is left) for RemoveNode.
  KsListNode* AppendNode(void* data);
  // Unlinks and deletes the first node holding data; false when none does.
  bool Remove(const void* data);
  // Unlinks and deletes a node of this list, without searching for it.
  void RemoveNode(KsListNode* node) { Unlink(node); }
  // Unlinks and deletes the tail node and returns its data (null when empty).
  void* PopTail();
  // Deletes every node.
  void Clear();
  KsListNode* GetHead() const { return m_pHead; }
  KsListNode* GetTail() const { return m_pTail; }
  bool IsEmpty() const { return m_pHead == nullptr; }

 private:
  void Unlink(KsListNode* node);

  KsListNode* m_pHead = nullptr;
  KsListNode* m_pTail = nullptr;
};
