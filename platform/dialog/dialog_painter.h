// The open dialogs' state and their painter: DialogPainter draws one dialog a pass with Dear
// ImGui onto the game's last frame (kept from the back buffer when the dialog opened) through
// the Direct3D stand-in, turns window messages into ImGui input, and reports the controls a
// person changed as (control index, notification) pairs for the modal loop to deliver.
#pragma once

#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/dialog/win_dialog_box.h"
#include "platform/win32/win_types.h"

struct IDirect3DDevice9;
struct IDirect3DTexture9;
struct IDirect3DStateBlock9;

struct DialogControl {
  int nId = 0;
  int nKind = 0;
  std::string Text;  // Big5
  DWORD dwState = 0;
  RECT rc = {};
  LPARAM lHandle = 0;
  bool bChecked = false;
  std::vector<std::string> Items;  // Big5
  int nSelection = -1;
};

struct DialogWindow {
  const DialogResource* pResource = nullptr;
  HWND hWnd = nullptr;
  HWND hParent = nullptr;
  DLGPROC pProc = nullptr;
  std::vector<DialogControl> Controls;
  bool bEnded = false;
  INT_PTR nResult = 0;
};

class DialogPainter {
 public:
  // Keeps a copy of the device's back buffer (the game's last frame); without a device it
  // still runs ImGui, so input works the same, and draws nothing.
  explicit DialogPainter(IDirect3DDevice9* pDevice);
  ~DialogPainter();
  DialogPainter(const DialogPainter&) = delete;
  DialogPainter& operator=(const DialogPainter&) = delete;

  // Off: the dialog is drawn over whatever the back buffer holds (a frame drawn just before),
  // instead of over the frame kept when it opened.
  void SetRestoreBackground(bool bRestore) { m_bRestoreBackground = bRestore; }
  void KeyMessage(UINT message, WPARAM wParam);
  void MouseMessage(UINT message, LPARAM lParam);
  // Builds and draws the dialog's frame; the controls changed go to *pCommands.
  void Frame(DialogWindow* d, std::vector<std::pair<int, int>>* pCommands);
  void Present();

  static constexpr int kTitleHeight = 24;
  // The top left of the dialog's client area on the screen (below its title bar).
  static POINT ClientOrigin(const DialogWindow* d);

 private:
  void EnsureFont(const DialogWindow* d);
  // A Big5 text as UTF-8, converted once.
  const std::string& Utf8(const std::string& big5);
  void Render();

  IDirect3DDevice9* m_pDevice = nullptr;
  IDirect3DTexture9* m_pFontTexture = nullptr;
  IDirect3DTexture9* m_pBackground = nullptr;
  IDirect3DStateBlock9* m_pSavedStates = nullptr;
  int m_nWidth = 1024;
  int m_nHeight = 768;
  std::string m_Glyphs;  // UTF-8 of every character the atlas holds
  std::string m_Texts;   // the texts the glyphs were last gathered from
  std::unordered_map<std::string, std::string> m_Utf8;
  bool m_bFontBuilt = false;
  bool m_bRestoreBackground = true;
};
