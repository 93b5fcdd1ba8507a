// The dialog layout writer: menu layouts described in C++ (dialogs, controls, elements and their
// states, motions, 3D view ports, composite parts) and written as the XML files the dialog reader
// takes, declared and encoded Big5. The sample layouts (sample_layouts.h), the GUI tests and the
// layout benchmark build their files with it.
//
// A layout is a tree in document order: every call appends, so the order of the calls is the
// order the reader sees ("Position" before "Size", parts after their composite's "Position").
// Texts are Big5 bytes, written as they are; markup characters are escaped, and so are the
// blanks that a parser would otherwise normalise, so every text reads back byte for byte.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace sampledata {

// Fit flags of dialogs and controls, by their attribute names.
enum LayoutFit : unsigned {
  kFitLeft = 1,
  kFitRight = 2,
  kFitUp = 4,
  kFitDown = 8,
  kFitCenterH = 16,
  kFitCenterV = 32,
};

// Element state words of a "State" element's "Name".
inline constexpr std::string_view kStateNormal = "Normal";
inline constexpr std::string_view kStateDisable = "Disable";
inline constexpr std::string_view kStateOver = "Over";
inline constexpr std::string_view kStatePress = "Press";
inline constexpr std::string_view kStateLock = "Lock";

// One XML element: attributes in the order given, then either a text or child elements (a node
// with children writes no text). Children are owned; references to them stay valid.
class LayoutNode {
 public:
  explicit LayoutNode(std::string_view name) : m_Name(name) {}
  virtual ~LayoutNode() = default;
  LayoutNode(const LayoutNode&) = delete;
  LayoutNode& operator=(const LayoutNode&) = delete;
  LayoutNode(LayoutNode&&) = default;
  LayoutNode& operator=(LayoutNode&&) = default;

  LayoutNode& Attribute(std::string_view name, std::string_view value);
  LayoutNode& Attribute(std::string_view name, const char* value) { return Attribute(name, std::string_view(value)); }
  LayoutNode& Attribute(std::string_view name, int value);
  // The shortest decimal form that reads back as the same double ("0.25", "-300").
  LayoutNode& Attribute(std::string_view name, double value);
  LayoutNode& SetText(std::string_view text);
  // A child element of the given class (a LayoutNode or one of the typed nodes below).
  template <class T = LayoutNode>
  T& Add(std::string_view name) {
    auto node = std::make_unique<T>(name);
    T& ref = *node;
    m_Children.push_back(std::move(node));
    return ref;
  }
  // A child holding only a text ("Group", "Text", "Skip").
  LayoutNode& AddText(std::string_view name, std::string_view text) { return Add(name).SetText(text); }

  const std::string& Name() const { return m_Name; }
  const std::vector<std::pair<std::string, std::string>>& Attributes() const { return m_Attributes; }
  const std::string& Text() const { return m_Text; }
  const std::vector<std::unique_ptr<LayoutNode>>& Children() const { return m_Children; }
  // The value of the first attribute of that name, or null.
  const std::string* FindAttribute(std::string_view name) const;

  // Appends the element, indented by depth, with "\r\n" line ends. Throws std::invalid_argument
  // for a text that XML cannot hold (control characters) or that is not whole Big5 characters.
  void WriteTo(std::string& out, int depth) const;

 private:
  std::string m_Name;
  std::vector<std::pair<std::string, std::string>> m_Attributes;
  std::string m_Text;
  std::vector<std::unique_ptr<LayoutNode>> m_Children;
};

// "GridSize" of an animation.
class LayoutAnimation : public LayoutNode {
 public:
  using LayoutNode::LayoutNode;
  LayoutAnimation& GridSize(double width, double height);
};

// "TextAttribute": font number, effect flags, character spacing, then the colours.
class LayoutTextAttribute : public LayoutNode {
 public:
  using LayoutNode::LayoutNode;
  LayoutTextAttribute& FGColor(int r, int g, int b);
  LayoutTextAttribute& BGColor(int r, int g, int b);
};

// One "State" of an element.
class LayoutState : public LayoutNode {
 public:
  using LayoutNode::LayoutNode;
  LayoutState& Pos(int x, int y);
  // Texture rectangle (fractions of the picture).
  LayoutState& UV(double left, double top, double right, double bottom);
  LayoutState& Color(int r, int g, int b, int a);
  LayoutState& TextID(int record);
  LayoutTextAttribute& TextAttribute(int font, int effect, int space);
  // Type "LOOP" loops, anything else plays once.
  LayoutAnimation& Animation(std::string_view type, int count, int delay);
};

