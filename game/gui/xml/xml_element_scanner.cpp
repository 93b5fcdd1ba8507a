/*
 * Locates one element in a borrowed text and keeps the result as offsets, so nothing is copied
 * until a caller asks for a string. Both find calls store the text and its bounds, then hand over
 * to Search, which fills the ranges that the getters read. The text must therefore outlive the use
 * of the scanner's results, and the next successful argument check overwrites them. Search settles
 * the start tag first, since the name found there decides which closing tag to look for.
 */
#include "game/gui/xml/xml_element_scanner.h"

#include <cstring>

bool XMLElementScanner::FindElement(const char* text, int length) {
  if (!text || length < 1) return false;
  m_pText = text;
  m_nLength = length;
  m_nPosition = 0;
  return Search();
}

// Because m_nLength becomes last + 1, it is an end offset in the whole text, not the length of the
// range.
bool XMLElementScanner::FindElementInRange(const char* text, int first, int last) {
  if (!text || first < 0 || last < first) return false;
  m_pText = text;
  m_nLength = last + 1;
  m_nPosition = first;
  return Search();
}

bool XMLElementScanner::IsDeclaration() const {
  const int n = GetNameLength();
  const char* name = GetNamePointer();
  // The length tests come first because the name pointer is null for an empty name.
  return (n >= 4 && std::memcmp(name, "?xml", 4) == 0) || (n >= 3 && std::memcmp(name, "!--", 3) == 0);
}

std::string XMLElementScanner::GetWholeTag() const {
  if (m_nTagStart < 0) return {};
  // Without a closing tag, m_nEndTagEnd still holds the search start, which is never past
  // m_nTagEnd, so the start tag alone is returned.
  return RangeText(m_nTagStart, m_nEndTagEnd > m_nTagEnd ? m_nEndTagEnd : m_nTagEnd);
}

const char* XMLElementScanner::GetRest(int* length) const {
  const int rest = m_pText && m_nPosition < m_nLength ? m_nLength - m_nPosition : 0;
  if (length) *length = rest;
  return m_pText ? m_pText + m_nPosition : nullptr;
}

int XMLElementScanner::Find(char c, int from) const {
  if (from < 0 || from >= m_nLength) return -1;
  const void* hit = std::memchr(m_pText + from, c, static_cast<size_t>(m_nLength - from));
  return hit ? static_cast<int>(static_cast<const char*>(hit) - m_pText) : -1;
}

// The first occurrence of s starting at from or later and before `before`; -1 when none.
int XMLElementScanner::Find(const std::string& s, int from, int before) const {
  const int n = static_cast<int>(s.size());
  // The bound on at + n also keeps memcmp inside the text, as callers pass a limit no greater than
  // m_nLength.
  for (int at = Find(s[0], from); at >= 0 && at + n <= before; at = Find(s[0], at + 1))
    if (std::memcmp(m_pText + at, s.data(), s.size()) == 0) return at;
  return -1;
}

// "<name>" or "<name ...>" (not "/>"): an opening of the same name nested inside the element.
// The layout files write nested openings with attributes too, so both count.
bool XMLElementScanner::IsNestedOpening(int at, const std::string& opening) const {
  // The byte after the match tells "<a>" from a longer name: in "<ab>" it is 'b', so this is no
  // opening of "a".
  const int next = at + static_cast<int>(opening.size());
  if (next >= m_nLength) return false;
  if (m_pText[next] == '>') return true;
  if (m_pText[next] != ' ') return false;
  const int end = Find('>', next);
  return end >= 0 && m_pText[end - 1] != '/';
}

bool XMLElementScanner::Search() {
  m_nTagStart = m_nTagEnd = m_nEndTagStart = m_nEndTagEnd = m_nPosition;
  m_nNameFirst = m_nNameLast = m_nAttributeFirst = m_nAttributeLast = m_nContentFirst = m_nContentLast = -1;
  m_bSelfClosing = false;
  m_nTagStart = Find('<', m_nPosition);
  if (m_nTagStart < 0) return false;
  m_nTagEnd = Find('>', m_nTagStart);
  if (m_nTagEnd < 0) return false;

  m_bSelfClosing = m_nTagEnd - 1 > m_nTagStart && m_pText[m_nTagEnd - 1] == '/';
  const int innerLast = m_bSelfClosing ? m_nTagEnd - 2 : m_nTagEnd - 1;
  m_nNameFirst = m_nTagStart + 1;
  m_nNameLast = innerLast;
  for (int i = m_nNameFirst; i <= innerLast; ++i)
    if (m_pText[i] == ' ') {
      m_nNameLast = i - 1;
      break;
    }
  // Attributes only when the tag holds more than "<", ">", a blank and the name.
  if (m_nTagEnd - m_nTagStart + 1 - GetNameLength() > 3) {
    // Steps over the one blank after the name. For "<a />" this gives 3..2, which counts as empty.
    m_nAttributeFirst = m_nNameFirst + GetNameLength() + 1;
    m_nAttributeLast = innerLast;
  }

  if (m_bSelfClosing || IsDeclaration()) {
    m_nPosition = m_nTagEnd + 1;
    return true;
  }

  const std::string name = GetName();
  const std::string closing = "</" + name + ">";
  const std::string opening = "<" + name;
  int candidate = Find(closing, m_nTagEnd, m_nLength);
  // On this failure the start tag's ranges stay filled in and the search position has not moved.
  if (candidate < 0) return false;
  // Each nested opening before the candidate moves it one closing tag further. In
  // "<a><a>t</a></a>" the candidate starts at 7, the opening at 3 moves it to 11, and no other
  // opening lies before that.
  for (int from = m_nTagEnd + 1;;) {
    int nested = Find(opening, from, candidate);
    while (nested >= 0 && !IsNestedOpening(nested, opening)) nested = Find(opening, nested + 1, candidate);
    if (nested < 0) break;
    candidate = Find(closing, candidate + static_cast<int>(closing.size()), m_nLength);
    if (candidate < 0) return false;
    from = nested + 1;
  }

  m_nEndTagStart = candidate;
  m_nEndTagEnd = candidate + static_cast<int>(closing.size()) - 1;
  // For "<a></a>" the content becomes 3..2, an empty range.
  m_nContentFirst = m_nTagEnd + 1;
  m_nContentLast = m_nEndTagStart - 1;
  const int next = Find('<', m_nEndTagEnd + 1);
  m_nPosition = next >= 0 ? next : m_nEndTagEnd;
  return true;
}

std::string XMLElementScanner::RangeText(int first, int last) const {
  const int n = RangeLength(first, last);
  return n ? std::string(m_pText + first, static_cast<size_t>(n)) : std::string();
}
