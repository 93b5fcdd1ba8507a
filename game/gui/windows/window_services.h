// What the field's small 2D windows (the window manager, the map toolbar, the confirmation
// window, the notice log and the slide-in panels) use of their neighbours: the general menu's
// pictures and panels (MenuPanels) and the field's party and companion operations
// (MapToolBarField). Both are installed by their owners; until then a stand-in of each is in
// place: MenuPanels draws picture files found as ".tga" onto the 2D back surface and knows
// no panel, MapToolBarField answers as a field without a party.
#pragma once

#include "platform/win32/win_types.h"

class CQKSurface;

class MenuPanels {
 public:
  virtual ~MenuPanels() = default;
  // Draws a picture file ("UI\Map\TL_Tip001") stretched into the rectangle of the back
  // surface; the pictures are cached by name.
  virtual void ShowImageFile(const RECT* pRect, const char* pszName, int nAlpha, float fScaleX, float fScaleY);
  virtual void ShowMenuPanel(int /*nPanel*/, CQKSurface* /*pSurface*/) {}
  // 0 for an unknown panel.
  virtual int ShowPanelAt(int /*x*/, int /*y*/, int /*nPanel*/, CQKSurface* /*pSurface*/) { return 0; }
  virtual void ShowPanelAlpha(int /*nPanel*/, CQKSurface* /*pSurface*/, int /*nFlags*/, int /*nValue*/) {}
  // 0 and (0, 0) for an unknown panel.
  virtual int GetPanelSize(int nPanel, int* pnWidth, int* pnHeight);
  // 0 and (-1, -1) for an unknown panel.
  virtual int GetPanelPosition(int nPanel, int* pnX, int* pnY);
  virtual int IsPanelPixelOpaque(int /*nPanel*/, int /*x*/, int /*y*/) { return 0; }
  // Forgets the cached pictures (a lost device, the end of the game).
  virtual void ReleasePictures();
};

// The installed panels (the stand-in until one is installed); null re-installs the stand-in.
MenuPanels& GetMenuPanels();
void SetMenuPanels(MenuPanels* pPanels);

// The field as the map toolbar sees it: the party's companions (man ids 21 to 50) and the
// companion and workshop operations.
class MapToolBarField {
 public:
  virtual ~MapToolBarField() = default;
  virtual int IsInParty(int /*nManId*/) { return 0; }
  // The party's members with man ids 21 to 50; 0 without a party.
  virtual int CountPartyPets() { return 0; }
  // Companion kind 1..5 of a member (0: none) and its name (Big5).
  virtual int GetBasePetIndex(int /*nManId*/) { return 0; }
  virtual const char* GetManName(int /*nManId*/) { return ""; }
  // The man id of the companion that follows now (story flags) and the second word of the
  // scene block (the toolbar's picture variant).
  virtual int GetFollowingPetManId() { return 0; }
  virtual int GetSceneCompanion() { return 0; }
  virtual int GetPetState() { return -1; }
  virtual void ChangePet() {}
  virtual void ChoosePet(int /*nKind*/) {}
  // The test that selects the text ids of toolbar kind 2.
  virtual int IsKind2Alternative() { return 0; }
  virtual void EnterWorkingHouse(int /*nEntry*/) {}
};

MapToolBarField& GetMapToolBarField();
void SetMapToolBarField(MapToolBarField* pField);

// Game-wide switches the toolbar turns and the field and the notice log read (the map's is the
// game state's DisplaySwitch, saved with the game).
extern int g_bFormationOn;  // the formation button is laid out
extern int g_bTipsOn;       // notices and tips are shown

// Text through the main text object (nothing while it does not exist): item record n at (x, y).
void ShowWindowText(int x, int y, int n, const char* pszText);
// Width in pixels of a text in item record n (6 per byte without a text object).
int MeasureWindowText(int n, const char* pszText);
