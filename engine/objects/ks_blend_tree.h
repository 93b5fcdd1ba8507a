// Blend trees, action nodes and motion controllers.
//
// A blend tree holds the pose table of a family of motions (each pose a frame range of the bone
// motions) and the action nodes built on it. An action node maps a time in frames to at most two
// (frame, weight) samples: kind 1 plays one pose, kind 2 plays input A then input B (with an
// overlapping cross-fade, a plain sequence or a separating transition), kind 3 plays A and B at
// once at equal weights. Inputs of kinds 2 and 3 must be kind-1 nodes; any other input yields no
// sample and a length of 0. A motion controller is the playing state of one action, shared by
// a character, its base object and its bones and counted by its holders.
//
// Trees are made and deleted by their world (KsWorld::CreateBlendTree / DeleteBlendTree); nodes
// live as long as their tree. Registries and controllers are in the Static heap, poses in the
// selected heap. Main thread only.
#pragma once

#include "engine/core/ks_id.h"
#include "engine/core/ks_list.h"

class KsWorld;
class KsActionNode;

struct KsPose {
  int nStart;
  int nEnd;
  int nLength;  // end - start
  int nCut;
};

// Callers' sample arrays hold this many entries; a node never yields more than 2.
constexpr int KS_MAX_ACTION_SAMPLES = 64;

class KsBlendTree {
 public:
  explicit KsBlendTree(KsWorld* world) : m_pWorld(world) {}
  // Frees the poses, then unregisters and destroys every node.
  ~KsBlendTree();
  KsBlendTree(const KsBlendTree&) = delete;
  KsBlendTree& operator=(const KsBlendTree&) = delete;

  // Defines the pose at the index (-1: the first undefined entry below the count, else a new
  // one at the end) and returns the index. End below start becomes start + 1; a negative cut
  // becomes the end. -1 when no memory is left.
  int SetPose(int index, int start, int end, int cut);
  // Changes start and end of a defined pose; the cut stays.
  void SetPoseRange(int index, int start, int end);
  // The pose at the index, or null when undefined or out of range.
  const KsPose* GetPose(int index) const;
  int GetPoseCount() const { return m_nPoseCount; }
  int GetPoseCapacity() const { return m_nPoseCapacity; }
  // 1 with the pose's values (any output may be null), 0 when there is no such pose.
  int QueryPose(int index, int* start, int* end, int* cut) const;

  // New nodes, listed (newest first) and registered; their IDs, 0 when refused.
  KsID CreatePoseAction(int pose);
  // n > 0 cross-fade of n frames, 0 plain sequence, n < 0 transition of -n frames. Unknown
  // IDs give null inputs.
  KsID CreateSequenceAction(KsID a, KsID b, int n);
  KsID CreateParallelAction(KsID a, KsID b);
  const KsList<KsActionNode>& GetActions() const { return m_Actions; }

  KsWorld* GetWorld() const { return m_pWorld; }
  int GetUsers() const { return m_nUsers; }
  void AddUser() { ++m_nUsers; }
  // Takes one user; below 1 the count becomes 0 and the world deletes the tree. Returns 1 when
  // the tree was deleted.
  int ReleaseUser();
  int* GetSlotField() { return &m_nSlot; }

 private:
  KsID AddNode(int kind, int pose, KsActionNode* a, KsActionNode* b, int crossFade);
  bool ReservePoses(int capacity);

  int m_nSlot = -1;
  int m_nUsers = 0;
  KsWorld* m_pWorld;
  int m_nPoseCapacity = 0;
  int m_nPoseCount = 0;
  KsPose** m_ppPoses = nullptr;
  KsList<KsActionNode> m_Actions;
};

class KsActionNode {
 public:
  enum Kind { kPose = 1, kSequence = 2, kParallel = 3 };

  KsActionNode(KsBlendTree* tree, int kind) : m_nKind(kind), m_pTree(tree) {}

  // 1 when the tree has the pose; otherwise the pose becomes -1 and the result is 0.
  int SetPoseIndex(int index);
  // Kind 1 only (0 otherwise); stores the index unchecked.
  int SetPose(int index);
  // Refused (0) for a kind-1 node.
  int SetInputA(KsActionNode* node);
  int SetInputB(KsActionNode* node);
  KsActionNode* GetInputA() const { return m_pInputA; }
  KsActionNode* GetInputB() const { return m_pInputB; }
  void SetCrossFade(int n) { m_nCrossFade = n; }
  void SetTransition(int m) { m_nCrossFade = -m; }
  int GetCrossFade() const { return m_nCrossFade; }
  void SetClampAtCut(DWORD flag) { m_bClampAtCut = flag; }

  // Kind 1: writes the frame at time t and returns 1 while the pose runs (0 <= t <= length),
  // else 0 with the first or last frame. Other kinds write nothing and return 0.
  int EvaluatePose(float t, float* frame) const;
  // Fills frames and weights (room for KS_MAX_ACTION_SAMPLES) and returns the sample count. A
  // single sample's weight is not written.
  int Evaluate(float t, float* frames, float* weights) const;
  // Kind 1: the pose length (up to the cut when clamped); 0 otherwise.
  int GetPoseLength() const;
  int GetLength() const;
  // The time of node x inside this node at t: -1.0 when x is not played by this node, -3.0
  // before it starts, -2.0 once it has ended.
  float GetLocalTime(const KsActionNode* x, float t) const;

  int GetKind() const { return m_nKind; }
  int GetPoseIndex() const { return m_nPose; }
  KsBlendTree* GetTree() const { return m_pTree; }
  KsListNode*& ListEntry() { return m_pListEntry; }
  int* GetSlotField() { return &m_nSlot; }

 private:
  const KsPose* Pose() const;

  int m_nSlot = -1;
  int m_nKind;
  KsBlendTree* m_pTree;
  KsListNode* m_pListEntry = nullptr;
  int m_nPose = -1;
  KsActionNode* m_pInputA = nullptr;
  KsActionNode* m_pInputB = nullptr;
  int m_nCrossFade = 0;
  DWORD m_bClampAtCut = 0;
};

struct KsMotionController {
  int nUsers;
  DWORD bAdvancePending;  // set before an advance; the first holder that advances clears it
  float fTime;            // frames; -2.0 once an action that does not loop has ended
  KsActionNode* pAction;
};

// A zeroed controller in the Static heap (no users yet), or null.
KsMotionController* KsCreateMotionController();
// Takes one holder; frees the controller when none is left.
void KsReleaseMotionController(KsMotionController* controller);

KsID KsRegisterBlendTree(KsBlendTree* tree);
void KsUnregisterBlendTree(KsBlendTree* tree);
KsBlendTree* KsGetBlendTree(KsID id);
KsID KsGetBlendTreeID(KsBlendTree* tree);
KsID KsRegisterActionNode(KsActionNode* node);
void KsUnregisterActionNode(KsActionNode* node);
KsActionNode* KsGetActionNode(KsID id);
KsID KsGetActionNodeID(KsActionNode* node);
