// Attribute lookup in the raw attribute text that the small XML tree keeps for each element
// (xml_tree.h): the key/value reader takes its values from here. Byte-oriented like the
// scanner, so Big5 values pass unchanged; entities are not decoded.
//
// Dialect: attributes are separated by white space (blank, tab, CR, LF); each is a name,
// optionally followed by "=" (white space allowed around it) and a value in double or single
// quotes, or unquoted up to the next white space. A quote that is never closed runs to the end
// of the text. A name without "=" has an empty value.
#pragma once

#include <string>
#include <string_view>

// Copies the value of the first attribute of that name (exact, case-sensitive) to *value;
// false, and *value untouched, when there is none.
bool FindXMLAttribute(std::string_view attributes, std::string_view name, std::string* value);
