// KsObject: the base record of every scene object (model objects, cameras, lights and the
// kinds that come later) and the object registry that maps it to a class-7 engine ID. Scenes
// (engine/core/ks_scene.h) create, list and delete objects; the API's handles resolve IDs
// with KsGetObject on every call. This header also holds the transform operations
// (ks_object_transform.cpp), the render options and list membership
// (ks_object_render.cpp), the geometry element list with copying, bounds, queries, vertex
// animation and change tracking (ks_object_geometry.cpp) and the element builders
// (ks_object_mesh_build.cpp).
//
// Ownership: the scene owns its objects; an object owns its LOD table and group back-link
// table, never its parent or children; the destructor is virtual, so whichever delete the
// scene runs destroys an object as its own kind. Matrices: 3x4 local (axis rows, then translation),
// 4x4 world, points as row vectors (A x B applies A first); the world matrix is recomputed
// lazily through the parent chain when the dirty flag is set. Single-threaded.
#pragma once

#include <cstdio>
#include <memory>
#include <new>
#include <vector>

#include "engine/core/ks_id.h"

class Ks3DScene;
class KsObject;
class KsWorld;
class KsGroup;
struct KsListNode;
struct KsGeometry;
struct KsVertexWeight;
struct KsMotion;
struct KsMotionTrack;
struct KsMotionHolder;
struct KsMotionController;
class KsBlendTree;
class KsCharacter;
struct KsSkinData;
struct KsSkinRecord;
struct KsTerrainContact;
struct KsAnnotationTable;

enum KsObjectKind {
  KS_OBJECT_MODEL = 1,
  KS_OBJECT_CAMERA = 2,
  KS_OBJECT_LIGHT = 3,
  KS_OBJECT_TERRAIN = 4,
  KS_OBJECT_KIND5 = 5,  // listed by the scene, never created
  KS_OBJECT_PARTICLE_SYSTEM = 6,
  KS_OBJECT_FORCE = 7,
  KS_OBJECT_SPRITE = 8,
};

// Words of the render-option block, in the order the model files read and write it whole.
enum KsRenderOptionWord {
  KS_RO_Z_TEST,
  KS_RO_Z_WRITE,
  KS_RO_FOG,
  KS_RO_ANTIALIASING,
  KS_RO_SPECULAR,
  KS_RO_LIGHTING,
  KS_RO_SOURCE_BLEND,
  KS_RO_DESTINATION_BLEND,
  KS_RO_Z_BIAS,
  KS_RO_OPTION11,
  KS_RO_ALPHA_TEST,
  KS_RENDER_OPTION_WORDS
};

constexpr int KS_OBJECT_NAME_LENGTH = 64;
constexpr int KS_OBJECT_TABLE_FIRST_SIZE = 10240;
constexpr int KS_OBJECT_TABLE_GROW_STEP = 1024;

// Registry (g_ObjectIDTable). The lowest free slot is reused; unregistering the highest slot
// trims the count to the highest slot in use; the table is freed when the last entry goes.
KsID KsRegisterObject(KsObject* object);
void KsUnregisterObject(KsObject* object);
KsObject* KsGetObject(KsID id);
KsID KsGetObjectID(const KsObject* object);
// Registered objects whose scene belongs to the world (the world's query 1).
int KSCountWorldObjects(const KsWorld* world);

// Level-of-detail table: entry i is used while the squared viewer distance lies at or beyond
// its value and below the next entry's.
struct KsLODTable {
  int count;
  std::vector<DWORD> levels;
  std::vector<float> distances;  // squared
};

class KsObject {
 public:
  KsObject();
  virtual ~KsObject();
  KsObject(const KsObject&) = delete;
  KsObject& operator=(const KsObject&) = delete;

  // A copy of the object in its scene, made in the object's render group; the copy keeps
  // name, render options, alpha, axis codes and LOD table, not the matrix, parent, opacity,
  // visibility or group memberships. Returns its ID (0 without a scene).
  virtual KsID Clone(int cloneMaterials);

