// The field's picture (PeopleClass::RenderSmallMap): the map, its video, the characters in their
// draw groups with the cover layers copied back over them, objects and marks, the interface
// overlay and the screen flashes; and the map video control.
#include <algorithm>
#include <cstring>

#include "base/core/error_log.h"
#include "base/device/device_hooks.h"
#include "base/device/wq_graphics.h"
#include "base/gfx/qk_surface.h"
#include "base/gfx/screen_layer.h"
#include "base/gfx/surface_ops.h"
#include "base/text/fonts.h"
#include "game/core/bink_sdk.h"
#include "game/core/data_library.h"
#include "game/core/game_links.h"
#include "game/core/game_state.h"
#include "game/core/gui_mouse.h"
#include "game/core/shell_globals.h"
#include "game/data/message_class.h"
#include "game/data/role_group.h"
#include "game/data/role_group_control.h"
#include "game/data/role_man.h"
#include "game/field/field_name_tag.h"
#include "game/field/map_class.h"
#include "game/field/people_class.h"
#include "game/gui/input/mouse_cursor.h"
#include "game/gui/panels/general_menu.h"
#include "game/gui/windows/bubble_manager.h"
#include "game/gui/windows/menu_select.h"
#include "platform/d3d9/d3d9.h"
#include "platform/datalib/default_data_class.h"

namespace {

// The three pieces of the name tag's plate: DrawNameTag puts the left piece down once, the middle
// piece as often as the name needs, then the right piece.
constexpr int kNameTagLeftPiece = 72, kNameTagMiddlePiece = 73, kNameTagRightPiece = 74;
constexpr int kNameTagFont = 13;
constexpr int kPreviewCornerPiece = 84;
constexpr DWORD kDebugShowDrawGroups = 0x8000000;  // display switch: the draw-group labels
constexpr DWORD kDebugStepAfterMainLayer = 0x200;   // debug flag: the developer step after group 0
constexpr D3DCOLOR kFlashColour = 0x64FFFFFF;

// True only when the menu exists, knows the panel and both sizes are above zero. The outputs are
// zeroed first, so without a menu the caller reads 0 by 0.
bool FieldPanelSize(int nPanel, int* pnWidth, int* pnHeight) {
  *pnWidth = *pnHeight = 0;
  return g_pGeneralMenu && g_pGeneralMenu->GetPanelSize(nPanel, pnWidth, pnHeight) && *pnWidth > 0 && *pnHeight > 0;
}

void ClearFieldBackBuffer(D3DCOLOR colour) {
  if (CWQGraphics* pGraphics = GetWQGraphics()) pGraphics->ClearBackBufferOnly(colour);
}

// The floating messages (rising numbers, map labels) on the work surface, placed by the view
// and the centring offsets of a small map; the pass also drops the expired ones.
void DrawFloatingMessages(MapClass* pMap) {
  if (!g_pMessageClass) return;
  // The origin is the view minus the centring offset. With the view at x 300 and an offset of 40
  // it becomes 260; without a map only the negative offset remains.
  POINT origin{-g_iMapOffsetX, -g_iMapOffsetY};
  if (pMap) {
    int vx = 0, vy = 0;
    pMap->GetViewOrigin(&vx, &vy);
    origin.x += vx, origin.y += vy;
  }
  g_pMessageClass->Draw(&origin, 0);
}

}  // namespace

