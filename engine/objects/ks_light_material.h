// The light's calls into the material table, for its textured type (4): one material made
// once per light, its texture loaded from a file, copied for a clone and released with the
// light. Stand-ins until the material table lands; the first call logs that it is one.
#pragma once

class KsWorld;

// A new material of the world (shininess 20, opacity 1, the other values the world's
// defaults); -1 without a world.
int KSLightCreateMaterial(KsWorld* world);
// Releases one use of the material; nothing for -1.
void KSLightReleaseMaterial(KsWorld* world, int material);
// A copy of the material; -1 when there is none to copy.
int KSLightCloneMaterial(KsWorld* world, int material);
// Loads the texture file into the material (one frame, first layer); 1 when it loaded.
int KSLightLoadTexture(int material, const char* file);
