// The sample data set writer: one folder holding every file the game reads, for both data
// editions, written in the game's own formats. main.cpp calls WriteSampleDataSet; each
// Write... function below owns the files of one format (see README.md to add one).
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

// Writes files into the data folder by their Windows paths, creating folders as needed, and
// remembers the first failure.
class SampleDataSet {
 public:
  explicit SampleDataSet(std::filesystem::path root) : m_Root(std::move(root)) {}

  // Writes the bytes as the file named by a Windows path ("Cfg_ZV\AllDesignFile.ini").
  void WriteFile(std::string_view winPath, std::string_view bytes);
  // Records a failure that is not a file's (the first one counts).
  void Fail(std::string_view reason) {
    if (m_Error.empty()) m_Error = reason;
  }
  // Makes an empty folder named by a Windows path.
  void MakeFolder(std::string_view winPath);
  bool Ok() const { return m_Error.empty(); }
  const std::string& Error() const { return m_Error; }
  int FileCount() const { return m_nFiles; }

 private:
  std::filesystem::path m_Root;
  std::string m_Error;
  int m_nFiles = 0;
};

// The design tables AllDesignFile.ini of both editions, naming every data file.
void WriteDesignTables(SampleDataSet& set);
// Game3D.cfg, JoyStick.cfg and the system configuration file.
void WriteConfigFiles(SampleDataSet& set);
// The data library's files (default data, default messages, missions) of both editions.
void WriteSourceFiles(SampleDataSet& set);
// The game data tables: story triggers, items, item help, shops, drug recipes and pets.
void WriteGameDataTables(SampleDataSet& set);

// The battle's formation, enemy area, battle talk and enemy default tables of both editions,
// and the special reward tables.
void WriteFightAreaTables(SampleDataSet& set);
// The enemy AI mode file of both editions.
void WriteAIModeFile(SampleDataSet& set);

// The sound bank, the music list and the music tracks.
void WriteSoundFiles(SampleDataSet& set);
// The ID text of the music list (the design key MusicFileIdStr) and its field size.
constexpr std::string_view kSampleMusicListId = "WQ7 Music";
constexpr std::size_t kMusicListIdSize = 40;

// The font type table, the Big5 glyph fonts, the main message table and the number image.
void WriteFontFiles(SampleDataSet& set);
// A line of Big5 text in the glyph fonts' face at size pixels, rendered as those fonts are (a
// two-byte character size pixels wide, a one-byte one half as wide): width x size bytes, 1
// where the glyphs ink, with the width in *pnWidth; empty when the face cannot be opened.
std::vector<std::uint8_t> SampleTextMask(std::string_view big5, int size, int* pnWidth);
void WriteMessageFiles(SampleDataSet& set);
void WriteMenuImages(SampleDataSet& set);
// The menu dialogs' images under UI\ZVMenu\ (DDS, TGA, a frame strip, a button grid).
void WriteMenuGuiImages(SampleDataSet& set);
// The battle HUD's pictures (combat_hud_images.cpp).
void WriteCombatHudImages(SampleDataSet& set);
// The menu trees' connector pieces MS_LINE_0000 .. MS_LINE_0014 under UI\ZVMenu\ (TGA).
void WriteMenuTreeImages(SampleDataSet& set);
// The dialog toolkit's default texture UI\Default.dds.
void WriteUiImages(SampleDataSet& set);
// The map toolbar, companion panel and notice pictures under UI\Map\ (TGA).
void WriteMapImages(SampleDataSet& set);
// The save list's map thumbnails "MergeImage\SaveMap.Img".
void WriteSaveMapImages(SampleDataSet& set);

// The field's talk files: dialogs and auto dialogs of maps 1 and 2 and of the sample video, the
// narrations, the speaker heads and the talk box pictures; and the talk records of the main text
// table (22 to 29, 31) with their messages.
void WriteTalkFiles(SampleDataSet& set);
// The NPC schedule files of maps 1 and 2.
void WriteScheduleFiles(SampleDataSet& set);
bool SampleTalkTextRecord(int n, std::int32_t* pnWords);
const char* SampleTalkMessage(int n);

