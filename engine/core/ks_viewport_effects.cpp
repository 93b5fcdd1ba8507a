// Viewport post effects: building the bloom, HDR, exposure-control and depth-map records, their
// pass chains, the post-effect values and the effect draw of one quad.
#include "engine/core/ks_viewport_effects.h"

#include <cstdio>
#include <cstring>

#include "engine/core/ks_geometry.h"
#include "engine/core/ks_material.h"
#include "engine/core/ks_mem_sys.h"
#include "engine/core/ks_scene.h"
#include "engine/core/ks_shader.h"
#include "engine/core/ks_stage_texture.h"
#include "engine/core/ks_viewport.h"
#include "engine/core/ks_world.h"
#include "engine/objects/ks_geometry_element.h"
#include "engine/objects/ks_object.h"
#include "engine/render/ks_builtin_shaders.h"
#include "engine/render/ks_texture_formats.h"

namespace {

// MakePass turns this option off for its quads: their corners are fixed at -1 and 1 and are not
// placed for any camera, so a frustum test could drop them.
constexpr int kViewingCheck = 12;  // the render option that lets the frustum test cull an object
// Effect values reserved for a Gaussian pass. It must exceed the highest index WriteBlur touches:
// the HDR passes put 64 weights from index 17, so they end at 80; the exposure passes start at 15
// and end at 78.
constexpr int kBlurValues = 100;

// CreateBloom raises it before it allocates anything, so a build that fails still uses up a
// number.
int g_nBloomCounter = 0;  // numbers the bloom textures of every build in the program

// Allocates a zero-filled record, or returns null when the allocation fails. No constructor runs,
// so T must be a type for which all-zero bytes are a valid start. The zeros matter later:
// DeleteWork takes an ID of 0 as "never created", and the exposure record's Toggle starts at 0.
template <class T>
T* NewRecord(int line) {
  void* p = KSMemAllocStatic(static_cast<int>(sizeof(T)), "KsViewport", line);
  if (p) KSMemSet(p, 0, static_cast<int>(sizeof(T)));
  return static_cast<T*>(p);
}

KsMaterial* MaterialOf(const KsPostPass& p) { return KSGetMaterial(p.Material); }

// Does nothing when the pass has no material, so callers can write values without checking each
// pass first.
void SetValue(const KsPostPass& p, int index, float value) {
  if (KsMaterial* m = MaterialOf(p)) m->SetEffectData(index, value);
}

// A pass in the scene: an unculled quad object with a new material (no colours, power 1,
// opacity 1) holding `values` effect values. False when either could not be made.
bool MakePass(KsWorld* world, Ks3DScene* scene, KsPostPass* pass, int values, bool withGeometry = true) {
  // Set before anything can fail, because the zeroed record would otherwise leave 0 standing as
  // the material number of a pass that has none.
  pass->Material = -1;
  pass->Object = scene ? scene->CreateObject(0) : 0;
  auto* object = static_cast<KsObject*>(KsGetObject(pass->Object));
  if (!object) return false;
  object->SetRenderOption(kViewingCheck, 0);
  pass->Material = world->CreateMaterial(nullptr, nullptr, nullptr, 1.0f, nullptr, 1.0f, 0);
  KsMaterial* material = KSGetMaterial(pass->Material);
  if (!material) return false;
  if (values > 0) material->ReserveEffectData(values);
  if (!withGeometry) return true;
  // Four vertices of five floats each: x, y, z, then one texture coordinate pair. The corners run
  // (-1,-1), (1,-1), (1,1), (-1,1), and the index list cuts the quad along the diagonal from
  // vertex 0 to vertex 2.
  static constexpr float kQuad[4 * 5] = {-1, -1, 0.1f, 0, 0, 1, -1, 0.1f, 1, 0, 1, 1, 0.1f, 1, 1, -1, 1, 0.1f, 0, 1};
  static constexpr WORD kTriangles[6] = {0, 1, 2, 0, 2, 3};
  const int sets[1] = {2};
  const DWORD flags[1] = {0};
  return object->AddMeshElement(KS_LAYOUT_POSITION, pass->Material, 1, 4, 1, sets, kQuad, 2, kTriangles, 1, flags, 0,
                                1) != nullptr;
}

// The pass's frame 0, stage `stage` becomes a render target of that kind and size.
bool MakeTarget(const KsPostPass& p, int stage, const char* name, int kind, int width, int height, int depth = 0) {
  KsMaterial* m = MaterialOf(p);
  return m && m->CreateRenderTarget(0, stage, width, height, name, kind, 0, KS_TEXTURE_2D, 1, depth) >= 0;
}

// The pass's frame 0, stage `stage` shares the world's texture of that name.
bool ShareNamed(const KsPostPass& p, int stage, const char* name) {
  // The texture must already exist under this name, so the Create... methods call MakeTarget for a
  // name before any ShareNamed of it.
  KsMaterial* m = MaterialOf(p);
  return m && m->LoadTexture(0, stage, name, 0, 0, 0, 0, 1, 0, KS_TEXTURE_2D, nullptr) >= 0;
}

bool BuiltinEffect(const KsPostPass& p, int kind, const char* technique) {
  KsMaterial* m = MaterialOf(p);
  return m && m->SetBuiltinEffect(kind, technique) != 0;
}

// All exposure-control passes use the one "ExposureControl" shader and differ only in technique,
// while the bloom and HDR passes get their effects from BuiltinEffect.
bool FileEffect(const KsPostPass& p, const char* technique) {
  KsMaterial* m = MaterialOf(p);
  return m && m->SetShaderByName("ExposureControl", technique) != 0;
}

// Render-target kind of HDR and exposure control: 16-bit float channels, else 16-bit integer
// channels, else 32-bit colour.
int HighRangeKind(int device) {
  // The order sets the preference. Kind 1 is the fallback and is returned without asking the
  // device.
  if (KSCheckRenderTargetFormat(device, 7)) return 7;
  return KSCheckRenderTargetFormat(device, 9) ? 9 : 1;
}

// The blur values of a Gaussian pass for a texture size: offsets i (i = 0..6) into x (2i + at)
// or y (2i + at + 1), and the 60 weights followed by four zeros from weightsAt.
void WriteBlur(const KsPostPass& p, int size, bool vertical, int at, int weightsAt, float deviation, float multiplier) {
  // The kernel call fills 15 offsets but only the first 7 are passed on. With at = 2 they occupy
  // indices 2 to 15, which leaves 0 and 1 free for the pixel steps of the HDR passes.
  float offsets[15], weights[60];
  KSGaussianBlurKernel(size, offsets, weights, deviation, multiplier);
  for (int i = 0; i < 7; ++i) {
    SetValue(p, at + 2 * i, vertical ? 0.0f : offsets[i]);
    SetValue(p, at + 2 * i + 1, vertical ? offsets[i] : 0.0f);
  }
  // The test on i keeps the read inside the 60-entry array: indices 60 to 63 write zero instead.
  for (int i = 0; i < 64; ++i) SetValue(p, weightsAt + i, i < 60 ? weights[i] : 0.0f);
}

// Deletes a record's scene (with its pass objects) and work viewports through the world.
void DeleteWork(KsWorld* world, KsID scene, const KsID* viewports, int count) {
  // An ID of 0 is skipped, so this also clears up a record whose build stopped halfway.
  if (scene) world->DeleteScene(scene);
  for (int i = 0; i < count; ++i)
    if (viewports[i]) world->DeleteViewport(viewports[i]);
}

}  // namespace

