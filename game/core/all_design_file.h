// The design table: the key/value file AllDesignFile.ini of the current data edition, read at
// start-up into one global per key (the names below are the keys). Every data file, dialog
// layout folder, music list and video container is found through these values.
// ChangeEdition switches the edition: it tells the data library and rereads the edition-bound
// keys from the other edition's file.
#pragma once

#include <cstddef>

#include "game/core/init_file_reader.h"

constexpr std::size_t kDesignTextSize = 64;
constexpr std::size_t kDesignLongTextSize = 256;  // StartBinkScript, SleepBinkScript

// Design files of the two editions.
constexpr const char kDesignFileBase[] = "Cfg_ZV\\AllDesignFile.ini";
constexpr const char kDesignFileZV[] = "ZV\\Cfg\\AllDesignFile.ini";

extern int SleepDelayTime;
extern char StartBinkScript[kDesignLongTextSize];
extern char SleepBinkScript[kDesignLongTextSize];
extern char GameConfigFileName[kDesignTextSize];
extern char ManImageFileName[kDesignTextSize];
extern char ManImageFileIdStr[kDesignTextSize];
extern char ManEditFileName[kDesignTextSize];
extern char ManEditFileIdStr[kDesignTextSize];
extern char ManImageFileName_2DDynamicObjects[kDesignTextSize];
extern char ManEditFileName_2DDynamicObjects[kDesignTextSize];
extern char ObjectDefultDataFileName[kDesignTextSize];
extern char RoleDefaultFileName[kDesignTextSize];
extern char RoleDefaultFileIdStr[kDesignTextSize];
extern char UpLevelFileName[kDesignTextSize];
extern char UpLevelFileIdStr[kDesignTextSize];
extern char RoleFightDefaultFileName[kDesignTextSize];
extern char RoleFightDefaultFileIdStr[kDesignTextSize];
extern char PetGrowSkillFileName[kDesignTextSize];
extern char MapEventFileName[kDesignTextSize];
extern char MapEventFileIdStr[kDesignTextSize];
extern char ParticleFileName[kDesignTextSize];
extern char ParticleFileIdStr[kDesignTextSize];
extern char ParticleFilePath[kDesignTextSize];
extern char AutoDialogFileName[kDesignTextSize];
extern char AutoDialogFileIdStr[kDesignTextSize];
extern char DialogFileName[kDesignTextSize];
extern char DialogFileIdStr[kDesignTextSize];
extern char NpcScheduleFileName[kDesignTextSize];
extern char ScheduleFileIdStr[kDesignTextSize];
extern char ArrayFileName[kDesignTextSize];
extern char ArrayFileIdStr[kDesignTextSize];
extern char EnemyAreaFileName[kDesignTextSize];
extern char EnemyAreaFileIdStr[kDesignTextSize];
extern char CombatTalkFileName[kDesignTextSize];
extern char CombatTalkFileIdStr[kDesignTextSize];
extern char KindleFileName[kDesignTextSize];
extern char KindleFileIdStr[kDesignTextSize];
extern char AIModeFileName[kDesignTextSize];
extern char AIModeFileIdStr[kDesignTextSize];
extern char MartialArtTableFileName[kDesignTextSize];
extern char MartialArtTableFileIdStr[kDesignTextSize];
extern char MartialArtHelpFileName[kDesignTextSize];
extern char MartialArtHelpFileIdStr[kDesignTextSize];
extern char StatusDataTableFileName[kDesignTextSize];
extern char StatusDataTableFileIdStr[kDesignTextSize];
extern char ItemFileName[kDesignTextSize];
extern char ItemFileIdStr[kDesignTextSize];
extern char ItemHelpFileName[kDesignTextSize];
extern char ItemHelpFileIdStr[kDesignTextSize];
extern char ScriptFilename[kDesignTextSize];
extern char OutputFileName[kDesignTextSize];
extern char MartialArtFileName[kDesignTextSize];
extern char MartialArtFileIdStr[kDesignTextSize];
extern char MapJumpFileName[kDesignTextSize];
extern char MapJumpFileIdStr[kDesignTextSize];
extern char SmallMapLinkFileName[kDesignTextSize];
extern char SmallMapLinkFileIdStr[kDesignTextSize];
extern char BigMapLinkFileName[kDesignTextSize];
extern char BigMapLinkFileIdStr[kDesignTextSize];
extern char PetFileName[kDesignTextSize];
extern char PetFileIdStr[kDesignTextSize];
extern char ItemBuyFileName[kDesignTextSize];
extern char ItemBuyFileIdStr[kDesignTextSize];
extern char MakeDrugFileName[kDesignTextSize];
extern char MakeDrugFileIdStr[kDesignTextSize];
extern char EventDataFileName[kDesignTextSize];
extern char EventDataFileIdStr[kDesignTextSize];
extern char NarrateFileName[kDesignTextSize];
extern char NarrateFileIdStr[kDesignTextSize];
extern char TextFileName[kDesignTextSize];
extern char LeaveMsgFileName[kDesignTextSize];
extern char LeaveMsgFileIdStr[kDesignTextSize];
extern char CompoundTableName[kDesignTextSize];
extern char CompoundTableFileIdStr[kDesignTextSize];
extern char RecycleTableName[kDesignTextSize];
extern char RecycleTableFileIdStr[kDesignTextSize];
extern char GardenLvTableName[kDesignTextSize];
extern char GardenLvTableFileIdStr[kDesignTextSize];
extern char CDManageFileName[kDesignTextSize];
extern char CDManageFileIdStr[kDesignTextSize];
extern char AnimationFileName[kDesignTextSize];
extern char AnimationFileIdStr[kDesignTextSize];
extern char AnimScriptFileName[kDesignTextSize];
extern char AnimScriptFileIdStr[kDesignTextSize];
extern char MenuLoactionFileName[kDesignTextSize];
extern char MenuLoactionFileIdStr[kDesignTextSize];
extern char CombatMenuFileName[kDesignTextSize];
extern char CombatMenuFileIdStr[kDesignTextSize];
extern char GeneralMenuFileName[kDesignTextSize];
extern char GeneralMenuFileIdStr[kDesignTextSize];
extern char GeneralMixMenuFileName[kDesignTextSize];
extern char GeneralMixMenuFileIdStr[kDesignTextSize];
extern char StartGameMenuFileName[kDesignTextSize];
extern char StartGameMenuFileIdStr[kDesignTextSize];
extern char AlphaMenuFileName[kDesignTextSize];
extern char AlphaMenuFileIdStr[kDesignTextSize];
extern char MusicFileName[kDesignTextSize];
extern char MusicFileIdStr[kDesignTextSize];
extern char MusicFilepPath[kDesignTextSize];
extern char SoundBinFileName[kDesignTextSize];
extern int TotalBinkFile;
extern char szCombatBink[kDesignTextSize];
extern char szCombatBink_IdStr[kDesignTextSize];
extern int nStageBink_1_Start;
extern char szStageBink_1[kDesignTextSize];
extern char szStageBink_1_IdStr[kDesignTextSize];
extern int nStageBink_2_Start;
extern char szStageBink_2[kDesignTextSize];
extern char szStageBink_2_IdStr[kDesignTextSize];
extern int nStageBink_3_Start;
extern char szStageBink_3[kDesignTextSize];
extern char szStageBink_3_IdStr[kDesignTextSize];
extern int nStageBink_ZV_Start;
extern char szStageBink_ZV[kDesignTextSize];
extern char szStageBink_ZV_IdStr[kDesignTextSize];
extern char ExPreviewMapFileName[kDesignTextSize];
extern char szCFGFilePath[kDesignTextSize];

