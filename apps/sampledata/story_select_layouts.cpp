// The story selection's layouts "StorySelectDialog.XML" (1024 wide) and
// "StorySelectDialog1280.XML": one dialog "StorySelect" over a dark backdrop with the two big
// portraits on the left (shown one at a time, fading), the other hero's small portrait sliding in
// on the right, the title picture at the top, the paper doll's 3D view in the middle and the
// name button between its arrows at the bottom, with a close button in the corner. Pictures are
// the sample set's UI\ZVMenu\SS_* images (story_select_files.cpp).
#include "apps/sampledata/sample_layouts.h"

namespace sampledata {
namespace {

constexpr int kStoryScreenHeight = 768;

// An element showing the whole picture in the normal state only (a static's look).
LayoutElement& StoryPicture(LayoutControl& control, std::string_view name, std::string_view image, int frames,
                            int width, int height) {
  LayoutElement& e = control.Element(name).Image(image, frames).Size(width, height);
  e.State(kStateNormal).UV(0.0, 0.0, 1.0, 1.0);
  return e;
}

// A button picture: dimmed at rest, full under the mouse, darker pressed.
LayoutElement& StoryButtonPicture(LayoutControl& control, std::string_view name, std::string_view image, int frames,
                                  int width, int height) {
  LayoutElement& e = control.Element(name).Image(image, frames).Size(width, height);
  const struct {
    std::string_view word;
    int level;
  } kLooks[] = {{kStateNormal, 200}, {kStateOver, 255}, {kStatePress, 150}, {kStateDisable, 90}, {kStateLock, 90}};
  for (const auto& look : kLooks) e.State(look.word).UV(0.0, 0.0, 1.0, 1.0).Color(look.level, look.level, look.level, 255);
  return e;
}

LayoutControl& StoryBigPortrait(LayoutDialog& dialog, std::string_view name, std::string_view image) {
  LayoutControl& c = dialog.Control("Static", name).Position(48, 112).Size(320, 480).Group(1);
  StoryPicture(c, "Role", image, 0, 320, 480);
  c.FadeIn().Type("Left").Start(0).End(400);  // slides in: an alpha fade-in leaves it undrawn
  c.FadeOut().Type("Fade").Start(0).End(300);
  return c;
}

LayoutControl& StorySmallPortrait(LayoutDialog& dialog, std::string_view name, std::string_view image, int x) {
  LayoutControl& c = dialog.Control("Static", name).Position(x, 400).Size(128, 192).Group(1);
  StoryPicture(c, "Role", image, 0, 128, 192);
  c.FadeIn().Type("Right").Start(0).End(400);
  c.FadeOut().Type("Right").Start(0).End(300);
  return c;
}

}  // namespace

LayoutFile StorySelectLayout(int screenWidth) {
  const int w = screenWidth, centre = screenWidth / 2;
  LayoutFile file("StorySelectDialog", w, kStoryScreenHeight);
  LayoutDialog& dialog = file.Dialog("StorySelect").Area(0, 0, w, kStoryScreenHeight);
  // The backdrop: its empty "Group" is read as 0, under everything else.
  LayoutControl& back = dialog.Control("Static", "Back").Position(0, 0).Size(w, kStoryScreenHeight);
  back.Add("Group");
  StoryPicture(back, "Back", "SS_Back", 0, w, kStoryScreenHeight);
  LayoutControl& title = dialog.Control("Static", "Title").Position(centre - 192, 24).Size(384, 64).Group(1);
  StoryPicture(title, "Title", "SS_Title", 2, 384, 64);
  StoryBigPortrait(dialog, "RuZiro", "SS_RuZiro");
  StoryBigPortrait(dialog, "ZeZur", "SS_ZeZur");
  StorySmallPortrait(dialog, "RuZiro_Small", "SS_RuZiro", w - 176);
  StorySmallPortrait(dialog, "ZeZur_Small", "SS_ZeZur", w - 176);
  // The doll: the figure (2 units tall along y) seen from the front. Turned by -89 degrees about
  // x, the camera looks down z from tan(89) x 0.2 = 11.5 units away.
  LayoutControl& doll = dialog.Control("Static", "PaperDollPannel").Position(centre - 96, 120).Size(256, 460).Group(1);
  LayoutViewPort& view = doll.ViewPort();
  view.Attribute("Name", "StoryDoll");
  view.Camera(0.0, 0.2, 0.0).Face(-89.0, 0.0, 0.0).Up(0.0, 0.0, 1.0);
  view.Skip(0.5).Color(1.0, 1.0, 1.0, 1.0).CharPos(1, 0.0, 0.0, 0.0);
  LayoutControl& name = dialog.Control("Button", "Name").Default(1).Position(centre - 112, 640).Size(224, 56).Group(1);
  StoryButtonPicture(name, "Name", "SS_Name", 2, 224, 56);
  LayoutControl& left = dialog.Control("Button", "LeftArrow").Position(centre - 176, 648).Size(48, 40).Group(1);
  StoryButtonPicture(left, "Arrow", "SS_ArrowL", 0, 48, 40);
  LayoutControl& right = dialog.Control("Button", "RightArrow").Position(centre + 128, 648).Size(48, 40).Group(1);
  StoryButtonPicture(right, "Arrow", "SS_ArrowR", 0, 48, 40);
  LayoutControl& close = dialog.Control("Button", "CLOSE").Position(w - 64, 16).Size(48, 48).Group(1);
  StoryButtonPicture(close, "Close", "SS_Close", 0, 48, 48);
  return file;
}

}  // namespace sampledata
