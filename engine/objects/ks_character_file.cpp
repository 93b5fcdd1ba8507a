// The binary character file: a header chunk, the base object, one record per bone, the pose
// table, an end-of-skeleton marker, then the skins and attachments; every object is followed
// by its own model chunks up to their zero header. The reader builds a character or, merging,
// adds a further file's motions and poses to an existing skeleton. The writer compacts a copy
// of the character and writes that, so the character written stays playable as it was.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "base/core/held_int.h"
#include "engine/core/kestrel_text.h"
#include "engine/core/ks_base_link.h"
#include "engine/core/ks_chunk_io.h"
#include "engine/core/ks_mem_sys.h"
#include "engine/core/ks_scene.h"
#include "engine/core/ks_world.h"
#include "engine/objects/ks_blend_tree.h"
#include "engine/objects/ks_character.h"
#include "engine/objects/ks_geometry_element.h"
#include "engine/objects/ks_motion.h"
#include "engine/objects/ks_object.h"
#include "engine/objects/ks_skin.h"
#include "platform/win32/win_path.h"

namespace {

// Turns a stream of chunks into a character and back. ReadQV4 hands each known chunk to ReadChunk
// when building or MergeChunk when merging, and both keep their progress in one CharacterRead. The
// object's own chunks follow each record of types 6 to 9, so a handler that goes on must have them
// read or skipped, or the object's zero header would end the character. Bones are only collected
// until the end-of-skeleton chunk, where FinishSkeleton links them. WriteQV4 clones the character,
// has Compact pack the clone and emits the chunks in the order the reader needs.
enum : DWORD {
  kChunkHeader = 5,
  kChunkBase = 6,
  kChunkBone = 7,
  kChunkSkin = 8,
  kChunkAttachment = 9,
  kChunkSkeletonEnd = 10,
  kChunkOldPoses = 11,
  kChunkPoses = 24,
};

// Relies on the four object types having consecutive numbers, 6 to 9.
bool IsObjectChunk(DWORD type) { return type >= kChunkBase && type <= kChunkAttachment; }

// Skips one object's chunks up to and including its zero header.
bool SkipObjectChunks(FILE* stream) {
  KsChunkHeader h;
  // A header that cannot be read also leaves the loop and counts as success; only a payload that
  // cannot be skipped gives false.
  while (KSReadChunkHeader(stream, &h) && h.Type != 0)
    if (!KSSkipChunkPayload(stream, h)) return false;
  return true;
}

// The parent is kept by name because its own record may come later in the stream. Merging leaves
// the name empty and uses only the number of records.
struct BoneRecord {
  int nSlot;
  std::string Parent;
};

struct CharacterRead {
  KsCharacter* pCharacter = nullptr;
  Ks3DScene* pScene = nullptr;
  bool bMerge = false;
  bool bHeaderSeen = false;
  // Upper limit for bone records. It is 0 until the header is read, so a bone chunk ahead of the
  // header ends the reading.
  DWORD nBoneCount = 0;
  int nBindFrame = 0;
  // Both offsets stay 0 when building; when merging they are the frame and pose counts from before
  // the first chunk.
  int nFrameOffset = 0;
  int nPoseOffset = 0;
  std::vector<BoneRecord> Bones;
  int nSkinsRead = 0;
  int nAttachmentsRead = 0;
};

// A new object of the scene with the default name, its chunks read from the stream.
KsObject* ReadNewObject(Ks3DScene* scene, FILE* stream, const char* defaultName) {
  KsObject* object = scene ? KsGetObject(scene->CreateObject(0)) : nullptr;
  // Even without an object the stream must move past its chunks, so the caller can go on with the
  // next record after a null result.
  if (!object) {
    SkipObjectChunks(stream);
    return nullptr;
  }
  object->SetName(defaultName);
  object->ReadQV4(nullptr, 0, 1, stream, 0);
  return object;
}

void ReadPoses(CharacterRead& r, DWORD type, KsChunkCursor& in) {
  KsBlendTree* tree = r.pCharacter->GetBlendTree();
  const int count = in.I32();
  if (!tree || !in.Ok()) return;
  // An empty table still gives a newly built character pose 0, covering frame 0 alone; a merge
  // leaves the tree as it is.
  if (count < 1) {
    if (!r.bMerge) tree->SetPose(0, 0, 0, 0);
    return;
  }
  for (int i = 0; i < count; ++i) {
    const DWORD defined = in.U32();
    int start = 0, end = 0, cut = 0;
    // The two layouts differ in size: type 24 has four words for every entry, defined or not,
    // while type 11 has the flag alone for an undefined entry and no cut for a defined one, whose
    // cut is then its end.
    if (type == kChunkPoses || defined) {
      start = in.I32();
      end = in.I32();
      cut = type == kChunkPoses ? in.I32() : end;
    }
    // A table that ends early keeps the poses set so far and drops the incomplete entry.
    if (!in.Ok()) return;
    // Merged poses go after the tree's and their frames after the motion's: a file's numbers
    // may be any, so the sums are held to the int range.
    const long long frames = r.nFrameOffset;
    // An undefined entry sets nothing but still uses up its number. With a frame offset of 120 and
    // a pose offset of 3, entry 1 at frames 10 to 20 becomes pose 4 at 130 to 140.
    if (defined)
      tree->SetPose(HeldToInt(static_cast<long long>(i) + r.nPoseOffset), HeldToInt(start + frames),
                    HeldToInt(end + frames), HeldToInt(cut + frames));
  }
}

// Hangs the bones on their parents, sets a fresh controller and takes the bind pose.
void FinishSkeleton(CharacterRead& r) {
  // The links point into the strings of r.Bones, so that vector must not change until LinkSkeleton
  // returns.
  std::vector<KsCharacter::SkeletonLink> links;
  for (const BoneRecord& record : r.Bones) {
    const KsBoneSegment* segment = r.pCharacter->GetBoneSegment(record.nSlot);
    if (segment) links.push_back({record.nSlot, record.Parent.c_str(), segment->nVisible});
  }
  r.pCharacter->LinkSkeleton(links.data(), static_cast<int>(links.size()), true);
  if (KsMotionController* controller = KsCreateMotionController()) r.pCharacter->SetMotionController(controller);
  // Must follow the linking: the inverse bind matrices come from each bone's chain of parents up
  // to the base object.
  r.pCharacter->SetBindPose(r.nBindFrame);
}

// Marks an object as part of the character and gives it the character's tree.
void Adopt(KsCharacter* c, KsObject* object) {
  object->SetMotionBlendTree(c->GetBlendTree());
  object->SetSkinCharacter(c);
}

// One chunk in building mode; false ends the reading.
bool ReadChunk(CharacterRead& r, const KsChunkHeader& h, FILE* stream) {
  KsCharacter* c = r.pCharacter;
  std::vector<BYTE> payload;
  // The whole payload is taken off the stream first, which leaves the stream at the object's own
  // chunks for the record types that have them.
  if (!KSReadChunkPayload(stream, h, &payload)) return false;
  KsChunkCursor in(payload);
  switch (h.Type) {
    case kChunkHeader: {
      char name[256];
      if (!in.Name(name)) return false;
      // This field and the two after the bone count are read only to bring the cursor to the bind
      // frame; skins and attachments are counted as they arrive.
      in.F32();
      const DWORD bones = in.U32();
      in.U32();
      in.U32();
      const int bind = in.I32();
      // A second header ends the reading, and the checks come before anything is stored, so a bad
      // header changes nothing.
      if (!in.Ok() || r.bHeaderSeen) return false;
      // Every bone takes at least one 24-byte chunk: a larger count cannot be in this stream.
      if (bones > static_cast<DWORD>(KSStreamRemaining(stream) / 24 + 1)) return false;
      r.bHeaderSeen = true;
      r.nBoneCount = bones;
      r.nBindFrame = bind;
      if (!name[0]) {
        c->SetName("no_name");
      } else {
        // The base name is part of the full name, so a buffer of the full length plus the
        // terminator holds it. SetName then cuts it to 63 characters.
        std::vector<char> base(std::strlen(name) + 1);
        KSGetFileType(name, nullptr, base.data(), nullptr);
        c->SetName(base.data());
      }
      // The tree has to exist before the base, bones and poses arrive: Adopt passes it to the
      // objects, and ReadPoses drops its table without one.
      c->EnsureBlendTree();
      return true;
    }
    case kChunkBase: {
      // The first base object stays; the chunks of a further one are skipped.
      if (c->GetBaseObject()) return SkipObjectChunks(stream);
      KsObject* base = ReadNewObject(r.pScene, stream, "Base");
      if (!base) return true;
      c->SetBaseObject(KsGetObjectID(base));
      base->Translate(0, 0, 0, 0, 1);
      base->Show(0);
      Adopt(c, base);
      return true;
    }
    case kChunkBone: {
      const DWORD visible = in.U32(), animated = in.U32();
      char parent[256];
      if (!in.Name(parent, "base") || r.Bones.size() >= r.nBoneCount) return false;
      KsObject* bone = r.pScene ? KsGetObject(r.pScene->CreateObject(0)) : nullptr;
      const int slot = bone ? c->AddBoneSegment(-1, KsGetObjectID(bone), visible) : -1;
      // Without a slot the new object would belong to no segment, so it is deleted again and its
      // chunks are skipped to keep the stream in step.
      if (slot < 0) {
        if (bone) r.pScene->DeleteObject(KsGetObjectID(bone), 0);
        return SkipObjectChunks(stream);
      }
      c->SetBoneAnimated(slot, animated);
      // The slot is stored because it need not equal the record's position: AddBoneSegment fills
      // empty slots first.
      r.Bones.push_back({slot, parent});
      bone->SetName("no_name");
      bone->ReadQV4(nullptr, 0, 1, stream, 0);
      bone->Show(visible ? 1 : 0);
      Adopt(c, bone);
      return true;
    }
    case kChunkPoses:
    case kChunkOldPoses:
      ReadPoses(r, h.Type, in);
      return true;
    case kChunkSkeletonEnd:
      FinishSkeleton(r);
      return true;
    case kChunkSkin:
      if (KsObject* skin = ReadNewObject(r.pScene, stream, "NIL")) c->AddSkin(skin);
      return true;
    case kChunkAttachment: {
      char bone[256];
      if (!in.Name(bone, "base")) return false;
      // An unknown bone name gives -1, which hangs the attachment on the base object. The bone
      // records must therefore come before the attachments.
      const int index = c->FindBoneIndex(bone);
      if (KsObject* attachment = ReadNewObject(r.pScene, stream, "NIL")) c->AddAttachment(attachment, index, 1);
      return true;
    }
    default:
      return true;
  }
}

// One chunk in merge mode: objects' chunks go into the existing objects in append mode.
bool MergeChunk(CharacterRead& r, const KsChunkHeader& h, FILE* stream) {
  KsCharacter* c = r.pCharacter;
  if (h.Type == kChunkPoses || h.Type == kChunkOldPoses) {
    std::vector<BYTE> payload;
    if (!KSReadChunkPayload(stream, h, &payload)) return false;
    KsChunkCursor in(payload);
    ReadPoses(r, h.Type, in);
    return true;
  }
  // Header, object record and end-of-skeleton payloads are passed over unread, so name, bind frame
  // and hierarchy stay those of the existing character.
  if (!KSSkipChunkPayload(stream, h)) return false;
  if (!IsObjectChunk(h.Type)) return true;
  KsObject* target = nullptr;
  if (h.Type == kChunkBase) {
    target = c->GetBaseObject();
  } else if (h.Type == kChunkBone) {
    // Records are matched by position, not by name: the third bone record, with two already
    // counted, goes into slot 2. The count rises even when the slot is empty, so later records
    // keep their places.
    const KsBoneSegment* segment = c->GetBoneSegment(static_cast<int>(r.Bones.size()));
    r.Bones.push_back({static_cast<int>(r.Bones.size()), {}});
    target = segment ? segment->pObject : nullptr;
  } else if (h.Type == kChunkSkin) {
    target = KsGetObject(c->GetSkinID(r.nSkinsRead++));
  } else {
    target = KsGetObject(c->GetAttachmentID(r.nAttachmentsRead++));
  }
  if (!target) return SkipObjectChunks(stream);
  target->ReadQV4(nullptr, 0, 1, stream, 1);
  return true;
}

// ---- Compaction helpers ----

bool IsZeroPositionTrack(const KsMotionTrack* t, int frames) {
  if (!t || t->nKind != KS_TRACK_POSITION || t->bKeyed || !t->pValues) return false;
  // Three floats per frame, each allowed to be up to 0.001 away from zero.
  for (int i = 0; i < frames * 3; ++i)
    if (std::fabs(t->pValues[i]) > 0.001f) return false;
  return true;
}

// Old frames are inclusive at both ends; the new end follows from the unchanged length.
struct PoseMove {
  int nOldStart, nOldEnd, nNewStart;
};

// Rebuilds the object's motion with the poses moved to their new starts; per-frame tracks are
// resampled, keyed tracks copied. With dropZero the first all-zero per-frame position track
// goes.
void RebuildMotion(KsObject* object, const std::vector<PoseMove>& moves, int totalFrames, bool dropZero) {
  const KsMotion* old = object ? object->GetMotion() : nullptr;
  if (!old) return;
  const int oldFrames = old->nFrameCount;
  // -1 means no per-frame position track met yet, -2 that the first one holds real movement.
  // Either way nothing is dropped, and -2 also stops the search, so a later all-zero track stays.
  int dropped = -1;
  for (int s = 0; dropZero && s < old->nSlotCount && dropped < 0; ++s)
    if (old->ppSlots[s] && old->ppSlots[s]->nKind == KS_TRACK_POSITION && !old->ppSlots[s]->bKeyed)
      dropped = IsZeroPositionTrack(old->ppSlots[s], oldFrames) ? s : -2;
  const int slots = old->nSlotCount - (dropped >= 0 ? 1 : 0);
  // Keep the old tracks alive while the new motion takes the object's holder.
  KsMotion* keep = const_cast<KsMotion*>(old);
  // This extra use is given back by KsReleaseMotion at the end; every path from here must reach
  // it.
  ++keep->nUsers;
  const float base[3] = {old->BasePosition[0], old->BasePosition[1], old->BasePosition[2]};
  // At least one slot is asked for, even when the dropped track was the only one.
  object->CreateMotion(std::max(slots, 1), totalFrames, base);
  int target = 0;
  for (int s = 0; s < keep->nSlotCount; ++s) {
    const KsMotionTrack* t = keep->ppSlots[s];
    // The dropped slot does not advance the target, so later tracks move down by one, while an
    // empty slot keeps its place.
    if (s == dropped) continue;
    const int slot = target++;
    if (!t) continue;
    if (t->bKeyed) {
      object->AddMotionTrack(slot, t->nKind, t->nKeyCount, t->pKeyFrames, t->pValues);
      continue;
    }
    const int n = static_cast<int>(t->nFloatsPerKey);
    // Frames that no pose covers, apart from frame 0, stay zero.
    std::vector<float> values(static_cast<size_t>(totalFrames) * n, 0.0f);
    auto copyFrame = [&](int to, int from) {
      if (to < 0 || to >= totalFrames || oldFrames < 1) return;
      // A pose may reach past the motion: with 50 old frames, a pose of 40 to 60 repeats frame 49
      // for its frames 50 to 60.
      from = std::clamp(from, 0, oldFrames - 1);
      std::memcpy(&values[static_cast<size_t>(to) * n], &t->pValues[static_cast<size_t>(from) * n],
                  sizeof(float) * static_cast<size_t>(n));
    };
    // Frame 0 is carried over by itself because the packed poses start at frame 1.
    copyFrame(0, 0);
    for (const PoseMove& m : moves)
      for (int f = m.nOldStart; f <= m.nOldEnd; ++f) copyFrame(m.nNewStart + f - m.nOldStart, f);
    object->AddMotionTrack(slot, t->nKind, 0, nullptr, values.data());
  }
  KsReleaseMotion(keep);
}

}  // namespace