// ---- Drawing one pass ---------------------------------------------------------------------

namespace {

// Draws pass `from` into the frame 0, stage `stage` texture of pass `into` on the viewport.
void DrawInto(KsViewport* viewport, const KsPostPass& from, const KsPostPass& into, int stage = 0) {
  // The pass `into` only supplies the target here; its own effect does not run. Its texture is
  // filled now so that the pass can read it when it is drawn later as `from`. This is how the
  // chains link up: a pass holds its input, and its output lands in the next pass's material.
  if (!viewport) return;
  viewport->SetRenderTargetSlot(MaterialOf(into), 0, stage, 0);
  viewport->RenderEffects(from.Object);
}

}  // namespace

// ---- Values ---------------------------------------------------------------------------------

void KsViewport::SetPostEffectValue1(float value) {
  // The member is kept even when no record exists, so a record built later starts from the latest
  // value.
  m_fExposure = value;
  if (m_pBloom) SetValue(m_pBloom->Pass[3], 0, value);
  if (m_pHDR) SetValue(m_pHDR->Pass[4], 0, value);
  if (m_pExposure) {
    SetValue(m_pExposure->Pass[12], 0, value);
    SetValue(m_pExposure->Pass[0], 0, value);
  }
}

// The blend weight sits at a different index in each final pass: 4 for bloom, 1 for HDR and 3 for
// exposure control. A change to one effect's value layout has to be made here, in its Create...
// method and in its Render... method.
void KsViewport::SetPostEffectValue2(float value) {
  m_fBlendWeight = value;
  if (m_pBloom) SetValue(m_pBloom->Pass[3], 4, value);
  if (m_pHDR) SetValue(m_pHDR->Pass[4], 1, value);
  if (m_pExposure) SetValue(m_pExposure->Pass[12], 3, value);
}

