// MenuWnd: the frame of the older 2D field pages (hero data, pet growth, pet upgrade, soul
// stone) on the in-map window base MenuPage. A page fills in open, close, render, the key and
// mouse steps and its activate step; the frame's input pass runs the steps and reports. The
// owner (OldMenuHost) hands it the input record, calls the pass and the render each frame and
// closes the page when it asks.
#pragma once

#include "game/gui/windows/wnd_manager.h"

class MenuWnd : public MenuPage {
 public:
  MenuWnd() = default;
  ~MenuWnd() override = default;

  virtual void Open() {}
  virtual void Close() {}
  void Render() override {}
  // The input pass: the key step, then (when it reported nothing) the mouse step; moved
  // places the pointer and reports true, activate runs the activate step and reports true,
  // else the handled flag.
  virtual bool ProcessInput();
  virtual void KeyInput(int* pbActivate, int* pbMoved, int* pbHandled) {
    (void)pbActivate, (void)pbMoved, (void)pbHandled;
  }
  virtual void MouseInput(int* pbActivate, int* pbHandled) { (void)pbActivate, (void)pbHandled; }
  int IsMouseOver() override { return 0; }

  // The in-map window operations in terms of the page's.
  int Restore() override {
    Open();
    return 1;
  }
  void Release() override { Close(); }
  int MsgProc(UINT, WPARAM, LPARAM) override { return ProcessInput() ? 1 : 0; }
  void Hook(int, int, int, int) override {}
  void HandleMouse(int* pnResult, int* pbClicked) override;

  int IsCloseRequested() const { return m_bCloseRequest; }
  const MenuInputState* GetInput() const { return m_pInput; }

 protected:
  // The steps after the input pass; both do nothing on the frame.
  virtual void Activate() {}
  virtual void PlaceCursor() {}
  // The input record's words the pages read (0 without a record).
  int InputKey() const { return m_pInput ? m_pInput->nKey : -1; }
  int LeftHeld() const { return m_pInput ? static_cast<int>(m_pInput->bLeftPressed) : 0; }
  int LeftClicked() const { return m_pInput ? static_cast<int>(m_pInput->bLeftReleased) : 0; }
  int RightClicked() const { return m_pInput ? static_cast<int>(m_pInput->bRightReleased) : 0; }

  int m_bCloseRequest = 0;
};