bool KSSkipCharacterChunks(FILE* stream) {
  KsChunkHeader h;
  // The record's payload lies before the object's chunks, so the two skips must run in this order.
  while (KSReadChunkHeader(stream, &h) && h.Type != 0)
    if (!KSSkipChunkPayload(stream, h) || (IsObjectChunk(h.Type) && !SkipObjectChunks(stream))) return false;
  return true;
}

void KsCharacter::EnsureBlendTree() {
  // Without a scene or world nothing is made, and the character stays without a tree.
  if (!m_pBlendTree && m_pScene && m_pScene->GetWorldPointer())
    SetBlendTree(KsGetBlendTree(m_pScene->GetWorldPointer()->CreateBlendTree()));
}

// Works in two passes. The first sets parents and draws a line from each undrawn parent to its
// child; the second gives undrawn bones that still have no geometry a short stub. Names are looked
// up among the character's bones, so all of them must have been added before the call.
void KsCharacter::LinkSkeleton(const SkeletonLink* links, int count, bool binaryNames) {
  auto namesBase = [binaryNames](const char* name) {
    return KSStringCompare(name, "NULL", 1) || KSStringCompare(name, "Base", 1) ||
           (binaryNames && (!*name || KSStringCompare(name, "no_name", 1)));
  };
  auto drawn = [&](int slot) {
    for (int i = 0; i < count; ++i)
      if (links[i].nSlot == slot) return links[i].bDrawn != 0;
    // A slot that is not among the links counts as drawn and gets no line.
    return true;
  };
  KsWorld* world = m_pScene ? m_pScene->GetWorldPointer() : nullptr;
  const int material = world ? world->GetSkeletonLineMaterial() : -1;
  float longest = -1.0f;
  for (int i = 0; i < count; ++i) {
    const KsBoneSegment* segment = GetBoneSegment(links[i].nSlot);
    if (!segment) continue;
    KsObject* bone = segment->pObject;
    if (namesBase(links[i].pParent)) {
      if (m_pBaseObject) bone->SetParent(KsGetObjectID(m_pBaseObject));
      continue;
    }
    const int parentSlot = FindBoneIndex(links[i].pParent);
    const KsBoneSegment* parent = GetBoneSegment(parentSlot);
    // A parent name that matches no bone leaves the bone's parent as it was.
    if (!parent) continue;
    bone->SetParent(KsGetObjectID(parent->pObject));
    if (drawn(parentSlot)) continue;
    // The line belongs to the parent and runs from the child's base position to the parent's
    // origin; a child without a motion base position gives a line of no length.
    const float* pivot = bone->GetMotionBasePosition();
    const float points[6] = {pivot ? pivot[0] : 0.0f, pivot ? pivot[1] : 0.0f, pivot ? pivot[2] : 0.0f, 0, 0, 0};
    parent->pObject->AddLinesElement(1, material, points, 2, 1);
    // Squared lengths are compared, so one square root after the loop is enough.
    longest = std::max(longest, points[0] * points[0] + points[1] * points[1] + points[2] * points[2]);
  }
  // A fifth of the longest line drawn: a child at (3, 4, 0) gives 25, a length of 5 and a stub of
  // 1. Without such lines the stub has no length.
  const float stub = longest > 0.0f ? 0.2f * std::sqrt(longest) : 0.0f;
  for (int i = 0; i < count; ++i) {
    const KsBoneSegment* segment = GetBoneSegment(links[i].nSlot);
    // Parents that got a line in the first pass already have geometry here, so the stubs go to the
    // ends of the chains.
    if (!segment || links[i].bDrawn || segment->pObject->GetGeometryHead()) continue;
    const float points[6] = {stub, 0, 0, 0, 0, 0};
    segment->pObject->AddLinesElement(1, material, points, 2, 1);
  }
}