// Only the deviation and multiplier are stored. The width and height go into the kernels of the
// records that exist now; a record built later computes its kernels from its own target sizes.
void KsViewport::SetBlurParameters(int width, int height, float deviation, float multiplier) {
  m_fBlurDeviation = deviation;
  m_fBlurMultiplier = multiplier;
  if (m_pHDR) {
    WriteBlur(m_pHDR->Pass[1], width, false, 2, 17, deviation, multiplier);
    WriteBlur(m_pHDR->Pass[2], height, true, 2, 17, deviation, multiplier);
  }
  if (m_pExposure) {
    WriteBlur(m_pExposure->Pass[9], width, false, 0, 15, deviation, multiplier);
    WriteBlur(m_pExposure->Pass[10], height, true, 0, 15, deviation, multiplier);
  }
}

void KsViewport::SetExposureParameters(float exposure, float q1, float q2, float q3, float q4, float weight,
                                       float rate) {
  // Without an exposure record the whole call is dropped, including the exposure and weight.
  if (!m_pExposure) return;
  // The adaptation rate is accepted but not kept: the adaptation passes stay at q5 = 1.
  (void)rate;
  // These two setters also write into the bloom and HDR passes if those records exist, since all
  // three effects share the viewport's exposure and blend weight.
  SetPostEffectValue1(exposure);
  SetPostEffectValue2(weight);
  KsExposureRecord* e = m_pExposure;
  e->Q[0] = q1, e->Q[1] = q2, e->Q[2] = q3, e->Q[3] = q4;
  SetValue(e->Pass[3], 0, q1);
  SetValue(e->Pass[3], 1, q2);
  SetValue(e->Pass[3], 2, q3);
  SetValue(e->Pass[12], 1, q4 * q4);
  SetValue(e->Pass[12], 2, q3);
  SetValue(e->Pass[7], 0, e->Q[4] / 30.0f);
  SetValue(e->Pass[8], 0, e->Q[4] / 30.0f);
}

// ---- Bloom ----------------------------------------------------------------------------------

void KsViewport::ReleaseBloom() {
  if (!m_pBloom) return;
  DeleteWork(m_pWorld, m_pBloom->Scene, &m_pBloom->Viewport, 1);
  KSMemFree(m_pBloom);
  // The null pointer is what makes CreateBloom build again and RenderBloom fall back to a plain
  // render.
  m_pBloom = nullptr;
}

