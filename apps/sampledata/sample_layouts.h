// The sample data set's dialog layouts, described with the layout writer (layout_writer.h) and
// written into the CFG folders of both editions by layout_files.cpp. Each screen's layouts are
// listed in SampleLayouts(), which the layout tests walk to read every file back.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "apps/sampledata/layout_writer.h"

namespace sampledata {

// The CFG folders (the design key szCFGFilePath) of the base and the expansion edition.
inline constexpr std::string_view kLayoutFolder = "Cfg_ZV\\Xml\\";
inline constexpr std::string_view kLayoutFolderZV = "ZV\\Cfg\\Xml\\";

// The gallery: every control kind of the layouts on three chained dialogs ("GalleryMain",
// "GallerySide", "GalleryNotice"), in the main menu's naming pattern: the plain file and the
// file read on screens exactly 1280 wide.
inline constexpr std::string_view kGalleryLayoutFile = "DialogGallery.XML";
inline constexpr std::string_view kGalleryLayoutFile1280 = "DialogGallery_1280.XML";

// The gallery designed for a screen of the width (1024 or 1280) and 768 high.
LayoutFile GalleryLayout(int screenWidth);

// The main menu (main_menu_layouts.cpp): the root dialog with the tab bar, the save/load page
// "SaveLoad" and the shared "Question" dialog; the 1280 file is read on screens exactly 1280 wide.
inline constexpr std::string_view kMainMenuLayoutFile = "DialogINI.XML";
inline constexpr std::string_view kMainMenuLayoutFile1280 = "DialogINI_1280.XML";
LayoutFile MainMenuLayout(int screenWidth);
// The formation page's group "ArraySet" of the main menu layout (main_menu_array_layout.cpp).
void ArraySetMenuDialog(LayoutFile& file, int screenWidth);
// The main menu's equipment page "Equipment" (equipment_layout.cpp), added by MainMenuLayout.
void EquipmentDialog(LayoutFile& file, int screenWidth);
// The main menu's item bag page "MagicBag", the count dialog "InputDialog" and the message
// dialog "MessageDialog" with its gain panel (magic_bag_layout.cpp), added by MainMenuLayout.
void MagicBagDialog(LayoutFile& file, int screenWidth);
void CountInputDialog(LayoutFile& file, int screenWidth);
void GainMessageDialog(LayoutFile& file, int screenWidth);
// The story selection: "StorySelect" with the portraits "RuZiro", "ZeZur", "RuZiro_Small" and
// "ZeZur_Small", "Title", the doll view "PaperDollPannel" and the buttons "Name", "LeftArrow",
// "RightArrow" and "CLOSE"; the plain file and the one read on screens exactly 1280 wide.
inline constexpr std::string_view kStorySelectLayoutFile = "StorySelectDialog.XML";
inline constexpr std::string_view kStorySelectLayoutFile1280 = "StorySelectDialog1280.XML";
LayoutFile StorySelectLayout(int screenWidth);

// The shop (trade_menu_layouts.cpp): the dialogs "TradeMain", "TradeDeal" and "TradeRole" with
// every control and element the shop screen binds; the plain file and the 1280 one.
inline constexpr std::string_view kTradeMenuLayoutFile = "TradeMenu.XML";
inline constexpr std::string_view kTradeMenuLayoutFile1280 = "TradeMenu1280.XML";
LayoutFile TradeMenuLayout(int screenWidth);

// The collection book (collection_menu_layouts.cpp): the root dialog "CollectionMain" and the six
// page dialogs with every control the book binds; the plain file and the 1280 one.
inline constexpr std::string_view kCollectionMenuLayoutFile = "CollectionMenu.XML";
inline constexpr std::string_view kCollectionMenuLayoutFile1280 = "CollectionMenu1280.XML";
LayoutFile CollectionMenuLayout(int screenWidth);

// The battle menu (combat_menu_layouts.cpp): the command cross, role panels, the list page, its
// help box and the energy ball; one file for every screen width.
inline constexpr std::string_view kCombatMenuLayoutFile = "CombatMenu.XML";
LayoutFile CombatMenuLayout();
// The battle HUD's elements of its role panels and energy ball (combat_hud_layouts.cpp).
void CombatHudRolePanelElements(LayoutControl& role);
void CombatHudEnergyBallElements(LayoutControl& ball);

// The victory and level-up windows after a won battle (combat_victory_layouts.cpp); the plain
// files and the ones read on screens exactly 1280 wide.
inline constexpr std::string_view kCombatVictoryLayoutFile = "CombatVictory.XML";
inline constexpr std::string_view kCombatVictoryLayoutFile1280 = "CombatVictory1280.XML";
inline constexpr std::string_view kCombatLevelUpLayoutFile = "CombatLevelUp.XML";
inline constexpr std::string_view kCombatLevelUpLayoutFile1280 = "CombatLevelUp1280.XML";
LayoutFile CombatVictoryLayout(int screenWidth);
LayoutFile CombatLevelUpLayout(int screenWidth);

struct SampleLayout {
  std::string fileName;  // in the CFG folder
  LayoutFile layout;
};
// Every sample layout, in the order they are written.
std::vector<SampleLayout> SampleLayouts();

}  // namespace sampledata