int KsCharacter::ReadQV4(const char* name, FILE* stream, int merge) {
  FILE* own = nullptr;
  // A stream passed in is read from where it stands and left open for the caller; only a file
  // opened here is closed here.
  if (!stream) {
    if (!name || !(own = KSBaseOpenPackFile(name))) return 0;
    stream = own;
  }
  CharacterRead r;
  r.pCharacter = this;
  r.pScene = m_pScene;
  r.bMerge = merge != 0;
  if (r.bMerge) {
    // Taken before the loop, because merging appends to these motions and would change the count.
    // The first bone whose motion has frames sets the offset for all poses.
    for (int i = 0; i < m_nBoneCount && !r.nFrameOffset; ++i)
      if (m_ppBones[i] && m_ppBones[i]->pObject->GetMotion()) r.nFrameOffset = m_ppBones[i]->pObject->GetMotion()->nFrameCount;
    r.nPoseOffset = m_pBlendTree ? m_pBlendTree->GetPoseCount() : 0;
  }
  KsChunkHeader h;
  while (KSReadChunkHeader(stream, &h) && h.Type != 0) {
    const bool known = h.Type == kChunkHeader || IsObjectChunk(h.Type) || h.Type == kChunkSkeletonEnd ||
                       h.Type == kChunkOldPoses || h.Type == kChunkPoses;
    // Unknown types lose only their payload, so such a chunk must not be followed by chunks of its
    // own.
    const bool go = !known                 ? KSSkipChunkPayload(stream, h)
                    : r.bMerge             ? MergeChunk(r, h, stream)
                                           : ReadChunk(r, h, stream);
    // A chunk that fails ends the loop, but what was read before it stays in the character and the
    // result is still 1.
    if (!go) break;
  }
  if (own) std::fclose(own);
  return 1;
}

