/*
 * Turns parser events into a tree of elements, then searches, edits, compares and prints it. The
 * builder tracks the open node: a start event moves down into a new child, an end event moves up
 * through the parent link, and null means that no element is open. Path operations find their node
 * through the builder's GetChild and then use that node's own methods. Children are stored by
 * value in their parent's vector, so adding or removing one can move its siblings and invalidate
 * pointers to them.
 */
#include "game/gui/xml/xml_tree.h"

#include <algorithm>
#include <ostream>

namespace {

template <class List>
auto FindByName(List& list, const std::string& name) {
  // The iterator type follows the constness of the list, so one template serves both FindValue
  // overloads. XMLNode has no public name member, so FindChild compares m_Name itself.
  return std::find_if(list.begin(), list.end(), [&](const auto& item) { return item.name == name; });
}

void WriteStartTag(std::ostream& out, int tabs, const std::string& name, const std::string& attributes) {
  for (int i = 0; i < tabs; ++i) out << '\t';
  out << '<' << name;
  if (!attributes.empty()) out << ' ' << attributes;
  out << '>';
}

}  // namespace

XMLNode::ValueList::iterator XMLNode::FindValue(const std::string& name) { return FindByName(m_Values, name); }
XMLNode::ValueList::const_iterator XMLNode::FindValue(const std::string& name) const {
  return FindByName(m_Values, name);
}
XMLNode::ChildList::iterator XMLNode::FindChild(const std::string& name) {
  return std::find_if(m_Children.begin(), m_Children.end(), [&](const XMLNode& c) { return c.m_Name == name; });
}
XMLNode::ChildList::const_iterator XMLNode::FindChild(const std::string& name) const {
  return std::find_if(m_Children.begin(), m_Children.end(), [&](const XMLNode& c) { return c.m_Name == name; });
}

bool XMLNode::GetValueText(const std::string& name, std::string* text) const {
  return GetValue(name, text, nullptr);
}

bool XMLNode::GetValue(const std::string& name, std::string* text, std::string* attributes) const {
  const auto it = FindValue(name);
  if (it == m_Values.end()) return false;
  if (text) *text = it->text;
  if (attributes) *attributes = it->attributes;
  return true;
}

bool XMLNode::SetValueText(const std::string& name, const std::string& text) {
  const auto it = FindValue(name);
  if (it == m_Values.end()) return false;
  it->text = text;
  return true;
}

void XMLNode::SetValue(const std::string& name, const std::string& text, const std::string& attributes) {
  const auto it = FindValue(name);
  if (it == m_Values.end()) {
    m_Values.push_back({name, text, attributes});
    return;
  }
  it->text = text;
  it->attributes = attributes;
}

bool XMLNode::RemoveValue(const std::string& name) {
  const auto it = FindValue(name);
  if (it == m_Values.end()) return false;
  m_Values.erase(it);
  return true;
}

bool XMLNode::RemoveChild(const std::string& name) {
  const auto it = FindChild(name);
  if (it == m_Children.end()) return false;
  m_Children.erase(it);
  return true;
}

XMLNode& XMLNode::AddChild(const std::string& name, const std::string& attributes) {
  // Growing the vector may move earlier children, which leaves the parent links inside those
  // children pointing at their old places. The new child's link holds as long as this node stays
  // where it is.
  XMLNode& child = m_Children.emplace_back();
  child.Set(name, attributes, this);
  return child;
}

void XMLNode::Set(const std::string& name, const std::string& attributes, XMLNode* parent) {
  m_Name = name;
  m_Attributes = attributes;
  m_pParent = parent;
}

void XMLNode::Clear() {
  m_Values.clear();
  m_Name.clear();
  m_Attributes.clear();
  m_Children.clear();
  m_pParent = nullptr;
}

void XMLNode::Write(std::ostream& out) const { WriteAt(out, 0); }

void XMLNode::WriteAt(std::ostream& out, int tabs) const {
  WriteStartTag(out, tabs, m_Name, m_Attributes);
  out << '\n' << std::flush;
  for (const XMLValue& v : m_Values) {
    WriteStartTag(out, tabs + 1, v.name, v.attributes);
    out << v.text << "</" << v.name << ">\n" << std::flush;
  }
  // Values and children are kept in separate lists, so all values are written before the first
  // child, even where the source mixed the two.
  for (const XMLNode& child : m_Children) child.WriteAt(out, tabs + 1);
  for (int i = 0; i < tabs; ++i) out << '\t';
  out << "</" << m_Name << ">\n" << std::flush;
}

bool XMLNode::ValuesEqual(const XMLNode& other) const {
  if (m_Values.size() != other.m_Values.size()) return false;
  for (const XMLValue& v : m_Values) {
    // Value names are unique within a node, so equal counts plus a hit for each value here leave
    // no room for an extra one in the other node. The order of values does not matter.
    const auto it = other.FindValue(v.name);
    if (it == other.m_Values.end() || it->text != v.text) return false;
  }
  return true;
}

