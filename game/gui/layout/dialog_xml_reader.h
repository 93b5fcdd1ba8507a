// DialogXMLReader: reads one dialog layout file (XML, Big5) into a chain of menu dialogs
// (MenuGUI, game/gui/menu) filled with their controls. The screens do not use it directly but
// through ReadDialogLayout (dialog_layout.h), which builds the path, reads the file and ends
// the game when no dialog came of it.
//
// The file: a root element of any name whose element children are "Default_Width" and
// "Default_Height" (the design size, read where they stand: a dialog uses the values given
// before it; a dialog read before any uses the client size) and "Dialog" elements, each with
// the attributes "Name" and the six fit flags and the children "Area" and the controls.
// Controls are built by the factory table (Static, Button, CheckBox, RadioButton, Slider,
// EditBox, ListBox, ScrollBar, Tree; ComboBox and ImeEditBox add nothing) and placed by the
// placement rule: with dx = client width - design width, an "X" is moved by dx for FitRight,
// kept without FitCenter_H and left alone with it; a "Width" with FitCenter_H centres the
// control by (client width - width) / 2 (toward zero). "Y" and "Height" likewise. Names
// compare exactly except where the element vocabulary says any case.
//
// Ownership: the reader frees no dialog and no control. The dialogs, linked in file order
// (MenuGUI::GetNextDialog / GetPrevDialog), belong to whoever takes GetFirstDialog(); each
// dialog owns its controls, each control its elements and attached parts. Parts read but not
// attached (an unmatched part name) are freed at once. Main thread only.
#pragma once

#include "game/gui/xml/xml_reader.h"

class MenuGUI;
class MenuGUIControl;
class MenuGUIElement;
class MenuGUIStatic;
class MenuGUIButton;
class MenuGUICheckBox;
class MenuGUIRadioButton;
class MenuGUISlider;
class MenuGUIEditBox;
class MenuGUIListBox;
class MenuGUIScrollBar;
class MenuGUITree;
class MenuKestrel3D;

// Fit flags of dialogs and controls.
enum DIALOG_FIT_FLAG {
  DIALOG_FIT_LEFT = 1,
  DIALOG_FIT_RIGHT = 2,
  DIALOG_FIT_UP = 4,
  DIALOG_FIT_DOWN = 8,
  DIALOG_FIT_CENTER_H = 16,
  DIALOG_FIT_CENTER_V = 32,
};

using XMLElementNode = xercesc::DOMNode;

class DialogXMLReader : public XMLReader {
 public:
  // The shared menu scene (not owned; null: dialogs get no scene and statics no view).
  explicit DialogXMLReader(MenuKestrel3D* pMenuKestrel3D);
  ~DialogXMLReader() override;

  // The root element of the parsed file goes to ReadRoot.
  int HandleNode(const xercesc::DOMNode* pNode) override;

  // The walk over the root's children: 1 at the end, 0 when a dialog could not be made (the
  // dialogs made before it stay in the chain).
  int ReadRoot(const XMLElementNode* pRoot);
  // The same walk in small pieces: after DeferRoot, the parse keeps the root instead of
  // walking it, and each ReadRootStep reads one piece: the root's children up to and including
  // the next "Dialog" with that dialog's attributes, or one child of the dialog being read (its
  // area or a control). 1 once the walk is over (the end, or a dialog that could not be made), 0
  // while more remain. The kept document lives until this reader parses again or goes.
  void DeferRoot() { m_bDeferRoot = true; }
  int ReadRootStep();
  void ReadDialog(const XMLElementNode* pNode, MenuGUI* pDialog);

  // Control readers: the shared block (attributes, then children in document order) and each
  // type's own children. A null node reads nothing.
  void ReadStatic(const XMLElementNode* pNode, MenuGUIStatic* pStatic);
  void ReadButton(const XMLElementNode* pNode, MenuGUIButton* pButton);
  void ReadCheckBox(const XMLElementNode* pNode, MenuGUICheckBox* pCheckBox);
  void ReadRadioButton(const XMLElementNode* pNode, MenuGUIRadioButton* pRadioButton);
  void ReadComboBox(const XMLElementNode*, MenuGUIControl*) {}
  void ReadImeEditBox(const XMLElementNode*, MenuGUIControl*) {}
  void ReadSlider(const XMLElementNode* pNode, MenuGUISlider* pSlider);
  void ReadEditBox(const XMLElementNode* pNode, MenuGUIEditBox* pEditBox);
  void ReadListBox(const XMLElementNode* pNode, MenuGUIListBox* pListBox);
  void ReadScrollBar(const XMLElementNode* pNode, MenuGUIScrollBar* pScrollBar);
  void ReadTree(const XMLElementNode* pNode, MenuGUITree* pTree);