void KsCharacter::WriteQV4(const char* name, FILE* stream) {
  FILE* own = nullptr;
  if (!stream) {
    if (!name) return;
    if (!(own = KSCreateModelFile(m_pScene ? m_pScene->GetWorldPointer() : nullptr, name))) return;
    stream = own;
  }
  // The compacted character is a copy made for the write and deleted after it.
  const KsID copyID = Clone();
  KsCharacter* copy = KsGetCharacter(copyID);
  if (copy) {
    // The clone has the same slots only until Compact packs them, so the flags must be copied by
    // index before that call.
    for (int i = 0; i < m_nBoneCount; ++i)
      if (m_ppBones[i] && copy->GetBoneSegment(i)) copy->SetBoneAnimated(i, m_ppBones[i]->bAnimated);
    copy->m_nBindFrame = m_nBindFrame;
    copy->Compact();
  }
  // If no clone could be made, this character is written as it stands, not compacted.
  const KsCharacter& c = copy ? *copy : *this;
  // Filled slots are counted, since the tables may have gaps and the reader accepts no more bone
  // records than the header states.
  int bones = 0, skins = 0, attachments = 0;
  for (int i = 0; i < c.m_nBoneCount; ++i) bones += c.m_ppBones[i] ? 1 : 0;
  for (int i = 0; i < c.m_nSkinCount; ++i) skins += c.m_ppSkins[i] ? 1 : 0;
  for (int i = 0; i < c.m_nAttachmentCount; ++i) attachments += c.m_ppAttachments[i] ? 1 : 0;
  KsChunkWriter header;
  header.Name(c.m_szName);
  header.F32(c.m_fFrameRate);
  header.U32(static_cast<DWORD>(bones));
  header.U32(static_cast<DWORD>(skins));
  header.U32(static_cast<DWORD>(attachments));
  header.U32(static_cast<DWORD>(c.m_nBindFrame));
  header.Write(stream, kChunkHeader, 0);
  KSWriteChunkHeader(stream, kChunkBase, 0, 0);
  // The base record is written in any case, so without a base object a lone zero header must stand
  // for its empty chunk list.
  if (c.m_pBaseObject) c.m_pBaseObject->WriteQV4("NIL", stream, 1);
  else KSWriteChunkHeader(stream, 0, 0, 0);
  auto parentName = [](const KsObject* object) {
    const KsObject* parent = object->GetParent();
    return parent && parent->GetName()[0] ? parent->GetName() : nullptr;
  };
  // A missing name becomes a single zero word, so the field is still there for the reader.
  auto nameField = [](KsChunkWriter& w, const char* text) {
    if (text) w.Name(text);
    else w.U32(0);
  };
  for (int i = 0; i < c.m_nBoneCount; ++i) {
    const KsBoneSegment* bone = c.m_ppBones[i];
    if (!bone) continue;
    KsChunkWriter record;
    record.U32(bone->nVisible);
    record.U32(bone->bAnimated);
    nameField(record, parentName(bone->pObject));
    record.Write(stream, kChunkBone, 0);
    bone->pObject->WriteQV4("NIL", stream, 1);
  }
  KsChunkWriter poses;
  const int poseCount = c.m_pBlendTree ? c.m_pBlendTree->GetPoseCount() : 0;
  poses.U32(static_cast<DWORD>(poseCount));
  for (int i = 0; i < poseCount; ++i) {
    const KsPose* pose = c.m_pBlendTree->GetPose(i);
    // All four words are written for an undefined pose too, because the reader takes four per
    // entry for this type.
    poses.U32(pose ? 1 : 0);
    poses.U32(static_cast<DWORD>(pose ? pose->nStart : 0));
    poses.U32(static_cast<DWORD>(pose ? pose->nEnd : 0));
    poses.U32(static_cast<DWORD>(pose ? pose->nCut : 0));
  }
  poses.Write(stream, kChunkPoses, 0);
  // Goes after the bones, since it makes the reader link them.
  KSWriteChunkHeader(stream, kChunkSkeletonEnd, 0, 0);
  // Numbers the written skins without gaps, whatever their slots; the attachments start again at
  // 0.
  DWORD number = 0;
  for (int i = 0; i < c.m_nSkinCount; ++i)
    if (c.m_ppSkins[i]) {
      KSWriteChunkHeader(stream, kChunkSkin, number++, 0);
      c.m_ppSkins[i]->WriteQV4("NIL", stream, 1);
    }
  number = 0;
  for (int i = 0; i < c.m_nAttachmentCount; ++i)
    if (c.m_ppAttachments[i]) {
      KsChunkWriter record;
      nameField(record, parentName(c.m_ppAttachments[i]));
      record.Write(stream, kChunkAttachment, number++);
      c.m_ppAttachments[i]->WriteQV4("NIL", stream, 1);
    }
  KSWriteChunkHeader(stream, 0, 0, 0);
  if (copy) {
    // The scene's deletion also unregisters and unchains the copy; without a scene the registry
    // entry has to be removed by hand first.
    if (m_pScene) {
      m_pScene->DeleteCharacter(copyID);
    } else {
      KsUnregisterCharacter(copy);
      KsDestroyCharacter(copy);
    }
  }
  if (own) std::fclose(own);
}

