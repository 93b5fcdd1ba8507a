// Sample models built in code: small solids with outward faces (each triangle's (b - a) x
// (c - a) points away from the solid's centre), written in each model format by hand.
#include "apps/sampledata/model_files.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "apps/sampledata/chunk_bytes.h"
#include "apps/sampledata/sample_data_set.h"

namespace {

struct Vertex {
  float p[3], n[3], uv[2];
};

// Flat-shaded triangles, three vertices of their own each.
struct Solid {
  std::vector<Vertex> v;
  float centre[3] = {0, 0, 0};

  void Triangle(const float* a, const float* b, const float* c, const float* uva, const float* uvb, const float* uvc) {
    float ab[3], ac[3], n[3];
    for (int i = 0; i < 3; ++i) ab[i] = b[i] - a[i], ac[i] = c[i] - a[i];
    n[0] = ab[1] * ac[2] - ab[2] * ac[1];
    n[1] = ab[2] * ac[0] - ab[0] * ac[2];
    n[2] = ab[0] * ac[1] - ab[1] * ac[0];
    float out = 0;
    for (int i = 0; i < 3; ++i) out += n[i] * ((a[i] + b[i] + c[i]) / 3 - centre[i]);
    if (out < 0) {
      std::swap(b, c);
      std::swap(uvb, uvc);
      for (float& x : n) x = -x;
    }
    const float length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    for (float& x : n) x = length > 0 ? x / length : 0;
    for (auto [p, uv] : {std::pair{a, uva}, std::pair{b, uvb}, std::pair{c, uvc}})
      v.push_back({{p[0], p[1], p[2]}, {n[0], n[1], n[2]}, {uv[0], uv[1]}});
  }
  void Quad(const float* a, const float* b, const float* c, const float* d) {
    static const float uv[4][2] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    Triangle(a, b, c, uv[0], uv[1], uv[2]);
    Triangle(a, c, d, uv[0], uv[2], uv[3]);
  }
  int Count() const { return static_cast<int>(v.size()); }
};

// A box from (x0, y0, z0) to (x1, y1, z1).
Solid Box(float x0, float y0, float z0, float x1, float y1, float z1) {
  Solid s;
  s.centre[0] = (x0 + x1) / 2, s.centre[1] = (y0 + y1) / 2, s.centre[2] = (z0 + z1) / 2;
  float c[8][3];
  for (int i = 0; i < 8; ++i) c[i][0] = i & 1 ? x1 : x0, c[i][1] = i & 2 ? y1 : y0, c[i][2] = i & 4 ? z1 : z0;
  const int faces[6][4] = {{0, 1, 3, 2}, {4, 5, 7, 6}, {0, 2, 6, 4}, {1, 3, 7, 5}, {0, 1, 5, 4}, {2, 3, 7, 6}};
  for (const auto& f : faces) s.Quad(c[f[0]], c[f[1]], c[f[2]], c[f[3]]);
  return s;
}

// A pyramid over the square of half size h at height y0, apex at y1.
Solid Pyramid(float h, float y0, float y1) {
  Solid s;
  s.centre[1] = (y0 + y1) / 2;
  const float apex[3] = {0, y1, 0};
  const float base[4][3] = {{-h, y0, -h}, {h, y0, -h}, {h, y0, h}, {-h, y0, h}};
  const float uv[3][2] = {{0, 1}, {1, 1}, {0.5f, 0}};
  for (int i = 0; i < 4; ++i) s.Triangle(base[i], base[(i + 1) % 4], apex, uv[0], uv[1], uv[2]);
  s.Triangle(base[0], base[1], base[2], uv[0], uv[1], uv[2]);
  s.Triangle(base[0], base[2], base[3], uv[0], uv[1], uv[2]);
  return s;
}

// ---- Binary model chunks.

// A one-stage textured material block.
ChunkBytes MaterialBlock(const std::string& name, const std::string& texture) {
  ChunkBytes b;
  for (float c : {0.5f, 0.5f, 0.5f, 1.0f, 1.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 20.0f}) b.F32(c);
  b.U32(1).U32(1);
  b.Name(texture).U32(0).U32(0).U32(0).I32(-1).U32(0).U32(0).U32(0).U32(0).U32(0);
  b.U32(4).U32(2).U32(0).U32(4).U32(2).U32(0);  // Modulate(Texture, Diffuse), colour and alpha
  b.U32(1).F32(0).F32(0);                       // a colour map
  b.U32(0).Name(name).U32(0);                   // no shader, the name, no effect values
  return b.U32(2).U32(0).U32(0);                // linear filter, wrap, no UV animation
}

// A lit, textured element (layout 512 and one set of 2) of the solid.
ChunkBytes Element(const Solid& s, const std::string& material, const std::string& texture) {
  ChunkBytes b;
  b.U32(512).U32(1).U32(static_cast<uint32_t>(s.Count())).U32(8).U32(static_cast<uint32_t>(s.Count() / 3)).U32(1);
  b.U32(2).U32(2).U32(0).U32(1).U32(0).U32(1).Raw(MaterialBlock(material, texture).str());  // sizes, flag
  for (const Vertex& v : s.v)
    for (float f : {v.p[0], v.p[1], v.p[2], v.n[0], v.n[1], v.n[2], v.uv[0], v.uv[1]}) b.F32(f);
  b.U32(0);
  for (int i = 0; i < s.Count(); ++i) b.U16(static_cast<uint16_t>(i));
  return b;
}

// The house; its motion turns it by q (w, x, y, z) and moves it between the two positions.
ChunkBytes HouseChunksPlaced(const float* q, const float* p0, const float* p1) {
  ChunkBytes lod, notes, matrix, motion, rotation, position, file;
  lod.U32(2).U32(0).F32(0).U32(1).F32(200);
  notes.U32(2);
  for (const char* text : {"ShowPart Walls Roof", "Kind House"}) {
    std::string field(text);
    field.resize(256, '\0');
    notes.Raw(field);
  }
  for (float v : {1.f, 0.f, 0.f, 0.f, 1.f, 0.f, 0.f, 0.f, 1.f, 0.f, 0.f, 0.f}) matrix.F32(v);
  motion.U32(2).U32(2).F32(0).F32(0).F32(0);
  rotation.U32(3).U32(0).U32(0).U32(4);
  for (int f = 0; f < 2; ++f) rotation.F32(q[0]).F32(q[1]).F32(q[2]).F32(q[3]);
  position.U32(1).U32(0).U32(0).U32(3);
  for (float v : {p0[0], p0[1], p0[2], p1[0], p1[1], p1[2]}) position.F32(v);
  file.Chunk(1, 0, ObjectRecordHead("house", 2)).Chunk(21, 0, lod).Chunk(23, 0, notes);
  file.Chunk(25, 0, Element(Box(-2, 0, -2, 2, 3, 2), "walls", "stone"));
  file.Chunk(25, 1, Element(Pyramid(2.4f, 3, 5), "roof", "wood"));
  file.Chunk(22, 0, matrix).Chunk(3, 0, motion).Chunk(4, 0, rotation).Chunk(4, 1, position);
  return file.End();
}

// The battle's selection dummy: a still box about a combatant's size (it has no motion, so it
// stays where the battle puts it); the mouse picks the formation slots by it.
ChunkBytes SelectionDummyChunks() {
  ChunkBytes matrix, file;
  for (float v : {1.f, 0.f, 0.f, 0.f, 1.f, 0.f, 0.f, 0.f, 1.f, 0.f, 0.f, 0.f}) matrix.F32(v);
  file.Chunk(1, 0, ObjectRecordHead("seldumy", 1));
  file.Chunk(25, 0, Element(Box(-30, -30, 0, 30, 30, 100), "dummy", "stone"));
  file.Chunk(22, 0, matrix);
  return file.End();
}

ChunkBytes HouseChunks() {
  const float q[4] = {1, 0, 0, 0}, p0[3] = {0, 0, 0}, p1[3] = {0, 0.2f, 0};
  return HouseChunksPlaced(q, p0, p1);
}

// ---- Text models.

std::string F(float v) {
  char s[32];
  std::snprintf(s, sizeof s, "%g", static_cast<double>(v));
  return s;
}

std::string Crate() {
  const Solid s = Box(-1, 0, -1, 1, 2, 1);
  std::string t =
      "# A crate: wood with a grass light map in a second stage\nModel crate 1\nName crate\n"
      "Material 1\n"
      "Diffuse 1 1 1 MultiTexture 2 { wood 0 N [ Filter Linear ] } { grass 1 N [ Operator Lightmap ] }\n"
      "VertexType Position Normal Texture 2 2 2\nVertex 1 " +
      std::to_string(s.Count()) + "\n";
  for (const Vertex& v : s.v)
    t += F(v.p[0]) + " " + F(v.p[1]) + " " + F(v.p[2]) + " " + F(v.n[0]) + " " + F(v.n[1]) + " " + F(v.n[2]) + " " +
         F(v.uv[0]) + " " + F(v.uv[1]) + " " + F(v.uv[0]) + " " + F(v.uv[1]) + "\n";
  t += "Polygon " + std::to_string(s.Count() / 3) + "\n";
  for (int i = 0; i < s.Count(); i += 3)
    t += "3 0 " + std::to_string(i) + " " + std::to_string(i + 1) + " " + std::to_string(i + 2) + "\n";
  return t + "EndModel\n";
}

// The ground: a flat square of half size 30 at y = 0 (faces up), a terrain body.
std::string GroundBody(int half = 30, const std::string& texture = "Texture grass") {
  const std::string h = std::to_string(half), m = "-" + h;
  return "VertexType Position Normal Texture 1 2\nMaterial 1\n" + texture + "\n"
         "Vertex 1 4\n" + m + " 0 " + m + " 0 1 0 0 0\n" + h + " 0 " + m + " 0 1 0 8 0\n" + h + " 0 " + h +
         " 0 1 0 8 8\n" + m + " 0 " + h + " 0 1 0 0 8\nPolygon 1\n4 0 0 3 2 1\nEndObject\n";
}

// A tree of unlit coloured vertices: a brown trunk and a crown with the animated leaf texture.
std::string Tree(const char* name, float scale) {
  Solid trunk = Box(-0.3f * scale, 0, -0.3f * scale, 0.3f * scale, 2 * scale, 0.3f * scale);
  Solid crown = Pyramid(1.5f * scale, 1.5f * scale, 5 * scale);
  std::string t = std::string("# ") + name + "\nBeginObject obj " + name +
                  "\nLite_Vertex\nMaterial 0 NULL DIFFUSE 1 1 1\nMaterial 1 MultipleTexture leaf 2\n";
  auto vertices = [&t](const Solid& s, const char* colour) {
    for (const Vertex& v : s.v)
      t += "v " + F(v.p[0]) + " " + F(v.p[1]) + " " + F(v.p[2]) + " vc " + colour + " vt " + F(v.uv[0]) + " " +
           F(v.uv[1]) + "\n";
  };
  vertices(trunk, "0.5 0.3 0.1");
  vertices(crown, "1 1 1");
  for (int i = 0; i < trunk.Count(); i += 3)
    t += "f 3 0 " + std::to_string(i) + " " + std::to_string(i + 1) + " " + std::to_string(i + 2) + "\n";
  for (int i = trunk.Count(); i < trunk.Count() + crown.Count(); i += 3)
    t += "f 3 1 " + std::to_string(i) + " " + std::to_string(i + 1) + " " + std::to_string(i + 2) + "\n";
  return t + "EndObject\n";
}

// An octahedron of radius 1.5 resting on the ground, one stone material.
std::string Rock() {
  const float p[6][3] = {{1.5f, 1.5f, 0}, {-1.5f, 1.5f, 0}, {0, 3, 0}, {0, 0, 0}, {0, 1.5f, 1.5f}, {0, 1.5f, -1.5f}};
  const int faces[8][3] = {{0, 2, 4}, {4, 2, 1}, {1, 2, 5}, {5, 2, 0}, {4, 3, 0}, {1, 3, 4}, {5, 3, 1}, {0, 3, 5}};
  std::string t =
      "xof 0303txt 0032\n// a rock\nMaterial stone {\n0.8;0.8;0.8;1.0;;\n10.0;\n0.1;0.1;0.1;;\n0.0;0.0;0.0;;\n"
      "TextureFilename {\nstone.tga;\n}\n}\nMesh rock {\n6;\n";
  for (const auto& v : p) t += F(v[0]) + ";" + F(v[1]) + ";" + F(v[2]) + ";,\n";
  t += "8;\n";
  for (const auto& f : faces) {
    // Orient each face away from the centre (0, 1.5, 0).
    float ab[3], ac[3], n[3], out = 0;
    for (int i = 0; i < 3; ++i) ab[i] = p[f[1]][i] - p[f[0]][i], ac[i] = p[f[2]][i] - p[f[0]][i];
    n[0] = ab[1] * ac[2] - ab[2] * ac[1], n[1] = ab[2] * ac[0] - ab[0] * ac[2], n[2] = ab[0] * ac[1] - ab[1] * ac[0];
    for (int i = 0; i < 3; ++i) out += n[i] * (p[f[0]][i] + p[f[1]][i] + p[f[2]][i] - (i == 1 ? 4.5f : 0.0f));
    t += "3;" + std::to_string(f[0]) + "," + std::to_string(out < 0 ? f[2] : f[1]) + "," +
         std::to_string(out < 0 ? f[1] : f[2]) + ";,\n";
  }
  t += "MeshNormals {\n6;\n";
  for (const auto& v : p) t += F(v[0] / 1.5f) + ";" + F((v[1] - 1.5f) / 1.5f) + ";" + F(v[2] / 1.5f) + ";,\n";
  t += "}\nMeshTextureCoords {\n6;\n";
  for (const auto& v : p) t += F(v[0] / 3 + 0.5f) + ";" + F(v[2] / 3 + 0.5f) + ";,\n";
  return t + "}\nMeshMaterialList {\n1;\n1;\n0;;\n}\n}\n";
}

// A barrel: an eight-sided body (normals, texture coordinates) and its lid (positions only),
// two groups each closed by a bare "g" line.
std::string Barrel() {
  constexpr int kSides = 8;
  constexpr float kPi = 3.14159265f;
  std::string t = "# a barrel\n";
  for (int i = 0; i < kSides; ++i) {
    const float a = 2 * kPi * static_cast<float>(i) / kSides;
    t += "v " + F(std::cos(a)) + " 0 " + F(std::sin(a)) + "\nv " + F(std::cos(a)) + " 2.5 " + F(std::sin(a)) + "\n";
    t += "vn " + F(std::cos(a)) + " 0 " + F(std::sin(a)) + "\n";
  }
  t += "vt 0 1\nvt 1 1\nvt 1 0\nvt 0 0\n";
  for (int i = 0; i < kSides; ++i) {
    const int j = (i + 1) % kSides;
    // Bottom i, bottom j, top j, top i: outward for angles growing from +x toward +z.
    const int bi = 2 * i + 1, ti = 2 * i + 2, bj = 2 * j + 1, tj = 2 * j + 2;
    t += "f " + std::to_string(bi) + "/1/" + std::to_string(i + 1) + " " + std::to_string(ti) + "/4/" +
         std::to_string(i + 1) + " " + std::to_string(tj) + "/3/" + std::to_string(j + 1) + " " + std::to_string(bj) +
         "/2/" + std::to_string(j + 1) + "\n";
  }
  t += "g\ng lid\n";
  for (int i = 0; i < kSides; ++i) {
    const float a = 2 * kPi * static_cast<float>(i) / kSides;
    t += "v " + F(std::cos(a)) + " 2.5 " + F(std::sin(a)) + "\n";
  }
  t += "f";
  for (int i = kSides; i >= 1; --i) t += " " + std::to_string(-i);
  return t + "\ng\n";
}

// Where the scene places each model: file, x, z.
struct Placement {
  const char* File;
  float X, Z;
};
constexpr Placement kPlacements[] = {{"house", -11, 0}, {"crate", -5, 4},     {"tree.lz3", -1, -2},
                                     {"bush.kkk", 3, 4}, {"rock.x", 7, 2},     {"barrel.obj", 11, 3}};

std::string VillageText() {
  std::string t =
      "# The sample village: a light, a camera, the ground and six models\nScene village 1\nObject 9\n"
      "AmbientLight 0.5\n"
      "BeginObject 1 LIGHT\nName sun\nColor 1 1 0.9\nIntensity 1\nRight\nPosition 0.924 -0.383 0 0 0 30 30\n"
      "BeginObject 2 CAMERA\nName eye\nFov 60\nNear 1\nFar 500\nRight\nPosition 1 0 0 0 0 4 32\n"
      "BeginObject 3 TERRAIN\nName ground\n" +
      GroundBody();
  int number = 4;
  for (const Placement& p : kPlacements)
    t += "ObjectFile " + std::to_string(number++) + " " + p.File + " 1 0 0 0 " + F(p.X) + " 0 " + F(p.Z) + "\n";
  return t + "o 4 3\n";
}

}  // namespace

