// Material textures: frames and slots, the texture search and loading, made textures, pieces,
// sharing, release, splitting, saving, pixel access; the world's texture-frame shutdown step.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "base/core/checked_size.h"
#include "engine/core/kestrel_text.h"
#include "engine/core/ks_base_link.h"
#include "engine/core/ks_geometry.h"
#include "engine/core/ks_id.h"
#include "engine/core/ks_material.h"
#include "engine/core/ks_mem_sys.h"
#include "engine/core/ks_world.h"
#include "engine/render/ks_texture_record.h"

namespace {

// Keeps a material's textures as a table of frames, each with an array of stage slots that point
// to reference-counted records. The loading and making methods call PrepareSlot to empty a slot,
// obtain a record, store it with FillSlot and then let UpdateTextureFlag look for a usable
// texture. One record may sit in several slots; the back-end texture goes when DropReference takes
// away the last reference. Slots of frames listed in the world are mirrored in its name index, so
// GivenUp must run before a listed slot loses its record and Taken after it gains one.
int g_nSmallTextures = 0;

// The largest number of columns or rows of a split.
constexpr int kMaxSplitPieces = 63;

// Text longer than the buffer is cut to N - 1 characters and still terminated; null is stored as
// an empty string.
template <size_t N>
void CopyText(char (&out)[N], const char* text) {
  std::snprintf(out, N, "%s", text ? text : "");
}

int DeviceOf(const KsWorld* world) { return world ? world->GetGraphicsSystemID() : -1; }

// Drops one reference; at fewer than 1 the back-end texture and the record go.
void DropReference(KsStageTexture* t, int deviceIndex) {
  if (!t) return;
  // The back-end texture goes first because its index is read from the record. With two slots
  // sharing a record, the first drop takes the count from 2 to 1 and frees nothing.
  if (--t->RefCount < 1) {
    KSReleaseTexture(deviceIndex, t->DeviceIndex);
    KSMemFree(t);
  }
}

// The record starts zeroed with one reference, which belongs to the slot it will be put into. The
// line is the caller's, so allocations are booked under the place that asked for them. Null when
// memory runs out.
KsStageTexture* NewRecord(int line) {
  auto* t = static_cast<KsStageTexture*>(KSMemAllocStatic(sizeof(KsStageTexture), "KsMaterial", line));
  if (t) {
    KSMemSet(t, 0, sizeof(KsStageTexture));
    t->RefCount = 1;
  }
  return t;
}

// A record for a texture the material makes itself (from pixels or as a render target): name,
// size, default mip levels, plain mapping and its format word.
KsStageTexture* NewMadeRecord(int line, const char* name, int width, int height, int formatWord) {
  KsStageTexture* t = NewRecord(line);
  if (!t) return nullptr;
  CopyText(t->Name, name);
  t->Width = width;
  t->Height = height;
  t->MipLevels = KSGetDefaultMipmapLevels();
  t->MapKind = 1;
  t->FormatWord = formatWord;
  return t;
}

// Texture modulated by diffuse; alpha modulated in stage 0, passed on in the others.
void SetDefaultBlending(KsStageTexture* t, int stage) {
  t->TexCoordSet = 0;
  t->ColorOp = D3DTOP_MODULATE;
  t->ColorArg1 = D3DTA_TEXTURE;
  t->ColorArg2 = D3DTA_DIFFUSE;
  // From stage 1 on, SELECTARG2 ignores AlphaArg1 and hands on the alpha that the previous stage
  // produced.
  t->AlphaOp = stage == 0 ? D3DTOP_MODULATE : D3DTOP_SELECTARG2;
  t->AlphaArg1 = D3DTA_TEXTURE;
  t->AlphaArg2 = stage == 0 ? D3DTA_DIFFUSE : D3DTA_CURRENT;
}

// A name split into its parts (each as long as the name).
struct TexturePathParts {
  // The members are built in declaration order, so Directory must stay ahead of Base and
  // Extension, which copy its zero-filled buffer. Each is as long as the whole path plus one,
  // because any part may take up nearly all of it. The path must not be null.
  explicit TexturePathParts(const char* path)
      : Directory(std::strlen(path) + 1, '\0'), Base(Directory), Extension(Directory) {
    Type = KSGetFileType(path, Directory.data(), Base.data(), Extension.data());
    // Cuts the zero padding, so that size() and joining agree with the text that was written.
    for (std::string* part : {&Directory, &Base, &Extension}) part->resize(std::strlen(part->c_str()));
  }
  std::string Directory, Base, Extension;
  int Type;
};

// Calls f for every record of the world's texture list, in order, until it returns true.
template <class F>
KsStageTexture* FindInList(KsWorld* world, F f) {
  // f sees no null records, but it sees a shared record once for each slot that holds it.
  if (!world) return nullptr;
  for (KsListNode* node = world->GetTextureFrameList().GetHead(); node; node = node->pNext) {
    const auto* frame = static_cast<const KsTextureFrame*>(node->pData);
    for (int s = 0; frame && s < frame->StageCount; ++s)
      if (KsStageTexture* t = frame->ppStages[s]; t && f(t)) return t;
  }
  return nullptr;
}

// Keeps the world's name index in step with a slot of a listed frame that takes a record or
// gives it up (frames of copies are not listed, and not searched).
// The frame's place in the list, or false for a frame that is not listed.
bool ListOrderOf(KsWorld* world, const KsTextureFrame* frame, unsigned long long* order) {
  if (!world || !frame || !frame->pListNode) return false;
  const auto found = world->GetTextureFrameOrder().find(frame);
  if (found == world->GetTextureFrameOrder().end()) return false;
  *order = found->second;
  return true;
}
// Filed under the folded name, then under frame order and stage, so that iterating a name's
// entries goes frame by frame and stage by stage. The name must be set before this call and stay
// the same while the record is indexed, since GivenUp finds the entry through it.
void Taken(KsWorld* world, const KsTextureFrame* frame, int stage, KsStageTexture* t) {
  unsigned long long order = 0;
  if (t && ListOrderOf(world, frame, &order)) world->GetTextureNameIndex()[KSFoldedName(t->Name)][{order, stage}] = t;
}
// Reads the record's name, so it has to run before the reference is dropped. It also needs the
// frame's order entry, so it has to run before the frame is unlinked.
void GivenUp(KsWorld* world, const KsTextureFrame* frame, int stage, const KsStageTexture* t) {
  unsigned long long order = 0;
  if (!t || !ListOrderOf(world, frame, &order)) return;
  auto& index = world->GetTextureNameIndex();
  const auto entry = index.find(KSFoldedName(t->Name));
  if (entry == index.end()) return;
  entry->second.erase({order, stage});
  // A name without slots is removed, which keeps the index from growing with names no longer in
  // use.
  if (entry->second.empty()) index.erase(entry);
}

// Puts a record made or found for it into a prepared slot of the frame.
void FillSlot(KsWorld* world, const KsTextureFrame* frame, int stage, KsStageTexture** slot, KsStageTexture* t) {
  *slot = t;
  Taken(world, frame, stage, t);
}

// Null passes through, so the result of a failed lookup can be handed in directly.
KsStageTexture* Share(KsStageTexture* t) {
  if (t) ++t->RefCount;
  return t;
}

// Column widths (or row heights) of a split of size n; empty when there would be too many.
bool SplitSize(int n, int largest, int smallest, int* out, int* count) {
  int piece = largest;
  while (piece > n && piece > 0) piece /= 2;
  // For an n below the smallest piece the limit falls with the starting piece, so the loop can
  // still place that one.
  const int low = std::min(smallest, piece);
  int rest = n;
  *count = 0;
  while (rest > low && piece > 0) {
    if (piece <= rest) {
      out[(*count)++] = piece;
      rest -= piece;
      // Stops one short of filling the array with loop pieces: at most 62 get through, which
      // leaves room for the closing piece added after the loop.
      if (*count == kMaxSplitPieces) return false;
    } else {
      piece /= 2;
    }
  }
  if (rest > 0) out[(*count)++] = smallest;
  return true;
}

}  // namespace

