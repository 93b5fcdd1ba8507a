// The sample character: a jointed figure of boxes (a hidden base, the hips as root and ten
// bones) with the poses idle, walk, attack, hit and fall. Written as a description with its
// skeleton and a qv3 skin weighted to the bones, as a binary qv4 character and as an lzc
// export. The figure stands on y = 0, faces +z; the walk carries root motion.
#include "apps/sampledata/character_files.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "apps/sampledata/chunk_bytes.h"
#include "apps/sampledata/sample_data_set.h"

namespace {

struct Bone {
  const char* name;
  int parent;       // index, -1 for the base
  float pivot[3];   // relative to the parent
  float lo[3], hi[3];  // the bone's box around its pivot
};

constexpr float kArm = 0.35f, kLeg = 0.45f;
const Bone kBones[] = {
    {"hips", -1, {0, 1.0f, 0}, {-0.22f, -0.1f, -0.13f}, {0.22f, 0.15f, 0.13f}},
    {"spine", 0, {0, 0.15f, 0}, {-0.25f, 0, -0.14f}, {0.25f, 0.55f, 0.14f}},
    {"head", 1, {0, 0.6f, 0}, {-0.14f, 0, -0.14f}, {0.14f, 0.3f, 0.14f}},
    {"arm_l", 1, {0.32f, 0.5f, 0}, {-0.06f, -kArm, -0.06f}, {0.06f, 0, 0.06f}},
    {"forearm_l", 3, {0, -kArm, 0}, {-0.05f, -kArm, -0.05f}, {0.05f, 0, 0.05f}},
    {"arm_r", 1, {-0.32f, 0.5f, 0}, {-0.06f, -kArm, -0.06f}, {0.06f, 0, 0.06f}},
    {"forearm_r", 5, {0, -kArm, 0}, {-0.05f, -kArm, -0.05f}, {0.05f, 0, 0.05f}},
    {"leg_l", 0, {0.12f, -0.1f, 0}, {-0.08f, -kLeg, -0.08f}, {0.08f, 0, 0.08f}},
    {"shin_l", 7, {0, -kLeg, 0}, {-0.07f, -kLeg, -0.07f}, {0.07f, 0, 0.07f}},
    {"leg_r", 0, {-0.12f, -0.1f, 0}, {-0.08f, -kLeg, -0.08f}, {0.08f, 0, 0.08f}},
    {"shin_r", 9, {0, -kLeg, 0}, {-0.07f, -kLeg, -0.07f}, {0.07f, 0, 0.07f}},
};
constexpr int kBoneCount = static_cast<int>(sizeof kBones / sizeof kBones[0]);

struct Pose {
  const char* name;
  int start, end;
};
const Pose kPoses[] = {{"idle", 0, 29}, {"walk", 30, 59}, {"attack", 60, 79}, {"hit", 80, 89}, {"fall", 90, 109}};
constexpr int kFrames = 110;
constexpr float kWalkStep = 0.05f;  // forward travel per walk frame
constexpr float kPi = 3.14159265f;

// The pose of every bone at a frame: an axis-angle rotation (degrees about x, then z) and,
// for the hips, a position.
struct Key {
  float rx[kBoneCount] = {};
  float rz[kBoneCount] = {};
  float hipY = 0;
};

Key KeyAt(int frame) {
  Key k;
  if (frame < 30) {  // idle: breathing sway
    const float s = std::sin(2 * kPi * static_cast<float>(frame) / 30);
    k.rz[1] = 3 * s;
    k.rz[3] = 4 * s;
    k.rz[5] = -4 * s;
  } else if (frame < 60) {  // walk: legs and arms swing in opposition
    const float s = std::sin(2 * kPi * static_cast<float>(frame - 30) / 30);
    k.rx[7] = 30 * s;
    k.rx[9] = -30 * s;
    k.rx[8] = -20 * std::fabs(s);
    k.rx[10] = -20 * std::fabs(s);
    k.rx[3] = -25 * s;
    k.rx[5] = 25 * s;
    k.hipY = 0.03f * std::fabs(s);
  } else if (frame < 80) {  // attack: the right arm strikes forward
    const float t = std::sin(kPi * static_cast<float>(frame - 60) / 19);
    k.rx[5] = -100 * t;
    k.rx[6] = -20 * t;
    k.rx[1] = 10 * t;
  } else if (frame < 90) {  // hit: thrown back
    const float t = std::sin(kPi * static_cast<float>(frame - 80) / 9);
    k.rx[1] = -25 * t;
    k.rx[2] = -15 * t;
  } else {  // fall: topples backwards onto the ground
    const float t = static_cast<float>(frame - 90) / 19;
    k.rx[0] = -85 * t;
    k.hipY = -0.8f * t;
  }
  return k;
}

// w, x, y, z of a rotation about x then z.
void Quaternion(float degreesX, float degreesZ, float* q) {
  const float ax = degreesX * kPi / 360, az = degreesZ * kPi / 360;
  const float cx = std::cos(ax), sx = std::sin(ax), cz = std::cos(az), sz = std::sin(az);
  q[0] = cz * cx;
  q[1] = cz * sx;
  q[2] = sz * sx;
  q[3] = sz * cx;
}

void BindOrigin(int bone, float* out) {
  out[0] = out[1] = out[2] = 0;
  for (int b = bone; b >= 0; b = kBones[b].parent)
    for (int a = 0; a < 3; ++a) out[a] += kBones[b].pivot[a];
}

std::string F(float v) {
  char s[32];
  std::snprintf(s, sizeof s, "%g", static_cast<double>(v));
  return s;
}

// ---- The skin: one box per bone in the bind pose, every corner weighted to its bone.

struct SkinVertex {
  float p[3], n[3];
  int bone;
};

std::vector<SkinVertex> SkinVertices() {
  static const int faces[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 4, 6, 2}, {1, 3, 7, 5}, {0, 1, 5, 4}, {2, 6, 7, 3}};
  static const float normals[6][3] = {{0, 0, -1}, {0, 0, 1}, {-1, 0, 0}, {1, 0, 0}, {0, -1, 0}, {0, 1, 0}};
  std::vector<SkinVertex> out;
  for (int b = 0; b < kBoneCount; ++b) {
    float o[3], c[8][3];
    BindOrigin(b, o);
    for (int i = 0; i < 8; ++i)
      for (int a = 0; a < 3; ++a) c[i][a] = o[a] + ((i >> a) & 1 ? kBones[b].hi[a] : kBones[b].lo[a]);
    for (int f = 0; f < 6; ++f)
      for (int corner : {0, 1, 2, 0, 2, 3}) {
        const float* p = c[faces[f][corner]];
        out.push_back({{p[0], p[1], p[2]}, {normals[f][0], normals[f][1], normals[f][2]}, b});
      }
  }
  return out;
}

