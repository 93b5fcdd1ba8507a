// Finding a model file by name and the binary model format qv4: a flat sequence of typed
// chunks, one object after another, each object ended by a zero header. Every payload is read
// through a cursor bounded by the chunk's size; a chunk whose fields run past it is skipped and
// the object keeps what was read before it.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "engine/core/kestrel_text.h"
#include "engine/core/ks_base_link.h"
#include "engine/core/ks_chunk_io.h"
#include "engine/core/ks_geometry_handle.h"
#include "engine/core/ks_material.h"
#include "engine/core/ks_scene.h"
#include "engine/core/ks_world.h"
#include "engine/objects/ks_camera.h"
#include "engine/objects/ks_geometry_element.h"
#include "engine/objects/ks_light.h"
#include "engine/objects/ks_motion.h"
#include "engine/objects/ks_object.h"
#include "platform/win32/win_path.h"

namespace {

// These numbers are stored in the file as the chunk type, so changing one makes existing models
// unreadable. Type 0 must stay unused here, because a header of type 0 ends an object.
enum : DWORD {
  kChunkModel = 1,
  kChunkOldElement = 2,
  kChunkMotion = 3,
  kChunkTrack = 4,
  kChunkCamera = 12,
  kChunkFovKeys = 13,
  kChunkLight = 18,
  kChunkLOD = 21,
  kChunkMatrix = 22,
  kChunkAnnotations = 23,
  kChunkElement = 25,
};

// Fixed byte size of one annotation in chunk 23, its ending zero included. ReadChunk steps through
// the payload by this size and WriteQV4 pads to it, so both sides must agree.
constexpr int kAnnotationField = 256;
// Motions beyond these sizes are no motion any tool writes; refusing them keeps a corrupt
// header from asking for gigabytes before its tracks are read.
constexpr DWORD kMaxTrackSlots = 1024;
// Bounds the frame count of a motion chunk and also the number of vertex sets ReadElement accepts.
constexpr DWORD kMaxFrames = kKsMaxMotionFrames;
// Skin influences per vertex: the text model format allows at most 16.
constexpr DWORD kMaxWeightsPerVertex = 16;

// Null for an object that is in no scene. ReadMaterialBlock then refuses, so an element that
// carries a material block cannot be read into such an object.
KsWorld* WorldOf(const KsObject* object) {
  Ks3DScene* scene = object->GetScenePointer();
  return scene ? scene->GetWorldPointer() : nullptr;
}

// The record head of chunks 1, 12 and 18; false when it runs past the payload.
bool ReadRecordHead(KsObject* object, KsChunkCursor& in) {
  in.U32();  // mesh count: not used
  char name[256];
  in.Name(name, "no_name");
  const int group = in.I32();
  DWORD state[KS_RENDER_OPTION_WORDS];
  for (DWORD& word : state) word = in.U32();
  const int viewing = in.I32();
  const int alpha = in.I32();
  // The whole head is read into locals before the object is touched, so a head cut short leaves
  // the name, the render group and the options as they were.
  if (!in.Ok()) return false;
  object->SetName(name);
  object->SetRenderGroup(group);
  std::memcpy(object->GetRenderOptions(), state, sizeof state);
  // WriteQV4 stores these two from members of their own, after the option words. They are set
  // after the copy above, so their values replace what the copied words held for options 12 and 3.
  object->SetRenderOption(12, viewing);
  object->SetRenderOption(3, alpha);
  return true;
}

// The largest render texture side a model may ask for (the text models' dynamic maps go to 512).
constexpr DWORD kMaxRenderTextureSide = 2048;

// One texture layer as stored in the file, filled by ReadLayer and handed to the material by
// ApplyLayer. Width, Height and Format are read only when RenderTexture is nonzero.
struct TextureLayer {
  char Name[256];
  DWORD ColorKeyed;
  DWORD Key[3];
  DWORD Alpha;
  char AlphaName[256];
  int MipLevels;
  DWORD RenderTexture;
  DWORD Width, Height, Format;
  DWORD Kind;
  DWORD TexCoordSet;
  DWORD ColorOp[3], AlphaOp[3];
  DWORD Usage;
  float UsageValues[2];
};

// Reads one layer record of varying length: a color key adds four words, an alpha name follows
// only a nonzero flag, and a render texture adds three words. The order of reads is the format
// itself, so words that are not used must still be consumed.
bool ReadLayer(KsChunkCursor& in, TextureLayer& t) {
  in.Name(t.Name);
  t.ColorKeyed = in.U32();
  if (t.ColorKeyed) {
    for (DWORD& k : t.Key) k = in.U32();
    // The fourth word of the color key is dropped, but it has to be read to keep the following
    // fields aligned.
    in.U32();
  }
  t.Alpha = in.U32();
  // ApplyLayer takes an empty first character to mean that there is no alpha file, so this is
  // cleared before the flag decides whether a name follows.
  t.AlphaName[0] = 0;
  if (in.U32()) in.Name(t.AlphaName);
  t.MipLevels = in.I32();
  t.RenderTexture = in.U32();
  if (t.RenderTexture) {
    t.Width = in.U32();
    t.Height = in.U32();
    t.Format = in.U32();
    // The texture is made at the declared size as the material is read (a cube of 8192 a side
    // takes the driver a gigabyte): past the largest the game renders to, the file is broken.
    if (t.Width > kMaxRenderTextureSide || t.Height > kMaxRenderTextureSide) return false;
  }
  t.Kind = in.U32();
  // These repeat the size for layers of both sorts. The copy read above, under the render texture
  // flag, is the one that is checked and used.
  in.U32();  // width and height again
  in.U32();
  t.TexCoordSet = in.U32();
  for (DWORD& w : t.ColorOp) w = in.U32();
  for (DWORD& w : t.AlphaOp) w = in.U32();
  t.Usage = in.U32();
  t.UsageValues[0] = in.F32();
  t.UsageValues[1] = in.F32();
  return in.Ok();
}

// The smallest texture layer record: every flag 0 and empty names.
constexpr int kMinLayerBytes = 4 * 18;

// Gives one stage of one frame its texture and blending setup. A layer whose file name is empty or
// leaves the game folder, or whose alpha name does, loads no texture but still gets its map kind
// and its color and alpha operations.
void ApplyLayer(KsMaterial& m, int frame, int stage, const TextureLayer& t) {
  if (t.RenderTexture) {
    // Width and height were bounded by ReadLayer, so the casts to int keep their values.
    m.CreateRenderTarget(frame, stage, static_cast<int>(t.Width), static_cast<int>(t.Height), t.Name,
                         static_cast<int>(t.Format), static_cast<int>(t.Alpha), static_cast<int>(t.Kind), 1, 0);
  } else if (t.Name[0] && KSIsContainedPath(t.Name) && (!t.AlphaName[0] || KSIsContainedPath(t.AlphaName))) {
    m.LoadTexture(frame, stage, t.Name, t.ColorKeyed ? 1 : 0, static_cast<BYTE>(t.Key[0]), static_cast<BYTE>(t.Key[1]),
                  static_cast<BYTE>(t.Key[2]), t.MipLevels, static_cast<int>(t.Alpha), static_cast<int>(t.Kind),
                  t.AlphaName[0] ? t.AlphaName : nullptr);
  }
  m.SetFrameDigits(1);
  m.SetMapKind(frame, stage, static_cast<int>(t.Usage), t.UsageValues[0], t.UsageValues[1]);
  m.SetColorOperation(frame, stage, static_cast<int>(t.ColorOp[0]), static_cast<int>(t.ColorOp[1]),
                      static_cast<int>(t.ColorOp[2]), static_cast<int>(t.TexCoordSet));
  m.SetAlphaOperation(frame, stage, static_cast<int>(t.AlphaOp[0]), static_cast<int>(t.AlphaOp[1]),
                      static_cast<int>(t.AlphaOp[2]));
}

// The material block: the new material's index, -1 when the block runs past the payload (a
// material made before that is released again).
int ReadMaterialBlock(KsWorld* world, KsChunkCursor& in, bool effectValues) {
  // Stored as four colors of three floats, then the power. CreateMaterial takes the first three
  // colors before the power and the fourth after it.
  float colors[4][3];
  for (auto& c : colors)
    for (float& v : c) v = in.F32();
  const float power = in.F32();
  const DWORD frames = in.U32();
  const DWORD stages = in.U32();
  // Each count has its own bound: with 0 stages a frame takes no bytes, so the product of
  // frames, stages and the least layer size alone leaves the frame count unbounded.
  if (!in.Ok() || !world || stages > KS_MATERIAL_STAGES || frames > KS_MAX_TEXTURE_FRAMES ||
      static_cast<long long>(frames) * stages * kMinLayerBytes > in.Left())
    return -1;
  // From here on a world material exists, so a failure caused by the payload must go through
  // refuse to release it. The material is created first because layers, shader and stage settings
  // are written straight into it.
  const int index = world->CreateMaterial(colors[0], colors[1], colors[2], power, colors[3], 1.0f, 0);
  KsMaterial* m = KSGetMaterial(index);
  if (!m) return -1;
  auto refuse = [&] {
    world->ReleaseMaterial(index);
    return -1;
  };
  // The frame and stage slots are set up before the loop below fills them one by one, with the
  // stages of frame 0 first, then those of frame 1.
  if (frames > 0) m->CreateTextureFrames(static_cast<int>(frames), static_cast<int>(stages));
  for (DWORD f = 0; f < frames; ++f)
    for (DWORD s = 0; s < stages; ++s) {
      TextureLayer layer;
      if (!ReadLayer(in, layer)) return refuse();
      ApplyLayer(*m, static_cast<int>(f), static_cast<int>(s), layer);
    }
  // Shader kind 1 names a shader, kind 2 an effect and its technique.
  const DWORD shader = in.U32();
  // Both names start empty, so shader kinds other than 1 and 2 read no name and the lookup below
  // is passed over.
  char shaderName[256] = "", technique[256] = "";
  if (shader == 1 || shader == 2) in.Name(shaderName);
  if (shader == 2) in.Name(technique);
  // A shader name is a file name: one that leaves the game folder is not looked up.
  if (in.Ok() && shaderName[0] && KSIsContainedPath(shaderName)) {
    if (shader == 1) m->LoadShader(shaderName);
    else m->SetShaderByName(shaderName, technique);
  }
  // The name is read here, where the format has it, but set at the very end, once the rest of the
  // block has proved complete.
  char name[256];
  in.Name(name, "NIL");
  if (effectValues) {
    const DWORD count = in.U32();
    // The product is taken in 64 bits: a count of 0x40000001 times 4 would wrap to 4 in 32 bits
    // and pass as a tiny list. Room for the values is reserved only after the cursor has handed
    // out that many bytes.
    const BYTE* values = in.Take(4LL * count);
    if (values) {
      m->ReserveEffectData(static_cast<int>(count));
      KsChunkCursor list(values, static_cast<int>(4 * count));
      for (DWORD i = 0; i < count; ++i) m->SetEffectData(static_cast<int>(i), list.F32());
    }
  }
  // The file holds the filters of all stages first and then all address modes, which is why these
  // are two loops and not one.
  for (DWORD s = 0; s < stages; ++s) m->SetFilter(static_cast<int>(s), in.I32());
  for (DWORD s = 0; s < stages; ++s) m->SetAddressMode(static_cast<int>(s), in.I32());
  if (in.U32()) {
    in.U32();  // the enabled flag as kept: the animation is switched on whatever it says
    const int stage = in.I32();
    // Values in a braced list are evaluated from left to right, so the first step is read before
    // the second. As two arguments of a call their order would not be fixed.
    const float steps[2] = {in.F32(), in.F32()};
    if (in.Ok()) m->SetUVScroll(stage, steps);
  }
  // One test covers all reads since the layers. A block cut short anywhere in that stretch
  // releases its material, even though some settings have already been applied to it.
  if (!in.Ok()) return refuse();
  m->SetName(name);
  return index;
}

// Chunks 2 and 25; false when the chunk is refused (nothing is added then).
bool ReadElement(KsObject* object, KsChunkCursor& in, bool effectValues, DWORD level, DWORD shown) {
  // The six counts come first and are checked before they size anything. Up to 65536 vertices are
  // allowed because the 16-bit indices reach 0 to 65535.
  const DWORD layout = in.U32();
  const DWORD sets = in.U32();
  const DWORD vertexCount = in.U32();
  const DWORD floats = in.U32();
  const DWORD triangles = in.U32();
  const DWORD texSets = in.U32();
  // Vertex sets and skin weights are bounded on their own, not only through their products
  // with the vertex count below: an element of 0 vertices reads no bytes for either.
  if (!in.Ok() || texSets > KS_MAX_TEXTURE_SETS || KsLayoutBaseFloats(layout) == 0 || sets < 1 ||
      sets > kMaxFrames || (vertexCount == 0 && sets > 1) || vertexCount > 65536)
    return false;
  std::vector<int> components;
  std::vector<DWORD> setFlags;
  int stride = KsLayoutBaseFloats(layout);
  if (texSets > 0) {
    // The number of component words may exceed the number of texture sets. With 2 sets and a total
    // of 4, words 0 and 1 are kept and words 2 and 3 are read and dropped, so that the set flags
    // start at the right place.
    const DWORD total = in.U32();
    if (total < texSets || total > 4 * KS_MAX_TEXTURE_SETS) return false;
    for (DWORD i = 0; i < total; ++i) {
      const DWORD word = in.U32();
      if (i < texSets) {
        if (word < 1 || word > 4) return false;
        components.push_back(static_cast<int>(word));
        stride += static_cast<int>(word);
      }
    }
    for (DWORD i = 0; i < texSets; ++i) setFlags.push_back(in.U32());
  }
  // The declared floats per vertex must equal the layout's base floats plus the components of each
  // set. A base of 6 with sets of 2 and 3 components must declare 11. This also bounds floats
  // before it enters the product below.
  if (static_cast<DWORD>(stride) != floats) return false;
  const int tangent = in.I32();
  int material = -1;
  // A nonzero flag means that a material block follows inside the chunk. Without one, the element
  // is added with material index -1.
  if (in.U32()) {
    material = ReadMaterialBlock(WorldOf(object), in, effectValues);
    if (material < 0) return false;
  }
  // Every refusal after the material block must release the material made for this element. A
  // valid index proves that the world exists, since ReadMaterialBlock fails without one.
  auto refuse = [&] {
    if (material >= 0) WorldOf(object)->ReleaseMaterial(material);
    return false;
  };
  const long long vertexFloats = static_cast<long long>(sets) * vertexCount * floats;
  std::vector<float> vertices;
  // Compared with the bytes left before the vector grows, so a false count cannot ask for more
  // memory than the payload accounts for. For example, 2 sets of 100 vertices with 8 floats each
  // need 1600 floats, or 6400 bytes.
  if (vertexFloats * 4 > in.Left()) return refuse();
  vertices.resize(static_cast<size_t>(vertexFloats));
  in.Floats(vertices.data(), vertexFloats);
  const DWORD weightCount = in.U32();
  std::vector<KsVertexWeight> weights;
  if (weightCount > kMaxWeightsPerVertex) return refuse();
  if (weightCount > 0) {
    // Each vertex has the same number of influences, and each pair takes 8 bytes: a bone number
    // and a weight. The pairs are stored once, not for each vertex set.
    const long long pairs = static_cast<long long>(weightCount) * vertexCount;
    if (pairs * 8 > in.Left()) return refuse();
    weights.resize(static_cast<size_t>(pairs));
    for (KsVertexWeight& w : weights) {
      w.Bone = in.U32();
      w.Weight = in.F32();
    }
  }
  // A triangle takes three 16-bit indices, 6 bytes.
  if (static_cast<long long>(triangles) * 6 > in.Left()) return refuse();
  std::vector<WORD> indices(static_cast<size_t>(triangles) * 3);
  for (WORD& i : indices) {
    i = in.U16();
    // An index must name an existing vertex. With 0 vertices the first index already fails, so
    // such an element can have no triangles.
    if (i >= vertexCount) return refuse();
  }
  if (!in.Ok()) return refuse();
  KsGeometry* element = object->AddMeshElement(
      layout, material, static_cast<int>(sets), static_cast<int>(vertexCount), static_cast<int>(texSets),
      components.data(), vertices.data(), static_cast<int>(triangles), indices.data(), 1,
      setFlags.empty() ? nullptr : setFlags.data(), level, static_cast<int>(shown));
  KsMeshData* mesh = element ? element->Mesh() : nullptr;
  if (!mesh) return false;
  // Weights and the tangent mode are not arguments of AddMeshElement, so they are put on the
  // finished mesh. The weight vector is moved, not copied.
  if (weightCount > 0) {
    mesh->WeightCount = static_cast<int>(weightCount);
    mesh->Weights = std::move(weights);
  }
  mesh->TangentMode = tangent;
  return true;
}

// State of one read.
struct Qv4Read {
  // The object being filled, which is the one whose ReadQV4 is running.
  KsObject* Object;
  // Level and Shown are passed on to the elements added. A nonzero Append means that the file's
  // frames go behind the motion the object already has.
  DWORD Level, Shown, Append;
  // The frame of the object's motion at which frame 0 of the file lands; it stays 0 unless
  // appending.
  int FrameOffset = 0;
  // Frame count of the last motion chunk accepted, 0 before that. Tracks carry no frame count of
  // their own and are sized by this, so the motion chunk has to come before them.
  DWORD FileFrames = 0;
};

void ReadCamera(KsCamera* camera, KsChunkCursor& in) {
  // The head takes effect as soon as it is complete. If the projection values after it are cut
  // short, the camera keeps its new name and options along with its old projection.
  if (!ReadRecordHead(camera, in)) return;
  const int type = in.I32();
  float v[11];
  in.Floats(v, 11);
  if (!in.Ok()) return;
  // The values follow the order in which WriteQV4 stores them: aspect ratio, lens, aperture, field
  // of view, near and far plane, four range values, orthographic scale.
  camera->SetProjectionType(type);
  camera->SetAspectRatio(v[0]);
  camera->SetLens(v[1]);
  camera->SetAperture(v[2]);
  camera->SetFOV(v[3]);
  camera->SetNearPlane(v[4]);
  camera->SetFarPlane(v[5]);
  camera->SetScreenRange(v[6], v[7], v[8], v[9]);
  camera->SetOrthoScale(v[10]);
}

// Reads a track with one value group per frame into the given slot, either as a new track or
// copied behind the existing frames. A track that does not fit the motion is dropped without
// affecting the other chunks.
void ReadTrack(Qv4Read& r, DWORD slot, KsChunkCursor& in) {
  const DWORD kind = in.U32();
  const DWORD keyed = in.U32();
  in.U32();  // key count: keyed tracks only
  const DWORD perKey = in.U32();
  if (!in.Ok() || keyed || perKey < 1 || perKey > 4) return;  // keyed tracks are read over
  // With 100 frames and 4 floats per key this is 400 floats, so 1600 bytes must be left in the
  // payload.
  const long long count = static_cast<long long>(r.FileFrames) * perKey;
  if (count * 4 > in.Left()) return;
  std::vector<float> values(static_cast<size_t>(count));
  in.Floats(values.data(), count);
  if (!r.Append) {
    const KsMotion* motion = r.Object->GetMotion();
    // AddMotionTrack is not told how many floats it gets, so the frame count must match the motion
    // and the floats per key must match the kind: 4 for quaternion and axis-angle tracks, 3 for
    // the others.
    if (motion && motion->nFrameCount == static_cast<int>(r.FileFrames) &&
        perKey == (kind == KS_TRACK_QUATERNION || kind == KS_TRACK_AXIS_ANGLE ? 4u : 3u))
      r.Object->AddMotionTrack(static_cast<int>(slot), kind, 0, nullptr, values.data());
    return;
  }
  const KsMotion* motion = r.Object->GetMotion();
  KsMotionTrack* track = r.Object->GetMotionTrack(static_cast<int>(slot));
  // Appending writes into an existing value array, so the slot must already hold an unkeyed track
  // with the same number of floats per key.
  if (!motion || !track || track->bKeyed || track->nFloatsPerKey != perKey || !track->pValues) return;
  // File frame f goes to FrameOffset + f. With 100 frames present and 50 in the file, frame 0
  // lands at 100 and the last at 149; the second condition stops the copy at the motion's own
  // frame count.
  for (DWORD f = 0; f < r.FileFrames && r.FrameOffset + static_cast<int>(f) < motion->nFrameCount; ++f)
    std::memcpy(track->pValues + static_cast<size_t>(r.FrameOffset + static_cast<int>(f)) * perKey,
                values.data() + static_cast<size_t>(f) * perKey, perKey * sizeof(float));
}

// Handles the payload of one chunk. Leaving a case early drops the rest of that chunk only,
// because the stream already stands behind the payload.
void ReadChunk(Qv4Read& r, const KsChunkHeader& h, const std::vector<BYTE>& payload) {
  KsObject* object = r.Object;
  KsChunkCursor in(payload);
  const int kind = object->GetKind();
  switch (h.Type) {
    case kChunkModel: ReadRecordHead(object, in); break;
    case kChunkLight:
      // The kind is tested before the cast: a light or camera chunk read into an object of another
      // kind is ignored as a whole, head included. Chunk 1 is taken by any kind.
      if (kind == KS_OBJECT_LIGHT && ReadRecordHead(object, in)) {
        float v[4];
        if (in.Floats(v, 4)) {
          auto* light = static_cast<KsLight*>(object);
          light->SetIntensity(v[0]);
          light->SetColor(v[1], v[2], v[3]);
        }
      }
      break;
    case kChunkCamera:
      if (kind == KS_OBJECT_CAMERA) ReadCamera(static_cast<KsCamera*>(object), in);
      break;
    case kChunkFovKeys:
      if (kind == KS_OBJECT_CAMERA) {
        const DWORD count = in.U32();
        if (static_cast<long long>(count) * 4 > in.Left()) break;
        std::vector<float> keys(count);
        in.Floats(keys.data(), count);
        static_cast<KsCamera*>(object)->SetFovKeys(keys.data(), static_cast<int>(count), static_cast<int>(r.Append));
      }
      break;
    case kChunkAnnotations: {
      const DWORD count = in.U32();
      // With this test passed, each Take below finds its 256 bytes, so the copy always has a
      // source.
      if (static_cast<long long>(count) * kAnnotationField > in.Left()) break;
      object->SetAnnotationCount(static_cast<int>(count));
      for (DWORD i = 0; i < count; ++i) {
        const BYTE* field = in.Take(kAnnotationField);
        char text[kAnnotationField];
        std::memcpy(text, field, sizeof text);
        // The file's field need not end in a zero, so the last byte is forced to one; at most 255
        // characters survive.
        text[kAnnotationField - 1] = 0;
        object->AddAnnotation(text);
      }
      break;
    }
    case kChunkMatrix: {
      float m[12];
      if (in.Floats(m, 12)) object->SetMatrix(m, 0, 1);
      break;
    }
    case kChunkOldElement:
    // Both chunk types share one layout, except that type 25 also stores effect values in its
    // material block.
    case kChunkElement: ReadElement(object, in, h.Type == kChunkElement, r.Level, r.Shown); break;
    case kChunkLOD: {
      const DWORD count = in.U32();
      // WriteQV4 writes this chunk with a count of 0 for an object that has no table, so an empty
      // one must leave the object without creating any.
      if (count == 0 || static_cast<long long>(count) * 8 > in.Left()) break;
      object->CreateLODTable(static_cast<int>(count));
      for (DWORD i = 0; i < count; ++i) {
        // The level is read in a statement of its own because the order in which call arguments
        // are evaluated is not fixed; the distance comes after it in the file.
        const DWORD level = in.U32();
        object->SetLODEntry(static_cast<int>(i), level, in.F32());
      }
      break;
    }
    case kChunkMotion: {
      const DWORD slots = in.U32();
      const DWORD frames = in.U32();
      float base[3];
      in.Floats(base, 3);
      if (!in.Ok() || slots > kMaxTrackSlots || frames > kMaxFrames) break;
      // Appending stretches the existing motion to the old plus the new frames, and the slot count
      // and base position from the file go unused. Otherwise a new motion is created from them.
      if (r.Append) object->SetMotionFrameCount(r.FrameOffset + static_cast<int>(frames));
      else object->CreateMotion(static_cast<int>(slots), static_cast<int>(frames), base);
      r.FileFrames = frames;
      break;
    }
    case kChunkTrack: ReadTrack(r, h.Index, in); break;
    default: break;
  }
}

// Appending adds animation to a finished object, so heads, elements, materials and the matrix in
// the file are skipped.
bool ReadInAppend(DWORD type) { return type == kChunkMotion || type == kChunkTrack || type == kChunkFovKeys; }

// Must list the same types as the switch in ReadChunk: a type added there but not here has its
// payload skipped and never reaches its case.
bool HandledType(DWORD type) {
  switch (type) {
    case kChunkModel: case kChunkOldElement: case kChunkMotion: case kChunkTrack: case kChunkCamera:
    case kChunkFovKeys: case kChunkLight: case kChunkLOD: case kChunkMatrix: case kChunkAnnotations:
    case kChunkElement: return true;
    default: return false;
  }
}

}  // namespace