// Only the value 1 makes FindOrLoadTexture try the small names first; other values act like 0.
void KSSetSmallTextures(int flag) { g_nSmallTextures = flag; }
int KSGetSmallTextures() { return g_nSmallTextures; }

// Does nothing when a table already exists. Fewer than one frame becomes one, and a negative stage
// count becomes zero; PrepareSlot can add slots later.
void KsMaterial::CreateTextureFrames(int frames, int stagesPerFrame) {
  if (m_ppFrames || !m_pWorld) return;
  const int count = std::max(frames, 1);
  const int stages = std::max(stagesPerFrame, 0);
  // Counts come from files: a bound on each, and sizes in size_t, so that no product wraps
  // into a table smaller than the frames then written into it.
  int tableBytes = 0, slotBytes = 0;
  if (count > KS_MAX_TEXTURE_FRAMES || stages > KS_MATERIAL_STAGES ||
      !CheckedIntByteSize(static_cast<size_t>(count), sizeof(KsTextureFrame*), &tableBytes) ||
      !CheckedIntByteSize(static_cast<size_t>(stages), sizeof(KsStageTexture*), &slotBytes)) {
    KSBaseErrorLog("KsMaterial: %d texture frames of %d stages refused", frames, stagesPerFrame);
    return;
  }
  m_ppFrames = static_cast<KsTextureFrame**>(KSMemAllocStatic(tableBytes, "KsMaterial", __LINE__));
  if (!m_ppFrames) return;
  m_nFrameCount = count;
  for (int f = 0; f < count; ++f) {
    auto* frame = static_cast<KsTextureFrame*>(KSMemAllocStatic(sizeof(KsTextureFrame), "KsMaterial", __LINE__));
    m_ppFrames[f] = frame;
    // A frame that could not be allocated stays as a null entry in the table, which is why users
    // of GetFrame check its result.
    if (!frame) continue;
    *frame = {};
    if (stages > 0) {
      frame->ppStages = static_cast<KsStageTexture**>(KSMemAllocStatic(slotBytes, "KsMaterial", __LINE__));
      if (frame->ppStages) {
        std::fill(frame->ppStages, frame->ppStages + stages, nullptr);
        // Set only once the slot array exists, so loops up to StageCount never touch a null array.
        frame->StageCount = stages;
      }
    }
    frame->pListNode = m_pWorld->GetTextureFrameList().AppendNode(frame);
    // The order number is drawn as the frame is appended, and only for frames that got a list
    // node; ListOrderOf treats the others as not listed.
    if (frame->pListNode) m_pWorld->GetTextureFrameOrder()[frame] = m_pWorld->NextTextureFrameOrder();
  }
  m_fFramePosition = 0.0f;
}