std::string SkinQv3() {
  const std::vector<SkinVertex> v = SkinVertices();
  std::string t = "# The figure's skin: a box per bone, weighted to it\nModel figure_body 1\nName figure_body\n"
                  "Material 1\nDiffuse 0.8 0.6 0.4\nVertexType Position Normal SkinWeight 1\nVertex 1 " +
                  std::to_string(v.size()) + "\n";
  for (const SkinVertex& s : v)
    t += F(s.p[0]) + " " + F(s.p[1]) + " " + F(s.p[2]) + " " + F(s.n[0]) + " " + F(s.n[1]) + " " + F(s.n[2]) + " " +
         std::to_string(s.bone) + " 1\n";
  t += "Polygon " + std::to_string(v.size() / 3) + "\n";
  for (size_t i = 0; i < v.size(); i += 3)
    t += "3 0 " + std::to_string(i) + " " + std::to_string(i + 1) + " " + std::to_string(i + 2) + "\n";
  return t + "EndModel\n";
}

// ---- Description and skeleton text.

std::string SkeletonQvk() {
  std::string t = "# The sample figure's skeleton\nSkeleton figure 1\nBones " + std::to_string(kBoneCount) +
                  "\nFrames " + std::to_string(kFrames) + "\nRight\n";
  for (int b = 0; b < kBoneCount; ++b) {
    const Bone& bone = kBones[b];
    t += std::string(b == 0 ? "Root " : "Segment ") + bone.name + "\nParent " +
         (bone.parent < 0 ? "Base" : kBones[bone.parent].name) + "\nPivot " + F(bone.pivot[0]) + " " +
         F(bone.pivot[1]) + " " + F(bone.pivot[2]) + "\n";
  }
  t += "Poses " + std::to_string(sizeof kPoses / sizeof kPoses[0]) + "\n";
  for (size_t i = 0; i < sizeof kPoses / sizeof kPoses[0]; ++i)
    t += std::to_string(i) + " " + std::to_string(kPoses[i].start) + " " + std::to_string(kPoses[i].end) + " # " +
         kPoses[i].name + "\n";
  t += "Speed\n";
  for (int f = 0; f < kFrames; ++f) t += std::string("0 ") + (f >= 30 && f < 60 ? F(-kWalkStep) : "0") + " 0\n";
  t += "Motion 1\n";
  for (int f = 0; f < kFrames; ++f) {
    const Key k = KeyAt(f);
    std::string line;
    for (int b = 0; b < kBoneCount; ++b) {
      float q[4];
      Quaternion(k.rx[b], k.rz[b], q);
      for (float v : q) line += F(v) + " ";
      if (b == 0) line += "0 " + F(k.hipY) + " 0 ";
    }
    t += line + "\n";
  }
  return t;
}

