// The DirectInput system mouse: read from the device while acquired (with the library's
// acceleration curve), or fed from window messages otherwise. Keeps a cursor position in
// screen-layer coordinates clamped to 0..width and 0..height, the left/right edge flags and
// the wheel flags (which expire 2000 ms after they were set). The game never creates it.
#pragma once

#include "base/input/direct_input.h"

// A mouse event from a window message: position and kind (1 right-down, 2 left-down,
// 4 right-up, 8 left-up).
struct MouseMessageRecord {
  int x;
  int y;
  int kind;
};

class DirectMouseClass : public DirectInputDeviceClass {
 public:
  explicit DirectMouseClass(int immediate);
  ~DirectMouseClass() override;

  HRESULT Open(DirectInputClass* directInput, HWND window);
  void Update();
  HRESULT ClearBuffer();
  // Ignored while acquired full screen.
  void SetFromMessage(const MouseMessageRecord* record);
  int IsLButtonDown() const { return m_nLButtonDown; }
  int IsLButtonUp() const { return m_nLButtonUp; }
  int IsRButtonDown() const { return m_nRButtonDown; }
  int IsRButtonUp() const { return m_nRButtonUp; }
  void SetWheelUp();
  void SetWheelDown();
  int TakeWheelUp();
  int TakeWheelDown();
  // Null gives 1.
  int IsInRect(const RECT* rect) const;
  int IsInArea(int x, int y, int width, int height) const;
  void SetPosition(int x, int y);
  // Clamps only the coordinate that moved.
  void MoveBy(int dx, int dy);
  void SetButton(int button, BYTE state);
  // Mode 4 scales each delta by 110/180/190/200 percent for magnitudes 8/9/10/11+.
  static void Accelerate(int* dx, int* dy, int mode);
  void ApplyCursorPosition();

  int GetX() const { return m_nX; }
  int GetY() const { return m_nY; }
  BYTE GetButton(int i) const { return m_Buttons[i & 3]; }

 private:
  HRESULT ReadOnce(bool apply);
  void ClearEdgeFlags() { m_nLButtonDown = m_nLButtonUp = m_nRButtonDown = m_nRButtonUp = 0; }

  BYTE m_Buttons[4] = {};
  BYTE m_PrevButtons[4] = {};
  int m_nX = 0;
  int m_nY = 0;
  int m_nLButtonDown = 0;
  int m_nLButtonUp = 0;
  int m_nRButtonDown = 0;
  int m_nRButtonUp = 0;
  int m_nImmediate;
  int m_nWheelUp = 0;
  int m_nWheelDown = 0;
  DWORD m_dwWheelTime = 0;
};