// Plain arithmetic on its input, no globals. With 4 characters of 16 pixels, a middle piece of 8
// and end pieces of 10, nRepeat is 64 / 8 = 8 and nWidth is 10 + 64 + 10 = 84. The division rounds
// down, and a middle width of 0 gives no repeats instead of dividing by zero.
NameTagFrameStruct ComputeNameTagFrame(const NameTagInputStruct& in) {
  NameTagFrameStruct f{};
  f.nRepeat = in.nMiddleWidth > 0 ? in.nChars * in.nCharWidth / in.nMiddleWidth : 0;
  f.nWidth = in.nLeftWidth + f.nRepeat * in.nMiddleWidth + in.nRightWidth;
  f.nHeight = in.nMiddleHeight;
  f.x = in.nManX - in.nMiddleWidth * in.nChars - in.nViewX;
  // The tag sits above the man's image, lowered by a third of the image height. For a man at y
  // 400, image 90, piece 20 and view 100, this gives 400 - 90 - 20 - 100 + 30 = 220.
  f.y = in.nManY - in.nImageHeight - in.nMiddleHeight - in.nViewY + in.nImageHeight / 3;
  // The bottom and right limits are applied after the top and left ones, so they win when the
  // frame is larger than the screen. The centring offsets come after the limits, which therefore
  // work in coordinates without the centring.
  if (f.y < 0) f.y = 0;
  if (f.y + f.nHeight > in.nScreenHeight) f.y = in.nScreenHeight - f.nHeight;
  if (f.x < 0) f.x = 0;
  if (f.x + f.nWidth > in.nScreenWidth) f.x = in.nScreenWidth - f.nWidth;
  f.x += in.nOffsetX;
  f.y += in.nOffsetY;
  return f;
}

// The order of the steps is the stacking order of the picture. m_bNamePanelDrawn is cleared here
// and set again only if DrawPreviewMap gets as far as drawing. With bWithUI at 0 the name tag
// request and the flash flags stay as they are for the next full picture.
int PeopleClass::RenderSmallMap(int bWithUI) {
  CWQGraphics* pGraphics = GetWQGraphics();
  m_bNamePanelDrawn = 0;
  // 1. The viewport over the whole screen.
  if (pGraphics)
    if (IDirect3DDevice9* pDevice = pGraphics->GetDevice()) {
      const D3DVIEWPORT9 viewport = {0, 0, static_cast<DWORD>(GetScreenWidth()), static_cast<DWORD>(GetScreenHeight()),
                                     0.0f, 1.0f};
      pDevice->SetViewport(&viewport);
    }
  if (m_pMap) {
    // 2. A map with bottom layers or smaller than the screen shows black around its picture.
    const MapRecordStruct* pRecord = m_pMap->GetNowMapRecord();
    if ((pRecord && pRecord->nBottomLayer) || g_iMapCentreMode != 0) ClearFieldBackBuffer(0);
    // 3. The map video.
    DrawMapVideoFrame();
    // 4. Bottom layer and picture, the debug overlays.
    m_pMap->DrawMapBase(0, 0);
    if (g_GameState.EffectsShown) {
      m_pMap->DrawMapDebug();
      // Remembers whether a ground object was shown here, so the cover pixels are copied back only
      // when there is something for them to cover.
      bool bAny = false;
      for (int i = 0; i < m_iGroundCount; ++i)
        if (m_pGroundMan[i] && m_pGroundMan[i]->TestKindFlag(0x2)) m_pGroundMan[i]->Show(), bAny = true;
      if (bAny) m_pMap->DrawCoverPixels(0, 0);
    }
    // The boxes are kept per map ID and rebuilt when it changes. This has to come before the
    // groups, because CopyCoverLayer takes its copy rectangle from them.
    if (m_nCoverBoxMap != m_pMap->GetMapID()) MakeCoverBoxes();
  }
  // 5. to 8. Ground objects, the draw groups and the cover copies.
  DrawGroundObjects();
  // Fills the groups for this frame; the counts tested below are valid only after this call.
  BuildDrawGroups();
  if (m_DrawGroup[0].nCount) {
    DrawGroup(0);
    if ((g_DebugFlags & kDebugStepAfterMainLayer) && g_GameLinks.pfnFieldDebugStep) g_GameLinks.pfnFieldDebugStep();
  }
  // Each group is drawn and then its cover copied before the next group starts, so the men of
  // group 2 go over what was copied for group 1.
  for (int g = 1; g < kDrawGroupCount; ++g)
    if (m_DrawGroup[g].nCount) {
      DrawGroup(g);
      CopyCoverLayer(g);
    }
  // Group 0 is drawn first but its cover is copied last, so that this copy also falls over the men
  // of the later groups.
  if (m_DrawGroup[0].nCount) CopyCoverLayer(0);
  // 9. Top layer, objects, marks, flagged extra people.
  if (m_pMap) m_pMap->DrawTopLayer();
  DrawOverObjects();
  // 10. and 11. The floating messages, the interface and the flash step only when asked for
  // (the picture under the battle's fader and under a notice has none of them).
  if (bWithUI) {
    DrawFloatingMessages(m_pMap);
    DrawInterface();
    FlashStep();
  }
  m_Redraw = 0;
  return 1;
}

