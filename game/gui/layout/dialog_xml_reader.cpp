/*
 * Turns a parsed XML tree into linked dialogs with their controls. HandleNode either walks the
 * root at once through ReadRoot or keeps a cursor that ReadRootStep advances piece by piece; both
 * end in ReadRootChild and ReadDialogChild, so they treat a node alike. A factory then builds each
 * control and ReadControlBlock reads it: attributes first, then children, each tried as a shared
 * child before the control's own handler sees it. Composites use the same readers for their parts.
 * Order matters throughout, since design sizes, fit flags and earlier controls act only on what is
 * read after them.
 */
#include "game/gui/layout/dialog_xml_reader.h"

#include <xercesc/dom/DOMNode.hpp>

#include <cstdint>

#include "base/gfx/screen_layer.h"
#include "game/core/game3d_config.h"
#include "game/gui/layout/dialog_reader_text.h"
#include "game/gui/menu/menu_gui.h"
#include "game/gui/menu/menu_gui_button.h"
#include "game/gui/menu/menu_gui_edit_box.h"
#include "game/gui/menu/menu_gui_list_box.h"
#include "game/gui/menu/menu_gui_slider.h"
#include "game/gui/menu/menu_gui_tree.h"
#include "game/gui/menu3d/menu_kestrel3d.h"
#include "game/gui/toolkit/gui_alloc.h"

using xercesc::DOMNode;

