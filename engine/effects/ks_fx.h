// KsFX: an effect, a named list of effect objects (ks_fx_object.h) that live in one engine
// scene and drive engine objects of it. The effect owns its object list, its objects, an object
// group of the scene (its forces act on its particle systems through it) and a root model
// object under which its objects' engine objects hang; the game places the effect by moving the
// root. The game creates the extended form (ks_fx_ext.h), loads it from an effect file, plays
// it once per frame and destroys it.
//
// Flow of a frame: Play (or the extended PlayFrom) runs every live object's kind play step in
// list order and then advances the effect's frame; the effect has ended once its frame reaches
// its life (life -2 never ends). Reset runs every object's kind reset and applies frame 0.
//
// Texts are copied bounded: a folder or path of 256 characters or more, or a search path (folder,
// backslash, path) of 128 or more, is refused and changes nothing. Single-threaded.
#pragma once

#include "engine/core/ks_handle.h"

class KsFXObject;
class KsFXEmitter;

constexpr int KS_FX_PATH_LENGTH = 256;
constexpr int KS_FX_SEARCH_PATH_LENGTH = 128;  // the world's search paths

// One entry of an effect's object list.
struct KsFXNode {
  int nIndex = 0;  // the object's identifier within the effect
  KsFXObject* pObject = nullptr;
  KsFXNode* pNext = nullptr;
};

class KsFX {
 public:
  // Life 100, frame 0, folder and paths ".", a group (flag word 7, room for 8) and a root
  // object at (0, 0, -5000) in the scene.
  explicit KsFX(KsID scene);
  // Deletes the root, every object in list order and the group.
  virtual ~KsFX();
  KsFX(const KsFX&) = delete;
  KsFX& operator=(const KsFX&) = delete;

  // A new object of the kind with its engine objects (index below 0: the last index plus one);
  // added to the list with the switch. Null for a kind this effect does not make.
  virtual KsFXObject* NewObject(int index, int kind, int buildDefaults, int addToList);
  // One step of every live object; 0 when the effect had ended (nothing changes).
  virtual int Play(float step);
  // Every object's reset, frame 0, then a play step of 0 that applies the keys of frame 0.
  virtual void Reset();
  // 1 when the object was in the list and is now deleted with its engine objects; else 0.
  virtual int DeleteObject(KsFXObject* object);
  // A copy made by the object's kind through its owning effect; null for a kind without copy.
  virtual KsFXObject* CloneObject(KsFXObject* object, int addToList);
  // A new effect in the same scene with this one's folder, paths, life and copies of the objects.
  virtual KsFX* Clone();
  // Appends the object with the next index, owned by this effect; forces and particle
  // emitters join the group. Returns the index.
  virtual int AddObject(KsFXObject* object);
  // Moves the effect's group and its objects' engine objects into another scene of the same
  // world (the root and lights stay).
  virtual void ChangeScene(KsID scene);
  // Adds the objects of a cfx file (a plain file; "name" is "folder\base.ext", the folder
  // defaulting to the effect's and the extension to "cfx") after those the effect holds, and
  // sets the life (ks_fx_cfx_reader.cpp). 1 when the file was opened, whatever it held; 0
  // leaves the effect unchanged.
  virtual int Load(const char* name);
  // Writes the effect as a cfx file under the complete name: beside it first, then renamed
  // over it, so a failed save keeps the old file; the effect is not changed. 1 when written.
  virtual int Save(const char* name);

  KsID GetScene() const { return m_Scene; }
  // The object list from its first node, for walks that need the indices.
  const KsFXNode* GetFirstNode() const { return m_pFirstNode; }
  int GetObjectCount() const;
  // Null past the end.
  KsFXObject* GetObject(int position) const;
  // The first object of that name in list order, ASCII case ignored; null when none.
  KsFXObject* GetObjectByName(const char* name) const;
  // Every object whose parent is the given one, in list order; out must hold every object.
  void GetChildObjects(const KsFXObject* object, KsFXObject** out, int* count) const;
  int GetLife() const { return m_nLife; }
  void SetLife(int life) { m_nLife = life; }
  float GetFrame() const { return m_fFrame; }
  void SetFrame(float frame) { m_fFrame = frame; }
  // The largest remaining life of the objects (0 when none is above 0) becomes the life.
  int LifeFromObjects();
  KsID GetRootObjectID() const { return m_RootObject; }
  KsID GetGroup() const { return m_Group; }
  const char* GetFolder() const { return m_szFolder; }
  // Changes no search path.
  void SetFolder(const char* folder);
  const char* GetTexturePath() const { return m_szTexturePath; }
  // Copies the path and gives the world "folder\path" as its texture search path.
  void SetTexturePath(const char* path);
  const char* GetModelPath() const { return m_szModelPath; }
  // Copies the path and gives the world "folder\path" as its model search path.
  void SetModelPath(const char* path);
  // 1 when the candidate is the engine object's parent, or that parent's parent, and so on.
  int IsAncestor(KsID object, KsID candidate) const;
  // Every object shown or hidden, by kind.
  void Show(int visible);
  // Depth testing of the drawing objects on or off, by kind.
  void SetZBuffer(int enable);

 protected:
  // 1 once the frame has reached the life (never for life -2).
  int HasEnded() const;
  // Appends a node for the object and makes this effect its owner.
  int AppendNode(KsFXObject* object, int index);
  // Unlinks the node after prev (null for the first) and deletes its object's engine objects,
  // the object and the node.
  void RemoveNode(KsFXNode* prev, KsFXNode* node);
  // The kinds with their engine objects; null for a code not built. The extended form makes
  // particle emitters without blending and reset.
  KsFXObject* MakeObject(int kind, int buildDefaults, int extendedForm = 0);
  // A new object of the kind's class (the base kinds here); null for a kind not made.
  virtual KsFXObject* AllocateObject(int kind) const;
  // Folder, paths and life into a copy.
  void CopySettingsTo(KsFX* copy) const;

  KsID m_Scene = 0;
  float m_fFrame = 0.0f;
  int m_nLife = 100;
  KsID m_Group = 0;
  KsFXNode* m_pFirstNode = nullptr;
  KsFXNode* m_pLastNode = nullptr;
  char m_szFolder[KS_FX_PATH_LENGTH] = ".";
  char m_szTexturePath[KS_FX_PATH_LENGTH] = ".";
  char m_szModelPath[KS_FX_PATH_LENGTH] = ".";
  KsID m_RootObject = 0;

 private:
  // Shows or hides an emitter's particle system (emptied when hidden) and sets its emission.
  static void ShowEmitter(KsFXEmitter* emitter, int visible);
  void SetSearchPath(char* field, const char* path, int model);
};