void PeopleClass::DrawGroundObjects() {
  for (int i = 0; i < m_iGroundCount; ++i) {
    ManClass* p = m_pGroundMan[i];
    // Kind flag 0x200 wins over kFieldKindAlwaysDrawn: such an object is skipped here wherever it
    // stands.
    if (!p || p->TestKindFlag(0x200)) continue;
    if (p->TestKindFlag(kFieldKindAlwaysDrawn) || p->IsInScreen()) p->Show();
  }
}

void PeopleClass::DrawOverObjects() {
  for (int i = 0; i < m_iObjectCount; ++i) {
    ManClass* p = m_pObjectMan[i];
    if (!p) continue;
    // An object passes without the screen test only with both flags set; for a ground object
    // kFieldKindAlwaysDrawn alone is enough.
    const bool bForced = p->TestKindFlag(kFieldKindPinned) && p->TestKindFlag(kFieldKindAlwaysDrawn);
    if (bForced || p->IsInScreen()) p->Show();
  }
  for (int i = 0; i < m_iMarkCount; ++i) {
    ManClass* p = m_pMarkMan[i];
    if (!p || !p->IsInScreen()) continue;
    p->SelectKindBit8();
    p->Show();
  }
  // Extra people with flag 0x100 are shown over the finished groups and without a screen test.
  // Those with 0x80 went through BuildDrawGroups instead.
  for (int i = 0; i < m_iExtraCount; ++i)
    if (m_pExtraMan[i] && m_pExtraMan[i]->TestKindFlag(0x100)) m_pExtraMan[i]->Show();
}

// AddToDrawGroup picks the group and asks the callback for the two map values under a man. Without
// a map both stay 0 from the zeroed info.
void PeopleClass::ClassifyMan(ManClass* pMan) {
  MapClass* pMap = m_pMap;
  AddToDrawGroup(m_DrawGroup, pMan, [pMap](ManClass* p, int* pnA, int* pnB) {
    MapCellInfoStruct info{};
    if (pMap) pMap->GetCellInfo(p, &info);
    *pnA = info.nAttribute;
    *pnB = info.nSecondLayer;
  });
}

// Collects the party, then the NPCs, then the flagged extra people. Only the counts are reset, so
// entries of pMen past nCount are left over from earlier frames and must not be read.
// FinishDrawGroups needs the full lists and therefore runs last, with the same cell lookup as
// ClassifyMan.
void PeopleClass::BuildDrawGroups() {
  for (DrawGroupStruct& g : m_DrawGroup) g.nCount = 0;
  if (RoleManGroupClass* pGroup = PartyGroup())
    for (int id = 1; id <= 100; ++id) {
      RoleManClass* p = pGroup->GetRoleMan(id, true);
      if (p && p->IsEnable() && p->IsInScreen()) ClassifyMan(p);
    }
  for (int i = 0; i < m_iNpcCount; ++i) {
    ManClass* p = m_pNpcMan[i];
    if (!p) continue;
    // A man who is always drawn skips the screen test only if he is pinned as well; an unpinned
    // one must be on the screen.
    const bool bVisible = p->TestKindFlag(kFieldKindPinned) ? (p->TestKindFlag(kFieldKindAlwaysDrawn) || p->IsInScreen())
                                                            : p->IsInScreen() != 0;
    if (bVisible) ClassifyMan(p);
  }
  for (int i = 0; i < m_iExtraCount; ++i)
    if (m_pExtraMan[i] && m_pExtraMan[i]->IsInScreen() && m_pExtraMan[i]->TestKindFlag(0x80)) ClassifyMan(m_pExtraMan[i]);
  MapClass* pMap = m_pMap;
  FinishDrawGroups(m_DrawGroup, [pMap](ManClass* p, int* pnA, int* pnB) {
    MapCellInfoStruct info{};
    if (pMap) pMap->GetCellInfo(p, &info);
    *pnA = info.nAttribute;
    *pnB = info.nSecondLayer;
  });
}

