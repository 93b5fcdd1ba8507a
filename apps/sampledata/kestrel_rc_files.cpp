// The field's 3D resources: the four engine resource lists (Bin\KestrelRc\*.BFL), the map
// effect list "Bin\MapFx.BFL" with its torch "Effect\Torch.cfx", the person figure
// "Char\Figure.BWC" and the persons' shadow disc "Data\shadow\shadow\shadow.BW3".
// The person figure is the sample figure's skeleton in the field's axes (z up, facing -y) and
// at the field's scale (about 82 units tall): a body skin carrying the "PoseFx" and "ShowPart"
// annotations and a weapon skin shown only in the attack pose. The battle's fighter
// "Char\Fighter.BWC" with its texture "Char\fighter_colours.tga" and its two weapon models
// "Data\weapon\weapon\AR01_1.BW3", "AL01_1.BW3".
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "apps/sampledata/chunk_bytes.h"
#include "apps/sampledata/sample_data_set.h"
#include "apps/sampledata/texture_files.h"

namespace {

constexpr float kFieldScale = 40.0f;
// The scale the figure writers use: the field's, or the battle fighter's while it is written.
float g_fKestrelFigureScale = kFieldScale;
constexpr float kFieldPi = 3.14159265f;
constexpr int kFieldFrames = 110;

// A bone in the sample figure's own axes (y up, facing +z), turned into the field's below.
struct FieldBone {
  const char* name;
  int parent;
  float pivot[3];
  float lo[3], hi[3];
};
constexpr float kFArm = 0.35f, kFLeg = 0.45f;
const FieldBone kFieldBones[] = {
    {"BIP01", -1, {0, 1.0f, 0}, {-0.22f, -0.1f, -0.13f}, {0.22f, 0.15f, 0.13f}},
    {"spine", 0, {0, 0.15f, 0}, {-0.25f, 0, -0.14f}, {0.25f, 0.55f, 0.14f}},
    {"head", 1, {0, 0.6f, 0}, {-0.14f, 0, -0.14f}, {0.14f, 0.3f, 0.14f}},
    {"arm_l", 1, {0.32f, 0.5f, 0}, {-0.06f, -kFArm, -0.06f}, {0.06f, 0, 0.06f}},
    {"forearm_l", 3, {0, -kFArm, 0}, {-0.05f, -kFArm, -0.05f}, {0.05f, 0, 0.05f}},
    {"arm_r", 1, {-0.32f, 0.5f, 0}, {-0.06f, -kFArm, -0.06f}, {0.06f, 0, 0.06f}},
    {"forearm_r", 5, {0, -kFArm, 0}, {-0.05f, -kFArm, -0.05f}, {0.05f, 0, 0.05f}},
    {"leg_l", 0, {0.12f, -0.1f, 0}, {-0.08f, -kFLeg, -0.08f}, {0.08f, 0, 0.08f}},
    // Shins thin from front to back: the feet's front edge stays on the standing point's row.
    {"shin_l", 7, {0, -kFLeg, 0}, {-0.07f, -kFLeg, -0.012f}, {0.07f, 0, 0.012f}},
    {"leg_r", 0, {-0.12f, -0.1f, 0}, {-0.08f, -kFLeg, -0.08f}, {0.08f, 0, 0.08f}},
    {"shin_r", 9, {0, -kFLeg, 0}, {-0.07f, -kFLeg, -0.012f}, {0.07f, 0, 0.012f}},
};
constexpr int kFieldBoneCount = static_cast<int>(sizeof kFieldBones / sizeof kFieldBones[0]);
constexpr int kWeaponBone = 6;  // the weapon hangs in the right hand

// (x, y, z) with y up and facing +z, to the field's z up and facing -y, scaled.
void ToField(const float* in, float* out) {
  out[0] = in[0] * g_fKestrelFigureScale;
  out[1] = -in[2] * g_fKestrelFigureScale;
  out[2] = in[1] * g_fKestrelFigureScale;
}

// Degrees about x per bone at a frame, and the hips' height change.
struct FieldKey {
  float rx[kFieldBoneCount] = {};
  float hip = 0;
};

// Poses: 0 and 1 stand (0..29), 2 walk (30..59), 3 attack (60..79), 4 hit (80..89), 5 fall (90..109).
FieldKey FieldKeyAt(int frame) {
  FieldKey k;
  if (frame < 30) {
    const float s = std::sin(2 * kFieldPi * static_cast<float>(frame) / 30);
    k.rx[3] = 4 * s;
    k.rx[5] = -4 * s;
  } else if (frame < 60) {
    const float s = std::sin(2 * kFieldPi * static_cast<float>(frame - 30) / 30);
    k.rx[7] = 30 * s;
    k.rx[9] = -30 * s;
    k.rx[8] = -20 * std::fabs(s);
    k.rx[10] = -20 * std::fabs(s);
    k.rx[3] = -25 * s;
    k.rx[5] = 25 * s;
    k.hip = 0.03f * std::fabs(s);
  } else if (frame < 80) {
    const float t = std::sin(kFieldPi * static_cast<float>(frame - 60) / 19);
    k.rx[5] = -100 * t;
    k.rx[6] = -20 * t;
    k.rx[1] = 10 * t;
  } else if (frame < 90) {
    const float t = std::sin(kFieldPi * static_cast<float>(frame - 80) / 9);
    k.rx[1] = -25 * t;
    k.rx[2] = -15 * t;
  } else {
    const float t = static_cast<float>(frame - 90) / 19;
    k.rx[0] = -85 * t;
    k.hip = -0.8f * t;
  }
  return k;
}

ChunkBytes FieldTrack(uint32_t kind, const std::vector<float>& values) {
  ChunkBytes b;
  b.U32(kind).U32(0).U32(0).U32(kind == 3 ? 4 : 3);
  for (float v : values) b.F32(v);
  return b;
}

ChunkBytes FieldMotionHead(uint32_t slots, const float* base) {
  ChunkBytes b;
  b.U32(slots).U32(kFieldFrames);
  for (int a = 0; a < 3; ++a) b.F32(base ? base[a] : 0.0f);
  return b;
}

ChunkBytes FieldBoneObject(int bone) {
  std::vector<float> rotation, position;
  for (int f = 0; f < kFieldFrames; ++f) {
    const FieldKey k = FieldKeyAt(f);
    // A turn about x is the same turn in both axes.
    const float half = k.rx[bone] * kFieldPi / 360;
    rotation.insert(rotation.end(), {std::cos(half), std::sin(half), 0, 0});
    position.insert(position.end(), {0, 0, k.hip * g_fKestrelFigureScale});
  }
  float pivot[3];
  ToField(kFieldBones[bone].pivot, pivot);
  ChunkBytes o;
  o.Chunk(1, 0, ObjectRecordHead(kFieldBones[bone].name, 0)).Chunk(3, 0, FieldMotionHead(bone == 0 ? 2 : 1, pivot));
  o.Chunk(4, 0, FieldTrack(3, rotation));
  if (bone == 0) o.Chunk(4, 1, FieldTrack(1, position));
  return o.End();
}

struct FieldVertex {
  float p[3], n[3];
  int bone;
  float uv[2];  // read only by a textured skin
};

void FieldBindOrigin(int bone, float* out) {
  out[0] = out[1] = out[2] = 0;
  for (int b = bone; b >= 0; b = kFieldBones[b].parent)
    for (int a = 0; a < 3; ++a) out[a] += kFieldBones[b].pivot[a];
}

// A box (own axes) at a bone, every corner weighted to it, in the field's axes.
void AddFieldBox(std::vector<FieldVertex>& out, int bone, const float* lo, const float* hi) {
  static const int faces[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 4, 6, 2}, {1, 3, 7, 5}, {0, 1, 5, 4}, {2, 6, 7, 3}};
  static const float normals[6][3] = {{0, 0, -1}, {0, 0, 1}, {-1, 0, 0}, {1, 0, 0}, {0, -1, 0}, {0, 1, 0}};
  float o[3], c[8][3];
  FieldBindOrigin(bone, o);
  for (int i = 0; i < 8; ++i)
    for (int a = 0; a < 3; ++a) c[i][a] = o[a] + ((i >> a) & 1 ? hi[a] : lo[a]);
  for (int f = 0; f < 6; ++f)
    for (int corner : {0, 1, 2, 0, 2, 3}) {
      FieldVertex v{};
      ToField(c[faces[f][corner]], v.p);
      float n[3];
      ToField(normals[f], n);
      for (int a = 0; a < 3; ++a) v.n[a] = n[a] / g_fKestrelFigureScale;
      v.bone = bone;
      out.push_back(v);
    }
}

