#include "game/gui/xml/xml_document.h"

#include <cstring>

#include "game/gui/xml/xml_element_scanner.h"
#include "game/gui/xml/xml_tree.h"

bool XMLDocument::SetText(const char* bytes, int count) {
  if (!bytes || count < 1) return false;
  m_Text.assign(bytes, static_cast<size_t>(count));
  return true;
}

bool XMLDocument::Parse(const char* bytes, int count) {
  if (!SetText(bytes, count)) return false;
  ParseLevel(m_Text.data(), count, 1);
  return true;
}

// One level: the elements of the text in order, the content of each that holds a "<" parsed as
// the level below. False once the depth limit ended the parse.
bool XMLDocument::ParseLevel(const char* text, int length, int depth) {
  if (depth > kXMLMaxDepth) return false;
  XMLElementScanner scanner;
  for (bool found = scanner.FindElement(text, length); found;) {
    if (!scanner.IsDeclaration()) {
      const std::string name = scanner.GetName();
      const int contentLength = scanner.GetContentLength();
      const char* content = scanner.GetContentPointer();
      const bool nested = content && std::memchr(content, '<', static_cast<size_t>(contentLength));
      const bool send = m_pHandler && !name.empty();
      if (nested) {
        const std::string attributes = scanner.GetAttributes();
        if (send) m_pHandler->StartElement(name, attributes);
        const bool more = ParseLevel(content, contentLength, depth + 1);
        if (send) m_pHandler->EndElement(name, attributes);
        if (!more) return false;
        // Elements after one whose content ends in a self-closing element are read on.
      } else if (send) {
        m_pHandler->ValueElement(name, scanner.GetContent(), scanner.GetAttributes());
      }
    }
    int restLength = 0;
    const char* rest = scanner.GetRest(&restLength);
    found = restLength > 0 && scanner.FindElement(rest, restLength);
  }
  return true;
}