  int GetSlot() const { return m_nSlot; }
  void SetSlot(int slot) { m_nSlot = slot; }
  int* GetSlotField() { return &m_nSlot; }
  int GetKind() const { return m_nKind; }
  Ks3DScene* GetScenePointer() const { return m_pScene; }
  void SetScenePointer(Ks3DScene* scene) { m_pScene = scene; }
  const char* GetName() const { return m_szName; }
  // Copies at most 63 characters; null changes nothing.
  void SetName(const char* name);

  // Hierarchy. SetParent with the object's own ID changes nothing; an ID that resolves to no
  // object makes the object a root. The object is appended as the parent's last child and
  // its subtree marked dirty. Returns the parent (null for none).
  KsObject* SetParent(KsID parent);
  KsID GetParentID() const { return KsGetObjectID(m_pParent); }
  void Unlink(int fromParent, int releaseChildren);
  KsObject* GetParent() const { return m_pParent; }
  KsObject* GetFirstChild() const { return m_pFirstChild; }
  KsObject* GetNextSibling() const { return m_pNextSibling; }
  void SetParentPointer(KsObject* parent) { m_pParent = parent; }
  void SetFirstChild(KsObject* child) { m_pFirstChild = child; }
  void SetNextSibling(KsObject* sibling) { m_pNextSibling = sibling; }

  // Group back-links, kept by KsGroup when it adds or removes a member.
  void AddGroup(KsGroup* group);
  void RemoveGroup(KsGroup* group);
  int GetGroupCount() const { return m_nGroupCount; }
  KsGroup* GetGroup(int index) const;
  // Clears this object's ID in each of its groups and frees the back-link table.
  void LeaveAllGroups();

  // Level of detail. Entries outside 0..count-1, or no table, are ignored.
  void CreateLODTable(int n);
  void SetLODEntry(int i, DWORD level, float distance);
  void GetLODEntry(int i, DWORD* level, float* distance) const;
  const KsLODTable* GetLODTable() const { return m_pLOD; }
  // The entry chosen for the viewer's position: the last whose squared distance is not above
  // the viewer's; -1 without a table. Elements of the chosen level are shown, others hidden.
  int SelectLOD(const float* viewer);
  // Shown flag `equal` for the elements of that level, `other` for the rest (and their entries).
  void ShowLODLevel(DWORD level, int equal, int other);

  // Transforms (ks_object_transform.cpp). Mode 0 replaces, 1 applies in the object's own
  // axes (before the local matrix), 2 in the parent's (after it); other modes change nothing.
  // A non-zero mark sets the dirty flag and marks every descendant.
  void Translate(float x, float y, float z, int mode, int mark);
  void Rotate(int axis, float degrees, int mode, int mark);
  void SetQuaternion(float w, float x, float y, float z, int mode, int mark);
  void Scale(float sx, float sy, float sz, int mode, int mark);
  void SetMatrix(const float* m, int mode, int mark);
  const float* GetLocalMatrix() const { return m_LocalMatrix; }
  const float* GetCachedWorldMatrix() const { return m_WorldMatrix; }
  int IsMatrixDirty() const { return m_bMatricesDirty; }
  void SetMatrixDirty(int flag) { m_bMatricesDirty = flag; }
  // Recomputes the dirty part of the parent chain; the result is the object's cache.
  const float* GetWorldMatrix();
  void GetPosition(float* out) const;
  void GetWorldPosition(float* out);
  void SetPosition(const float* p);
  void SetWorldPosition(const float* p);
  void GetDirection(float* face, float* up) const;
  void GetWorldDirection(float* face, float* up);
  // The given vectors are normalised in place; either may be null.
  void SetDirection(float* face, float* up);
  void SetWorldDirection(float* face, float* up);
  void RotateFaceOnto(const float* from, const float* to);
  void RotateUpOnto(const float* pivot, const float* from, const float* to);
  void MoveAlongAxis(int axis, float distance);
  void TurnAboutAxis(int axis, float degrees);
  int TurnAboutUpAxis(float degrees);
  int TurnAboutFaceAxis(float degrees);
  int TurnAboutSideAxis(float degrees);
  void SetAxisCodes(int face, int up);
  int GetFaceAxis() const { return m_nFaceAxis; }
  int GetUpAxis() const { return m_nUpAxis; }

