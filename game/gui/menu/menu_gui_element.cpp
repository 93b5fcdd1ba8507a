/*
 * Drives the sprite and the text of one element of a menu control: it checks for image files,
 * loads them into a scene sprite, picks the texture rectangle for a state or an animation cell,
 * and draws text through g_pMainText. The setters mostly store values; LoadImage,
 * LoadImageForState and BuildSprite turn them into a sprite, so names, sizes and colours have to
 * be set before those calls. The scene and the screen position are reached through the owning
 * control and its dialog, and without them no sprite is created. m_dwSpriteColor remembers the
 * last colour noted for the sprite and is reset when the sprite is created, refilled or deleted.
 */
#include "game/gui/menu/menu_gui_element.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "base/file/pack_file.h"
#include "base/text/text_msg.h"
#include "engine/core/ks_extension_handles.h"
#include "engine/core/ks_scene_handle.h"
#include "engine/core/ks_world.h"
#include "engine/render/ks_device.h"
#include "game/core/game3d_config.h"
#include "game/core/shell_globals.h"
#include "game/gui/menu/menu_gui.h"
#include "game/gui/menu3d/menu_handle.h"
#include "game/gui/toolkit/gui_alloc.h"
#include "platform/win32/win_path.h"

namespace {

// The format strings in MenuImageFileExists spell out the same folder, so both must change
// together, or the check would look in one place and the load in another.
constexpr char kMenuImageFolder[] = "UI\\ZVMenu\\";
constexpr int kMenuAtlasMaximum = 512;
constexpr int kMenuAtlasPiece = 128;

// The destination must hold MENU_NAME_LENGTH bytes. Longer sources are cut to fit with a
// terminator, and a null source gives an empty string.
void CopyName(char* pszDest, const char* pszSource) {
  std::snprintf(pszDest, MENU_NAME_LENGTH, "%s", pszSource ? pszSource : "");
}

bool MenuFileExists(const char* pszPath) { return CanOpenPackFile(pszPath); }

// One image file (frame -1) or frame file, as .dds then .tga.
bool MenuImageFileExists(const char* pszImage, int nFrame) {
  static const char* const kExtensions[] = {"dds", "tga"};
  // The 32 extra bytes cover the 10-character folder, four frame digits, the dot and the
  // extension.
  char szPath[MENU_NAME_LENGTH + 32];
  for (const char* pszExt : kExtensions) {
    // A negative frame means a name without a number. Otherwise frame 3 of "bar" is "bar03.dds" or
    // "bar0003.dds", depending on KSGetTwoDigitFrames.
    if (nFrame < 0)
      std::snprintf(szPath, sizeof szPath, "UI\\ZVMenu\\%s.%s", pszImage, pszExt);
    else
      std::snprintf(szPath, sizeof szPath, KSGetTwoDigitFrames() ? "UI\\ZVMenu\\%s%02d.%s" : "UI\\ZVMenu\\%s%04d.%s",
                    pszImage, nFrame, pszExt);
    if (MenuFileExists(szPath)) return true;
  }
  return false;
}

// The atlas switch around one menu image: set from "NONPOW2" on construction, put back (when
// the mode asks for it) on destruction.
class MenuAtlasSwitch {
 public:
  // bForState: the update's load, which in mode 2 only turns the switch off and restores only
  // in that mode.
  MenuAtlasSwitch(int nWidth, int nHeight, bool bForState) : m_nSaved(KSGetNon2NTextures()) {
    // SetImage is given the bare image name, so the folder has to be set before it. The destructor
    // puts back the atlas switch but not this path.
    MenuHandle<KsWorldHandle>(g_WorldID).SetTexturePath(kMenuImageFolder);
    const int nMode = g_Game3DConfig.NONPOW2;
    if (nMode == 2) {
      const KsWorldHandle world = MenuHandle<KsWorldHandle>(g_WorldID);
      // Both sides must be strictly smaller than the world's limits; an image exactly as wide as
      // Query(4) does not fit and gets the switch turned off.
      const bool bFits = nWidth < world.Query(4) && nHeight < world.Query(5);
      if (!bForState || !bFits) KSSetAtlasOptions(bFits ? 1 : 0, kMenuAtlasMaximum, kMenuAtlasPiece);
      m_bRestore = true;
    } else if (nMode == 0 || nMode == 1) {
      KSSetAtlasOptions(nMode, kMenuAtlasMaximum, kMenuAtlasPiece);
      m_bRestore = !bForState;
    }
  }
  ~MenuAtlasSwitch() {
    if (m_bRestore) KSSetAtlasOptions(m_nSaved, kMenuAtlasMaximum, kMenuAtlasPiece);
  }
  MenuAtlasSwitch(const MenuAtlasSwitch&) = delete;
  MenuAtlasSwitch& operator=(const MenuAtlasSwitch&) = delete;