// A flat-coloured material without texture.
ChunkBytes FieldMaterial(const std::string& name, float r, float g, float b) {
  ChunkBytes m;
  for (float c : {r, g, b, r, g, b, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 10.0f}) m.F32(c);
  m.U32(0).U32(0);           // no texture frames
  m.U32(0).Name(name).U32(0);  // no shader, the name, no effect values
  return m.U32(0);           // no UV animation
}

// A material that takes its colours from one opaque texture on stage 0 (texture times the lit
// material colour), point-sampled and clamped.
ChunkBytes TexturedMaterial(const std::string& name, const std::string& texture, float grey) {
  ChunkBytes m;
  for (float c : {grey, grey, grey, grey, grey, grey, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 10.0f}) m.F32(c);
  m.U32(1).U32(1);  // one frame of one stage
  m.Name(texture).U32(0).U32(0).U32(0);  // no colour key, no alpha, no alpha map
  m.I32(1).U32(0).U32(0).U32(0).U32(0);  // one level, not a render target, kind 0, no size
  m.U32(0).U32(4).U32(2).U32(0);         // coordinate set 0; colour: modulate texture, diffuse
  m.U32(4).U32(2).U32(0);                // alpha: the same
  m.U32(0).F32(0.0f).F32(0.0f);          // mapped by the coordinates
  m.U32(0).Name(name).U32(0);            // no shader, the name, no effect values
  m.I32(1).I32(2);                       // point filter, clamped
  return m.U32(0);                       // no UV animation
}

