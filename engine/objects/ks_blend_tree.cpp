// Blend trees: the pose table, action nodes and their evaluation, motion controllers, the two
// registries, and the world's creation and deletion of trees.
#include "engine/objects/ks_blend_tree.h"

#include <algorithm>
#include <new>

#include "base/core/held_int.h"
#include "engine/core/ks_mem_sys.h"
#include "engine/core/ks_world.h"

namespace {

constexpr int kFirstPoseCapacity = 16;
constexpr int kPoseGrowStep = 8;
constexpr int kExplicitPoseSlack = 4;

template <class T, class... A>
T* NewInStatic(int line, A&&... args) {
  // The constructor runs only if the allocation succeeded. Objects made here must go through
  // DeleteInStatic, which calls the destructor by hand before freeing the block.
  void* p = KSMemAllocStatic(static_cast<int>(sizeof(T)), "KsBlendTree", line);
  return p ? new (p) T(static_cast<A&&>(args)...) : nullptr;
}

template <class T>
void DeleteInStatic(T* p) {
  if (!p) return;
  p->~T();
  KSMemFree(p);
}

// The time tests shared by every node kind: before the start, past the end, or inside.
float LocalTime(float t, int length) {
  // The codes are -3 before the start and -2 at or past the end. GetLocalTime adds -1 for a node
  // that has no part in the action.
  if (t < 0.0f) return -3.0f;
  if (t >= static_cast<float>(length)) return -2.0f;
  return t;
}

}  // namespace

// ---- Registries ----

KsID KsRegisterBlendTree(KsBlendTree* tree) { return g_BlendTreeIDTable.Register(tree, tree->GetSlotField()); }
void KsUnregisterBlendTree(KsBlendTree* tree) { g_BlendTreeIDTable.Unregister(tree, tree->GetSlotField()); }
KsBlendTree* KsGetBlendTree(KsID id) { return static_cast<KsBlendTree*>(g_BlendTreeIDTable.Get(id)); }
KsID KsGetBlendTreeID(KsBlendTree* tree) {
  return tree ? g_BlendTreeIDTable.GetID(tree, tree->GetSlotField()) : 0;
}

KsID KsRegisterActionNode(KsActionNode* node) { return g_ActionNodeIDTable.Register(node, node->GetSlotField()); }
void KsUnregisterActionNode(KsActionNode* node) { g_ActionNodeIDTable.Unregister(node, node->GetSlotField()); }
KsActionNode* KsGetActionNode(KsID id) { return static_cast<KsActionNode*>(g_ActionNodeIDTable.Get(id)); }
KsID KsGetActionNodeID(KsActionNode* node) {
  return node ? g_ActionNodeIDTable.GetID(node, node->GetSlotField()) : 0;
}

// ---- Motion controllers ----

KsMotionController* KsCreateMotionController() {
  auto* controller = static_cast<KsMotionController*>(
      KSMemAllocStatic(static_cast<int>(sizeof(KsMotionController)), "KsMotionController", __LINE__));
  // The block comes back raw, so the default values have to be assigned before anyone reads it.
  if (controller) *controller = KsMotionController{};
  return controller;
}

void KsReleaseMotionController(KsMotionController* controller) {
  if (!controller) return;
  // The last user frees the controller; the pointer must not be used after this call unless the
  // caller knows of another user.
  if (--controller->nUsers < 1) KSMemFree(controller);
}

// ---- The world's trees ----

KsID KsWorld::CreateBlendTree() {
  KsBlendTree* tree = NewInStatic<KsBlendTree>(__LINE__, this);
  if (!tree) return 0;
  const KsID id = KsRegisterBlendTree(tree);
  // Either failure takes the same way out, so the caller gets a tree that is both registered and
  // listed, or 0.
  if (!id || !m_BlendTreeList.Append(tree)) {
    KsUnregisterBlendTree(tree);
    DeleteInStatic(tree);
    return 0;
  }
  return id;
}

void KsWorld::DeleteBlendTree(KsID id) {
  KsBlendTree* tree = KsGetBlendTree(id);
  // Only a tree of this world: another world's tree stays where it is.
  if (!tree || !m_BlendTreeList.Remove(tree)) return;
  KsUnregisterBlendTree(tree);
  DeleteInStatic(tree);
}

void KsWorld::DeleteAllBlendTrees() {
  // PopTail takes the tree out of the list before it is destroyed, so the list never holds a dead
  // pointer.
  while (auto* tree = static_cast<KsBlendTree*>(m_BlendTreeList.PopTail())) {
    KsUnregisterBlendTree(tree);
    DeleteInStatic(tree);
  }
}

