// Feeds formation records to the formation page: the input is cut into 636-byte records (the
// default formation's first, then one per further formation id) followed by bytes that fill the
// party's formation table and pick the selection. The page builds its list, shows the grid with
// its repair and dolls, the help texts of the whole formation and of every slot, and swaps and
// brings in members. Positions from the records or the table may be anything: nothing may be
// written past the nine cells, the 30 formations or a help text's 260 bytes.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "base/core/error_log.h"
#include "fuzz/base/fuzz_file.h"
#include "game/data/game_data_hooks.h"
#include "game/data/role_group.h"
#include "game/data/role_group_control.h"
#include "game/data/role_man.h"
#include "game/gui/menu/menu_gui.h"
#include "game/gui/menu/menu_gui_button.h"
#include "game/gui/menu/menu_gui_static.h"
#include "game/mainmenu/menu_array_set.h"

extern "C" const char* __ubsan_default_options() { return "halt_on_error=1:print_stacktrace=1"; }

namespace {

constexpr std::size_t kArrayFuzzRecordBytes = 636;
std::vector<std::vector<std::uint8_t>> g_ArrayFuzzRecords;

void AddArrayFuzzControl(MenuGUI* pDialog, MenuGUIControl* pControl, const char* pszName,
                         std::initializer_list<const char*> elements) {
  pControl->SetName(pszName);
  for (const char* pszElement : elements) {
    auto* e = new MenuGUIElement(pControl);
    e->SetName(pszElement);
    pControl->AddElement(e);
  }
  pDialog->AddControl(pControl);
}

// The page's controls, as the layout names them.
MenuGUI* MakeArrayFuzzDialog() {
  auto* d = new MenuGUI();
  char sz[32];
  for (int k = 0; k < 9; ++k) {
    std::snprintf(sz, sizeof sz, "Array_%02d", k);
    AddArrayFuzzControl(d, new MenuGUIButton(d), sz, {"Title"});
    std::snprintf(sz, sizeof sz, "SetArray_%02d", k);
    AddArrayFuzzControl(d, new MenuGUIButton(d), sz, {});
    std::snprintf(sz, sizeof sz, "Position%d", k + 1);
    AddArrayFuzzControl(d, new MenuGUIButton(d), sz, {});
    std::snprintf(sz, sizeof sz, "EffectHelp%d", k + 1);
    AddArrayFuzzControl(d, new MenuGUIStatic(d), sz,
                        {"Effect_01", "Effect_02", "Effect_03", "Effect_04", "Effect_05", "Effect_V_01", "Effect_V_02",
                         "Effect_V_03", "Effect_V_04", "Effect_V_05"});
  }
  AddArrayFuzzControl(d, new MenuGUIButton(d), "ArrayTitle", {"NowArray", "NowArrayTitle"});
  for (const char* psz : {"Role1", "Role2", "Role3", "Pet1", "Pet2", "Pet3", "Pet4", "Pet5"})
    AddArrayFuzzControl(d, new MenuGUIButton(d), psz, {"Head"});
  for (const char* psz : {"RoleStandByPannel", "PetPannel", "3DDoll"}) AddArrayFuzzControl(d, new MenuGUIStatic(d), psz, {});
  for (const char* psz : {"ArrayHelp", "ArrayEffectHelp"})
    AddArrayFuzzControl(d, new MenuGUIStatic(d), psz, {"Title", "Help"});
  return d;
}

MenuGUI* g_pArrayFuzzDialog = nullptr;
RoleManGroupControlClass* g_pArrayFuzzControl = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  SetUpFuzzFolder();
  SetExitGameThrows(true);
  g_pArrayFuzzDialog = MakeArrayFuzzDialog();
  g_pArrayFuzzControl = new RoleManGroupControlClass();
  g_pRoleManGroupControl = g_pArrayFuzzControl;
  g_GameDataHooks.pfnGetArrayRecord = [](int id, int) -> const BYTE* {
    return id >= 1 && id <= static_cast<int>(g_ArrayFuzzRecords.size()) ? g_ArrayFuzzRecords[id - 1].data() : nullptr;
  };
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  g_ArrayFuzzRecords.clear();
  std::size_t at = 0;
  for (; size - at >= kArrayFuzzRecordBytes && g_ArrayFuzzRecords.size() < 31; at += kArrayFuzzRecordBytes)
    g_ArrayFuzzRecords.emplace_back(data + at, data + at + kArrayFuzzRecordBytes);
  const std::uint8_t* rest = data + at;
  const std::size_t nRest = size - at;
  auto byte = [&](std::size_t i) { return nRest ? rest[i % nRest] : std::uint8_t{0}; };

