/*
 * Fades colours between control states, fills in drawing elements, and caches fonts and textures
 * so that equal requests share one index. AddFont and AddTexture record a node and create its
 * device object at once if a device is set; otherwise OnCreateDevice does it later. A texture goes
 * from file to a system-memory texture and from there, through RecoverTexture, to the default-pool
 * copy. OnLostDevice has to run before the device is reset and OnResetDevice after it. Nodes keep
 * their place until the destructor, so an index stays valid across device changes.
 */
#include "game/gui/toolkit/gui_resource_manager.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <strings.h>

#include "base/core/memory_tracker.h"
#include "base/core/safe_release.h"
#include "base/file/pack_file.h"
#include "engine/core/kestrel_text.h"
#include "game/gui/toolkit/gui_alloc.h"
#include "platform/d3d9/dxerr.h"

namespace {


// At most 259 characters and the terminator.
void CopyResourceName(char (&out)[GUI_NAME_LENGTH], const char* name) {
  // Null gives an empty name. The length stops at GUI_NAME_LENGTH - 1, so out[n] is at worst the
  // last element of the array.
  const std::size_t n = name ? strnlen(name, GUI_NAME_LENGTH - 1) : 0;
  if (n) std::memcpy(out, name, n);
  out[n] = 0;
}

// The whole file through the pack-aware opener, in a tracked block; null when it cannot be
// opened or read.
BYTE* ReadWholeTexture(const char* name, DWORD* size) {
  FILE* file = OpenPackFile(name, size, 0);
  if (!file) return nullptr;
  // An empty file still gets a one-byte block, so it returns non-null with *size 0. The caller
  // owns the block and returns it with FreeMemory.
  BYTE* data = static_cast<BYTE*>(AllocateMemory(*size ? *size : 1, 1, __FILE__, __LINE__));
  // A short read counts as a failure, and the block is freed so the caller sees just null.
  if (data && std::fread(data, 1, *size, file) != *size) {
    FreeMemory(data);
    data = nullptr;
  }
  std::fclose(file);
  return data;
}

}  // namespace

HRESULT GUITrace(const char* strFile, DWORD dwLine, HRESULT hr, const char* strMsg, BOOL bPopMsgBox) {
  return DXTrace(strFile, dwLine, hr, strMsg, bPopMsgBox);
}

// Alpha is the top byte of the input but the last argument of the result: 0x80FF0000 gives r 1, g
// 0, b 0, a about 0.502.
D3DXCOLOR GUIColorToFloats(D3DCOLOR color) {
  constexpr float kScale = 1.0f / 255.0f;
  return D3DXCOLOR(static_cast<float>((color >> 16) & 255) * kScale, static_cast<float>((color >> 8) & 255) * kScale,
                   static_cast<float>(color & 255) * kScale, static_cast<float>((color >> 24) & 255) * kScale);
}

// The hidden colour goes into Current alone; States[GUI_STATE_HIDDEN] takes the default colour
// like the rest. With hiddenColor 0 the first blends fade in from transparent black.
void CGUIBlendColor::Init(D3DCOLOR defaultColor, D3DCOLOR hiddenColor) {
  for (D3DCOLOR& state : States) state = defaultColor;
  Current = GUIColorToFloats(hiddenColor);
}

void CGUIBlendColor::Blend(UINT iState, float fElapsedTime, float fRate) {
  if (iState >= MAX_CONTROL_STATES) return;
  const D3DXCOLOR target = GUIColorToFloats(States[iState]);
  // The exponent counts thirtieths of a second, which makes the fade independent of the frame
  // rate. At rate 0.7, one step of 1/30 s covers 0.3 of the distance; two steps of 1/60 s leave
  // 0.837 * 0.837 = 0.7 of it, the same result.
  const float f = 1.0f - std::pow(fRate, 30.0f * fElapsedTime);
  Current.r += (target.r - Current.r) * f;
  Current.g += (target.g - Current.g) * f;
  Current.b += (target.b - Current.b) * f;
  Current.a += (target.a - Current.a) * f;
}

