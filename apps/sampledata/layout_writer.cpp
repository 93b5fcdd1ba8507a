/*
 * Builds a dialog layout as a tree of nodes and turns it into Big5 XML text. Calls that describe a
 * node return that same node, so they can be chained, while calls that open a nested part return
 * the new child, and the chain goes on inside it. Attributes and text are stored raw and are
 * checked and escaped only when ToXml walks the tree, so bad text throws there and not where it
 * was set. Children and attributes are written in the order they were added.
 */
#include "apps/sampledata/layout_writer.h"

#include <charconv>
#include <stdexcept>

namespace sampledata {

namespace {

bool IsBig5Lead(unsigned char c) { return c >= 0x81 && c <= 0xFE; }
// The trail range has a gap from 0x7F to 0xA0. A trail byte can be plain ASCII, so it can be told
// apart only by following its lead byte.
bool IsBig5Trail(unsigned char c) { return (c >= 0x40 && c <= 0x7E) || (c >= 0xA1 && c <= 0xFE); }

std::string FormatDouble(double value) {
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

void Indent(std::string& out, int depth) { out.append(static_cast<std::size_t>(depth) * 2, ' '); }

constexpr const char* kTrue = "true";

// Fit attributes in flag order.
constexpr std::pair<unsigned, const char*> kFitAttributes[] = {
    {kFitLeft, "FitLeft"}, {kFitRight, "FitRight"},      {kFitUp, "FitUp"},
    {kFitDown, "FitDown"}, {kFitCenterH, "FitCenter_H"}, {kFitCenterV, "FitCenter_V"},
};

// A flag that is not set writes no attribute at all, rather than "false". kFitDown | kFitLeft
// gives FitLeft, then FitDown, following the table.
void AddFitAttributes(LayoutNode& node, unsigned flags) {
  for (const auto& [flag, name] : kFitAttributes)
    if (flags & flag) node.Attribute(name, kTrue);
}

// Returns the node so that a caller can add A after B.
LayoutNode& AddRGB(LayoutNode& node, int r, int g, int b) {
  return node.Attribute("R", r).Attribute("G", g).Attribute("B", b);
}

void AddXYZ(LayoutNode& node, double x, double y, double z) {
  node.Attribute("X", x).Attribute("Y", y).Attribute("Z", z);
}

}  // namespace

// Copies Big5 pairs whole and escapes the ASCII between them. Throws std::invalid_argument on
// broken pairs and on control characters other than tab, line feed and carriage return.
std::string EscapeLayoutText(std::string_view text, bool bAttribute) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (IsBig5Lead(c)) {
      // A lead byte at the very end has no trail and is refused too, before text[i + 1] could be
      // read out of range.
      if (i + 1 >= text.size() || !IsBig5Trail(static_cast<unsigned char>(text[i + 1])))
        throw std::invalid_argument("layout text is not whole Big5 characters");
      out.append(text.substr(i, 2));
      // Skips the trail byte. In A4 A4 the second byte would otherwise be taken for the lead of
      // another character.
      ++i;
      continue;
    }
    // Only 0x80 and 0xFF get here, as the lead range covers 0x81 to 0xFE.
    if (c >= 0x80) throw std::invalid_argument("layout text is not whole Big5 characters");
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      // Attribute values are written between double quotes, so a bare quote would end them early;
      // in element text it is harmless.
      case '"': out += bAttribute ? "&quot;" : "\""; break;
      case '\r': out += "&#13;"; break;  // line-end handling would turn it into a line feed
      case '\t': out += bAttribute ? "&#9;" : "\t"; break;  // attribute values turn blanks into spaces
      case '\n': out += bAttribute ? "&#10;" : "\n"; break;
      default:
        // XML 1.0 does not allow these characters even as numeric references, so they cannot be
        // escaped.
        if (c < 0x20) throw std::invalid_argument("layout text holds a control character");
        out.push_back(static_cast<char>(c));
    }
  }
  return out;
}

// Names are not checked for repeats. XML allows an attribute name once per element, so a caller
// must set each one only once on a node.
LayoutNode& LayoutNode::Attribute(std::string_view name, std::string_view value) {
  m_Attributes.emplace_back(name, value);
  return *this;
}

LayoutNode& LayoutNode::Attribute(std::string_view name, int value) { return Attribute(name, std::to_string(value)); }

LayoutNode& LayoutNode::Attribute(std::string_view name, double value) {
  return Attribute(name, FormatDouble(value));
}

LayoutNode& LayoutNode::SetText(std::string_view text) {
  m_Text = text;
  return *this;
}

// Returns the first match, or nullptr if there is none. The pointer refers to the node's own
// storage, so use it before adding more attributes.
const std::string* LayoutNode::FindAttribute(std::string_view name) const {
  for (const auto& [key, value] : m_Attributes)
    if (key == name) return &value;
  return nullptr;
}