namespace {

struct DialogFitAttribute {
  const char* pszName;
  int nFlag;
};
constexpr DialogFitAttribute kDialogFitAttributes[] = {
    {"FitLeft", DIALOG_FIT_LEFT},         {"FitRight", DIALOG_FIT_RIGHT},
    {"FitUp", DIALOG_FIT_UP},             {"FitDown", DIALOG_FIT_DOWN},
    {"FitCenter_H", DIALOG_FIT_CENTER_H}, {"FitCenter_V", DIALOG_FIT_CENTER_V},
};

// The flag of a fit attribute, 0 for any other name.
int DialogFitFlag(const std::string& name) {
  for (const DialogFitAttribute& fit : kDialogFitAttributes)
    if (name == fit.pszName) return fit.nFlag;
  return 0;
}

// The layouts switch things on and off with these spellings only.
bool IsLayoutTrue(const std::string& value) { return value == "true" || value == "TRUE"; }
// Not the opposite of IsLayoutTrue: a text such as "True", "1" or an empty one is neither, and the
// "Parallel" reader then keeps its switch as it stands.
bool IsLayoutFalse(const std::string& value) { return value == "false" || value == "FALSE"; }

// A rectangle under the placement rule.
struct PlacementBox {
  // Carries all four values along, so an attribute that changes one of them passes its partner on
  // unchanged: with only "Width" given, SetSize still gets the present height.
  int x, y, width, height;
};

// Which attributes a placement child holds: "X" and "Y" of "Position", "Width" and "Height" of
// "Size", all four of a dialog's "Area".
enum PlacementAttributes : unsigned { PLACE_LOCATION = 1, PLACE_SIZE = 2 };

// The placement rule over the attributes of the node in document order. apply(box, bSize) is
// called after each change, with bSize telling whether the size or the location changed; it
// writes the box to its owner and reads back what the owner made of it. Sums and halvings run
// in 64 bits, so no value of a file overflows (the result wraps into 32 bits).
template <class Apply>
void PlaceByLayout(const DialogXMLReader& reader, const DOMNode* pNode, unsigned nWhich, int nFit, PlacementBox box,
                   Apply&& apply) {
  const int64_t W = GetScreenWidth(), H = GetScreenHeight();
  // How much larger the client area is than the design: 1280 against 1024 gives dx = 256, and a
  // smaller client gives a negative shift. While the file has given no design size both are 0.
  const int64_t dx = W - reader.GetDesignWidth(), dy = H - reader.GetDesignHeight();
  ForEachXMLAttribute(pNode, [&](const DOMNode* pAttribute) {
    const std::string name = LayoutName(reader, pAttribute);
    const bool bLocation = (nWhich & PLACE_LOCATION) && (name == "X" || name == "Y");
    const bool bSize = (nWhich & PLACE_SIZE) && (name == "Width" || name == "Height");
    if (!bLocation && !bSize) return;
    const int v = XMLTextToInt(LayoutValue(reader, pAttribute));
    if (name == "X") {
      // At the design width an X is taken as written, even with FitCenter_H. Otherwise FitRight
      // shifts it and goes before FitCenter_H: with dx = 256, X = 700 gives 956. FitCenter_H
      // without FitRight drops the X and makes no apply call, leaving the place to the "Width"
      // branch.
      if (dx == 0)
        box.x = v;
      else if (nFit & DIALOG_FIT_RIGHT)
        box.x = static_cast<int>(v + dx);
      else if (!(nFit & DIALOG_FIT_CENTER_H))
        box.x = v;
      else
        return;
      apply(box, false);
    } else if (name == "Y") {
      if (dy == 0)
        box.y = v;
      else if (nFit & DIALOG_FIT_DOWN)
        box.y = static_cast<int>(v + dy);
      else if (!(nFit & DIALOG_FIT_CENTER_V))
        box.y = v;
      else
        return;
      apply(box, false);
    } else if (name == "Width") {
      // The size goes out first and the centring follows as a second change, reckoned from the
      // file's value and not from what the owner made of it. A client width of 1280 and a width of
      // 300 give x = 490; a width of 1301 gives -21 / 2 = -10.
      box.width = v;
      apply(box, true);
      // This replaces an x already applied, even one from FitRight. An "X" read after the width
      // can in turn replace the centred value, when dx is 0 or FitRight is set, so the order of
      // attributes and children counts.
      if (nFit & DIALOG_FIT_CENTER_H) {
        box.x = static_cast<int>((W - v) / 2);
        apply(box, false);
      }
    } else {
      box.height = v;
      apply(box, true);
      if (nFit & DIALOG_FIT_CENTER_V) {
        box.y = static_cast<int>((H - v) / 2);
        apply(box, false);
      }
    }
  });
}

// A control is placed through its own (virtual) SetLocation and SetSize.
void PlaceControlByLayout(const DialogXMLReader& reader, const DOMNode* pNode, unsigned nWhich,
                          MenuGUIControl* pControl) {
  // The flags are fetched once, before the walk, so they must already be set; ReadControlBlock
  // sees to that by reading a control's attributes before its children.
  PlaceByLayout(reader, pNode, nWhich, pControl->GetFitFlags(),
                {pControl->m_x, pControl->m_y, pControl->m_width, pControl->m_height},
                [pControl](PlacementBox& box, bool bSize) {
                  if (bSize)
                    pControl->SetSize(box.width, box.height);
                  else
                    pControl->SetLocation(box.x, box.y);
                  // An overridden SetLocation or SetSize may adjust what it is given, so the box
                  // is refreshed from the control and the next change builds on its real state.
                  box = {pControl->m_x, pControl->m_y, pControl->m_width, pControl->m_height};
                });
}

// Frees a part that its composite did not take.
template <class T>
void DropPart(T* pPart) {
  GUIDelete(pPart);
}

}  // namespace

// Which of the shared children a control reader takes.
enum DialogSharedTake : unsigned {
  // Bits of ControlReading::nTakes. A shared name whose bit is missing is not swallowed: it goes
  // on to the control's own handler.
  TAKE_PLACEMENT = 1,
  TAKE_ELEMENT = 2,
  TAKE_GROUP = 4,
  TAKE_EMPTY_GROUP = 8,  // the static's: an empty text gives group 0
  TAKE_PARENT = 16,
  TAKE_MOTION = 32,
  TAKE_PARALLEL = 64,
};