// ---- The binary character.

// A per-frame track of the values (floats per key from the kind).
ChunkBytes Track(uint32_t kind, const std::vector<float>& values) {
  ChunkBytes b;
  b.U32(kind).U32(0).U32(0).U32(kind == 3 ? 4 : 3);
  for (float v : values) b.F32(v);
  return b;
}

ChunkBytes MotionHead(uint32_t slots, const float* base) {
  ChunkBytes b;
  b.U32(slots).U32(kFrames);
  for (int a = 0; a < 3; ++a) b.F32(base ? base[a] : 0.0f);
  return b;
}

ChunkBytes BoneObject(int bone) {
  std::vector<float> rotation, position;
  for (int f = 0; f < kFrames; ++f) {
    const Key k = KeyAt(f);
    float q[4];
    Quaternion(k.rx[bone], k.rz[bone], q);
    rotation.insert(rotation.end(), q, q + 4);
    position.insert(position.end(), {0, k.hipY, 0});
  }
  ChunkBytes o;
  o.Chunk(1, 0, ObjectRecordHead(kBones[bone].name, 0)).Chunk(3, 0, MotionHead(bone == 0 ? 2 : 1, kBones[bone].pivot));
  o.Chunk(4, 0, Track(3, rotation));
  if (bone == 0) o.Chunk(4, 1, Track(1, position));
  return o.End();
}

ChunkBytes SkinObject() {
  const std::vector<SkinVertex> v = SkinVertices();
  ChunkBytes e;
  e.U32(512).U32(1).U32(static_cast<uint32_t>(v.size())).U32(6).U32(static_cast<uint32_t>(v.size() / 3)).U32(0);
  e.U32(0).U32(0);  // no tangents, no material
  for (const SkinVertex& s : v)
    for (float f : {s.p[0], s.p[1], s.p[2], s.n[0], s.n[1], s.n[2]}) e.F32(f);
  e.U32(1);
  for (const SkinVertex& s : v) e.U32(static_cast<uint32_t>(s.bone)).F32(1.0f);
  for (size_t i = 0; i < v.size(); ++i) e.U16(static_cast<uint16_t>(i));
  ChunkBytes o;
  return o.Chunk(1, 0, ObjectRecordHead("figure_body", 1)).Chunk(25, 0, e).End();
}

std::string CharacterQv4(const std::vector<SampleFigurePose>& poseTable) {
  ChunkBytes file, header, base, poses;
  header.Name("figure").F32(30.0f).U32(kBoneCount).U32(1).U32(0).U32(0);
  std::vector<float> travel;
  for (int f = 0; f < kFrames; ++f) travel.insert(travel.end(), {0, f >= 30 && f < 60 ? -kWalkStep : 0.0f, 0});
  base.Chunk(1, 0, ObjectRecordHead("Base", 0)).Chunk(3, 0, MotionHead(1, nullptr)).Chunk(4, 0, Track(5, travel)).End();
  std::string out = file.Chunk(5, 0, header).Chunk(6, 0, ChunkBytes()).str() + base.str();
  for (int b = 0; b < kBoneCount; ++b) {
    ChunkBytes record, chunk;
    record.U32(1).U32(1);
    if (kBones[b].parent < 0) record.U32(0);
    else record.Name(kBones[kBones[b].parent].name);
    out += chunk.Chunk(7, 0, record).str() + BoneObject(b).str();
  }
  poses.U32(static_cast<uint32_t>(poseTable.size()));
  for (const SampleFigurePose& p : poseTable)
    poses.U32(p.start >= 0 ? 1 : 0)
        .U32(static_cast<uint32_t>(p.start))
        .U32(static_cast<uint32_t>(p.end))
        .U32(static_cast<uint32_t>(p.end));
  ChunkBytes rest;
  out += rest.Chunk(24, 0, poses).Chunk(10, 0, ChunkBytes()).Chunk(8, 0, ChunkBytes()).str() + SkinObject().str();
  return out + ChunkBytes().End().str();
}

// ---- The export: every bone its own boxes, axis-angle motion.

