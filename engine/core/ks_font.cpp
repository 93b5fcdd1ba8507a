// Engine text fonts.
#include "engine/core/ks_font.h"

#include <cstdio>

#include "engine/core/ks_viewport.h"
#include "engine/core/ks_world.h"
#include "engine/render/ks_font_record.h"

// Holds one back-end font and brackets text drawing in a scene; through m_bBegun a repeated Begin
// or End does nothing. Create swaps the back-end font, Begin opens the scene and registers this
// font with the world, DrawText draws, and End undoes both.
KsFont::KsFont(KsWorld* world) : m_pWorld(world) {}

KsFont::~KsFont() {
  End();
  ReleaseDeviceFont();
}

void KsFont::ReleaseDeviceFont() {
  if (m_nDeviceFont >= 0) KSReleaseFont(m_pWorld->GetGraphicsSystemID(), m_nDeviceFont);
  // The -1 stops a later release of the same font.
  m_nDeviceFont = -1;
}

int KsFont::Create(const char* face, int size, int bold, int italic) {
  ReleaseDeviceFont();
  std::snprintf(m_szFace, sizeof m_szFace, "%s", face ? face : "");
  m_nSize = size;
  m_nDeviceFont = KSCreateFont(m_pWorld->GetGraphicsSystemID(), this, bold, italic);
  return m_nDeviceFont >= 0 ? 1 : 0;
}

void KsFont::Begin(KsID viewport) {
  if (m_bBegun) return;
  m_bBegun = 1;
  const KsViewport* v = KSGetViewport(viewport);
  KSBeginViewportScene(m_pWorld->GetGraphicsSystemID(), v ? v->GetRenderTarget() : -1);
  m_pWorld->SetCurrentFont(this);
}

void KsFont::End() {
  if (!m_bBegun) return;
  m_bBegun = 0;
  KSEndScene(m_pWorld->GetGraphicsSystemID());
  // Another font made current since Begin keeps its place.
  if (m_pWorld->GetCurrentFont() == this) m_pWorld->SetCurrentFont(nullptr);
}

int KsFont::DrawText(const char* text, int x, int y, BYTE red, BYTE green, BYTE blue, BYTE alpha) {
  if (!text) return x;
  return x + KSDrawFontText(m_pWorld->GetGraphicsSystemID(), m_nDeviceFont, x, y, text, red, green, blue, alpha);
}