void WriteStageModels(SampleDataSet& set, const std::string& folder, float scale) {
  set.WriteFile(folder + "tree.lz3", Tree("tree", scale));
  set.WriteFile(folder + "bush.kkk", Tree("bush", 0.6f * scale));
  set.WriteFile(folder + "ground.qv3",
                "# The ground\nModel ground 1\nName ground\n" +
                    GroundBody(static_cast<int>(30 * scale), "MultiTexture 1 { grass 0 N [ Filter Point ] }"));
}

void WriteModelFiles(SampleDataSet& set) {
  set.WriteFile("Model\\house.qv4", HouseChunks().str());
  set.WriteFile("Data\\Combat\\SelDumy\\SelDumy.bw3", SelectionDummyChunks().str());
  // The battle menu's slot dummies for mouse picking: the same still box, always hidden.
  set.WriteFile("Data\\Combat\\SelDummy.BW3", SelectionDummyChunks().str());
  // The combatants' shadow: placed out of sight until a combatant takes it.
  set.WriteFile("Data\\shadow\\shadow\\shadow.BW3", HouseChunks().str());
  set.WriteFile("Model\\crate.qv3", Crate());
  set.WriteFile("Model\\tree.lz3", Tree("tree", 1.0f));
  set.WriteFile("Model\\bush.kkk", Tree("bush", 0.6f));
  set.WriteFile("Model\\rock.x", Rock());
  set.WriteFile("Model\\barrel.obj", Barrel());
  set.WriteFile("Model\\ground.qv3", "# The village ground\nModel ground 1\nName ground\n" + GroundBody());
  // The leaf animation of the trees: two frames named with two digits.
  for (int f = 0; f < 2; ++f) {
    std::string tga = std::string("\0\0\x02", 3) + std::string(9, '\0') + std::string("\x10\0\x10\0\x20\x28", 6);
    for (int i = 0; i < 16 * 16; ++i) {
      const bool light = ((i / 16 + i % 16 + f * 4) / 4) % 2 == 0;
      tga += light ? std::string("\x30\xC0\x30\xFF", 4) : std::string("\x10\x70\x10\xFF", 4);
    }
    set.WriteFile("Texture\\leaf0" + std::to_string(f) + ".tga", tga);
  }
  set.WriteFile("Scene\\village.qvn", VillageText());
  set.WriteFile("Scene\\village_cameras.qvn",
                "Camera village 1\nObject 2\nBeginCamera\nName overview\nFov 60\nNear 1\nFar 500\nMotion 2\n"
                "1 0 0 0 0 4 32\n1 0 0 0 0 8 40\nEndCamera\nBeginCamera\nName close\nParent house\nFov 45\nEndCamera\n");
  // The binary scene: the house under a light, with the parent table.
  ChunkBytes light, scene;
  light.Raw(ObjectRecordHead("sun", 0).str()).F32(1).F32(1).F32(1).F32(0.9f);
  scene.Chunk(14, 0, ChunkBytes().U32(2).U32(2).U32(0));
  scene.Chunk(17, 0, ChunkBytes().Name("house")).Raw(HouseChunks().str());
  scene.Chunk(18, 1, ChunkBytes().Name("sun")).Chunk(18, 0, light).End();
  scene.Chunk(20, 2, ChunkBytes().U32(0xFFFFFFFF).U32(0xFFFFFFFF));
  set.WriteFile("Scene\\village_bin.qv4", scene.str());
}

std::string SampleHouseModelBytes(const float* q, const float* p0, const float* p1) {
  return HouseChunksPlaced(q, p0, p1).str();
}