int KsViewport::CreateBloom(int width, int height) {
  if (m_pBloom && m_pBloom->Width == width && m_pBloom->Height == height) return 1;
  // The old record goes before the new size is checked, so a call with a zero or negative size
  // returns 0 and also leaves the viewport without bloom.
  ReleaseBloom();
  if (!m_pWorld || m_nRenderTarget < 0 || width <= 0 || height <= 0) return 0;
  ++g_nBloomCounter;
  char full[32], scaled[32];
  // Only the two textures that the blend pass looks up by name carry the build number, which keeps
  // it from picking up those of another build. "Bloom" is never looked up by name here.
  std::snprintf(full, sizeof full, "RTBloom_%d", g_nBloomCounter);
  std::snprintf(scaled, sizeof scaled, "ScaleBloom_%d", g_nBloomCounter);
  m_pBloom = NewRecord<KsBloomRecord>(__LINE__);
  if (!m_pBloom) return 0;
  KsBloomRecord* b = m_pBloom;
  b->Width = width;
  b->Height = height;
  b->Viewport = m_pWorld->CreateViewport(0, 0, width, height);
  b->Scene = m_pWorld->CreateScene(1);
  Ks3DScene* scene = KSGetScene(b->Scene);
  bool ok = b->Viewport != 0;
  // After the first failure the && chain skips all remaining set-up, and the single check below
  // releases whatever was made. Five values are reserved because the blend pass uses index 4.
  for (KsPostPass& p : b->Pass) ok = ok && MakePass(m_pWorld, scene, &p, 5);
  // One pixel of the working size, with x negated: 256 by 128 gives -0.00390625 and 0.0078125. The
  // size check above rules out a division by zero.
  const float px = -1.0f / static_cast<float>(width), py = 1.0f / static_cast<float>(height);
  ok = ok && MakeTarget(b->Pass[0], 0, full, 1, m_nWidth, m_nHeight) && BuiltinEffect(b->Pass[0], 5, "ScaleBuffer");
  ok = ok && MakeTarget(b->Pass[1], 0, scaled, 1, width, height) && BuiltinEffect(b->Pass[1], 5, "Bloom");
  ok = ok && MakeTarget(b->Pass[2], 0, "Bloom", 1, width, height) && BuiltinEffect(b->Pass[2], 5, "Bloom");
  ok = ok && ShareNamed(b->Pass[3], 0, full) && ShareNamed(b->Pass[3], 1, scaled) &&
       BuiltinEffect(b->Pass[3], 5, "BlendBuffer");
  if (!ok) {
    ReleaseBloom();
    return 0;
  }
  for (int i = 0; i < 3; ++i) {
    SetValue(b->Pass[i], 1, px);
    SetValue(b->Pass[i], 2, py);
  }
  SetValue(b->Pass[3], 0, m_fExposure);
  SetValue(b->Pass[3], 4, m_fBlendWeight);
  return 1;
}

// Draws the scene into the full-size texture, shrinks it to the working size, blurs it back and
// forth between two textures and blends the result with the full-size picture. Slot 0 of this
// viewport is taken over on the way and left empty, so a target the caller had put there must be
// set again.
void KsViewport::RenderBloom(KsID camera, int clearColor, int clearDepth, int iterations) {
  if (!m_pBloom) {
    SetRenderTargetSlot(nullptr, 0, 0, 0);
    Render(camera, clearColor, clearDepth);
    return;
  }
  const KsBloomRecord* b = m_pBloom;
  SetRenderTargetSlot(MaterialOf(b->Pass[0]), 0, 0, 0);
  Render(camera, clearColor, clearDepth);
  KsViewport* work = KSGetViewport(b->Viewport);
  DrawInto(work, b->Pass[0], b->Pass[1]);
  // Each round makes two draws, so the blurred picture always ends in pass 1's texture, which is
  // the one the blend pass reads. An odd count is rounded down: 5 gives two rounds with step
  // values 0, 1, 2, 3. With 0 or 1 the shrunken picture is blended unblurred.
  for (int i = 0; i < iterations / 2; ++i) {
    SetValue(b->Pass[1], 3, static_cast<float>(2 * i));
    DrawInto(work, b->Pass[1], b->Pass[2]);
    SetValue(b->Pass[2], 3, static_cast<float>(2 * i + 1));
    DrawInto(work, b->Pass[2], b->Pass[1]);
  }
  if (work) work->SetRenderTargetSlot(nullptr, 0, 0, 0);
  // With slot 0 empty the back buffer is a target again, so the blend pass draws to the screen and
  // not into the texture it reads.
  SetRenderTargetSlot(nullptr, 0, 0, 0);
  SetValue(b->Pass[3], 0, m_fExposure);
  SetValue(b->Pass[3], 4, m_fBlendWeight);
  RenderEffects(b->Pass[3].Object);
}