// A skin of the vertices; bTextured adds one set of two texture coordinates to each vertex.
ChunkBytes FieldSkin(const char* name, const std::vector<FieldVertex>& v, const ChunkBytes& material,
                     const std::vector<std::string>& notes, bool bTextured = false) {
  ChunkBytes e;
  e.U32(512).U32(1).U32(static_cast<uint32_t>(v.size())).U32(bTextured ? 8 : 6);
  e.U32(static_cast<uint32_t>(v.size() / 3)).U32(bTextured ? 1 : 0);
  if (bTextured) e.U32(1).U32(2).U32(0);  // one set of two coordinates, no set flags
  e.U32(0).U32(1).Raw(material.str());  // no tangents, a material
  for (const FieldVertex& s : v) {
    for (float f : {s.p[0], s.p[1], s.p[2], s.n[0], s.n[1], s.n[2]}) e.F32(f);
    if (bTextured) e.F32(s.uv[0]).F32(s.uv[1]);
  }
  e.U32(1);
  for (const FieldVertex& s : v) e.U32(static_cast<uint32_t>(s.bone)).F32(1.0f);
  for (size_t i = 0; i < v.size(); ++i) e.U16(static_cast<uint16_t>(i));
  ChunkBytes o, texts;
  o.Chunk(1, 0, ObjectRecordHead(name, 1));
  if (!notes.empty()) {
    texts.U32(static_cast<uint32_t>(notes.size()));
    for (std::string text : notes) {
      text.resize(256, '\0');
      texts.Raw(text);
    }
    o.Chunk(23, 0, texts);
  }
  return o.Chunk(25, 0, e).End();
}