// Finds the file in the world's paths and picks a reader by the type of the file found, which need
// not be what the caller typed. Returns 0 for an empty name, a file not found or a type without a
// reader, otherwise the reader's result.
int KsObject::LoadModel(const char* name, DWORD level, DWORD shown) {
  if (!name || !*name) return 0;
  const size_t length = std::strlen(name) + 1;
  // Each buffer can hold the whole name with its ending zero, which leaves room for any part cut
  // from it, whatever the name's length.
  std::vector<char> directory(length), base(length), extension(length);
  KSGetFileType(name, directory.data(), base.data(), extension.data());
  const KsWorld* world = m_pScene ? m_pScene->GetWorldPointer() : nullptr;
  char found[KS_PATH_LENGTH];
  if (!KSFindFile(found, directory[0] ? directory.data() : nullptr, base.data(),
                  extension[0] ? extension.data() : nullptr, world ? world->GetExtraPath() : "",
                  world ? world->GetModelPath() : "", "qv4", "qv3", "kkk", "lz3"))
    return 0;
  char foundExtension[KS_PATH_LENGTH];
  switch (KSGetFileType(found, nullptr, nullptr, foundExtension)) {
    case KS_FILE_QV4: return ReadQV4(found, level, shown, nullptr, 0);
    case KS_FILE_QV3: return ReadQV3(found, level, shown);
    case KS_FILE_LZ3: return ReadLZ3(found, level, shown);
    case KS_FILE_X: return ReadX(found, level, shown);
    case KS_FILE_OBJ: return ReadOBJ(found, level, shown);
    default: return 0;
  }
}

