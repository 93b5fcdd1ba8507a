// The gallery layout: a main panel with every control kind, a side menu sliding in from the right
// and a notice centred at the bottom, for screens 1024 and 1280 wide. Pictures are the sample
// set's UI\ZVMenu\ images: MG_Panel (framed blue panel), MG_Grid (cells grey, gold, red, dark),
// MG_Check, the frame files MG_Frame0000..0002 and the tree connector MS_LINE_0009.
#include "apps/sampledata/sample_layouts.h"

namespace sampledata {

namespace {

// Big5 texts of the gallery.
constexpr std::string_view kTextGallery = "\xb1\xb1\xa5\xf3\xa4\x40\xc4\xfd";   // "control gallery"
constexpr std::string_view kTextOK = "\xbd\x54\xa9\x77";                        // "confirm"
constexpr std::string_view kTextCancel = "\xa8\xfa\xae\xf8";                    // "cancel"
constexpr std::string_view kTextOKTip =                                         // "confirm, back to the main menu"
    "\xbd\x54\xbb\x7b\xab\xe1\xa6\x5e\xa8\xec\xa5\x44\xbf\xef\xb3\xe6";
constexpr std::string_view kTextSound = "\xad\xb5\xae\xc4";                     // "sound effects"
constexpr std::string_view kTextSoundTip = "\xbd\xd5\xbe\xe3\xad\xb5\xae\xc4\xb6\x7d\xc3\xf6";  // "sound on or off"
constexpr std::string_view kTextLevel = "\xc3\xf8\xab\xd7";                     // "difficulty"
constexpr std::string_view kTextEasy = "\xc2\xb2\xb3\xe6";                      // "easy"
constexpr std::string_view kTextNormal = "\xb4\xb6\xb3\x71";                    // "normal"
constexpr std::string_view kTextHard = "\xa7\x78\xc3\xf8";                      // "hard"
constexpr std::string_view kTextVolume = "\xad\xb5\xb6\x71";                    // "volume"
constexpr std::string_view kTextName = "\xa6\x57\xba\xd9";                      // "name"
constexpr std::string_view kTextItems = "\xaa\xab\xab\x7e";                     // "items"
constexpr std::string_view kTextSkills = "\xa7\xde\xaf\xe0";                    // "skills"
constexpr std::string_view kTextLightFoot = "\xbb\xb4\xa5\x5c";                 // "light-foot art" (trail byte 0x5C)
constexpr std::string_view kTextFigure = "\xa4\x48\xaa\xab";                    // "character"
constexpr std::string_view kTextAnimation = "\xb0\xca\xb5\x65";                 // "animation"
constexpr std::string_view kTextFrames = "\xb9\xcf\xae\xd8";                    // "picture frames"
constexpr std::string_view kTextColour = "\xa6\xe2\xb1\x6d";                    // "colour"
constexpr std::string_view kTextMenu = "\xbf\xef\xb3\xe6";                      // "menu"
constexpr std::string_view kTextSave = "\xa6\x73\xc0\xc9";                      // "save"
constexpr std::string_view kTextLoad = "\xc5\xaa\xa8\xfa";                      // "load"
constexpr std::string_view kTextSettings = "\xb3\x5d\xa9\x77";                  // "settings"
constexpr std::string_view kTextQuit = "\xc2\xf7\xb6\x7d";                      // "quit"
// "Heaven and earth lie vast and grey; the youth shoulders his long sword and sets out to find his
// master."
constexpr std::string_view kTextStory =
    "\xa4\xd1\xa6\x61\xb6\xa1\xa4\x40\xa4\xf9\xbb\x61\xaf\xed\xa1\x41\xa4\xd6\xa6\x7e\xad\x49\xb0\x5f"
    "\xaa\xf8\xbc\x43\xa1\x41\xbd\xf1\xa4\x57\xb4\x4d\xa7\xe4\xae\x76\xa4\xf7\xaa\xba\xae\xc8\xb3\x7e\xa1\x43";
// "Note: life and inner force" followed by markup characters, which the file escapes.
constexpr std::string_view kTextNotice =
    "\xbb\xa1\xa9\xfa\xa1\x47\xa5\xcd\xa9\x52\xbb\x50\xa4\xba\xa4\x4f HP & MP <100%> \"OK\"";

constexpr int kScreenHeight = 768;
constexpr int kFontMain = 1;

// The four cells of MG_Grid as texture rectangles.
void GridCell(LayoutState& state, int cell) { state.UV(cell * 0.25, 0.0, (cell + 1) * 0.25, 1.0); }

// The states an element describes: a static is only ever normal; the input controls and their
// parts go through every named state (a checked radio button is locked), and a state the
// element leaves out shows no picture and the default text style there.
enum class Looks { kNormal, kEveryState };
constexpr std::string_view kEveryState[] = {kStateNormal, kStateDisable, kStateOver, kStatePress, kStateLock};

template <class Fn>
void ForStates(LayoutElement& element, Looks looks, Fn&& fn) {
  for (std::string_view word : kEveryState) {
    fn(element.State(word));
    if (looks == Looks::kNormal) break;
  }
}

// An element showing cell `cell` of MG_Grid.
LayoutElement& GridElement(LayoutControl& control, std::string_view name, int cell, int width, int height,
                           Looks looks = Looks::kNormal) {
  LayoutElement& e = control.Element(name).Image("MG_Grid").Size(width, height);
  ForStates(e, looks, [cell](LayoutState& state) { GridCell(state, cell); });
  return e;
}

// An element showing a whole picture.
LayoutElement& PictureElement(LayoutControl& control, std::string_view name, std::string_view image, int frames,
                              int width, int height, Looks looks = Looks::kNormal) {
  LayoutElement& e = control.Element(name).Image(image, frames).Size(width, height);
  ForStates(e, looks, [](LayoutState& state) { state.UV(0.0, 0.0, 1.0, 1.0); });
  return e;
}

// A button face: grey, gold under the mouse, red pressed, dark disabled and locked.
void ButtonFace(LayoutControl& button, int width, int height) {
  LayoutElement& face = button.Element("Face").Image("MG_Grid").Size(width, height);
  GridCell(face.State(kStateNormal), 0);
  GridCell(face.State(kStateOver), 1);
  GridCell(face.State(kStatePress), 2);
  GridCell(face.State(kStateDisable), 3);
  GridCell(face.State(kStateLock), 3);
}

// A text element at (x, y) of its control in the main font: light text on a black shadow.
LayoutElement& Label(LayoutControl& control, std::string_view name, std::string_view text, int x, int y,
                     Looks looks = Looks::kNormal) {
  LayoutElement& e = control.Element(name).Text(text).Order(0.1);
  ForStates(e, looks, [x, y](LayoutState& state) {
    state.Pos(x, y).TextAttribute(kFontMain, 1, 0).FGColor(255, 240, 200).BGColor(0, 0, 0);
  });
  return e;
}

// A check box or radio button: a dark box, the check mark over it and a label to its right.
void CheckLook(LayoutControl& control, std::string_view label) {
  GridElement(control, "Box", 3, 16, 16, Looks::kEveryState);
  PictureElement(control, "Check", "MG_Check", 0, 16, 16, Looks::kEveryState).Order(0.5);
  Label(control, "Label", label, 22, 0, Looks::kEveryState);
}

// A vertical scroll bar's parts for a bar `height` high and 16 wide.
void ScrollBarParts(LayoutControl& bar, int height) {
  ButtonFace(bar.Part("Button", "UpArrow").Position(0, 0).Size(16, 16).Group(2), 16, 16);
  ButtonFace(bar.Part("Button", "DownArrow").Position(0, height - 16).Size(16, 16).Group(2), 16, 16);
  LayoutControl& thumb = bar.Part("Button", "Thumb").Position(0, 16).Size(16, 24).Group(3);
  GridElement(thumb, "Face", 1, 16, 24, Looks::kEveryState);
  LayoutControl& track = bar.Part("Static", "Track").Position(0, 16).Size(16, height - 32).Group(1);
  GridElement(track, "Back", 3, 16, height - 32);
}

void MainDialog(LayoutFile& file, int screenWidth) {
  const int width = screenWidth - 256, height = 736, extra = screenWidth - 1024;
  LayoutDialog& dialog = file.Dialog("GalleryMain").Area(16, 16, width, height);

  // The panel: the blue inside of MG_Panel stretched over the dialog, and the title. Its empty
  // "Group" is read as 0, under every other control (group 1 and up).
  LayoutControl& back = dialog.Control("Static", "Back").Position(0, 0).Size(width, height);
  back.Add("Group");
  back.Element("Panel").Image("MG_Panel").Size(width, height).State(kStateNormal).UV(0.0625, 0.125, 0.9375, 0.875);
  Label(back, "Title", kTextGallery, 16, 10);

  LayoutControl& ok = dialog.Control("Button", "OK").Default(1).Position(16, 56).Size(96, 32).Group(1);
  ok.Tip(kTextOKTip);
  ButtonFace(ok, 96, 32);
  Label(ok, "Caption", kTextOK, 32, 8, Looks::kEveryState);
  ok.FadeIn().Type("Fade").Start(0).End(300);
  ok.FadeOut().Type("Fade").Start(0).End(200);

  // A slanted button: the hit area is the parallelogram, the picture the whole rectangle.
  LayoutControl& cancel = dialog.Control("Button", "Cancel").Position(128, 56).Size(96, 32).Group(1);
  cancel.Tip(kTextCancel).Parallel(80.0, 32.0, 16.0, "true");
  ButtonFace(cancel, 96, 32);
  Label(cancel, "Caption", kTextCancel, 32, 8, Looks::kEveryState);
  cancel.FadeIn().Type("Left").Start(100).End(400);
  cancel.FadeOut().Type("Right").Start(0).End(200);

  LayoutControl& sound = dialog.Control("CheckBox", "Sound").Position(240, 64).Size(16, 16).Group(1);
  sound.Tip(kTextSoundTip);
  CheckLook(sound, kTextSound);
  sound.FadeIn().Type("Up").Start(0).End(300);

  // Radio buttons of group 1, members of the "Level" label's group.
  LayoutControl& level = dialog.Control("Static", "Level").Position(336, 64).Size(40, 16).Group(1);
  Label(level, "Label", kTextLevel, 0, 0);
  const std::string_view levels[3][2] = {{"Easy", kTextEasy}, {"Normal", kTextNormal}, {"Hard", kTextHard}};
  for (int i = 0; i < 3; ++i) {
    LayoutControl& radio = dialog.Control("RadioButton", levels[i][0]).Position(392 + i * 88, 64).Size(16, 16);
    radio.Group(1).Parent("Level").ButtonGroup(1).Tip(levels[i][1]);
    CheckLook(radio, levels[i][1]);
    radio.FadeIn().Type("Down").Start(i * 100).End(i * 100 + 300);
  }

  // A slider with its thumb button; the thumb follows the value (50 of 0..100).
  LayoutControl& volume = dialog.Control("Slider", "Volume").Position(16, 160).Size(200, 8).Group(1).Parent("Back");
  GridElement(volume, "Track", 3, 200, 8, Looks::kEveryState);
  Label(volume, "Label", kTextVolume, 0, -28, Looks::kEveryState);
  LayoutControl& knob = volume.Part("Button", "Thumb").Position(0, -6).Size(12, 20).Group(2);
  GridElement(knob, "Knob", 1, 12, 20, Looks::kEveryState);

  LayoutControl& bar = dialog.Control("ScrollBar", "Bar").Position(240, 112).Size(16, 160);
  bar.FadeIn().Type("Right").Start(0).End(250);
  ScrollBarParts(bar, 160);

  LayoutControl& name = dialog.Control("EditBox", "Name").Position(280, 136).Size(200, 24).Group(1);
  GridElement(name, "Back", 0, 200, 24);
  Label(name, "Label", kTextName, 0, -24);
  GridElement(name.Part("Static", "Select").Position(6, 4).Size(40, 16).Group(2), "Mark", 1, 40, 16);
  GridElement(name.Part("Static", "Caret").Position(6, 4).Size(2, 16).Group(3), "Bar", 3, 2, 16);

  // Not built by the game: both leave the dialog as it is.
  dialog.Control("ComboBox", "Choice").Position(500, 136).Size(120, 24);
  dialog.Control("ImeEditBox", "Ime").Position(500, 168).Size(120, 24);

  // A list box: the hidden row template, the selection marker and its own scroll bar (after the
  // row template, whose height gives the page).
  const int listWidth = 220 + extra / 2;
  LayoutControl& items = dialog.Control("ListBox", "Items").Position(16, 320).Size(listWidth, 120).Group(1);
  GridElement(items, "Back", 3, listWidth, 120);
  Label(items, "Label", kTextItems, 0, -24);
  LayoutControl& row = items.Part("Static", "ItemData").Position(4, 0).Size(listWidth - 24, 20).Group(2);
  GridElement(row, "Row", 0, listWidth - 28, 18);
  Label(row, "Text", kTextLightFoot, 8, 1);
  LayoutControl& mark = items.Part("Static", "Select").Position(4, 0).Size(8, 18).Group(3);
  GridElement(mark, "Mark", 1, 8, 18);
  ScrollBarParts(items.Part("ScrollBar", "Bar").Position(listWidth - 16, 0).Size(16, 120), 120);

  // A tree of 4 cells across and 2 down, 48 and 56 apart; the screen fills the cells.
  const int treeX = listWidth + 48;
  LayoutControl& tree = dialog.Control("Tree", "Skills").Position(treeX, 320).Size(200, 120).Group(1);
  Label(tree, "Label", kTextSkills, 0, -24);
  tree.TreeSize(4, 2).Interval(48, 56);
  LayoutControl& cell = tree.Part("Button", "Cell").Position(8, 8).Size(32, 32).Group(2);
  ButtonFace(cell, 32, 32);
  PictureElement(cell, "LevelFrame", "MG_Frame", 3, 8, 8).Order(0.5).State(kStateNormal).Pos(24, 24);
  LayoutControl& line = tree.Part("Static", "Line").Size(8, 8).Group(1);
  PictureElement(line, "Line", "MS_LINE_0009", 0, 8, 8, Looks::kEveryState);

  // A 3D view of the dolls (the sample figure stands 2 units tall along y): turned by -89 degrees
  // about x, the camera looks down z from tan(89) x 0.2 = 11.5 units away, just past the near
  // plane, its centre 0.2 up the figure.
  LayoutControl& doll = dialog.Control("Static", "Doll").Position(16, 500).Size(200, 150).Group(1);
  Label(doll, "Label", kTextFigure, 0, -24);
  LayoutViewPort& view = doll.ViewPort();
  view.Attribute("Name", "DollView");
  view.Camera(0.0, 0.2, 0.0).Face(-89.0, 0.0, 0.0).Up(0.0, 0.0, 1.0);
  view.Skip(0.5).Color(1.0, 1.0, 1.0, 1.0).CharPos(1, 0.0, 0.0, 0.0);

  // The four grid cells as a looping animation of 5 updates a cell.
  LayoutControl& spinner = dialog.Control("Static", "Spinner").Position(240, 500).Size(32, 32).Group(1);
  LayoutElement& cells = spinner.Element("Cells").Image("MG_Grid").Size(32, 32);
  cells.State(kStateNormal).Animation("LOOP", 4, 5).GridSize(0.25, 1.0);
  Label(spinner, "Label", kTextAnimation, 0, -24);

  LayoutControl& frames = dialog.Control("Static", "Frames").Position(296, 500).Size(16, 16).Group(1);
  PictureElement(frames, "Strip", "MG_Frame", 3, 16, 16);
  Label(frames, "Label", kTextFrames, 0, -24);

  // The story wrapped at 12 (or 20) full-width characters a line, 4 pixels between the lines.
  const int storyWidth = 400 + extra;
  LayoutControl& story = dialog.Control("Static", "Story").Position(340, 500).Size(storyWidth, 120).Group(1);
  GridElement(story, "Back", 3, storyWidth, 120);
  Label(story, "Body", kTextStory, 8, 8).MultiLine(extra ? 20 : 12, 4);

  // Interface colours on the light frame colour of MG_Panel: the control's choice 1 tints its
  // swatch blue, the element's choice 2 keeps the other light (the red written here is overridden).
  LayoutControl& tinted = dialog.Control("Static", "Tinted").Customize(1).Position(16, 640).Size(64, 32).Group(1);
  LayoutElement& tint = PictureElement(tinted, "Swatch", "MG_Panel", 0, 64, 32);
  tint.State(kStateNormal).UV(0.0, 0.0, 0.03125, 0.0625).Color(255, 0, 0, 255);
  Label(tinted, "Label", kTextColour, 72, 8);
  LayoutControl& white = dialog.Control("Static", "White").Position(160, 640).Size(64, 32).Group(1);
  LayoutElement& swatch = PictureElement(white, "Swatch", "MG_Panel", 0, 64, 32).Customize(2);
  swatch.State(kStateNormal).UV(0.0, 0.0, 0.03125, 0.0625).Color(255, 0, 0, 255);
}

// The side menu: four buttons sliding in from the right one after another; the last is locked.
void SideDialog(LayoutFile& file, int screenWidth) {
  LayoutDialog& dialog = file.Dialog("GallerySide").Fit(kFitRight).Area(screenWidth - 224, 16, 208, 560);
  LayoutControl& back = dialog.Control("Static", "SideBack").Position(0, 0).Size(208, 560);
  PictureElement(back, "Panel", "MG_Panel", 0, 208, 560);
  Label(back, "Title", kTextMenu, 16, 10);
  const std::string_view buttons[4][2] = {
      {"Save", kTextSave}, {"Load", kTextLoad}, {"Settings", kTextSettings}, {"Quit", kTextQuit}};
  for (int i = 0; i < 4; ++i) {
    LayoutControl& button = dialog.Control("Button", buttons[i][0]).Position(24, 56 + i * 56).Size(160, 40).Group(1);
    ButtonFace(button, 160, 40);
    Label(button, "Caption", buttons[i][1], 64, 12, Looks::kEveryState);
    button.FadeIn().Type("Right").Start(i * 80).End(i * 80 + 300);
    button.FadeOut().Type("Right").Start(0).End(200);
  }
}

// A notice centred across the screen at the bottom, over the main panel: the area's "X" is the
// centred place at the design width, and the "Width" after it centres the dialog on any screen.
void NoticeDialog(LayoutFile& file, int screenWidth) {
  LayoutDialog& dialog = file.Dialog("GalleryNotice").Fit(kFitCenterH).Area((screenWidth - 320) / 2, 700, 320, 44);
  LayoutControl& back = dialog.Control("Static", "NoticeBack").Position(0, 0).Size(320, 44).Group(1);
  PictureElement(back, "Panel", "MG_Panel", 0, 320, 44);
  Label(back, "Text", kTextNotice, 16, 12);
  back.FadeIn().Type("Fade").Type("Up").Start(0).End(400);
}

}  // namespace

LayoutFile GalleryLayout(int screenWidth) {
  LayoutFile file("DialogGallery", screenWidth, kScreenHeight);
  MainDialog(file, screenWidth);
  SideDialog(file, screenWidth);
  NoticeDialog(file, screenWidth);
  return file;
}

std::vector<SampleLayout> SampleLayouts() {
  std::vector<SampleLayout> layouts;
  layouts.push_back({std::string(kGalleryLayoutFile), GalleryLayout(1024)});
  layouts.push_back({std::string(kGalleryLayoutFile1280), GalleryLayout(1280)});
  layouts.push_back({std::string(kMainMenuLayoutFile), MainMenuLayout(1024)});
  layouts.push_back({std::string(kMainMenuLayoutFile1280), MainMenuLayout(1280)});
  layouts.push_back({std::string(kStorySelectLayoutFile), StorySelectLayout(1024)});
  layouts.push_back({std::string(kStorySelectLayoutFile1280), StorySelectLayout(1280)});
  layouts.push_back({std::string(kTradeMenuLayoutFile), TradeMenuLayout(1024)});
  layouts.push_back({std::string(kTradeMenuLayoutFile1280), TradeMenuLayout(1280)});
  layouts.push_back({std::string(kCollectionMenuLayoutFile), CollectionMenuLayout(1024)});
  layouts.push_back({std::string(kCollectionMenuLayoutFile1280), CollectionMenuLayout(1280)});
  layouts.push_back({std::string(kCombatMenuLayoutFile), CombatMenuLayout()});
  layouts.push_back({std::string(kCombatVictoryLayoutFile), CombatVictoryLayout(1024)});
  layouts.push_back({std::string(kCombatVictoryLayoutFile1280), CombatVictoryLayout(1280)});
  layouts.push_back({std::string(kCombatLevelUpLayoutFile), CombatLevelUpLayout(1024)});
  layouts.push_back({std::string(kCombatLevelUpLayoutFile1280), CombatLevelUpLayout(1280)});
  return layouts;
}

}  // namespace sampledata
