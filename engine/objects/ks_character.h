// KsCharacter: a skeletal figure of a scene: a hidden base object that carries its place, a
// skeleton of bone objects below it (each bone segment with its inverse bind matrix and skin
// matrix, 4x4 rows, identity when made), skins deformed by the bones, attachments hung on a
// bone, a shared blend tree, and a vertical collision cylinder for blocking moves. The
// character owns its objects and deletes them with itself; its scene keeps it in a chain
// (each character links the next) and deletes it. Tables live in the selected heap.
// Main thread only.
#pragma once

#include <cstdio>

#include "engine/core/ks_id.h"

class Ks3DScene;
class KsObject;
class KsBlendTree;
class KsGroup;
struct KsMotionController;

// A vertical cylinder around a position: radius, and bottom and top relative to it.
struct KsCylinder {
  float fRadius;
  float fBottom;
  float fTop;
};

constexpr int KS_CHARACTER_NAME_LENGTH = 64;

struct KsBoneSegment {
  KsObject* pObject;
  DWORD nVisible;   // set: a visible segment; clear: a helper bone
  DWORD bAnimated;  // 1: posed from the motions when an action plays
  float InverseBind[16];
  float SkinMatrix[16];
};

class KsCharacter {
 public:
  explicit KsCharacter(Ks3DScene* scene);
  // Leaves its groups, lets the blend tree and controller go, and deletes attachments, skins,
  // the base object and the bones through its scene. It neither unregisters itself nor leaves
  // the scene's chain (Ks3DScene::DeleteCharacter does both).
  ~KsCharacter();
  KsCharacter(const KsCharacter&) = delete;
  KsCharacter& operator=(const KsCharacter&) = delete;

  // Index -1 takes the first empty slot below the count, else appends (the capacity growing
  // by 4 when count + 1 reaches it); an explicit index past the capacity makes it index + 1.
  // The index, or -1 for an ID of no object.
  int AddBoneSegment(int index, KsID object, DWORD visible);
  const KsBoneSegment* GetBoneSegment(int i) const;
  KsBoneSegment* GetBoneSegment(int i);
  KsID GetBoneID(int i) const;
  int GetBoneCount() const { return m_nBoneCount; }
  int GetBoneCapacity() const { return m_nBoneCapacity; }
  // Frees the segment of a bone object (never the base object); the count drops only for the
  // last slot.
  void RemoveBone(KsID object);
  // Bone lookups by object name, without regard to case: the object ID (0) or index (-1).
  KsID GetBoneByName(const char* name) const;
  int FindBoneIndex(const char* name) const;
  void SetBoneVisible(int i, DWORD word);
  DWORD GetBoneVisible(int i) const;
  void SetBoneAnimated(int i, DWORD flag);
  void SetBoneAnimatedByName(const char* name, DWORD flag);
  // The skin matrix of segment i, or null for an empty or missing slot.
  const float* GetSkinMatrix(int i) const;

  // Shader skinning: the renderer deforms the skins; otherwise the CPU does, normals too with
  // deform normals set.
  void SetUpdateMode(int shaderSkinning, int deformNormals);
  int GetShaderSkinning() const { return m_bShaderSkinning; }
  int GetDeformNormals() const { return m_bDeformNormals; }

  // Counted use of a shared tree; the last release has the world delete it.
  void SetBlendTree(KsBlendTree* tree);
  void ReleaseBlendTree();
  KsBlendTree* GetBlendTree() const { return m_pBlendTree; }

  Ks3DScene* GetScene() const { return m_pScene; }
  float GetFrameRate() const { return m_fFrameRate; }
  void SetFrameRate(float rate) { m_fFrameRate = rate; }
  const char* GetName() const { return m_szName; }
  // Keeps at most 63 characters; null changes nothing.
  void SetName(const char* name);
  void SetBaseObject(KsID object);
  KsID GetBaseObjectID() const;
  KsObject* GetBaseObject() const { return m_pBaseObject; }
  void SetRootMotionScales(float forward, float sideways, float up);
  const float* GetRootMotionScales() const { return m_RootMotionScales; }
  // The next character of the scene's chain, kept by the scene.
  KsCharacter* GetNextInScene() const { return m_pNextInScene; }
  void SetNextInScene(KsCharacter* next) { m_pNextInScene = next; }
  // Forgets the object wherever it stands as a skin or attachment; the scene calls it before
  // the object leaves (bones go by RemoveBone, the base object is cleared by the scene).
  void DropObjectReferences(KsID object);

  // Bones with the visible word by the first value, helper bones by the fourth.
  void Show(int bones, int skins, int attachments, int helperBones);
  void SetOpacity(float opacity);
  // The union of the bone objects' boxes (+1e10 / -1e10 without bones).
  void GetBoundingBox(float* minX, float* maxX, float* minY, float* maxY, float* minZ, float* maxZ) const;

