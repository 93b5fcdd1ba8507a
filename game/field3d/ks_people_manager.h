// CKsPeopleManager (g_pKsPeopleManager): the registry of the field's 3D people, made and Init-ed
// by the shell's start-up after the resource manager; while it lives the game data's people
// entries (game_data_hooks.h) lead here. It makes persons and effect persons, keeps the map
// effect list ("Bin\MapFx.BFL") and draws the map's three picture layers as sprites of a
// screen-aligned scene.
#pragma once

#include "engine/core/ks_handle.h"
#include "game/field3d/ks_object_list.h"
#include "game/field3d/ks_person.h"

// The map's centring offsets (kept by the map; the layers' sprites are placed by them).
extern int g_iMapOffsetX;
extern int g_iMapOffsetY;

// Person IDs: the tag in the top byte, the slot below. Slots are reused once free, so an ID is
// valid only until its record goes; every operation ignores an ID of the wrong tag, an empty
// slot or a slot past the table. Main thread only.
constexpr DWORD kPersonIdTag = 0x01000000;
constexpr DWORD kFxPersonIdTag = 0x02000000;
constexpr char kMapFxList[] = "Bin\\MapFx.BFL";

// Render-target sizes of the manager's 11 viewports, in index order.
struct PersonTargetSize {
  int nWidth, nHeight;
};
constexpr PersonTargetSize kPersonTargetSizes[kPersonTargetCount] = {
    {128, 256}, {256, 128}, {512, 128}, {192, 256}, {128, 384}, {384, 256},
    {256, 256}, {256, 384}, {256, 512}, {512, 256}, {512, 512}};

// A table of owned records by slot: the first add makes 256 slots, an add takes the first empty
// slot below the count, else appends (growing by 128); when every slot is empty again the
// array goes.
template <class Record>
class KsPeopleTable {
 public:
  ~KsPeopleTable() { Clear(); }
  int Add(Record* record);
  // Deletes the record of the slot and empties it.
  void Remove(int slot);
  Record* Get(int slot) const { return slot >= 0 && slot < m_nCount ? m_ppSlots[slot] : nullptr; }
  void Clear();
  int GetCount() const { return m_nCount; }
  int GetCapacity() const { return m_nCapacity; }

 private:
  int m_nCount = 0;
  int m_nCapacity = 0;
  Record** m_ppSlots = nullptr;
};

class CKsPeopleManager {
 public:
  // Reads the map effect list (fatal "MapFxInitCombine" without the file) and, when no manager
  // has set them, sets the game data's people entries (they lead to g_pKsPeopleManager); the
  // manager that set them clears them at its release.
  explicit CKsPeopleManager(KsID world);
  ~CKsPeopleManager();
  CKsPeopleManager(const CKsPeopleManager&) = delete;
  CKsPeopleManager& operator=(const CKsPeopleManager&) = delete;

  // Device options, the scene, the render targets ("RT=") or one viewport, the axes model, the
  // layer scene, viewport and camera. Once, after the resource manager exists.
  void Init();
  void Init(HWND, int, int, int, int, int, int) { Init(); }
  // ReleaseAll, then Shutdown.
  void Release();
  void Stop() { Release(); }
  void ReleaseAll();
  void Shutdown();

  void MapFxInitCombine();

  // Persons.
  int CreatePerson(const char* name);
  int DeletePerson(int id);
  void PlayPersonAction(int id, float step, int endFlag);
  void SetPersonAction(int id, int action, int chain, int crossFade);
  float GetPersonFrame(int id);
  void DrawPerson(int id, int x, int y, float size);
  void SetPersonDirection(int id, int preset);
  int GetPersonDirection(int id);
  void SetPersonOpacity(int id, float opacity);
  void SetPersonLight(int id, int red, int green, int blue, int intensity);
  void ShowPersonShadow(int id, int flag);
  void SetPersonValue(int id, DWORD value);
  DWORD GetPersonValue(int id);
  int GetPersonAvatar(int id, int entry);
  void SetPersonData(int, void*) {}
  KsPerson* GetPerson(int id) const;

  // Effect persons.
  int CreateFxPerson(const char* name);
  // -1 without the list or for n outside 1..count.
  int CreateMapFxPerson(int n);
  int DeleteFxPerson(int id);
  int PlayFxPerson(int id, float step, int restart);
  void ResetFxPerson(int id);
  void SetFxPersonDirection(int id, int preset);
  void DrawFxPerson(int id, int x, int y, int unused, float size);
  KsFxPerson* GetFxPerson(int id) const;

  // Map layers 0..2 (bottom, middle, top); other layers do nothing. The 13 values of the
  // large-image description: picture pixels, y offset, sprite width and height, picture width
  // and height, pixel format, alpha, colour key switch and key, filter.
  void SetLayerImage(int layer, const void* pixels, int y, int width, int height, int imageWidth, int imageHeight,
                     int pixelFormat, int alpha, int colorKey, BYTE red, BYTE green, BYTE blue, int filter);
  void SetLayerPosition(int layer, int x, int y);
  // Shows only that layer's sprite and renders the layer scene; another number hides all
  // and renders nothing.
  void RenderLayer(int layer);
  void SetLayerColor(int layer, int red, int green, int blue, int alpha);

  // Debug.
  void SetTargetBackgrounds(float red, float green, float blue, float alpha);
  // A hidden copy of the axes model hung from the object; the copy's ID.
  KsID AttachAxes(KsID object);
  KsID GetAxesObject(KsID object) const;
  // The axes record of the object, -1 when none.
  int FindAxes(KsID object) const;

  KsID GetWorldID() const { return m_dwWorldID; }
  KsID GetSceneID() const { return m_dwSceneID; }
  KsID GetLayerSceneID() const { return m_dwLayerSceneID; }
  KsID GetLayerSprite(int layer) const { return layer >= 0 && layer < 3 ? m_dwLayerSprites[layer] : 0; }
  const KsPersonTargets& GetTargets() const { return m_Targets; }
  const BflList& GetMapFxList() const { return m_MapFx; }
  const KsPeopleTable<KsPerson>& GetPersonTable() const { return m_Persons; }
  const KsPeopleTable<KsFxPerson>& GetFxPersonTable() const { return m_FxPersons; }

 private:
  void SetDataHooks(bool on);
  void CreateAxesModel();

  std::vector<KsPersonPart> m_AxesParts;
  KsID m_dwAxesModel = 0;
  KsPersonTargets m_Targets;
  KsPeopleTable<KsPerson> m_Persons;
  KsPeopleTable<KsFxPerson> m_FxPersons;
  KsID m_dwLayerSceneID = 0;
  KsID m_dwLayerViewport = 0;
  KsID m_dwLayerSprites[3] = {};
  KsID m_dwWorldID = 0;
  KsID m_dwSceneID = 0;
  BflList m_MapFx;
  bool m_bReleased = false;
  bool m_bOwnsDataHooks = false;
};

extern CKsPeopleManager* g_pKsPeopleManager;
