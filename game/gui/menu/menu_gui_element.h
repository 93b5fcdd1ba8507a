// MenuGUIElement: one picture and one text of a menu control (menu_gui_control.h). The picture
// is a sprite of the owner dialog's menu scene, loaded from "UI\ZVMenu\" (.dds, else .tga; a
// strip of frame files numbered in four digits) or from pixels in memory; the text goes through
// the main text table (g_pMainText). Per display state (0..5) an element keeps a texture
// rectangle, offsets, a text id, a text style and image, text and shadow colours; the owning
// control blends the colours and moves the sprite every frame.
#pragma once

#include "base/text/fonts.h"
#include "engine/core/ks_handle.h"
#include "game/gui/toolkit/gui_resource_manager.h"

class MenuGUIControl;

constexpr int MENU_STATE_COUNT = 6;
constexpr int MENU_STATE_ALL = 6;  // SetImageColor: every state
constexpr int MENU_NAME_LENGTH = 260;

// The element owns its sprite (deleted from the owner dialog's menu scene with it); the control
// owns the element. A missing image file leaves the element without a sprite, silently; the
// control's next update tries again. Main thread only.
class MenuGUIElement {
 public:
  explicit MenuGUIElement(MenuGUIControl* pOwner);
  ~MenuGUIElement();
  MenuGUIElement(const MenuGUIElement&) = delete;
  MenuGUIElement& operator=(const MenuGUIElement&) = delete;

  // Deletes the sprite from the menu scene (the dialog calls it when it hides).
  void DeleteSprite();
  // The image for state 0: sprite made, scaled, placed, textured and faded.
  void LoadImage();
  // The image for a state, in a new sprite, with the frame shown applied; the update places it.
  void LoadImageForState(int nState);
  // The sprite shows pixels from memory (shown at width - 1 by height + 1).
  void BuildSprite(int nState, const void* pPixels, int nPixelWidth, int nPixelHeight, int nFormat);
  // A sprite without an image, when there is none.
  void CreateSprite();
  // A clone of the source's sprite, carrying the source's local matrix.
  void CopySprite(const MenuGUIElement* pSource);

  // Null ignored; cut to 259 characters.
  void SetText(const char* pszText);
  // The element grows (never shrinks) to the text's width and the record's font height.
  void SetTextID(int nState, int nTextID);
  void SetTextStyle(int nState, int nFont, int r, int g, int b, int r2, int g2, int b2, DWORD dwFlags, int nOption);
  // 1-based frame file; 0 hides the image.
  void SetImageFrame(int nFrame);
  // Percent of the image size; a horizontal 0 becomes 1e-8 so that a gauge can grow again.
  void SetScale(float fX, float fY);
  // Channels 0..255, -1 keeps the present one; state 0..5 or MENU_STATE_ALL.
  void SetImageColor(int r, int g, int b, int a, int nState);
  void SetStateRect(double left, double top, double right, double bottom, int nState);
  void SetVisible(int bVisible) { m_bVisible = bVisible; }
  int GetVisible() const { return m_bVisible; }

  // Layout values (the reader fills them).
  void SetName(const char* pszName);
  const char* GetName() const { return m_szName; }
  // Frame count 0: one file; n: n frame files.
  void SetImage(const char* pszImage, int nFrames);
  void SetSize(int nWidth, int nHeight) { m_nWidth = nWidth, m_nHeight = nHeight; }
  void SetOffset(int nState, float fX, float fY);
  void SetBoxSize(int nWidth, int nHeight) { m_nBoxWidth = nWidth, m_nBoxHeight = nHeight; }

  // Steps of the owning control's passes.
  // Places the sprite at base + the state's offsets (y counted up from the scene's bottom).
  void PlaceSprite(POINT base, int nState);
  // One animation step against the control's state; true when the texture rectangle changed.
  bool Animate(int nState);
  // Applies the animation cell to the sprite.
  void ApplyAnimationRect();
  void ApplyStateRect(int nState);
  // Draws the text at base + the state's offsets.
  void DrawText(POINT base, int nState);
  // True when the sprite's vertices may not hold this colour (0xRRGGBB) yet, which is then
  // counted as theirs: an unchanged colour is not written again, which would rebuild the
  // sprite's device buffers each frame. A sprite made or given an image again is unknown.
  bool SpriteColorDiffers(DWORD dwRgb);

  MenuGUIControl* m_pOwner;
  char m_szName[MENU_NAME_LENGTH] = {};
  KsID m_dwSprite = 0;
  float m_fOffsetX[MENU_STATE_COUNT] = {};
  float m_fOffsetY[MENU_STATE_COUNT] = {};
  int m_nWidth = 0, m_nHeight = 0;
  char m_szImage[MENU_NAME_LENGTH] = {};
  int m_nFrames = 0;
  double m_StateRect[MENU_STATE_COUNT][4] = {};
  char m_szText[MENU_NAME_LENGTH] = {};
  int m_nTextID[MENU_STATE_COUNT];
  TextStyleRecord m_TextStyle[MENU_STATE_COUNT];
  char m_szFormat[MENU_NAME_LENGTH] = {};
  int m_nBoxWidth = 0, m_nBoxHeight = 0;
  CGUIBlendColor m_ImageColor;
  CGUIBlendColor m_TextColor;
  CGUIBlendColor m_ShadowColor;
  int m_bVisible = 1;
  int m_nFrameShown = 1;
  float m_fDepthOffset = 0.0f;
  int m_nColorSet = 0;
  int m_nAppliedState = 0;
  int m_bAnimated = 0;
  int m_nAnimState = 0;
  int m_nAnimMode = 2;
  int m_nAnimFrames = 1;
  int m_nFrameDelay = 0;
  float m_fCellWidth = 1.0f, m_fCellHeight = 1.0f;
  int m_nColumns = 1, m_nRows = 1;
  int m_nCurrentFrame = 0;
  int m_nFrameTicks = 0;

 private:
  static constexpr DWORD kSpriteColorUnknown = 0xFFFFFFFFu;  // no 0xRRGGBB value
  DWORD m_dwSpriteColor = kSpriteColorUnknown;

  KsID MenuScene() const;
  // Dialog position + control position.
  POINT OwnerPosition() const;
  // The sprite made on demand; false without a menu scene.
  bool EnsureSprite();
  // The sprite scaled by the owning control's scale when that is not 1.
  void ApplyControlScale();
  void ShowFrame();
};

// A new element of the owner with the source's layout values (names, image, size, texts,
// formats, colours, rectangles, offsets, styles, animation words), no sprite, frame shown 1 and
// applied state 0; null when it cannot be made. Tracked.
MenuGUIElement* CloneMenuElement(MenuGUIControl* pOwner, const MenuGUIElement& source);

// 0xAARRGGBB of a blended colour: each channel clamped to 0..1, x 255 + 0.5, rounded down.
D3DCOLOR MenuColorToARGB(const D3DXCOLOR& c);
// 1 when the image (or each of its frame files) exists in "UI\ZVMenu\", as .dds or .tga.
int MenuImageExists(const char* pszImage, int nFrames);