  // Render options and list membership (ks_object_render.cpp).
  void SetRenderOption(int code, int value);
  DWORD* GetRenderOptions() { return m_RenderOptions; }
  void SetViewingCheck(int value) { m_nViewingCheck = value; }
  int GetViewingCheck() const { return m_nViewingCheck; }
  void Show(int visible);
  int IsVisible() const { return m_bVisible; }
  int IsAlpha() const { return m_bAlpha; }
  void SetAlphaFlag(int alpha) { m_bAlpha = alpha; }
  void SetVisibleFlag(int visible) { m_bVisible = visible; }
  float GetOpacity() const { return m_fOpacity; }
  void SetOpacity(float opacity);
  void SetRenderGroup(int group);
  int GetRenderGroup() const { return m_nRenderGroup; }
  void SetRenderGroupNumber(int group) { m_nRenderGroup = group; }
  void ChangeScene(Ks3DScene* scene, int unlink, int detach);
  KsListNode* GetSceneNode() const { return m_pSceneNode; }
  void SetSceneNode(KsListNode* node) { m_pSceneNode = node; }

  // Geometry elements (ks_object_geometry.cpp). The object owns its elements; the cursor
  // (current element) is where AddGeometry inserts and what the current-element calls use.
  // Inserts after the current element (or as the only one), makes it current; its position.
  int AddGeometry(KsGeometry* element);
  KsGeometry* GetGeometry(int index) const;
  int GetGeometryIndex(const KsGeometry* element) const;
  // Elements of that kind; a negative kind counts all.
  int GetGeometryCount(int kind) const;
  KsGeometry* GetGeometryHead() const { return m_pGeometryHead; }
  KsGeometry* GetCurrentGeometry() const { return m_pCurrentGeometry; }
  // The cursor moves to that element, or to the tail when the index is past the end.
  KsGeometry* SetCurrentGeometry(int index);
  int GetCurrentVertexStride() const;
  // Code 0 drawn vertices, 1 and 7 &vertex count, 2 triangles, 3 &triangle count, 4 frame
  // block, 5 &stride, 6 &frame count; null unless the current element is a mesh with data.
  void* GetCurrentMeshData(int code) const;
  // Writes floats first..last of one vertex of the current mesh (drawn vertices) or line set
  // (stride 3); vertex and float indices are clamped into the element. 0 without data or
  // when last < first.
  int SetCurrentVertexData(int vertex, int first, int last, const float* values);
  // Frame 0's box of every mesh element, united; zeros without meshes, nothing written
  // without elements.
  void GetMeshBounds(float* minX, float* maxX, float* minY, float* maxY, float* minZ, float* maxZ) const;
  // Appends copies of the source's elements: meshes share their data unless materials are
  // cloned, billboards always get their own record (and material).
  static void CopyGeometry(const KsObject* source, KsObject* target, int cloneMaterials);
  void RemoveAllGeometry();
  int HasVertexAnimation() const;
  // Steps the morph frame of every mesh (mode 2 wraps, others clamp); 0 when clamped or
  // without meshes.
  int PlayVertexAnimation(int step, int mode);
  int GetVertexAnimationFrame() const { return m_nVertexAnimationFrame; }
  int HasShader() const;

