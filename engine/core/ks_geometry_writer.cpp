// Writers of one mesh element: the geometry-element chunk (type 25) of the binary model format
// with its material block, and a model of the text model format. Each writes into a file of
// its own or appends to a file the caller has open (the object writers do).
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>

#include "engine/core/kestrel_text.h"
#include "engine/core/ks_geometry_handle.h"
#include "engine/core/ks_material.h"
#include "engine/core/ks_mem_sys.h"
#include "engine/core/ks_shader.h"
#include "engine/core/ks_stage_texture.h"
#include "engine/objects/ks_geometry_element.h"
#include "engine/objects/ks_object.h"
#include "engine/render/ks_stage_names.h"

namespace {

// Writes one mesh element either as a binary chunk or as model text. The binary path assembles the
// whole payload in memory first, because the chunk header in front of it carries its size, then
// writes header and bytes in one go. The text path prints straight to the file as it walks the
// mesh. In both, a null file means the writer opens and closes its own file at the path and adds
// the opening a standalone file needs, while a passed file is appended to and left open.
constexpr uint32_t kModelChunk = 1, kElementChunk = 25;

// The little-endian payload of an element chunk, assembled in a Buffer-heap block of
// 10240000 bytes that grows by 1024000 bytes when full.
class Payload {
 public:
  // A failed allocation is recorded here instead of reported, so callers can run the whole
  // sequence of writes and test Failed() once at the end.
  explicit Payload(int capacity)
      : m_pBytes(static_cast<BYTE*>(KSMemAllocBuffer(capacity, "Kestrel", __LINE__))), m_nCapacity(capacity) {
    if (!m_pBytes) m_bFailed = true;
  }
  ~Payload() { KSMemFree(m_pBytes); }
  // The destructor frees the block, so a copy would free the same memory twice.
  Payload(const Payload&) = delete;
  Payload& operator=(const Payload&) = delete;

  // Bytes are taken out by shifting, so the result does not depend on the host's byte order: 25
  // becomes 19 00 00 00 in hex.
  void U32(uint32_t v) {
    unsigned char b[4];
    for (int i = 0; i < 4; ++i) b[i] = static_cast<unsigned char>(v >> (8 * i));
    Append(b, 4);
  }
  // Copies the bit pattern, so the value survives exactly, unlike in the text writer: 1.0 is
  // 0x3F800000 and is stored as 00 00 80 3F.
  void F32(float f) {
    uint32_t v;
    std::memcpy(&v, &f, 4);
    U32(v);
  }
  void U16(uint16_t v) {
    const unsigned char b[2] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8)};
    Append(b, 2);
  }
  // u32 length with the terminating zero, then the text and the zero.
  void Name(const char* text) {
    // The count includes the zero: "abc" gives the length 4 and then four bytes, 8 in total. An
    // empty string still gives length 1 and one zero byte, which differs from the bare 0 word that
    // WriteMaterialBlock puts for a missing name.
    const size_t n = std::strlen(text) + 1;
    U32(static_cast<uint32_t>(n));
    Append(text, static_cast<int>(n));
  }
  const BYTE* Data() const { return m_pBytes; }
  int Size() const { return m_nLength; }
  // True when the block could not be made or grown; the bytes are then incomplete.
  bool Failed() const { return m_bFailed; }

 private:
  // Failure is sticky. Once one append fails, later ones return at once, so a smaller write that
  // would still fit cannot land after a gap and shift the fields behind it.
  void Append(const void* bytes, int n) {
    if (m_bFailed) return;
    BYTE* grown = KSAppendBytes(m_pBytes, &m_nLength, bytes, n, &m_nCapacity);
    if (!grown) {
      m_bFailed = true;
      return;
    }
    // Growing may move the block, so the returned pointer has to replace the old one; a pointer
    // taken from Data() before another write may no longer be valid.
    m_pBytes = grown;
  }

  BYTE* m_pBytes;
  int m_nLength = 0;
  int m_nCapacity;
  bool m_bFailed = false;
};

constexpr int kElementPayloadBytes = 10240000;

