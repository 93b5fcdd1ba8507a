/*
 * Fills global text buffers and integers from a key/value design file, with one table row tying
 * each key to its destination. A load reads the file into memory, has InitFileReader turn it into
 * a string map, then copies the values out row by row; a file that cannot be opened, a missing key
 * or an over-long text ends the program. LoadDesignTable fills the whole table from the base file,
 * while ReloadDesignTable rereads a shorter list of keys for an edition. ChangeEdition drives that
 * second path and then calls an optional hook. The full load belongs first, because a reload
 * leaves the other keys untouched.
 */
#include "game/core/all_design_file.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "game/core/game_state.h"
#include "game/core/shell_services.h"
#include "platform/datalib/source_data_file.h"
#include "platform/win32/win32.h"

// These globals have static storage, so before the first load, and again after ClearDesignTable,
// the integers are 0 and the texts are empty strings. Each one needs a row in g_DesignKeys, or
// neither loading nor clearing reaches it.
int SleepDelayTime;
// The two script texts use the long buffer size; the other texts in this group use
// kDesignTextSize. The size is a hard limit on the value, terminator included, because
// GetDesignString refuses a longer one.
char StartBinkScript[kDesignLongTextSize];
char SleepBinkScript[kDesignLongTextSize];
char GameConfigFileName[kDesignTextSize];
char ManImageFileName[kDesignTextSize];
char ManImageFileIdStr[kDesignTextSize];
char ManEditFileName[kDesignTextSize];
char ManEditFileIdStr[kDesignTextSize];
char ManImageFileName_2DDynamicObjects[kDesignTextSize];
char ManEditFileName_2DDynamicObjects[kDesignTextSize];
// The spelling "Defult" is repeated in the key string, as are "Loaction" and "FilepPath" further
// down. The string has to match the key in the design file exactly, so correcting it on this side
// alone would make the lookup fail and end the program.
char ObjectDefultDataFileName[kDesignTextSize];
char RoleDefaultFileName[kDesignTextSize];
char RoleDefaultFileIdStr[kDesignTextSize];
char UpLevelFileName[kDesignTextSize];
char UpLevelFileIdStr[kDesignTextSize];
char RoleFightDefaultFileName[kDesignTextSize];
char RoleFightDefaultFileIdStr[kDesignTextSize];
char PetGrowSkillFileName[kDesignTextSize];
char MapEventFileName[kDesignTextSize];
char MapEventFileIdStr[kDesignTextSize];
char ParticleFileName[kDesignTextSize];
char ParticleFileIdStr[kDesignTextSize];
char ParticleFilePath[kDesignTextSize];
char AutoDialogFileName[kDesignTextSize];
char AutoDialogFileIdStr[kDesignTextSize];
char DialogFileName[kDesignTextSize];
char DialogFileIdStr[kDesignTextSize];
char NpcScheduleFileName[kDesignTextSize];
// The matching file name is NpcScheduleFileName, but this key has no "Npc", so the two keys of a
// pair cannot always be built from one stem.
char ScheduleFileIdStr[kDesignTextSize];
char ArrayFileName[kDesignTextSize];
char ArrayFileIdStr[kDesignTextSize];
char EnemyAreaFileName[kDesignTextSize];
char EnemyAreaFileIdStr[kDesignTextSize];
char CombatTalkFileName[kDesignTextSize];
char CombatTalkFileIdStr[kDesignTextSize];
char KindleFileName[kDesignTextSize];
char KindleFileIdStr[kDesignTextSize];
char AIModeFileName[kDesignTextSize];
char AIModeFileIdStr[kDesignTextSize];
char MartialArtTableFileName[kDesignTextSize];
char MartialArtTableFileIdStr[kDesignTextSize];
char MartialArtHelpFileName[kDesignTextSize];
char MartialArtHelpFileIdStr[kDesignTextSize];
char StatusDataTableFileName[kDesignTextSize];
char StatusDataTableFileIdStr[kDesignTextSize];
char ItemFileName[kDesignTextSize];
char ItemFileIdStr[kDesignTextSize];
char ItemHelpFileName[kDesignTextSize];
char ItemHelpFileIdStr[kDesignTextSize];
char ScriptFilename[kDesignTextSize];
char OutputFileName[kDesignTextSize];
char MartialArtFileName[kDesignTextSize];
char MartialArtFileIdStr[kDesignTextSize];
char MapJumpFileName[kDesignTextSize];
char MapJumpFileIdStr[kDesignTextSize];
char SmallMapLinkFileName[kDesignTextSize];
char SmallMapLinkFileIdStr[kDesignTextSize];
char BigMapLinkFileName[kDesignTextSize];
char BigMapLinkFileIdStr[kDesignTextSize];
char PetFileName[kDesignTextSize];
char PetFileIdStr[kDesignTextSize];
char ItemBuyFileName[kDesignTextSize];
char ItemBuyFileIdStr[kDesignTextSize];
char MakeDrugFileName[kDesignTextSize];
char MakeDrugFileIdStr[kDesignTextSize];
char EventDataFileName[kDesignTextSize];
char EventDataFileIdStr[kDesignTextSize];
char NarrateFileName[kDesignTextSize];
char NarrateFileIdStr[kDesignTextSize];
char TextFileName[kDesignTextSize];
char LeaveMsgFileName[kDesignTextSize];
char LeaveMsgFileIdStr[kDesignTextSize];
char CompoundTableName[kDesignTextSize];
char CompoundTableFileIdStr[kDesignTextSize];
char RecycleTableName[kDesignTextSize];
char RecycleTableFileIdStr[kDesignTextSize];
char GardenLvTableName[kDesignTextSize];
char GardenLvTableFileIdStr[kDesignTextSize];
char CDManageFileName[kDesignTextSize];
char CDManageFileIdStr[kDesignTextSize];
char AnimationFileName[kDesignTextSize];
char AnimationFileIdStr[kDesignTextSize];
char AnimScriptFileName[kDesignTextSize];
char AnimScriptFileIdStr[kDesignTextSize];
char MenuLoactionFileName[kDesignTextSize];
char MenuLoactionFileIdStr[kDesignTextSize];
char CombatMenuFileName[kDesignTextSize];
char CombatMenuFileIdStr[kDesignTextSize];
char GeneralMenuFileName[kDesignTextSize];
char GeneralMenuFileIdStr[kDesignTextSize];
char GeneralMixMenuFileName[kDesignTextSize];
char GeneralMixMenuFileIdStr[kDesignTextSize];
char StartGameMenuFileName[kDesignTextSize];
char StartGameMenuFileIdStr[kDesignTextSize];
char AlphaMenuFileName[kDesignTextSize];
char AlphaMenuFileIdStr[kDesignTextSize];
char MusicFileName[kDesignTextSize];
char MusicFileIdStr[kDesignTextSize];
char MusicFilepPath[kDesignTextSize];
char SoundBinFileName[kDesignTextSize];
// None of the Bink values from here to szStageBink_ZV_IdStr is in g_DesignReloadKeys, so a change
// of edition leaves them as the base file set them.
int TotalBinkFile;
char szCombatBink[kDesignTextSize];
char szCombatBink_IdStr[kDesignTextSize];
int nStageBink_1_Start;
char szStageBink_1[kDesignTextSize];
char szStageBink_1_IdStr[kDesignTextSize];
int nStageBink_2_Start;
char szStageBink_2[kDesignTextSize];
char szStageBink_2_IdStr[kDesignTextSize];
int nStageBink_3_Start;
char szStageBink_3[kDesignTextSize];
char szStageBink_3_IdStr[kDesignTextSize];
int nStageBink_ZV_Start;
char szStageBink_ZV[kDesignTextSize];
char szStageBink_ZV_IdStr[kDesignTextSize];
char ExPreviewMapFileName[kDesignTextSize];
char szCFGFilePath[kDesignTextSize];