// ---- HDR ------------------------------------------------------------------------------------

void KsViewport::ReleaseHDR() {
  if (!m_pHDR) return;
  DeleteWork(m_pWorld, m_pHDR->Scene, &m_pHDR->Viewport, 1);
  KSMemFree(m_pHDR);
  m_pHDR = nullptr;
}

int KsViewport::CreateHDR(int width, int height, float power) {
  // For an unchanged size only the power is replaced; textures, passes and blur values stay as
  // they are.
  if (m_pHDR && m_pHDR->Width == width && m_pHDR->Height == height) {
    m_pHDR->Power = power;
    SetValue(m_pHDR->Pass[4], 2, power);
    return 1;
  }
  ReleaseHDR();
  if (!m_pWorld || m_nRenderTarget < 0 || width <= 0 || height <= 0) return 0;
  m_pHDR = NewRecord<KsHDRRecord>(__LINE__);
  if (!m_pHDR) return 0;
  KsHDRRecord* h = m_pHDR;
  h->Width = width;
  h->Height = height;
  h->Power = power;
  h->Viewport = m_pWorld->CreateViewport(0, 0, width, height);
  h->Scene = m_pWorld->CreateScene(1);
  Ks3DScene* scene = KSGetScene(h->Scene);
  const int k = HighRangeKind(m_pWorld->GetGraphicsSystemID());
  bool ok = h->Viewport != 0;
  // Passes 1 and 2 are the Gaussian passes and need the large reserve; the others use indices 0 to
  // 2 at most.
  const int values[5] = {4, kBlurValues, kBlurValues, 4, 4};
  for (int i = 0; i < 5; ++i) ok = ok && MakePass(m_pWorld, scene, &h->Pass[i], values[i]);
  ok = ok && MakeTarget(h->Pass[0], 0, "RTHDR", k, m_nWidth, m_nHeight) && BuiltinEffect(h->Pass[0], 6, "ScaleBuffer");
  ok = ok && MakeTarget(h->Pass[1], 0, "ScaleHDR", k, width, height) && BuiltinEffect(h->Pass[1], 6, "GaussX");
  // A texture is named after the step that draws into it, not the pass that holds it: pass 2 holds
  // "GaussX", the output of the horizontal blur, and runs the "GaussY" technique on it.
  ok = ok && MakeTarget(h->Pass[2], 0, "GaussX", k, width, height) && BuiltinEffect(h->Pass[2], 6, "GaussY");
  // Pass 3 gets no effect because it is never drawn. It only holds the finished blur, which the
  // tone-mapping pass shares by name.
  ok = ok && MakeTarget(h->Pass[3], 0, "GaussY", 1, width, height);
  ok = ok && ShareNamed(h->Pass[4], 0, "RTHDR") && ShareNamed(h->Pass[4], 1, "GaussY") &&
       BuiltinEffect(h->Pass[4], 6, "Tonemap");
  if (!ok) {
    ReleaseHDR();
    return 0;
  }
  const float px = -1.0f / static_cast<float>(width), py = 1.0f / static_cast<float>(height);
  // Stops before pass 4, where indices 0 and 1 hold the exposure and blend weight instead of pixel
  // steps.
  for (int i = 0; i < 3; ++i) {
    SetValue(h->Pass[i], 0, px);
    SetValue(h->Pass[i], 1, py);
  }
  WriteBlur(h->Pass[1], width, false, 2, 17, m_fBlurDeviation, m_fBlurMultiplier);
  WriteBlur(h->Pass[2], height, true, 2, 17, m_fBlurDeviation, m_fBlurMultiplier);
  SetValue(h->Pass[4], 0, m_fExposure);
  SetValue(h->Pass[4], 1, m_fBlendWeight);
  SetValue(h->Pass[4], 2, power);
  return 1;
}