void WriteU32s(FILE* file, std::initializer_list<uint32_t> values) {
  for (uint32_t v : values) {
    unsigned char b[4];
    for (int i = 0; i < 4; ++i) b[i] = static_cast<unsigned char>(v >> (8 * i));
    std::fwrite(b, 1, 4, file);
  }
}

void WriteChunkHeader(FILE* file, uint32_t type, uint32_t index, uint32_t size) { WriteU32s(file, {type, index, size}); }

// Fields carry no tags, so a reader depends on this exact order, and optional parts are announced
// by the word before them. Adding, dropping or moving a field shifts everything after it in the
// chunk.
void WriteTextureRecord(Payload& out, const KsStageTexture* t) {
  static const KsStageTexture kEmpty{};
  if (!t) t = &kEmpty;  // an empty slot writes as a record with no name
  out.Name(t->Name);
  out.U32(static_cast<uint32_t>(t->ColorKeyed));
  // A colour key takes four words, the three components and a closing 0, so this part is 20 bytes
  // with its flag when keyed and 4 when not.
  if (t->ColorKeyed) {
    for (int i = 0; i < 3; ++i) out.U32(t->ColorKey[i]);
    out.U32(0);
  }
  out.U32(static_cast<uint32_t>(t->Alpha));
  if (t->AlphaMapName[0]) {
    out.U32(1);
    out.Name(t->AlphaMapName);
  } else {
    out.U32(0);
  }
  out.U32(static_cast<uint32_t>(t->MipLevels));
  out.U32(static_cast<uint32_t>(t->RenderTarget));
  // A render target stores its size here together with the format word, and the common fields
  // below store width and height again. Both copies belong to the record.
  if (t->RenderTarget) {
    out.U32(static_cast<uint32_t>(t->Width));
    out.U32(static_cast<uint32_t>(t->Height));
    out.U32(static_cast<uint32_t>(t->FormatWord));
  }
  out.U32(static_cast<uint32_t>(t->Type));
  out.U32(static_cast<uint32_t>(t->Width));
  out.U32(static_cast<uint32_t>(t->Height));
  out.U32(static_cast<uint32_t>(t->TexCoordSet));
  for (int v : {t->ColorOp, t->ColorArg1, t->ColorArg2, t->AlphaOp, t->AlphaArg1, t->AlphaArg2})
    out.U32(static_cast<uint32_t>(v));
  out.U32(static_cast<uint32_t>(t->MapKind));
  out.F32(t->MapParams[0]);
  out.F32(t->MapParams[1]);
}

void WriteMaterialBlock(Payload& out, const KsMaterial& m) {
  for (const float* color : {m.GetAmbient(), m.GetDiffuse(), m.GetSpecular(), m.GetEmissive()})
    for (int i = 0; i < 3; ++i) out.F32(color[i]);
  out.F32(m.GetPower());
  // Without a texture both counts are 0, which also empties the record, filter and address mode
  // loops below. With 2 frames and 3 stages, 6 records follow: the three stages of frame 0, then
  // those of frame 1.
  const int frames = m.HasTexture() ? m.GetFrameCount() : 0;
  const int stages = frames > 0 ? m.GetStageCount() : 0;
  out.U32(static_cast<uint32_t>(frames));
  out.U32(static_cast<uint32_t>(stages));
  for (int f = 0; f < frames; ++f)
    for (int s = 0; s < stages; ++s) WriteTextureRecord(out, m.GetTexture(f, s));
  // The leading word tells how many strings follow: 0 for none, 1 for the shader name, 2 for the
  // name and the technique name of an effect.
  if (const KsShader* shader = m.GetShader()) {
    out.U32(shader->GetEffect() ? 2 : 1);
    out.Name(shader->GetName());
    if (shader->GetEffect()) out.Name(shader->GetTechniqueName());
  } else {
    out.U32(0);
  }
  if (m.GetName()) out.Name(m.GetName());
  else out.U32(0);
  const int values = m.GetEffectDataCount();
  out.U32(static_cast<uint32_t>(values));
  for (int i = 0; i < values; ++i) out.F32(m.GetEffectData(i));
  // These two lists have no count of their own; their length is the stage count written near the
  // start of the block.
  for (int s = 0; s < stages; ++s) out.U32(static_cast<uint32_t>(m.GetFilter(s)));
  for (int s = 0; s < stages; ++s) out.U32(static_cast<uint32_t>(m.GetAddressMode(s)));
  if (const KsUVScroll* scroll = m.GetUVScroll()) {
    out.U32(1);
    out.U32(static_cast<uint32_t>(scroll->Active));
    out.U32(static_cast<uint32_t>(scroll->Stage));
    out.F32(scroll->StepU);
    out.F32(scroll->StepV);
  } else {
    out.U32(0);
  }
}

