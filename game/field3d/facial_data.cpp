/*
 * Reads and writes the facial file beside a model and plays its two texture frames on characters
 * kept in a slot table. A caller loads a block with LoadFacialData, takes a slot from
 * RegisterFacialData, hands the block over with SetFacialData and then calls UpdateFacial at every
 * step. The face object is looked up at the first step after new data, not when the data arrives.
 * The slot functions share one table, and a slot number holds only until its character is
 * released.
 */
#include "game/field3d/facial_data.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <strings.h>
#include <vector>

#include "base/core/memory_tracker.h"
#include "base/file/pack_file.h"
#include "engine/core/kestrel_text.h"
#include "engine/core/ks_animation_handles.h"
#include "engine/core/ks_geometry.h"
#include "engine/core/ks_object_handle.h"
#include "platform/win32/win_path.h"

namespace {

constexpr char kFacialTag[] = "BFACIAL";
// The source name the table and the objects are registered under.
constexpr char kFacialSource[] = ".\\Src\\7RFacial";
constexpr int kFirstCapacity = 128;
constexpr int kCapacityStep = 16;

// Slots 0 to count - 1 have been handed out; a null among them is free again. Capacity is the
// allocated length, and all three go back to zero together in FreeTable.
CFacialData** g_ppFacialTable = nullptr;
int g_nFacialCapacity = 0;
int g_nFacialCount = 0;

// The file beside the model: its folder, base name and ".BFB"; empty without a base name.
std::string FacialFileName(const char* modelPath) {
  if (!modelPath) return {};
  const std::size_t length = std::strlen(modelPath) + 1;
  std::vector<char> folder(length), name(length), extension(length);
  KSGetFileType(modelPath, folder.data(), name.data(), extension.data());
  if (!name[0]) return {};
  // A model without a folder names its facial file in the current folder, not the root.
  return folder[0] ? std::string(folder.data()) + "\\" + name.data() + ".BFB" : std::string(name.data()) + ".BFB";
}

std::int32_t ReadInt32(const BYTE* p) {
  std::int32_t v;
  std::memcpy(&v, p, 4);
  return v;
}

void FreeTable() {
  FreeMemory(g_ppFacialTable);
  g_ppFacialTable = nullptr;
  g_nFacialCapacity = g_nFacialCount = 0;
}

void DeleteObject(CFacialData* object) {
  if (!object) return;
  UntrackMemory(object);
  delete object;
}

}  // namespace

FacialFileError ParseFacialFile(const BYTE* data, std::size_t size, FacialDataBlock* block) {
  // Also keeps size - kFacialHeaderSize below from wrapping around. The checks come before the
  // first write to the block, so a refused file leaves it as it was.
  if (size < kFacialHeaderSize) return FacialFileError::kShortHeader;
  if (std::memcmp(data, kFacialTag, sizeof kFacialTag) != 0) return FacialFileError::kWrongTag;
  const std::int32_t kind = ReadInt32(data + 32), bodySize = ReadInt32(data + 36);
  int records = 0;
  if (kind == 0) {
    // The sizes follow from the records: 64 + 50 * 48 + 32 = 2496 here, and 64 + 129 * 48 + 32 =
    // 6288 for kind 1.
    if (bodySize != kFacialKind0BodySize) return FacialFileError::kWrongBodySize;
    records = kFacialKind0Records;
  } else if (kind == 1) {
    if (bodySize != kFacialKind1BodySize) return FacialFileError::kWrongBodySize;
    records = kFacialExpressionCount;
  } else {
    return FacialFileError::kNone;  // a kind of no layout copies nothing
  }
  // The zero-filled body has the full size of its kind and takes only the bytes at hand. A kind 0
  // file cut after 40 + 64 + 48 bytes gives its name, record 0 and 49 records of zeros, which
  // Animate plays as a still frame 0.
  std::vector<BYTE> body(static_cast<std::size_t>(bodySize), 0);
  std::memcpy(body.data(), data + kFacialHeaderSize, std::min(body.size(), size - kFacialHeaderSize));
  std::memcpy(block->szName, body.data(), kFacialNameSize);
  block->szName[kFacialNameSize - 1] = '\0';  // a name without its zero would be read past
  for (int i = 0; i < records; ++i) {
    const BYTE* record = body.data() + kFacialNameSize + static_cast<std::size_t>(i) * sizeof(FacialExpression);
    FacialExpression& out = block->records[i];
    out.nFrame0Longest = ReadInt32(record);
    out.nFrame0Shortest = ReadInt32(record + 4);
    out.nFrame1Longest = ReadInt32(record + 8);
    out.nFrame1Shortest = ReadInt32(record + 12);
    std::memset(out.reserved, 0, sizeof out.reserved);
  }
  return FacialFileError::kNone;
}