// The figure; nStandPose above 5 adds poses up to it, undefined but that one, which stands.
// bWeaponOnly keeps only the weapon's skin, its blade 1.5 times as long and twice as wide.
std::string FieldFigure(int nStandPose = -1, bool bWeaponOnly = false) {
  ChunkBytes file, header, base, poses;
  header.Name("Figure").F32(30.0f).U32(kFieldBoneCount).U32(2).U32(0).U32(0);
  std::vector<float> travel(static_cast<size_t>(kFieldFrames) * 3, 0.0f);
  base.Chunk(1, 0, ObjectRecordHead("Base", 0)).Chunk(3, 0, FieldMotionHead(1, nullptr)).Chunk(4, 0, FieldTrack(5, travel)).End();
  std::string out = file.Chunk(5, 0, header).Chunk(6, 0, ChunkBytes()).str() + base.str();
  for (int b = 0; b < kFieldBoneCount; ++b) {
    ChunkBytes record, chunk;
    record.U32(1).U32(1);
    if (kFieldBones[b].parent < 0) record.U32(0);
    else record.Name(kFieldBones[kFieldBones[b].parent].name);
    out += chunk.Chunk(7, 0, record).str() + FieldBoneObject(b).str();
  }
  const int ranges[6][2] = {{0, 29}, {0, 29}, {30, 59}, {60, 79}, {80, 89}, {90, 109}};
  poses.U32(static_cast<uint32_t>(nStandPose > 5 ? nStandPose + 1 : 6));
  for (const auto& r : ranges) poses.U32(1).U32(static_cast<uint32_t>(r[0])).U32(static_cast<uint32_t>(r[1])).U32(static_cast<uint32_t>(r[1]));
  for (int p = 6; p <= nStandPose; ++p) poses.U32(p == nStandPose ? 1 : 0).U32(0).U32(29).U32(29);
  std::vector<FieldVertex> body, weapon;
  for (int b = 0; b < kFieldBoneCount; ++b) AddFieldBox(body, b, kFieldBones[b].lo, kFieldBones[b].hi);
  const float k = bWeaponOnly ? 1.5f : 1.0f, w = bWeaponOnly ? 2.0f : 1.0f;
  const float bladeLo[3] = {-0.03f * w, -0.45f * k, -0.03f * w}, bladeHi[3] = {0.03f * w, 0.05f * k, 0.03f * w};
  AddFieldBox(weapon, kWeaponBone, bladeLo, bladeHi);
  // The attack pose plays the torch's flame with it and shows the weapon.
  const ChunkBytes bodySkin =
      FieldSkin("figure_body", body, FieldMaterial("figure_cloth", 0.35f, 0.45f, 0.8f),
                {"PoseFx 3 Effect\\Torch", "ShowPart Weapon 3"});
  const ChunkBytes weaponSkin = FieldSkin("Weapon", weapon, FieldMaterial("figure_steel", 0.85f, 0.85f, 0.9f), {});
  ChunkBytes rest;
  if (bWeaponOnly) {
    out += rest.Chunk(24, 0, poses).Chunk(10, 0, ChunkBytes()).Chunk(8, 0, ChunkBytes()).str() + weaponSkin.str();
    return out + ChunkBytes().End().str();
  }
  out += rest.Chunk(24, 0, poses).Chunk(10, 0, ChunkBytes()).Chunk(8, 0, ChunkBytes()).str() + bodySkin.str();
  out += ChunkBytes().Chunk(8, 1, ChunkBytes()).str() + weaponSkin.str();
  return out + ChunkBytes().End().str();
}

}  // namespace

std::string SampleStandingFigure(int nPose) { return FieldFigure(nPose); }
std::string SampleWeaponDoll(int nPose) { return FieldFigure(nPose, true); }