  // Building (ks_object_mesh_build.cpp). Faces are five 16-bit words: material (negative:
  // none), two-sided flag, corners a, b, c. Faces naming a vertex beyond the count, and faces
  // of a 65th material, are dropped with one log line.
  void BuildMeshesByMaterial(DWORD layout, int texSets, const int* setComponents, float* vertices, int vertexCount,
                             int frameCount, int stride, const short* faces, int faceCount, int computeNormals,
                             const KsVertexWeight* weights, int weightCount, DWORD elementWord,
                             const DWORD* setFlags, DWORD level);
  KsGeometry* BuildMeshElement(DWORD layout, int texSets, const int* setComponents, float* vertices, int vertexCount,
                               int frameCount, int stride, const short* faces, int faceCount, int computeNormals,
                               const KsVertexWeight* weights, int weightCount, DWORD elementWord,
                               const DWORD* setFlags, DWORD level, int shown);
  KsGeometry* AddMeshElement(DWORD layout, int material, int frameCount, int vertexCount, int texSets,
                             const int* setComponents, const float* vertices, int triangleCount,
                             const WORD* indices, int updateBounds, const DWORD* setFlags, DWORD level, int shown);
  KsGeometry* AddLinesElement(int mode, int material, const float* points, int pointCount, int updateBounds);
  KsGeometry* AddNurbsCurveElement(int degree, const float* controlPoints, int count, const float* knots,
                                   const float* weights, int material, int updateBounds, int segments);
  KsGeometry* AddNurbsSurfaceElement(int degreeU, int degreeV, const float* controlPoints, int countU, int countV,
                                     const float* knotsU, const float* knotsV, const float* weights, int material,
                                     int fourthValue, int updateBounds, int segmentsU, int segmentsV);
  int AddBillboardElement(DWORD mode, const float* position, const float* size, int material, const float* color,
                          int updateBounds);
  // A billboard with a material of its own (power 10, opacity 1) holding the image: one file,
  // or frames 0..n-1 named with two digits (digit style 2) or the engine's frame digits.
  int AddTexturedBillboard(const float* position, const float* size, const char* image, int frames,
                           const float* color, int colorKey, BYTE r, BYTE g, BYTE b, int updateBounds, int digitStyle,
                           DWORD mode);

  // Texture and UV animation of the distinct materials.
  int HasUVAnimation() const;
  int HasAnimatedTexture() const;
  void UpdateUVAnimation();
  // The last non-zero frame-animation result of the materials; 0 without materials.
  int PlayTextureAnimation(int ticks, int mode);
  // Whole-object conversions of every mesh, through the mesh handle: colour (512 and 256 to
  // 768), lit (768 and 256 to 512, every mesh's normals recomputed), one more texture set.
  void ForEachMeshSetVertexColor(const float* color);
  void ForEachMeshMakeLit();
  void ForEachMeshAddTexCoordSet(int components, int copy);
  // Moves the local matrix into the vertices of every mesh (not screen layouts) and resets it.
  void FreezeTransform();

  // Bounds and queries (ks_object_geometry.cpp).
  // The union of the element boxes; without elements the zero box, centre and radius.
  void UpdateBounds();
  // False for an inverted box (an element without points): it has no corners to take.
  bool HasBox() const;
  void SetBounds(float minX, float maxX, float minY, float maxY, float minZ, float maxZ, const float* centre,
                 float radius);
  void GetBoundingBox(float* minX, float* maxX, float* minY, float* maxY, float* minZ, float* maxZ) const;
  void GetBoundingSphere(float* centre, float* radius) const;
  // Corners c0..c7 (the top y face first), the 12 edges as corner pairs and the face normals
  // +Y, -X, -Y, +X, +Z, -Z; the world flag transforms them by the world matrix.
  void GetBoxCorners(float* corners, int world, float* edges, float* normals);
  // The kept hit nearest the object's local origin, in world space.
  int HitTestRay(const float* origin, const float* direction, float* hit, int twoSided);
  int GetPrimitiveCounts(int* primitives, int* vertices) const;
  // Distinct material indices in element order, at most 1024.
  int GetMaterialCount() const;
  int GetMaterials(int* out) const;