// What a control reader keeps while it walks one control's children: the parallelogram values
// as they stand (a new control starts with the switch off and A, B, C at 0).
struct DialogXMLReader::ControlReading {
  // Must stay the first member: ReadControlBlock sets it by position with reading{nTakes} and
  // leaves the others to their defaults.
  unsigned nTakes;
  BYTE bParallel = 0;
  float fA = 0.0f, fB = 0.0f, fC = 0.0f;
};

DialogXMLReader::DialogXMLReader(MenuKestrel3D* pMenuKestrel3D) : m_pMenuKestrel3D(pMenuKestrel3D) {}

DialogXMLReader::~DialogXMLReader() = default;

// A flag, not a zero value, tells whether the file gave a size, so a written 0 counts as a design
// width of 0 and dx becomes the full client width. Until then the client size stands in and
// nothing is shifted.
int DialogXMLReader::GetDesignWidth() const { return m_bDesignWidthSet ? m_nDesignWidth : GetScreenWidth(); }
int DialogXMLReader::GetDesignHeight() const { return m_bDesignHeightSet ? m_nDesignHeight : GetScreenHeight(); }

int DialogXMLReader::HandleNode(const DOMNode* pNode) {
  // The choice is made here, during the parse, so DeferRoot has to be called before it.
  if (!m_bDeferRoot) return ReadRoot(pNode);
  // Kept for ReadRootStep: the document lives as long as this reader parses nothing else.
  m_pNextRootChild = FirstXMLChildElement(pNode);
  m_pNextDialogChild = nullptr;
  return 1;
}

// ---- The file and its dialogs ----

int DialogXMLReader::ReadRoot(const DOMNode* pRoot) {
  // The callback has no way to end the walk: after a failure the remaining children are still
  // visited, but the test skips them and the 0 is kept.
  int nResult = 1;
  ForEachXMLChildElement(pRoot, [&](const DOMNode* pChild) {
    if (nResult) nResult = ReadRootChild(pChild, true);
  });
  return nResult;
}

int DialogXMLReader::ReadRootStep() {
  // Children of the dialog begun last come first; the root cursor moves on only once they are used
  // up. With Default_Width, Default_Height and one Dialog of two children, the first call reads
  // both sizes and the dialog's attributes and returns 0, the second reads one child and returns
  // 0, the third reads the other and returns 1.
  if (m_pNextDialogChild) {
    const DOMNode* pChild = m_pNextDialogChild;
    m_pNextDialogChild = NextXMLSiblingElement(pChild);
    ReadDialogChild(pChild, m_pLastDialog);
  } else {
    while (m_pNextRootChild) {
      const DOMNode* pChild = m_pNextRootChild;
      const MenuGUI* pLastBefore = m_pLastDialog;
      m_pNextRootChild = NextXMLSiblingElement(pChild);
      // Clearing the cursor makes the failure final: m_pNextDialogChild is null in this branch, so
      // further calls read nothing and return 1 again.
      if (!ReadRootChild(pChild, false)) {
        m_pNextRootChild = nullptr;
        return 1;
      }
      if (m_pLastDialog != pLastBefore) break;  // a dialog was begun: that is the step
    }
  }
  return m_pNextRootChild || m_pNextDialogChild ? 0 : 1;
}

