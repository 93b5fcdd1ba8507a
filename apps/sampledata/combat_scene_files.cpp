// The sample battle stage: scene 1 "Scene\Battle01\battle01.qvn" (the village's models stood up in the
// battle's z-up world: ground, trees and bushes, the "Ambient" light and a sun, and the
// marker "fx_Fire_01" of the scene effect "Data\Fx\Scene_effect\Fire.cfx"), the battle cameras
// 1, 2 and 4 to 10 of the camera list, each a binary camera with a short motion (the model
// files write the selection dummy).
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "apps/sampledata/model_files.h"
#include "apps/sampledata/sample_data_set.h"
#include "apps/sampledata/texture_files.h"
#include "engine/core/ks_quaternion.h"
#include "engine/objects/ks_camera.h"
#include "engine/objects/ks_motion.h"
#include "platform/win32/win_path.h"

namespace {

std::string CombatSceneNumber(float f) {
  char b[32];
  std::snprintf(b, sizeof b, "%g", f);
  return b;
}

// The scene text: models of the village, made big, stood up (a quarter turn about x).
std::string CombatSceneText() {
  const std::string up = " 0.7071 0.7071 0 0 ";
  std::string t =
      "# The sample battle stage\nScene battle01 1\nObject 8\n"
      "BeginObject 1 LIGHT\nName Ambient\nColor 0.5 0.5 0.5\nIntensity 2\n"
      "BeginObject 2 LIGHT\nName sun\nColor 1 1 0.9\nIntensity 1\nRight\nPosition 0.924 -0.383 0 0 0 -300 600\n";
  struct Placed {
    const char* file;
    float x, y;
  } placed[] = {{"ground.qv3", 0, 0}, {"tree.lz3", -300, 640}, {"tree.lz3", 330, 700}, {"bush.kkk", 330, 300},
                {"bush.kkk", -330, 260}};
  int n = 3;
  for (const Placed& p : placed)
    t += "ObjectFile " + std::to_string(n++) + " " + p.file + up + CombatSceneNumber(p.x) + " " +
         CombatSceneNumber(p.y) + " 0\n";
  t += "BeginObject 8 GHOST\nName fx_Fire_01\nRight\nPosition 1 0 0 0 0 450 0\n";
  return t;
}

// One flame billboard of 30 frames, which the battle plays again and again.
std::string CombatSceneFireEffect() {
  return "FX v 1\n\nFXLife 30\n\nBeginObject 1 Billboard\n   Name Flame\n"
         "   Parent NULL\n   Size 120.000 160.000\n   Texture fx_flame\n   Life 30\n   RenderGroup 6\n"
         "   Init Enable 1\n   Init Position 0.000 0.000 80.000\n   Init FaceDirection 0.000 -1.000 0.000\n"
         "   Init UpDirection 0.000 0.000 1.000\nEndObject\n";
}

std::string CombatSceneReadBack(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::remove(path.c_str());
  return bytes;
}

// A camera looking from `from` at `at` (z up), gliding by `drift` over 31 frames. With
// bAtOrigin its motion stays at the origin: the battle places it with the offset it gives.
std::string CombatSceneCamera(const char* name, const float* from, const float* at, const float* drift, float fov,
                              bool bAtOrigin) {
  KsCamera camera;
  camera.SetName(name);
  camera.SetFOV(fov);
  camera.SetNearPlane(10.0f);
  camera.SetFarPlane(10000.0f);
  float face[3] = {at[0] - from[0], at[1] - from[1], at[2] - from[2]}, up[3] = {0, 0, 1};
  const float l = std::sqrt(face[0] * face[0] + face[1] * face[1] + face[2] * face[2]);
  for (float& f : face) f /= l;
  // Up at right angles to the view: z less its share along the view.
  for (int k = 0; k < 3; ++k) up[k] -= face[2] * face[k];
  const float lu = std::sqrt(up[0] * up[0] + up[1] * up[1] + up[2] * up[2]);
  for (float& u : up) u /= lu;
  camera.SetDirection(face, up);
  float q[4];
  KSMatrixToQuaternion(camera.GetLocalMatrix(), q);
  constexpr int kFrames = 31;
  std::vector<float> rotation, position;
  for (int f = 0; f < kFrames; ++f) {
    const float t = static_cast<float>(f) / (kFrames - 1);
    rotation.insert(rotation.end(), q, q + 4);
    for (int k = 0; k < 3; ++k) position.push_back(bAtOrigin ? 0.0f : from[k] + drift[k] * t);
  }
  camera.CreateMotion(2, kFrames, nullptr);
  camera.AddMotionTrack(0, KS_TRACK_QUATERNION, 0, nullptr, rotation.data());
  camera.AddMotionTrack(1, KS_TRACK_POSITION, 0, nullptr, position.data());
  camera.SetPosition(from);
  const std::string temp = Win32TempFolder() + "/wq7_sampledata_camera_" + std::to_string(getpid()) + ".bwm";
  FILE* stream = std::fopen(temp.c_str(), "wb");
  if (!stream) return {};
  camera.WriteQV4(temp.c_str(), stream, 1);
  std::fclose(stream);
  return CombatSceneReadBack(temp);
}

}  // namespace

