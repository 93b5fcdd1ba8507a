// Feeds the small XML key/value reader arbitrary text: the scanner stays inside the bytes,
// deep nesting ends the parse instead of the stack, and the writer's text reads back as the
// tree it was written from, whenever the written form can hold that tree: not with a node
// without values and children (its tags read back as a value holding the line break between
// them), nor with a name or attribute text holding "<", ending in "/" or, for a name, beginning
// with "/" (its start tag would read as another tag).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>

#include "game/gui/xml/key_value_reader.h"

// Any undefined behaviour ends the run.
extern "C" const char* __ubsan_default_options() { return "halt_on_error=1:print_stacktrace=1"; }

namespace {

std::string WrittenText(const KeyValueReader& reader) {
  std::ostringstream out;
  reader.GetTree().Write(out);
  return out.str();
}

// An attribute text that a start tag holds as it is: no "<" (which would start a tag of its
// own) and no "/" at the end (which would make the tag self-closing).
bool IsPlainText(const std::string& text) {
  return text.find('<') == std::string::npos && (text.empty() || text.back() != '/');
}
// A name also must not begin with "/" (its start tag would read as a closing tag).
bool IsPlainName(const std::string& name) { return IsPlainText(name) && (name.empty() || name[0] != '/'); }

// Whether the written form holds the tree: every node has values or children, and its names
// and attribute texts are plain.
bool IsWritable(const XMLNode& node) {
  if ((node.GetValues().empty() && node.GetChildren().empty()) || !IsPlainName(node.GetName()) ||
      !IsPlainText(node.GetAttributes()))
    return false;
  for (const XMLValue& value : node.GetValues())
    if (!IsPlainName(value.name) || !IsPlainText(value.attributes)) return false;
  for (const XMLNode& child : node.GetChildren())
    if (!IsWritable(child)) return false;
  return true;
}

// Written, then read again: the same tree.
bool ReadsBack(const KeyValueReader& reader, KeyValueReader* again) {
  const std::string written = WrittenText(reader);
  again->ParseBuffer(written.data(), written.size());
  return again->GetTree().GetRoot() == reader.GetTree().GetRoot();
}

[[noreturn]] void Fail(const KeyValueReader& reader, const KeyValueReader& again) {
  const std::string a = WrittenText(reader), b = WrittenText(again);
  std::fprintf(stderr, "written:\n");
  std::fwrite(a.data(), 1, a.size(), stderr);
  std::fprintf(stderr, "\nread back:\n");
  std::fwrite(b.data(), 1, b.size(), stderr);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  KeyValueReader first, second;
  first.ParseBuffer(reinterpret_cast<const char*>(data), size);
  // Other trees are written and read back too, for the bounds; their result may differ.
  if (!ReadsBack(first, &second) && IsWritable(first.GetTree().GetRoot())) Fail(first, second);
  return 0;
}