// A row holds the key, then either a text buffer with its size or a pointer to an integer; ReadKey
// and ClearDesignTable choose the kind by whether the integer pointer is set. The sizeof values
// are right only while the destinations are real arrays, since a pointer would give the size of
// the pointer. Keep the bound equal to the number of rows: an extra row does not compile, but a
// missing one leaves a row with a null key, which FindKeyEntry would pass to strcmp.
const DesignKeyEntry g_DesignKeys[117] = {
  {"SleepDelayTime", nullptr, 0, &SleepDelayTime},
  {"StartBinkScript", StartBinkScript, sizeof StartBinkScript, nullptr},
  {"SleepBinkScript", SleepBinkScript, sizeof SleepBinkScript, nullptr},
  {"GameConfigFileName", GameConfigFileName, sizeof GameConfigFileName, nullptr},
  {"ManImageFileName", ManImageFileName, sizeof ManImageFileName, nullptr},
  {"ManImageFileIdStr", ManImageFileIdStr, sizeof ManImageFileIdStr, nullptr},
  {"ManEditFileName", ManEditFileName, sizeof ManEditFileName, nullptr},
  {"ManEditFileIdStr", ManEditFileIdStr, sizeof ManEditFileIdStr, nullptr},
  {"ManImageFileName_2DDynamicObjects", ManImageFileName_2DDynamicObjects, sizeof ManImageFileName_2DDynamicObjects, nullptr},
  {"ManEditFileName_2DDynamicObjects", ManEditFileName_2DDynamicObjects, sizeof ManEditFileName_2DDynamicObjects, nullptr},
  {"ObjectDefultDataFileName", ObjectDefultDataFileName, sizeof ObjectDefultDataFileName, nullptr},
  {"RoleDefaultFileName", RoleDefaultFileName, sizeof RoleDefaultFileName, nullptr},
  {"RoleDefaultFileIdStr", RoleDefaultFileIdStr, sizeof RoleDefaultFileIdStr, nullptr},
  {"UpLevelFileName", UpLevelFileName, sizeof UpLevelFileName, nullptr},
  {"UpLevelFileIdStr", UpLevelFileIdStr, sizeof UpLevelFileIdStr, nullptr},
  {"RoleFightDefaultFileName", RoleFightDefaultFileName, sizeof RoleFightDefaultFileName, nullptr},
  {"RoleFightDefaultFileIdStr", RoleFightDefaultFileIdStr, sizeof RoleFightDefaultFileIdStr, nullptr},
  {"PetGrowSkillFileName", PetGrowSkillFileName, sizeof PetGrowSkillFileName, nullptr},
  {"MapEventFileName", MapEventFileName, sizeof MapEventFileName, nullptr},
  {"MapEventFileIdStr", MapEventFileIdStr, sizeof MapEventFileIdStr, nullptr},
  {"ParticleFileName", ParticleFileName, sizeof ParticleFileName, nullptr},
  {"ParticleFileIdStr", ParticleFileIdStr, sizeof ParticleFileIdStr, nullptr},
  {"ParticleFilePath", ParticleFilePath, sizeof ParticleFilePath, nullptr},
  {"AutoDialogFileName", AutoDialogFileName, sizeof AutoDialogFileName, nullptr},
  {"AutoDialogFileIdStr", AutoDialogFileIdStr, sizeof AutoDialogFileIdStr, nullptr},
  {"DialogFileName", DialogFileName, sizeof DialogFileName, nullptr},
  {"DialogFileIdStr", DialogFileIdStr, sizeof DialogFileIdStr, nullptr},
  {"NpcScheduleFileName", NpcScheduleFileName, sizeof NpcScheduleFileName, nullptr},
  {"ScheduleFileIdStr", ScheduleFileIdStr, sizeof ScheduleFileIdStr, nullptr},
  {"ArrayFileName", ArrayFileName, sizeof ArrayFileName, nullptr},
  {"ArrayFileIdStr", ArrayFileIdStr, sizeof ArrayFileIdStr, nullptr},
  {"EnemyAreaFileName", EnemyAreaFileName, sizeof EnemyAreaFileName, nullptr},
  {"EnemyAreaFileIdStr", EnemyAreaFileIdStr, sizeof EnemyAreaFileIdStr, nullptr},
  {"CombatTalkFileName", CombatTalkFileName, sizeof CombatTalkFileName, nullptr},
  {"CombatTalkFileIdStr", CombatTalkFileIdStr, sizeof CombatTalkFileIdStr, nullptr},
  {"KindleFileName", KindleFileName, sizeof KindleFileName, nullptr},
  {"KindleFileIdStr", KindleFileIdStr, sizeof KindleFileIdStr, nullptr},
  {"AIModeFileName", AIModeFileName, sizeof AIModeFileName, nullptr},
  {"AIModeFileIdStr", AIModeFileIdStr, sizeof AIModeFileIdStr, nullptr},
  {"MartialArtTableFileName", MartialArtTableFileName, sizeof MartialArtTableFileName, nullptr},
  {"MartialArtTableFileIdStr", MartialArtTableFileIdStr, sizeof MartialArtTableFileIdStr, nullptr},
  {"MartialArtHelpFileName", MartialArtHelpFileName, sizeof MartialArtHelpFileName, nullptr},
  {"MartialArtHelpFileIdStr", MartialArtHelpFileIdStr, sizeof MartialArtHelpFileIdStr, nullptr},
  {"StatusDataTableFileName", StatusDataTableFileName, sizeof StatusDataTableFileName, nullptr},
  {"StatusDataTableFileIdStr", StatusDataTableFileIdStr, sizeof StatusDataTableFileIdStr, nullptr},
  {"ItemFileName", ItemFileName, sizeof ItemFileName, nullptr},
  {"ItemFileIdStr", ItemFileIdStr, sizeof ItemFileIdStr, nullptr},
  {"ItemHelpFileName", ItemHelpFileName, sizeof ItemHelpFileName, nullptr},
  {"ItemHelpFileIdStr", ItemHelpFileIdStr, sizeof ItemHelpFileIdStr, nullptr},
  {"ScriptFilename", ScriptFilename, sizeof ScriptFilename, nullptr},
  {"OutputFileName", OutputFileName, sizeof OutputFileName, nullptr},
  {"MartialArtFileName", MartialArtFileName, sizeof MartialArtFileName, nullptr},
  {"MartialArtFileIdStr", MartialArtFileIdStr, sizeof MartialArtFileIdStr, nullptr},
  {"MapJumpFileName", MapJumpFileName, sizeof MapJumpFileName, nullptr},
  {"MapJumpFileIdStr", MapJumpFileIdStr, sizeof MapJumpFileIdStr, nullptr},
  {"SmallMapLinkFileName", SmallMapLinkFileName, sizeof SmallMapLinkFileName, nullptr},
  {"SmallMapLinkFileIdStr", SmallMapLinkFileIdStr, sizeof SmallMapLinkFileIdStr, nullptr},
  {"BigMapLinkFileName", BigMapLinkFileName, sizeof BigMapLinkFileName, nullptr},
  {"BigMapLinkFileIdStr", BigMapLinkFileIdStr, sizeof BigMapLinkFileIdStr, nullptr},
  {"PetFileName", PetFileName, sizeof PetFileName, nullptr},
  {"PetFileIdStr", PetFileIdStr, sizeof PetFileIdStr, nullptr},
  {"ItemBuyFileName", ItemBuyFileName, sizeof ItemBuyFileName, nullptr},
  {"ItemBuyFileIdStr", ItemBuyFileIdStr, sizeof ItemBuyFileIdStr, nullptr},
  {"MakeDrugFileName", MakeDrugFileName, sizeof MakeDrugFileName, nullptr},
  {"MakeDrugFileIdStr", MakeDrugFileIdStr, sizeof MakeDrugFileIdStr, nullptr},
  {"EventDataFileName", EventDataFileName, sizeof EventDataFileName, nullptr},
  {"EventDataFileIdStr", EventDataFileIdStr, sizeof EventDataFileIdStr, nullptr},
  {"NarrateFileName", NarrateFileName, sizeof NarrateFileName, nullptr},
  {"NarrateFileIdStr", NarrateFileIdStr, sizeof NarrateFileIdStr, nullptr},
  {"TextFileName", TextFileName, sizeof TextFileName, nullptr},
  {"LeaveMsgFileName", LeaveMsgFileName, sizeof LeaveMsgFileName, nullptr},
  {"LeaveMsgFileIdStr", LeaveMsgFileIdStr, sizeof LeaveMsgFileIdStr, nullptr},
  {"CompoundTableName", CompoundTableName, sizeof CompoundTableName, nullptr},
  {"CompoundTableFileIdStr", CompoundTableFileIdStr, sizeof CompoundTableFileIdStr, nullptr},
  {"RecycleTableName", RecycleTableName, sizeof RecycleTableName, nullptr},
  {"RecycleTableFileIdStr", RecycleTableFileIdStr, sizeof RecycleTableFileIdStr, nullptr},
  {"GardenLvTableName", GardenLvTableName, sizeof GardenLvTableName, nullptr},
  {"GardenLvTableFileIdStr", GardenLvTableFileIdStr, sizeof GardenLvTableFileIdStr, nullptr},
  {"CDManageFileName", CDManageFileName, sizeof CDManageFileName, nullptr},
  {"CDManageFileIdStr", CDManageFileIdStr, sizeof CDManageFileIdStr, nullptr},
  {"AnimationFileName", AnimationFileName, sizeof AnimationFileName, nullptr},
  {"AnimationFileIdStr", AnimationFileIdStr, sizeof AnimationFileIdStr, nullptr},
  {"AnimScriptFileName", AnimScriptFileName, sizeof AnimScriptFileName, nullptr},
  {"AnimScriptFileIdStr", AnimScriptFileIdStr, sizeof AnimScriptFileIdStr, nullptr},
  {"MenuLoactionFileName", MenuLoactionFileName, sizeof MenuLoactionFileName, nullptr},
  {"MenuLoactionFileIdStr", MenuLoactionFileIdStr, sizeof MenuLoactionFileIdStr, nullptr},
  {"CombatMenuFileName", CombatMenuFileName, sizeof CombatMenuFileName, nullptr},
  {"CombatMenuFileIdStr", CombatMenuFileIdStr, sizeof CombatMenuFileIdStr, nullptr},
  {"GeneralMenuFileName", GeneralMenuFileName, sizeof GeneralMenuFileName, nullptr},
  {"GeneralMenuFileIdStr", GeneralMenuFileIdStr, sizeof GeneralMenuFileIdStr, nullptr},
  {"GeneralMixMenuFileName", GeneralMixMenuFileName, sizeof GeneralMixMenuFileName, nullptr},
  {"GeneralMixMenuFileIdStr", GeneralMixMenuFileIdStr, sizeof GeneralMixMenuFileIdStr, nullptr},
  {"StartGameMenuFileName", StartGameMenuFileName, sizeof StartGameMenuFileName, nullptr},
  {"StartGameMenuFileIdStr", StartGameMenuFileIdStr, sizeof StartGameMenuFileIdStr, nullptr},
  {"AlphaMenuFileName", AlphaMenuFileName, sizeof AlphaMenuFileName, nullptr},
  {"AlphaMenuFileIdStr", AlphaMenuFileIdStr, sizeof AlphaMenuFileIdStr, nullptr},
  {"MusicFileName", MusicFileName, sizeof MusicFileName, nullptr},
  {"MusicFileIdStr", MusicFileIdStr, sizeof MusicFileIdStr, nullptr},
  {"MusicFilepPath", MusicFilepPath, sizeof MusicFilepPath, nullptr},
  {"SoundBinFileName", SoundBinFileName, sizeof SoundBinFileName, nullptr},
  {"TotalBinkFile", nullptr, 0, &TotalBinkFile},
  {"szCombatBink", szCombatBink, sizeof szCombatBink, nullptr},
  {"szCombatBink_IdStr", szCombatBink_IdStr, sizeof szCombatBink_IdStr, nullptr},
  {"nStageBink_1_Start", nullptr, 0, &nStageBink_1_Start},
  {"szStageBink_1", szStageBink_1, sizeof szStageBink_1, nullptr},
  {"szStageBink_1_IdStr", szStageBink_1_IdStr, sizeof szStageBink_1_IdStr, nullptr},
  {"nStageBink_2_Start", nullptr, 0, &nStageBink_2_Start},
  {"szStageBink_2", szStageBink_2, sizeof szStageBink_2, nullptr},
  {"szStageBink_2_IdStr", szStageBink_2_IdStr, sizeof szStageBink_2_IdStr, nullptr},
  {"nStageBink_3_Start", nullptr, 0, &nStageBink_3_Start},
  {"szStageBink_3", szStageBink_3, sizeof szStageBink_3, nullptr},
  {"szStageBink_3_IdStr", szStageBink_3_IdStr, sizeof szStageBink_3_IdStr, nullptr},
  {"nStageBink_ZV_Start", nullptr, 0, &nStageBink_ZV_Start},
  {"szStageBink_ZV", szStageBink_ZV, sizeof szStageBink_ZV, nullptr},
  {"szStageBink_ZV_IdStr", szStageBink_ZV_IdStr, sizeof szStageBink_ZV_IdStr, nullptr},
  {"ExPreviewMapFileName", ExPreviewMapFileName, sizeof ExPreviewMapFileName, nullptr},
  {"szCFGFilePath", szCFGFilePath, sizeof szCFGFilePath, nullptr},
};