// The counts go first because the arrays behind them are written without lengths: vertex data is
// frames × vertices × stride floats, and the index list is sized by the triangle count.
void ElementPayload(Payload& out, const KsMeshData& mesh, const KsMaterial* material) {
  for (int v : {static_cast<int>(mesh.Layout), mesh.FrameCount, mesh.VertexCount, mesh.Stride, mesh.TriangleCount,
                mesh.TexSetCount})
    out.U32(static_cast<uint32_t>(v));
  // With 2 sets of sizes 2 and 2 and a component total of 4, the words after the total are 2 2 0
  // 0, followed by the set flags. Without sets, even the total is left out.
  if (mesh.TexSetCount > 0) {
    out.U32(static_cast<uint32_t>(mesh.ComponentTotal));
    // M words of which the readers use the first N (the set sizes); the rest are written 0.
    for (int i = 0; i < mesh.ComponentTotal; ++i)
      out.U32(i < mesh.TexSetCount ? static_cast<uint32_t>(mesh.SetComponents[static_cast<size_t>(i)]) : 0u);
    for (DWORD word : mesh.SetFlags) out.U32(word);
  }
  out.U32(static_cast<uint32_t>(mesh.TangentMode));
  out.U32(material ? 1 : 0);
  if (material) WriteMaterialBlock(out, *material);
  for (int f = 0; f < mesh.FrameCount; ++f) {
    const float* frame = mesh.Frame(f);
    for (int i = 0; i < mesh.VertexCount * mesh.Stride; ++i) out.F32(frame[i]);
  }
  out.U32(static_cast<uint32_t>(mesh.WeightCount));
  if (mesh.WeightCount > 0)
    for (const KsVertexWeight& w : mesh.Weights) {
      out.U32(w.Bone);
      out.F32(w.Weight);
    }
  for (WORD index : mesh.Triangles) out.U16(index);
}

// The name without its last `digits` frame-number characters.
std::string Animated(const char* name, int digits) {
  std::string s = name;
  s.resize(s.size() > static_cast<size_t>(digits) ? s.size() - static_cast<size_t>(digits) : 0);
  return s;
}