 private:
  int m_nSaved;
  bool m_bRestore = false;
};

// Alpha is dropped here, and callers pass it on separately as opacity. 0x80FF0000 gives 1, 0, 0.
void ColorChannels(D3DCOLOR c, float* rgb) {
  rgb[0] = static_cast<float>((c >> 16) & 255) / 255.0f;
  rgb[1] = static_cast<float>((c >> 8) & 255) / 255.0f;
  rgb[2] = static_cast<float>(c & 255) / 255.0f;
}

}  // namespace

// Channels outside 0 to 1 are clamped before scaling, so none can spill into its neighbour's bits.
// Adding 0.5 rounds to the nearest value: 0.5 becomes 128, not 127.
D3DCOLOR MenuColorToARGB(const D3DXCOLOR& c) {
  auto channel = [](float f) { return static_cast<DWORD>(std::clamp(f, 0.0f, 1.0f) * 255.0f + 0.5f); };
  return (channel(c.a) << 24) | (channel(c.r) << 16) | (channel(c.g) << 8) | channel(c.b);
}

// A count of 0 or less asks for the single unnumbered file. Otherwise frames 0 to nFrames - 1 must
// all exist, though each may be .dds or .tga; the first gap ends the search with 0.
int MenuImageExists(const char* pszImage, int nFrames) {
  if (!pszImage || !*pszImage) return 0;
  const Win32PathLookupRun run;
  if (nFrames <= 0) return MenuImageFileExists(pszImage, -1) ? 1 : 0;
  for (int i = 0; i < nFrames; ++i)
    if (!MenuImageFileExists(pszImage, i)) return 0;
  return 1;
}

MenuGUIElement::MenuGUIElement(MenuGUIControl* pOwner) : m_pOwner(pOwner) {
  for (int s = 0; s < MENU_STATE_COUNT; ++s) {
    // With -1 DrawText uses the style record instead of a text item.
    m_nTextID[s] = -1;
    m_TextStyle[s] = TextStyleRecord();
    m_TextStyle[s].nFont = 5;
  }
  m_ImageColor.Init(0xFFFFFFFF, 0xFFFFFFFF);
  m_TextColor.Init(0xFFFFFFFF, 0xFFFFFFFF);
  m_ShadowColor.Init(0xFFFFFFFF, 0xFFFFFFFF);
}

// DeleteSprite reaches the scene through the owner and its dialog, so both must still be alive
// when an element is destroyed.
MenuGUIElement::~MenuGUIElement() { DeleteSprite(); }

// Adds the control's position to its dialog's location: a dialog at (100, 50) with a control at
// (20, 10) gives (120, 60). Without a dialog the control's own position is returned, and without
// an owner (0, 0).
POINT MenuGUIElement::OwnerPosition() const {
  POINT pt = {0, 0};
  if (!m_pOwner) return pt;
  if (const MenuGUI* pDialog = m_pOwner->GetOwnerDialog()) pDialog->GetLocation(pt);
  pt.x += m_pOwner->m_x;
  pt.y += m_pOwner->m_y;
  return pt;
}

KsID MenuGUIElement::MenuScene() const {
  const MenuGUI* pDialog = m_pOwner ? m_pOwner->GetOwnerDialog() : nullptr;
  return pDialog ? pDialog->GetMenuScene() : 0;
}