// The keys that an edition's file replaces; that file must contain all of them, since a missing
// one is fatal. Every string here must also be a key in g_DesignKeys, and the bound must match the
// count, because a spare slot would be a null key. The list holds text keys only, so no integer
// setting changes with the edition.
const char* const g_DesignReloadKeys[54] = {
  "ManImageFileName",
  "ManImageFileIdStr",
  "ManEditFileName",
  "ManEditFileIdStr",
  "ManImageFileName_2DDynamicObjects",
  "ManEditFileName_2DDynamicObjects",
  "ObjectDefultDataFileName",
  "RoleDefaultFileName",
  "RoleDefaultFileIdStr",
  "UpLevelFileName",
  "UpLevelFileIdStr",
  "RoleFightDefaultFileName",
  "RoleFightDefaultFileIdStr",
  "PetGrowSkillFileName",
  "MapEventFileName",
  "MapEventFileIdStr",
  "AutoDialogFileName",
  "AutoDialogFileIdStr",
  "DialogFileName",
  "DialogFileIdStr",
  "NpcScheduleFileName",
  "ScheduleFileIdStr",
  "ArrayFileName",
  "ArrayFileIdStr",
  "EnemyAreaFileName",
  "EnemyAreaFileIdStr",
  "CombatTalkFileName",
  "CombatTalkFileIdStr",
  "KindleFileName",
  "KindleFileIdStr",
  "AIModeFileName",
  "AIModeFileIdStr",
  "MartialArtTableFileName",
  "MartialArtTableFileIdStr",
  "MartialArtHelpFileName",
  "MartialArtHelpFileIdStr",
  "MartialArtFileName",
  "MartialArtFileIdStr",
  "SmallMapLinkFileName",
  "SmallMapLinkFileIdStr",
  "PetFileName",
  "PetFileIdStr",
  "ItemBuyFileName",
  "ItemBuyFileIdStr",
  "EventDataFileName",
  "EventDataFileIdStr",
  "NarrateFileName",
  "NarrateFileIdStr",
  "TextFileName",
  "LeaveMsgFileName",
  "LeaveMsgFileIdStr",
  "CDManageFileName",
  "CDManageFileIdStr",
  "szCFGFilePath",
};