void ExportMaterial(FILE* f, const KsMeshData& mesh, const KsMaterial& m, const char* indent) {
  std::fprintf(f, "\n%sMaterial 1\n  %s", indent, indent);
  // The lighting colours and power are printed just for the layout with normals; the binary block
  // stores them for all layouts.
  if (mesh.Layout == KS_LAYOUT_NORMAL) {
    const float* a = m.GetAmbient();
    const float* d = m.GetDiffuse();
    const float* s = m.GetSpecular();
    std::fprintf(f, " Ambient %5.3f %5.3f %5.3f", a[0], a[1], a[2]);
    std::fprintf(f, " Diffuse %5.3f %5.3f %5.3f", d[0], d[1], d[2]);
    std::fprintf(f, " Specular %5.3f %5.3f %5.3f", s[0], s[1], s[2]);
    std::fprintf(f, " Shineness %5.2f", m.GetPower());
  }
  const int frames = m.HasTexture() ? m.GetFrameCount() : 0;
  const int stages = frames > 0 ? m.GetStageCount() : 0;
  // A digit count of 1 selects the plain keywords with the full name. Other counts select the
  // variants ending in A, which give the name stem and the frame count, so names are read from
  // frame 0 alone.
  const int digits = m.GetFrameDigits();
  if (stages == 1) {
    const KsStageTexture* t = m.GetTexture(0, 0);
    if (t && digits == 1) {
      if (t->ColorKeyed)
        std::fprintf(f, " TextureWithKey %d %d %d %s", t->ColorKey[0], t->ColorKey[1], t->ColorKey[2], t->Name);
      else
        std::fprintf(f, " Texture %s", t->Name);
    } else if (t) {
      const std::string name = Animated(t->Name, digits);
      if (t->ColorKeyed)
        std::fprintf(f, " TextureWithKeyA %d %d %d %s %d", t->ColorKey[0], t->ColorKey[1], t->ColorKey[2], name.c_str(),
                     frames);
      else
        std::fprintf(f, " TextureA %s %d", name.c_str(), frames);
    }
  } else if (stages > 1) {
    if (digits == 1) std::fprintf(f, " MultiTexture %d", stages);
    else std::fprintf(f, " MultiTextureA %d %d", frames, stages);
    for (int s = 0; s < stages; ++s) {
      const KsStageTexture* t = m.GetTexture(0, s);
      if (!t) continue;
      std::fprintf(f, " {");
      // The temporary string from Animated lives until the end of the whole statement, so its
      // c_str() is still valid while fprintf runs.
      std::fprintf(f, " %s", digits == 1 ? t->Name : Animated(t->Name, digits).c_str());
      std::fprintf(f, " %d", t->TexCoordSet);
      if (!t->AlphaMapName[0]) std::fprintf(f, " N");
      else std::fprintf(f, " A %s", digits == 1 ? t->AlphaMapName : Animated(t->AlphaMapName, digits).c_str());
      if (t->ColorKeyed) std::fprintf(f, " [ Colorkey %d %d %d ]", t->ColorKey[0], t->ColorKey[1], t->ColorKey[2]);
      if (t->MipLevels > 1) std::fprintf(f, " [ Mipmap %d ]", t->MipLevels);
      std::fprintf(f, " [ Operter CustomMapC %s %s %s CustomMapA %s %s %s]", KSGetTextureOpName(t->ColorOp),
                   KSGetTextureArgName(t->ColorArg1), KSGetTextureArgName(t->ColorArg2), KSGetTextureOpName(t->AlphaOp),
                   KSGetTextureArgName(t->AlphaArg1), KSGetTextureArgName(t->AlphaArg2));
      std::fprintf(f, " }");
    }
  }
  if (const KsShader* shader = m.GetShader()) {
    if (shader->GetEffect()) std::fprintf(f, " ShaderEffect %s %s", shader->GetName(), shader->GetTechniqueName());
    else std::fprintf(f, " Shader %s", shader->GetName());
  }
  std::fprintf(f, "\n\n");
}

}  // namespace

void KsMeshHandle::SaveBinary(const char* path, FILE* file) const {
  // The element is resolved before a file is opened, so a stale handle or an element of another
  // kind does not create or truncate the file at the path.
  const KsGeometry* e = Element(KS_GEOMETRY_MESH);
  if (!e) return;
  FILE* own = nullptr;
  if (!file) {
    // Binary mode matters on Windows: in text mode a byte of value 10 would be written as two
    // bytes and the data would no longer match the chunk size.
    if (!path || !(own = std::fopen(path, "wb"))) return;
    file = own;
    // A standalone file starts with 16 bytes: the 12-byte header (type, index, size 4) and one
    // word of value 1. When appending, the caller has already written what precedes the element.
    WriteChunkHeader(file, kModelChunk, 0, 4);
    WriteU32s(file, {1});
  }
  Payload payload(kElementPayloadBytes);
  ElementPayload(payload, *e->Mesh(), KSGetMaterial(e->Material));
  // A payload that could not be held in memory writes no chunk rather than a cut one.
  if (!payload.Failed()) {
    // The element's position in its object serves as the chunk index.
    WriteChunkHeader(file, kElementChunk, static_cast<uint32_t>(m_nElement), static_cast<uint32_t>(payload.Size()));
    std::fwrite(payload.Data(), 1, static_cast<size_t>(payload.Size()), file);
  }
  if (own) std::fclose(own);
}