// A child is matched with the other's child of its name and of the same rank among the children
// of that name (for a unique name, the other's first child of it): matching every repeated name
// to the first one would make a node with two children of one name differ from its own copy.
bool XMLNode::ChildrenEqual(const XMLNode& other) const {
  if (m_Children.size() != other.m_Children.size()) return false;
  for (auto child = m_Children.begin(); child != m_Children.end(); ++child) {
    const auto& name = child->m_Name;
    // Counts the earlier siblings of the same name. In a, b, a the last child has rank 1, so
    // against a, a, b it is matched with the second a.
    auto rank = std::count_if(m_Children.begin(), child, [&](const XMLNode& c) { return c.m_Name == name; });
    auto it = other.m_Children.begin();
    for (;; ++it) {
      if (it == other.m_Children.end()) return false;
      // The name test must come first: rank then drops only at children of that name.
      if (it->m_Name == name && rank-- == 0) break;
    }
    if (!child->ValuesEqual(*it) || !child->ChildrenEqual(*it)) return false;
  }
  return true;
}

bool XMLNode::operator==(const XMLNode& other) const {
  return m_Name == other.m_Name && m_Attributes == other.m_Attributes && m_Values == other.m_Values &&
         m_Children == other.m_Children;
}

void XMLTreeBuilder::StartElement(const std::string& name, const std::string& attributes) {
  if (!m_pCurrent) {
    m_Root.Set(name, attributes, nullptr);
    // The root's parent is null, so ending it makes m_pCurrent null again and the next start event
    // comes back here. Set keeps existing values and children, so call Clear before building a
    // fresh tree.
    m_pCurrent = &m_Root;
    return;
  }
  // Only the open node's child list grows here, and its ancestors lie outside that list. Their
  // addresses therefore stay valid until EndElement has climbed back through them.
  m_pCurrent = &m_pCurrent->AddChild(name, attributes);
}

void XMLTreeBuilder::ValueElement(const std::string& name, const std::string& text, const std::string& attributes) {
  if (m_pCurrent) m_pCurrent->SetValue(name, text, attributes);
}

void XMLTreeBuilder::EndElement(const std::string&, const std::string&) {
  if (m_pCurrent) m_pCurrent = m_pCurrent->GetParent();
}

void XMLTreeBuilder::Clear() {
  m_Root.Clear();
  m_pCurrent = nullptr;
}

const XMLNode* XMLTreeBuilder::GetChild(const XMLPath& path) const {
  if (path.empty()) return &m_Root;
  if (path[0] != m_Root.GetName()) return nullptr;
  const XMLNode* node = &m_Root;
  for (size_t i = 1; i < path.size(); ++i) {
    const auto it = node->FindChild(path[i]);
    if (it == node->GetChildren().end()) return nullptr;
    node = &*it;
  }
  return node;
}

XMLNode* XMLTreeBuilder::GetChild(const XMLPath& path) {
  return const_cast<XMLNode*>(static_cast<const XMLTreeBuilder*>(this)->GetChild(path));
}

bool XMLTreeBuilder::CopyNodeTo(const XMLPath& path, XMLTreeBuilder& other) const {
  const XMLNode* node = GetChild(path);
  if (!node) return false;
  XMLNode copy = *node;  // the node may lie inside the other tree itself
  other.m_Root = std::move(copy);
  // The assignment destroyed the nodes this pointer may have referred to, so it must not keep its
  // old value.
  other.m_pCurrent = nullptr;
  return true;
}

bool XMLTreeBuilder::RemoveAt(const XMLPath& path) {
  if (path.empty()) return false;
  // A path of one name leaves an empty prefix, which gives the root: {x} removes x from inside the
  // root, and the root itself cannot be removed. For {r, a, x} the node is a, where a value x goes
  // before a child x.
  XMLNode* node = GetChild(XMLPath(path.begin(), path.end() - 1));
  if (!node) return false;
  return node->RemoveValue(path.back()) || node->RemoveChild(path.back());
}

bool XMLTreeBuilder::Compare(const XMLTreeBuilder& other, const XMLPath& path) const {
  if (const XMLNode* mine = GetChild(path)) {
    const XMLNode* theirs = other.GetChild(path);
    // The names of the two nodes are not compared. A non-empty path makes them equal, but with an
    // empty path two roots of different names can still compare equal.
    return theirs && mine->ValuesEqual(*theirs) && mine->ChildrenEqual(*theirs);
  }
  // No node there (so the path is not empty): its last name is taken as a value name.
  const XMLPath rest(path.begin(), path.end() - 1);
  const XMLNode* mine = GetChild(rest);
  const XMLNode* theirs = other.GetChild(rest);
  if (!mine || !theirs) return !mine && !theirs;
  std::string a, b;
  const bool hasMine = mine->GetValueText(path.back(), &a);
  const bool hasTheirs = theirs->GetValueText(path.back(), &b);
  if (hasMine != hasTheirs) return false;
  return !hasMine || a == b;
}

void SplitString(const char* text, XMLPath* pieces) {
  pieces->clear();
  if (!text || !*text) return;
  const char* start = text;
  for (const char* p = text;; ++p) {
    if (*p == ':' || *p == 0) {
      // A trailing separator adds no empty last piece.
      if (*p == 0 && p == start && p != text) break;
      // The text "a::b:" gives a, an empty piece and b; at its end start has already caught up
      // with p, so nothing is added. A lone ":" gives one empty piece.
      pieces->emplace_back(start, static_cast<size_t>(p - start));
      if (*p == 0) break;
      start = p + 1;
    }
  }
}
