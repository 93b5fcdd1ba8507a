// The design tables of both editions: every key of AllDesignFile.ini, each naming the file
// that the game will read for it. Edition-bound files of the expansion live under "ZV\".

#include <string>

#include "apps/sampledata/sample_data_set.h"

namespace {

// One line of the design table, with its values for both editions side by side so that a key
// cannot be present in one edition and absent from the other. The members point at string
// literals, which live as long as the program, so a row owns nothing and nothing has to be freed.
// Numbers are held as text too, for example "30000" for SleepDelayTime, because a row is only ever
// pasted into a text file.
struct DesignRow {
  // Written out exactly as spelled here, in both editions. Spellings such as
  // "MenuLoactionFileName" or "MusicFilepPath" are part of the key, so tidying one up renames the
  // key in both files. Nothing checks for duplicates: a key entered twice gives two lines in each
  // file.
  const char* pszKey;
  // Must not be null: it is the fallback for the expansion and is appended to a std::string, which
  // needs a real C string. The "Cfg_ZV" folder belongs to the base edition in spite of its suffix.
  // A base value may itself point below "ZV\", as szStageBink_ZV does, and then both editions name
  // that same file.
  const char* pszBase;  // value in "Cfg_ZV\AllDesignFile.ini"
  // Null means "same as base", not "leave the key out". An empty string is not null, so it would
  // count as an override and write the key with nothing after the equals sign.
  const char* pszZV;    // value in "ZV\Cfg\AllDesignFile.ini"; null: the base value
};

// In the order the game reads them. ID strings fit the 40-byte ID field of the table files.
const DesignRow kDesignRows[] = {
    {"SleepDelayTime", "30000", nullptr},
    {"StartBinkScript", "Video\\StartBink.txt", nullptr},
    {"SleepBinkScript", "Video\\SleepBink.txt", nullptr},
    {"GameConfigFileName", "Cfg_ZV\\System.cfg", nullptr},
    {"ManImageFileName", "Data\\ManImage.dat", "ZV\\Data\\ManImage.dat"},
    {"ManImageFileIdStr", "WQ7 ManImage", nullptr},
    {"ManEditFileName", "Data\\ManEdit.dat", "ZV\\Data\\ManEdit.dat"},
    {"ManEditFileIdStr", "WQ7 ManEdit", nullptr},
    {"ManImageFileName_2DDynamicObjects", "Data\\ManImage2D.dat", "ZV\\Data\\ManImage2D.dat"},
    {"ManEditFileName_2DDynamicObjects", "Data\\ManEdit2D.dat", "ZV\\Data\\ManEdit2D.dat"},
    {"ObjectDefultDataFileName", "Data\\ObjectDefultData.dat", "ZV\\Data\\ObjectDefultData.dat"},
    {"RoleDefaultFileName", "Data\\RoleDefault.dat", "ZV\\Data\\RoleDefault.dat"},
    {"RoleDefaultFileIdStr", "WQ7 RoleDefault", nullptr},
    {"UpLevelFileName", "Data\\UpLevel.dat", "ZV\\Data\\UpLevel.dat"},
    {"UpLevelFileIdStr", "WQ7 UpLevel", nullptr},
    {"RoleFightDefaultFileName", "Data\\RoleFightDefault.dat", "ZV\\Data\\RoleFightDefault.dat"},
    {"RoleFightDefaultFileIdStr", "WQ7 RoleFightDefault", nullptr},
    {"PetGrowSkillFileName", "Data\\PetGrowSkill.dat", "ZV\\Data\\PetGrowSkill.dat"},
    {"MapEventFileName", "Data\\MapEvent.dat", "ZV\\Data\\MapEvent.dat"},
    {"MapEventFileIdStr", "WQ7 MapEvent", nullptr},
    {"ParticleFileName", "Data\\Particle.dat", nullptr},
    {"ParticleFileIdStr", "WQ7 Particle", nullptr},
    {"ParticleFilePath", "Particle\\", nullptr},
    {"AutoDialogFileName", "Data\\AutoDialog.dat", "ZV\\Data\\AutoDialog.dat"},
    {"AutoDialogFileIdStr", "WQ7 AutoDialog", nullptr},
    {"DialogFileName", "Data\\Dialog.dat", "ZV\\Data\\Dialog.dat"},
    {"DialogFileIdStr", "WQ7 Dialog", nullptr},
    {"NpcScheduleFileName", "Data\\NpcSchedule.dat", "ZV\\Data\\NpcSchedule.dat"},
    {"ScheduleFileIdStr", "WQ7 Schedule", nullptr},
    {"ArrayFileName", "Data\\Array.dat", "ZV\\Data\\Array.dat"},
    {"ArrayFileIdStr", "WQ7 Array", nullptr},
    {"EnemyAreaFileName", "Data\\EnemyArea.dat", "ZV\\Data\\EnemyArea.dat"},
    {"EnemyAreaFileIdStr", "WQ7 EnemyArea", nullptr},
    {"CombatTalkFileName", "Data\\CombatTalk.dat", "ZV\\Data\\CombatTalk.dat"},
    {"CombatTalkFileIdStr", "WQ7 CombatTalk", nullptr},
    {"KindleFileName", "Data\\Kindle.dat", "ZV\\Data\\Kindle.dat"},
    {"KindleFileIdStr", "WQ7 Kindle", nullptr},
    {"AIModeFileName", "Data\\AIMode.dat", "ZV\\Data\\AIMode.dat"},
    {"AIModeFileIdStr", "WQ7 AIMode", nullptr},
    {"MartialArtTableFileName", "Data\\MartialArtTable.dat", "ZV\\Data\\MartialArtTable.dat"},
    {"MartialArtTableFileIdStr", "WQ7 MartialArt", nullptr},
    {"MartialArtHelpFileName", "Data\\MartialArtHelp.dat", "ZV\\Data\\MartialArtHelp.dat"},
    {"MartialArtHelpFileIdStr", "WQ7 MartialArtHelp", nullptr},
    {"StatusDataTableFileName", "Data\\StatusDataTable.dat", nullptr},
    {"StatusDataTableFileIdStr", "WQ7 StatusData", nullptr},
    {"ItemFileName", "Data\\Item.dat", nullptr},
    {"ItemFileIdStr", "WQ7 Item", nullptr},
    {"ItemHelpFileName", "Data\\ItemHelp.dat", nullptr},
    {"ItemHelpFileIdStr", "WQ7 ItemHelp", nullptr},
    {"ScriptFilename", "Data\\Script.txt", nullptr},
    {"OutputFileName", "Data\\Output.txt", nullptr},
    {"MartialArtFileName", "Data\\MartialArt.dat", "ZV\\Data\\MartialArt.dat"},
    {"MartialArtFileIdStr", "WQ7 MartialArt", nullptr},
    {"MapJumpFileName", "Data\\MapJump.dat", nullptr},
    {"MapJumpFileIdStr", "WQ7 MapJump", nullptr},
    {"SmallMapLinkFileName", "Data\\SmallMapLink.dat", "ZV\\Data\\SmallMapLink.dat"},
    {"SmallMapLinkFileIdStr", "WQ7 SmallMapLink", nullptr},
    {"BigMapLinkFileName", "Data\\BigMapLink.dat", nullptr},
    {"BigMapLinkFileIdStr", "WQ7 BigMapLink", nullptr},
    {"PetFileName", "Data\\Pet.dat", "ZV\\Data\\Pet.dat"},
    {"PetFileIdStr", "WQ7 Pet", nullptr},
    {"ItemBuyFileName", "Data\\ItemBuy.dat", "ZV\\Data\\ItemBuy.dat"},
    {"ItemBuyFileIdStr", "WQ7 ItemBuy", nullptr},
    {"MakeDrugFileName", "Data\\MakeDrug.dat", nullptr},
    {"MakeDrugFileIdStr", "WQ7 MakeDrug", nullptr},
    {"EventDataFileName", "Data\\EventData.dat", "ZV\\Data\\EventData.dat"},
    {"EventDataFileIdStr", "WQ7 EventData", nullptr},
    {"NarrateFileName", "Data\\Narrate.dat", "ZV\\Data\\Narrate.dat"},
    {"NarrateFileIdStr", "WQ7 Narrate", nullptr},
    {"TextFileName", "Data\\MainText.msg", "ZV\\Data\\MainText.msg"},
    {"LeaveMsgFileName", "Data\\LeaveMsg.dat", "ZV\\Data\\LeaveMsg.dat"},
    {"LeaveMsgFileIdStr", "WQ7 LeaveMsg", nullptr},
    {"CompoundTableName", "Data\\Compound.dat", nullptr},
    {"CompoundTableFileIdStr", "WQ7 Compound", nullptr},
    {"RecycleTableName", "Data\\Recycle.dat", nullptr},
    {"RecycleTableFileIdStr", "WQ7 Recycle", nullptr},
    {"GardenLvTableName", "Data\\GardenLv.dat", nullptr},
    {"GardenLvTableFileIdStr", "WQ7 GardenLv", nullptr},
    {"CDManageFileName", "Data\\CDManage.dat", "ZV\\Data\\CDManage.dat"},
    {"CDManageFileIdStr", "WQ7 CDManage", nullptr},
    {"AnimationFileName", "Data\\Animation.dat", nullptr},
    {"AnimationFileIdStr", "WQ7 Animation", nullptr},
    {"AnimScriptFileName", "Data\\AnimScript.dat", nullptr},
    {"AnimScriptFileIdStr", "WQ7 AnimScript", nullptr},
    {"MenuLoactionFileName", "Data\\MenuLoaction.dat", nullptr},
    {"MenuLoactionFileIdStr", "WQ7 MenuLoaction", nullptr},
    {"CombatMenuFileName", "Data\\CombatMenu.dat", nullptr},
    {"CombatMenuFileIdStr", "WQ7 CombatMenu", nullptr},
    {"GeneralMenuFileName", "Data\\GeneralMenu.dat", nullptr},
    {"GeneralMenuFileIdStr", "WQ7 GeneralMenu", nullptr},
    {"GeneralMixMenuFileName", "Data\\GeneralMixMenu.dat", nullptr},
    {"GeneralMixMenuFileIdStr", "WQ7 GeneralMixMenu", nullptr},
    {"StartGameMenuFileName", "Data\\StartGameMenu.dat", nullptr},
    {"StartGameMenuFileIdStr", "WQ7 StartGameMenu", nullptr},
    {"AlphaMenuFileName", "Data\\AlphaMenu.dat", nullptr},
    {"AlphaMenuFileIdStr", "WQ7 AlphaMenu", nullptr},
    {"MusicFileName", "Data\\Music.dat", nullptr},
    {"MusicFileIdStr", "WQ7 Music", nullptr},
    {"MusicFilepPath", "Music\\", nullptr},
    {"SoundBinFileName", "Sound\\Sound.bin", nullptr},
    {"TotalBinkFile", "5", nullptr},
    {"szCombatBink", "Video\\Combat.vdc", nullptr},
    {"szCombatBink_IdStr", "WQ7 Combat Video", nullptr},
    {"nStageBink_1_Start", "1", nullptr},
    {"szStageBink_1", "Video\\Stage1.vdc", nullptr},
    {"szStageBink_1_IdStr", "WQ7 Stage Video 1", nullptr},
    {"nStageBink_2_Start", "100", nullptr},
    {"szStageBink_2", "Video\\Stage2.vdc", nullptr},
    {"szStageBink_2_IdStr", "WQ7 Stage Video 2", nullptr},
    {"nStageBink_3_Start", "200", nullptr},
    {"szStageBink_3", "Video\\Stage3.vdc", nullptr},
    {"szStageBink_3_IdStr", "WQ7 Stage Video 3", nullptr},
    {"nStageBink_ZV_Start", "300", nullptr},
    {"szStageBink_ZV", "ZV\\Video\\StageZV.vdc", nullptr},
    {"szStageBink_ZV_IdStr", "WQ7 Stage Video ZV", nullptr},
    {"ExPreviewMapFileName", "Map\\Preview.dat", nullptr},
    {"szCFGFilePath", "Cfg_ZV\\Xml\\", "ZV\\Cfg\\Xml\\"},
};

// Builds the whole text of one edition's table in memory: a title line, then one "key = value"
// line per row of kDesignRows. Both editions walk the same rows, so their files have the same keys
// in the same order and differ only in the title and in the overridden values. A new row therefore
// reaches both files without any change here.
std::string DesignFileText(bool bZV) {
  std::string text = bZV ? "// WQ7 design table, expansion edition\r\n" : "// WQ7 design table, base edition\r\n";
  for (const DesignRow& row : kDesignRows) {
    // A blank must stand between the key and the equals sign.
    text += row.pszKey;
    text += " = ";
    // The && binds tighter than the ?:, so the override is taken only when the expansion is being
    // written and the row has one. ManEditFileName gives "Data\ManEdit.dat" for the base and
    // "ZV\Data\ManEdit.dat" for the expansion, while ItemFileName, whose override is null, gives
    // "Data\Item.dat" for both.
    text += bZV && row.pszZV ? row.pszZV : row.pszBase;
    // The last row gets its line end as well, so the file never stops in the middle of a line.
    text += "\r\n";
  }
  return text;
}

}  // namespace

// Writes the two tables through the data set, each from its own call of DesignFileText. Neither
// file depends on the other, so their order does not matter.
void WriteDesignTables(SampleDataSet& set) {
  // The flag and the path must agree: false goes with "Cfg_ZV\", the base edition's folder, and
  // true with "ZV\Cfg\". Swapped, each edition's file would carry the other's paths.
  set.WriteFile("Cfg_ZV\\AllDesignFile.ini", DesignFileText(false));
  set.WriteFile("ZV\\Cfg\\AllDesignFile.ini", DesignFileText(true));
}
