// Billboard texts: definition copy, keys, reset, and building the object from templates.
#include "game/battle/stage/bb_text.h"

#include <cstring>

#include "base/core/error_log.h"
#include "base/core/memory_tracker.h"
#include "engine/core/ks_extension_handles.h"
#include "engine/core/ks_geometry_handle.h"
#include "engine/core/ks_id.h"
#include "engine/core/ks_material.h"
#include "engine/core/ks_object_handle.h"
#include "engine/core/ks_scene_handle.h"
#include "game/core/shell_globals.h"

namespace {

// Prepares one billboard for play: a private copy of its definition, randomised tracks, and an
// engine object carrying a mark or a row of digits. Load must come first, because Reset, UseMark
// and AddDigit work from what it puts in m_Definition. Reset draws new random values and zeroes
// the digit count, so it belongs before the first AddDigit of a number. AddDigit then relies on
// m_nDigitCount from call to call to pick the element and the power of ten.
constexpr const char* kBBTextSource = "bb_text";
// Render options and blend factors of the engine.
constexpr int kBBOptionDepth = 1;
constexpr int kBBOptionFog = 4;
constexpr int kBBOptionSourceBlend = 8;
constexpr int kBBOptionDestinationBlend = 9;
constexpr int kBBRenderGroup = 8;
// Rows are indexed by nBlendMode, so their order must follow kBillboardBlendAdd (0),
// kBillboardBlendAlpha (1) and kBillboardBlendSubtract (2); each row is source, then destination.
constexpr int kBBBlendFactors[3][2] = {{3, 2}, {5, 6}, {1, 4}};  // ADD, ALPHA, SUBTRACT

template <class H>
H BBTextHandle(KsID id) {
  H h;
  h.SetID(id);
  return h;
}

void BBTextSetTexturePath(const char* path) { BBTextHandle<KsWorldHandle>(g_WorldID).SetTexturePath(path); }

}  // namespace

BBTextClass::BBTextClass(KsID scene, int nKind) : m_nKind(nKind) {
  m_Object = BBTextHandle<KsSceneHandle>(scene).CreateObject(0);
  if (!m_Object) ExitGameReport(kBBTextSource, __LINE__, "BBTextClass::BBTextClass", 0);
}

BBTextClass::~BBTextClass() {
  if (m_Definition.pKeys) FreeMemory(m_Definition.pKeys);
  m_Definition.pKeys = nullptr;
  // The table is shared: after this, Load on another billboard copies a zeroed record until
  // LoadBillboardDefinitions runs again. Billboards that are already loaded keep playing from
  // their own copy.
  ReleaseBillboardDefinitions();
}

int BBTextClass::Load() {
  if (m_nKind < 0 || m_nKind >= kBillboardKinds) return 0;
  const BillboardDefinition& d = g_BillboardDefinitions[m_nKind];
  if (m_Definition.pKeys) FreeMemory(m_Definition.pKeys);
  m_Definition = d;
  // The assignment above also copied the pointer to the shared key array; dropping it keeps this
  // object from ever freeing keys that the table owns.
  m_Definition.pKeys = nullptr;
  if (d.pKeys && d.nKeyCount > 0) {
    m_Definition.pKeys = static_cast<BillboardKey*>(
        AllocateMemory(static_cast<size_t>(d.nKeyCount), sizeof(BillboardKey), kBBTextSource, __LINE__));
    if (!m_Definition.pKeys) ExitGameReport(kBBTextSource, __LINE__, "BBTextClass::Load()", 0);
    std::memcpy(m_Definition.pKeys, d.pKeys, static_cast<size_t>(d.nKeyCount) * sizeof(BillboardKey));
  } else {
    m_Definition.nKeyCount = 0;
  }
  std::memcpy(m_fStartPosition, d.fPosition, sizeof m_fStartPosition);
  std::memcpy(m_fStartSize, d.fSize, sizeof m_fStartSize);
  m_fStartOpacity = d.fOpacity;
  m_nLife = m_nRemainingLife = d.nLife;
  RandomizeKeys();
  return 1;
}

void BBTextClass::RandomizeKeys() {
  for (int i = 0; i < m_Definition.nKeyCount; ++i) {
    const BillboardKey& k = m_Definition.pKeys[i];
    float v[4];
    // All four components are drawn whatever nValueCount says; the unused pairs are 0 and 0, for
    // which RandomRange returns 0 without a random draw. An Opacity key [0.5,1] thus gives one
    // random value and three zeros.
    for (int j = 0; j < 4; ++j)
      v[j] = k.nType == kBillboardKeyGlobalTranslation ? k.fFixed[j] : RandomRange(k.fFirst[j], k.fSecond[j]);
    AddKey(k.nType, k.nFrame, v, k.nValueCount);
  }
  for (int a = 0; a < 3; ++a)
    m_fStartVelocity[a] = RandomRange(m_Definition.fVelocityFirst[a], m_Definition.fVelocitySecond[a]);
  std::memcpy(m_fVelocity, m_fStartVelocity, sizeof m_fVelocity);
}

void BBTextClass::Reset(int nMode) {
  RandomizeKeys();
  BBBaseClass::Reset(m_Object, 1);
  m_nValue = 0;
  m_nDigitCount = 0;
  if (nMode == 0) m_fStartVelocity[0] = RandomRange(-1.2f, -0.8f);
  if (nMode == 1) m_fStartVelocity[0] = RandomRange(0.8f, 1.2f);
  // RandomizeKeys already copied the start velocity, but x may have been replaced since, so the
  // copy is repeated.
  std::memcpy(m_fVelocity, m_fStartVelocity, sizeof m_fVelocity);
  const KsObjectHandle o = BBTextHandle<KsObjectHandle>(m_Object);
  if (o.GetGeometryCount() > 0) {
    KsGeometryHandle e(m_Object, 0);
    if (e.GetMaterial() >= 0) e.SetMaterial(-1, 1);
  }
}