namespace {
// The fighter's colours come from its texture "Char\fighter_colours.tga", one column per colour:
// the battle draws its fighters with a white emissive colour, which leaves the texture's colours
// and would wash a flat material colour out to white.
constexpr char kFighterTexture[] = "fighter_colours.tga";
constexpr int kFighterColourColumns = 4;  // 16 x 4 pixels
constexpr uint32_t kFighterColours[kFighterColourColumns] = {0xFFF0B8A0u, 0xFFC02828u, 0xFF4A3020u,
                                                             0xFFC02828u};  // skin, cloth, boots, cloth

// The column of a bone: head and forearms skin, shins boots, the rest cloth.
int FighterColourColumn(int bone) {
  const std::string name = kFieldBones[bone].name;
  if (name == "head" || name == "forearm_l" || name == "forearm_r") return 0;
  if (name == "shin_l" || name == "shin_r") return 2;
  return 1;
}

// The battle's fighter "Char\Fighter.BWC": the field figure's skeleton and skin at 88 units
// tall (the battle's portrait camera frames a face at about 77), without the weapon skin, with
// the hand attachments "r0003_wepR" (right forearm) and "r0003_wepL" (left forearm) that give it
// the two-handed weapon kind, and the poses of its actions: 1 stand (0..29; pose 0 undefined),
// 2 run (30..59), 3 attack (60..79), 4 hit (80..89, nine frames), 5 fall (90..109).
std::string CombatFighterFigure() {
  g_fKestrelFigureScale = 88.0f / 2.05f;
  ChunkBytes file, header, base, poses;
  header.Name("Fighter").F32(30.0f).U32(kFieldBoneCount).U32(1).U32(0).U32(0);
  std::vector<float> travel(static_cast<size_t>(kFieldFrames) * 3, 0.0f);
  base.Chunk(1, 0, ObjectRecordHead("Base", 0)).Chunk(3, 0, FieldMotionHead(1, nullptr)).Chunk(4, 0, FieldTrack(5, travel)).End();
  std::string out = file.Chunk(5, 0, header).Chunk(6, 0, ChunkBytes()).str() + base.str();
  for (int b = 0; b < kFieldBoneCount; ++b) {
    ChunkBytes record, chunk;
    record.U32(1).U32(1);
    if (kFieldBones[b].parent < 0) record.U32(0);
    else record.Name(kFieldBones[kFieldBones[b].parent].name);
    out += chunk.Chunk(7, 0, record).str() + FieldBoneObject(b).str();
  }
  const int ranges[6][2] = {{0, 29}, {0, 29}, {30, 59}, {60, 79}, {80, 89}, {90, 109}};
  poses.U32(6);
  // Pose 0 stays undefined: a combat model plays each pose alone and holds its last frame.
  for (int i = 0; i < 6; ++i)
    poses.U32(i ? 1 : 0).U32(static_cast<uint32_t>(ranges[i][0])).U32(static_cast<uint32_t>(ranges[i][1])).U32(static_cast<uint32_t>(ranges[i][1]));
  std::vector<FieldVertex> body;
  for (int b = 0; b < kFieldBoneCount; ++b) {
    const size_t first = body.size();
    AddFieldBox(body, b, kFieldBones[b].lo, kFieldBones[b].hi);
    const float u = (static_cast<float>(FighterColourColumn(b)) + 0.5f) / kFighterColourColumns;
    for (size_t i = first; i < body.size(); ++i) body[i].uv[0] = u, body[i].uv[1] = 0.5f;
  }
  const ChunkBytes bodySkin =
      FieldSkin("fighter_body", body, TexturedMaterial("fighter_cloth", kFighterTexture, 0.9f), {}, true);
  ChunkBytes rest;
  out += rest.Chunk(24, 0, poses).Chunk(10, 0, ChunkBytes()).Chunk(8, 0, ChunkBytes()).str() + bodySkin.str();
  for (const char* hand : {"r0003_wepR", "r0003_wepL"}) {
    ChunkBytes bone, object;
    bone.Name(hand[9] == 'R' ? "forearm_r" : "forearm_l");
    out += ChunkBytes().Chunk(9, 0, bone).str() + object.Chunk(1, 0, ObjectRecordHead(hand, 0)).End().str();
  }
  g_fKestrelFigureScale = kFieldScale;
  return out + ChunkBytes().End().str();
}

// A weapon model: a blade box from the hand down its local -z, in the given colour.
std::string CombatWeaponBlade(const char* name, float r, float g, float b) {
  static const int faces[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 4, 6, 2}, {1, 3, 7, 5}, {0, 1, 5, 4}, {2, 6, 7, 3}};
  static const float normals[6][3] = {{0, 0, -1}, {0, 0, 1}, {-1, 0, 0}, {1, 0, 0}, {0, -1, 0}, {0, 1, 0}};
  const float lo[3] = {-2, -2, -45}, hi[3] = {2, 2, 4};
  std::vector<float> v;
  for (int f = 0; f < 6; ++f)
    for (int corner : {0, 1, 2, 0, 2, 3}) {
      const int i = faces[f][corner];
      for (int a = 0; a < 3; ++a) v.push_back((i >> a) & 1 ? hi[a] : lo[a]);
      v.insert(v.end(), {normals[f][0], normals[f][1], normals[f][2]});
    }
  const int count = static_cast<int>(v.size() / 6);
  ChunkBytes e, o;
  e.U32(512).U32(1).U32(static_cast<uint32_t>(count)).U32(6).U32(static_cast<uint32_t>(count / 3)).U32(0);
  e.U32(0).U32(1).Raw(FieldMaterial(name, r, g, b).str());
  for (float f : v) e.F32(f);
  e.U32(0);
  for (int i = 0; i < count; ++i) e.U16(static_cast<uint16_t>(i));
  return o.Chunk(1, 0, ObjectRecordHead(name, 1)).Chunk(25, 0, e).End().str();
}

