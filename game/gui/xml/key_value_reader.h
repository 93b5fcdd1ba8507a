// The key/value reader of small XML documents (billboard definitions, martial-art edit data,
// the cursor description): the GUI framework's small XML parser and tree (game/gui/xml) with a
// file front end that fills the tree from a file, a stream or bytes in memory, writes it back
// and compares a key path with another reader's tree, and typed getters that read one value by
// a colon key.
//
// Keys: "P1:P2:...:Pn:A" names the document element P1, its child P2 and so on down to Pn, and
// the attribute A of that element ("CURSOR:COUNT" is attribute COUNT of the document element
// CURSOR; "CURSOR:ITEM:ITEM1" is attribute ITEM1 of element ITEM inside it). Names compare
// exactly; the first child of a name is taken (for Pn, an element with children before one
// without; of leaf elements sharing a name the first, though the tree keeps the last). Element texts are not read
// through keys. A key of one part finds nothing, and so does a document element without child
// elements (the tree does not keep a lone leaf).
//
// Rules a caller relies on:
// - Every load clears the tree first, except a file that does not open (the tree stays) and a
//   null or empty buffer (nothing happens). Text without any element leaves the tree empty.
// - LoadFile and SaveFile take game paths (resolved by the Win32 stand-in), without the pack
//   archives: callers that keep a file in a pack load it themselves and call ParseBuffer.
// - Files are text: CR LF reads as one line end, and each written line ends in CR LF.
// - Failures to open, read or write are not reported. A getter that finds no value, or a text
//   that does not convert, stores the caller's default and answers false; nothing is cached.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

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

  // The attribute text read as a stream reads a number: leading white space skipped, then an
  // optional sign and decimal digits (a value outside 32 bits fails), or a decimal float with
  // optional fraction and exponent; what follows the number is ignored.
  bool GetInt(const char* key, std::int32_t* value, std::int32_t defaultValue) const;
  bool GetFloat(const char* key, float* value, float defaultValue) const;
  // The attribute text unchanged (an empty text is found).
  bool GetString(const char* key, std::string* value, std::string defaultValue) const;

  XMLTreeBuilder& GetTree() { return m_Tree; }
  const XMLTreeBuilder& GetTree() const { return m_Tree; }

 private:
  void ParseText(const char* bytes, std::size_t count);
  // The raw attribute value of the key, or false.
  bool FindKey(const char* key, std::string* text) const;

  // Builds the tree and notes, for each element that keys reach, the attributes of the first
  // of its leaf elements of each name (the tree keeps the last of them).
  class KeyHandler : public XMLEventHandler {
   public:
    explicit KeyHandler(KeyValueReader& reader) : m_Reader(reader) {}
    void StartElement(const std::string& name, const std::string& attributes) override;
    void ValueElement(const std::string& name, const std::string& text, const std::string& attributes) override;
    void EndElement(const std::string& name, const std::string& attributes) override;

   private:
    struct Open {
      std::string name;
      bool reached;                   // the first child of its name all the way up
      std::set<std::string> started;  // names of its child elements so far
    };
    KeyValueReader& m_Reader;
    std::vector<Open> m_Open;
  };

  XMLDocument m_Document;
  XMLTreeBuilder m_Tree;
  // Path of the leaf (element names from the document element) -> its attribute text.
  std::map<XMLPath, std::string> m_FirstLeaves;
};
