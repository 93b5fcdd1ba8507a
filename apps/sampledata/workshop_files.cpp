// The workshop's files: its layout "CFG\WorkingHouse.XML" (the four station dialogs, each with
// a panel and a "CLOSE" button that fades, and the input, question and get dialogs), the
// compound and recycle tables (levels 6 to 9, two recipes, give-back rows by item and by type),
// the room scene (scene list entry 1: floor, walls, three station tables, an animated house
// model, the six markers) under "Data\Scene\workshop\", its seven cameras (camera list entries
// 21..27, binary cameras with their moves), the keeper's character (the field figure), the
// looping scene effect and dialog table 52 (dialog 1, whose last line gives field command 950).
// The room stands in the field's axes: z up, the floor at z = -100, the keeper at y = 500.
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "apps/sampledata/chunk_bytes.h"
#include "apps/sampledata/layout_writer.h"
#include "apps/sampledata/model_files.h"
#include "apps/sampledata/sample_data_set.h"
#include "apps/sampledata/talk_file_writer.h"
#include "apps/sampledata/texture_files.h"

namespace {

using sampledata::LayoutControl;
using sampledata::LayoutDialog;
using sampledata::LayoutElement;
using sampledata::LayoutFile;

// ---- Layout.

constexpr int kWorkshopFont = 1;
constexpr std::string_view kWorkshopStates[] = {sampledata::kStateNormal, sampledata::kStateDisable,
                                                sampledata::kStateOver, sampledata::kStatePress,
                                                sampledata::kStateLock};
// Big5 titles of the dialogs.
constexpr std::string_view kWorkshopTitles[7] = {
    "\xA6\x5E\xA6\xAC",          // "recycle"
    "\xA6\x58\xA6\xA8",          // "compound"
    "\xA4\xC9\xAF\xC5",          // "level up"
    "\xA4\xA3\xA6\xBA",          // "immortal"
    "\xBC\xC6\xB6\x71",          // "amount"
    "\xBD\x54\xA9\x77",          // "confirm"
    "\xC0\xF2\xB1\x6F",          // "received"
};
constexpr std::string_view kWorkshopDialogNames[7] = {"Recycle",     "Compound",       "LevelUp",  "Immortal",
                                                      "InputDialog", "QuestionDialog", "GetDialog"};
constexpr std::string_view kWorkshopCloseText = "\xC2\xF7\xB6\x7D";  // "leave"

LayoutElement& WorkshopLabel(LayoutControl& control, std::string_view name, std::string_view text, int x, int y) {
  LayoutElement& e = control.Element(name).Text(text).Order(0.1);
  for (std::string_view word : kWorkshopStates)
    e.State(word).Pos(x, y).TextAttribute(kWorkshopFont, 1, 0).FGColor(255, 240, 192).BGColor(0, 0, 0);
  return e;
}

LayoutControl& WorkshopButton(LayoutDialog& dialog, std::string_view name, int x, int y, int w, int h,
                              std::string_view text) {
  LayoutControl& b = dialog.Control("Button", name).Position(x, y).Size(w, h).Group(1);
  LayoutElement& face = b.Element("Face").Image("MG_Grid").Size(w, h).Order(0.2);
  const struct {
    std::string_view word;
    int cell;
  } kCells[] = {{sampledata::kStateNormal, 0}, {sampledata::kStateOver, 1}, {sampledata::kStatePress, 2},
                {sampledata::kStateDisable, 3}, {sampledata::kStateLock, 1}};
  for (const auto& c : kCells) face.State(c.word).UV(c.cell * 0.25, 0.0, (c.cell + 1) * 0.25, 1.0);
  WorkshopLabel(b, "Title", text, 10, (h - 16) / 2);
  b.FadeIn().Type("Fade").Start(0).End(300);
  b.FadeOut().Type("Fade").Start(0).End(200);
  return b;
}

// A dialog of a panel with its title, faded in and out, and the named buttons along its foot.
void WorkshopDialog(LayoutFile& file, int index, int x, int y, int w, int h, const std::vector<std::string>& buttons) {
  LayoutDialog& dialog = file.Dialog(kWorkshopDialogNames[index]).Area(x, y, w, h);
  LayoutControl& panel = dialog.Control("Static", "Pannel").Position(0, 0).Size(w, h).Group(1);
  panel.Element("Back").Image("MG_Panel").Size(w, h).State(sampledata::kStateNormal).UV(0.0625, 0.125, 0.9375, 0.875);
  WorkshopLabel(panel, "Title", kWorkshopTitles[index], 16, 12);
  panel.FadeIn().Type("Fade").Start(0).End(300);
  panel.FadeOut().Type("Fade").Start(0).End(200);
  for (size_t i = 0; i < buttons.size(); ++i) {
    const int bx = w - 16 - 104 * static_cast<int>(buttons.size() - i);
    WorkshopButton(dialog, buttons[i], bx, h - 52, 96, 36, buttons[i] == "CLOSE" ? kWorkshopCloseText : "OK");
  }
}

LayoutFile WorkshopLayout() {
  LayoutFile file("WorkingHouse", 1024, 768);
  for (int i = 0; i < 4; ++i) WorkshopDialog(file, i, 600, 96, 400, 520, {"CLOSE"});
  WorkshopDialog(file, 4, 312, 300, 400, 180, {"Sure", "Cancel"});
  WorkshopDialog(file, 5, 312, 300, 400, 180, {"Yes", "No"});
  WorkshopDialog(file, 6, 312, 240, 400, 280, {"OK"});
  return file;
}

// ---- Tables.

void PutId(ChunkBytes& b, const std::string& id) {
  std::string field = id;
  field.resize(40, '\0');
  b.Raw(field);
}

using Words = std::vector<int32_t>;

// The table layout: ID, a count word, the index of sections {count, offset, 0}, the records.
std::string WorkshopTable(const std::string& id, const std::vector<std::vector<Words>>& sections) {
  ChunkBytes b;
  PutId(b, id);
  b.I32(static_cast<int>(sections.size()));
  uint32_t offset = 44 + 12 * static_cast<uint32_t>(sections.size());
  for (const auto& s : sections) {
    b.I32(static_cast<int>(s.size())).U32(offset).U32(0);
    for (const Words& r : s) offset += 4 * static_cast<uint32_t>(r.size());
  }
  for (const auto& s : sections)
    for (const Words& r : s)
      for (int32_t w : r) b.I32(w);
  return b.str();
}

// Sample item ids: herb 7, sword 12, helmet 24, soul stone 36.
constexpr int kWorkshopHerb = 7, kWorkshopSword = 12, kWorkshopHelmet = 24, kWorkshopStone = 36;

// Level records: level, points, first material (id, count), second (id, count), bonus, give-back.
std::vector<Words> WorkshopLevels(bool bRecycle) {
  return {{6, 100, kWorkshopHerb, 1, 0, 0, bRecycle ? 10 : 0, bRecycle ? 1 : 0},
          {7, 300, kWorkshopHerb, 2, kWorkshopStone, 1, bRecycle ? 20 : 0, bRecycle ? 1 : 0},
          {8, 900, 0, 0, kWorkshopStone, 2, bRecycle ? 30 : 0, bRecycle ? 1 : 0},
          {9, 0, 0, 0, 0, 0, bRecycle ? 50 : 0, bRecycle ? 1 : 0}};
}

Words WorkshopRecipe(const char* name, int tab, int material, int count, int cost, int level, int product) {
  Words w(29, 0);
  std::string text(name);
  text.resize(32, '\0');
  for (int i = 0; i < 8; ++i)
    w[1 + i] = static_cast<int32_t>(static_cast<uint8_t>(text[4 * i]) | static_cast<uint8_t>(text[4 * i + 1]) << 8 |
                                    static_cast<uint8_t>(text[4 * i + 2]) << 16 |
                                    static_cast<uint32_t>(static_cast<uint8_t>(text[4 * i + 3])) << 24);
  w[9] = tab;
  w[10] = -1;
  w[11] = material;
  w[12] = count;
  w[17] = cost;
  w[18] = level;
  w[25] = product;
  w[26] = 1;
  return w;
}

std::string CompoundTable() {
  const std::vector<Words> recipes = {
      WorkshopRecipe("\xAA\xF8\xBC\x43", 1, kWorkshopHerb, 2, 50, 6, kWorkshopSword),    // "long sword"
      WorkshopRecipe("\xC5\x4B\xB4\x55", 2, kWorkshopStone, 1, 120, 7, kWorkshopHelmet),  // "iron helmet"
  };
  return WorkshopTable("WQ7 Compound", {WorkshopLevels(false), recipes});
}

std::string RecycleTable() {
  // The herb's own row: a sword at 25, a helmet at 15, a stone at 10 percent. By type: swords
  // (type 1) give a herb at 50 percent; herbs (type 20) a stone every time, a row the herb's own
  // row always overrides.
  const std::vector<Words> byItem = {{kWorkshopHerb, kWorkshopSword, 25, kWorkshopHelmet, 15, kWorkshopStone, 10,
                                      0, 0, 0, 0, 0, 0}};
  const std::vector<Words> byType = {{1, kWorkshopHerb, 50, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
                                     {20, kWorkshopStone, 100, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}};
  return WorkshopTable("WQ7 Recycle", {WorkshopLevels(true), byItem, byType});
}

// ---- Scene.

std::string WorkshopF(float v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.3f", static_cast<double>(v));
  return text;
}

// An unlit box of vertex colour (r, g, b) between the corners, in the text model format.
std::string WorkshopBox(const std::string& name, const float* lo, const float* hi, const char* colour) {
  std::string t = "# " + name + "\nBeginObject obj " + name + "\nLite_Vertex\nMaterial 0 NULL DIFFUSE 1 1 1\n";
  const float c[8][3] = {{lo[0], lo[1], lo[2]}, {hi[0], lo[1], lo[2]}, {hi[0], hi[1], lo[2]}, {lo[0], hi[1], lo[2]},
                         {lo[0], lo[1], hi[2]}, {hi[0], lo[1], hi[2]}, {hi[0], hi[1], hi[2]}, {lo[0], hi[1], hi[2]}};
  const int faces[6][4] = {{0, 3, 2, 1}, {4, 5, 6, 7}, {0, 1, 5, 4}, {2, 3, 7, 6}, {1, 2, 6, 5}, {3, 0, 4, 7}};
  // Each face darkens a little by its direction so the edges read.
  const float shade[6] = {0.6f, 1.0f, 0.9f, 0.8f, 0.75f, 0.7f};
  int n = 0;
  std::string f;
  float rgb[3];
  std::sscanf(colour, "%f %f %f", &rgb[0], &rgb[1], &rgb[2]);
  for (int k = 0; k < 6; ++k) {
    for (int v : faces[k])
      t += "v " + WorkshopF(c[v][0]) + " " + WorkshopF(c[v][1]) + " " + WorkshopF(c[v][2]) + " vc " +
           WorkshopF(rgb[0] * shade[k]) + " " + WorkshopF(rgb[1] * shade[k]) + " " + WorkshopF(rgb[2] * shade[k]) +
           " vt 0 0\n";
    f += "f 3 0 " + std::to_string(n) + " " + std::to_string(n + 1) + " " + std::to_string(n + 2) + "\n";
    f += "f 3 0 " + std::to_string(n) + " " + std::to_string(n + 2) + " " + std::to_string(n + 3) + "\n";
    n += 4;
  }
  return t + f + "EndObject\n";
}

struct WorkshopPart {
  const char* name;
  float lo[3], hi[3];
  const char* colour;
};
// clang-format off
const WorkshopPart kWorkshopParts[] = {
    {"wh_floor",     {-420, 0, -110},   {420, 960, -100},  "0.55 0.42 0.30"},
    {"wh_backwall",  {-420, 940, -100}, {420, 960, 300},   "0.45 0.40 0.36"},
    {"wh_leftwall",  {-440, 0, -100},   {-420, 960, 300},  "0.40 0.36 0.33"},
    {"wh_rightwall", {420, 0, -100},    {440, 960, 300},   "0.40 0.36 0.33"},
    {"wh_table_l",   {-320, 600, -100}, {-180, 700, -50},  "0.50 0.30 0.15"},
    {"wh_table_m",   {-70, 740, -100},  {70, 840, -50},    "0.50 0.30 0.15"},
    {"wh_table_r",   {180, 600, -100},  {320, 700, -50},   "0.50 0.30 0.15"},
    {"sel_left",     {-320, 600, -100}, {-180, 700, 20},   "1 0 0"},
    {"sel_middle",   {-70, 740, -100},  {70, 840, 20},     "0 1 0"},
    {"sel_right",    {180, 600, -100},  {320, 700, 20},    "0 0 1"},
    {"sel_range_M",  {-240, 470, -100}, {240, 560, -10},   "1 1 0"},
    {"sel_range_R",  {260, 300, -100},  {400, 560, -10},   "1 0 1"},
    {"sel_range_L",  {-400, 300, -100}, {-260, 560, -10},  "0 1 1"},
};
// clang-format on

constexpr char kWorkshopSceneFolder[] = "Data\\Scene\\workshop\\";

std::string WorkshopSceneText() {
  const int n = static_cast<int>(sizeof kWorkshopParts / sizeof kWorkshopParts[0]);
  std::string t = "# The workshop: a room, three station tables, an animated lantern house and six markers\n"
                  "Scene workshop 1\nObject " + std::to_string(n + 1) + "\nAmbientLight 0.6\n";
  int number = 1;
  for (const WorkshopPart& p : kWorkshopParts)
    t += "ObjectFile " + std::to_string(number++) + " " + p.name + ".lz3 1 0 0 0 0 0 0\n";
  // The sample house as a lantern bobbing on the middle table (its motion places it).
  // Models are named bare: the scene's own folder is the model path.
  t += "ObjectFile " + std::to_string(number) + " wh_lantern.qv4 1 0 0 0 0 0 0\n";
  return t;
}

// ---- Cameras.

struct WorkshopPose {
  float eye[3], at[3];
};

// The rotation rows (right, up, back) of a camera at the eye looking at the point, z up; the
// camera looks along its -z.
void WorkshopCameraRows(const WorkshopPose& p, float* m) {
  float f[3] = {p.at[0] - p.eye[0], p.at[1] - p.eye[1], p.at[2] - p.eye[2]};
  const float fl = std::sqrt(f[0] * f[0] + f[1] * f[1] + f[2] * f[2]);
  for (float& v : f) v /= fl;
  float r[3] = {f[1], -f[0], 0};
  const float rl = std::sqrt(r[0] * r[0] + r[1] * r[1]);
  for (float& v : r) v /= rl;
  const float u[3] = {r[1] * f[2] - r[2] * f[1], r[2] * f[0] - r[0] * f[2], r[0] * f[1] - r[1] * f[0]};
  const float rows[9] = {r[0], r[1], r[2], u[0], u[1], u[2], -f[0], -f[1], -f[2]};
  for (int i = 0; i < 9; ++i) m[i] = rows[i];
}

// The engine's quaternion (w, x, y, z) of rotation rows m.
void WorkshopRowsToQuaternion(const float* m, float* q) {
  const float w = std::sqrt(std::fmax(0.0f, 1.0f + m[0] + m[4] + m[8])) / 2;
  q[0] = w;
  q[1] = (m[5] - m[7]) / (4 * w);
  q[2] = (m[6] - m[2]) / (4 * w);
  q[3] = (m[1] - m[3]) / (4 * w);
}

WorkshopPose WorkshopLerp(const WorkshopPose& a, const WorkshopPose& b, float t) {
  const float s = t * t * (3 - 2 * t);
  WorkshopPose p;
  for (int i = 0; i < 3; ++i) {
    p.eye[i] = a.eye[i] + (b.eye[i] - a.eye[i]) * s;
    p.at[i] = a.at[i] + (b.at[i] - a.at[i]) * s;
  }
  return p;
}

// A binary camera moving from pose a to pose b over the frames (its record at pose a).
std::string WorkshopCamera(const std::string& name, const WorkshopPose& a, const WorkshopPose& b, int frames) {
  ChunkBytes record, matrix, motion, rotation, position, file;
  record.Raw(ObjectRecordHead(name, 0).str()).I32(1);
  for (float v : {1.3333f, 35.0f, 1.0f, 50.0f, 5.0f, 5000.0f, -1.0f, -1.0f, 2.0f, 2.0f, 1.0f}) record.F32(v);
  float m[9];
  WorkshopCameraRows(a, m);
  for (float v : m) matrix.F32(v);
  for (float v : a.eye) matrix.F32(v);
  motion.U32(2).U32(static_cast<uint32_t>(frames)).F32(0).F32(0).F32(0);
  rotation.U32(3).U32(0).U32(0).U32(4);
  position.U32(1).U32(0).U32(0).U32(3);
  for (int f = 0; f < frames; ++f) {
    const WorkshopPose p = WorkshopLerp(a, b, frames > 1 ? static_cast<float>(f) / static_cast<float>(frames - 1) : 0);
    float rows[9], q[4];
    WorkshopCameraRows(p, rows);
    WorkshopRowsToQuaternion(rows, q);
    for (float v : q) rotation.F32(v);
    for (float v : p.eye) position.F32(v);
  }
  file.Chunk(12, 0, record).Chunk(22, 0, matrix).Chunk(3, 0, motion).Chunk(4, 0, rotation).Chunk(4, 1, position);
  return file.End().str();
}

// ---- The scene effect: a small glow over the lantern that swells and shrinks, 60 frames.
constexpr char kWorkshopEffect[] =
    "# Kestrel FX file, designed by WQ7\n#\n\nFX v 1\n\nFXLife 60\nTexturePath .\nModelPath .\n\n"
    "BeginObject 1 Billboard\n   Name Glow\n   Parent NULL\n   Offset 0.000 790.000 -22.000\n   Size 14.000 14.000\n"
    "   Texture wh_glow\n   TextureInc 1\n   BlendMode Add\n   Opacity 0.600\n   NextTextureDelay 1.000\n"
    "   Life 60\n   RenderGroup 6\n   ZMode 1\n   Init Enable 1\n   Init Position 0.000 0.000 0.000\n"
    "   Init FaceDirection 0.000 -1.000 0.000\n   Init UpDirection 0.000 0.000 1.000\n   Key 2\n"
    "      Resize 0 0.100 0.100\n      Resize 30 -0.100 -0.100\nEndObject\n";

}  // namespace

void WriteWorkshopFiles(SampleDataSet& set) {
  set.WriteFile("CFG\\WorkingHouse.XML", WorkshopLayout().ToXml());
  set.WriteFile("Data\\Compound.dat", CompoundTable());
  set.WriteFile("Data\\Recycle.dat", RecycleTable());
  for (const WorkshopPart& p : kWorkshopParts)
    set.WriteFile(std::string(kWorkshopSceneFolder) + p.name + ".lz3", WorkshopBox(p.name, p.lo, p.hi, p.colour));
  set.WriteFile(std::string(kWorkshopSceneFolder) + "workshop.qvn", WorkshopSceneText());
  const float upright[4] = {0.7071f, 0.7071f, 0, 0}, low[3] = {0, 790, -50}, high[3] = {0, 790, -46};
  set.WriteFile(std::string(kWorkshopSceneFolder) + "wh_lantern.qv4", SampleHouseModelBytes(upright, low, high));
  // Camera 0 is the start view; 1/2, 3/4, 5/6 go to and come back from the left (Compound),
  // middle (Recycle) and right (LevelUp) stations.
  const WorkshopPose start{{0, 40, 60}, {0, 600, -70}};
  const WorkshopPose left{{-150, 330, 40}, {-250, 650, -70}};
  const WorkshopPose middle{{0, 420, 60}, {0, 790, -60}};
  const WorkshopPose right{{150, 330, 40}, {250, 650, -70}};
  const std::string cameras[7] = {
      WorkshopCamera("wh_start", start, start, 2),   WorkshopCamera("wh_to_left", start, left, 24),
      WorkshopCamera("wh_from_left", left, start, 24), WorkshopCamera("wh_to_middle", start, middle, 24),
      WorkshopCamera("wh_from_middle", middle, start, 24), WorkshopCamera("wh_to_right", start, right, 24),
      WorkshopCamera("wh_from_right", right, start, 24)};
  for (int i = 0; i < 7; ++i)
    set.WriteFile("Data\\Camera\\workshop_cam" + std::to_string(21 + i) + ".bwm", cameras[i]);
  set.WriteFile("Data\\Characters\\Important_npc\\r0612guwanoldman\\r0612_1_map\\r0612_1_map.BWC",
                SampleFieldFigureBytes());
  set.WriteFile("Data\\Fx\\Scene_effect\\working_house.cfx", kWorkshopEffect);
  // The effect's texture path is the folder above its file's folder.
  const std::string glow = TgaImage(32, 32, [](int x, int y) {
    const float dx = (static_cast<float>(x) - 15.5f) / 16, dy = (static_cast<float>(y) - 15.5f) / 16;
    const float d = std::fmin(1.0f, std::sqrt(dx * dx + dy * dy));
    const auto level = [&](float peak) { return static_cast<uint32_t>(peak * (1 - d)) & 0xFF; };
    return 0xFF000000u | level(255) << 16 | level(220) << 8 | level(120);
  });
  set.WriteFile("Data\\Fx\\wh_glow.tga", glow);
  // Dialog table 52: the keeper's greeting, then a line that opens the Immortal menu (950).
  TalkLineSpec greet;
  greet.nSpeaker = 4;
  greet.text = "\xC5\x77\xAA\xEF\xA5\xFA\xC1\x7B\xA4\x75\xA7\x40\xA9\xD0\xA1\x43";  // Welcome to the workshop.
  greet.nNext[0] = 2;
  TalkLineSpec charm;
  charm.nSpeaker = 4;
  charm.text = "\xA8\xD3\xAC\xDD\xAC\xDD\xA5\xAE\xC5\x40\xA8\xAD\xA7\x61\xA1\x43";  // Come and see the charms.
  charm.nCommand = 950;
  const std::string talk = DialogFileBytes("WQ7 Dialog", {{TalkDialogSpec{1, {greet, charm}}}});
  for (const char* edition : {"", "ZV\\"}) set.WriteFile(std::string(edition) + "Bin\\Dialog\\Dia052.bin", talk);
}