  // Base-object forwards; without a base object they do nothing or return the missing value.
  const float* GetBaseWorldMatrix() const;
  void GetPosition(float* out) const;
  void SetPosition(const float* p);
  void GetDirection(float* face, float* up) const;
  void SetDirection(float* face, float* up);
  void SetAxisCodes(int face, int up);
  int Turn(float degrees);
  int GetTerrainEdgeDirection(float* direction, int forward);
  KsID GetTerrainID() const;
  // Moves every object of the character, and the character from one scene's chain to the
  // other's, within one world; another world's scene changes nothing.
  void ChangeScene(Ks3DScene* scene);
  int PutOnTerrain(KsID terrain, int align, float heightNow, float frontProbe, float backProbe, float probeAngle,
                   float height);
  int GetTerrainFace() const;

  // Skins: index, or -1 for no object or one of another scene. Bound as this character's skin
  // and parented to the base object.
  int AddSkin(KsObject* object);
  int RemoveSkin(KsObject* object);
  KsID GetSkinID(int i) const;
  int GetSkinCount() const { return m_nSkinCount; }
  // Attachments on a bone (-1: the base object); mode 2 takes the bone's inverse bind matrix
  // as the local matrix. Index, or -1 for an object of another scene.
  int AddAttachment(KsObject* object, int bone, int mode);
  int RemoveAttachment(KsObject* object);
  // Puts the object in slot i with the slot's bone and mode; the ID of the object it replaced
  // (0 when none, out of range or of another scene).
  KsID ReplaceAttachment(int i, KsObject* object);
  KsID FindSkinByName(const char* name) const;
  KsID FindAttachmentByName(const char* name) const;
  KsID GetAttachmentID(int i) const;
  int GetAttachmentBone(int i) const;
  int GetAttachmentMode(int i) const;
  int GetAttachmentCount() const { return m_nAttachmentCount; }

  // Stores the bind frame; at 0 or above poses the animated bones there and takes each bone's
  // inverse bind matrix from its local chain up to the base object.
  void SetBindPose(int frame);
  int GetBindFrame() const { return m_nBindFrame; }
  // Skin matrix = inverse bind x bone world (x inverse base world for CPU skinning).
  void UpdateSkinMatrices();
  // Marks every skin for deformation and bounds it by its bones' boxes (around the base
  // position) and its own mesh; with deform set and CPU skinning, deforms it now.
  void UpdateSkins(int deform = 0);
  // A registered copy on the same scene's chain: cloned base, bones (same slots, hierarchy by
  // parent name), skins (own materials and device buffers) and attachments, the shared blend
  // tree, a controller of its own, the bind pose and collision cylinder. Its ID, or 0.
  KsID Clone();
  KsMotionController* GetMotionController() const { return m_pController; }

  // Collision: the cylinder from the bones' and skins' boxes around the base position.
  void ComputeCollisionCylinder();
  const KsCylinder& GetCollisionCylinder() const { return m_Cylinder; }
  void SetCollisionCylinder(const KsCylinder& cylinder) { m_Cylinder = cylinder; }
  // Group back-links, kept by KsGroup when it adds or removes this character's ID.
  void AddToGroup(KsGroup* group);
  void RemoveFromGroup(KsGroup* group);
  int GetGroupCount() const { return m_nGroupCount; }
  KsGroup* GetGroup(int index) const;
  // Clears this character's ID in each of its groups (while it is still registered) and frees
  // the back-link table.
  void LeaveAllGroups();
  // Moves of the base object: 0 moved, -2 blocked by a member of a blocking group (undone),
  // -3 without a base object, or the base object's own refusal.
  int MoveForward(float distance, int followTerrain, int align, float heightOffset, int collide);
  int MoveSideways(float distance, int followTerrain, int align, float heightOffset, int collide);
  int MoveUp(float distance, int collide);
  int GetLastMoveResult() const { return m_nLastMoveResult; }

  // Playing actions (ks_character_play.cpp). The character, its base object and its animated
  // bones share one controller, counted by each holder.
  void SetMotionController(KsMotionController* controller);
  void ReleaseMotionController();
  // Mode 0 starts the action at the time (ID -1: the current action); another mode advances
  // the current action by time frames (2 loops). Root motion turns the base object's motion
  // into moves. The controller's time, -1.0 when nothing could start, 0.0 when nothing plays.
  float PlayAction(KsID action, float time, int mode, int rootMotion, int reserved, int collide, int align,
                   int deform);
  KsID GetCurrentAction() const;
  // The local time of the node within the current action (-1.0 when it is no part of it).
  float GetActionTime(KsID action) const;
  int PoseAtFrame(float frame, int includeBase, int deform);
  // Turns the root bone's horizontal travel between the frames into per-frame displacement
  // keys of the base object (vertical travel too, measured against a reference bone).
  void ExtractRootMotion(const char* rootBone, int first, int last, int useReference, const char* referenceBone);