// Null covers a missing table, an index out of range and a frame that was deleted or never
// allocated.
KsTextureFrame* KsMaterial::GetFrame(int i) const {
  return m_ppFrames && i >= 0 && i < m_nFrameCount ? m_ppFrames[i] : nullptr;
}

// Frame -1 means the current frame. The result points into the slot array, so it must not be kept
// across a PrepareSlot call on that frame, which may move the array.
KsStageTexture** KsMaterial::SlotOf(int frame, int stage) const {
  const KsTextureFrame* f = frame == -1 ? GetCurrentFrame() : GetFrame(frame);
  return f && stage >= 0 && stage < f->StageCount ? &f->ppStages[stage] : nullptr;
}

// Makes a one-by-one table if there is none, grows the frame's slot array up to the stage, and
// empties the slot. Asking for stage 3 of a frame with one slot gives four slots, the new ones
// null. The old record is dropped here, before its successor exists, so a caller that fails
// afterwards leaves the slot empty. Unlike SlotOf, it does not accept -1 for the current frame.
KsStageTexture** KsMaterial::PrepareSlot(int frame, int stage) {
  if (!m_ppFrames) CreateTextureFrames(1, 1);
  KsTextureFrame* f = GetFrame(frame);
  if (!f || stage < 0) return nullptr;
  if (stage >= f->StageCount) {
    int bytes = 0;
    // The sum is done in size_t, where the largest int plus one does not overflow.
    if (!CheckedIntByteSize(static_cast<size_t>(stage) + 1, sizeof(KsStageTexture*), &bytes)) return nullptr;
    auto* grown = static_cast<KsStageTexture**>(KSMemReallocStatic(f->ppStages, bytes, "KsMaterial", __LINE__));
    // Pointer and count are changed only after success, so on failure the frame still has its old
    // pair.
    if (!grown) return nullptr;
    std::fill(grown + f->StageCount, grown + stage + 1, nullptr);
    f->ppStages = grown;
    f->StageCount = stage + 1;
  }
  KsStageTexture** slot = &f->ppStages[stage];
  // The index entry goes first, because dropping the reference may free the record whose name is
  // needed to find it.
  GivenUp(m_pWorld, f, stage, *slot);
  DropReference(*slot, DeviceOf(m_pWorld));
  *slot = nullptr;
  return slot;
}