void PeopleClass::DrawGroup(int g) {
  const DrawGroupStruct& group = m_DrawGroup[g];
  // Men are shown in list order, so where two overlap the later one lies on top.
  for (int i = 0; i < group.nCount; ++i) group.pMen[i]->Show();
  if (!(g_DebugShowFlags & kDebugShowDrawGroups) || !g_pFonts) return;
  static const DWORD kGroupColours[kDrawGroupCount] = {0xFFFFFF, 0xFF4040, 0x40FF40, 0x4080FF, 0xFFFF40};
  int vx = 0, vy = 0;
  if (m_pMap) m_pMap->GetViewOrigin(&vx, &vy);
  g_pFonts->SetSurface(GetWorkSurface());
  g_pFonts->SetColors(kGroupColours[g], 0);
  // Builds a one-character string, so group 3 is labelled "3"; this holds for group numbers up to
  // 9.
  const char szDigit[2] = {static_cast<char>('0' + g), 0};
  for (int i = 0; i < group.nCount; ++i) {
    int x = 0, y = 0;
    group.pMen[i]->GetPosition(&x, &y);
    g_pFonts->WPuts(x - vx, y - vy, szDigit, 0);
  }
}

// The boxes are emptied and the map ID stored before the early return, so a map without an
// attribute grid is not tried again on each frame. The source carries no picture, since the search
// works on the grids alone.
void PeopleClass::MakeCoverBoxes() {
  for (CoverBoxStruct& b : m_CoverBox) b = CoverBoxStruct{0, 0, 0, 0};
  m_nCoverBoxMap = m_pMap ? m_pMap->GetMapID() : 0;
  if (!m_pMap || !m_pMap->GetAttributeGrid()) return;
  const CoverSourceStruct source{nullptr, m_pMap->GetAttributeGrid(), m_pMap->GetSecondLayerGrid(), m_pMap->GetWidth(),
                                 m_pMap->GetHeight()};
  FindCoverBoxes(source, m_CoverBox);
}

void PeopleClass::CopyCoverLayer(int g) {
  // The picture is read as 16-bit pixels, so at another screen depth nothing is copied.
  if (!m_pMap || GetScreenBitDepth() != 16) return;
  const WORD* pPicture = m_pMap->GetDrawPicture();
  const BYTE* pAttributes = m_pMap->GetAttributeGrid();
  if (!pPicture || !pAttributes) return;
  // The screen size is read once (the copy runs for every non-empty group of every frame).
  static int s_nScreenWidth = 0, s_nScreenHeight = 0;
  if (s_nScreenWidth != GetScreenWidth() || s_nScreenHeight != GetScreenHeight())
    s_nScreenWidth = GetScreenWidth(), s_nScreenHeight = GetScreenHeight();
  int vx = 0, vy = 0;
  m_pMap->GetViewOrigin(&vx, &vy);
  const int nMapWidth = m_pMap->GetWidth(), nMapHeight = m_pMap->GetHeight();
  // The view must lie wholly inside the map. On a map 2000 wide with a screen of 800, vx may run
  // from 0 to 1200; on a map of 640 the limit is -160, so even vx 0 ends the copy here.
  if (vx < 0 || vy < 0 || vx > nMapWidth - s_nScreenWidth || vy > nMapHeight - s_nScreenHeight) return;
  // Only the part of the screen that holds the layer's cover pixels is locked.
  RECT rect;
  if (!GetCoverCopyRect(m_CoverBox[g], vx, vy, s_nScreenWidth, s_nScreenHeight, &rect)) return;
  CQKSurface* pWork = GetWorkSurface();
  QKSurfaceDesc desc{};
  // Every early return lies before a successful lock, so the one Unlock at the end is its only
  // partner. A new return added after this line would have to unlock first.
  if (!LockSurface(pWork, &desc, &rect)) return;
  const CoverSourceStruct source{pPicture, pAttributes, m_pMap->GetSecondLayerGrid(), nMapWidth, nMapHeight};
  CopyCoverPixels(g, source, vx, vy, rect, static_cast<BYTE*>(desc.pBits), desc.nPitch);
  pWork->Unlock();
}

