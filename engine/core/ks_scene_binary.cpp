// The binary scene file: a header chunk, one chunk per object followed by the object's own
// model chunks, and a parent table. Objects are numbered in visit order (skins are counted but
// take no number); the parent table says 0xFFFFFFFF for an object without a numbered parent.
// Each character of the chain follows as a name chunk and the character file's own chunks; a
// character is read back through the scene's character loader, which finds its file by name.
#include <algorithm>
#include <climits>
#include <cstring>
#include <vector>

#include "engine/core/kestrel_text.h"
#include "engine/core/ks_base_link.h"
#include "engine/core/ks_chunk_io.h"
#include "engine/core/ks_scene.h"
#include "engine/core/ks_world.h"
#include "engine/objects/ks_character.h"
#include "engine/objects/ks_object.h"
#include "engine/objects/ks_terrain.h"
#include "platform/win32/win_path.h"

namespace {

enum : DWORD {
  kChunkHeader = 14,
  kChunkCharacter = 15,
  kChunkCamera = 16,
  kChunkModel = 17,
  kChunkLight = 18,
  kChunkTerrain = 19,
  kChunkParents = 20,
};

constexpr DWORD kNoParent = 0xFFFFFFFF;

DWORD ChunkOfKind(int kind) {
  switch (kind) {
    case KS_OBJECT_CAMERA: return kChunkCamera;
    case KS_OBJECT_LIGHT: return kChunkLight;
    case KS_OBJECT_TERRAIN: return kChunkTerrain;
    default: return kChunkModel;
  }
}

}  // namespace

void Ks3DScene::SaveBinary(const char* name, FILE* file, int includeHidden) {
  FILE* own = nullptr;
  if (!file) {
    if (!name) return;
    char path[KS_PATH_LENGTH];
    if (!std::strchr(name, '\\') && m_pWorld) std::snprintf(path, sizeof path, "%s\\%s", m_pWorld->GetScenePath(), name);
    else std::snprintf(path, sizeof path, "%s", name);
    if (!(own = Win32Fopen(path, "wb"))) return;
    file = own;
  }
  std::vector<KsObject*> visited;
  for (KsListNode* node = GetNextDrawnObject(1); node; node = GetNextDrawnObject(0))
    visited.push_back(KsList<KsObject>::DataOf(node));
  if (includeHidden)
    for (KsListNode* node = GetNextHiddenObject(1); node; node = GetNextHiddenObject(0))
      visited.push_back(KsList<KsObject>::DataOf(node));
  std::vector<KsObject*> saved;
  for (KsObject* object : visited)
    if (!object->IsSkin()) saved.push_back(object);

  KsChunkWriter header;
  header.U32(static_cast<DWORD>(visited.size()));
  header.U32(static_cast<DWORD>(saved.size()));
  DWORD characters = 0;
  for (KsCharacter* c = m_pFirstCharacter; c; c = c->GetNextInScene()) ++characters;
  header.U32(characters);
  header.Write(file, kChunkHeader, 0);
  DWORD number = 0;
  for (KsCharacter* c = m_pFirstCharacter; c; c = c->GetNextInScene()) {
    KsChunkWriter chunk;
    chunk.Name(c->GetName());
    chunk.Write(file, kChunkCharacter, number++);
    c->WriteQV4("NIL", file);
  }
  for (size_t n = 0; n < saved.size(); ++n) {
    KsChunkWriter chunk;
    chunk.Name(saved[n]->GetName());
    chunk.Write(file, ChunkOfKind(saved[n]->GetKind()), static_cast<DWORD>(n));
    saved[n]->WriteQV4("NIL", file, 1);
  }
  KsChunkWriter parents;
  for (KsObject* object : saved) {
    DWORD number = kNoParent;
    for (size_t m = 0; object->GetParent() && m < saved.size(); ++m)
      if (saved[m] == object->GetParent()) number = static_cast<DWORD>(m);
    parents.U32(number);
  }
  parents.Write(file, kChunkParents, static_cast<DWORD>(saved.size()));
  if (own) std::fclose(own);
}