int LoadFacialData(const char* modelPath, FacialDataBlock* block, int size, int mode) {
  const std::string fileName = FacialFileName(modelPath);
  if (fileName.empty() || mode != 1 || size != static_cast<int>(sizeof(FacialDataBlock)) || !block) return 0;
  DWORD fileSize = 0;
  FILE* file = OpenPackFile(fileName.c_str(), &fileSize, 0);
  if (!file) return 0;
  // Header and the largest body; a longer file has nothing more to give.
  std::vector<BYTE> bytes(kFacialHeaderSize + kFacialKind1BodySize);
  bytes.resize(std::fread(bytes.data(), 1, bytes.size(), file));
  std::fclose(file);
  return ParseFacialFile(bytes.data(), bytes.size(), block) == FacialFileError::kNone ? 1 : 0;
}

void SaveFacialData(const char* modelPath, const FacialDataBlock* block, int, int mode, int kind) {
  const std::string fileName = FacialFileName(modelPath);
  if (mode != 1 || fileName.empty() || !block) return;
  FILE* file = Win32Fopen(fileName.c_str(), "wb");
  if (!file) return;
  if (kind == 0 || kind == 1) {
    const int records = kind == 0 ? kFacialKind0Records : kFacialExpressionCount;
    // The header starts as zeros, so the tag's field is padded up to the kind at byte 32. Kind 0
    // comes to 40 + 2496 = 2536 bytes in all.
    BYTE header[kFacialHeaderSize] = {};
    std::memcpy(header, kFacialTag, sizeof kFacialTag);
    const std::int32_t words[2] = {kind, kind == 0 ? kFacialKind0BodySize : kFacialKind1BodySize};
    std::memcpy(header + 32, words, sizeof words);
    std::fwrite(header, 1, sizeof header, file);
    std::fwrite(block->szName, 1, kFacialNameSize, file);
    for (int i = 0; i < records; ++i) {
      const FacialExpression& r = block->records[i];
      const std::int32_t times[4] = {r.nFrame0Longest, r.nFrame0Shortest, r.nFrame1Longest, r.nFrame1Shortest};
      const BYTE zeros[32] = {};
      std::fwrite(times, 1, sizeof times, file);
      std::fwrite(zeros, 1, sizeof zeros, file);
    }
    const BYTE reserved[32] = {};
    std::fwrite(reserved, 1, sizeof reserved, file);
  }
  std::fclose(file);
}

int CFacialData::ShowFrame(int frame) {
  KsObjectHandle face;
  face.SetID(m_dwFaceObjectID);
  face.PlayTextureAnimation(frame, 0);
  return frame;
}

DWORD CFacialData::SearchFaceObject() {
  KsCharacterHandle character;
  character.SetID(m_dwCharacterID);
  const char* name = m_Data.szName;
  auto named = [name](KsID id) {
    KsObjectHandle object;
    object.SetID(id);
    const char* objectName = object.GetName();
    return id && objectName && strcasecmp(objectName, name) == 0;
  };
  // Each loop runs only while nothing is found, so a bone wins over a skin and a skin over an
  // attachment. The texture is tested after that, on the one object found.
  KsID found = character.GetBoneByName(name);
  for (int i = 0, n = character.GetSkinCount(); !found && i < n; ++i) {
    if (const KsID skin = character.GetSkin(i); named(skin)) found = skin;
  }
  for (int i = 0, n = character.GetAttachmentCount(); !found && i < n; ++i) {
    if (const KsID attachment = character.GetAttachment(i); named(attachment)) found = attachment;
  }
  KsObjectHandle face;
  face.SetID(found);
  if (!found || !face.HasAnimatedTexture()) return 0;
  face.PlayTextureAnimation(0, 0);
  return found;
}

int CFacialData::Animate(float step) {
  if (m_nLookUp) {
    // Cleared before the search, so a face that is not found is not searched again at every step,
    // only after the next SetFacialData.
    m_nLookUp = 0;
    if (m_Data.szName[0]) m_dwFaceObjectID = SearchFaceObject();
  }
  if (!m_dwFaceObjectID) return -1;
  // An expression outside 0 to 128 plays record 0. The comparison below uses the number as given,
  // so a change from 200 to 300 still restarts with frame 0.
  const int index = m_nExpression >= 0 && m_nExpression < kFacialExpressionCount ? m_nExpression : 0;
  int shown = -1;
  if (m_nExpression != m_nLastExpression) {
    // With the switch at 1 the next timeout shows frame 0 and draws its time; the timer keeps what
    // was left from the old expression.
    m_nSwitch = 1;
    m_nLastExpression = m_nExpression;
    shown = ShowFrame(0);
  }
  const FacialExpression& r = m_Data.records[index];
  // Two times of 0 mean that a frame is not used: the face rests on the other one and the timer
  // stands still. If both frames have none, frame 0 wins.
  if (r.nFrame1Longest == 0 && r.nFrame1Shortest == 0) return ShowFrame(0);
  if (r.nFrame0Longest == 0 && r.nFrame0Shortest == 0) return ShowFrame(1);
  // The new time replaces the timer, so the overshoot is lost. A time of 100 with steps of 30
  // leaves 70, 40, 10 and then -20, and the fourth step changes the frame.
  m_fTimer -= step;
  if (m_fTimer >= 0.0f) return shown;
  // The next frame's time: the shortest when both are equal, else drawn between them (0 when the
  // longest is the smaller).
  auto draw = [](std::int32_t longest, std::int32_t shortest) {
    return shortest == longest ? static_cast<float>(shortest)
                               : KSRandom(static_cast<float>(shortest), static_cast<float>(longest));
  };
  if (m_nSwitch == 1) {
    m_nSwitch = 0;
    m_fTimer = draw(r.nFrame0Longest, r.nFrame0Shortest);
    return ShowFrame(0);
  }
  m_nSwitch = 1;
  m_fTimer = draw(r.nFrame1Longest, r.nFrame1Shortest);
  return ShowFrame(1);
}