void MenuGUIElement::DeleteSprite() {
  const KsID dwScene = MenuScene();
  // Without a scene the sprite id is kept, since there is nothing to delete it from.
  if (!dwScene || !m_dwSprite) return;
  MenuHandle<KsSceneHandle>(dwScene).DeleteSprite(m_dwSprite);
  m_dwSprite = 0;
  m_dwSpriteColor = kSpriteColorUnknown;
}

// An existing sprite is reused, so callers may ask repeatedly. False means that there is no scene
// or that the creation gave no id.
bool MenuGUIElement::EnsureSprite() {
  if (m_dwSprite) return true;
  const KsID dwScene = MenuScene();
  if (!dwScene) return false;
  m_dwSprite = MenuHandle<KsSceneHandle>(dwScene).CreateSprite(0);
  m_dwSpriteColor = kSpriteColorUnknown;
  return m_dwSprite != 0;
}

// Asking also records the colour, so a change is reported once and the caller must then apply it.
// Alpha is masked out: 0xFF102030 and 0x80102030 count as the same colour.
bool MenuGUIElement::SpriteColorDiffers(DWORD dwRgb) {
  dwRgb &= 0xFFFFFFu;
  if (m_dwSpriteColor == dwRgb) return false;
  m_dwSpriteColor = dwRgb;
  return true;
}

void MenuGUIElement::CreateSprite() { EnsureSprite(); }

void MenuGUIElement::ApplyControlScale() {
  if (!m_pOwner || (m_pOwner->GetScaleX() == 1.0f && m_pOwner->GetScaleY() == 1.0f)) return;
  MenuHandle<KsObjectHandle>(m_dwSprite).Scale(m_pOwner->GetScaleX(), m_pOwner->GetScaleY(), 1.0f, 1);
}

// nState indexes the offset arrays unchecked, so callers must pass a valid state.
void MenuGUIElement::PlaceSprite(POINT base, int nState) {
  if (!m_dwSprite) return;
  int nScreenWidth = 800, nScreenHeight = 600, nDepth = 1000;
  MenuHandle<KsSceneHandle>(MenuScene()).GetScreenSize(&nScreenWidth, &nScreenHeight, &nDepth);
  const float x = static_cast<float>(base.x) + m_fOffsetX[nState];
  // Menu coordinates grow downwards and the sprite's grow upwards, so y is flipped: on a 600-high
  // screen, a base of 100 with an offset of 20 gives 480.
  const float y = static_cast<float>(nScreenHeight) - (static_cast<float>(base.y) + m_fOffsetY[nState]);
  const float fDepth = static_cast<float>(m_pOwner ? m_pOwner->GetGroup() : 0) + m_fDepthOffset;
  MenuHandle<KsSpriteHandle>(m_dwSprite).SetPositionF(x, y, fDepth);
}

void MenuGUIElement::ApplyStateRect(int nState) {
  const double* r = m_StateRect[nState];
  MenuHandle<KsSpriteExHandle>(m_dwSprite)
      .SetTextureRect(static_cast<float>(r[0]), static_cast<float>(r[1]), static_cast<float>(r[2]),
                      static_cast<float>(r[3]));
  m_nAppliedState = nState;
}

void MenuGUIElement::ApplyAnimationRect() {
  const int nColumns = m_nColumns > 0 ? m_nColumns : 1;
  const float fColumn = static_cast<float>(m_nCurrentFrame % nColumns);
  const float fRow = static_cast<float>(m_nCurrentFrame / nColumns);
  MenuHandle<KsSpriteExHandle>(m_dwSprite)
      .SetTextureRect(fColumn * m_fCellWidth, (fRow + 1.0f) * m_fCellHeight, (fColumn + 1.0f) * m_fCellWidth,
                      fRow * m_fCellHeight);
}

