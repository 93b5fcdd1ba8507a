// Stand-ins for the light's material calls (see the header): each material is a fresh index
// and no texture loads. Replaced by the material table's calls when it lands.
#include "engine/objects/ks_light_material.h"

#include "engine/core/ks_base_link.h"

namespace {

int g_nNextStandInMaterial = 0;

void LogStandInOnce() {
  static bool logged = false;
  if (logged) return;
  logged = true;
  KSBaseErrorLog("Textured lights use stand-in materials until the material table exists");
}

}  // namespace

int KSLightCreateMaterial(KsWorld* world) {
  if (!world) return -1;
  LogStandInOnce();
  return g_nNextStandInMaterial++;
}

void KSLightReleaseMaterial(KsWorld*, int) {}

int KSLightCloneMaterial(KsWorld* world, int material) {
  return material < 0 ? -1 : KSLightCreateMaterial(world);
}

int KSLightLoadTexture(int, const char*) {
  LogStandInOnce();
  return 0;
}
