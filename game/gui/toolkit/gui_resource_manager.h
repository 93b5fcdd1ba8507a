// The shared pieces of the dialog toolkit: the failure trace GUITrace, the blend colour that
// fades a control part between its state colours, the element that says how one part of a
// control is drawn, and the resource manager that owns the fonts, textures, sprite and state
// block every dialog draws with. Dialogs (gui_dialog.h) ask it for fonts and textures by name;
// the engine's device reset calls its lost/reset hooks.
#pragma once

#include "game/gui/toolkit/growable_array.h"
#include "platform/d3d9/d3dx9.h"

// Control part states: the colour slot of a CGUIBlendColor.
enum GUI_CONTROL_STATE {
  GUI_STATE_NORMAL = 0,
  GUI_STATE_DISABLED = 1,
  GUI_STATE_MOUSEOVER = 2,
  GUI_STATE_PRESSED = 3,
  GUI_STATE_HIDDEN = 4,
  GUI_STATE_SPARE = 5,  // initialised like the others, never selected by this toolkit
};
constexpr int MAX_CONTROL_STATES = 6;

// Hands a non-fatal failure to DXTrace (debug output, and a message box with bPopMsgBox);
// returns hr unchanged.
HRESULT GUITrace(const char* strFile, DWORD dwLine, HRESULT hr, const char* strMsg, BOOL bPopMsgBox);

inline int RectWidth(const RECT& rc) { return rc.right - rc.left; }
inline int RectHeight(const RECT& rc) { return rc.bottom - rc.top; }

// One colour per state (0xAARRGGBB) and the colour drawn now as floats 0..1.
struct CGUIBlendColor {
  // All six states take the default colour; the current colour becomes the hidden colour.
  void Init(D3DCOLOR defaultColor, D3DCOLOR hiddenColor = 0);
  // current += (state colour - current) x (1 - rate^(30 x elapsed seconds)): rate 0 jumps to
  // the state colour (for any elapsed time above 0), elapsed time 0 changes nothing.
  void Blend(UINT iState, float fElapsedTime, float fRate = 0.7f);

  D3DCOLOR States[MAX_CONTROL_STATES] = {};
  D3DXCOLOR Current{0.f, 0.f, 0.f, 0.f};
};

// 0xAARRGGBB to floats, each channel times the single-precision 1/255.
D3DXCOLOR GUIColorToFloats(D3DCOLOR color);

// How one part of a control is drawn: a texture rectangle and a font, by the owning dialog's
// texture and font slots, with their state colours.
struct CGUIElement {
  // Stores the slot and rectangle (empty for null); texture colours := default, current 0.
  void SetTexture(UINT iTextureIndex, const RECT* prcTexture, D3DCOLOR defaultTextureColor = D3DCOLOR_ARGB(255, 255, 255, 255));
  // Stores the slot and DT_ format; font colours := default, current 0.
  void SetFont(UINT iFontIndex, D3DCOLOR defaultFontColor = D3DCOLOR_ARGB(255, 255, 255, 255), DWORD dwTextFormat = DT_CENTER | DT_VCENTER);
  // Both current colours := their hidden-state colours.
  void Refresh();

  int iTexture = 0;
  int iFont = 0;
  DWORD dwTextFormat = 0;
  RECT rcTexture = {};
  CGUIBlendColor TextureColor;
  CGUIBlendColor FontColor;
};

constexpr int GUI_NAME_LENGTH = 260;  // face and file name fields, terminator included

struct CGUIFontNode {
  char strFace[GUI_NAME_LENGTH];
  ID3DXFont* pFont;  // null while no device exists
  LONG nHeight;
  LONG nWeight;
};

struct CGUITextureNode {
  char strFilename[GUI_NAME_LENGTH];  // as found on disk
  IDirect3DTexture9* pSysMemTexture;  // survives a lost device
  IDirect3DTexture9* pTexture;        // default-pool copy that is drawn
  DWORD dwWidth;
  DWORD dwHeight;
};

// Owns every font and texture the dialogs use, the sprite they draw through and the state
// block that saves the device state around a dialog's drawing. Nodes are added at any time
// and never removed before the manager dies; they are created on the device as soon as one
// is known (at once when it already exists).
//
// Device loss: OnLostDevice releases only the default-pool texture copies, the sprite's and
// fonts' device objects and the state block; OnResetDevice rebuilds them from the system-
// memory textures, so no file is read again. OnDestroyDevice releases everything made on the
// device. Failures are traced (GUITrace) and returned; none ends the game.
class CGUIDialogResourceManager {
 public:
  CGUIDialogResourceManager() = default;
  CGUIDialogResourceManager(const CGUIDialogResourceManager&) = delete;
  CGUIDialogResourceManager& operator=(const CGUIDialogResourceManager&) = delete;
  virtual ~CGUIDialogResourceManager();

  // Index of the node with this face (compared without case over 259 characters), height and
  // weight, made when there is none; -1 when a node cannot be allocated.
  int AddFont(const char* strFaceName, LONG height, LONG weight);
  // A name without extension is looked for as .dds, .tga, .jpg, .bmp (in that order) through
  // the engine's file finder; -1 when none exists. Names compare without case.
  int AddTexture(const char* strFilename);

  CGUIFontNode* GetFontNode(int iIndex) { return m_FontCache.GetAt(iIndex); }
  CGUITextureNode* GetTextureNode(int iIndex) { return m_TextureCache.GetAt(iIndex); }
  int GetFontCount() const { return m_FontCache.GetSize(); }
  int GetTextureCount() const { return m_TextureCache.GetSize(); }
  IDirect3DDevice9* GetD3DDevice() { return m_pd3dDevice; }

  HRESULT OnCreateDevice(IDirect3DDevice9* pd3dDevice);
  HRESULT OnResetDevice();
  void OnLostDevice();
  void OnDestroyDevice();

  // Handles no message.
  bool MsgProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);

  // Makes the node's default-pool copy from its system-memory texture: 1 when copied, 0
  // otherwise (no node, no system-memory texture, or a failure, which is traced).
  HRESULT RecoverTexture(UINT iTexture);

  IDirect3DStateBlock9* m_pStateBlock = nullptr;
  ID3DXSprite* m_pSprite = nullptr;

 protected:
  HRESULT CreateFont(UINT iFont);
  HRESULT CreateTexture(UINT iTexture);

  CGrowableArray<CGUITextureNode*> m_TextureCache;
  CGrowableArray<CGUIFontNode*> m_FontCache;
  IDirect3DDevice9* m_pd3dDevice = nullptr;

 private:
  HRESULT CreateStateBlock();
};