// Only ever raises the flag, on the first record with a device index of 0 or more. Records whose
// back-end texture could not be made do not count.
void KsMaterial::UpdateTextureFlag() {
  if (m_bHasTexture) return;
  for (int f = 0; f < m_nFrameCount && !m_bHasTexture; ++f)
    if (const KsTextureFrame* frame = GetFrame(f))
      for (int s = 0; s < frame->StageCount; ++s)
        if (frame->ppStages[s] && frame->ppStages[s]->DeviceIndex >= 0) m_bHasTexture = 1;
}

// Returns a record carrying one reference for the caller, either shared with a slot that already
// has it or newly loaded, and null when neither works. Colour key, mip levels, alpha, type, alpha
// map and stage blending apply to a new record only; a shared one keeps the settings it was first
// loaded with.
KsStageTexture* KsMaterial::FindOrLoadTexture(const char* name, int colorKeyed, BYTE r, BYTE g, BYTE b,
                                              int mipLevels, int alpha, int type, const char* alphaMapName,
                                              int stage) {
  if (!name || !m_pWorld) return nullptr;
  const TexturePathParts split(name);
  const char* directory = split.Directory.c_str();
  const char* extraPath = m_pWorld->GetExtraPath();
  const char* texturePath = m_pWorld->GetTexturePath();
  char found[KS_PATH_LENGTH];
  auto search = [&](const std::string& base) {
    return KSFindFile(found, directory, base.c_str(), split.Extension.c_str(), extraPath, texturePath, "dds", "tga",
                      "", "") != 0;
  };
  auto known = [&](const std::string& base) {
    return Share(KSFindTextureByName(m_pWorld, directory, base.c_str()));
  };

  bool hit;
  // For "wall" this looks for a file "s_wall", then for a known record of that name, and only then
  // for a file "wall".
  if (g_nSmallTextures == 1) {
    const std::string small = "s_" + split.Base;
    hit = search(small);
    if (!hit) {
      if (KsStageTexture* t = known(small)) return t;
      hit = search(split.Base);
    }
  } else {
    hit = search(split.Base);
  }
  // Without a file the name may still belong to a record in the world, such as one made from
  // pixels or as a render target.
  if (!hit) return known(split.Base);

  const TexturePathParts file(found);
  // Looks again with the directory and base name of the file actually found, since those are what
  // a loaded record stores. This is what keeps one file from being loaded twice.
  if (KsStageTexture* t = Share(KSFindTextureByName(m_pWorld, file.Directory.c_str(), file.Base.c_str()))) return t;

  char alphaPath[KS_PATH_LENGTH];
  bool hasAlphaMap = false;
  // The alpha map is optional: if its file is not found, the texture loads without it and the
  // record's map name stays empty.
  if (alphaMapName && *alphaMapName) {
    const TexturePathParts map(alphaMapName);
    hasAlphaMap = KSFindFile(alphaPath, map.Directory.c_str(), map.Base.c_str(), map.Extension.c_str(), extraPath,
                             texturePath, "dds", "bmp", "jpg", "dds") != 0;
  }

  KsStageTexture* t = NewRecord(__LINE__);
  if (!t) return nullptr;
  CopyText(t->Name, file.Base.c_str());
  CopyText(t->Directory, file.Directory.c_str());
  CopyText(t->AlphaMapName, hasAlphaMap ? alphaMapName : "");
  t->ColorKeyed = colorKeyed;
  t->ColorKey[0] = r;
  t->ColorKey[1] = g;
  t->ColorKey[2] = b;
  t->ColorKey[3] = 255;
  // A colour key turns the alpha flag on, whatever the caller asked for.
  t->Alpha = colorKeyed ? 1 : alpha;
  t->MipLevels = mipLevels;
  t->Type = type;
  t->DeviceIndex = KSLoadTextureFile(DeviceOf(m_pWorld), t, found, hasAlphaMap ? alphaPath : nullptr, 0);
  if (t->DeviceIndex < 0) {
    // Freed directly, as there is no back-end texture to release and no slot or index entry refers
    // to the record yet.
    KSMemFree(t);
    return nullptr;
  }
  SetDefaultBlending(t, stage);
  return t;
}