  RoleManGroupClass* pGroup = g_pArrayFuzzControl->GetNowRoleManGroup();
  if (!pGroup) std::abort();
  RoleManClass* roles[9] = {};
  RoleManClass* pets[5] = {};
  int nRoles = 0, nPets = 0;
  try {
    pGroup->ResetGroup();
    for (int id : {1, 2, 3, 4, 5, 6}) roles[nRoles++] = pGroup->InsertRoleData(id, false, false, false);
    for (int id : {21, 23}) pets[nPets++] = pGroup->InsertRoleData(id, false, false, true);
  } catch (const ExitGameException&) {
    return 0;
  }
  // The table's rows from the bytes: values from -3 to 16, past the grid on purpose.
  FormationTable& table = pGroup->Formations();
  for (int f = 0; f < 30; ++f)
    for (int i = 0; i < 100; ++i) table[f][i] = static_cast<int>(byte(static_cast<std::size_t>(f * 100 + i)) % 20) - 3;
  for (int i = 0; i < nRoles; ++i)
    if (byte(static_cast<std::size_t>(3000 + i)) & 1) roles[i]->SetReserveFlag();
  if (byte(3010) & 1) pets[0]->SetReserveFlag();
  pGroup->SetNowArrayIndex(byte(3011) % 30, 0);

  MenuArraySet page(g_pArrayFuzzDialog);
  page.OpenArraySet(nullptr, &nRoles, roles, &nPets, pets, 1);
  for (int n = 0; n < 3; ++n) {
    page.m_nShownEntry = byte(static_cast<std::size_t>(3012 + n)) % 31 - 1;
    page.ShowArrayPosition();
    page.ShowArrayDoll(byte(static_cast<std::size_t>(3015 + n)) % 33 - 1);
    for (int c = -1; c <= 9; ++c) page.ShowPositionHelp(c);
    for (int e = -1; e <= page.GetEntryCount(); ++e) page.ShowArrayHelp(e);
    page.m_nSelPosition = byte(static_cast<std::size_t>(3018 + n)) % 18 - 2;
    page.m_nTargetPosition = byte(static_cast<std::size_t>(3021 + n)) % 18 - 2;
    page.ExchangePosition();
    page.m_nSelPosition = byte(static_cast<std::size_t>(3024 + n)) % 18 - 2;
    page.ChangeFightRole(byte(static_cast<std::size_t>(3027 + n)) % 12 - 1);
    page.ChangeFightPet(pets[n % 2]);
    for (int p = -1; p <= 10; ++p)
      for (int vk : {37, 38, 39, 40}) (void)page.FindGridNeighbour(p, vk);
  }
  for (const std::vector<std::uint8_t>& r : g_ArrayFuzzRecords) {
    char szText[kArraySetHelpBytes] = {};
    const ArraySetEffect whole = ArraySetWholeEffect(r.data());
    MenuArraySet::MakeArrayEffectText(szText, whole.nKind, whole.nA, whole.nB);
    for (int s = 0; s < 9; ++s) {
      const ArraySetEffect e = ArraySetSlotEffect(r.data(), s);
      MenuArraySet::MakeArrayEffectText(szText, e.nKind, e.nA, e.nB);
    }
    if (std::strlen(szText) >= static_cast<std::size_t>(kArraySetHelpBytes)) std::abort();
    char szName[17];
    ArraySetRecordName(r.data(), szName);
  }
  return 0;
}