int Ks3DScene::LoadBinary(const char* name, KsID* ids, KsID* characters, FILE* file) {
  FILE* own = nullptr;
  if (!file) {
    char path[KS_PATH_LENGTH];
    if (!FindSceneFile(name, path) || !(own = KSBaseOpenPackFile(path))) return 0;
    file = own;
  }
  std::vector<KsID> local;
  KsID* table = nullptr;
  DWORD saved = 0, characterCount = 0;
  std::vector<BYTE> payload;
  KsChunkHeader h;
  while (KSReadChunkHeader(file, &h) && h.Type != 0) {
    const bool object = h.Type >= kChunkCamera && h.Type <= kChunkTerrain;
    if (h.Type == kChunkCharacter) {
      char characterName[256];
      if (!KSReadChunkPayload(file, h, &payload)) break;
      KsChunkCursor in(payload);
      if (!in.Name(characterName)) continue;
      // The loader reads the chunks here only for a qv4 file; any other outcome leaves them,
      // and they are skipped so that their end chunk does not end the scene.
      const long before = std::ftell(file);
      const KsID id = LoadCharacter(characterName, file, 0);
      if (std::ftell(file) == before && !KSSkipCharacterChunks(file)) break;
      if (characters && h.Index < characterCount) characters[h.Index] = id;
      continue;
    }
    if (h.Type != kChunkHeader && h.Type != kChunkParents && !object) {
      if (!KSSkipChunkPayload(file, h)) break;
      continue;
    }
    if (!KSReadChunkPayload(file, h, &payload)) break;
    KsChunkCursor in(payload);
    if (h.Type == kChunkHeader) {
      in.U32();
      const DWORD count = in.U32();
      const DWORD characterTotal = in.U32();
      // A second header, or one whose count no file of this size could hold, is ignored.
      if (!in.Ok() || table || count > static_cast<DWORD>(KSStreamRemaining(file) / 12 + 1)) continue;
      saved = count;
      characterCount = characterTotal;
      if (ids) {
        table = ids;
      } else {
        local.assign(saved, 0);
        table = local.data();
      }
    } else if (object) {
      char objectName[256];
      in.Name(objectName, "NIL");
      const KsID id = h.Type == kChunkCamera  ? CreateCamera(0)
                      : h.Type == kChunkLight ? CreateLight(0)
                      : h.Type == kChunkTerrain ? CreateTerrain(0)
                                                : CreateObject(0);
      KsObject* made = KsGetObject(id);
      if (!made) continue;
      made->ReadQV4(objectName, 0, 1, file, 0);
      if (!table || h.Index >= saved) {
        // Its chunks are consumed; an object that no table entry can hold is not kept.
        DeleteOwnObject(id, 0);
        continue;
      }
      if (h.Type == kChunkTerrain) static_cast<KsTerrain*>(made)->BuildTriangleSets();
      table[h.Index] = id;
    } else if (table) {
      for (DWORD i = 0; i < saved && in.Left() >= 4; ++i) {
        const DWORD parent = in.U32();
        KsObject* child = KsGetObject(table[i]);
        if (child && parent < saved && table[parent]) child->SetParent(table[parent]);
      }
    }
  }
  if (own) std::fclose(own);
  return 1;
}

int Ks3DScene::ReadObjectCount(const char* path) {
  FILE* file = path ? KSBaseOpenPackFile(path) : nullptr;
  if (!file) return 0;
  int count = 0;
  std::vector<BYTE> payload;
  KsChunkHeader h;
  while (KSReadChunkHeader(file, &h) && h.Type != 0) {
    if (h.Type != kChunkHeader) {
      if (!KSSkipChunkPayload(file, h)) break;
      continue;
    }
    if (!KSReadChunkPayload(file, h, &payload)) break;
    KsChunkCursor in(payload);
    in.U32();
    const DWORD saved = in.U32();
    // The largest count of any header: LoadBinary takes one of them, and a table of this size
    // holds what it writes.
    if (in.Ok() && saved <= static_cast<DWORD>(INT_MAX)) count = std::max(count, static_cast<int>(saved));
  }
  std::fclose(file);
  return count;
}
