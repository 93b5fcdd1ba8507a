// MenuGUIStatic: the passive control of the menu dialogs (type 1): pictures, labels, numbers,
// gauges and 3D views. Never hit, it takes no input and reports nothing. It is the base of the
// button (menu_gui_button.h) and brings the clone operations and the 3D view's viewport.
#pragma once

#include "game/gui/menu/menu_gui_control.h"

// Clones live in the same dialog as their source and are deleted by the source's
// RemoveClones (or its destruction, for static clones); deleting a clone lowers the source's
// clone count.
class MenuGUIStatic : public MenuGUIControl {
 public:
  explicit MenuGUIStatic(MenuGUI* pDialog);
  ~MenuGUIStatic() override;

  BOOL ContainsPoint(POINT) override { return FALSE; }
  // State: locked 5, hidden 4, enabled 0, else disabled 1; blend rate 0.5.
  void Update(float fElapsedTime, float fRate) override;
  void RemoveClones() override;
  // A copy in the same dialog, named "<name>NNN" by the new clone count; the caller adds it to
  // the dialog. Null when it cannot be made.
  virtual MenuGUIStatic* Clone();

  // The 3D view's viewport and camera over the control (inset 10, 5), for a view with a world
  // and a scene.
  void CreateViewPort();

 protected:
  // Deletes the clones of that type made from this control.
  void RemoveClonesOfType(UINT nType);
  // Fills a new control from this one; bMove copies the move record, bLock the lock flag.
  bool CopyInto(MenuGUIStatic* pClone, bool bMove, bool bLock);
};
