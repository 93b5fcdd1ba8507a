// The engine's sample models and the sample scene "village" (model path "Model\", scene path
// "Scene\"): a house (qv4: two materials, LOD table, annotations, a motion), a crate (qv3,
// two texture stages), a tree (lz3) and a bush (kkk) with an animated leaf texture (leaf00,
// leaf01), a rock (.x), a barrel (.obj, two groups), and the scene as text (qvn, with an inline
// ground terrain, a light and a camera), as a camera file and as a binary scene.
#pragma once

#include <string>

class SampleDataSet;

void WriteModelFiles(SampleDataSet& set);
// The tree, bush and ground models again at a scale, into another model folder ("X\\Y\\").
void WriteStageModels(SampleDataSet& set, const std::string& folder, float scale);
// The house model's bytes (qv4) whose two-frame motion turns it by q (w, x, y, z) and moves it
// from p0 to p1; the workshop's room reuses it as a lantern.
std::string SampleHouseModelBytes(const float* q, const float* p0, const float* p1);