// Returns 0 only when the dialog object could not be made; an unknown name is passed over with 1.
int DialogXMLReader::ReadRootChild(const DOMNode* pChild, bool bWhole) {
  const std::string name = LayoutName(*this, pChild);
  if (name == "Dialog") {
    MenuGUI* pDialog = GUINew<MenuGUI>(__FILE__, __LINE__);
    if (!pDialog) return 0;
    KsID dwScene = 0, dwViewport = 0;
    if (m_pMenuKestrel3D) m_pMenuKestrel3D->CreateDialogScene(&dwScene, &dwViewport);
    pDialog->SetMenuScene(dwScene, dwViewport);
    // The dialog joins the two-way chain before its contents are read, so it can be reached from
    // GetFirstDialog while its controls are still being made. m_pLastDialog may move only after
    // the old last dialog has been linked.
    if (!m_pFirstDialog) {
      m_pFirstDialog = pDialog;
    } else {
      m_pLastDialog->SetNextDialog(pDialog);
      pDialog->SetPrevDialog(m_pLastDialog);
    }
    m_pLastDialog = pDialog;
    if (bWhole) {
      ReadDialog(pChild, pDialog);
    } else {
      // In step mode the children wait on the cursor. ReadRootStep later reads them into
      // m_pLastDialog, which must therefore stay this dialog until they are used up.
      ReadDialogAttributes(pChild, pDialog);
      m_pNextDialogChild = FirstXMLChildElement(pChild);
    }
  } else if (name == "Default_Width") {
    m_nDesignWidth = XMLTextToInt(LayoutText(*this, pChild));
    m_bDesignWidthSet = true;
  } else if (name == "Default_Height") {
    m_nDesignHeight = XMLTextToInt(LayoutText(*this, pChild));
    m_bDesignHeightSet = true;
  }
  return 1;
}

void DialogXMLReader::ReadDialog(const DOMNode* pNode, MenuGUI* pDialog) {
  if (!pNode || !pDialog) return;
  ReadDialogAttributes(pNode, pDialog);
  ForEachXMLChildElement(pNode, [&](const DOMNode* pChild) { ReadDialogChild(pChild, pDialog); });
}

void DialogXMLReader::ReadDialogAttributes(const DOMNode* pNode, MenuGUI* pDialog) {
  ForEachXMLAttribute(pNode, [&](const DOMNode* pAttribute) {
    const std::string name = LayoutName(*this, pAttribute);
    if (name == "Name") {
      pDialog->SetName(CutLayoutText(LayoutValue(*this, pAttribute)).c_str());
    } else if (const int nFlag = DialogFitFlag(name)) {
      // Each flag spelled true goes over in its own call; any other value makes no call and so
      // clears nothing.
      if (IsLayoutTrue(LayoutValue(*this, pAttribute))) pDialog->SetFitFlags(nFlag);
    }
  });
}

void DialogXMLReader::ReadDialogChild(const DOMNode* pChild, MenuGUI* pDialog) {
  const std::string name = LayoutName(*this, pChild);
  // Every name but "Area" is offered to the control factory, whose answer is dropped, so an
  // unknown element is skipped silently.
  if (name != "Area") {
    ReadControl(pChild, name, pDialog);
    return;
  }
  POINT pt;
  // The walk starts from the dialog's present place and size. Unlike with controls, the box is not
  // read back after a change, so later attributes build on the values computed from the file.
  pDialog->GetLocation(pt);
  PlaceByLayout(*this, pChild, PLACE_LOCATION | PLACE_SIZE, pDialog->GetFitFlags(),
                {pt.x, pt.y, pDialog->GetWidth(), pDialog->GetHeight()},
                [pDialog](const PlacementBox& box, bool bSize) {
                  if (bSize)
                    pDialog->SetSize(box.width, box.height);
                  else
                    pDialog->SetLocation(box.x, box.y);
                });
}

// ---- The control factory ----

template <class T, class Read>
void DialogXMLReader::MakeControl(const DOMNode* pNode, MenuGUI* pDialog, Read read, bool bUpdateRects) {
  // The control is read in full before it joins the dialog, so its name, place and parts are
  // already set when AddControl receives it.
  T* pControl = GUINew<T>(__FILE__, __LINE__, pDialog);
  if (!pControl) return;
  (this->*read)(pNode, pControl);
  // Has to follow the read, which may still move or resize the control; only the check box and the
  // radio button ask for it.
  if (bUpdateRects) pControl->UpdateRects();
  // A control the dialog could not take (traced by the dialog) has no owner: free it.
  if (FAILED(pDialog->AddControl(pControl))) GUIDelete(pControl);
}