// Repeats the cover copies in the order RenderSmallMap uses, without drawing men. It relies on the
// groups of the last BuildDrawGroups.
void PeopleClass::CopyCoverLayers() {
  for (int g = 1; g < kDrawGroupCount; ++g)
    if (m_DrawGroup[g].nCount) CopyCoverLayer(g);
  if (m_DrawGroup[0].nCount) CopyCoverLayer(0);
}

void PeopleClass::DrawInterface() {
  CQKSurface* pWork = GetWorkSurface();
  int vx = 0, vy = 0;
  if (m_pMap) m_pMap->GetViewOrigin(&vx, &vy);
  // While repeat walking re-targets under the held button, neither the name tag nor the move
  // marker is drawn.
  if (!m_MouseHold[kHoldRepeat]) {
    // The tag takes the place of the move marker: the marker is drawn only when no tag is wanted
    // or no man is set for it.
    if (m_bShowNameTag && m_pNameTagMan)
      DrawNameTag();
    else if (g_pMouseCursor)
      g_pMouseCursor->DrawMoveMarker(vx, vy, pWork);
  }
  CallDrawGlobalFontText();
  // A tag request lasts for one interface pass, even if the held button kept it from being drawn.
  // Whoever wants the tag must set both members again before the next pass, and no pointer to a
  // man is kept between frames.
  m_bShowNameTag = 0;
  m_pNameTagMan = nullptr;
  const int nMode = g_GameState.GameMode;
  // Mode 13 shows the link markers in any field state, mode 2 only in state 0.
  if (m_pMap && (nMode == 13 || (nMode == 2 && m_iFieldState == 0))) {
    m_pMap->DrawLinkMarkers();
    if (m_iHoverLinkKind) m_pMap->DrawHoverName(m_iHoverLinkKind, m_iHoverLinkTarget);
  }
  if (m_bFieldInput == 1 && m_iFieldState == 0 && g_pBubbleManager) g_pBubbleManager->Render();
  DrawJumpBasePanel();
  // The map toolbar with its tool tip, then its companion panel when that is open.
  if (g_pMenuSelect) {
    g_pMenuSelect->GetToolBar().Draw();
    g_pMenuSelect->GetToolBar().RenderPetPanel();
  }
  DrawPreviewMap();
}