  // Change tracking and device buffers. The request mask: bits 0-7 texture sets (below the
  // device's stage count), 0x100 everything, 0x200 positions, 0x400 normals, 0x800 texture
  // coordinates, 0x1000 colours, 0x4000 billboard shape, 0x1000000 all elements.
  void MarkGeometryDirty(DWORD request, int element, int recomputeBounds);
  // Creates the buffer group when needed and uploads what the change masks name; 1, or 0
  // when a negative count finds no group to refresh (nothing is created then).
  int BuildDeviceBuffers(int entryCount);
  // Releases the group (and the elements' device textures); the next build makes it anew.
  int ReleaseDeviceBuffers();
  void SetDeviceEntryMode(int mode);

  // User data: n > 0 bytes in the selected engine heap (the old block freed); null for n <= 0.
  void* AllocUserData(int n);
  void* GetUserData() const { return m_pUserData; }
  void FreeUserData();

  int GetDeviceBufferID() const { return m_nDeviceBufferGroup; }
  void SetDeviceBufferID(int group) { m_nDeviceBufferGroup = group; }
  // Min x, max x, min y, max y, min z, max z in object space.
  float* GetBoundingBoxData() { return m_BoundingBox; }
  int GetDeviceEntryMode() const { return m_nDeviceEntryMode; }
  int GetShowBoundingBox() const { return m_bShowBoundingBox; }
  // Non-zero: the object-list and override-material passes draw the object once more right
  // after drawing it.
  void SetExtraPass(int value) { m_nExtraPass = value; }
  int GetExtraPass() const { return m_nExtraPass; }
  // The mark word the developer tools set on an object they looked up; a marked object is
  // drawn with its bounding box.
  void SetMark(int value) { m_nMark = value; }
  int GetMark() const { return m_nMark; }
  // Two words the game may store on an object; the engine keeps them and reads neither.
  void SetWord452(DWORD value) { m_nWord452 = value; }
  DWORD GetWord452() const { return m_nWord452; }
  void SetWord456(DWORD value) { m_nWord456 = value; }
  DWORD GetWord456() const { return m_nWord456; }
  int GetMaterialOpacityColours() const { return m_bMaterialOpacityColours; }
  // 1: each element's material opacity, not the object's, sets its vertex alpha.
  void SetMaterialOpacityColours(int flag) { m_bMaterialOpacityColours = flag; }
  int GetBuffersPending() const { return m_bBuffersPending; }
  void SetBuffersPending(int flag) { m_bBuffersPending = flag; }
  // Motion (ks_object_motion.cpp): key tracks, playing them into the local matrix, the blend
  // tree and the motion controller that drive them. Without a holder or a motion the
  // operations do nothing and return 0, null or -1.
  void CreateMotion(int slotCount, int frameCount, const float* basePosition);
  // Kinds 1-5 only; a slot of -1 takes the first empty one. The slot, or -1.
  int AddMotionTrack(int slot, DWORD kind, int keyCount, const int* keyFrames, const float* values);
  void RemoveMotionTrack(int slot, int free);
  int ReplaceMotionTrack(int slot, KsMotionTrack* track);
  KsMotionTrack* GetMotionTrack(int slot) const;
  int GetMotionTrackCount() const;
  KsMotion* GetMotion() const;
  void GetMotionInfo(int* slotCount, int* frameCount, float* basePosition) const;
  void SetMotionBasePosition(float x, float y, float z);
  const float* GetMotionBasePosition() const;
  void SetMotionFrameCount(int frameCount);
  // Keys outside the track are refused (0).
  int SetMotionKey(int slot, int key, int frame, const float* values);
  int GetMotionKey(int slot, int key, int* frame, float* values, int* floatsPerKey) const;
  float GetMotionFrame() const;
  // Blends n (frame, weight) samples into the local matrix; 1 when played.
  int PlayMotion(int n, const float* frames, const float* weights, float s, const float* scale);
  // The same blend into a matrix, leaving the object alone; 1 when evaluated.
  int EvaluateMotion(int n, const float* frames, const float* weights, float s, float* out) const;
  // Advances the controller by step frames (mode 2 loops) and plays it; the new time, or -1.0.
  float AdvanceMotionController(float step, int mode, const float* scale);
  void PlayMotionController(const float* scale);
  void ShareMotion(KsMotion* motion);
  void SetMotionBlendTree(KsBlendTree* tree);
  void ReleaseMotionBlendTree();
  void SetMotionController(KsMotionController* controller);
  void ReleaseMotionController();
  KsBlendTree* GetMotionBlendTree() const;
  KsMotionController* GetMotionController() const;
  void SetMotionBlendTreeUncounted(KsBlendTree* tree);