// Needs an existing table with this entry in range. The entry is set before loading and stays
// changed if the load fails; the model's elements get the same level and are passed 0 for shown.
int KsObject::LoadLODModel(int entry, const char* name, DWORD level, float distance) {
  if (!m_pLOD || entry < 0 || entry >= m_pLOD->count) return 0;
  SetLODEntry(entry, level, distance);
  return LoadModel(name, level, 0);
}

// Reads one object from the named file, or from a given stream that stays open and is left just
// behind the object's zero header, ready for the next one. Returns 0 only when the file cannot be
// opened; data that breaks off still gives 1, with what was read until then.
int KsObject::ReadQV4(const char* name, DWORD level, DWORD shown, FILE* stream, DWORD append) {
  FILE* own = nullptr;
  if (!stream) {
    if (!name || !(own = KSBaseOpenPackFile(name))) return 0;
    stream = own;
  }
  Qv4Read r{this, level, shown, append};
  if (append) {
    // Taken before any chunk is read, because the motion chunk changes the frame count this offset
    // relies on.
    int frames = 0;
    GetMotionInfo(nullptr, &frames, nullptr);
    r.FrameOffset = GetMotion() ? frames : 0;
  }
  std::vector<BYTE> payload;
  KsChunkHeader h;
  while (KSReadChunkHeader(stream, &h) && h.Type != 0) {
    // Unwanted chunks are skipped by their size, not ignored, since the next header starts right
    // behind the payload.
    const bool read = HandledType(h.Type) && (!append || ReadInAppend(h.Type));
    if (!(read ? KSReadChunkPayload(stream, h, &payload) : KSSkipChunkPayload(stream, h))) break;
    if (read) ReadChunk(r, h, payload);
  }
  // Applies the motion at frame 0 with full weight once all tracks are in, so the object takes up
  // its pose at once. A file without an accepted motion chunk leaves the object alone.
  if (r.FileFrames > 0) {
    const float frame = 0.0f, weight = 1.0f;
    PlayMotion(1, &frame, &weight, 1.0f, nullptr);
  }
  if (own) std::fclose(own);
  return 1;
}