// One "Element" of a control.
class LayoutElement : public LayoutNode {
 public:
  using LayoutNode::LayoutNode;
  LayoutElement& Customize(int choice);
  // Frame count 0: one picture file; n: n numbered files.
  LayoutElement& Image(std::string_view image, int frames = 0);
  LayoutElement& Size(int width, int height);
  LayoutElement& Text(std::string_view text);
  LayoutElement& Order(double depth);
  LayoutElement& MultiLine(int lenCount, int lenStep);
  LayoutState& State(std::string_view word);
};

// "FadeIn" or "FadeOut": kinds ("Fade", "Left", "Right", "Up", "Down") add up.
class LayoutMotion : public LayoutNode {
 public:
  using LayoutNode::LayoutNode;
  LayoutMotion& Type(std::string_view kind);
  LayoutMotion& Start(int ms);
  LayoutMotion& End(int ms);
};

// "Camera" of a view port, with its "Face" angles and "Up" vector.
class LayoutCamera : public LayoutNode {
 public:
  using LayoutNode::LayoutNode;
  LayoutCamera& Face(double x, double y, double z);
  LayoutCamera& Up(double x, double y, double z);
};

// A static's "ViewPort".
class LayoutViewPort : public LayoutNode {
 public:
  using LayoutNode::LayoutNode;
  LayoutCamera& Camera(double x, double y, double z);
  LayoutViewPort& Skip(double step);
  LayoutViewPort& Color(double r, double g, double b, double a);
  // Doll slot number 1..9 (slot - 1 in the view record).
  LayoutViewPort& CharPos(int slot, double x, double y, double z);
};

// A control element ("Static", "Button", ...) or a composite's part.
class LayoutControl : public LayoutNode {
 public:
  using LayoutNode::LayoutNode;
  // Attributes (the reader takes them before the children, whatever the order here).
  LayoutControl& Default(int mark);
  LayoutControl& Fit(unsigned flags);
  LayoutControl& Customize(int choice);
  // Children.
  LayoutControl& Position(int x, int y);
  LayoutControl& Size(int width, int height);
  LayoutControl& Group(int group);
  LayoutControl& Parent(std::string_view name);
  LayoutControl& Tip(std::string_view text);
  LayoutControl& ButtonGroup(int group);
  // Slanted hit area; the text switches it ("true"/"false").
  LayoutControl& Parallel(double a, double b, double c, std::string_view sw);
  // Throws std::invalid_argument for a second element of one name: the game would find only
  // the first.
  LayoutElement& Element(std::string_view name);
  LayoutMotion& FadeIn();
  LayoutMotion& FadeOut();
  LayoutViewPort& ViewPort();
  // A composite's part: kind "Button", "Static" or "ScrollBar", named for its role.
  LayoutControl& Part(std::string_view kind, std::string_view name);
  LayoutControl& TreeSize(int rows, int cols);
  LayoutControl& Interval(int x, int y);
};

// One "Dialog".
class LayoutDialog : public LayoutNode {
 public:
  using LayoutNode::LayoutNode;
  LayoutDialog& Fit(unsigned flags);
  LayoutDialog& Area(int x, int y, int width, int height);
  // A control of any kind ("Static", "Button", "CheckBox", "RadioButton", "ComboBox", "Slider",
  // "EditBox", "ImeEditBox", "ListBox", "ScrollBar", "Tree"), named.
  LayoutControl& Control(std::string_view kind, std::string_view name);
};

// A whole layout file: the root element, the design size and the dialogs.
class LayoutFile {
 public:
  // The root's name is not read by the game; the design size comes first.
  LayoutFile(std::string_view rootName, int designWidth, int designHeight);
  LayoutDialog& Dialog(std::string_view name);
  const LayoutNode& Root() const { return m_Root; }
  // The file's bytes: the Big5 declaration and the root element.
  std::string ToXml() const;

 private:
  LayoutNode m_Root;
};

// Markup characters as entities; tab, line feed and carriage return as character references in
// attribute values, carriage return in texts. Big5 trail bytes (0x40..0x7E, 0xA1..0xFE) are never
// markup, so the escape works byte by byte. Throws std::invalid_argument as WriteTo.
std::string EscapeLayoutText(std::string_view text, bool bAttribute);

}  // namespace sampledata
