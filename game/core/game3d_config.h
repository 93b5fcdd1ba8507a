// Game3D.cfg: the 3D and display options that the launcher writes and the game reads once at
// start-up (LoadGame3DConfig, before the window exists). Lines "Key=number"; a value outside
// its range, an unreadable value and any other line change nothing.
#pragma once

// The options, named after their keys; the initial values are the defaults.
struct Game3DConfigStruct {
  int RT = 0;              // 0..1 render targets of the people manager
  int NONPOW2 = 2;         // 0..2 image sizing of menu element images and the people manager
  int SpFilter = 1;        // 1..2 texture filter of the general menu's 2D pictures
  int PreCreateSp = 1;     // 0..1 dialog element sprites made when the dialog is built
  int TexSize = 0;         // 0..1 texture size choice of engine materials
  int AutoScale = 0;       // 0..2 texture scale-down level
  int LightMap = 1;        // 0..1; 0 limits the main world to one texture stage
  int ShowHeadImage = 0;   // 0..1 head portraits on the field
  int Clip = 0;            // 0..1; 1 turns the device's clipping off
  int ShowTopLayer = 1;    // 0..1 the maps' top layer is drawn
  int HighZ = 1;           // 0..1 depth-stencil choice
  int FAA = 0;             // 0..2 kept; nothing uses it
  int SwapEffect = 3;      // 1..3 swap effect of the device
  int BlendTopLayer = 0;   // 0..1 the maps' top layer is blended
  int MapMakeAllBock = 1;  // 0..1 map image blocks built when the map loads (keys spell it so)
  int ClearEveryTime = 0;  // 0..1 kept; nothing uses it
  int OutLine = 1;         // 0..1 character outlines
  float ToneWeight = 0.5f; // "ToneWeight=" 0..100, stored divided by 100
};

extern Game3DConfigStruct g_Game3DConfig;

// Reads "Game3D.cfg" from the current folder; a missing file keeps every default.
void LoadGame3DConfig();
