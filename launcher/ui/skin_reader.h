// The skin file "zvloader.xml": CSkinXmlReader parses it and OnSkinElement applies each element
// as its start tag is read, to the face (background image and client size, the three areas,
// the home page) and the button list of the window being skinned. Element and attribute names
// compare without regard to case; numbers are their leading decimal digits (no number: 0); a
// later element overwrites an earlier one of its kind, except Btn, which adds a button. Elements
// handled before an XML error stay applied. Main thread only.
#pragma once

#include <xercesc/sax/AttributeList.hpp>

#include <cstddef>
#include <string>

#include "launcher/ui/skin_button.h"
#include "launcher/ui/xml_reader.h"
#include "platform/win32/win_types.h"

class CAppWnd;

// What the skin sets on the main window. Rectangles are in client coordinates.
struct CSkinFace {
  std::string strBackImage;  // bitmap file, loaded when painting
  int nBackWidth = 0;        // client size of the window
  int nBackHeight = 0;
  RECT rcHomepage = {0, 0, 0, 0};
  RECT rcVersion = {0, 0, 0, 0};
  RECT rcPostMsg = {0, 0, 0, 0};
  std::string strHomeUrl;
};

// The window a skin is read into: its face, its button list and the owner of new buttons.
struct CSkinTarget {
  CSkinFace* pFace = nullptr;
  CSkinButtonList* pButtons = nullptr;
  CAppWnd* pOwner = nullptr;
};

// The reader base with a dump that prints nothing.
class CSkinXmlReader : public XMLReader {
 public:
  int Dump() override { return 0; }
};

// The element handler: applies one element to the target being read; nothing without a name
// or while no skin is being read.
void OnSkinElement(const XMLCh* name, xercesc::AttributeList& attributes);

// Parses skin text into target: 1 whatever the parse gave, 0 when the reader has no handler.
int ParseSkin(const unsigned char* bytes, std::size_t size, const char* bufferId, const CSkinTarget& target);
// Reads the skin file named by a Windows path and parses it; 0 when it cannot be read.
int LoadSkinFile(const char* winPath, const CSkinTarget& target);

// A skin number: optional blanks and sign, then the leading decimal digits (clamped to the
// 32-bit range); 0 when there are none.
int SkinNumber(const std::string& text);
