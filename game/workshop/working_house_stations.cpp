// The station menus' closes as the menu frame runs them: each sets the workshop's closing state,
// asks for its camera move and starts the station dialog's fade-out.
#include "game/gui/menu/menu_gui.h"
#include "game/workshop/working_house.h"
#include "game/workshop/working_house_menu.h"

void CWorkingHouseMenu::CloseRecycle() {
  SetState(WHS_RECYCLE_CLOSE);
  RequestCameraMove(8);
  HideDialog();
}

void CWorkingHouseMenu::CloseCompound() {
  SetState(WHS_COMPOUND_CLOSE);
  RequestCameraMove(4);
  HideDialog();
}

void CWorkingHouseMenu::CloseLevelUp() {
  SetState(WHS_LEVELUP_CLOSE);
  RequestCameraMove(12);
  HideDialog();
}

void CWorkingHouseMenu::CloseImmortal() {
  SetState(WHS_IMMORTAL_CLOSE);
  HideDialog();
}