// The skill tables (martial arts, abilities, statuses, help), the character tables (object
// and role defaults, up-levels, skill trees, fight defaults) and the four icon strips.
void WriteSkillAndCharacterFiles(SampleDataSet& set);
void WriteSkillTables(SampleDataSet& set);
void WriteCharacterTables(SampleDataSet& set);
// The Big5 name of object record id (the man id of a role), null when the sample has none.
const char* SampleObjectName(int id);
void WriteIconStrips(SampleDataSet& set);
// The sizes of the sample skill table (the skill icon strips hold one icon per skill).
int SampleAbilityCount();
int SampleMartialArtCount();

// The field's 3D resources: the engine resource lists, the map effect list and its torch, the
// person figure "Char\Figure.BWC" and the persons' shadow model.
void WriteKestrelRcFiles(SampleDataSet& set);
// The person figure (field scale, z up) with poses up to nPose, pose nPose standing: the
// collection book's dolls.
std::string SampleStandingFigure(int nPose);
// The figure's weapon alone (a longer, wider blade than the figure's), pose nPose standing.
std::string SampleWeaponDoll(int nPose);
// combat_list_files.cpp: the battle's combatant edit table and its three BFL lists; the combat
// man list also serves the collection book (entries 1..6 its enemy doll, 7 the battle's fighter).
void WriteCombatListFiles(SampleDataSet& set);
// The collection book's enemy doll (written by WriteCollectionFiles), named by the combat man list.
constexpr std::string_view kSampleEnemyDollModel = "Data\\Characters\\monster\\m0001\\m0001_combat.BWC";
// The battle developer tools' box model, art preview settings file and converter document.
void WriteCombatDebugFiles(SampleDataSet& set);
// The sample battle stage: scene 1, its scene effect and the battle cameras.
void WriteCombatSceneFiles(SampleDataSet& set);
// The battle cameras by camera list entry (entry 3 has none, an empty name).
extern const char* const kSampleCombatCameras[10];
// The launcher's skin "zvloader.xml" with its bitmaps, the installed-version file and a patch
// server folder "PatchServer\" offering nothing newer.
void WriteLauncherSkin(SampleDataSet& set);
// The sample video in the five video containers of the design tables, and the empty screenshot
// folder "Catch".
void WriteVideoFiles(SampleDataSet& set);
// title_files.cpp: the title's videos (after the video files), its text records and messages.
void WriteTitleFiles(SampleDataSet& set);
bool SampleTitleTextRecord(int n, std::int32_t* pnWords);
const char* SampleTitleMessage(int n);
// main_menu_images.cpp: the Big5 text of message n when the main menu's pages name it, else
// null; and the styles of the text records the pages give their elements.
const char* SampleMainMenuMessage(int n);
bool SampleMainMenuTextRecord(int n, std::int32_t* pnWords);
// The equipment page (equipment_files.cpp): its picture, dolls, texts and text records.
void WriteEquipmentFiles(SampleDataSet& set);
const char* SampleEquipmentMessage(int n);
bool SampleEquipmentTextRecord(int n, std::int32_t* pnWords);
// The older soul stone page (soul_stone_texts.cpp): slot names, list title and text records.
const char* SampleSoulStoneMessage(int n);
bool SampleSoulStoneTextRecord(int n, std::int32_t* pnWords);
// The older hero data, pet growth and pet upgrade pages (old_page_texts.cpp): labels, titles
// and text records.
const char* SampleOldPageMessage(int n);
bool SampleOldPageTextRecord(int n, std::int32_t* pnWords);
// The item notices' texts (notice_texts.cpp): an item gained, the chest's money page.
const char* SampleNoticeMessage(int n);
bool SampleNoticeTextRecord(int n, std::int32_t* pnWords);
// The developer console's text records 3, 4, 14, 657, 806 and message 806 (debug_console_texts.cpp).
bool SampleDebugConsoleTextRecord(int n, std::int32_t* pnWords);
const char* SampleDebugConsoleMessage(int n);
// The story selection's pictures under UI\ZVMenu\ (SS_*) and its two paper dolls, the sample
// figure as binary characters with the idle pose 11 and the confirmation action 26.
void WriteStorySelectFiles(SampleDataSet& set);
// The shop's pictures under UI\ZVMenu\ (TM_*) and the main texts its screen names.
void WriteTradeMenuFiles(SampleDataSet& set);
const char* SampleTradeMessage(int n);
// The battle menu's button captions and list header (combat_menu_texts.cpp).
const char* SampleCombatMenuMessage(int n);
// The battle HUD's message 297 and text record 522 (combat_hud_texts.cpp).
const char* SampleCombatHudMessage(int n);
void SampleCombatHudTextRecord(int n, int32_t (&words)[12]);
// The victory and level-up windows' own main texts (combat_victory_texts.cpp).
const char* SampleCombatVictoryMessage(int n);
// The mouse cursor's icon file (18 cursor shapes).
void WriteCursorFile(SampleDataSet& set);
// The system cursors: their description file and 25 cursor files in "Cursor\".
void WriteWinCursorFiles(SampleDataSet& set);

