/*
 * Walks raw attribute text once from left to right, splitting it into names and values as views
 * into the caller's text, and copies a value only when its name matches.
 */
#include "game/gui/xml/xml_attributes.h"

namespace {

bool IsXMLSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::size_t SkipXMLSpace(std::string_view text, std::size_t at) {
  while (at < text.size() && IsXMLSpace(text[at])) ++at;
  return at;
}

}  // namespace

bool FindXMLAttribute(std::string_view attributes, std::string_view name, std::string* value) {
  std::size_t at = SkipXMLSpace(attributes, 0);
  // Every pass moves forward, even on a stray "=": the name is then empty, but the sign itself is
  // consumed below.
  while (at < attributes.size()) {
    const std::size_t nameStart = at;
    while (at < attributes.size() && !IsXMLSpace(attributes[at]) && attributes[at] != '=') ++at;
    const std::string_view attributeName = attributes.substr(nameStart, at - nameStart);
    std::string_view attributeValue;
    at = SkipXMLSpace(attributes, at);
    // Without "=" the position already stands on the next name, and the value stays empty.
    if (at < attributes.size() && attributes[at] == '=') {
      at = SkipXMLSpace(attributes, at + 1);
      if (at < attributes.size() && (attributes[at] == '"' || attributes[at] == '\'')) {
        const char quote = attributes[at++];
        const std::size_t close = attributes.find(quote, at);
        const std::size_t end = close == std::string_view::npos ? attributes.size() : close;
        attributeValue = attributes.substr(at, end - at);
        // Continues behind the closing quote, so blanks or "=" inside a quoted value never start a
        // new name.
        at = close == std::string_view::npos ? end : close + 1;
      } else {
        const std::size_t valueStart = at;
        while (at < attributes.size() && !IsXMLSpace(attributes[at])) ++at;
        attributeValue = attributes.substr(valueStart, at - valueStart);
      }
    }
    if (attributeName == name) {
      if (value) value->assign(attributeValue);
      return true;
    }
    at = SkipXMLSpace(attributes, at);
  }
  return false;
}
