// Checks of a screen's sample layout as a player reads it, shared by the screens' tests: the
// labels and pictures a framed box holds lie inside the frame of its panel picture, and the
// captions the layout itself gives are Big5, not English words. Each returns the faults found,
// one line each ("dialog/control/element: what"), so that a test prints them all at once.
#pragma once

#include <cmath>
#include <string>
#include <vector>

#include "game/gui/menu/menu_gui.h"
#include "game/gui/menu/menu_gui_control.h"
#include "game/gui/menu/menu_gui_element.h"
#include "game/gui/menu/menu_gui_list_box.h"

namespace wq7::test {

// The panel pictures of the sample set with a frame, and the share of the box the frame takes
// when the picture is stretched over it: MG_Panel's 2 of 64 pixels across and 2 of 32 down,
// TM_Pannel's 2 of 32 both ways.
struct FramedPicture {
  const char* pszImage;
  int nAcross, nDown;
};
inline constexpr FramedPicture kFramedPictures[] = {{"MG_Panel", 32, 16}, {"TM_Pannel", 16, 16}};
// The height of a text line of the sample's fonts.
inline constexpr int kLabelHeight = 16;

// The frame of a control's own framed picture: the element showing all of the picture over the
// whole control. False when it has none.
inline bool ControlFrame(MenuGUIControl* p, const MenuGUIElement** ppBack, float* pfX, float* pfY) {
  for (int i = 0; i < p->GetMenuElementCount(); ++i) {
    const MenuGUIElement* e = p->GetMenuElement(i);
    for (const FramedPicture& f : kFramedPictures) {
      const double* uv = e->m_StateRect[0];
      const bool bWhole = std::fabs(uv[2] - uv[0]) == 1.0 && std::fabs(uv[3] - uv[1]) == 1.0;
      if (std::string(e->m_szImage) != f.pszImage || !bWhole || e->m_fOffsetX[0] != 0 || e->m_fOffsetY[0] != 0 ||
          e->m_nWidth != p->m_width || e->m_nHeight != p->m_height)
        continue;
      *ppBack = e;
      *pfX = static_cast<float>(p->m_width) / static_cast<float>(f.nAcross);
      *pfY = static_cast<float>(p->m_height) / static_cast<float>(f.nDown);
      return true;
    }
  }
  return false;
}

// Every element of a framed box that lies over the box lies within its frame: a label (its left
// edge and its line) or a picture (all of it). Elements wholly outside the box (a list's column
// titles above it) are not the box's.
inline std::vector<std::string> LabelsOnFrames(MenuGUI* pFirst) {
  std::vector<std::string> faults;
  for (MenuGUI* d = pFirst; d; d = d->GetNextDialog())
    for (int c = 0; c < d->GetControlCount(); ++c) {
      MenuGUIControl* p = d->GetControl(c);
      const MenuGUIElement* pBack = nullptr;
      float fx = 0, fy = 0;
      if (!ControlFrame(p, &pBack, &fx, &fy)) continue;
      const float w = static_cast<float>(p->m_width), h = static_cast<float>(p->m_height);
      for (int i = 0; i < p->GetMenuElementCount(); ++i) {
        const MenuGUIElement* e = p->GetMenuElement(i);
        if (e == pBack) continue;
        const bool bPicture = e->m_szImage[0] != 0;
        const float x = e->m_fOffsetX[0], y = e->m_fOffsetY[0];
        const float ew = bPicture ? static_cast<float>(e->m_nWidth) : 0.0f;
        const float eh = bPicture ? static_cast<float>(e->m_nHeight) : static_cast<float>(kLabelHeight);
        if (x >= w || x + ew < 0 || y >= h || y + eh <= 0) continue;
        if (x < fx || y < fy || y + eh > h - fy || x + ew > w - fx)
          faults.push_back(std::string(d->GetName()) + "/" + p->GetName() + "/" + e->GetName() + " at (" +
                           std::to_string(static_cast<int>(x)) + ", " + std::to_string(static_cast<int>(y)) +
                           ") lies on the frame of its " + std::to_string(p->m_width) + " x " +
                           std::to_string(p->m_height) + " box");
      }
    }
  return faults;
}

// The texts the layout gives its elements (the rows' templates included) hold no Latin letter:
// a player of the game reads Big5 captions.
inline std::vector<std::string> EnglishLabels(MenuGUI* pFirst) {
  std::vector<std::string> faults;
  auto check = [&](MenuGUI* d, MenuGUIControl* p) {
    for (int i = 0; p && i < p->GetMenuElementCount(); ++i) {
      const MenuGUIElement* e = p->GetMenuElement(i);
      // Big5 trail bytes may be Latin letters: only the lead bytes' places are looked at.
      for (const char* s = e->m_szText; *s; ++s) {
        const unsigned char b = static_cast<unsigned char>(*s);
        if (b >= 0x81 && s[1]) {
          ++s;
        } else if ((b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z')) {
          faults.push_back(std::string(d->GetName()) + "/" + p->GetName() + "/" + e->GetName() + ": \"" + e->m_szText +
                           "\"");
          break;
        }
      }
    }
  };
  for (MenuGUI* d = pFirst; d; d = d->GetNextDialog())
    for (int c = 0; c < d->GetControlCount(); ++c) {
      MenuGUIControl* p = d->GetControl(c);
      check(d, p);
      if (p->GetType() == MENU_CONTROL_LISTBOX) check(d, static_cast<MenuGUIListBox*>(p)->GetRowControl());
    }
  return faults;
}

}  // namespace wq7::test