  // Element vocabulary: the element, one state's children (state 0..5), one state's text
  // attributes and one state's animation.
  void ReadElement(const XMLElementNode* pNode, MenuGUIElement* pElement);
  void ReadElementState(const XMLElementNode* pNode, MenuGUIElement* pElement, int nState);
  void ReadTextAttribute(const XMLElementNode* pNode, MenuGUIElement* pElement, int nState);
  void ReadAnimation(const XMLElementNode* pNode, MenuGUIElement* pElement, int nState);
  // "FadeIn" (bAppear) or "FadeOut": kinds OR-ed into the record, Start and End overwritten.
  void ReadMotion(const XMLElementNode* pNode, MenuGUIControl* pControl, int bAppear);
  // "ViewPort" into the control's view record.
  void ReadViewPort(const XMLElementNode* pNode, MenuGUIControl* pControl);

  MenuGUI* GetFirstDialog() const { return m_pFirstDialog; }
  MenuGUI* GetLastDialog() const { return m_pLastDialog; }
  // The design size in force (the client size until the file gives one).
  int GetDesignWidth() const;
  int GetDesignHeight() const;

 private:
  struct ControlReading;

  // One child of the root: a dialog (0 when it could not be made), or a design size. A dialog
  // is read whole, or with bWhole false only its attributes, its children left to ReadRootStep.
  int ReadRootChild(const XMLElementNode* pChild, bool bWhole);
  void ReadDialogAttributes(const XMLElementNode* pNode, MenuGUI* pDialog);
  // One child of a dialog: its area, or a control.
  void ReadDialogChild(const XMLElementNode* pChild, MenuGUI* pDialog);
  // The control factory for one child of a dialog; false when the name is no control.
  bool ReadControl(const XMLElementNode* pNode, const std::string& name, MenuGUI* pDialog);
  template <class T, class Read>
  void MakeControl(const XMLElementNode* pNode, MenuGUI* pDialog, Read read, bool bUpdateRects);
  // A part of a composite, made in the composite's dialog and read by its type's reader.
  template <class T, class Read>
  T* ReadPart(const XMLElementNode* pNode, MenuGUIControl* pComposite, Read read);
  // The shared block: the attributes, then each child either taken as a shared child or handed
  // to own(child, name).
  template <class Own>
  void ReadControlBlock(const XMLElementNode* pNode, MenuGUIControl* pControl, unsigned nTakes, Own&& own);
  void ReadControlAttributes(const XMLElementNode* pNode, MenuGUIControl* pControl);
  bool ReadSharedChild(const XMLElementNode* pChild, const std::string& name, MenuGUIControl* pControl,
                       ControlReading& reading);
  void ReadButtonChildren(const XMLElementNode* pNode, MenuGUIButton* pButton, bool bRadio);
  // "R", "G", "B" (and "A" for an image colour) merged into the colour; a text colour takes
  // its red in any case.
  void ReadColor(const XMLElementNode* pNode, unsigned int& color, bool bTextColor) const;

  MenuKestrel3D* m_pMenuKestrel3D;
  MenuGUI* m_pFirstDialog = nullptr;
  MenuGUI* m_pLastDialog = nullptr;
  int m_nDesignWidth = 0;
  int m_nDesignHeight = 0;
  bool m_bDesignWidthSet = false;
  bool m_bDesignHeightSet = false;
  bool m_bDeferRoot = false;
  const XMLElementNode* m_pNextRootChild = nullptr;    // the next child for ReadRootStep
  const XMLElementNode* m_pNextDialogChild = nullptr;  // the next child of the last dialog, read in steps
};