// ---- Blend tree ----

KsBlendTree::~KsBlendTree() {
  // Walks the capacity, not the count. That works because ReservePoses nulls every slot it adds.
  for (int i = 0; i < m_nPoseCapacity; ++i)
    if (m_ppPoses[i]) KSMemFree(m_ppPoses[i]);
  if (m_ppPoses) KSMemFree(m_ppPoses);
  // The list owns the nodes. Inputs are plain pointers between them, so a node used by several
  // others is still freed once.
  while (KsListNode* entry = m_Actions.PopBack()) {
    auto* node = KsList<KsActionNode>::DataOf(entry);
    KSDeleteListNode(entry);
    KsUnregisterActionNode(node);
    DeleteInStatic(node);
  }
}

int KsBlendTree::ReleaseUser() {
  if (--m_nUsers >= 1) return 0;
  m_nUsers = 0;
  // This destroys the tree when its world still lists it, so no member may be touched afterwards.
  if (m_pWorld) m_pWorld->DeleteBlendTree(KsGetBlendTreeID(this));
  return 1;
}

bool KsBlendTree::ReservePoses(int capacity) {
  auto** poses = static_cast<KsPose**>(
      KSMemRealloc(m_ppPoses, capacity * static_cast<int>(sizeof(KsPose*)), "KsBlendTree", __LINE__));
  if (!poses) return false;
  // Null marks an empty slot for SetPose, GetPose and the destructor, so new slots must be
  // cleared. The capacity passed in has to be larger than the current one; a smaller one would
  // lose poses.
  for (int i = m_nPoseCapacity; i < capacity; ++i) poses[i] = nullptr;
  m_ppPoses = poses;
  m_nPoseCapacity = capacity;
  return true;
}

// A pose's frame numbers come from files and may be any numbers: its lengths are held to the int
// range.
int KsBlendTree::SetPose(int index, int start, int end, int cut) {
  // A negative index asks for any slot: the first hole below the count, or else a new one at the
  // end.
  if (index < 0) {
    for (int i = 0; i < m_nPoseCount && index < 0; ++i)
      if (!m_ppPoses[i]) index = i;
    if (index < 0) {
      // The table grows one slot early: with 15 of 16 in use it goes to 24 before index 15 is
      // handed out.
      const int capacity = !m_ppPoses                         ? kFirstPoseCapacity
                           : m_nPoseCount + 1 >= m_nPoseCapacity ? m_nPoseCapacity + kPoseGrowStep
                                                                 : m_nPoseCapacity;
      if (capacity != m_nPoseCapacity && !ReservePoses(capacity)) return -1;
      // An explicit index may lie far beyond the count. Index 20 in an empty table reserves 24
      // slots and sets the count to 21, and slots 0 to 19 become holes that later negative indices
      // fill.
      index = m_nPoseCount;
    }
  } else if (index >= m_nPoseCapacity && !ReservePoses(index + kExplicitPoseSlack)) {
    return -1;
  }
  // The count rises before the pose is allocated. If that fails, the slot stays null and GetPose
  // reports no pose there.
  m_nPoseCount = std::max(m_nPoseCount, index + 1);

  // A reversed range becomes one frame long: start 30 and end 10 give end 31. The cut is defaulted
  // afterwards so that it takes the corrected end.
  if (end < start) end = HeldToInt(static_cast<long long>(start) + 1);
  if (cut < 0) cut = end;
  KsPose*& pose = m_ppPoses[index];
  if (!pose) pose = static_cast<KsPose*>(KSMemAlloc(static_cast<int>(sizeof(KsPose)), "KsBlendTree", __LINE__));
  if (!pose) return -1;
  *pose = KsPose{start, end, HeldToInt(static_cast<long long>(end) - start), cut};
  return index;
}

// Changes an existing pose in place and leaves its cut frame as it was. Nodes see the new range at
// their next evaluation, since they look the pose up by index.
void KsBlendTree::SetPoseRange(int index, int start, int end) {
  if (index < 0 || index >= m_nPoseCount || !m_ppPoses[index]) return;
  KsPose* pose = m_ppPoses[index];
  pose->nStart = start;
  pose->nEnd = end;
  pose->nLength = HeldToInt(static_cast<long long>(end) - start);
}

const KsPose* KsBlendTree::GetPose(int index) const {
  if (!m_ppPoses || index < 0 || index >= m_nPoseCount) return nullptr;
  return m_ppPoses[index];
}