// Writes one of three forms: nested children, text on a single line, or a self-closing tag.
// Children win, so a node that has both loses its text in the output. Names are written without
// escaping and must be valid XML names.
void LayoutNode::WriteTo(std::string& out, int depth) const {
  Indent(out, depth);
  out += '<';
  out += m_Name;
  for (const auto& [key, value] : m_Attributes) {
    out += ' ';
    out += key;
    out += "=\"";
    out += EscapeLayoutText(value, true);
    out += '"';
  }
  if (!m_Children.empty()) {
    out += ">\r\n";
    for (const auto& child : m_Children) child->WriteTo(out, depth + 1);
    Indent(out, depth);
  } else if (!m_Text.empty()) {
    out += '>';
    // No line break or indent is put around the text, since it would become part of the content.
    out += EscapeLayoutText(m_Text, false);
  } else {
    out += "/>\r\n";
    return;
  }
  out += "</";
  out += m_Name;
  out += ">\r\n";
}

LayoutAnimation& LayoutAnimation::GridSize(double width, double height) {
  Add("GridSize").Attribute("Width", width).Attribute("Height", height);
  return *this;
}

LayoutTextAttribute& LayoutTextAttribute::FGColor(int r, int g, int b) {
  AddRGB(Add("FGColor"), r, g, b);
  return *this;
}

LayoutTextAttribute& LayoutTextAttribute::BGColor(int r, int g, int b) {
  AddRGB(Add("BGColor"), r, g, b);
  return *this;
}

LayoutState& LayoutState::Pos(int x, int y) {
  Add("pos").Attribute("X", x).Attribute("Y", y);
  return *this;
}

LayoutState& LayoutState::UV(double left, double top, double right, double bottom) {
  Add("UV").Attribute("left", left).Attribute("top", top).Attribute("right", right).Attribute("bottom", bottom);
  return *this;
}

LayoutState& LayoutState::Color(int r, int g, int b, int a) {
  AddRGB(Add("Color"), r, g, b).Attribute("A", a);
  return *this;
}

LayoutState& LayoutState::TextID(int record) {
  AddText("TextID", std::to_string(record));
  return *this;
}

// Returns the new child, so FGColor and BGColor can be chained on it; further state calls need the
// state's own reference.
LayoutTextAttribute& LayoutState::TextAttribute(int font, int effect, int space) {
  auto& node = Add<LayoutTextAttribute>("TextAttribute");
  node.Attribute("Font", font).Attribute("Effect", effect).Attribute("Space", space);
  return node;
}

LayoutAnimation& LayoutState::Animation(std::string_view type, int count, int delay) {
  auto& node = Add<LayoutAnimation>("Animation");
  node.Attribute("Type", type).Attribute("Count", count).Attribute("Delay", delay);
  return node;
}

LayoutElement& LayoutElement::Customize(int choice) {
  Attribute("Customize", choice);
  return *this;
}

// A frame count of 0 leaves the Count attribute out.
LayoutElement& LayoutElement::Image(std::string_view image, int frames) {
  LayoutNode& node = AddText("Image", image);
  if (frames) node.Attribute("Count", frames);
  return *this;
}

LayoutElement& LayoutElement::Size(int width, int height) {
  Add("Size").Attribute("Width", width).Attribute("Height", height);
  return *this;
}

LayoutElement& LayoutElement::Text(std::string_view text) {
  AddText("Text", text);
  return *this;
}

// FormatDouble keeps the text short: 0.5 is written as "0.5", where std::to_string would give
// "0.500000".
LayoutElement& LayoutElement::Order(double depth) {
  AddText("Order", FormatDouble(depth));
  return *this;
}

LayoutElement& LayoutElement::MultiLine(int lenCount, int lenStep) {
  Add("MultiLine").Attribute("LenCount", lenCount).Attribute("LenStep", lenStep);
  return *this;
}

LayoutState& LayoutElement::State(std::string_view word) {
  auto& node = Add<LayoutState>("State");
  node.Attribute("Name", word);
  return node;
}

LayoutMotion& LayoutMotion::Type(std::string_view kind) {
  AddText("Type", kind);
  return *this;
}

LayoutMotion& LayoutMotion::Start(int ms) {
  AddText("Start", std::to_string(ms));
  return *this;
}

LayoutMotion& LayoutMotion::End(int ms) {
  AddText("End", std::to_string(ms));
  return *this;
}

LayoutCamera& LayoutCamera::Face(double x, double y, double z) {
  AddXYZ(Add("Face"), x, y, z);
  return *this;
}

LayoutCamera& LayoutCamera::Up(double x, double y, double z) {
  AddXYZ(Add("Up"), x, y, z);
  return *this;
}

// The camera's own position becomes attributes of its node, while Face and Up add child nodes to
// it.
LayoutCamera& LayoutViewPort::Camera(double x, double y, double z) {
  auto& node = Add<LayoutCamera>("Camera");
  AddXYZ(node, x, y, z);
  return node;
}

LayoutViewPort& LayoutViewPort::Skip(double step) {
  AddText("Skip", FormatDouble(step));
  return *this;
}

LayoutViewPort& LayoutViewPort::Color(double r, double g, double b, double a) {
  Add("Color").Attribute("R", r).Attribute("G", g).Attribute("B", b).Attribute("A", a);
  return *this;
}

