/*
 * Runs a page's input steps, then at most one follow-up, PlaceCursor or Activate.
 */
#include "game/screens/menu_wnd.h"

bool MenuWnd::ProcessInput() {
  int bActivate = 0, bMoved = 0, bHandled = 0;
  KeyInput(&bActivate, &bMoved, &bHandled);
  if (!bActivate && !bMoved && !bHandled) MouseInput(&bActivate, &bHandled);
  // If the steps set both flags, the move wins and Activate is skipped.
  if (bMoved) {
    PlaceCursor();
    return true;
  }
  if (bActivate) {
    Activate();
    return true;
  }
  return bHandled != 0;
}

void MenuWnd::HandleMouse(int* pnResult, int* pbClicked) {
  int bActivate = 0, bHandled = 0;
  MouseInput(&bActivate, &bHandled);
  if (pnResult) *pnResult = bHandled;
  if (pbClicked) *pbClicked = bActivate;
}