// True means the name is known, not that a control was added: it is also the answer for the two
// names that add nothing, and when a control could not be made or was refused by the dialog.
bool DialogXMLReader::ReadControl(const DOMNode* pNode, const std::string& name, MenuGUI* pDialog) {
  if (name == "Static")
    MakeControl<MenuGUIStatic>(pNode, pDialog, &DialogXMLReader::ReadStatic, false);
  else if (name == "Button")
    MakeControl<MenuGUIButton>(pNode, pDialog, &DialogXMLReader::ReadButton, false);
  else if (name == "CheckBox")
    MakeControl<MenuGUICheckBox>(pNode, pDialog, &DialogXMLReader::ReadCheckBox, true);
  else if (name == "RadioButton")
    MakeControl<MenuGUIRadioButton>(pNode, pDialog, &DialogXMLReader::ReadRadioButton, true);
  else if (name == "Slider")
    MakeControl<MenuGUISlider>(pNode, pDialog, &DialogXMLReader::ReadSlider, false);
  else if (name == "EditBox")
    MakeControl<MenuGUIEditBox>(pNode, pDialog, &DialogXMLReader::ReadEditBox, false);
  else if (name == "ListBox")
    MakeControl<MenuGUIListBox>(pNode, pDialog, &DialogXMLReader::ReadListBox, false);
  else if (name == "ScrollBar")
    MakeControl<MenuGUIScrollBar>(pNode, pDialog, &DialogXMLReader::ReadScrollBar, false);
  else if (name == "Tree")
    MakeControl<MenuGUITree>(pNode, pDialog, &DialogXMLReader::ReadTree, false);
  else if (name == "ComboBox")
    ReadComboBox(pNode, nullptr);  // no control exists for these: nothing is added
  else if (name == "ImeEditBox")
    ReadImeEditBox(pNode, nullptr);
  else
    return false;
  return true;
}

template <class T, class Read>
T* DialogXMLReader::ReadPart(const DOMNode* pNode, MenuGUIControl* pComposite, Read read) {
  // The part is made for the composite's dialog but not passed to AddControl, so the caller has to
  // attach it or free it. The result is null when it could not be made.
  T* pPart = GUINew<T>(__FILE__, __LINE__, pComposite->GetOwnerDialog());
  if (pPart) (this->*read)(pNode, pPart);
  return pPart;
}

// ---- The block every control reader shares ----

void DialogXMLReader::ReadControlAttributes(const DOMNode* pNode, MenuGUIControl* pControl) {
  ForEachXMLAttribute(pNode, [&](const DOMNode* pAttribute) {
    const std::string name = LayoutName(*this, pAttribute);
    if (name == "Name") {
      pControl->SetName(CutLayoutText(LayoutValue(*this, pAttribute)).c_str());
    } else if (name == "Default") {
      if (XMLTextToInt(LayoutValue(*this, pAttribute)) != 0) pControl->SetDefault(1);
    } else if (name == "Customize") {
      pControl->SetColorSet(XMLTextToInt(LayoutValue(*this, pAttribute)));
    } else if (const int nFlag = DialogFitFlag(name)) {
      if (IsLayoutTrue(LayoutValue(*this, pAttribute))) pControl->SetFitFlags(nFlag);
    }
  });
}