void CGUIElement::SetTexture(UINT iTextureIndex, const RECT* prcTexture, D3DCOLOR defaultTextureColor) {
  iTexture = static_cast<int>(iTextureIndex);
  if (prcTexture)
    rcTexture = *prcTexture;
  else
    SetRectEmpty(&rcTexture);
  // Overwrites all state colours, so a caller that wants its own colour for a state must set it
  // after this call. SetFont does the same to FontColor.
  TextureColor.Init(defaultTextureColor);
}

void CGUIElement::SetFont(UINT iFontIndex, D3DCOLOR defaultFontColor, DWORD dwFormat) {
  iFont = static_cast<int>(iFontIndex);
  dwTextFormat = dwFormat;
  FontColor.Init(defaultFontColor);
}

// Restarts the fade: the next Blend moves from the hidden colours towards the state it is given.
void CGUIElement::Refresh() {
  TextureColor.Current = GUIColorToFloats(TextureColor.States[GUI_STATE_HIDDEN]);
  FontColor.Current = GUIColorToFloats(FontColor.States[GUI_STATE_HIDDEN]);
}

CGUIDialogResourceManager::~CGUIDialogResourceManager() {
  // Objects still on a device (no OnDestroyDevice came) are released with their nodes.
  OnDestroyDevice();
  // The nodes are plain structs without destructors, so deleting one releases no COM object.
  // OnDestroyDevice reads their pointers and therefore has to come first.
  for (int i = 0; i < m_FontCache.GetSize(); ++i) GUIDelete(m_FontCache.GetAt(i));
  m_FontCache.RemoveAll();
  for (int i = 0; i < m_TextureCache.GetSize(); ++i) GUIDelete(m_TextureCache.GetAt(i));
  m_TextureCache.RemoveAll();
}

// A null face is treated as an empty one. The search is linear and returns the first match, so
// asking again for the same face, height and weight adds nothing.
int CGUIDialogResourceManager::AddFont(const char* strFaceName, LONG height, LONG weight) {
  if (!strFaceName) strFaceName = "";
  for (int i = 0; i < m_FontCache.GetSize(); ++i) {
    CGUIFontNode* node = m_FontCache.GetAt(i);
    if (strncasecmp(node->strFace, strFaceName, GUI_NAME_LENGTH - 1) == 0 && node->nHeight == height &&
        node->nWeight == weight)
      return i;
  }
  CGUIFontNode* node = GUINew<CGUIFontNode>(__FILE__, __LINE__);
  if (!node) return -1;
  *node = CGUIFontNode{};
  CopyResourceName(node->strFace, strFaceName);
  node->nHeight = height;
  node->nWeight = weight;
  if (FAILED(m_FontCache.Add(node))) {
    GUIDelete(node);
    return -1;
  }
  const int index = m_FontCache.GetSize() - 1;
  // The result is not passed on: the index is valid even if the font could not be made, and
  // CreateFont has already traced the failure.
  if (m_pd3dDevice) CreateFont(index);
  return index;
}

int CGUIDialogResourceManager::AddTexture(const char* strFilename) {
  if (!strFilename) return -1;
  char directory[KS_PATH_LENGTH], name[KS_PATH_LENGTH], extension[KS_PATH_LENGTH];
  // Checked before the name is split into buffers of this same length.
  if (std::strlen(strFilename) >= KS_PATH_LENGTH) return -1;
  KSGetFileType(strFilename, directory, name, extension);
  char found[KS_PATH_LENGTH];
  if (extension[0] == 0) {
    if (!KSFindFile(found, directory[0] ? directory : nullptr, name, nullptr, ".", ".", "dds", "tga", "jpg", "bmp"))
      return -1;
  } else {
    // A name with an extension is taken as given without looking for the file; if it is missing,
    // that shows up when CreateTexture reads it.
    std::snprintf(found, sizeof found, "%s", strFilename);
  }

  // Compares the resolved name, which is the one nodes store, so the search has to follow the file
  // lookup.
  for (int i = 0; i < m_TextureCache.GetSize(); ++i)
    if (strncasecmp(m_TextureCache.GetAt(i)->strFilename, found, GUI_NAME_LENGTH) == 0) return i;

  CGUITextureNode* node = GUINew<CGUITextureNode>(__FILE__, __LINE__);
  if (!node) return -1;
  *node = CGUITextureNode{};
  CopyResourceName(node->strFilename, found);
  if (FAILED(m_TextureCache.Add(node))) {
    GUIDelete(node);
    return -1;
  }
  const int index = m_TextureCache.GetSize() - 1;
  if (m_pd3dDevice) CreateTexture(index);
  return index;
}