int KsBlendTree::QueryPose(int index, int* start, int* end, int* cut) const {
  const KsPose* pose = GetPose(index);
  if (!pose) return 0;
  if (start) *start = pose->nStart;
  if (end) *end = pose->nEnd;
  if (cut) *cut = pose->nCut;
  return 1;
}

KsID KsBlendTree::AddNode(int kind, int pose, KsActionNode* a, KsActionNode* b, int crossFade) {
  auto* node = NewInStatic<KsActionNode>(__LINE__, this, kind);
  if (!node) return 0;
  if (kind == KsActionNode::kPose) {
    // The pose should exist in the tree by now: for an empty slot SetPoseIndex stores -1, and the
    // node is still created but yields no frame.
    node->SetPoseIndex(pose);
  } else {
    node->SetInputA(a);
    node->SetInputB(b);
  }
  node->SetCrossFade(crossFade);
  node->ListEntry() = KSNewListNode(node);
  m_Actions.PushFront(node->ListEntry(), 0);
  return KsRegisterActionNode(node);
}

KsID KsBlendTree::CreatePoseAction(int pose) { return AddNode(KsActionNode::kPose, pose, nullptr, nullptr, 0); }

// A positive n overlaps the end of a with the start of b by n frames, 0 plays them back to back,
// and a negative n puts a gap of -n frames between them.
KsID KsBlendTree::CreateSequenceAction(KsID a, KsID b, int n) {
  return AddNode(KsActionNode::kSequence, -1, KsGetActionNode(a), KsGetActionNode(b), n);
}

KsID KsBlendTree::CreateParallelAction(KsID a, KsID b) {
  return AddNode(KsActionNode::kParallel, -1, KsGetActionNode(a), KsGetActionNode(b), 0);
}

// ---- Action node ----

int KsActionNode::SetPoseIndex(int index) {
  if (index >= 0 && m_pTree->GetPose(index)) {
    m_nPose = index;
    return 1;
  }
  m_nPose = -1;
  return 0;
}

int KsActionNode::SetPose(int index) {
  if (m_nKind != kPose) return 0;
  // Unlike SetPoseIndex this stores the index unchecked. Pose() tests it at each use, so an index
  // without a pose counts as no pose until one is set there.
  m_nPose = index;
  return 1;
}

int KsActionNode::SetInputA(KsActionNode* node) {
  // A pose node has no inputs, so the call is refused and returns 0.
  if (m_nKind == kPose) return 0;
  m_pInputA = node;
  return 1;
}

int KsActionNode::SetInputB(KsActionNode* node) {
  if (m_nKind == kPose) return 0;
  m_pInputB = node;
  return 1;
}

const KsPose* KsActionNode::Pose() const { return m_nPose < 0 ? nullptr : m_pTree->GetPose(m_nPose); }

int KsActionNode::GetPoseLength() const {
  const KsPose* pose = m_nKind == kPose ? Pose() : nullptr;
  if (!pose) return 0;
  // With the clamp the length ends at the cut: start 10, end 40 and cut 30 give 30 + 30 - 40 = 20.
  // The sum is formed in 64 bits before it is held to int.
  return m_bClampAtCut ? HeldToInt(static_cast<long long>(pose->nLength) + pose->nCut - pose->nEnd) : pose->nLength;
}

int KsActionNode::EvaluatePose(float t, float* frame) const {
  // For a pose node the frame is written even when the result is 0: the start frame before the
  // beginning, the last frame past the end. Only a result of 1 means the pose is running.
  if (m_nKind != kPose) return 0;
  const KsPose* pose = Pose();
  if (!pose) {
    *frame = 0.0f;
    return 0;
  }
  if (t < 0.0f) {
    *frame = static_cast<float>(pose->nStart);
    return 0;
  }
  const float last = static_cast<float>(m_bClampAtCut ? pose->nCut : pose->nEnd);
  const float f = static_cast<float>(pose->nStart) + t;
  // The last frame itself still counts as running, whereas LocalTime already reports the end at t
  // equal to the length.
  if (f > last) {
    *frame = last;
    return 0;
  }
  *frame = f;
  return 1;
}