// True when the child was dealt with, even without effect, such as a parent that was not found;
// only false lets the control's own handler see it.
bool DialogXMLReader::ReadSharedChild(const DOMNode* pChild, const std::string& name, MenuGUIControl* pControl,
                                      ControlReading& reading) {
  const unsigned nTakes = reading.nTakes;
  if ((nTakes & TAKE_PLACEMENT) && (name == "Position" || name == "Size")) {
    PlaceControlByLayout(*this, pChild, name == "Position" ? PLACE_LOCATION : PLACE_SIZE, pControl);
  } else if ((nTakes & TAKE_ELEMENT) && name == "Element") {
    MenuGUIElement* pElement = GUINew<MenuGUIElement>(__FILE__, __LINE__, pControl);
    if (!pElement) return true;
    // The element is filled first, then with PreCreateSp at 1 its image is loaded at once instead
    // of being left for later, then it is handed over. One the control refuses still belongs to
    // the reader, which frees it.
    ReadElement(pChild, pElement);
    if (g_Game3DConfig.PreCreateSp == 1) pElement->LoadImage();
    if (FAILED(pControl->AddElement(pElement))) GUIDelete(pElement);
  } else if ((nTakes & (TAKE_GROUP | TAKE_EMPTY_GROUP)) && name == "Group") {
    const std::string text = LayoutText(*this, pChild);
    if (!text.empty() || (nTakes & TAKE_EMPTY_GROUP)) pControl->SetGroup(XMLTextToInt(text));
  } else if ((nTakes & TAKE_PARENT) && name == "Parent") {
    // Only controls already added can be found: the one being read is not in the dialog yet.
    const std::string text = LayoutText(*this, pChild);
    MenuGUI* pDialog = pControl->GetOwnerDialog();
    if (!text.empty() && pDialog)
      if (MenuGUIControl* pParent = pDialog->FindControl(text.c_str(), MENU_CONTROL_ANY)) pControl->SetParent(pParent);
  } else if ((nTakes & TAKE_MOTION) && (name == "FadeIn" || name == "FadeOut")) {
    ReadMotion(pChild, pControl, name == "FadeIn");
  } else if ((nTakes & TAKE_PARALLEL) && name == "Parallel") {
    ForEachXMLAttribute(pChild, [&](const DOMNode* pAttribute) {
      const std::string attribute = LayoutName(*this, pAttribute);
      // A, B and C land in the reading, so values not named here keep what an earlier "Parallel"
      // of this control gave. A first one with A = 2 and the text true, then one with only B = 3
      // and no text, end as on, 2, 3, 0.
      float* pValue = attribute == "A" ? &reading.fA : attribute == "B" ? &reading.fB : attribute == "C" ? &reading.fC
                                                                                                          : nullptr;
      if (pValue) *pValue = XMLTextToFloat(LayoutValue(*this, pAttribute));
    });
    const std::string text = LayoutText(*this, pChild);
    if (IsLayoutTrue(text))
      reading.bParallel = 1;
    else if (IsLayoutFalse(text))
      reading.bParallel = 0;
    pControl->SetParallel(reading.bParallel, reading.fA, reading.fB, reading.fC);
  } else {
    return false;
  }
  return true;
}

template <class Own>
void DialogXMLReader::ReadControlBlock(const DOMNode* pNode, MenuGUIControl* pControl, unsigned nTakes, Own&& own) {
  if (!pNode || !pControl) return;
  ReadControlAttributes(pNode, pControl);
  // One reading per control: a part read inside own() runs its own ReadControlBlock and so does
  // not touch the values of its composite.
  ControlReading reading{nTakes};
  ForEachXMLChildElement(pNode, [&](const DOMNode* pChild) {
    const std::string name = LayoutName(*this, pChild);
    if (!ReadSharedChild(pChild, name, pControl, reading)) own(pChild, name);
  });
}

// ---- Simple controls ----