HRESULT CGUIDialogResourceManager::CreateFont(UINT iFont) {
  CGUIFontNode* pFontNode = m_FontCache.GetAt(static_cast<int>(iFont));
  if (!pFontNode) return E_INVALIDARG;
  // Drops a font left from an earlier creation, which would otherwise leak when the pointer is
  // overwritten.
  SafeRelease(pFontNode->pFont);
  HRESULT hr = D3DXCreateFontA(m_pd3dDevice, pFontNode->nHeight, 0, pFontNode->nWeight, 1, FALSE, DEFAULT_CHARSET,
                               OUT_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, pFontNode->strFace,
                               &pFontNode->pFont);
  if (FAILED(hr))
    return GUITrace(__FILE__, __LINE__, hr,
                    "D3DXCreateFont( m_pd3dDevice, pFontNode->nHeight, 0, pFontNode->nWeight, 1, FALSE, "
                    "DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, "
                    "pFontNode->strFace, &pFontNode->pFont )",
                    TRUE);
  return S_OK;
}

HRESULT CGUIDialogResourceManager::CreateTexture(UINT iTexture) {
  CGUITextureNode* node = m_TextureCache.GetAt(static_cast<int>(iTexture));
  // No node or no file name means there is nothing to load, which counts as success so that
  // OnCreateDevice goes on.
  if (!node || node->strFilename[0] == 0) return S_OK;

  DWORD size = 0;
  BYTE* data = ReadWholeTexture(node->strFilename, &size);
  if (!data) {
    // The node stays without texture and draws nothing; the other resources still get made.
    GUITrace(__FILE__, __LINE__, E_FAIL, node->strFilename, FALSE);
    // S_FALSE passes FAILED() as a success, so an unreadable file does not stop OnCreateDevice. A
    // file that is read but cannot be decoded returns a real failure and does stop it.
    return S_FALSE;
  }
  D3DXIMAGE_INFO info{};
  // The header is read first to load the texture in the file's own pixel format and to learn the
  // image size.
  HRESULT hr = D3DXGetImageInfoFromFileInMemory(data, size, &info);
  if (SUCCEEDED(hr)) {
    SafeRelease(node->pSysMemTexture);
    hr = D3DXCreateTextureFromFileInMemoryEx(m_pd3dDevice, data, size, D3DX_DEFAULT, D3DX_DEFAULT, D3DX_DEFAULT, 0,
                                             info.Format, D3DPOOL_SYSTEMMEM, D3DX_DEFAULT, D3DX_DEFAULT, 0, nullptr,
                                             nullptr, &node->pSysMemTexture);
  }
  // Freed before the result is tested, so both outcomes release the file data.
  FreeMemory(data);
  if (FAILED(hr)) return GUITrace(__FILE__, __LINE__, hr, "D3DXCreateTextureFromFileEx", FALSE);
  // A failure here is not fatal: the system-memory texture stays, and the next OnResetDevice tries
  // the copy again.
  RecoverTexture(iTexture);
  // The image size as stored in the file. The texture itself may be larger, since D3DX_DEFAULT
  // rounds its sides up to powers of two.
  node->dwWidth = info.Width;
  node->dwHeight = info.Height;
  return S_OK;
}

// Both results, 1 and 0, pass SUCCEEDED(), so a caller has to look at the value itself.
HRESULT CGUIDialogResourceManager::RecoverTexture(UINT iTexture) {
  CGUITextureNode* node = m_TextureCache.GetAt(static_cast<int>(iTexture));
  if (!node || !node->pSysMemTexture || !m_pd3dDevice) return 0;
  SafeRelease(node->pTexture);
  D3DSURFACE_DESC desc{};
  node->pSysMemTexture->GetLevelDesc(0, &desc);
  // UpdateTexture needs matching formats and levels, so the copy takes its size, level count and
  // format from the system-memory texture.
  HRESULT hr = m_pd3dDevice->CreateTexture(desc.Width, desc.Height, node->pSysMemTexture->GetLevelCount(), desc.Usage,
                                           desc.Format, D3DPOOL_DEFAULT, &node->pTexture, nullptr);
  if (FAILED(hr)) {
    GUITrace(__FILE__, __LINE__, hr, "RecoverTexture", FALSE);
    return 0;
  }
  // UpdateTexture copies just the dirty regions and then clears them. Without marking the whole
  // source dirty, a second copy after a device reset would leave the new texture unfilled.
  node->pSysMemTexture->AddDirtyRect(nullptr);
  node->pTexture->AddDirtyRect(nullptr);
  return SUCCEEDED(m_pd3dDevice->UpdateTexture(node->pSysMemTexture, node->pTexture)) ? 1 : 0;
}