void MenuGUIElement::LoadImage() {
  // The image is checked, searched for and read; nothing is written meanwhile.
  const Win32PathLookupRun run;
  MenuAtlasSwitch atlas(m_nWidth, m_nHeight, false);
  // EnsureSprite is tested last so that a missing image leaves no empty sprite behind. The early
  // return still runs the destructor of atlas.
  if (!m_szImage[0] || !MenuImageExists(m_szImage, m_nFrames) || !EnsureSprite()) return;
  ApplyControlScale();
  const int anchor[2] = {0, m_nHeight};
  float rgb[3];
  ColorChannels(m_ImageColor.States[0], rgb);
  const KsSpriteExHandle sprite = MenuHandle<KsSpriteExHandle>(m_dwSprite);
  sprite.SetImage(anchor, m_nWidth, m_nHeight, rgb, m_szImage, m_nFrames, 0, 0, 0, 0, 1);
  // SetImage received its colour directly, past SpriteColorDiffers, so the remembered colour no
  // longer describes the sprite.
  m_dwSpriteColor = kSpriteColorUnknown;
  PlaceSprite(OwnerPosition(), 0);
  if (m_bAnimated)
    ApplyAnimationRect();
  else
    ApplyStateRect(0);
  sprite.SetOpacity(static_cast<float>(m_ImageColor.States[0] >> 24) / 255.0f);
}

// Frame numbers are 1-based here and the texture index is 0-based, so 3 shows texture 2. 0 hides
// the sprite, and a number beyond m_nFrames leaves it as it is.
void MenuGUIElement::ShowFrame() {
  const KsObjectHandle sprite = MenuHandle<KsObjectHandle>(m_dwSprite);
  if (m_nFrameShown == 0) {
    m_bVisible = 0;
    sprite.Show(0);
  } else if (m_nFrameShown >= 1 && m_nFrameShown <= m_nFrames) {
    sprite.PlayTextureAnimation(0, 2);
    sprite.PlayTextureAnimation(m_nFrameShown - 1, 2);
    sprite.Show(1);
  }
}

// Replaces the sprite by a new one in the state's colour and rectangle, then reapplies the frame
// kept in m_nFrameShown. Unlike LoadImage it sets no position, owner scale or opacity.
void MenuGUIElement::LoadImageForState(int nState) {
  if (nState < 0 || nState >= MENU_STATE_COUNT) return;
  const Win32PathLookupRun run;
  MenuAtlasSwitch atlas(m_nWidth, m_nHeight, true);
  if (!m_szImage[0] || !MenuImageExists(m_szImage, m_nFrames)) return;
  // Deleted only after the image is known to exist, so a missing file leaves the old sprite in
  // place.
  DeleteSprite();
  if (!EnsureSprite()) return;
  const int anchor[2] = {0, m_nHeight};
  float rgb[3];
  ColorChannels(m_ImageColor.States[nState], rgb);
  const KsSpriteExHandle sprite = MenuHandle<KsSpriteExHandle>(m_dwSprite);
  sprite.SetImage(anchor, m_nWidth, m_nHeight, rgb, m_szImage, m_nFrames, 0, 0, 0, 0, 1);
  m_dwSpriteColor = kSpriteColorUnknown;
  if (m_bAnimated)
    ApplyAnimationRect();
  else
    ApplyStateRect(nState);
  sprite.BuildDeviceBuffers();
  ShowFrame();
}

// Fills the sprite from pixels in memory instead of an image file, with the colour, offset and
// opacity of nState. An existing sprite is reused.
void MenuGUIElement::BuildSprite(int nState, const void* pPixels, int nPixelWidth, int nPixelHeight, int nFormat) {
  if (nState < 0 || nState >= MENU_STATE_COUNT) return;
  MenuAtlasSwitch atlas(m_nWidth, m_nHeight, false);
  if (!EnsureSprite()) return;
  ApplyControlScale();
  const int anchor[2] = {0, m_nHeight};
  float rgb[3];
  ColorChannels(m_ImageColor.States[nState], rgb);
  // Shown one pixel narrower and one taller than the element, as the menus always had it.
  MenuHandle<KsSpriteHandle>(m_dwSprite)
      .SetLargeImage(anchor, m_nWidth - 1, m_nHeight + 1, rgb, pPixels, nPixelWidth, nPixelHeight, nFormat, 1, 0, 0, 0,
                     0, 1);
  m_dwSpriteColor = kSpriteColorUnknown;
  PlaceSprite(OwnerPosition(), nState);
  MenuHandle<KsObjectHandle>(m_dwSprite).SetOpacity(static_cast<float>(m_ImageColor.States[nState] >> 24) / 255.0f);
}

