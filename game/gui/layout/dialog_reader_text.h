// What the two halves of the dialog layout reader (dialog_xml_reader.cpp: file, dialogs and
// controls; dialog_element_reader.cpp: elements, motions and 3D views) share: node names and
// texts as Big5 through the reader's transcoder, names and texts cut to their 260-byte fields.
#pragma once

#include <cstddef>
#include <string>

#include "game/gui/xml/xml_dom.h"
#include "game/gui/xml/xml_reader.h"

// The longest name or text a layout stores (the fields hold 260 bytes with the terminator).
constexpr std::size_t kLayoutTextLength = 259;

// Longer texts keep their first 259 bytes, less a Big5 lead byte left alone at the end.
inline std::string CutLayoutText(std::string text) {
  text.resize(Big5PrefixLength(text, kLayoutTextLength));
  return text;
}

inline std::string LayoutName(const XMLReader& reader, const xercesc::DOMNode* pNode) {
  return reader.ToBig5(pNode->getNodeName());
}
// An attribute's value.
inline std::string LayoutValue(const XMLReader& reader, const xercesc::DOMNode* pNode) {
  return reader.ToBig5(pNode->getNodeValue());
}
// An element's whole text content (all character data inside it).
inline std::string LayoutText(const XMLReader& reader, const xercesc::DOMNode* pNode) {
  return reader.ToBig5(pNode->getTextContent());
}