const char* const kSampleCombatCameras[10] = {
    "Camera\\Combat\\Cam01.bwm", "Camera\\Combat\\Cam02.bwm", "",
    "Camera\\Combat\\Cam04.bwm", "Camera\\Combat\\Cam05.bwm", "Camera\\Combat\\Cam06.bwm",
    "Camera\\Combat\\Cam07.bwm", "Camera\\Combat\\Cam08.bwm", "Camera\\Combat\\Cam09.bwm",
    "Camera\\Combat\\Cam10.bwm"};

void WriteCombatSceneFiles(SampleDataSet& set) {
  // The resource manager looks for a scene's models in its folder and for their textures one
  // folder up.
  set.WriteFile("Scene\\Battle01\\battle01.qvn", CombatSceneText());
  WriteStageModels(set, "Scene\\Battle01\\", 30.0f);
  const struct {
    const char* name;
    uint32_t a, b;
  } textures[] = {{"grass", 0xFF4C8A3Cu, 0xFF3F7A32u}, {"wood", 0xFF8A5A30u, 0xFF7A4C28u},
                  {"stone", 0xFF8C8C88u, 0xFF74746Eu}, {"leaf00", 0xFF30C030u, 0xFF107010u},
                  {"leaf01", 0xFF107010u, 0xFF30C030u}};
  // No transparency anywhere: 24-bit files, so the ground and the trees are drawn opaque, with
  // depth writes.
  for (const auto& t : textures)
    set.WriteFile(std::string("Scene\\") + t.name + ".tga",
                  OpaqueTgaImage(32, 32, [&t](int x, int y) { return ((x / 8 + y / 8) % 2) ? t.a : t.b; }));
  set.WriteFile("Data\\Fx\\Scene_effect\\Fire.cfx", CombatSceneFireEffect());
  // The flame: orange fading to black at the rim (drawn adding). It sits with the stage's
  // textures: the effect loads while the texture path is still the scene's.
  set.WriteFile("Scene\\fx_flame.tga", TgaImage(64, 64, [](int x, int y) {
                  const float dx = (x - 31.5f) / 32, dy = (y - 31.5f) / 32;
                  const float k = std::max(0.0f, 1.0f - std::sqrt(dx * dx + dy * dy));
                  const auto c = [k](float f) { return static_cast<uint32_t>(std::min(255.0f, 255 * k * f)); };
                  return 0xFF000000u | c(1.6f) << 16 | c(0.9f) << 8 | c(0.2f);
                }));
  struct Shot {
    float from[3], at[3], drift[3], fov;
  } shots[10] = {
      {{0, -1000, 430}, {0, 330, 0}, {0, 60, -30}, 50},     // 1 the overview
      {{-700, -600, 300}, {0, 100, 0}, {80, 0, 0}, 45},     // 2 the players' side
      {},                                                   // 3 none
      {{600, -500, 260}, {0, 200, 0}, {-60, 0, 0}, 45},     // 4
      {{0, 900, 400}, {0, 0, 0}, {0, -60, 0}, 50},          // 5 the enemies' side
      {{-900, 0, 350}, {0, 100, 0}, {0, 60, 0}, 50},        // 6
      {{900, 0, 350}, {0, 100, 0}, {0, -60, 0}, 50},        // 7
      {{0, -400, 900}, {0, 100, 0}, {0, 0, -60}, 55},       // 8 from above
      {{0, -1100, 700}, {0, 150, 0}, {0, 0, 0}, 50},        // 9 the preset camera, placed by the battle
      {{-300, -900, 300}, {100, 150, 50}, {40, 40, 0}, 45}, // 10
  };
  for (int i = 0; i < 10; ++i) {
    if (!*kSampleCombatCameras[i]) continue;
    char name[16];
    std::snprintf(name, sizeof name, "Cam%02d", i + 1);
    const std::string bytes = CombatSceneCamera(name, shots[i].from, shots[i].at, shots[i].drift, shots[i].fov, i == 8);
    if (bytes.empty()) set.Fail("combat camera");
    set.WriteFile(kSampleCombatCameras[i], bytes);
  }
}