// Writes the object in the form ReadQV4 reads, to a file of its own or to the caller's stream,
// which is not closed. Writing several objects to one stream puts them one after another.
void KsObject::WriteQV4(const char* name, FILE* stream, DWORD writeMotion) {
  FILE* own = nullptr;
  if (!stream) {
    if (!name) return;
    if (!(own = KSCreateModelFile(m_pScene ? m_pScene->GetWorldPointer() : nullptr, name))) return;
    stream = own;
  }
  int meshes = 0;
  // Geometry elements without a mesh are not counted, as they are not written below either.
  for (KsGeometry* e = m_pGeometryHead; e; e = e->pNext) meshes += e->Mesh() ? 1 : 0;

  KsChunkWriter record;
  record.U32(static_cast<DWORD>(meshes));
  record.Name(m_szName);
  record.U32(static_cast<DWORD>(m_nRenderGroup));
  for (DWORD word : m_RenderOptions) record.U32(word);
  record.U32(static_cast<DWORD>(m_nViewingCheck));
  record.U32(static_cast<DWORD>(m_bAlpha));
  // The object's kind decides which single head chunk is written. Camera and light append their
  // own values to the common record, in the order ReadCamera and ReadChunk expect.
  if (m_nKind == KS_OBJECT_CAMERA) {
    const auto* camera = static_cast<const KsCamera*>(this);
    float range[4];
    camera->GetScreenRange(&range[0], &range[1], &range[2], &range[3]);
    record.U32(static_cast<DWORD>(camera->GetProjectionType()));
    for (float v : {camera->GetAspectRatio(), camera->GetLens(), camera->GetAperture(), camera->GetFOV(),
                    camera->GetNearPlane(), camera->GetFarPlane(), range[0], range[1], range[2], range[3],
                    camera->GetOrthoScale()})
      record.F32(v);
    record.Write(stream, kChunkCamera, 0);
    if (const float* keys = camera->GetFovKeys()) {
      KsChunkWriter fov;
      fov.U32(static_cast<DWORD>(camera->GetFovKeyCount()));
      for (int i = 0; i < camera->GetFovKeyCount(); ++i) fov.F32(keys[i]);
      fov.Write(stream, kChunkFovKeys, 0);
    }
  } else if (m_nKind == KS_OBJECT_LIGHT) {
    const auto* light = static_cast<const KsLight*>(this);
    float color[3];
    light->GetColor(&color[0], &color[1], &color[2]);
    record.F32(light->GetIntensity());
    for (float c : color) record.F32(c);
    record.Write(stream, kChunkLight, 0);
  } else {
    record.Write(stream, kChunkModel, 0);
  }

  KsChunkWriter lod;
  lod.U32(m_pLOD ? static_cast<DWORD>(m_pLOD->count) : 0u);
  for (int i = 0; m_pLOD && i < m_pLOD->count; ++i) {
    DWORD level = 0;
    float distance = 0.0f;
    GetLODEntry(i, &level, &distance);
    lod.U32(level);
    lod.F32(distance);
  }
  lod.Write(stream, kChunkLOD, 0);

  if (m_pAnnotations) {
    KsChunkWriter notes;
    notes.U32(static_cast<DWORD>(GetAnnotationCount()));
    for (int i = 0; i < GetAnnotationCount(); ++i) {
      // The zeroed array makes each field exactly 256 bytes with nothing stray behind the text.
      // Longer text is cut to 255 characters.
      char field[kAnnotationField] = {};
      if (const char* text = GetAnnotationText(i)) std::snprintf(field, sizeof field, "%s", text);
      notes.Bytes(field, sizeof field);
    }
    notes.Write(stream, kChunkAnnotations, 0);
  }

  const KsID id = KsGetObjectID(this);
  int index = 0;
  // The index counts elements without a mesh too, because the handle names an element by its place
  // in the list. If the second of three has no mesh, the handles use 0 and 2.
  for (KsGeometry* e = m_pGeometryHead; e; e = e->pNext, ++index)
    if (e->Mesh()) KsMeshHandle(id, index).SaveBinary(nullptr, stream);

  KsChunkWriter matrix;
  for (float v : m_LocalMatrix) matrix.F32(v);
  matrix.Write(stream, kChunkMatrix, 0);

  if (const KsMotion* motion = writeMotion ? GetMotion() : nullptr) {
    // The head goes before the tracks because the reader sizes them by its frame count.
    KsChunkWriter head;
    head.U32(static_cast<DWORD>(motion->nSlotCount));
    head.U32(static_cast<DWORD>(motion->nFrameCount));
    for (float v : motion->BasePosition) head.F32(v);
    head.Write(stream, kChunkMotion, 0);
    for (int slot = 0; slot < motion->nSlotCount; ++slot) {
      const KsMotionTrack* track = motion->ppSlots[slot];
      // An empty slot writes no chunk. The slot number travels in the chunk header, so with slots
      // 0 and 2 filled, the second track still returns to slot 2.
      if (!track) continue;
      KsChunkWriter data;
      data.U32(track->nKind);
      data.U32(track->bKeyed);
      data.U32(static_cast<DWORD>(track->nKeyCount));
      data.U32(track->nFloatsPerKey);
      // A keyed track has one value group per key and stores its key frame numbers first; any
      // other has one group per frame, so 30 frames of 4 floats give 120 values.
      const int keys = track->bKeyed ? track->nKeyCount : motion->nFrameCount;
      if (track->bKeyed)
        for (int k = 0; k < keys; ++k) data.U32(static_cast<DWORD>(track->pKeyFrames[k]));
      for (int i = 0; track->pValues && i < keys * static_cast<int>(track->nFloatsPerKey); ++i)
        data.F32(track->pValues[i]);
      data.Write(stream, kChunkTrack, static_cast<DWORD>(slot));
    }
  }
  // The zero header ends the object. On a shared stream it is what keeps a reader from running on
  // into the next object's chunks.
  KSWriteChunkHeader(stream, 0, 0, 0);
  if (own) std::fclose(own);
}