CFacialData* GetFacialObject(int slot) {
  if (!g_ppFacialTable || slot < 0 || slot >= g_nFacialCount) return nullptr;
  return g_ppFacialTable[slot];
}

int RegisterFacialData(DWORD characterID) {
  if (!g_ppFacialTable) {
    g_ppFacialTable = static_cast<CFacialData**>(
        AllocateZeroedMemory(kFirstCapacity, sizeof(CFacialData*), kFacialSource, __LINE__));
    if (!g_ppFacialTable) return -1;
    g_nFacialCapacity = kFirstCapacity;
    g_nFacialCount = 0;
  }
  // The whole range is scanned before a free slot is used, because the character may sit behind
  // the gap. With slots {A, null, C}, C gets 2 back and a new character gets 1.
  int slot = g_nFacialCount;
  for (int i = 0; i < g_nFacialCount; ++i) {
    if (g_ppFacialTable[i] && g_ppFacialTable[i]->m_dwCharacterID == characterID) return i;
    if (!g_ppFacialTable[i] && slot == g_nFacialCount) slot = i;
  }
  auto* object = new (std::nothrow) CFacialData;
  if (!object) return -1;
  TrackMemory(object, static_cast<int>(sizeof(CFacialData)), kFacialSource, __LINE__);
  if (slot == g_nFacialCount) {
    // Grows while one entry is still spare: at a count of 127 the 128 entries become 144. The
    // local pointer leaves the global table and capacity as they were if growing fails.
    if (g_nFacialCount + 1 >= g_nFacialCapacity) {
      const int capacity = g_nFacialCapacity + kCapacityStep;
      auto* grown = static_cast<CFacialData**>(
          ReallocateMemory(g_ppFacialTable, static_cast<std::size_t>(capacity), sizeof(CFacialData*),
                           kFacialSource, __LINE__));
      if (!grown) {
        DeleteObject(object);
        return -1;
      }
      std::fill(grown + g_nFacialCapacity, grown + capacity, nullptr);
      g_ppFacialTable = grown;
      g_nFacialCapacity = capacity;
    }
    ++g_nFacialCount;
  }
  g_ppFacialTable[slot] = object;
  object->m_dwCharacterID = characterID;
  return slot;
}

int SetFacialData(int slot, const FacialDataBlock* block, int size, int mode) {
  CFacialData* object = GetFacialObject(slot);
  if (!object || size != static_cast<int>(sizeof(FacialDataBlock)) || !block) return 0;
  if (mode != 1) return 1;
  object->m_dwFlags |= 1;
  object->m_Data = *block;
  object->m_Data.szName[kFacialNameSize - 1] = '\0';
  // Makes the next Animate look for the face under the new name. Before any data is given,
  // UpdateFacial stores the expression but does not animate.
  object->m_nLookUp = 1;
  return 1;
}

void UpdateFacial(int slot, int expression, int, float step) {
  CFacialData* object = GetFacialObject(slot);
  if (!object) return;
  object->m_nExpression = expression;
  if (object->m_dwFlags & 1) object->Animate(step);
}

void ReleaseFacialData(DWORD characterID) {
  if (!g_ppFacialTable) return;
  for (int i = 0; i < g_nFacialCount; ++i) {
    if (!g_ppFacialTable[i] || g_ppFacialTable[i]->m_dwCharacterID != characterID) continue;
    DeleteObject(g_ppFacialTable[i]);
    g_ppFacialTable[i] = nullptr;
    // Callers hold slot numbers, so the other objects are not moved and the count does not shrink.
    // Only an empty table goes, and numbering then starts at 0 again.
    if (std::all_of(g_ppFacialTable, g_ppFacialTable + g_nFacialCount, [](CFacialData* p) { return !p; })) FreeTable();
    return;
  }
}

void ReleaseAllFacialData() {
  if (!g_ppFacialTable) return;
  for (int i = 0; i < g_nFacialCount; ++i) DeleteObject(g_ppFacialTable[i]);
  FreeTable();
}

int GetFacialCapacity() { return g_nFacialCapacity; }
int GetFacialCount() { return g_nFacialCount; }