// Changes this character in place. Bones and skins are packed first; each early return after that
// leaves poses and motions as they were, still matching each other.
void KsCharacter::Compact() {
  // 1. Drop empty slots and unused leaf bones right below the base object; pack the rest.
  std::vector<int> newIndex(static_cast<size_t>(m_nBoneCount), -1);
  // Reads the skins' bone lists by old slot number, so it is valid only before the influences are
  // renumbered.
  auto usedBySkin = [&](int bone) {
    for (int s = 0; s < m_nSkinCount; ++s) {
      const KsSkinRecord* record = m_ppSkins[s] ? m_ppSkins[s]->GetSkinRecord() : nullptr;
      for (int b = 0; record && b < record->nBoneCount; ++b)
        if (record->pBones[b] == bone) return true;
    }
    return false;
  };
  auto hasChild = [&](const KsObject* object) {
    for (int i = 0; i < m_nBoneCount; ++i)
      if (m_ppBones[i] && m_ppBones[i]->pObject->GetParent() == object) return true;
    for (int i = 0; i < m_nAttachmentCount; ++i)
      if (m_ppAttachments[i] && m_ppAttachments[i]->GetParent() == object) return true;
    return false;
  };
  int kept = 0;
  for (int i = 0; i < m_nBoneCount; ++i) {
    KsBoneSegment* bone = m_ppBones[i];
    if (!bone) continue;
    KsObject* object = bone->pObject;
    // One pass is enough: removing a leaf below the base object takes no child from any other
    // bone.
    if (object->GetParent() == m_pBaseObject && !hasChild(object) && !usedBySkin(i)) {
      // The slot is cleared before the scene deletes the object, so a lookup during the deletion
      // finds no freed segment.
      KSMemFree(bone);
      m_ppBones[i] = nullptr;
      if (m_pScene) m_pScene->DeleteObject(KsGetObjectID(object), 0);
      continue;
    }
    newIndex[static_cast<size_t>(i)] = kept;
    // Clearing comes before storing, because both slots are the same while nothing has been
    // dropped. Slots A, empty, C give the new numbers 0, -1, 1, and C moves to slot 1.
    m_ppBones[i] = nullptr;
    m_ppBones[kept++] = bone;
  }
  for (int i = kept; i < m_nBoneCapacity; ++i) m_ppBones[i] = nullptr;
  m_nBoneCount = kept;

  // 2. Renumber every skin's influences and rebuild its bone list.
  for (int s = 0; s < m_nSkinCount; ++s) {
    KsObject* skin = m_ppSkins[s];
    if (!skin) continue;
    for (KsGeometry* element = skin->GetGeometryHead(); element; element = element->pNext)
      if (KsMeshData* mesh = element->Mesh())
        for (KsVertexWeight& weight : mesh->Weights) {
          const int bone = static_cast<int>(weight.Bone);
          // Numbers outside the old table stay as they are.
          if (bone >= 0 && bone < static_cast<int>(newIndex.size())) weight.Bone = static_cast<DWORD>(newIndex[static_cast<size_t>(bone)]);
        }
    // Has to follow the renumbering, as the list is built from the new numbers.
    skin->AttachSkin(this);
  }

  // 3-6. Poses laid out again from frame 1 with one spare frame between them; motions rebuilt.
  // A layout longer than any motion a file may hold (poses from a damaged file) is left as it is.
  if (!m_pBlendTree) return;
  // A trial run of the layout in 64 bits, done before anything is created. Once it passes, the int
  // sums below cannot overflow.
  long long packed = 1;
  for (int i = 0; i < m_pBlendTree->GetPoseCount(); ++i)
    if (const KsPose* pose = m_pBlendTree->GetPose(i)) {
      const long long length = static_cast<long long>(pose->nEnd) - pose->nStart;
      const long long tail = static_cast<long long>(pose->nCut) - pose->nEnd;
      if (length < 0 || std::llabs(tail) > kKsMaxMotionFrames) return;
      packed += length + 1;
      if (packed + 1 > kKsMaxMotionFrames) return;
    }
  KsWorld* world = m_pBlendTree->GetWorld();
  // A new tree is filled because the old one may be shared: a clone uses its source's tree, and
  // changing that would move the source's poses.
  KsBlendTree* tree = world ? KsGetBlendTree(world->CreateBlendTree()) : nullptr;
  if (!tree) return;
  std::vector<PoseMove> moves;
  int s = 1;
  for (int i = 0; i < m_pBlendTree->GetPoseCount(); ++i) {
    const KsPose* pose = m_pBlendTree->GetPose(i);
    if (!pose) continue;
    const int length = pose->nEnd - pose->nStart;
    // Each pose keeps its number, and its cut keeps its distance from the end.
    tree->SetPose(i, s, s + length, s + length + (pose->nCut - pose->nEnd));
    moves.push_back({pose->nStart, pose->nEnd, s});
    // Poses 10 to 20 and 50 to 55 become 1 to 11 and 12 to 17. That leaves s at 18 and a total of
    // 19 frames, with frames 0 and 18 outside both poses.
    s += length + 1;
  }
  const int total = s + 1;
  // Packing left no empty slot below the count, so no null check is needed. Only bones may lose an
  // all-zero position track; the base object keeps its own.
  for (int i = 0; i < m_nBoneCount; ++i) RebuildMotion(m_ppBones[i]->pObject, moves, total, true);
  RebuildMotion(m_pBaseObject, moves, total, false);
  // Comes after the last read of the old tree, which may be deleted when this character lets it
  // go.
  SetBlendTree(tree);
  for (int i = 0; i < m_nBoneCount; ++i) m_ppBones[i]->pObject->SetMotionBlendTree(tree);
  if (m_pBaseObject) m_pBaseObject->SetMotionBlendTree(tree);
}