void DialogXMLReader::ReadStatic(const DOMNode* pNode, MenuGUIStatic* pStatic) {
  ReadControlBlock(pNode, pStatic, TAKE_PLACEMENT | TAKE_ELEMENT | TAKE_EMPTY_GROUP | TAKE_MOTION | TAKE_PARALLEL,
                   [&](const DOMNode* pChild, const std::string& name) {
                     if (name != "ViewPort") return;
                     // The scene id goes into the view record before "ViewPort" is read, and
                     // CreateViewPort comes last, once the record is filled. Without a menu scene
                     // the id is 0.
                     pStatic->GetView().dwSceneID = m_pMenuKestrel3D ? m_pMenuKestrel3D->CreateViewScene() : 0;
                     ReadViewPort(pChild, pStatic);
                     pStatic->CreateViewPort();
                   });
}

void DialogXMLReader::ReadButtonChildren(const DOMNode* pNode, MenuGUIButton* pButton, bool bRadio) {
  const unsigned nTakes = TAKE_PLACEMENT | TAKE_ELEMENT | TAKE_GROUP | TAKE_PARENT | TAKE_MOTION;
  ReadControlBlock(pNode, pButton, bRadio ? nTakes : nTakes | TAKE_PARALLEL,
                   [&](const DOMNode* pChild, const std::string& name) {
                     if (name == "Tip") {
                       pButton->SetTip(CutLayoutText(LayoutText(*this, pChild)).c_str());
                     } else if (bRadio && name == "ButtonGroup") {
                       const std::string text = LayoutText(*this, pChild);
                       // The cast holds because only ReadRadioButton passes bRadio as true; a new
                       // caller must keep to that.
                       if (!text.empty())
                         static_cast<MenuGUIRadioButton*>(pButton)->SetButtonGroup(XMLTextToInt(text));
                     }
                   });
}

void DialogXMLReader::ReadButton(const DOMNode* pNode, MenuGUIButton* pButton) {
  ReadButtonChildren(pNode, pButton, false);
}

void DialogXMLReader::ReadCheckBox(const DOMNode* pNode, MenuGUICheckBox* pCheckBox) {
  ReadButtonChildren(pNode, pCheckBox, false);
}

void DialogXMLReader::ReadRadioButton(const DOMNode* pNode, MenuGUIRadioButton* pRadioButton) {
  ReadButtonChildren(pNode, pRadioButton, true);
}

// ---- Composite controls ----

void DialogXMLReader::ReadSlider(const DOMNode* pNode, MenuGUISlider* pSlider) {
  ReadControlBlock(pNode, pSlider, TAKE_PLACEMENT | TAKE_ELEMENT | TAKE_GROUP | TAKE_PARENT | TAKE_MOTION,
                   [&](const DOMNode* pChild, const std::string& name) {
                     if (name == "Button")
                       pSlider->SetThumb(ReadPart<MenuGUIButton>(pChild, pSlider, &DialogXMLReader::ReadButton));
                   });
}

void DialogXMLReader::ReadEditBox(const DOMNode* pNode, MenuGUIEditBox* pEditBox) {
  ReadControlBlock(pNode, pEditBox, TAKE_PLACEMENT | TAKE_ELEMENT | TAKE_GROUP | TAKE_MOTION,
                   [&](const DOMNode* pChild, const std::string& name) {
                     if (name != "Static") return;
                     MenuGUIStatic* pPart = ReadPart<MenuGUIStatic>(pChild, pEditBox, &DialogXMLReader::ReadStatic);
                     if (!pPart) return;
                     // The role is the part's own "Name", known only after the part is read, so
                     // one with an unmatched name is built in full and then freed.
                     const std::string role = pPart->GetName();
                     if (role == "Caret")
                       pEditBox->SetCaretControl(pPart);
                     else if (role == "Select")
                       pEditBox->SetSelectionControl(pPart);
                     else
                       DropPart(pPart);
                   });
}