HRESULT CGUIDialogResourceManager::CreateStateBlock() {
  SafeRelease(m_pStateBlock);
  HRESULT hr = m_pd3dDevice->CreateStateBlock(D3DSBT_ALL, &m_pStateBlock);
  if (FAILED(hr)) return GUITrace(__FILE__, __LINE__, hr, "pd3dDevice->CreateStateBlock( D3DSBT_ALL, &m_pStateBlock )", TRUE);
  return S_OK;
}

// The device is stored first because the creation methods below read it from the member. No
// reference is added, so OnDestroyDevice must be called before the device goes away. The first
// real failure ends the sequence and leaves the later resources unmade.
HRESULT CGUIDialogResourceManager::OnCreateDevice(IDirect3DDevice9* pd3dDevice) {
  m_pd3dDevice = pd3dDevice;
  if (!m_pd3dDevice) return E_INVALIDARG;
  for (int i = 0; i < m_FontCache.GetSize(); ++i) {
    HRESULT hr = CreateFont(i);
    if (FAILED(hr)) return hr;
  }
  for (int i = 0; i < m_TextureCache.GetSize(); ++i) {
    HRESULT hr = CreateTexture(i);
    if (FAILED(hr)) return hr;
  }
  SafeRelease(m_pSprite);
  HRESULT hr = D3DXCreateSprite(m_pd3dDevice, &m_pSprite);
  if (FAILED(hr)) return GUITrace(__FILE__, __LINE__, hr, "D3DXCreateSprite", FALSE);
  return CreateStateBlock();
}

// Fonts and the sprite are told to take up their device resources again, while the textures and
// the state block, which OnLostDevice released, are made anew.
HRESULT CGUIDialogResourceManager::OnResetDevice() {
  if (!m_pd3dDevice) return S_OK;
  for (int i = 0; i < m_FontCache.GetSize(); ++i)
    if (CGUIFontNode* node = m_FontCache.GetAt(i); node->pFont) node->pFont->OnResetDevice();
  for (int i = 0; i < m_TextureCache.GetSize(); ++i) RecoverTexture(i);
  if (m_pSprite) m_pSprite->OnResetDevice();
  return CreateStateBlock();
}

// Direct3D 9 refuses to reset a device while default-pool resources or state blocks exist. The
// device pointer is kept, since OnResetDevice needs it.
void CGUIDialogResourceManager::OnLostDevice() {
  for (int i = 0; i < m_FontCache.GetSize(); ++i)
    if (CGUIFontNode* node = m_FontCache.GetAt(i); node->pFont) node->pFont->OnLostDevice();
  for (int i = 0; i < m_TextureCache.GetSize(); ++i) SafeRelease(m_TextureCache.GetAt(i)->pTexture);
  if (m_pSprite) m_pSprite->OnLostDevice();
  SafeRelease(m_pStateBlock);
}

// The nodes keep their names and sizes, so a later OnCreateDevice can make everything again. With
// the device pointer null, AddFont and AddTexture merely record nodes until then.
void CGUIDialogResourceManager::OnDestroyDevice() {
  m_pd3dDevice = nullptr;
  for (int i = 0; i < m_FontCache.GetSize(); ++i) SafeRelease(m_FontCache.GetAt(i)->pFont);
  for (int i = 0; i < m_TextureCache.GetSize(); ++i) {
    CGUITextureNode* node = m_TextureCache.GetAt(i);
    SafeRelease(node->pTexture);
    SafeRelease(node->pSysMemTexture);
  }
  SafeRelease(m_pSprite);
  SafeRelease(m_pStateBlock);
}

bool CGUIDialogResourceManager::MsgProc(HWND, UINT, WPARAM, LPARAM) { return false; }