int KsMaterial::LoadTexture(int frame, int stage, const char* name, int colorKeyed, BYTE r, BYTE g, BYTE b,
                            int mipLevels, int alpha, int type, const char* alphaMapName, int) {
  // Leaves before PrepareSlot, so this name keeps whatever the slot holds.
  if (name && KSStringCompare(name, "NULL", 1)) return -1;
  if (!m_ppFrames) CreateTextureFrames(1, 1);
  KsTextureFrame* f = GetFrame(frame);
  // Taken before PrepareSlot may grow the frame, so that a failed load can put the count back.
  const int stagesBefore = f ? f->StageCount : 0;
  KsStageTexture** slot = PrepareSlot(frame, stage);
  if (!slot) return -1;
  // Negative asks for the default number of levels; 0 is passed on as it is.
  const int levels = mipLevels < 0 ? KSGetDefaultMipmapLevels() : mipLevels;
  KsStageTexture* t = FindOrLoadTexture(name, colorKeyed, r, g, b, levels, alpha, type, alphaMapName, stage);
  if (!t) {
    // Hides the slots added for this load; the array itself keeps its larger size. A slot that
    // existed before stays, but is empty now.
    f->StageCount = stagesBefore;
    return -1;
  }
  FillSlot(m_pWorld, GetFrame(frame), stage, slot, t);
  UpdateTextureFlag();
  return t->DeviceIndex;
}

// The record goes into the slot whatever device index comes back, unlike in LoadTexture. Callers
// tell success by the returned index, and UpdateTextureFlag skips a negative one.
int KsMaterial::CreateTextureFromPixels(int frame, int stage, int width, int height, const char* name,
                                        const void* pixels, int pixelFormat, int alpha, int colorKeyed, BYTE r,
                                        BYTE g, BYTE b) {
  KsStageTexture** slot = PrepareSlot(frame, stage);
  if (!slot) return -1;
  KsStageTexture* t = NewMadeRecord(__LINE__, name, width, height, pixelFormat);
  if (!t) return -1;
  t->Alpha = alpha;
  t->ColorKeyed = colorKeyed;
  t->ColorKey[0] = r;
  t->ColorKey[1] = g;
  t->ColorKey[2] = b;
  t->ColorKey[3] = 255;
  SetDefaultBlending(t, stage);
  // The pixel block holds 4 bytes per texel when the alpha flag is set, else 3.
  t->DeviceIndex = KSLoadTexturePixels(DeviceOf(m_pWorld), width, height, pixels, static_cast<D3DFORMAT>(pixelFormat),
                                       alpha, t->MipLevels, colorKeyed, r, g, b, 0);
  FillSlot(m_pWorld, GetFrame(frame), stage, slot, t);
  UpdateTextureFlag();
  return t->DeviceIndex;
}

// Like CreateTextureFromPixels, stores the record even when the back end returns a negative index,
// and returns that index.
int KsMaterial::CreateRenderTarget(int frame, int stage, int width, int height, const char* name, int kind,
                                   int alpha, int type, int renderTarget, int depth) {
  KsStageTexture** slot = PrepareSlot(frame, stage);
  if (!slot) return -1;
  KsStageTexture* t = NewMadeRecord(__LINE__, name, width, height, kind);
  if (!t) return -1;
  t->Alpha = kind == 10 ? 1 : alpha;
  t->Type = type;
  t->RenderTarget = renderTarget;
  std::fill(std::begin(t->ColorKey), std::end(t->ColorKey), 255);
  SetDefaultBlending(t, stage);
  t->DeviceIndex = KSCreateBlankTexture(DeviceOf(m_pWorld), width, height, kind, t->Alpha, type, renderTarget, depth);
  FillSlot(m_pWorld, GetFrame(frame), stage, slot, t);
  UpdateTextureFlag();
  return t->DeviceIndex;
}

