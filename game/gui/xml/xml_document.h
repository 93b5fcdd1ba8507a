// The small XML parser: walks a text with XMLElementScanner and sends one event per element to
// its handler (XMLTreeBuilder builds the tree from them): a start and an end around an element
// whose content holds a "<", a value event for any other element (text unchanged, a
// self-closing element with an empty text). Declarations and comments, text outside child
// elements and nameless elements send nothing. A missing closing tag ends the reading of its
// level quietly; what was sent before stays sent.
#pragma once

#include <string>

class XMLEventHandler;

// Elements nested deeper than this end the parse (each open level still gets its end event).
constexpr int kXMLMaxDepth = 256;

class XMLDocument {
 public:
  XMLDocument() = default;
  virtual ~XMLDocument() = default;
  XMLDocument(const XMLDocument&) = delete;
  XMLDocument& operator=(const XMLDocument&) = delete;

  // The handler is not owned; null drops the events.
  void SetHandler(XMLEventHandler* handler) { m_pHandler = handler; }
  XMLEventHandler* GetHandler() const { return m_pHandler; }
  bool HasHandler() const { return m_pHandler != nullptr; }

  void ClearText() { m_Text.clear(); }
  const std::string& GetText() const { return m_Text; }
  // Copies the bytes; false (text unchanged) for null bytes or a count below 1.
  bool SetText(const char* bytes, int count);
  // Copies the bytes and parses them; false, and nothing done, for null bytes or a count below 1.
  bool Parse(const char* bytes, int count);

 private:
  bool ParseLevel(const char* text, int length, int depth);

  std::string m_Text;
  XMLEventHandler* m_pHandler = nullptr;
};