void KsViewport::RenderHDR(KsID camera, int clearColor, int clearDepth) {
  if (!m_pHDR) {
    SetRenderTargetSlot(nullptr, 0, 0, 0);
    Render(camera, clearColor, clearDepth);
    return;
  }
  const KsHDRRecord* h = m_pHDR;
  SetRenderTargetSlot(MaterialOf(h->Pass[0]), 0, 0, 0);
  Render(camera, clearColor, clearDepth);
  KsViewport* work = KSGetViewport(h->Viewport);
  // Three draws: pass 0 shrinks the scene into pass 1, pass 1 blurs in x into pass 2, and pass 2
  // blurs in y into pass 3.
  for (int i = 0; i < 3; ++i) DrawInto(work, h->Pass[i], h->Pass[i + 1]);
  if (work) work->SetRenderTargetSlot(nullptr, 0, 0, 0);
  SetRenderTargetSlot(nullptr, 0, 0, 0);
  SetValue(h->Pass[4], 0, m_fExposure);
  SetValue(h->Pass[4], 1, m_fBlendWeight);
  RenderEffects(h->Pass[4].Object);
}

// ---- Exposure control ---------------------------------------------------------------------

void KsViewport::ReleaseExposure() {
  if (!m_pExposure) return;
  DeleteWork(m_pWorld, m_pExposure->Scene, m_pExposure->Viewports, KS_EXPOSURE_VIEWPORTS);
  KSMemFree(m_pExposure);
  m_pExposure = nullptr;
}

