// Present, device reset and window resize of the back end. KSPresent shows a device's back
// buffer and notices a lost device; KSResetDevice releases what the default pool holds, resets
// the device and rebuilds what the back end needs (surfaces, caches, default states, fonts),
// leaving buffers, render targets and textures to come back on their next use; KSResizeWindow
// changes size and mode, resizes the window and resets at once. The world calls these.
//
// Lost device: full screen, each present only polls until the device is resettable, then the
// next present resets it. Windowed, the first failing present that the cooperative level
// confirms resets at once, waiting for a resettable device while serving window messages; the
// wait ends on WM_QUIT or after KS_RESET_WAIT_MS, and the device then stays lost (released)
// for the next present to try again.
#pragma once

#include "engine/render/ks_device_record.h"

constexpr DWORD KS_RESET_WAIT_MS = 10000;

void KSPresent(int deviceIndex);
// immediate 0 waits until the device is resettable and checks Reset; 1 resets at once.
void KSResetDevice(KSDeviceRecord* record, int immediate);
void KSResetDeviceByIndex(int deviceIndex, int immediate);
// 1 when done, 0 for a bad index; a depth below 0 keeps the record's depth.
int KSResizeWindow(int deviceIndex, int width, int height, int depth, int fullScreen);
void KSForgetCurrentShader(int deviceIndex);
// Copies the characters at even positions; returns the address of the terminating zero.
char* KSCopyEvenCharacters(char* destination, const char* source);
