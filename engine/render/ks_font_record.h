// Fonts and debug text of the back end. Engine font objects (KsFont) draw through D3DX fonts
// kept in the process-wide font table; the object holds its font index. Every device also has
// four fixed "Terminal" debug fonts (12, 16, 20 and 36 pixels) with which the engine writes
// diagnostic text inside a scene of its own. D3DX fonts follow device loss: the device reset
// calls KSLoseFonts before Reset and KSRestoreFonts after it.
#pragma once

#include "engine/render/ks_device_record.h"

class KsFont;

struct KSFontRecord {
  KsFont* pFont;  // the owner: face name and height are read from it
  ID3DXFont* pD3DXFont;
};

// A D3DX font for the font object (weight 700 when bold, Big5 character set when the face
// starts with a byte of 0x80 or more): its font index, or -1.
int KSCreateFont(int deviceIndex, KsFont* font, int bold, int italic);
// Releases the font record; nothing for an unknown index or a font of another device.
void KSReleaseFont(int deviceIndex, int fontIndex);
// Draws the text unclipped at (x, y) and returns its measured width in pixels (0 and nothing
// drawn without a device or font record).
int KSDrawFontText(int deviceIndex, int fontIndex, int x, int y, const char* text, BYTE red, BYTE green, BYTE blue,
                   BYTE alpha);
// Sets the viewport of a viewport record (or of the device's default viewport for -1 or a
// slot without a record) unless it is the one last set, then BeginScene; 0 without a device.
HRESULT KSBeginViewportScene(int deviceIndex, int viewportIndex);
HRESULT KSEndScene(int deviceIndex);

// Debug text: size codes 1..4 select the 12, 16, 20 and 36 pixel fonts; any other code leaves
// the device without a debug font (begin, draw and end then do nothing). One debug-text scene
// at a time for all devices.
void KSSelectDebugFont(int deviceIndex, int sizeCode);
void KSBeginDebugText(int deviceIndex);
void KSDrawDebugText(int deviceIndex, int x, int y, const char* text, BYTE red, BYTE green, BYTE blue, BYTE alpha);
void KSEndDebugText(int deviceIndex);
int KSIsDebugTextOpen();

// OnLostDevice / OnResetDevice of the device's debug fonts and of every font record.
void KSLoseFonts(KSDeviceRecord* record);
void KSRestoreFonts(KSDeviceRecord* record);

// Closes the debug-text scene flag (tests).
void KSResetDebugText();