  // Walking on terrains (ks_object_walk.cpp). Moves return 0 moved, -1 no ground under the
  // probes, -2 blocked by a member of a blocking group (undone), -3 no usable contact.
  int PutOnTerrain(KsID terrain, int alignToGround, float heightNow, float frontProbe, float backProbe,
                   float probeAngle, float height);
  void ResetTerrainContact();
  const KsTerrainContact* GetTerrainContact() const { return m_pTerrainContact; }
  KsID GetTerrainID() const;
  int GetTerrainFace() const;
  int WalkOnTerrain(const float* direction, float distance, float heightOffset, int align);
  int MoveForward(float distance, int followTerrain, int align, float heightOffset, int collide);
  int MoveSideways(float distance, int followTerrain, int align, float heightOffset, int collide);
  int MoveUp(float distance, int collide);
  // The border edge of the current triangle, turned to agree with the facing (or against it).
  int GetTerrainEdgeDirection(float* direction, int forward);

  // Skins (ks_object_skin.cpp): a skin of a character has a skin record naming the character
  // and the distinct bones (at most 256) that its influences use.
  bool IsSkin() const { return m_pSkinRecord != nullptr; }
  void SetSkinCharacter(KsCharacter* character);
  // Binds the object to the character (null unbinds), rebuilding the bone list.
  void AttachSkin(KsCharacter* character);
  KsCharacter* GetSkinCharacter() const;
  const KsSkinRecord* GetSkinRecord() const { return m_pSkinRecord; }
  int IsSkinned() const;
  // Marks the skin for deformation by the next DeformSkin.
  void SetSkinPending();
  // When pending: blends the shown meshes' vertices from the character's skin matrices into
  // each mesh's deformed copy, which becomes the drawn vertices.
  void DeformSkin();
  // Skin data (KsSkinData): made from the mesh elements' influence tables at its first use.
  // ResetSkinData drops this object's use of it and starts a new empty record. An entry is read
  // as floats: bone, weight, bone, weight, ...; GetSkinDataEntry gives its first four values
  // (outputs past its values, and null outputs, untouched) and CopySkinDataEntry at most n of
  // them (the number copied). Both answer 0 for an entry outside 0 .. count - 1.
  void ResetSkinData();
  int GetSkinDataCount();
  int GetSkinDataEntry(int entry, float* out0, float* out1, float* out2, float* out3);
  int CopySkinDataEntry(int entry, float* out, int n);
  // Moves vector (3 floats) as DeformSkin moves that entry's vertex through the skin
  // character's skin matrices: mode 0 as a position, else as a normal (no translation). 1 when
  // moved; 0, vector untouched, without a character with bones or for an entry out of range.
  int DeformSkinData(float* vector, int entry, int mode);

  // Model files. LoadModel finds a model by name along the world's common and model paths
  // (qv4, qv3, kkk, lz3; a bare name once more in their parent folders) and hands it to its
  // reader; the reader's result, 0 when nothing was found or the type has no reader.
  int LoadModel(const char* name, DWORD level, DWORD shown);
  int LoadLODModel(int entry, const char* name, DWORD level, float distance);
  // One object's chunks from the stream (or the named file when null), up to its zero header;
  // append adds a further file's motion frames. 1 when read, 0 when the file did not open.
  int ReadQV4(const char* name, DWORD level, DWORD shown, FILE* stream, DWORD append);
  void WriteQV4(const char* name, FILE* stream, DWORD writeMotion);
  // The text model: 1 when a body was read, 0 when the file did not open or has no usable
  // header. The body reader reads to the stream's end or the body's end marker; always 1.
  int ReadQV3(const char* name, DWORD level, DWORD shown);
  int ReadQV3Body(FILE* stream, int headerKind, DWORD level, DWORD shown);
  void WriteQV3(const char* name);
  // Exported and interchange text models (loose files only): 1 once the file opened.
  int ReadLZ3(const char* name, DWORD level, DWORD shown);
  int ReadX(const char* name, DWORD level, DWORD shown);
  int ReadOBJ(const char* name, DWORD level, DWORD shown);

