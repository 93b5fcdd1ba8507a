// The records of a viewport's screen-space post effects (bloom, HDR tone mapping, exposure
// control, and the depth-map set-up): work viewports, a work scene and a chain of full-screen
// quad passes, each pass an object with its own material, effect and render-target texture.
// KsViewport builds them (Create...), renders through them (Render...) and frees them with
// itself; ks_viewport_effects.cpp holds the code. Records live in the Static heap.
#pragma once

#include "engine/core/ks_id.h"

// One pass: a quad object of the record's work scene and its material (-1 until made).
struct KsPostPass {
  KsID Object;
  int Material;
};

struct KsBloomRecord {
  int Width, Height;
  KsID Viewport, Scene;
  KsPostPass Pass[4];  // B1..B4
};

struct KsHDRRecord {
  int Width, Height;
  KsID Viewport, Scene;
  KsPostPass Pass[5];  // H1..H5
  float Power;
};

constexpr int KS_EXPOSURE_VIEWPORTS = 5;  // 400 x 300, 64 x 64, 16 x 16, 4 x 4, 1 x 1
constexpr int KS_EXPOSURE_PASSES = 13;

struct KsExposureRecord {
  KsID Scene;
  KsID Viewports[KS_EXPOSURE_VIEWPORTS];
  int Adapt1, Adapt2;  // device indices of the two adapted-luminance textures
  KsPostPass Pass[KS_EXPOSURE_PASSES];  // E1..E13
  int Toggle;  // 0: the next frame writes "Adapt2", 1: "Adapt1"
  float Q[5];
};

struct KsDepthMapRecord {
  int Width, Height;
  float Values[3];
  KsID Viewport, Scene;
  KsPostPass Pass;  // a material with the "depthMap" target and a quad object without geometry
};