// The element gets its own clone, which its DeleteSprite later removes. A source without a sprite
// changes nothing, so the current sprite is not lost. The source's matrix is then set on the
// clone.
void MenuGUIElement::CopySprite(const MenuGUIElement* pSource) {
  if (!pSource || !pSource->m_dwSprite) return;
  const KsObjectHandle source = MenuHandle<KsObjectHandle>(pSource->m_dwSprite);
  DeleteSprite();
  m_dwSprite = source.Clone();
  m_dwSpriteColor = kSpriteColorUnknown;
  if (const float* pMatrix = source.GetMatrix(0)) MenuHandle<KsObjectHandle>(m_dwSprite).SetMatrix(pMatrix, 2);
}

void MenuGUIElement::SetText(const char* pszText) {
  // Null keeps the old text here, whereas SetName and SetImage clear theirs on null.
  if (pszText) CopyName(m_szText, pszText);
}

void MenuGUIElement::SetName(const char* pszName) { CopyName(m_szName, pszName); }

// Only stores the name and count; a sprite already loaded keeps its picture until the next load. A
// negative count becomes 0, the single unnumbered file.
void MenuGUIElement::SetImage(const char* pszImage, int nFrames) {
  CopyName(m_szImage, pszImage);
  m_nFrames = nFrames > 0 ? nFrames : 0;
}

void MenuGUIElement::SetOffset(int nState, float fX, float fY) {
  if (nState < 0 || nState >= MENU_STATE_COUNT) return;
  m_fOffsetX[nState] = fX;
  m_fOffsetY[nState] = fY;
}

void MenuGUIElement::SetTextID(int nState, int nTextID) {
  if (nState < 0 || nState >= MENU_STATE_COUNT) return;
  m_nTextID[nState] = nTextID;
  if (!g_pMainText) return;
  // The size only grows: a width of 80 becomes 120 for a text measured at 120, and a later text of
  // 60 leaves it at 120. The measurement uses m_szText, so the text has to be set first.
  m_nWidth = std::max(m_nWidth, g_pMainText->MeasureText(nTextID, m_szText));
  m_nHeight = std::max(m_nHeight, g_pMainText->GetItemFontHeight(nTextID));
}

// DrawText replaces both colour triples with the blended m_TextColor and m_ShadowColor, so only
// the font, spacing and flags stored here reach the screen.
void MenuGUIElement::SetTextStyle(int nState, int nFont, int r, int g, int b, int r2, int g2, int b2, DWORD dwFlags,
                                  int nOption) {
  if (nState < 0 || nState >= MENU_STATE_COUNT) return;
  TextStyleRecord& style = m_TextStyle[nState];
  style.nFont = nFont;
  style.nSpacing = nOption;
  style.nRed = r, style.nGreen = g, style.nBlue = b;
  style.nRed2 = r2, style.nGreen2 = g2, style.nBlue2 = b2;
  style.dwFlags = dwFlags;
}

void MenuGUIElement::SetImageFrame(int nFrame) {
  // Kept even without an image or with a number out of range, because ShowFrame reads it after a
  // later LoadImageForState.
  m_nFrameShown = nFrame;
  if (!m_szImage[0]) return;
  if (nFrame > 0 && nFrame <= m_nFrames) {
    if (!m_dwSprite) LoadImage();
    if (m_dwSprite) {
      const KsObjectHandle sprite = MenuHandle<KsObjectHandle>(m_dwSprite);
      sprite.PlayTextureAnimation(0, 2);
      sprite.PlayTextureAnimation(nFrame - 1, 2);
      m_bVisible = 1;
    }
  } else if (nFrame == 0 && m_dwSprite) {
    m_bVisible = 0;
  }
}