int KsViewport::CreateExposureControl() {
  // The working sizes are fixed, so an existing record always fits and is kept.
  if (m_pExposure) return 1;
  if (!m_pWorld || m_nRenderTarget < 0) return 0;
  m_pExposure = NewRecord<KsExposureRecord>(__LINE__);
  if (!m_pExposure) return 0;
  KsExposureRecord* e = m_pExposure;
  // The first size serves the scaled picture and the bright-pass blur; the other four step the
  // luminance down to a single pixel. Each must match the targets made below for the draws on that
  // viewport.
  static constexpr int kSizes[KS_EXPOSURE_VIEWPORTS][2] = {{400, 300}, {64, 64}, {16, 16}, {4, 4}, {1, 1}};
  bool ok = true;
  for (int i = 0; i < KS_EXPOSURE_VIEWPORTS; ++i) {
    e->Viewports[i] = m_pWorld->CreateViewport(0, 0, kSizes[i][0], kSizes[i][1]);
    ok = ok && e->Viewports[i] != 0;
  }
  e->Scene = m_pWorld->CreateScene(1);
  e->Q[0] = 2.7f, e->Q[1] = 1.0f, e->Q[2] = 0.54f, e->Q[3] = 2.828f, e->Q[4] = 1.0f;
  Ks3DScene* scene = KSGetScene(e->Scene);
  // Passes 9 and 10 are the Gaussian passes, hence their larger reserve.
  for (int i = 0; i < KS_EXPOSURE_PASSES; ++i)
    ok = ok && MakePass(m_pWorld, scene, &e->Pass[i], i == 9 || i == 10 ? kBlurValues : 4);
  const int k = HighRangeKind(m_pWorld->GetGraphicsSystemID());
  KsPostPass* p = e->Pass;
  // The chain: what each pass draws into, its technique, the textures it reads.
  ok = ok && MakeTarget(p[0], 0, "RT", k, m_nWidth, m_nHeight) && FileEffect(p[0], "Exposure");
  ok = ok && MakeTarget(p[1], 0, "Exposure", k, m_nWidth, m_nHeight) && FileEffect(p[1], "ScaleBuffer");
  ok = ok && MakeTarget(p[2], 0, "Scale", k, 400, 300) && FileEffect(p[2], "SampleAverageLuminance");
  // Pass 3 reads the same "Scale" picture as pass 2, and its stage 1 creates the "Adapt1" texture
  // that passes 7 and 12 share below, so this line has to come before theirs.
  ok = ok && ShareNamed(p[3], 0, "Scale") && MakeTarget(p[3], 1, "Adapt1", k, 1, 1) && FileEffect(p[3], "BrightPass");
  ok = ok && MakeTarget(p[4], 0, "L64", k, 64, 64) && FileEffect(p[4], "ReSampleAverageLuminance");
  ok = ok && MakeTarget(p[5], 0, "L16", k, 16, 16) && FileEffect(p[5], "ReSampleAverageLuminance");
  ok = ok && MakeTarget(p[6], 0, "L4", k, 4, 4) && FileEffect(p[6], "ReSampleAverageLuminanceExp");
  ok = ok && ShareNamed(p[7], 1, "Adapt1") && MakeTarget(p[7], 0, "L1", k, 1, 1) &&
       FileEffect(p[7], "CalculateAdaptedLuminance");
  ok = ok && ShareNamed(p[8], 0, "L1") && MakeTarget(p[8], 1, "Adapt2", k, 1, 1) &&
       FileEffect(p[8], "CalculateAdaptedLuminance");
  ok = ok && MakeTarget(p[9], 0, "Bright", 1, 400, 300) && FileEffect(p[9], "GaussX");
  ok = ok && MakeTarget(p[10], 0, "GaussX", 1, 400, 300) && FileEffect(p[10], "GaussY");
  ok = ok && MakeTarget(p[11], 0, "GaussY", 1, 400, 300);
  ok = ok && ShareNamed(p[12], 0, "Exposure") && ShareNamed(p[12], 1, "GaussY") && ShareNamed(p[12], 2, "Adapt1") &&
       FileEffect(p[12], "Tonemap");
  if (!ok) {
    ReleaseExposure();
    return 0;
  }
  // Every pass was made if this point is reached, so the materials can be used without a null
  // check. The device indices are kept for RenderExposureControl, which hands one of them to the
  // bright and tone-mapping passes.
  const KsStageTexture* adapt1 = MaterialOf(p[3])->GetTexture(0, 1);
  const KsStageTexture* adapt2 = MaterialOf(p[8])->GetTexture(0, 1);
  e->Adapt1 = adapt1 ? adapt1->DeviceIndex : -1;
  e->Adapt2 = adapt2 ? adapt2->DeviceIndex : -1;
  SetValue(p[0], 0, m_fExposure);
  SetValue(p[2], 0, 1.0f / 400.0f);
  SetValue(p[2], 1, 1.0f / 300.0f);
  for (int i = 0; i < 3; ++i) SetValue(p[3], i, e->Q[i]);
  // The step of one texel in the 64, 16 and 4 pixel wide textures that passes 4, 5 and 6 read, for
  // example 1 / 64 = 0.015625.
  const float resample[3] = {1.0f / 64.0f, 1.0f / 16.0f, 1.0f / 4.0f};
  for (int i = 0; i < 3; ++i) {
    SetValue(p[4 + i], 0, resample[i]);
    SetValue(p[4 + i], 1, resample[i]);
  }
  for (int i : {7, 8}) {
    SetValue(p[i], 0, (1.0f / 30.0f) / e->Q[4]);
    SetValue(p[i], 1, 30.0f);
  }
  WriteBlur(p[9], 400, false, 0, 15, m_fBlurDeviation, m_fBlurMultiplier);
  WriteBlur(p[10], 300, true, 0, 15, m_fBlurDeviation, m_fBlurMultiplier);
  SetValue(p[12], 0, m_fExposure);
  // The square is stored, not the value itself: 2.828 * 2.828 is about 7.998.
  // SetExposureParameters squares its q4 in the same way.
  SetValue(p[12], 1, e->Q[3] * e->Q[3]);
  SetValue(p[12], 2, e->Q[2]);
  SetValue(p[12], 3, m_fBlendWeight);
  return 1;
}

