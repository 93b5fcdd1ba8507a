// The tree of the small XML reader: an element with child elements is an XMLNode, an element
// without them is a named XMLValue of its node. XMLTreeBuilder turns the parser's events
// (xml_document.h) into such a tree and answers, copies, removes and compares what lies at a
// path of element names; XMLNode::Write writes a tree back as tab-indented text. The key/value
// reader (key_value_reader.h) holds one builder. Main thread only.
//
// Rules a caller relies on:
// - Names compare exactly (case and length); lookups take the first match in list order.
// - Value names are unique within a node (a second value of a name replaces the first in
//   place); child names may repeat.
// - Texts and attribute texts are kept byte for byte (entities stay as written).
// - Nodes copy deeply. The parent link serves only while building; a node reached after that
//   or copied keeps a link that must not be followed.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

struct XMLValue {
  std::string name;
  std::string text;
  std::string attributes;  // the raw attribute text of the start tag, empty when none
  bool operator==(const XMLValue&) const = default;
};

class XMLNode {
 public:
  using ValueList = std::vector<XMLValue>;
  using ChildList = std::vector<XMLNode>;

  const std::string& GetName() const { return m_Name; }
  const std::string& GetAttributes() const { return m_Attributes; }
  const ValueList& GetValues() const { return m_Values; }
  const ChildList& GetChildren() const { return m_Children; }
  ChildList& GetChildren() { return m_Children; }
  XMLNode* GetParent() const { return m_pParent; }

  // The first value or child of the name, or the end of its list.
  ValueList::iterator FindValue(const std::string& name);
  ValueList::const_iterator FindValue(const std::string& name) const;
  ChildList::iterator FindChild(const std::string& name);
  ChildList::const_iterator FindChild(const std::string& name) const;

  // False, and the outputs untouched, when no value has the name.
  bool GetValueText(const std::string& name, std::string* text) const;
  bool GetValue(const std::string& name, std::string* text, std::string* attributes) const;
  // Replaces the text of an existing value; false when there is none.
  bool SetValueText(const std::string& name, const std::string& text);
  // Replaces text and attributes of the value of that name, or appends a new value.
  void SetValue(const std::string& name, const std::string& text, const std::string& attributes);
  bool RemoveValue(const std::string& name);
  bool RemoveChild(const std::string& name);
  // The new last child, whose parent is this node. The reference lasts until the next child is
  // added to this node.
  XMLNode& AddChild(const std::string& name, const std::string& attributes);
  void Set(const std::string& name, const std::string& attributes, XMLNode* parent);
  // Empties name, attributes, values and children and clears the parent link.
  void Clear();

  // Start tag at the margin, each value on a line one tab further in, children the same way one
  // level deeper, end tag at the margin; start tags carry their attribute text. Each line ends
  // with "\n" and a flush; a failed write leaves the stream's error state and writing goes on.
  void Write(std::ostream& out) const;

  // Same number of values and every value of this node found by name in the other with the same
  // text (attributes are not compared).
  bool ValuesEqual(const XMLNode& other) const;
  // Same number of children and, in order, each child equal (values and children) to the
  // other's child of its name and of the same rank among the children of that name (the first
  // one for a unique name).
  bool ChildrenEqual(const XMLNode& other) const;
  // Exact equality of names, attributes, values and children in order (parent links aside).
  bool operator==(const XMLNode& other) const;

 private:
  void WriteAt(std::ostream& out, int depth) const;

  ValueList m_Values;
  std::string m_Name;
  std::string m_Attributes;
  ChildList m_Children;
  XMLNode* m_pParent = nullptr;
};

// The parser's event interface: any object with these three operations can take the events.
class XMLEventHandler {
 public:
  virtual void StartElement(const std::string& name, const std::string& attributes) = 0;
  virtual void ValueElement(const std::string& name, const std::string& text, const std::string& attributes) = 0;
  virtual void EndElement(const std::string& name, const std::string& attributes) = 0;
  virtual ~XMLEventHandler() = default;
};

// A path is a list of element names from the root's own name down; see SplitString.
using XMLPath = std::vector<std::string>;

class XMLTreeBuilder : public XMLEventHandler {
 public:
  // The first start outside every element names the root (a later top-level element renames
  // it and adds to it); nested starts append children.
  void StartElement(const std::string& name, const std::string& attributes) override;
  // Sets a value of the current node; ignored outside every element.
  void ValueElement(const std::string& name, const std::string& text, const std::string& attributes) override;
  void EndElement(const std::string& name, const std::string& attributes) override;

  void Clear();
  const XMLNode& GetRoot() const { return m_Root; }
  XMLNode& GetRoot() { return m_Root; }
  void Write(std::ostream& out) const { m_Root.Write(out); }

  // The node at the path: the first name must be the root's, each further name selects the
  // first child of that name. An empty path gives the root; a miss gives null.
  XMLNode* GetChild(const XMLPath& path);
  const XMLNode* GetChild(const XMLPath& path) const;
  // The other tree's root becomes a copy of the node at the path; false (no change) when none.
  bool CopyNodeTo(const XMLPath& path, XMLTreeBuilder& other) const;
  // Removes, in the node at the path less its last name, the value of the last name or else its
  // first child of that name; false when either is missing.
  bool RemoveAt(const XMLPath& path);
  // With a node at the path here, the other tree must hold an equal one (values and children).
  // Without one, the last name is a value name: the nodes at the rest of the path must be both
  // missing, or both present and agree on that value (both without it, or with equal texts).
  bool Compare(const XMLTreeBuilder& other, const XMLPath& path) const;

 private:
  XMLNode m_Root;
  XMLNode* m_pCurrent = nullptr;
};

// The pieces of a key path between ":" separators, in order: empty pieces between separators
// and before a leading one count, a trailing separator adds none, and a text without any ":"
// is one piece. A null or empty text gives no piece. The list is cleared first.
void SplitString(const char* text, XMLPath* pieces);