// The slot is the node's text and the coordinates are its attributes: CharPos(3, 1, 0, 2) has the
// text 3 and X="1" Y="0" Z="2".
LayoutViewPort& LayoutViewPort::CharPos(int slot, double x, double y, double z) {
  AddXYZ(AddText("CharPos", std::to_string(slot)), x, y, z);
  return *this;
}

LayoutControl& LayoutControl::Default(int mark) {
  Attribute("Default", mark);
  return *this;
}

LayoutControl& LayoutControl::Fit(unsigned flags) {
  AddFitAttributes(*this, flags);
  return *this;
}

LayoutControl& LayoutControl::Customize(int choice) {
  Attribute("Customize", choice);
  return *this;
}

LayoutControl& LayoutControl::Position(int x, int y) {
  Add("Position").Attribute("X", x).Attribute("Y", y);
  return *this;
}

LayoutControl& LayoutControl::Size(int width, int height) {
  Add("Size").Attribute("Width", width).Attribute("Height", height);
  return *this;
}

LayoutControl& LayoutControl::Group(int group) {
  AddText("Group", std::to_string(group));
  return *this;
}

LayoutControl& LayoutControl::Parent(std::string_view name) {
  AddText("Parent", name);
  return *this;
}

LayoutControl& LayoutControl::Tip(std::string_view text) {
  AddText("Tip", text);
  return *this;
}

LayoutControl& LayoutControl::ButtonGroup(int group) {
  AddText("ButtonGroup", std::to_string(group));
  return *this;
}

// The switch word becomes the text, the three numbers the attributes A, B and C.
LayoutControl& LayoutControl::Parallel(double a, double b, double c, std::string_view sw) {
  AddText("Parallel", sw).Attribute("A", a).Attribute("B", b).Attribute("C", c);
  return *this;
}

// Throws std::invalid_argument if the name is taken, before anything is added, so the control
// stays unchanged.
LayoutElement& LayoutControl::Element(std::string_view name) {
  // The game finds a control's element by its name, the first of that name only.
  for (const auto& child : Children()) {
    // Only direct children tagged Element count, so a nested part may share a name with an
    // element, and may have elements of the same names itself.
    const std::string* other = child->Name() == "Element" ? child->FindAttribute("Name") : nullptr;
    if (other && *other == name) throw std::invalid_argument("a control holds two elements of one name");
  }
  auto& node = Add<LayoutElement>("Element");
  node.Attribute("Name", name);
  return node;
}

// Every call adds another node, so keep the returned reference to set Type, Start and End on one
// fade.
LayoutMotion& LayoutControl::FadeIn() { return Add<LayoutMotion>("FadeIn"); }

LayoutMotion& LayoutControl::FadeOut() { return Add<LayoutMotion>("FadeOut"); }

LayoutViewPort& LayoutControl::ViewPort() { return Add<LayoutViewPort>("ViewPort"); }

// Nests a control inside this one. The kind becomes the tag itself, so it must be a valid XML
// name; the name is an attribute and gets escaped.
LayoutControl& LayoutControl::Part(std::string_view kind, std::string_view name) {
  auto& node = Add<LayoutControl>(kind);
  node.Attribute("Name", name);
  return node;
}

LayoutControl& LayoutControl::TreeSize(int rows, int cols) {
  Add("TreeSize").Attribute("Row", rows).Attribute("Col", cols);
  return *this;
}

LayoutControl& LayoutControl::Interval(int x, int y) {
  Add("Interval").Attribute("X", x).Attribute("Y", y);
  return *this;
}

LayoutDialog& LayoutDialog::Fit(unsigned flags) {
  AddFitAttributes(*this, flags);
  return *this;
}

LayoutDialog& LayoutDialog::Area(int x, int y, int width, int height) {
  Add("Area").Attribute("X", x).Attribute("Y", y).Attribute("Width", width).Attribute("Height", height);
  return *this;
}

LayoutControl& LayoutDialog::Control(std::string_view kind, std::string_view name) {
  auto& node = Add<LayoutControl>(kind);
  node.Attribute("Name", name);
  return node;
}

// The design size is added in the constructor so that it precedes every dialog in the output.
LayoutFile::LayoutFile(std::string_view rootName, int designWidth, int designHeight) : m_Root(rootName) {
  m_Root.AddText("Default_Width", std::to_string(designWidth));
  m_Root.AddText("Default_Height", std::to_string(designHeight));
}

LayoutDialog& LayoutFile::Dialog(std::string_view name) {
  auto& node = m_Root.Add<LayoutDialog>("Dialog");
  node.Attribute("Name", name);
  return node;
}

// The declared encoding matches the bytes that EscapeLayoutText lets through, which are copied
// without conversion. Throws std::invalid_argument if a stored text or attribute value fails that
// check. The tree is not changed, so it can be written again.
std::string LayoutFile::ToXml() const {
  std::string out = "<?xml version=\"1.0\" encoding=\"Big5\"?>\r\n";
  m_Root.WriteTo(out, 0);
  return out;
}

}  // namespace sampledata