  // Annotations (ks_object_annotation.cpp): a table of texts looked up by their first word.
  void SetAnnotationCount(int n);
  // 0 without a table, for a text already held (without case) or without an empty slot.
  int AddAnnotation(const char* text);
  // The words after the keyword, each followed by a blank, into out (maximum characters);
  // 0 when no annotation starts with the keyword or the value is longer.
  int GetAnnotation(const char* keyword, char* out, int maximum) const;
  int GetAnnotationCount() const;
  // Slot i's text, null for an empty slot or i out of range.
  const char* GetAnnotationText(int i) const;
  // Replaces the mesh elements by one positions-only mesh whose corners within 0.001 share a
  // vertex; layout 768 then colours it white, 512 gives it normals.
  void WeldMeshes(int material, DWORD layout);

  // Drawing: the slots the scene pass fills (world-view matrix, view depth of the bounding
  // sphere's centre), the frustum test of the bounding box and the draw callbacks.
  float* GetWorldViewMatrix() { return m_WorldView; }
  float* GetViewDepthSlot() { return &m_fViewDepth; }
  // The bounding box under an object-to-clip-space matrix: 1 wholly outside (the first plane
  // no corner is inside of decides), 2 wholly inside, 3 crossing the frustum.
  int TestFrustum(const float* worldViewProjection) const;
  // Silhouette edges of the mesh elements (ks_object_view.cpp), shared with clones by a user count.
  void BuildEdges();
  int GetEdgeCount() const;
  void GetEdge(int i, int* vertexA, int* vertexB, int* faceA, int* faceB) const;
  // The first n floats at vertex i of the welded vertex table; nothing for i out of range.
  void GetEdgeVertex(int i, float* out, int n) const;
  // Draws the crease edges on the silhouette (and the open edges when asked) as lines through
  // the world's helper interface, moved toward the viewer by depthOffset.
  void DrawSilhouetteEdges(const float* view, float depthOffset, int openEdges);
  void SetEdgeData(struct KsEdgeData* edges);
  struct KsEdgeData* GetEdgeData() const { return m_pEdges; }
  // Called by the scene pass with the object's ID right before and after it draws the object;
  // null for none. A clone takes both.
  using RenderCallback = void (*)(KsID object);
  void SetPreRenderCallback(RenderCallback callback) { m_pPreRender = callback; }
  void SetPostRenderCallback(RenderCallback callback) { m_pPostRender = callback; }
  void RunPreRenderCallback() const;
  void RunPostRenderCallback() const;

 protected:
  // The base steps of every kind's clone, on a copy the caller made: LOD table, render
  // options and alpha, axis codes, name.
  void CopyBaseInto(KsObject* copy) const;
  // The copy shares the motion and the blend tree and gets a controller of its own.
  void CopyMotionInto(KsObject* copy) const;
  // Creates an object with the scene's create operation in this object's render group, then
  // runs the base clone steps on it.
  KsID CloneInOwnGroup(KsID (Ks3DScene::*create)(KsID));
  void SetKind(int kind) { m_nKind = kind; }

