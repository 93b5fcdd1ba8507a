// The field's map toolbar: a row of picture buttons in the bottom-right corner (formation,
// change companion, map, tips, workshop) that folds away behind a close/open button, a
// pop-up panel of the companions that may follow the party, and a tool tip over the button
// under the cursor. The field draws it (Render, RenderPetPanel) and hands it the cursor's
// messages every frame; MenuSelect owns it. Pictures come from "UI\Map\" through the general
// menu, tool tips from the default messages, the party and companion operations from the
// field (window_services.h).
#pragma once

#include "game/gui/windows/wnd_manager.h"

class MapToolBarWnd : public MenuPage {
 public:
  // Button kinds.
  enum Kind { kPetPanel = 0, kChangePet = 1, kNone2 = 2, kMap = 3, kNone4 = 4, kCloseOpen = 5, kNone6 = 6,
              kWorkshop = 7, kTips = 8, kFormation = 9 };
  static constexpr int kButtonSize = 27;
  static constexpr int kCloseWidth = 16;

  MapToolBarWnd();

  int Restore() override { return Init(); }
  void Release() override {}
  // Drawing through the window manager does nothing: the field draws the toolbar itself.
  void Render() override {}
  // Runs the hit test; a click on a button acts. 1 only when the workshop mode was left.
  int MsgProc(UINT uMsg, WPARAM wParam, LPARAM lParam) override;
  void Hook(int, int, int, int) override {}
  // Result 1: a button under the cursor; 2: a slot of the open companion panel.
  void HandleMouse(int* pnResult, int* pbClicked) override { HitTest(pnResult, pbClicked); }
  // Expanded: the cursor in the toolbar; folded: in its close/open part. Clears both pressed
  // flags when not.
  int IsMouseOver() override;

  int Init();
  void Layout();
  void HitTest(int* pnResult, int* pbClicked);
  // The field's drawing of the toolbar and of the companion panel.
  void Draw();
  void RenderPetPanel();
  int IsOverPetPanel();
  int CountPets();
  void BuildPetList();
  // Hands the hovered companion to the field (at most once per 800 ms, while no change is
  // pending); 1 when it did.
  int ChoosePet();
  // Sets the text id pair of every laid-out button of the kind by the current state.
  void RefreshTextIds(int nKind);

  void SetMode(int nMode);
  void SetPetChange(int bFlag) { m_bPetChange = bFlag; }
  void SetWorkshopButton(int bShown);
  void SetMapButton(int bShown);
  void SetWorkshopMode(int bOn);
  void RefreshPetVariant();
  // The map button's click and the field's M key: the game state's map switch (the preview map
  // is drawn only while it is on) and the button's own picture switch.
  void ToggleMap();

  // Dragging, as the window manager's modal window.
  void BeginDrag(int* pbFlag);
  void Drag();
  void EndDrag();

  // State for the field and for tests.
  int GetButtonCount() const { return m_nButtonCount; }
  int GetButtonKind(int i) const { return m_Buttons[i].nKind; }
  int GetHoverCounter(int i) const { return m_Buttons[i].nHoverCounter; }
  const int* GetTextIds(int i) const { return m_Buttons[i].nTextIds; }
  const char* GetPicture(int i) const { return m_Buttons[i].szPicture; }
  int GetX() const { return m_nX; }
  int GetY() const { return m_nY; }
  int GetWidth() const { return m_nWidth; }
  int IsExpanded() const { return m_bExpanded; }
  int IsWorkshopMode() const { return m_bWorkshopMode; }
  int IsPetPanelOpen() const { return m_bPetPanelOpen; }
  int GetPetCount() const { return m_nPetCount; }
  const char* GetPetName(int i) const { return m_Pets[i].szName; }
  int IsPetSelected(int i) const { return m_Pets[i].bSelected; }
  const char* GetToolTip() const { return m_pszToolTip; }

 private:
  struct Button {
    int nKind;
    DWORD bHover;
    int nHoverCounter;
    int nTextIds[2];
    char szPicture[260];
    char szPressedPicture[260];
  };
  struct PetSlot {
    int nManId;
    int nKind;
    char szName[8];
    DWORD bHover;
    DWORD bSelected;
    char szPicture[260];
    char szHighlighted[260];
  };

  void SetUpButton(int i, int nKind);
  bool TextIdsOf(int nKind, int* pnIds);
  const char* ToolTipOf(int i) const;
  int HitButtons(int* pbClicked);
  int HitPetPanel(int* pbClicked);
  int OnButtonClick(int i);
  void DrawButton(int i, int nX, bool bOverToolbar, bool bPressed);
  void DrawToolTip();

  Button m_Buttons[12] = {};
  PetSlot m_Pets[5] = {};
  int m_nButtonCount = 0;
  const char* m_pszToolTip = nullptr;
  int m_nPetCount = 0;
  int m_nX = 0, m_nY = 0, m_nWidth = 0, m_nHeight = kButtonSize;
  int m_nPanelX = 0, m_nPanelY = 0, m_nPanelWidth = 128, m_nPanelHeight = 0;
  int m_nDragX = 0, m_nDragY = 0;
  int m_nPressed = -1;
  DWORD m_bPressed = 0;
  DWORD m_bFrozen = 0;
  DWORD m_bExpanded = 1;
  DWORD m_bClosePressed = 0;
  int m_nMode = 0;
  int m_nPetsPresent = 0;
  DWORD m_bWorkshopButton = 0;
  DWORD m_bMapHidden = 0;
  DWORD m_bMapOn = 1;
  DWORD m_bPetPanelOpen = 0;
  int m_nPetVariant = 0;
  DWORD m_bTipsOn = 0;
  DWORD m_bWorkshopMode = 0;
  DWORD m_bPetChange = 0;
  DWORD m_bDragging = 0;
  bool m_bPetChanged = false;
  DWORD m_dwPetChangeTime = 0;
  bool m_bPetChosen = false;
  DWORD m_dwPetChooseTime = 0;
};
