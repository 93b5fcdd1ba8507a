// The key/value reader of small XML files (billboard definitions, martial-art edit data, the
// cursor description): one small XML parser and one tree builder, and the file front end that
// fills the tree from a file, a stream or bytes in memory, writes it back, and compares a key
// path ("Billboard:Position:X") with another reader's tree.
//
// Rules a caller relies on:
// - Every load clears the tree first, except a file that does not open (the tree stays) and a
//   null or empty buffer (nothing happens). Text without any element leaves the tree empty.
// - LoadFile and SaveFile take game paths (resolved by the Win32 stand-in), without the pack
//   archives: callers that keep a file in a pack load it themselves and call ParseBuffer.
// - Files are text: CR LF reads as one line end, and each written line ends in CR LF.
// - Failures to open, read or write are not reported.
#pragma once

#include <cstddef>
#include <iosfwd>

#include "game/gui/xml/xml_document.h"
#include "game/gui/xml/xml_tree.h"

class KeyValueReader {
 public:
  void LoadFile(const char* path);
  // Reads the stream to its end and parses what it held.
  void ReadStream(std::istream& in);
  void ParseBuffer(const char* bytes, std::size_t count);
  void SaveFile(const char* path) const;
  // SplitString of the key path, then XMLTreeBuilder::Compare.
  bool Compare(const KeyValueReader& other, const char* keyPath) const;

  XMLTreeBuilder& GetTree() { return m_Tree; }
  const XMLTreeBuilder& GetTree() const { return m_Tree; }

 private:
  void ParseText(const char* bytes, std::size_t count);

  XMLDocument m_Document;
  XMLTreeBuilder m_Tree;
};