int KsMaterial::CopyTexturePiece(int frame, int stage, const char* name, int sourceMaterial, int sourceFrame,
                                 int sourceStage, const KsRect& rect) {
  // The source is looked up before PrepareSlot, so a missing one leaves the target slot as it was.
  // A source frame of -1 takes the source material's current frame.
  const KsMaterial* source = KSGetMaterial(sourceMaterial);
  const KsStageTexture* s = source ? source->GetTexture(sourceFrame, sourceStage) : nullptr;
  if (!s) return -1;
  KsStageTexture** slot = PrepareSlot(frame, stage);
  if (!slot) return -1;
  KsStageTexture* t = NewRecord(__LINE__);
  if (!t) return -1;
  CopyText(t->Name, name);
  t->Width = rect.width;
  t->Height = rect.height;
  t->Alpha = s->Alpha;
  t->ColorKeyed = s->ColorKeyed;
  std::copy(std::begin(s->ColorKey), std::end(s->ColorKey), t->ColorKey);
  t->MipLevels = s->MipLevels;
  // Format, colour key, mip levels and blending follow the source, so the piece draws as the whole
  // did; size, mapping kind and type are its own.
  t->FormatWord = s->FormatWord;
  t->MapParams[0] = s->MapParams[0];
  t->MapParams[1] = s->MapParams[1];
  t->TexCoordSet = s->TexCoordSet;
  t->ColorOp = s->ColorOp;
  t->ColorArg1 = s->ColorArg1;
  t->ColorArg2 = s->ColorArg2;
  t->AlphaOp = s->AlphaOp;
  t->AlphaArg1 = s->AlphaArg1;
  t->AlphaArg2 = s->AlphaArg2;
  t->MapKind = 1;
  t->Type = 0;
  t->DeviceIndex = KSCreateSubTexture(DeviceOf(m_pWorld), s, rect.x, rect.y, rect.width, rect.height);
  FillSlot(m_pWorld, GetFrame(frame), stage, slot, t);
  UpdateTextureFlag();
  return t->DeviceIndex;
}

// Finds the record by device index among the world's listed frames. The result is the device index
// of the record replaced, or -1 when the slot was empty or nothing was found; a null frame gives
// 0.
int KsMaterial::ShareTexture(int frame, int stage, int deviceIndex) {
  if (!m_ppFrames || frame < 0 || frame >= m_nFrameCount) return -1;
  KsTextureFrame* f = m_ppFrames[frame];
  if (!f) return 0;
  if (stage < 0 || stage >= f->StageCount) return -1;
  KsStageTexture*& slot = f->ppStages[stage];
  KsStageTexture* found = KSFindTextureByDeviceIndex(m_pWorld, deviceIndex);
  GivenUp(m_pWorld, f, stage, slot);
  if (!found) {
    // The record that was there keeps its reference.
    slot = nullptr;
    return -1;
  }
  // Counted up before the old record is counted down, so sharing a record into the slot it already
  // occupies goes from 1 to 2 and back to 1.
  ++found->RefCount;
  KsStageTexture* previous = slot;
  if (previous) --previous->RefCount;
  slot = found;
  Taken(m_pWorld, f, stage, found);
  return previous ? previous->DeviceIndex : -1;
}

int KsMaterial::ReleaseTexture(int frame, int stage) {
  // Turns -1 into an index that is out of range, because SlotOf would take it for the current
  // frame. Releasing needs an explicit frame; -1 returns 0.
  KsStageTexture** slot = SlotOf(frame == -1 ? -2 : frame, stage);
  if (!slot) return 0;
  GivenUp(m_pWorld, GetFrame(frame), stage, *slot);
  DropReference(*slot, DeviceOf(m_pWorld));
  *slot = nullptr;
  // Also 1 when the slot was already empty; the slot itself remains part of the frame.
  return 1;
}

void KsMaterial::DeleteFrame(int frame) {
  KsTextureFrame* f = GetFrame(frame);
  if (!f) return;
  // Index entries go while the frame still has its node and order number, since GivenUp does
  // nothing without them. The references follow after the unlinking, as this step still reads the
  // records' names.
  for (int s = 0; s < f->StageCount; ++s) GivenUp(m_pWorld, f, s, f->ppStages[s]);
  // Unlinked through its node: a search would walk every frame of the world listed before it.
  if (m_pWorld && f->pListNode) {
    m_pWorld->GetTextureFrameList().RemoveNode(f->pListNode);
    m_pWorld->GetTextureFrameOrder().erase(f);
  }
  f->pListNode = nullptr;
  for (int s = 0; s < f->StageCount; ++s) {
    DropReference(f->ppStages[s], DeviceOf(m_pWorld));
  }
  KSMemFree(f->ppStages);
  KSMemFree(f);
  // The entry is cleared but the frame count stays, so the other frames keep their numbers.
  m_ppFrames[frame] = nullptr;
}