// A dark disc of radius 30 lying on z = 0, drawn half transparent.
std::string ShadowDisc() {
  constexpr int kSides = 24;
  std::vector<float> v;
  for (int i = 0; i < kSides; ++i) {
    const float a0 = 2 * kFieldPi * static_cast<float>(i) / kSides, a1 = 2 * kFieldPi * static_cast<float>(i + 1) / kSides;
    const float corners[3][2] = {{0, 0}, {30 * std::cos(a0), 30 * std::sin(a0)}, {30 * std::cos(a1), 30 * std::sin(a1)}};
    for (const auto& p : corners) v.insert(v.end(), {p[0], p[1], 0.0f, 0.0f, 0.0f, 1.0f});
  }
  const int count = static_cast<int>(v.size() / 6);
  ChunkBytes e, o;
  e.U32(512).U32(1).U32(static_cast<uint32_t>(count)).U32(6).U32(static_cast<uint32_t>(count / 3)).U32(0);
  e.U32(0).U32(1).Raw(FieldMaterial("shadow", 0.05f, 0.05f, 0.05f).str());
  for (float f : v) e.F32(f);
  e.U32(0);
  for (int i = 0; i < count; ++i) e.U16(static_cast<uint16_t>(i));
  return o.Chunk(1, 0, ObjectRecordHead("shadow", 1)).Chunk(25, 0, e).End().str();
}

// A BFL list: magic, the zero-padded ID, the count, the entries, the names.
std::string BflFile(const std::string& id, const std::vector<std::string>& names) {
  ChunkBytes b;
  std::string head = "BFL@" + id;
  head.resize(44, '\0');
  b.Raw(head).U32(static_cast<uint32_t>(names.size()));
  uint32_t offset = 48 + 8 * static_cast<uint32_t>(names.size());
  for (const std::string& name : names) {
    b.U32(offset).U32(0);
    offset += static_cast<uint32_t>(name.size() + 1);
  }
  for (const std::string& name : names) b.Raw(name + std::string(1, '\0'));
  return b.str();
}