void PeopleClass::DrawNameTag() {
  ManClass* pMan = m_pNameTagMan;
  const char* pszName = pMan->GetName();
  // The name is counted in two-byte characters: 6 bytes give 3, and an odd last byte is dropped.
  const int nChars = static_cast<int>(std::strlen(pszName)) / 2;
  int lw = 0, lh = 0, mw = 0, mh = 0, rw = 0, rh = 0;
  // Success here also proves that g_pGeneralMenu exists, which is why it is used below without a
  // test. The end pieces may fail and then count as 0 wide.
  if (!FieldPanelSize(kNameTagMiddlePiece, &mw, &mh)) return;
  FieldPanelSize(kNameTagLeftPiece, &lw, &lh);
  FieldPanelSize(kNameTagRightPiece, &rw, &rh);
  CQKSurface* pWork = GetWorkSurface();
  // The Direct3D text draws and measures with the current font: the tag's font is made current
  // for its width, height and name (another text's font put the name below the plate).
  const int nFontBefore = g_pFonts ? g_pFonts->GetCurFont() : 0;
  if (g_pFonts) {
    g_pFonts->SetSurface(pWork);
    g_pFonts->SetFont(kNameTagFont);
  }
  const int nTextWidth = g_pFonts ? g_pFonts->GetTextWidth(pszName, kNameTagFont) : 0;
  int iw = 0, ih = 0;
  pMan->GetImageSize(&iw, &ih);
  // A scale of 0 or less counts as 100 percent. An image 120 high at 50 percent enters the frame
  // calculation as 60.
  const int nScale = pMan->GetScalePercent() > 0 ? pMan->GetScalePercent() : 100;
  int x = 0, y = 0;
  pMan->GetPosition(&x, &y);
  NameTagInputStruct in{};
  in.nManX = x, in.nManY = y;
  in.nImageHeight = ih * nScale / 100;
  m_pMap ? m_pMap->GetViewOrigin(&in.nViewX, &in.nViewY) : void();
  in.nChars = nChars;
  // An average width, rounded down: 50 pixels over 3 characters give 16, so the repeats are worked
  // out from 48. With no full character the width is 0 and the plate is just its two end pieces.
  in.nCharWidth = nChars > 0 ? nTextWidth / nChars : 0;
  in.nLeftWidth = lw, in.nMiddleWidth = mw, in.nMiddleHeight = mh, in.nRightWidth = rw;
  in.nScreenWidth = GetScreenWidth(), in.nScreenHeight = GetScreenHeight();
  in.nOffsetX = g_iMapOffsetX, in.nOffsetY = g_iMapOffsetY;
  const NameTagFrameStruct f = ComputeNameTagFrame(in);
  g_pGeneralMenu->ShowPanelAt(f.x, f.y, kNameTagLeftPiece, pWork);
  for (int i = 0; i < f.nRepeat; ++i) g_pGeneralMenu->ShowPanelAt(f.x + lw + i * mw, f.y, kNameTagMiddlePiece, pWork);
  g_pGeneralMenu->ShowPanelAt(f.x + lw + f.nRepeat * mw, f.y, kNameTagRightPiece, pWork);
  if (g_pFonts) {
    const int nFontHeight = g_pFonts->GetFontHeight(kNameTagFont);
    // Centring uses the measured text width, not the average: a text of 50 in a frame of 84 starts
    // 17 pixels in.
    g_pFonts->WPuts(f.x + (f.nWidth - nTextWidth) / 2, f.y + (f.nHeight - nFontHeight) / 2, pszName, kNameTagFont);
    g_pFonts->SetFont(nFontBefore);
  }
}

void PeopleClass::DrawPreviewMap() {
  if (!m_pMap || m_bFieldInput != 1 || m_iFieldState != 0 || (m_dwFieldFlags & kFieldHoldMask)) return;
  // The map whose ID equals default datum 91 gets no preview.
  if (g_pDefaultData && m_pMap->GetMapID() == g_pDefaultData->GetDefaultData(91)) return;
  RoleManClass* pLead = GetLeadRole();
  if (!pLead) return;
  int w = 0, h = 0;
  if (FieldPanelSize(kPreviewCornerPiece, &w, &h) && g_pGuiMouse) {
    // The preview moves to the opposite top corner when the mouse enters one. With a piece 200
    // wide on a screen of 1024, a mouse at x 0 to 199 puts it at 824, and one at 824 to 1023 puts
    // it at 0. Elsewhere the members keep the last place, so it does not jump back when the mouse
    // leaves.
    const int mx = g_pGuiMouse->GetX(), my = g_pGuiMouse->GetY();
    if (mx >= 0 && mx < w && my >= 0 && my < h)
      m_iPreviewX = GetScreenWidth() - w, m_iPreviewY = 0, m_iPreviewSide = 0;
    else if (mx >= GetScreenWidth() - w && mx < GetScreenWidth() && my >= 0 && my < h)
      m_iPreviewX = 0, m_iPreviewY = 0, m_iPreviewSide = 1;
  }
  int x = 0, y = 0;
  pLead->GetPosition(&x, &y);
  m_pMap->DrawMapInfo(x, y, m_iPreviewX, m_iPreviewY, m_iPreviewSide, GetWorkSurface());
  m_bNamePanelDrawn = 1;
}

