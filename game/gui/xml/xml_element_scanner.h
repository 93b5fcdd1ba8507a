// The byte scanner under the small XML reader (xml_document.h): finds one element at a time in
// a text and gives the ranges of its start tag, name, raw attribute text, content and closing
// tag. It looks only for "<", ">", "/" and the blank, so Big5 bytes pass through untouched;
// entities are not decoded and attributes are not split.
//
// Rules a caller relies on:
// - Positions are signed offsets into the scanned text, -1 while unset; ranges are inclusive
//   and empty when the end is negative or before the start.
// - The name runs from after "<" up to the first blank (or to ">" / "/>"); the attribute text
//   is what follows that blank up to ">" or "/>".
// - A tag ending in "/>" is an element without content. A name beginning with "?xml" or "!--"
//   is a declaration or comment, which ends at its first ">".
// - Any other element ends at "</" + name + ">"; openings of the same name met before that
//   closing tag (with or without attributes, not self-closing) push it to the next closing tag.
// - After a find, the search position is the next "<" after the element (see GetRest).
#pragma once

#include <string>

class XMLElementScanner {
 public:
  // Sets the text and searches from its start; false for a null text, a length below 1 or no
  // element.
  bool FindElement(const char* text, int length);
  // The same over the inclusive range first..last of the text (positions stay relative to it).
  bool FindElementInRange(const char* text, int first, int last);

  bool IsSelfClosing() const { return m_bSelfClosing; }
  // A "<?xml ...>" declaration or a "<!-- ...>" comment: found, but not an element.
  bool IsDeclaration() const;

  int GetLength() const { return m_nLength; }
  int GetPosition() const { return m_nPosition; }
  int GetTagStart() const { return m_nTagStart; }
  int GetTagEnd() const { return m_nTagEnd; }
  int GetEndTagStart() const { return m_nEndTagStart; }
  int GetEndTagEnd() const { return m_nEndTagEnd; }
  int GetNameFirst() const { return m_nNameFirst; }
  int GetNameLast() const { return m_nNameLast; }
  int GetAttributeFirst() const { return m_nAttributeFirst; }
  int GetAttributeLast() const { return m_nAttributeLast; }
  int GetContentFirst() const { return m_nContentFirst; }
  int GetContentLast() const { return m_nContentLast; }

  int GetNameLength() const { return RangeLength(m_nNameFirst, m_nNameLast); }
  int GetAttributeLength() const { return RangeLength(m_nAttributeFirst, m_nAttributeLast); }
  int GetContentLength() const { return RangeLength(m_nContentFirst, m_nContentLast); }
  // Start of each range in the text (null for an empty range).
  const char* GetNamePointer() const { return RangePointer(m_nNameFirst, m_nNameLast); }
  const char* GetAttributePointer() const { return RangePointer(m_nAttributeFirst, m_nAttributeLast); }
  const char* GetContentPointer() const { return RangePointer(m_nContentFirst, m_nContentLast); }

  std::string GetName() const { return RangeText(m_nNameFirst, m_nNameLast); }
  std::string GetAttributes() const { return RangeText(m_nAttributeFirst, m_nAttributeLast); }
  std::string GetContent() const { return RangeText(m_nContentFirst, m_nContentLast); }
  // From "<" of the start tag to ">" of the closing tag (or of the start tag alone).
  std::string GetWholeTag() const;

  // The text from the search position on, and its length (0 at the end).
  const char* GetRest(int* length) const;

 private:
  bool Search();
  int Find(char c, int from) const;
  int Find(const std::string& s, int from, int before) const;
  bool IsNestedOpening(int at, const std::string& opening) const;
  static int RangeLength(int first, int last) { return last < 0 || last < first ? 0 : last - first + 1; }
  const char* RangePointer(int first, int last) const { return RangeLength(first, last) ? m_pText + first : nullptr; }
  std::string RangeText(int first, int last) const;

  const char* m_pText = nullptr;
  int m_nLength = 0;
  int m_nPosition = 0;
  int m_nTagStart = -1, m_nTagEnd = -1;
  int m_nEndTagStart = -1, m_nEndTagEnd = -1;
  int m_nNameFirst = -1, m_nNameLast = -1;
  int m_nAttributeFirst = -1, m_nAttributeLast = -1;
  int m_nContentFirst = -1, m_nContentLast = -1;
  bool m_bSelfClosing = false;
};