// One key of the table: a text value (buffer and size) or an integer value.
struct DesignKeyEntry {
  const char* pszKey;
  char* pszText;
  std::size_t nTextSize;
  int* pnValue;
};

// The 117 keys in the order of the start-up read. Some keys are misspelt ("ObjectDefultData",
// "MenuLoaction", "MusicFilepPath"): the design files spell them so.
extern const DesignKeyEntry g_DesignKeys[117];
// The 54 keys that the edition switch reads again, in order.
extern const char* const g_DesignReloadKeys[54];

// Reads the edition-0 design file and fills every value; a missing file or key ends the game.
void LoadDesignTable();
// Reads the edition-bound keys again from the file of the edition (0 or 1).
void ReloadDesignTable(int nEdition);
// Reads a whole design file; when it cannot be opened, shows "%s failed\n" in a box titled
// "Error" and ends the process with the system error code.
void ReadDesignFile(const char* pszFileName, std::string& text);
// Copies the value of the key into the buffer of nSize bytes. A missing key ends the game
// with "Not Find Design File: %s"; a value that does not fit (with its terminating zero)
// ends it with "Design File Value Too Long: %s".
void GetDesignString(const DesignStringMap& map, const char* pszKey, char* pszDest, std::size_t nSize);
// Reads the value of the key as a decimal integer (0 when it has no digits); a missing key
// ends the game with "Not Find Design File: %s".
void GetDesignInt(const DesignStringMap& map, const char* pszKey, int* pnDest);
// Switches the data edition when it differs from the game-state block's: stores it, tells
// the data library (dllSetZV with the edition + 1), rereads the design table and, with
// bReload, rebuilds the edition-bound managers.
void ChangeEdition(int nEdition, int bReload);

// The rebuild of the edition-bound managers that ChangeEdition runs (ReloadGameDataClass of
// the manager lists); null until the lists install it.
extern void (*g_pfnReloadGameDataClass)();

// Clears every design value (for tests).
void ClearDesignTable();