void KsViewport::RenderExposureControl(KsID camera, int clearColor, int clearDepth) {
  if (!m_pExposure) {
    SetRenderTargetSlot(nullptr, 0, 0, 0);
    Render(camera, clearColor, clearDepth);
    return;
  }
  KsExposureRecord* e = m_pExposure;
  const KsPostPass* p = e->Pass;
  SetRenderTargetSlot(MaterialOf(p[0]), 0, 0, 0);
  Render(camera, clearColor, clearDepth);
  // This draw stays on the viewport itself because the "Exposure" target has the viewport's full
  // size, not one of the working sizes.
  SetRenderTargetSlot(MaterialOf(p[1]), 0, 0, 0);
  RenderEffects(p[0].Object);
  KsViewport* v[KS_EXPOSURE_VIEWPORTS];
  for (int i = 0; i < KS_EXPOSURE_VIEWPORTS; ++i) v[i] = KSGetViewport(e->Viewports[i]);
  DrawInto(v[0], p[1], p[2]);
  // The luminance chain goes from pass 2 straight to pass 4. Pass 3, the bright pass, waits until
  // the adapted luminance it reads at stage 1 has been chosen further down.
  DrawInto(v[1], p[2], p[4]);
  DrawInto(v[2], p[4], p[5]);
  DrawInto(v[3], p[5], p[6]);
  const int t = e->Toggle;
  DrawInto(v[4], p[6], p[7]);
  if (t == 0) DrawInto(v[4], p[7], p[8], 1);  // into "Adapt2" from "L1" and "Adapt1"
  else DrawInto(v[4], p[8], p[3], 1);         // into "Adapt1" from "L1" and "Adapt2"
  const int adapted = t == 0 ? e->Adapt2 : e->Adapt1;
  if (KsMaterial* bright = MaterialOf(p[3])) bright->ShareTexture(0, 1, adapted);
  DrawInto(v[0], p[3], p[9]);
  DrawInto(v[0], p[9], p[10]);
  DrawInto(v[0], p[10], p[11]);
  if (KsMaterial* tonemap = MaterialOf(p[12])) tonemap->ShareTexture(0, 2, adapted);
  for (KsViewport* work : v)
    if (work) work->SetRenderTargetSlot(nullptr, 0, 0, 0);
  SetRenderTargetSlot(nullptr, 0, 0, 0);
  SetValue(p[12], 0, m_fExposure);
  SetValue(p[12], 3, m_fBlendWeight);
  RenderEffects(p[12].Object);
  e->Toggle = 1 - t;
}

// ---- Depth map ------------------------------------------------------------------------------

void KsViewport::ReleaseDepthMap() {
  if (!m_pDepthMap) return;
  DeleteWork(m_pWorld, m_pDepthMap->Scene, &m_pDepthMap->Viewport, 1);
  KSMemFree(m_pDepthMap);
  m_pDepthMap = nullptr;
}

int KsViewport::CreateDepthMap(int width, int height, float a, float b, float c) {
  if (m_pDepthMap && m_pDepthMap->Width == width && m_pDepthMap->Height == height) {
    m_pDepthMap->Values[0] = a, m_pDepthMap->Values[1] = b, m_pDepthMap->Values[2] = c;
    return 1;
  }
  ReleaseDepthMap();
  if (!m_pWorld || m_nRenderTarget < 0) return 0;
  m_pDepthMap = NewRecord<KsDepthMapRecord>(__LINE__);
  if (!m_pDepthMap) return 0;
  KsDepthMapRecord* d = m_pDepthMap;
  d->Width = width;
  d->Height = height;
  d->Values[0] = a, d->Values[1] = b, d->Values[2] = c;
  d->Viewport = m_pWorld->CreateViewport(0, 0, width, height);
  d->Scene = m_pWorld->CreateScene(1);
  // The pass gets an object and a material but no quad and no effect values, and the target is
  // made only when both exist.
  if (MakePass(m_pWorld, KSGetScene(d->Scene), &d->Pass, 0, false))
    MakeTarget(d->Pass, 0, "depthMap", 7, width, height, 1);
  return 0;  // the set-up is only partly present: its result is always 0
}

void KsViewport::RenderDepthMap(KsID, int, int) {}

// Each call does nothing without its record, so repeating this is harmless. The scenes and work
// viewports are deleted through m_pWorld, so the world must still be usable at this point.
void KsViewport::ReleasePostEffects() {
  ReleaseBloom();
  ReleaseHDR();
  ReleaseExposure();
  ReleaseDepthMap();
}
