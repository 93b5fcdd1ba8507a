// Feeds skill-tree records from the character tables' skill-tree file through the study page:
// the first byte is the member's level, the rest are the 40-byte records of man 1 (any cell,
// skill, level and prerequisite values). The page builds its tree (6 x 5 cells), links the
// prerequisites, locks the cells and studies every cell number; records whose cells lie outside
// the table or the grid place nothing, and nothing may read or write outside a table.
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "base/core/error_log.h"
#include "fuzz/base/fuzz_file.h"
#include "game/core/all_design_file.h"
#include "game/data/man_data.h"
#include "game/data/role_man.h"
#include "game/gui/menu/menu_gui.h"
#include "game/gui/menu/menu_gui_tree.h"
#include "game/gui/toolkit/gui_alloc.h"
#include "game/mainmenu/menu_study_martial.h"

// Any undefined behaviour ends the run, so that a wrapped index is reported as a crash.
extern "C" const char* __ubsan_default_options() { return "halt_on_error=1:print_stacktrace=1"; }

namespace {

constexpr const char* kStudyFuzzNames[5] = {"object.bin", "role.bin", "uplevel.bin", "tree.bin", "fight.bin"};

void StudyFuzzEmpty(int which) {
  std::uint8_t bytes[48] = {'I', 'D'};
  if (which == 0) bytes[0] = bytes[1] = 0;
  static constexpr std::size_t kSizes[5] = {4, 44, 48, 44, 48};
  HoldFuzzFile(kStudyFuzzNames[which], bytes, kSizes[which]);
}

void StudyFuzzPut(std::string& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
}

// A dialog holding "MartialTree": 6 x 5 cells with a cell and a line template.
MenuGUI* StudyFuzzDialog() {
  MenuGUI* pDialog = GUINew<MenuGUI>(__FILE__, __LINE__);
  MenuGUITree* pTree = GUINew<MenuGUITree>(__FILE__, __LINE__, pDialog);
  pTree->SetName("MartialTree");
  pTree->SetSize(336, 280);
  pTree->SetTreeSize(6, 5);
  pTree->SetInterval(56, 56);
  MenuGUIButton* pCell = GUINew<MenuGUIButton>(__FILE__, __LINE__, pDialog);
  pCell->SetSize(40, 40);
  pTree->SetCellTemplate(pCell);
  MenuGUIStatic* pLine = GUINew<MenuGUIStatic>(__FILE__, __LINE__, pDialog);
  pLine->SetSize(8, 8);
  pTree->SetLineTemplate(pLine);
  pDialog->AddTree(pTree);
  return pDialog;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  SetUpFuzzFolder();
  SetExitGameThrows(true);
  std::strcpy(ObjectDefultDataFileName, kStudyFuzzNames[0]);
  std::strcpy(RoleDefaultFileName, kStudyFuzzNames[1]);
  std::strcpy(UpLevelFileName, kStudyFuzzNames[2]);
  std::strcpy(PetGrowSkillFileName, kStudyFuzzNames[3]);
  std::strcpy(RoleFightDefaultFileName, kStudyFuzzNames[4]);
  for (char* id : {RoleDefaultFileIdStr, UpLevelFileIdStr, RoleFightDefaultFileIdStr}) std::strcpy(id, "ID");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const std::size_t nRecords = (size - 1) / sizeof(SkillTreeDataStruct) > 64 ? 64 : (size - 1) / sizeof(SkillTreeDataStruct);
  for (int f = 0; f < 5; ++f) StudyFuzzEmpty(f);
  std::string body;
  StudyFuzzPut(body, 1);  // one man: man 1 with the records
  StudyFuzzPut(body, 1);
  StudyFuzzPut(body, static_cast<std::uint32_t>(nRecords));
  StudyFuzzPut(body, 0);
  body.append(reinterpret_cast<const char*>(data + 1), nRecords * sizeof(SkillTreeDataStruct));
  HoldFuzzFileWithId(kStudyFuzzNames[3], reinterpret_cast<const std::uint8_t*>(body.data()), body.size());
  try {
    ManDataClass tables;
    g_pManDataClass = &tables;
    auto pRole = std::make_unique<RoleManClass>();
    pRole->GetManInfo()->ManID = 1;
    pRole->GetManInfo()->State = kManStateRole;
    pRole->GetRoleData()->nLevel = data[0];
    RoleManClass* members[1] = {pRole.get()};
    int nCount = 1;
    MenuGUI* pDialog = StudyFuzzDialog();
    {
      MenuStudyMartial page(pDialog);
      page.OpenStudy(nullptr, &nCount, members, 0, 1);
      for (int cell = -1; cell <= kStudyCells + 1; ++cell) page.StudyCell(cell);
      page.RefreshTree();
      page.ShowSkillHelp();
    }
    GUIDelete(pDialog);
    g_pManDataClass = nullptr;
  } catch (const ExitGameException&) {
    g_pManDataClass = nullptr;
  }
  return 0;
}