// Takes percentages, so 50 means half size, and loads the image first if there is no sprite yet.
void MenuGUIElement::SetScale(float fX, float fY) {
  if (!m_dwSprite) LoadImage();
  if (!m_dwSprite) return;
  float fScaleX = fX / 100.0f;
  const float fScaleY = fY / 100.0f;
  // A gauge scaled to nothing must stay scalable: its matrix never holds a 0.
  if (fScaleX == 0.0f) fScaleX = 1e-8f;
  const KsObjectHandle sprite = MenuHandle<KsObjectHandle>(m_dwSprite);
  const float* pMatrix = sprite.GetMatrix(0);
  if (!pMatrix || pMatrix[0] == 0.0f || pMatrix[4] == 0.0f) return;
  // Divides out the scale held in the matrix before applying the new one, which makes the result
  // absolute rather than cumulative: from 2.0, a request for 50 goes through 1.0 to 0.5. A zero
  // entry is refused above because it has no reciprocal.
  sprite.Scale(1.0f / pMatrix[0], 1.0f / pMatrix[4], 1.0f, 1);
  sprite.Scale(fScaleX, fScaleY, 1.0f, 1);
}

// A negative component keeps its present value and one above 255 is cut to 255. On 0xFF102030, r
// 300, g -1, b 0 and a -1 give 0xFFFF2000. Only the colour table changes, not the sprite.
void MenuGUIElement::SetImageColor(int r, int g, int b, int a, int nState) {
  if (nState < 0 || nState > MENU_STATE_ALL) return;
  const int nFirst = nState == MENU_STATE_ALL ? 0 : nState;
  const int nLast = nState == MENU_STATE_ALL ? MENU_STATE_COUNT - 1 : nState;
  for (int s = nFirst; s <= nLast; ++s) {
    D3DCOLOR& c = m_ImageColor.States[s];
    auto channel = [&c](int v, int shift) {
      return v < 0 ? (c >> shift) & 255u : static_cast<DWORD>(std::min(v, 255));
    };
    c = (channel(a, 24) << 24) | (channel(r, 16) << 16) | (channel(g, 8) << 8) | channel(b, 0);
  }
}

void MenuGUIElement::SetStateRect(double left, double top, double right, double bottom, int nState) {
  // Animated elements take their rectangle from ApplyAnimationRect, so a state rectangle is
  // refused for them.
  if (m_bAnimated || nState < 0 || nState >= MENU_STATE_COUNT) return;
  m_StateRect[nState][0] = left;
  m_StateRect[nState][1] = top;
  m_StateRect[nState][2] = right;
  m_StateRect[nState][3] = bottom;
  ApplyStateRect(nState);
}

// Advances the animation by one tick and returns true only when a new rectangle was applied. With
// a delay of 3 every third call moves on. In a state other than m_nAnimState the element is hidden
// and its counters stand still, so it later resumes where it was.
bool MenuGUIElement::Animate(int nState) {
  if (nState != m_nAnimState) {
    m_bVisible = 0;
    return false;
  }
  m_bVisible = 1;
  if (m_nFrameTicks < m_nFrameDelay) ++m_nFrameTicks;
  if (m_nFrameTicks != m_nFrameDelay) return false;
  ++m_nCurrentFrame;
  m_nFrameTicks = 0;
  // Looping over 4 frames runs 0, 1, 2, 3 and back to 0.
  if (m_nAnimMode == 2 && m_nCurrentFrame >= m_nAnimFrames) {
    m_nCurrentFrame = 0;
  } else if (m_nAnimMode == 1 && m_nCurrentFrame > m_nAnimFrames) {
    // Once mode rests on frame number "frames", one past the loop's last, as the layouts expect.
    m_nCurrentFrame = m_nAnimFrames;
    // One past the delay is neither below nor equal to it, so later calls stop at the tick test
    // and the animation stays at rest.
    m_nFrameTicks = m_nFrameDelay + 1;
  }
  ApplyAnimationRect();
  return true;
}

