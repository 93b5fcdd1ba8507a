/*
 * Helpers for reading XML values and for remembering the attribute order of DOM elements. The text
 * functions turn the leading part of a string into a number, compare names and cut Big5 text
 * between characters. Each order table enters itself in one shared list when built and leaves it
 * when destroyed; GetXMLAttributeOrder asks the listed tables in turn. The list and the tables'
 * lazy sorting have no locking, so they belong to one thread.
 */
#include "game/gui/xml/xml_dom.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdlib>
#include <functional>

namespace {

// The live tables of attribute orders.
std::vector<const XMLAttributeOrderTable*>& XMLAttributeOrderTables() {
  // Created on first use, so a table that is itself a static object can register however the
  // start-up order falls.
  static std::vector<const XMLAttributeOrderTable*> tables;
  return tables;
}

size_t SkipXMLBlanks(const std::string& text) {
  size_t i = 0;
  while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
  return i;
}

size_t SkipXMLDigits(const std::string& text, size_t i) {
  while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) ++i;
  return i;
}

}  // namespace

int XMLTextToInt(const std::string& text) {
  size_t i = SkipXMLBlanks(text);
  bool bNegative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) bNegative = text[i++] == '-';
  long long value = 0;
  for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
    value = value * 10 + (text[i] - '0');
    // Holding the value at 2147483648 keeps long digit strings from overflowing, yet leaves room
    // for the smallest int: "-2147483648" converts exactly, while "2147483648" is lowered to
    // INT_MAX below.
    if (value > static_cast<long long>(INT_MAX) + 1) value = static_cast<long long>(INT_MAX) + 1;
  }
  if (bNegative) value = -value;
  if (value > INT_MAX) value = INT_MAX;
  return static_cast<int>(value);
}

namespace {

// The decimal number at the start of the text (after blanks), empty when there are no digits.
std::string XMLDecimalPrefix(const std::string& text) {
  const size_t start = SkipXMLBlanks(text);
  size_t i = start;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  const size_t intEnd = SkipXMLDigits(text, i);
  size_t end = intEnd;
  bool bDigits = intEnd > i;
  if (end < text.size() && text[end] == '.') {
    const size_t fracEnd = SkipXMLDigits(text, end + 1);
    // Digits on either side of the point are enough: "5." and ".5" count, a lone "." does not.
    bDigits = bDigits || fracEnd > end + 1;
    end = fracEnd;
  }
  if (!bDigits) return std::string();
  if (end < text.size() && (text[end] == 'e' || text[end] == 'E')) {
    size_t e = end + 1;
    if (e < text.size() && (text[e] == '+' || text[e] == '-')) ++e;
    const size_t expEnd = SkipXMLDigits(text, e);
    // An exponent counts only with digits: "1.5e+" is cut to "1.5".
    if (expEnd > e) end = expEnd;
  }
  return text.substr(start, end - start);
}

}  // namespace

float XMLTextToFloat(const std::string& text) {
  const std::string number = XMLDecimalPrefix(text);
  return number.empty() ? 0.0f : std::strtof(number.c_str(), nullptr);
}

double XMLTextToDouble(const std::string& text) {
  const std::string number = XMLDecimalPrefix(text);
  return number.empty() ? 0.0 : std::strtod(number.c_str(), nullptr);
}

bool XMLNameEqualsAnyCase(const std::string& name, const char* pszWord) {
  size_t i = 0;
  for (; pszWord[i]; ++i) {
    if (i >= name.size()) return false;
    const unsigned char a = static_cast<unsigned char>(name[i]), b = static_cast<unsigned char>(pszWord[i]);
    // Only ASCII bytes are folded; bytes from 128 up must match exactly.
    if (a != b && !(a < 128 && b < 128 && std::tolower(a) == std::tolower(b))) return false;
  }
  return i == name.size();
}

std::size_t Big5PrefixLength(const std::string& text, std::size_t nMax) {
  if (text.size() <= nMax) return text.size();
  size_t i = 0;
  while (i < nMax) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    const size_t n = c >= 0x81 && c <= 0xFE ? 2 : 1;
    // A two-byte character that would cross the limit is left out whole: one letter followed by
    // such a character, with nMax 2, gives 1.
    if (i + n > nMax) break;
    i += n;
  }
  return i;
}

XMLAttributeOrderTable::XMLAttributeOrderTable() { XMLAttributeOrderTables().push_back(this); }

XMLAttributeOrderTable::~XMLAttributeOrderTable() { Unlist(); }

void XMLAttributeOrderTable::Unlist() {
  auto& tables = XMLAttributeOrderTables();
  tables.erase(std::remove(tables.begin(), tables.end(), this), tables.end());
}

void XMLAttributeOrderTable::List() {
  auto& tables = XMLAttributeOrderTables();
  if (std::find(tables.begin(), tables.end(), this) == tables.end()) tables.push_back(this);
}

void XMLAttributeOrderTable::Add(const xercesc::DOMNode* pElement, const XMLAttributeOrder* pOrder) {
  if (!pElement || !pOrder) return;
  // Appending in rising address order keeps the table sorted; an equal or lower address makes the
  // next Find sort again. std::less orders unrelated pointers, which a plain "<" does not
  // guarantee.
  if (m_bSorted && !m_Entries.empty() && !std::less<>()(m_Entries.back().first, pElement)) m_bSorted = false;
  m_Entries.emplace_back(pElement, pOrder);
}

const XMLAttributeOrder* XMLAttributeOrderTable::Find(const xercesc::DOMNode* pElement) const {
  auto byElement = [](const Entry& a, const Entry& b) { return std::less<>()(a.first, b.first); };
  if (!m_bSorted) {
    // The stable sort keeps entries of one element in the order they were added, and lower_bound
    // lands on the first, so the earliest Add wins.
    std::stable_sort(m_Entries.begin(), m_Entries.end(), byElement);
    m_bSorted = true;
  }
  const auto it = std::lower_bound(m_Entries.begin(), m_Entries.end(), Entry{pElement, nullptr}, byElement);
  // lower_bound gives the first entry not below the element, which may belong to another one,
  // hence the equality test.
  return it != m_Entries.end() && it->first == pElement ? it->second : nullptr;
}

const XMLAttributeOrder* GetXMLAttributeOrder(const xercesc::DOMNode* pElement) {
  if (!pElement || pElement->getNodeType() != xercesc::DOMNode::ELEMENT_NODE) return nullptr;
  // When several tables know the element, the one listed earliest answers; Unlist followed by List
  // moves a table to the end.
  for (const XMLAttributeOrderTable* pTable : XMLAttributeOrderTables())
    if (const XMLAttributeOrder* pOrder = pTable->Find(pElement)) return pOrder;
  return nullptr;
}