void DialogXMLReader::ReadListBox(const DOMNode* pNode, MenuGUIListBox* pListBox) {
  ReadControlBlock(pNode, pListBox, TAKE_PLACEMENT | TAKE_ELEMENT | TAKE_GROUP | TAKE_MOTION,
                   [&](const DOMNode* pChild, const std::string& name) {
                     // The scroll bar needs no role name. It is a composite itself, so its track
                     // and buttons are read and attached inside this call.
                     if (name == "ScrollBar") {
                       pListBox->SetScrollBar(
                           ReadPart<MenuGUIScrollBar>(pChild, pListBox, &DialogXMLReader::ReadScrollBar));
                       return;
                     }
                     if (name != "Static") return;
                     MenuGUIStatic* pPart = ReadPart<MenuGUIStatic>(pChild, pListBox, &DialogXMLReader::ReadStatic);
                     if (!pPart) return;
                     const std::string role = pPart->GetName();
                     if (role == "ItemData")
                       pListBox->SetRowControl(pPart);
                     else if (role == "Select")
                       pListBox->SetSelectionMarker(pPart);
                     else
                       DropPart(pPart);
                   });
}

void DialogXMLReader::ReadScrollBar(const DOMNode* pNode, MenuGUIScrollBar* pScrollBar) {
  // "Element", "Group" and "Parent" are not taken here: they reach the handler below, which
  // ignores them.
  ReadControlBlock(pNode, pScrollBar, TAKE_PLACEMENT | TAKE_MOTION,
                   [&](const DOMNode* pChild, const std::string& name) {
                     // Any "Static" goes in as the track whatever its name, while the buttons are
                     // told apart by theirs.
                     if (name == "Static") {
                       pScrollBar->SetTrackControl(
                           ReadPart<MenuGUIStatic>(pChild, pScrollBar, &DialogXMLReader::ReadStatic));
                       return;
                     }
                     if (name != "Button") return;
                     MenuGUIButton* pPart = ReadPart<MenuGUIButton>(pChild, pScrollBar, &DialogXMLReader::ReadButton);
                     if (!pPart) return;
                     const std::string role = pPart->GetName();
                     if (role == "UpArrow")
                       pScrollBar->SetUpArrow(pPart);
                     else if (role == "DownArrow")
                       pScrollBar->SetDownArrow(pPart);
                     else if (role == "Thumb")
                       pScrollBar->SetThumb(pPart);
                     else
                       DropPart(pPart);
                   });
}

void DialogXMLReader::ReadTree(const DOMNode* pNode, MenuGUITree* pTree) {
  ReadControlBlock(pNode, pTree, TAKE_PLACEMENT | TAKE_ELEMENT | TAKE_GROUP | TAKE_MOTION,
                   [&](const DOMNode* pChild, const std::string& name) {
                     if (name == "TreeSize" || name == "Interval") {
                       // Without attributes the tree keeps its setting. With only one of the two,
                       // the other goes over as 0: "TreeSize" with Row = 4 alone calls
                       // SetTreeSize(4, 0).
                       if (!HasXMLAttributes(pChild)) return;
                       const bool bSize = name == "TreeSize";
                       int a = 0, b = 0;
                       ForEachXMLAttribute(pChild, [&](const DOMNode* pAttribute) {
                         const std::string attribute = LayoutName(*this, pAttribute);
                         if (attribute == (bSize ? "Row" : "X"))
                           a = XMLTextToInt(LayoutValue(*this, pAttribute));
                         else if (attribute == (bSize ? "Col" : "Y"))
                           b = XMLTextToInt(LayoutValue(*this, pAttribute));
                       });
                       // "Row" counts the cells side by side (the columns), "Col" the lines.
                       if (bSize)
                         pTree->SetTreeSize(a, b);
                       else
                         pTree->SetInterval(a, b);
                     } else if (name == "Button") {
                       pTree->SetCellTemplate(ReadPart<MenuGUIButton>(pChild, pTree, &DialogXMLReader::ReadButton));
                     } else if (name == "Static") {
                       pTree->SetLineTemplate(ReadPart<MenuGUIStatic>(pChild, pTree, &DialogXMLReader::ReadStatic));
                     }
                   });
}