// The torch: a flickering flame of two added billboards that loops every 30 frames.
constexpr char kTorchEffect[] =
    "# Kestrel FX file, designed by WQ7\n#\n\nFX v 1\n\nFXLife 30\nTexturePath .\nModelPath .\n\n"
    "BeginObject 1 Billboard\n   Name Flame\n   Parent NULL\n   Offset 0.000 0.000 24.000\n   Size 20.000 36.000\n"
    "   Texture torch_flame\n   TextureInc 1\n   BlendMode Add\n   Opacity 1.000\n   NextTextureDelay 1.000\n"
    "   Life 30\n   RenderGroup 6\n   ZMode 1\n   Init Enable 1\n   Init Position 0.000 0.000 0.000\n"
    "   Init FaceDirection 0.000 -1.000 0.000\n   Init UpDirection 0.000 0.000 1.000\n   Key 2\n"
    "      Resize 0 0.300 0.400\n      Resize 15 -0.300 -0.400\nEndObject\n\n"
    "BeginObject 2 Billboard\n   Name Glow\n   Parent NULL\n   Offset 0.000 0.000 20.000\n   Size 48.000 48.000\n"
    "   Texture torch_flame\n   TextureInc 1\n   BlendMode Add\n   Opacity 0.400\n   NextTextureDelay 1.000\n"
    "   Life 30\n   RenderGroup 6\n   ZMode 1\n   Init Enable 1\n   Init Position 0.000 0.000 0.000\n"
    "   Init FaceDirection 0.000 -1.000 0.000\n   Init UpDirection 0.000 0.000 1.000\nEndObject\n";

}  // namespace

void WriteKestrelRcFiles(SampleDataSet& set) {
  set.WriteFile("Bin\\KestrelRc\\KestrelRcModel.BFL", BflFile("KestrelRcModel", {"Data\\shadow\\shadow\\shadow.BW3"}));
  // Camera entries 1..10 are the battle stage's, 21..27 the workshop's seven cameras
  // (workshop_files.cpp); the others are empty.
  std::vector<std::string> cameras(std::begin(kSampleCombatCameras), std::end(kSampleCombatCameras));
  cameras.resize(20);
  for (int i = 21; i <= 27; ++i) cameras.push_back("Data\\Camera\\workshop_cam" + std::to_string(i) + ".bwm");
  set.WriteFile("Bin\\KestrelRc\\KestrelRcCamera.BFL", BflFile("KestrelRcCamera", cameras));
  // Scene entry 1 is the workshop's room.
  set.WriteFile("Bin\\KestrelRc\\KestrelRcScene.BFL",
                BflFile("KestrelRcScene", {"Data\\Scene\\workshop\\workshop.qvn", "Scene\\village.qvn"}));
  set.WriteFile("Bin\\KestrelRc\\KestrelFxList.BFL",
                BflFile("KestrelFxList", {"Effect\\Torch.cfx", "Data\\Fx\\fx_Billboard.cfx"}));
  set.WriteFile("Bin\\MapFx.BFL", BflFile("WQ7MapFx", {"Effect\\Torch.cfx"}));
  set.WriteFile("Effect\\Torch.cfx", kTorchEffect);
  set.WriteFile("Effect\\torch_flame.tga", SampleTorchFlameTga());
  set.WriteFile("Char\\Figure.BWC", FieldFigure());
  set.WriteFile("Char\\Fighter.BWC", CombatFighterFigure());
  set.WriteFile("Char\\fighter_colours.tga", OpaqueTgaImage(4 * kFighterColourColumns, 4, [](int x, int) {
                  return kFighterColours[x / 4];
                }));
  set.WriteFile("Data\\weapon\\weapon\\AR01_1.BW3", CombatWeaponBlade("blade_r", 0.9f, 0.9f, 0.3f));
  set.WriteFile("Data\\weapon\\weapon\\AL01_1.BW3", CombatWeaponBlade("blade_l", 0.3f, 0.9f, 0.9f));
  set.WriteFile("Data\\shadow\\shadow\\shadow.BW3", ShadowDisc());
}

std::string SampleFieldFigureBytes() { return FieldFigure(); }

std::string SampleTorchFlameTga() {
  return TgaImage(32, 32, [](int x, int y) {
    const float dx = (static_cast<float>(x) - 15.5f) / 16, dy = (static_cast<float>(y) - 15.5f) / 16;
    const float d = std::fmin(1.0f, std::sqrt(dx * dx + dy * dy));
    const auto level = [&](float peak) { return static_cast<uint32_t>(peak * (1 - d)) & 0xFF; };
    return 0xFF000000u | level(255) << 16 | level(150) << 8 | level(40);
  });
}