std::string ExportLzc() {
  std::string t = "# The sample figure, exported\nBeginBase\n";
  for (int b = 0; b < kBoneCount; ++b) {
    const Bone& bone = kBones[b];
    t += "BeginObject " + std::to_string(b + 1) + " " + bone.name + "\nMaterial 0 NULL DIFFUSE 0.8 0.6 0.4\n";
    float c[8][3];
    for (int i = 0; i < 8; ++i)
      for (int a = 0; a < 3; ++a) c[i][a] = (i >> a) & 1 ? bone.hi[a] : bone.lo[a];
    for (const auto& p : c) t += "v " + F(p[0]) + " " + F(p[1]) + " " + F(p[2]) + "\n";
    for (const char* face : {"0 2 3 1", "4 5 7 6", "0 4 6 2", "1 3 7 5", "0 1 5 4", "2 6 7 3"})
      t += std::string("f 4 0 ") + face + "\n";
    t += "EndObject\n";
  }
  t += "BeginRelationship\n";
  for (int b = 0; b < kBoneCount; ++b) t += "o " + std::to_string(b + 1) + " " + std::to_string(kBones[b].parent + 1) + "\n";
  t += "NumFrame " + std::to_string(kFrames) + "\nBeginMove\n";
  float at = 0;
  for (int f = 0; f < kFrames; ++f) {
    t += "m " + std::to_string(f) + " 0 " + F(at) + " 0\n";
    at -= f >= 30 && f < 60 ? kWalkStep : 0.0f;
  }
  for (int b = 0; b < kBoneCount; ++b) {
    const Bone& bone = kBones[b];
    t += "BeginFrame " + std::to_string(b + 1) + " " + F(bone.pivot[0]) + " " + F(bone.pivot[1]) + " " +
         F(bone.pivot[2]) + "\n";
    for (int f = 0; f < kFrames; ++f) {
      const Key k = KeyAt(f);
      // One axis at a time is enough for the figure: x when it turns about x, else z.
      const bool aboutX = k.rx[b] != 0 || k.rz[b] == 0;
      t += "k " + std::to_string(f) + " " + F(aboutX ? k.rx[b] : k.rz[b]) + (aboutX ? " 1 0 0" : " 0 0 1");
      if (bone.parent < 0) t += " 0 " + F(k.hipY) + " 0";
      t += "\n";
    }
  }
  for (size_t i = 0; i < sizeof kPoses / sizeof kPoses[0]; ++i)
    t += "DefinePose " + std::to_string(i) + " " + std::to_string(kPoses[i].start) + " " +
         std::to_string(kPoses[i].end) + "\n";
  return t;
}

// A facial file of kind 0 (50 expressions) or 1 (129): header {tag, kind, body size}, the face
// object's name, the expression records {frame-0 longest, shortest, frame-1 longest, shortest,
// 32 reserved}, 32 reserved bytes. Expression 0 blinks (frame 1 for 5 to 10 ticks after 60 to
// 120 of frame 0), 1 keeps frame 0, 2 keeps frame 1; the others blink at a fixed rhythm.
std::string FacialFile(int kind, const char* face) {
  const int records = kind == 0 ? 50 : 129;
  std::string out(32, '\0');
  std::memcpy(out.data(), "BFACIAL", 7);
  auto put = [&out](int32_t v) {
    for (int i = 0; i < 4; ++i) out += static_cast<char>((static_cast<uint32_t>(v) >> (8 * i)) & 0xFF);
  };
  put(kind);
  put(64 + records * 48 + 32);
  std::string name(64, '\0');
  std::memcpy(name.data(), face, std::strlen(face));
  out += name;
  for (int e = 0; e < records; ++e) {
    const int32_t times[4][4] = {{120, 60, 10, 5}, {100, 100, 0, 0}, {0, 0, 100, 100}, {90, 90, 8, 8}};
    for (int32_t t : times[e < 3 ? e : 3]) put(t);
    out += std::string(32, '\0');
  }
  return out + std::string(32, '\0');
}

}  // namespace

std::vector<SampleFigurePose> SampleFigurePoses() {
  std::vector<SampleFigurePose> poses;
  for (const Pose& p : kPoses) poses.push_back({p.start, p.end});
  return poses;
}

std::string SampleFigureBinary(const std::vector<SampleFigurePose>& poses) { return CharacterQv4(poses); }

void WriteCharacterFiles(SampleDataSet& set) {
  set.WriteFile("Model\\figure_body.qv3", SkinQv3());
  set.WriteFile("Character\\figure.qvk", SkeletonQvk());
  set.WriteFile("Character\\figure.qvc",
                "# The sample figure\nCharacter figure 1\nSkeleton figure\nSkin figure_body\n");
  set.WriteFile("Character\\figure4.qv4", CharacterQv4(SampleFigurePoses()));
  set.WriteFile("Character\\figure_x.lzc", ExportLzc());
  set.WriteFile("Character\\figure.BFB", FacialFile(1, "face"));
  set.WriteFile("Character\\figure4.BFB", FacialFile(0, "face"));
  set.WriteFile("Char\\Fighter.BFB", FacialFile(1, "face"));  // the battle fighter's
}
