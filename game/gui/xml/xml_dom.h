// Small helpers for walking a parsed DOM (xml_reader.h): the element children of a node in
// document order (text, comments and other kinds skipped), the attributes in document order,
// and the decimal reading of numbers that the layout files use.
#pragma once

#include <xercesc/dom/DOMNamedNodeMap.hpp>
#include <xercesc/dom/DOMNode.hpp>

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

// The attribute nodes of one element in the order the file writes them. The DOM's attribute map
// keeps them sorted by name, so XMLReader's parser records this order for every element with
// attributes, in a table of its own that it registers here for as long as the table lives. The
// tables are kept beside the DOM, not as node user data: Xerces asks every node of a document
// that has any user data for its handlers when the document is freed, a table walk per node.
// Main thread only.
using XMLAttributeOrder = std::vector<const xercesc::DOMNode*>;

// One parser's orders, element by element (elements are added as the parser makes them, in any
// address order). Whoever fills a table empties it before its elements are freed (a later node
// at the same address must not find an order).
class XMLAttributeOrderTable {
 public:
  XMLAttributeOrderTable();  // registers the table
  ~XMLAttributeOrderTable();
  // Takes the table out of the lookup (a parse on another thread fills it unseen) or puts it
  // back; each on the main thread.
  void Unlist();
  void List();
  XMLAttributeOrderTable(const XMLAttributeOrderTable&) = delete;
  XMLAttributeOrderTable& operator=(const XMLAttributeOrderTable&) = delete;

  void Add(const xercesc::DOMNode* pElement, const XMLAttributeOrder* pOrder);
  void Clear() { m_Entries.clear(); }
  void Reserve(std::size_t nCount) { m_Entries.reserve(nCount); }
  const XMLAttributeOrder* Find(const xercesc::DOMNode* pElement) const;

 private:
  using Entry = std::pair<const xercesc::DOMNode*, const XMLAttributeOrder*>;
  mutable std::vector<Entry> m_Entries;  // sorted by element when first searched after a change
  mutable bool m_bSorted = true;
};

// The order recorded for an element by any live table; null when none has it.
const XMLAttributeOrder* GetXMLAttributeOrder(const xercesc::DOMNode* pElement);

template <class Fn>
void ForEachXMLChildElement(const xercesc::DOMNode* pNode, Fn&& fn) {
  if (!pNode) return;
  for (const xercesc::DOMNode* p = pNode->getFirstChild(); p; p = p->getNextSibling())
    if (p->getNodeType() == xercesc::DOMNode::ELEMENT_NODE) fn(p);
}

// The first element child of a node and the next element sibling (null when none).
inline const xercesc::DOMNode* NextXMLSiblingElement(const xercesc::DOMNode* pNode) {
  for (const xercesc::DOMNode* p = pNode ? pNode->getNextSibling() : nullptr; p; p = p->getNextSibling())
    if (p->getNodeType() == xercesc::DOMNode::ELEMENT_NODE) return p;
  return nullptr;
}
inline const xercesc::DOMNode* FirstXMLChildElement(const xercesc::DOMNode* pNode) {
  const xercesc::DOMNode* p = pNode ? pNode->getFirstChild() : nullptr;
  return !p || p->getNodeType() == xercesc::DOMNode::ELEMENT_NODE ? p : NextXMLSiblingElement(p);
}

// In document order where the parser recorded it, else in the order of the attribute map.
template <class Fn>
void ForEachXMLAttribute(const xercesc::DOMNode* pNode, Fn&& fn) {
  if (const XMLAttributeOrder* pOrder = GetXMLAttributeOrder(pNode)) {
    for (const xercesc::DOMNode* pAttribute : *pOrder) fn(pAttribute);
    return;
  }
  const xercesc::DOMNamedNodeMap* pMap = pNode ? pNode->getAttributes() : nullptr;
  if (!pMap) return;
  for (XMLSize_t i = 0; i < pMap->getLength(); ++i) fn(pMap->item(i));
}

inline bool HasXMLAttributes(const xercesc::DOMNode* pNode) {
  const xercesc::DOMNamedNodeMap* pMap = pNode ? pNode->getAttributes() : nullptr;
  return pMap && pMap->getLength() > 0;
}

// Leading blanks, an optional sign and decimal digits; reading stops at the first other
// character, no digits read 0, and values beyond 32 bits stop at the nearest bound.
int XMLTextToInt(const std::string& text);
// The same with a fraction and an exponent ("-1.5e2"); no digits read 0. Words such as "inf"
// or "nan" and hexadecimal forms are not numbers here.
float XMLTextToFloat(const std::string& text);
double XMLTextToDouble(const std::string& text);
// ASCII letters folded; Big5 bytes compare as they are.
bool XMLNameEqualsAnyCase(const std::string& name, const char* pszWord);
// The longest prefix of at most nMax bytes that does not split a Big5 character (a lead byte
// 0x81..0xFE takes the byte after it).
std::size_t Big5PrefixLength(const std::string& text, std::size_t nMax);