// A text ID takes precedence over the style record, and a non-zero box width selects the boxed
// variant in both cases. With an ID and no box, the literal text "null" draws the item without
// handing over any text.
void MenuGUIElement::DrawText(POINT base, int nState) {
  if (!g_pMainText || !m_szText[0] || nState < 0 || nState >= MENU_STATE_COUNT) return;
  const int x = static_cast<int>(static_cast<float>(base.x) + m_fOffsetX[nState]);
  const int y = static_cast<int>(static_cast<float>(base.y) + m_fOffsetY[nState]);
  const int nID = m_nTextID[nState];
  if (nID != -1) {
    if (m_nBoxWidth != 0)
      g_pMainText->ShowItemMsgInBox(x, y, nID, m_nBoxWidth, m_nBoxHeight, m_szText);
    else if (std::strcmp(m_szText, "null") == 0)
      g_pMainText->ShowItemMsgAt(x, y, nID);
    else
      g_pMainText->ShowItemText(x, y, nID, m_szText);
    return;
  }
  // The style's colours are the blended ones; the text is drawn as it stands, never as a format.
  TextStyleRecord style = m_TextStyle[nState];
  // Works on the local copy, so the stored style stays unchanged. The cast truncates, so 0.5 gives
  // 127 where MenuColorToARGB gives 128.
  style.nRed = static_cast<int>(m_TextColor.Current.r * 255.0f);
  style.nGreen = static_cast<int>(m_TextColor.Current.g * 255.0f);
  style.nBlue = static_cast<int>(m_TextColor.Current.b * 255.0f);
  style.nRed2 = static_cast<int>(m_ShadowColor.Current.r * 255.0f);
  style.nGreen2 = static_cast<int>(m_ShadowColor.Current.g * 255.0f);
  style.nBlue2 = static_cast<int>(m_ShadowColor.Current.b * 255.0f);
  if (m_nBoxWidth != 0)
    g_pMainText->ShowStyledSentence(x, y, style, "%s", m_nBoxWidth, m_nBoxHeight, m_szText);
  else
    g_pMainText->ShowStyledText(x, y, style, "%s", m_szText);
}

// Copies the settings but not the sprite, so two elements never delete the same one; the clone
// gets its own through a load or CopySprite. Returns null if the allocation fails.
MenuGUIElement* CloneMenuElement(MenuGUIControl* pOwner, const MenuGUIElement& source) {
  MenuGUIElement* e = GUINew<MenuGUIElement>(__FILE__, __LINE__, pOwner);
  if (!e) return nullptr;
  std::memcpy(e->m_szName, source.m_szName, sizeof e->m_szName);
  std::memcpy(e->m_szImage, source.m_szImage, sizeof e->m_szImage);
  std::memcpy(e->m_szText, source.m_szText, sizeof e->m_szText);
  std::memcpy(e->m_szFormat, source.m_szFormat, sizeof e->m_szFormat);
  e->m_nFrames = source.m_nFrames;
  e->m_nWidth = source.m_nWidth, e->m_nHeight = source.m_nHeight;
  e->m_nBoxWidth = source.m_nBoxWidth, e->m_nBoxHeight = source.m_nBoxHeight;
  e->m_bVisible = source.m_bVisible;
  e->m_fDepthOffset = source.m_fDepthOffset;
  e->m_nColorSet = source.m_nColorSet;
  e->m_bAnimated = source.m_bAnimated;
  e->m_nAnimState = source.m_nAnimState;
  e->m_nAnimMode = source.m_nAnimMode;
  e->m_nAnimFrames = source.m_nAnimFrames;
  e->m_nFrameDelay = source.m_nFrameDelay;
  e->m_fCellWidth = source.m_fCellWidth, e->m_fCellHeight = source.m_fCellHeight;
  e->m_nColumns = source.m_nColumns, e->m_nRows = source.m_nRows;
  e->m_nCurrentFrame = source.m_nCurrentFrame;
  e->m_nFrameTicks = source.m_nFrameTicks;
  for (int s = 0; s < MENU_STATE_COUNT; ++s) {
    // Copied directly because SetStateRect refuses animated elements and would also touch the
    // sprite.
    for (int k = 0; k < 4; ++k) e->m_StateRect[s][k] = source.m_StateRect[s][k];
    e->m_fOffsetX[s] = source.m_fOffsetX[s], e->m_fOffsetY[s] = source.m_fOffsetY[s];
    e->m_nTextID[s] = source.m_nTextID[s];
    e->m_TextStyle[s] = source.m_TextStyle[s];
    // Only the per-state colours are copied; the clone's current blended colours stay as its
    // constructor set them.
    e->m_ImageColor.States[s] = source.m_ImageColor.States[s];
    e->m_TextColor.States[s] = source.m_TextColor.States[s];
    e->m_ShadowColor.States[s] = source.m_ShadowColor.States[s];
  }
  return e;
}