// The record is lent, not shared: no reference is added, and it may vanish when its slot is
// released.
KsStageTexture* KsMaterial::GetTexture(int frame, int stage) const {
  KsStageTexture** slot = SlotOf(frame, stage);
  return slot ? *slot : nullptr;
}

// Either pointer may be null; without a texture both outputs are left untouched.
int KsMaterial::GetTextureSize(int frame, int stage, int* width, int* height) const {
  const KsStageTexture* t = GetTexture(frame, stage);
  if (!t) return 0;
  if (width) *width = t->Width;
  if (height) *height = t->Height;
  return 1;
}

void KsMaterial::SaveTexture(const char* path, int frame, int stage, int format) {
  static constexpr const char* kExtensions[] = {".bmp", ".jpg", ".tga", ".png", ".dds", ".hdr"};
  const KsStageTexture* t = GetTexture(frame, stage);
  if (!t || !path || !m_pWorld) return;
  const TexturePathParts split(path);
  char full[KS_PATH_LENGTH];
  // A bare name goes into the world's texture directory; a path with a directory is used as given.
  if (split.Directory.c_str()[0] == '\0')
    std::snprintf(full, sizeof full, "%s\\%s", m_pWorld->GetTexturePath(), path);
  else
    std::snprintf(full, sizeof full, "%s", path);
  // The format is the index into the extension table, so "wall" with format 4 becomes "wall.dds".
  // An extension already in the path is kept, even if it differs from the format.
  if (split.Extension.c_str()[0] == '\0' && format >= 0 && format <= 5) {
    const size_t used = std::strlen(full);
    std::snprintf(full + used, sizeof full - used, "%s", kExtensions[format]);
  }
  KSSaveTexture(t->DeviceIndex, full, format, t->RenderTarget);
}

// Works for 2D textures only; for others it returns null and leaves the pitch unwritten. With
// frame -1 the current frame must be the same at the matching UnlockTexture, or another texture
// gets unlocked.
void* KsMaterial::LockTexture(int frame, int stage, int* pitch) {
  const KsStageTexture* t = GetTexture(frame, stage);
  return t && t->Type == KS_TEXTURE_2D ? KSLockTexture(t->DeviceIndex, pitch) : nullptr;
}

void KsMaterial::UnlockTexture(int frame, int stage) {
  const KsStageTexture* t = GetTexture(frame, stage);
  if (t && t->Type == KS_TEXTURE_2D) KSUnlockTexture(t->DeviceIndex);
}

void KsMaterial::FillTexture(int frame, int stage, LPD3DXFILL2D callback, LPD3DXFILL3D cubeCallback) {
  const KsStageTexture* t = GetTexture(frame, stage);
  if (t && (callback || cubeCallback)) KSFillTexture(t->DeviceIndex, callback, cubeCallback);
}

// Drops only the back-end textures; records, slots and reference counts stay as they are. A record
// held by two slots is passed on twice.
void KsMaterial::ReleaseDeviceTextures() {
  for (int f = 0; f < m_nFrameCount; ++f)
    if (const KsTextureFrame* frame = GetFrame(f))
      for (int s = 0; s < frame->StageCount; ++s)
        if (frame->ppStages[s]) KSDropDeviceTexture(frame->ppStages[s]->DeviceIndex);
}

// An empty or null directory matches any. The record is returned without a new reference, so a
// caller that keeps it must count itself in, as FindOrLoadTexture does through Share.
KsStageTexture* KSFindTextureByName(KsWorld* world, const char* directory, const char* name) {
  if (!name || !world) return nullptr;
  const bool anyDirectory = !directory || !*directory;
  // The index holds the listed slots of each folded name in list order, so the first match is
  // the list walk's first match without the walk (a start asks for some hundreds of names).
  const auto& index = world->GetTextureNameIndex();
  const auto entry = index.find(KSFoldedName(name));
  if (entry == index.end()) return nullptr;
  for (const auto& [slot, t] : entry->second)
    if (anyDirectory || KSStringCompare(t->Directory, directory, 1)) return t;
  return nullptr;
}

// Walks the whole list, since the index is keyed by name only.
KsStageTexture* KSFindTextureByDeviceIndex(KsWorld* world, int deviceIndex) {
  return FindInList(world, [&](const KsStageTexture* t) { return t->DeviceIndex == deviceIndex; });
}