// Null until some other code registers a function, and ChangeEdition then skips the call. It takes
// no arguments, so the function has to read the new edition and file names from the globals.
void (*g_pfnReloadGameDataClass)() = nullptr;

namespace {

// A fixed text handed to ShellExitReport as the source name, so the reports do not vary with the
// path the file is built from, as __FILE__ would.
const char kSourceFile[] = ".\\Src\\AllDesignFile.cpp";

// Scans the table from the top with a case-sensitive comparison and returns the first match. The
// pointer leads into the static table, so it stays valid for the whole run and must not be freed.
const DesignKeyEntry* FindKeyEntry(const char* pszKey) {
  for (const DesignKeyEntry& entry : g_DesignKeys)
    if (std::strcmp(entry.pszKey, pszKey) == 0) return &entry;
  // ReloadDesignTable dereferences the result without a test, so this return must stay out of
  // reach for the names in g_DesignReloadKeys.
  return nullptr;
}

// Writes through the pointers in the row; the row itself is const, but its destinations are not.
// Both getters end the program when the key is absent, so no key is optional.
void ReadKey(const DesignStringMap& map, const DesignKeyEntry& entry) {
  // The integer pointer decides the kind. A text row has null here, and an integer row has a null
  // buffer of size 0 that must not reach GetDesignString.
  if (entry.pnValue)
    GetDesignInt(map, entry.pszKey, entry.pnValue);
  else
    GetDesignString(map, entry.pszKey, entry.pszText, entry.nTextSize);
}

// Reads a design file and builds its key map (steps shared by the two loaders).
void BuildDesignMap(const char* pszFileName, DesignStringMap& map) {
  // Declared before the reader, so it is destroyed after it and the memory given to OpenMemory
  // stays valid for the reader's whole life. If OpenMemory refuses the text, the map stays empty
  // and the caller's first ReadKey reports its key as missing.
  std::string text;
  ReadDesignFile(pszFileName, text);
  InitFileReader reader;
  if (reader.OpenMemory(text.data(), static_cast<int>(text.size())))
    reader.RecordMarkAndString(map);
}

}  // namespace