  // Character files. The binary file (ks_character_file.cpp): 1 once the file opened; merge
  // adds the file's motions and poses to this skeleton. The writer leaves this character as
  // it is: it writes a compacted copy.
  int ReadQV4(const char* name, FILE* stream, int merge);
  void WriteQV4(const char* name, FILE* stream);
  // Drops unused leaf bones, packs the bone table, lays the poses out again one after another
  // and rebuilds every motion to fit.
  void Compact();
  // Description, skeleton and motion text files (ks_character_text.cpp): 1 once read.
  int ReadQVC(const char* name, int reuse);
  int ReadQVK(const char* name, int merge);
  int ReadMotionFile(const char* name);
  // Exported characters, lzc and kkc (ks_character_lzc.cpp): 1 once the file opened.
  int ReadExported(const char* name);
  // After any load: the collision cylinder from the loaded bones and skins.
  void FinishLoad() { ComputeCollisionCylinder(); }
  // Shared by the readers:
  // One bone of a skeleton being read: its slot, its parent's name, and whether it draws
  // (visible word or geometry of its own).
  struct SkeletonLink {
    int nSlot;
    const char* pParent;
    DWORD bDrawn;
  };
  // Hangs the bones on their parents (names of the base: "NULL", "Base", and with binaryNames
  // also "no_name" and empty) and gives bones that do not draw their skeleton lines.
  void LinkSkeleton(const SkeletonLink* links, int count, bool binaryNames);
  // A blend tree of the world when the character has none.
  void EnsureBlendTree();

 private:
  bool GrowBones(int capacity);
  void FreeBoneSlot(int i);
  int Move(int (KsObject::*move)(float, int, int, float, int), float distance, int followTerrain, int align,
           float heightOffset, int collide, bool up);
  bool IsBlocked(bool transformed);
  // The cylinder of this character: its stored one at the base position, or with transformed
  // set derived from it through the base object's world matrix. Writes the standing point.
  KsCylinder CylinderAt(bool transformed, float* position) const;
  bool BelongsHere(const KsObject* object) const;
  void BindAttachment(int slot, KsObject* object);

  char m_szName[KS_CHARACTER_NAME_LENGTH] = {};
  float m_fFrameRate = 30.0f;
  Ks3DScene* m_pScene;
  int m_nBoneCount = 0;
  int m_nBoneCapacity = 0;
  KsBoneSegment** m_ppBones = nullptr;
  KsObject* m_pBaseObject = nullptr;
  KsBlendTree* m_pBlendTree = nullptr;
  KsMotionController* m_pController = nullptr;
  int m_nSkinCount = 0;
  int m_nSkinCapacity = 0;
  KsObject** m_ppSkins = nullptr;
  int m_nAttachmentCount = 0;
  int m_nAttachmentCapacity = 0;
  int* m_pAttachmentBindings = nullptr;  // {bone, mode} per attachment
  KsObject** m_ppAttachments = nullptr;
  int m_bShaderSkinning = 0;
  int m_nBindFrame = 0;
  float m_InverseBase[16];
  float m_RootMotionScales[3] = {1.0f, 1.0f, 1.0f};
  int m_nGroupCapacity = 0;
  int m_nGroupCount = 0;
  KsGroup** m_ppGroups = nullptr;
  KsCylinder m_Cylinder = {10.0f, 0.0f, 1.0f};
  KsCharacter* m_pNextInScene = nullptr;
  int m_nLastMoveResult = 0;
  int m_bDeformNormals = 0;
};

// Characters live in the selected engine heap: made with KsNewCharacter, destroyed with
// KsDestroyCharacter. Neither registers nor chains.
KsCharacter* KsNewCharacter(Ks3DScene* scene);
void KsDestroyCharacter(KsCharacter* character);

// Skips one character's chunks of a binary character file, up to its end chunk; false when
// the stream ends inside a payload.
bool KSSkipCharacterChunks(FILE* stream);

// The character registry: slots are never reused.
KsID KsRegisterCharacter(KsCharacter* character);
KsID KsUnregisterCharacter(KsCharacter* character);
KsCharacter* KsGetCharacter(KsID id);
KsID KsGetCharacterID(const KsCharacter* character);

// The cylinder derived from eight points (centre written out).
KsCylinder KSCylinderFromPoints(const float* points, float* centre);
// The eight corner points of a cylinder's box through a matrix (4x4 rows).
void KSCylinderCorners(const KsCylinder& cylinder, const float* matrix, float* points);
int KSCylindersOverlap(const float* a, const KsCylinder& ca, const float* b, const KsCylinder& cb);
int KSCylinderOverlapsPoints(const float* position, const KsCylinder& cylinder, const float* points);