// Cuts a texture with a side that is not a power of two into materials holding one piece each, and
// returns their number, or 0 if it does not split. At 640 by 480 with limits 512 and 16, the
// columns are 512 and 128 and the rows 256, 128, 64 and 32, giving 8 pieces. The output arrays are
// not bounds-checked here and must hold columns times rows entries, up to 63 * 63.
int KSSplitMaterial(int index, int* outMaterials, KsRect* outRects, int largestPiece, int smallestPiece) {
  KsMaterial* material = KSGetMaterial(index);
  const KsTextureFrame* first = material ? material->GetFrame(0) : nullptr;
  const KsStageTexture* top = first && first->StageCount > 0 ? first->ppStages[0] : nullptr;
  if (!top || !outMaterials || !outRects) return 0;
  const int width = top->Width, height = top->Height;
  // SplitSize only halves the largest piece, so a power of two here is what makes the pieces
  // powers of two.
  if (!KSIsPowerOfTwo(largestPiece)) largestPiece = 512;
  if (!KSIsPowerOfTwo(smallestPiece)) smallestPiece = 16;
  if (KSIsPowerOfTwo(width) && KSIsPowerOfTwo(height)) return 0;

  int stages = first->StageCount;
  for (int f = 1; f < material->GetFrameCount(); ++f) {
    const KsTextureFrame* frame = material->GetFrame(f);
    if (!frame) continue;
    for (int s = 0; s < frame->StageCount; ++s)
      if (const KsStageTexture* t = frame->ppStages[s]; t && (t->Width != width || t->Height != height)) return 0;
    // Ends as the stage count of the widest frame, so the tables of the new materials have a slot
    // for each source stage.
    stages = std::max(stages, frame->StageCount);
  }

  int columns[kMaxSplitPieces], rows[kMaxSplitPieces];
  int columnCount = 0, rowCount = 0;
  if (!SplitSize(width, largestPiece, smallestPiece, columns, &columnCount) ||
      !SplitSize(height, largestPiece, smallestPiece, rows, &rowCount))
    return 0;

  const int pieces = columnCount * rowCount;
  // The step adds the current size before moving on, so offsets are sums of the earlier pieces.
  // Numbering runs along the rows: in the 640 by 480 case piece 2 is at x 0, y 256 and measures
  // 512 by 128.
  for (int row = 0, y = 0, k = 0; row < rowCount; y += rows[row++])
    for (int column = 0, x = 0; column < columnCount; x += columns[column++])
      outRects[k++] = {x, y, columns[column], rows[row]};
  if (pieces < 2) {
    outMaterials[0] = index;
    return pieces;
  }
  KsWorld* world = material->GetWorld();
  for (int k = 0; k < pieces; ++k) {
    const int piece = world->CreateMaterial(nullptr, nullptr, nullptr, 1.0f, nullptr, 1.0f, 0);
    outMaterials[k] = piece;
    KsMaterial* target = KSGetMaterial(piece);
    // The index from CreateMaterial is already stored, so later pieces keep their positions in the
    // output.
    if (!target) continue;
    target->CreateTextureFrames(material->GetFrameCount(), stages);
    for (int f = 0; f < material->GetFrameCount(); ++f)
      for (int s = 0; s < stages; ++s)
        if (const KsStageTexture* t = material->GetTexture(f, s)) {
          char name[KS_TEXTURE_NAME_LENGTH + 16];
          // Piece 3 of "wall" is named "wall3". The extra 16 characters leave room for the number,
          // though CopyText may cut the result again to the record's own limit.
          std::snprintf(name, sizeof name, "%s%d", t->Name, k);
          target->CopyTexturePiece(f, s, name, index, f, s, outRects[k]);
        }
  }
  return pieces;
}

void KsWorld::DeleteAllTextureFrames() {
  // Both maps refer to frames and records freed below, so they are emptied first.
  m_TextureNameIndex.clear();
  m_TextureFrameOrder.clear();
  // Materials have released their frames by now; what is left goes with its references.
  while (auto* frame = static_cast<KsTextureFrame*>(m_TextureFrameList.PopTail())) {
    for (int s = 0; s < frame->StageCount; ++s) DropReference(frame->ppStages[s], m_nSlot);
    KSMemFree(frame->ppStages);
    KSMemFree(frame);
  }
}