// Returns how many samples run, at most two, so both arrays need room for two. A pose node, or a
// sequence with a single input, writes only frames[0] and leaves the weights alone.
int KsActionNode::Evaluate(float t, float* frames, float* weights) const {
  int count = 0;
  float frame = 0.0f;
  // Adds the input's sample at time t with the weight when it runs.
  auto sample = [&](const KsActionNode* input, float at, float weight) {
    // EvaluatePose refuses any other kind, so only pose nodes contribute as inputs. A sequence or
    // parallel node used as an input adds no sample, and its pose length counts as 0.
    if (!input || !input->EvaluatePose(at, &frame)) return false;
    frames[count] = frame;
    weights[count] = weight;
    ++count;
    return true;
  };

  switch (m_nKind) {
    case kPose:
      return EvaluatePose(t, frames);
    case kSequence: {
      const KsActionNode* a = m_pInputA;
      const KsActionNode* b = m_pInputB;
      if (!a || !b) {
        const KsActionNode* only = a ? a : b;
        return only ? only->EvaluatePose(t, frames) : 0;
      }
      const float la = static_cast<float>(a->GetPoseLength());
      const float n = static_cast<float>(m_nCrossFade);
      if (m_nCrossFade > 0) {
        // b starts n frames before a ends. With la = 30 and n = 10 it starts at t = 20, and at t =
        // 25 both weigh 0.5; the weights add up to 1 across the overlap.
        const float tb = t - (la - n);
        sample(a, t, t <= la - n ? 1.0f : 1.0f - (t - (la - n)) / n);
        sample(b, tb, tb < n ? tb / n : 1.0f);
        return count;
      }
      // At t = la exactly, a still runs and returns here, so b is not sampled in the same instant.
      if (sample(a, t, 1.0f)) return count;
      if (m_nCrossFade == 0) {
        sample(b, t - la, 1.0f);
        return count;
      }
      // From here the crossfade is negative and m is the gap's length. With la = 30 and m = 10, b
      // starts at t = 40.
      const float m = -n;
      if (sample(b, t - la - m, 1.0f)) return count;
      if (t > la && t < la + m) {
        // Inside the gap neither pose runs, so a's last frame is blended into b's first. At t = 35
        // in the example f is 0.5 and each gets half.
        const float f = (t - la) / m;
        float last = 0.0f;
        float first = 0.0f;
        a->EvaluatePose(la, &last);
        b->EvaluatePose(0.0f, &first);
        frames[0] = last;
        weights[0] = 1.0f - f;
        frames[1] = first;
        weights[1] = f;
        count = 2;
      }
      return count;
    }
    case kParallel: {
      sample(m_pInputA, t, 1.0f);
      sample(m_pInputB, t, 1.0f);
      // The weight is shared only while both run; once one input has ended, the other goes on
      // alone with weight 1.
      if (count == 2) weights[0] = weights[1] = 0.5f;
      return count;
    }
    default:
      return 0;
  }
}

int KsActionNode::GetLength() const {
  const int la = m_pInputA ? m_pInputA->GetPoseLength() : 0;
  const int lb = m_pInputB ? m_pInputB->GetPoseLength() : 0;
  switch (m_nKind) {
    case kPose:
      return GetPoseLength();
    case kSequence:
      // Lengths 30 and 20 last 40 frames with a crossfade of 10 and 60 with one of -10. A
      // crossfade longer than both together gives 0.
      if (m_pInputA && m_pInputB) return std::max(0, HeldToInt(static_cast<long long>(la) + lb - m_nCrossFade));
      return std::max(0, m_pInputA ? la : lb);
    case kParallel:
      // The shorter input sets the length, although Evaluate still samples the longer one beyond
      // it.
      if (m_pInputA && m_pInputB) return std::min(la, lb);
      return m_pInputA ? la : lb;
    default:
      return 0;
  }
}

float KsActionNode::GetLocalTime(const KsActionNode* x, float t) const {
  switch (m_nKind) {
    case kPose:
      return x == this ? LocalTime(t, GetPoseLength()) : -1.0f;
    case kSequence: {
      // Without this test a null x would match an input that is not set.
      if (!x) return -1.0f;
      const int la = m_pInputA ? m_pInputA->GetPoseLength() : 0;
      if (x == m_pInputA) return LocalTime(t, la);
      // b's own time starts at la - n: with la = 30 and n = 10, t = 25 is its time 5. With n =
      // -10, t = 35 gives -5, reported as before the start. A node used as both inputs has already
      // been answered as A.
      if (x == m_pInputB) return LocalTime(t - static_cast<float>(la - m_nCrossFade), x->GetPoseLength());
      return -1.0f;
    }
    case kParallel:
      return x && (x == m_pInputA || x == m_pInputB) ? LocalTime(t, x->GetPoseLength()) : -1.0f;
    default:
      return -1.0f;
  }
}