// Replaces text with the raw bytes of the file, with no conversion of line ends or encoding.
// Failure to open is fatal, but failure to get the size or to read only leaves text empty, and the
// trouble then shows up later as a missing key.
void ReadDesignFile(const char* pszFileName, std::string& text) {
  text.clear();
  // OPEN_EXISTING makes a missing file an error instead of creating an empty one. FILE_SHARE_READ
  // lets others read the file meanwhile but not open it for writing.
  HANDLE hFile = CreateFileA(pszFileName, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
  if (hFile == INVALID_HANDLE_VALUE) {
    // Taken before anything else runs, since a later call could overwrite the thread's last error;
    // it becomes the exit code passed on below.
    const DWORD dwError = GetLastError();
    char message[300];
    // A null name is printed as an empty string, because passing null for %s is undefined. A very
    // long name is cut to fit the buffer.
    std::snprintf(message, sizeof message, "%s failed\n", pszFileName ? pszFileName : "");
    // The code below relies on this call not returning, as it would go on with an invalid handle.
    ShellFailAndExit(message, "Error", static_cast<int>(dwError));
  }
  // When the size cannot be read nothing is parsed (and the first key read is then missing).
  const DWORD dwSize = GetFileSize(hFile, nullptr);
  if (dwSize != INVALID_FILE_SIZE) {
    // The string is sized first so that ReadFile can write straight into its storage.
    text.resize(dwSize);
    DWORD dwRead = 0;
    // An empty file skips the read. A failed read sets the count to 0, so the resize below drops
    // the whole buffer instead of keeping partly filled data.
    if (dwSize > 0 && !ReadFile(hFile, text.data(), dwSize, &dwRead, nullptr)) dwRead = 0;
    // Keeps only the bytes that arrived: if the size was 100 and 80 were read, the last 20 zero
    // bytes are cut off and never reach the parser.
    text.resize(dwRead);
  }
  CloseHandle(hFile);
}

// Copies the value of a key into a fixed buffer of nSize bytes and leaves it zero-terminated. An
// empty value is accepted and gives an empty string; only an absent key or a value that does not
// fit is fatal.
void GetDesignString(const DesignStringMap& map, const char* pszKey, char* pszDest, std::size_t nSize) {
  const auto it = map.find(pszKey);
  char message[320];
  if (it == map.end()) {
    std::snprintf(message, sizeof message, "Not Find Design File: %s", pszKey);
    // Must not return, because the size check below dereferences the iterator, which is map.end()
    // here.
    ShellExitReport(kSourceFile, 722, message, 0);
  }
  // Refused rather than cut: a cut file name would load the wrong file.
  if (it->second.size() + 1 > nSize) {
    // The extra 1 in the test is the terminator: a value of 5 characters fits a buffer of 6 but is
    // refused for one of 5. Both failures report the same number, so the message text is what
    // tells them apart.
    std::snprintf(message, sizeof message, "Design File Value Too Long: %s", pszKey);
    ShellExitReport(kSourceFile, 722, message, 0);
  }
  // Clears the whole buffer, not just one byte after the text, so nothing of a longer earlier
  // value remains after a reload. It also supplies the terminator, which the copy below does not
  // write.
  std::memset(pszDest, 0, nSize);
  std::memcpy(pszDest, it->second.data(), it->second.size());
}

// Parses a decimal number and limits it to the range of int, so "3000000000" gives 2147483647.
// Parsing stops at the first character that is not a digit: "12abc" gives 12, and an empty or
// non-numeric value gives 0 without any report.
void GetDesignInt(const DesignStringMap& map, const char* pszKey, int* pnDest) {
  const auto it = map.find(pszKey);
  if (it == map.end()) {
    char message[320];
    std::snprintf(message, sizeof message, "Not Find Design File: %s", pszKey);
    // Must not return either, since the next statement reads through the iterator.
    ShellExitReport(kSourceFile, 738, message, 0);
  }
  const char* p = it->second.c_str();
  while (*p == ' ' || *p == '\t') ++p;
  // long long is wider than int, so a value too large for int can still be seen and limited below.
  // A number too large even for long long is held at its limit by strtoll and ends up at the same
  // int bound.
  const long long value = std::strtoll(p, nullptr, 10);
  *pnDest = static_cast<int>(value < INT32_MIN ? INT32_MIN : value > INT32_MAX ? INT32_MAX : value);
}

// Reads the keys in table order, so when several are missing from the base file, the first in
// g_DesignKeys is the one reported. It does not look at or change g_GameState.Edition.
void LoadDesignTable() {
  DesignStringMap map;
  BuildDesignMap(kDesignFileBase, map);
  for (const DesignKeyEntry& entry : g_DesignKeys) ReadKey(map, entry);
}

// Edition 0 reads the base file and edition 1 the ZV file. Keys outside g_DesignReloadKeys, such
// as ItemFileName, keep their current values even if the edition's file holds others.
void ReloadDesignTable(int nEdition) {
  // Another edition gives an empty name, which cannot be opened: the "failed" box and exit.
  const char* pszFileName = nEdition == 0 ? kDesignFileBase : nEdition == 1 ? kDesignFileZV : "";
  DesignStringMap map;
  BuildDesignMap(pszFileName, map);
  // Goes through FindKeyEntry so that the destination and its size are stated once, in
  // g_DesignKeys, and the reload list needs only names.
  for (const char* pszKey : g_DesignReloadKeys) ReadKey(map, *FindKeyEntry(pszKey));
}

// Switches the edition in a fixed order: store the number, tell the DLL, reread the file names,
// then run the hook. bReload governs only the hook; the names are reread in either case.
void ChangeEdition(int nEdition, int bReload) {
  // Asking for the current edition does nothing at all, hook included. This function therefore
  // cannot refill the names after ClearDesignTable or LoadDesignTable while the edition stays the
  // same.
  if (nEdition == g_GameState.Edition) return;
  // Set before the hook runs, so a function that reads the edition sees the new one.
  g_GameState.Edition = nEdition;
  // Wrapping add: an edition number from the command line may be INT_MAX.
  dllSetZV(static_cast<int>(static_cast<unsigned>(nEdition) + 1u));
  // Has to come before the hook, which would otherwise find the previous edition's file names in
  // the globals. With an edition other than 0 or 1 the program ends in this call.
  ReloadDesignTable(nEdition);
  if (bReload && g_pfnReloadGameDataClass) g_pfnReloadGameDataClass();
}

// Returns every value in the table to its state before the first load, leaving the edition and the
// hook alone. Only LoadDesignTable restores all of it afterwards, since a reload covers just part
// of the keys.
void ClearDesignTable() {
  for (const DesignKeyEntry& entry : g_DesignKeys) {
    // The same choice as in ReadKey: an integer row has no buffer to clear, and a text row has no
    // integer to set.
    if (entry.pnValue)
      *entry.pnValue = 0;
    else
      std::memset(entry.pszText, 0, entry.nTextSize);
  }
}