// Surface and flag are stored together, so the flag tells whether the kept picture contains the
// preview panel. Call it after the picture is drawn, as RenderSmallMap clears the flag at its
// start.
void PeopleClass::KeepTalkBackground() {
  if (!m_pBackupSurface || !GetWorkSurface()) return;
  CopySurface(GetWorkSurface(), m_pBackupSurface);
  m_bBackupNamePanel = m_bNamePanelDrawn;
}

// One branch runs per call, so the order is a priority: skip, then the hold colours, then the
// flash. The hold flags are not cleared here and stop the flash from advancing while set. The
// flash moves one bit through four neighbouring flags: clear, pause, clear, clear, then off. The
// three bits above kFieldFlashStep1 belong to it and must not serve another purpose.
void PeopleClass::FlashStep() {
  DWORD& f = m_dwFieldFlags;
  if (f & kFieldSkipFlash) {
    f &= ~kFieldSkipFlash;
  } else if (f & kFieldHoldBlack) {
    ClearFieldBackBuffer(0xFF000000);
  } else if (f & kFieldHoldWhite) {
    ClearFieldBackBuffer(0xFFFFFFFF);
  } else if (f & kFieldHoldRed) {
    ClearFieldBackBuffer(0xFFFF0000);
  } else if (f & kFieldFlashStep1) {
    f = (f & ~kFieldFlashStep1) | (kFieldFlashStep1 << 1);
    ClearFieldBackBuffer(kFlashColour);
  } else if (f & (kFieldFlashStep1 << 1)) {
    f = (f & ~(kFieldFlashStep1 << 1)) | (kFieldFlashStep1 << 2);
  } else if (f & (kFieldFlashStep1 << 2)) {
    f = (f & ~(kFieldFlashStep1 << 2)) | (kFieldFlashStep1 << 3);
    ClearFieldBackBuffer(kFlashColour);
  } else if (f & (kFieldFlashStep1 << 3)) {
    f &= ~(kFieldFlashStep1 << 3);
    ClearFieldBackBuffer(kFlashColour);
  }
}

void PeopleClass::DrawMapVideoFrame() {
  if (!m_pMap || m_pMap->GetMapBinkId() < 1 || !m_pMap->IsBinkBackground()) return;
  if (!g_pBinkSdk || !g_pBinkSdk->GetBink()) return;
  int vx = 0, vy = 0;
  m_pMap->GetViewOrigin(&vx, &vy);
  // The visible part in map coordinates: a view at 300, 200 on a screen of 800 by 600 gives 300,
  // 200, 1100, 800.
  RECT view{vx, vy, vx + GetScreenWidth(), vy + GetScreenHeight()};
  const POINT origin{0, 0};
  g_pBinkSdk->DrawMapVideo(GetWorkSurface(), &view, &origin);
}

void PeopleClass::StartMapVideo() {
  // Stored before the tests below, because CloseMapBink later decides by this number whether there
  // is a map video to close.
  m_iMapBinkId = m_pMap ? m_pMap->GetMapBinkId() : 0;
  if (m_iMapBinkId < 1 || !g_pBinkSdk) return;
  // An open video is closed even if the new map's video is not a background one. A map without a
  // video number returns earlier and leaves an open video alone.
  g_pBinkSdk->Close();
  // m_pMap needs no test here: without a map the number is 0 and the method has already returned.
  if (!m_pMap->IsBinkBackground()) return;
  BinkPlayRecord record{};
  record.nSourceKind = 0;
  record.nVideoNumber = m_iMapBinkId;
  record.dwFlags = kBinkPreload | kBinkToSurface | kBinkLoop;
  record.pTargetSurface = m_pBinkSurface;
  record.nReturnMode = record.nPlayMode = g_GameState.GameMode;
  if (!g_pBinkSdk->Open(&record)) ExitGame(__FILE__, __LINE__, "Map Bink open Error");
}

void PeopleClass::RestartMapVideo() {
  StartMapVideo();
  ClearInputBlock();
}

void PeopleClass::CloseMapBink() {
  // Only a map video is closed: the title's own video may be the open one.
  if (m_iMapBinkId && g_pBinkSdk) g_pBinkSdk->Close();
  m_iMapBinkId = 0;
  ++m_nMapBinksClosed;
}