void KsMeshHandle::ExportText(const char* path, FILE* file) const {
  const KsGeometry* e = Element(KS_GEOMETRY_MESH);
  if (!e) return;
  const KsMeshData& mesh = *e->Mesh();
  FILE* own = nullptr;
  // Appended text is indented by three spaces to sit inside the BeginModel and EndModel pair; a
  // standalone file uses neither the pair nor the indent.
  const char* indent = "   ";
  if (!file) {
    if (!path || !(own = std::fopen(path, "wt"))) return;
    file = own;
    indent = "";
    std::fprintf(file, "# QV3 file exported from Kestrel\n# Kestrel geometry writer\n#\n\nModel v 1\n\n");
  } else {
    std::fprintf(file, "\nBeginModel\n");
  }
  switch (mesh.Layout) {
    case KS_LAYOUT_COLOR: std::fprintf(file, "%sVertexType Position Color", indent); break;
    case KS_LAYOUT_NORMAL: std::fprintf(file, "%sVertexType Position Normal", indent); break;
    case KS_LAYOUT_SCREEN: std::fprintf(file, "%sVertexType Position_screen", indent); break;
    default: std::fprintf(file, "%sVertexType Position", indent); break;
  }
  if (mesh.TexSetCount > 0) {
    std::fprintf(file, " Texture %d", mesh.TexSetCount);
    for (int size : mesh.SetComponents) std::fprintf(file, " %d", size);
  }
  if (mesh.WeightCount > 0) std::fprintf(file, " SkinWeight %d", mesh.WeightCount);
  std::fprintf(file, "\n");
  if (mesh.TangentMode > 0) std::fprintf(file, "%sTangent %d\n\n", indent, mesh.TangentMode);
  if (const KsMaterial* material = KSGetMaterial(e->Material)) ExportMaterial(file, mesh, *material, indent);
  std::fprintf(file, "%sVertex %d %d\n  %s", indent, mesh.FrameCount, mesh.VertexCount, indent);
  for (int f = 0; f < mesh.FrameCount; ++f)
    for (int v = 0; v < mesh.VertexCount; ++v) {
      const float* p = mesh.Frame(f) + v * mesh.Stride;
      // Prints six decimals, so values are rounded here: 0.1234567 becomes 0.123457.
      for (int i = 0; i < mesh.Stride; ++i) std::fprintf(file, " %f", static_cast<double>(p[i]));
      if (mesh.WeightCount != 0 && !mesh.Weights.empty()) {
        std::fprintf(file, " %d", mesh.WeightCount);
        for (int w = 0; w < mesh.WeightCount; ++w) {
          // Weights lie in one flat array, grouped by vertex and shared by all frames: with 2
          // weights per vertex, vertex 3 uses entries 6 and 7, and they are printed again for each
          // frame.
          const KsVertexWeight& weight = mesh.Weights[static_cast<size_t>(v * mesh.WeightCount + w)];
          std::fprintf(file, " %d %f", static_cast<int>(weight.Bone), static_cast<double>(weight.Weight));
        }
      }
      std::fprintf(file, "\n  %s", indent);
    }
  std::fprintf(file, "%s\nPolygon %d\n", indent, mesh.TriangleCount);
  // Material 0 is the block's "Material 1" line; without one the polygons name none (-1).
  const int material = KSGetMaterial(e->Material) ? 0 : -1;
  // A line holds the corner count 3, the material and three vertex indices, so "3 0 5 6 7" is a
  // triangle over vertices 5, 6 and 7 with material 0.
  for (int t = 0; t < mesh.TriangleCount; ++t)
    std::fprintf(file, "%s   3 %d %d %d %d\n", indent, material, mesh.Triangles[static_cast<size_t>(t) * 3],
                 mesh.Triangles[static_cast<size_t>(t) * 3 + 1], mesh.Triangles[static_cast<size_t>(t) * 3 + 2]);
  if (own) std::fclose(own);
  else std::fprintf(file, "EndModel\n");
}
