// The sample data set's dialog layouts read through the game's dialog reader: the files lie in
// the CFG folders the design tables name, hold the writer's bytes, and every name and text of
// every dialog, control, composite part and element reads back byte for byte.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

#include "apps/sampledata/sample_layouts.h"
#include "game/core/all_design_file.h"
#include "game/gui/layout/dialog_layout.h"
#include "game/gui/menu/menu_gui.h"
#include "game/gui/menu/menu_gui_button.h"
#include "game/gui/menu/menu_gui_edit_box.h"
#include "game/gui/menu/menu_gui_list_box.h"
#include "game/gui/menu/menu_gui_scroll_bar.h"
#include "game/gui/menu/menu_gui_slider.h"
#include "game/gui/menu/menu_gui_tree.h"
#include "game/gui/toolkit/gui_alloc.h"
#include "tests/game/shell/game_fixture.h"

namespace wq7::test {
namespace {

using sampledata::LayoutNode;

std::string ReadLayoutBytes(const std::filesystem::path& path) {
  // Binary mode keeps line ends as they are, which a byte comparison needs. A file that cannot be
  // opened gives an empty string, so it shows up as a mismatch in the caller.
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string WinToPosix(std::string_view winPath) {
  std::string path(winPath);
  for (char& c : path)
    if (c == '\\') c = '/';
  return path;
}

const LayoutNode* FirstChild(const LayoutNode& node, std::string_view name) {
  // Looks at direct children only and returns the first match. The node stays owned by its parent,
  // so the pointer is good only as long as the layout is.
  for (const auto& child : node.Children())
    if (child->Name() == name) return child.get();
  return nullptr;
}

std::string NameOf(const LayoutNode& node) {
  const std::string* name = node.FindAttribute("Name");
  return name ? *name : std::string();
}

bool IsComposite(std::string_view kind) {
  // Keep this list in step with PartFor, which treats every kind it does not test for as a tree. A
  // kind added only here would be cast to the wrong class.
  return kind == "Slider" || kind == "ScrollBar" || kind == "ListBox" || kind == "EditBox" || kind == "Tree";
}

// The control a composite holds for the part written as `part`, by the part's role.
MenuGUIControl* PartFor(std::string_view kind, const LayoutNode& part, MenuGUIControl* composite) {
  const std::string name = NameOf(part);
  // The casts are unchecked: kind must be the element name that the composite was built from. A
  // part name that matches no role gives null, which ExpectControlTexts reports with the part's
  // path.
  if (kind == "Slider") return static_cast<MenuGUISlider*>(composite)->GetThumb();
  if (kind == "ScrollBar") {
    auto* bar = static_cast<MenuGUIScrollBar*>(composite);
    if (part.Name() == "Static") return bar->GetTrackControl();
    return name == "UpArrow" ? bar->GetUpArrow() : name == "DownArrow" ? bar->GetDownArrow()
           : name == "Thumb" ? bar->GetThumb() : nullptr;
  }
  if (kind == "ListBox") {
    auto* list = static_cast<MenuGUIListBox*>(composite);
    if (part.Name() == "ScrollBar") return list->GetScrollBar();
    return name == "ItemData" ? list->GetRowControl() : name == "Select" ? list->GetSelectionMarker() : nullptr;
  }
  if (kind == "EditBox") {
    auto* edit = static_cast<MenuGUIEditBox*>(composite);
    return name == "Caret" ? edit->GetCaretControl() : name == "Select" ? edit->GetSelectionControl() : nullptr;
  }
  auto* tree = static_cast<MenuGUITree*>(composite);
  // The cast gives both branches of the conditional the same pointer type.
  return part.Name() == "Button" ? static_cast<MenuGUIControl*>(tree->GetCellTemplate()) : tree->GetLineTemplate();
}

// The control's name, tip, elements' names and texts and its parts', against the layout.
void ExpectControlTexts(const LayoutNode& node, MenuGUIControl* control, const std::string& where) {
  // A failed ASSERT leaves only this call, so the caller goes on with the next control. The
  // function has to return void for that.
  ASSERT_NE(control, nullptr) << where;
  EXPECT_EQ(control->GetName(), NameOf(node)) << where;
  // A Tip is taken to occur on button controls only, since the cast to MenuGUIButton is not
  // checked.
  if (const LayoutNode* tip = FirstChild(node, "Tip"))
    EXPECT_EQ(static_cast<MenuGUIButton*>(control)->GetTip(), tip->Text()) << where;
  int nElement = 0;
  for (const auto& child : node.Children()) {
    // Elements pair with the control's own by order, not by name. Those written directly under a
    // ScrollBar are passed over, so nElement stays 0 there and the final check expects the bar
    // itself to hold none.
    if (child->Name() == "Element" && node.Name() != "ScrollBar") {
      const std::string at = where + "/" + NameOf(*child);
      ASSERT_LT(nElement, control->GetMenuElementCount()) << at;
      const MenuGUIElement* element = control->GetMenuElement(nElement++);
      EXPECT_EQ(element->GetName(), NameOf(*child)) << at;
      const LayoutNode* text = FirstChild(*child, "Text");
      EXPECT_EQ(element->m_szText, text ? text->Text() : std::string()) << at;
    } else if (IsComposite(node.Name()) &&
               (child->Name() == "Button" || child->Name() == "Static" || child->Name() == "ScrollBar")) {
      // Parts can have parts: a ListBox leads to its ScrollBar, and that to its arrows, thumb and
      // track. The path in where grows at each level, so a failure names the exact part.
      ExpectControlTexts(*child, PartFor(node.Name(), *child, control), where + "/" + NameOf(*child));
    }
  }
  // Catches elements the control has beyond those in the layout, which the loop alone would miss.
  EXPECT_EQ(control->GetMenuElementCount(), nElement) << where;
}

class SampleLayoutTest : public GameFixture {};

TEST_F(SampleLayoutTest, FilesHoldTheWritersBytesInTheCfgFolderOfEachEdition) {
  EXPECT_EQ(std::string_view(szCFGFilePath), sampledata::kLayoutFolder) << "the design table points at them";
  for (const auto& sample : sampledata::SampleLayouts()) {
    const std::string bytes = sample.layout.ToXml();
    // Both folders must hold the same bytes. The file name is appended directly, so the folder
    // constants have to end with a separator.
    for (std::string_view folder : {sampledata::kLayoutFolder, sampledata::kLayoutFolderZV})
      EXPECT_EQ(ReadLayoutBytes(WinToPosix(std::string(folder) + sample.fileName)), bytes)
          << folder << sample.fileName;
  }
}

TEST_F(SampleLayoutTest, EveryTextReadsBackByteIdentical) {
  for (const auto& sample : sampledata::SampleLayouts()) {
    SCOPED_TRACE(sample.fileName);
    char szPath[kLayoutPathLength];
    MakeLayoutPath(szPath, sample.fileName.c_str());
    MenuGUI* pFirst = ReadDialogLayoutPath(nullptr, szPath, __FILE__, __LINE__);
    // pDialog walks the linked dialogs in step with the file's Dialog nodes, while pFirst keeps
    // the head of the list for the release at the end.
    MenuGUI* pDialog = pFirst;
    for (const auto& dialogNode : sample.layout.Root().Children()) {
      if (dialogNode->Name() != "Dialog") continue;
      const std::string where = sample.fileName + "/" + NameOf(*dialogNode);
      ASSERT_NE(pDialog, nullptr) << where;
      EXPECT_EQ(pDialog->GetName(), NameOf(*dialogNode));
      int nControl = 0;
      for (const auto& child : dialogNode->Children()) {
        // These kinds are skipped without advancing nControl, because the dialog does not count
        // them among its controls. Counting them would pair every later node with the wrong
        // control.
        if (child->Name() == "Area" || child->Name() == "ComboBox" || child->Name() == "ImeEditBox") continue;
        ASSERT_LT(nControl, pDialog->GetControlCount()) << where;
        ExpectControlTexts(*child, pDialog->GetControl(nControl++), where + "/" + NameOf(*child));
      }
      EXPECT_EQ(pDialog->GetControlCount(), nControl) << where;
      pDialog = pDialog->GetNextDialog();
    }
    EXPECT_EQ(pDialog, nullptr) << "no dialog beyond the file's";
    while (pFirst) {
      // The link is read before the dialog is deleted, since it is stored in the dialog itself.
      MenuGUI* pNext = pFirst->GetNextDialog();
      GUIDelete(pFirst);
      pFirst = pNext;
    }
  }
}

}  // namespace
}  // namespace wq7::test