void BBTextClass::UseObject(KsID templateObject, KsID scene) {
  if (m_Object) {
    const KsObjectHandle o = BBTextHandle<KsObjectHandle>(m_Object);
    BBTextHandle<KsSceneHandle>(o.GetScene()).DeleteObject(m_Object);
    m_Object = 0;
  }
  m_Object = BBTextHandle<KsObjectHandle>(templateObject).Clone(0);
  const KsObjectHandle o = BBTextHandle<KsObjectHandle>(m_Object);
  o.ChangeScene(scene);
  o.SetOpacity(0.0f);
}

void BBTextClass::ApplyBlendMode() const {
  const KsObjectHandle o = BBTextHandle<KsObjectHandle>(m_Object);
  // An unknown mode falls back to 0, the ADD row, and so never indexes outside the table.
  const int mode = m_Definition.nBlendMode >= 0 && m_Definition.nBlendMode <= 2 ? m_Definition.nBlendMode : 0;
  o.SetRenderOption(kBBOptionSourceBlend, kBBBlendFactors[mode][0]);
  o.SetRenderOption(kBBOptionDestinationBlend, kBBBlendFactors[mode][1]);
  o.SetRenderOption(kBBOptionDepth, 0);
}

void BBTextClass::UseMark(KsID templateObject) {
  BBTextSetTexturePath(m_Definition.szTexturePath);
  // The scene is read as an argument, before UseObject deletes the object it is read from.
  UseObject(templateObject, BBTextHandle<KsObjectHandle>(m_Object).GetScene());
  const KsObjectHandle o = BBTextHandle<KsObjectHandle>(m_Object);
  o.SetPosition(m_Definition.fPosition[0], m_Definition.fPosition[1], m_Definition.fPosition[2]);
  if (o.GetGeometryCount() > 0) KsBillboardHandle(m_Object, 0).SetSize(m_Definition.fSize[0], m_Definition.fSize[1]);
  ApplyBlendMode();
}

void BBTextClass::AddDigit(int nDigit, int nRole, const KsID* pDigitTemplates, int bSingle) {
  if (nDigit < 0 || nDigit > 9) return;
  float p[3] = {m_Definition.fPosition[0], m_Definition.fPosition[1], m_Definition.fPosition[2]};
  if (bSingle || nRole == kBBDigitMiddle || nRole == kBBDigitTop) p[0] = p[1] = p[2] = 0;
  p[0] -= static_cast<float>(m_nDigitCount) * kBBDigitSpacing;
  BBTextSetTexturePath(m_Definition.szTexturePath);
  const KsObjectHandle o = BBTextHandle<KsObjectHandle>(m_Object);
  o.SetPosition(p[0], p[1], p[2]);
  const KsID templateObject = pDigitTemplates ? pDigitTemplates[nDigit] : 0;
  const int nElements = o.GetGeometryCount();
  const KsGeometryHandle source(templateObject, 0);
  KsMaterial* pSource = BBTextHandle<KsObjectHandle>(templateObject).GetGeometryCount() > 0
                            ? KSGetMaterial(source.GetMaterial())
                            : nullptr;
  // With no element or no source material the image is skipped, but the digit still enters
  // m_nValue and m_nDigitCount below.
  if (nElements > 0 && pSource) {
    const float w = m_Definition.fSize[0], h = m_Definition.fSize[1];
    KsBillboardHandle(m_Object, 0).SetSize(w, h);
    int e = 0;
    // The element index follows the digit count but stops at the last element: with 4 elements and
    // 2 digits so far e becomes 2, with 2 elements and 3 digits it stays 1.
    for (int i = 0; i < m_nDigitCount; ++i) {
      if (e + 1 < nElements) ++e;
      KsBillboardHandle(m_Object, e).SetSize(w, h);
    }
    const int copy = pSource->Clone();
    if (KsMaterial* pCopy = KSGetMaterial(copy)) {
      pCopy->SetTextureFlag(pSource->HasTexture());
      pCopy->SetFrameDigits(pSource->GetFrameDigits());
    }
    KsGeometryHandle(m_Object, e).SetMaterial(copy, 1);
  }
  o.SetRenderOption(kBBOptionSourceBlend, 5);
  o.SetRenderOption(kBBOptionDestinationBlend, 6);
  o.SetRenderOption(kBBOptionDepth, 0);
  o.SetRenderOption(kBBOptionFog, 0);
  o.SetRenderGroup(kBBRenderGroup);
  if (bSingle || nRole == kBBDigitUnits) {
    o.SetPosition(m_Definition.fPosition[0] + static_cast<float>(m_nDigitCount + 1) * kBBDigitSpacing / 2,
                  m_Definition.fPosition[1], m_Definition.fPosition[2]);
    ApplyBlendMode();
  }
  // Place value of this digit: with two digits already added scale is 100, so a 7 adds 700.
  long long scale = 1;
  for (int i = 0; i < m_nDigitCount && scale < 1000000000LL; ++i) scale *= 10;
  m_nValue = static_cast<int>(m_nValue + nDigit * scale);
  ++m_nDigitCount;
}

void BBTextClass::Translate(float x, float y, float z, int nMode) {
  if (m_Object) BBTextHandle<KsObjectHandle>(m_Object).Translate(x, y, z, nMode);
}

// Without an object the three outputs are left untouched, so the caller must have set them
// beforehand.
void BBTextClass::GetPosition(float* x, float* y, float* z) const {
  if (m_Object) BBTextHandle<KsObjectHandle>(m_Object).GetPosition(x, y, z);
}