 private:
  void MarkMoved(int mark);
  void ComputeWorldChain();
  KsMotionHolder* MotionHolder();
  void FreeMotionHolderIfEmpty();
  void ReleaseMotion();
  void ReleaseAllMotion();
  void FreeSkinRecord();
  KsSkinData* SkinData();
  void ReleaseSkinData();
  // The influences of a skin-data entry and their count; null outside 0 .. count - 1.
  const KsVertexWeight* SkinDataEntry(int entry, int* count);
  int MoveOnGround(const float* direction, int axis, float distance, int followTerrain, int align,
                   float heightOffset, int collide);
  bool CollidesWithBlockers();
  void PlaySamplesOf(const KsMotionController* controller, float s, const float* scale);

  int m_nSlot = -1;
  int m_nKind = KS_OBJECT_MODEL;
  Ks3DScene* m_pScene = nullptr;
  KsObject* m_pParent = nullptr;
  KsObject* m_pNextSibling = nullptr;
  KsObject* m_pFirstChild = nullptr;
  char m_szName[KS_OBJECT_NAME_LENGTH] = {};
  int m_nRenderGroup = 0;
  int m_nDeviceEntryMode = 1;
  KsListNode* m_pSceneNode = nullptr;
  int m_nViewingCheck = 1;
  int m_bMaterialOpacityColours = 0;
  int m_bMatricesDirty = 1;
  int m_bBuffersPending = 0;
  int m_bShowBoundingBox = 0;
  int m_nExtraPass = 0;
  int m_nMark = 0;
  DWORD m_nWord452 = 0;
  DWORD m_nWord456 = 0;
  int m_bAlpha = 0;
  int m_bVisible = 1;
  float m_LocalMatrix[12];
  float m_WorldMatrix[16];
  int m_nFaceAxis = 4;
  int m_nUpAxis = 2;
  float m_fOpacity = 1.0f;
  int m_nDeviceBufferGroup = -1;
  float m_BoundingBox[6] = {};
  float m_BoundingSphere[4] = {};
  DWORD m_RenderOptions[KS_RENDER_OPTION_WORDS];
  // The Z-write word before the object turned transparent, restored when it turns opaque.
  DWORD m_nOpaqueZWrite = 1;
  KsSkinRecord* m_pSkinRecord = nullptr;
  KsSkinData* m_pSkinData = nullptr;
  KsMotionHolder* m_pMotionHolder = nullptr;
  KsTerrainContact* m_pTerrainContact = nullptr;
  int m_nGroupCapacity = 0;
  int m_nGroupCount = 0;
  KsGroup** m_ppGroups = nullptr;
  KsLODTable* m_pLOD = nullptr;
  KsGeometry* m_pGeometryHead = nullptr;
  KsGeometry* m_pGeometryTail = nullptr;
  KsGeometry* m_pCurrentGeometry = nullptr;
  int m_nVertexAnimationFrame = 0;
  void* m_pUserData = nullptr;
  int m_nUserDataSize = 0;
  // Drawing.
  float m_WorldView[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  float m_fViewDepth = 0.0f;
  RenderCallback m_pPreRender = nullptr;
  RenderCallback m_pPostRender = nullptr;
  struct KsEdgeData* m_pEdges = nullptr;
  std::unique_ptr<KsAnnotationTable, void (*)(KsAnnotationTable*)> m_pAnnotations{nullptr, nullptr};
};

// Objects live in the engine heap: construct with KsNewObject, destroy (as their own kind,
// through the virtual destructor) with KsDestroyObject. Neither registers nor lists.
void* KsAllocObjectMemory(int size);
void KsDestroyObject(KsObject* object);
template <class T>
T* KsNewObject() {
  void* p = KsAllocObjectMemory(static_cast<int>(sizeof(T)));
  return p ? new (p) T() : nullptr;
}

// The number of a render-option word of the text model ("ALPHA" 3, "BLEND_ONE" 2, "TRUE" 1,
// ...); any other word its integer value.
int KSRenderOptionCode(const char* word);

// The axis vector of a code 0..5 (+X, +Y, +Z, -X, -Y, -Z); with components 4 also a fourth
// component 1.0. Other codes write nothing.
void KsAxisCodeToVector(float* out, int code, int components);
// The axis code of face x up (0 where the two are parallel).
int KsSideAxisCode(int up, int face);