// The animation script table "Data\AnimScript.dat" (a script for the sample video), and the
// main text table's story records and messages: the party's notices and the subtitle styles.
void WriteAnimScriptTable(SampleDataSet& set);
// True with the 12 words of text record n when it is a story record.
bool SampleStoryTextRecord(int n, std::int32_t* pnWords);
// The Big5 text of message n when it is a story message, else null.
const char* SampleStoryMessage(int n);
// The general menu's panel table and image set.
void WriteGeneralMenuFiles(SampleDataSet& set);
// The sample effects with their textures (list in effect_files.h), loose and in a pack archive.
void WriteEffectFiles(SampleDataSet& set);
// The dialog layouts (sample_layouts.h) in the CFG folders of both editions.
void WriteLayoutFiles(SampleDataSet& set);
// The main menu's digit strip, portraits and portrait frame under "UI\ZVMenu\".
void WriteMainMenuImages(SampleDataSet& set);

// Every file of the set; returns false (with set.Error()) when a file could not be written.
// The small maps' data files and the map link, event, world link and jump tables.
void WriteMapDataFiles(SampleDataSet& set);
// The data of small map 1 or 2 (map_data_files.cpp), which the map pictures paint.
namespace sampledata { struct SampleMapData; }
sampledata::SampleMapData SampleSmallMapData(int nMapId);
// The small maps' pictures, the layer and preview files and the link-marker frames.
void WriteMapPictureFiles(SampleDataSet& set);
// Text records 8 (the map name) and 12 (name labels).
bool SampleMapTextRecord(int n, std::int32_t* pnWords);

bool WriteSampleDataSet(SampleDataSet& set);
// The field's map-jump panel picture (map_jump_panel_image.cpp).
void WriteMapJumpPanelImage(SampleDataSet& set);
// The workshop's layout, tables, room scene, cameras, keeper, effect and talk (workshop_files.cpp).
void WriteWorkshopFiles(SampleDataSet& set);
// The main texts of the workshop's station menus, or null (workshop_files.cpp).
const char* SampleWorkshopMessage(int n);
// The field's person figure (kestrel_rc_files.cpp), also the workshop keeper's character.
std::string SampleFieldFigureBytes();
// The torch effect's flame picture (32 x 32 TGA).
std::string SampleTorchFlameTga();

// The file name the design tables give the system configuration file.
constexpr std::string_view kSampleSystemConfigName = "Cfg_ZV\\System.cfg";

// The collection book's tables, thumbnail sheets and placeholder (collection_files.cpp), and the
// main texts its screen names.
void WriteCollectionFiles(SampleDataSet& set);
const char* SampleCollectionMessage(int n);
