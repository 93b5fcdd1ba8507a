/*
 * Turns Windows-style paths into files and folders under one root and runs the sample writers in a
 * fixed sequence. The writers share one SampleDataSet, which keeps the root, a file count and the
 * first error text. A recorded failure does not stop the run; the result is read from that text at
 * the end.
 */
#include "apps/sampledata/sample_data_set.h"

#include <fstream>
#include <system_error>

#include "apps/sampledata/character_files.h"
#include "apps/sampledata/floating_num_files.h"
#include "apps/sampledata/martial_art_edit_file.h"
#include "apps/sampledata/model_files.h"
#include "apps/sampledata/texture_files.h"
#include "apps/sampledata/man_tables.h"

void SampleDataSet::WriteFile(std::string_view winPath, std::string_view bytes) {
  std::string relative(winPath);
  for (char& c : relative)
    if (c == '\\') c = '/';
  // "Bin\Combat\MartialArtEdit.bin" becomes Bin/Combat/MartialArtEdit.bin under the root. The path
  // must be relative, since operator/ drops the root for an absolute one.
  const std::filesystem::path file = m_Root / relative;
  std::error_code ec;
  // ec is not read here: if the folder is still missing, opening the file fails and that gets
  // recorded instead.
  std::filesystem::create_directories(file.parent_path(), ec);
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Closing flushes the buffer, so a write that fails only then, as on a full disk, still shows in
  // the test below.
  out.close();
  if (!out && m_Error.empty()) m_Error = "cannot write " + file.string();
  // Counts calls, so a repeated path or a failed write adds one too.
  ++m_nFiles;
}

void SampleDataSet::MakeFolder(std::string_view winPath) {
  std::string relative(winPath);
  for (char& c : relative)
    if (c == '\\') c = '/';
  std::error_code ec;
  // A folder that already exists leaves ec clear, so making it again is no error.
  std::filesystem::create_directories(m_Root / relative, ec);
  if (ec && m_Error.empty()) m_Error = "cannot make " + (m_Root / relative).string();
}

bool WriteSampleDataSet(SampleDataSet& set) {
  WriteDesignTables(set);
  WriteConfigFiles(set);
  WriteSourceFiles(set);
  WriteGameDataTables(set);
  WriteSkillAndCharacterFiles(set);
  WriteManTables(set);
  WriteFightAreaTables(set);
  WriteAIModeFile(set);
  WriteSoundFiles(set);
  WriteFontFiles(set);
  WriteMessageFiles(set);
  WriteMenuImages(set);
  WriteMenuGuiImages(set);
  WriteCombatHudImages(set);
  WriteMenuTreeImages(set);
  WriteUiImages(set);
  WriteTextureFiles(set);
  WriteModelFiles(set);
  WriteCharacterFiles(set);
  WriteEffectFiles(set);
  WriteKestrelRcFiles(set);
  WriteCombatListFiles(set);
  WriteCombatDebugFiles(set);
  WriteCombatSceneFiles(set);
  WriteMapImages(set);
  WriteMapDataFiles(set);
  WriteMapPictureFiles(set);
  WriteSaveMapImages(set);
  WriteLauncherSkin(set);
  WriteCursorFile(set);
  WriteWinCursorFiles(set);
  WriteGeneralMenuFiles(set);
  WriteVideoFiles(set);
  WriteTitleFiles(set);
  WriteAnimScriptTable(set);
  WriteTalkFiles(set);
  WriteScheduleFiles(set);
  WriteLayoutFiles(set);
  WriteMainMenuImages(set);
  WriteEquipmentFiles(set);
  WriteStorySelectFiles(set);
  WriteTradeMenuFiles(set);
  WriteCollectionFiles(set);
  WriteWorkshopFiles(set);
  WriteMapJumpPanelImage(set);
  for (const auto& [path, bytes] : sampledata::FloatingNumFiles()) set.WriteFile(path, bytes);
  set.WriteFile("Bin\\Combat\\MartialArtEdit.bin", sampledata::MartialArtEditFile());
  // The start-up check only tests that the base edition's program file is present.
  set.WriteFile("WQ7", "WQ7 program marker of the sample data set\n");
  // The one ZIP archive the start-up requires; every sample file is loose, so it is empty
  // (only the end-of-central-directory record).
  set.WriteFile("Pack\\WQ7Man.dat", std::string("PK\x05\x06", 4) + std::string(18, '\0'));
  // An error recorded before this call also gives false, as nothing here clears it.
  return set.Ok();
}
