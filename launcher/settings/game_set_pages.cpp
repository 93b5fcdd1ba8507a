/*
 * Builds the settings window: a general page, a 3D page and an advanced dialog opened from the
 * latter. Constructors place the controls and load the table from its file, and OnInitDialog fills
 * the controls. After that OnCommand carries clicks and selections into the table and
 * UpdateControls carries the table back to the controls. The advanced page shares the 3D page's
 * table but edits its own copies until OK. Files are written by Save, apart from a missing general
 * file, which is created at once.
 */
#include "launcher/settings/game_set_pages.h"

#include <iterator>

#include "launcher/settings/pc_info.h"
#include "platform/win32/win_dialog.h"

// Each row gives a key's name, its lowest and highest value and its default. The pages reach the
// rows through the GENERAL_ constants, so both must keep the same order.
const GameSetKey g_GeneralKeys[GENERAL_KEY_COUNT] = {
    {"GameMode", 0, 1, 0},
    {"Auto", 0, 1, 1},
    {"Resolution", 0, 2, 2},
};

// The advanced page walks the keys from LightMap to ToneWeight as one range; a key moved into or
// out of that stretch changes what the page copies and writes back.
const GameSetKey g_Game3DKeys[GAME3D_KEY_COUNT] = {
    {"TexSize", 0, 1, 1},    {"AutoScale", 0, 2, 0}, {"ShowHeadImage", 0, 1, 0}, {"LightMap", 0, 1, 1},
    {"ShowTopLayer", 0, 1, 1}, {"NONPOW2", 0, 2, 2}, {"Clip", 0, 1, 0},        {"HighZ", 0, 1, 1},
    {"SwapEffect", 1, 3, 3}, {"OutLine", 0, 1, 1},   {"ToneWeight", 0, 100, 75},
};

namespace {

// Shared by labels that no code addresses after they are created.
constexpr int IDC_STATIC = -1;

// Texts (Big5).
constexpr const char* kSheetCaption = "\xB6\xB3\xAE\xFC\xAD\x5E\xB6\xAF\xBF\xFD" "4";  // "雲海英雄錄4"
// A hex escape swallows all hex digits that follow it, so text going on with 0-9 or A-F needs a
// new literal, as the final "4" of the sheet caption has.
constexpr const char* kGeneralTitle = "\xA4\x40\xAF\xEB\xB3\x5D\xA9\x77";               // "一般設定"
constexpr const char* k3DTitle = "3D\xB3\x5D\xA9\x77";                                  // "3D設定"
constexpr const char* kExtTitle = "3D\xB6\x69\xB6\xA5\xB3\x5D\xA9\x77";                 // "3D進階設定"
constexpr const char* kExtCaption = "3D\xB6\x69\xB6\xA5\xBF\xEF\xB6\xB5";               // "3D進階選項"
constexpr const char* kMessageCaption = "Message";
constexpr const char* kInfoCaption = "\xB0\x54\xAE\xA7";  // "訊息"
// "紀錄必要電腦資訊於\nPCInfo.txt"
constexpr const char* kPCInfoWritten =
    "\xAC\xF6\xBF\xFD\xA5\xB2\xAD\x6E\xB9\x71\xB8\xA3\xB8\xEA\xB0\x54\xA9\xF3\nPCInfo.txt";
// "遊戲顯示方式設定儲存失敗"
constexpr const char* kGeneralSaveFailed =
    "\xB9\x43\xC0\xB8\xC5\xE3\xA5\xDC\xA4\xE8\xA6\xA1\xB3\x5D\xA9\x77\xC0\x78\xA6\x73\xA5\xA2\xB1\xD1";
constexpr const char* k3DSaved = "\xC0\x78\xA6\x73\xA7\xB9\xB2\xA6";                       // "儲存完畢"
constexpr const char* k3DSaveFailed = "3D\xB3\x5D\xA9\x77\xC0\x78\xA6\x73\xA5\xA2\xB1\xD1";  // "3D設定儲存失敗"

constexpr const char* kDisabled = "\xB0\xB1\xA5\xCE";         // "停用"
constexpr const char* kEnabled = "\xB1\xD2\xA5\xCE";          // "啟用"
constexpr const char* kAutoDetect = "\xA6\xDB\xB0\xCA\xB0\xBB\xB4\xFA";  // "自動偵測"

// General page controls.
enum {
  IDC_PCINFO = 1001,
  // CheckRadioButton works on a range of ids, so the two buttons of a pair must keep neighbouring
  // numbers.
  IDC_AUTO = 1023,
  IDC_MANUAL = 1024,
  IDC_RES_4_3 = 1025,
  IDC_RES_16_9 = 1026,
  IDC_FULLSCREEN = 1031,
  IDC_WINDOWED = 1032,
};

// 3D page controls.
enum {
  // Ids need to be unique within one page only: 1017 is the quality button here and a label on the
  // advanced page.
  IDC_SAVE = 1009,
  IDC_RELOAD = 1010,
  IDC_DEFAULTS = 1011,
  IDC_ADVANCED = 1012,
  IDC_SPEED = 1014,
  IDC_TEXTURE = 1015,
  IDC_PORTRAIT = 1016,
  IDC_QUALITY = 1017,
  IDC_SWAP = 1018,
};

// Advanced page: the track bar; the combos are in kExtCombos.
constexpr int IDC_TONE = 1029;

struct ButtonText {
  int nId;
  const char* pszText;
  RECT rc;
};

// Rows of the pages, in pixels: a row is as high as the native combo boxes and buttons.
constexpr LONG kRowHeight = 34, kRowStep = 40, kFirstRow = 20;
// Row 3 starts at 20 + 40 * 3 = 140 and ends at 174, which leaves 6 pixels before the next row.
constexpr LONG RowTop(int row) { return kFirstRow + kRowStep * row; }
constexpr RECT InRow(int row, LONG left, LONG right) { return {left, RowTop(row), right, RowTop(row) + kRowHeight}; }

// Below the three combo boxes of the 3D page (rows 0 to 2).
constexpr ButtonText k3DButtons[] = {
    {IDC_ADVANCED, "\xB6\x69\xB6\xA5...", InRow(3, 210, 300)},                 // "進階..."
    {IDC_SAVE, "\xC0\x78\xA6\x73", InRow(4, 20, 110)},                          // "儲存"
    {IDC_RELOAD, "\xA6\x5E\xB4\x5F", InRow(4, 115, 205)},                       // "回復"
    {IDC_DEFAULTS, "\xB9\x77\xB3\x5D\xAD\xC8", InRow(4, 210, 300)},             // "預設值"
    {IDC_SPEED, "\xAE\xC4\xAF\xE0\xC0\x75\xA5\xFD", InRow(5, 20, 155)},         // "效能優先"
    {IDC_QUALITY, "\xAB\x7E\xBD\xE8\xC0\x75\xA5\xFD", InRow(5, 165, 300)},      // "品質優先"
};

// One label with its combo box. Places in pszItems that are not given are null and are skipped
// when the list is filled.
struct ComboSpec {
  int nLabelId;
  const char* pszLabel;
  int nComboId;
  const char* pszItems[3];
  int nKey;  // the advanced page's slot; unused on the 3D page
};

constexpr ComboSpec k3DCombos[] = {
    // "材質細節：" with "低", "中", "高"
    {1005, "\xA7\xF7\xBD\xE8\xB2\xD3\xB8\x60\xA1\x47", IDC_TEXTURE, {"\xA7\x43", "\xA4\xA4", "\xB0\xAA"}, 0},
    // "對話人像：" with "預設", "3D材質"
    {1006, "\xB9\xEF\xB8\xDC\xA4\x48\xB9\xB3\xA1\x47", IDC_PORTRAIT, {"\xB9\x77\xB3\x5D", "3D\xA7\xF7\xBD\xE8"}, 0},
    {1007, "Swap Effect", IDC_SWAP, {"Discard", "Copy"}, 0},
};

// An item's position is the value stored for its key, so the items cannot be reordered freely:
// automatic detection is 0 for GAME3D_CLIP but 2 for GAME3D_NONPOW2.
constexpr ComboSpec kExtCombos[] = {
    // "多邊形裁剪"
    {1017, "\xA6\x68\xC3\xE4\xA7\xCE\xB5\xF4\xB0\xC5", 1022, {kAutoDetect, kDisabled}, GAME3D_CLIP},
    {1018, "\xB6\x69\xB6\xA5\xA5\xFA\xBC\x76", 1023, {kDisabled, kEnabled}, GAME3D_LIGHTMAP},          // "進階光影"
    // "材質裁剪"
    {1020, "\xA7\xF7\xBD\xE8\xB5\xF4\xB0\xC5", 1024, {kDisabled, kEnabled, kAutoDetect}, GAME3D_NONPOW2},
    {1019, "\xA6\x61\xB9\xCF\xAB\x65\xB4\xBA", 1025, {kDisabled, kEnabled}, GAME3D_SHOWTOPLAYER},      // "地圖前景"
    // "高精度Z-Buffer"
    {1021, "\xB0\xAA\xBA\xEB\xAB\xD7Z-Buffer", 1026, {kDisabled, kEnabled}, GAME3D_HIGHZ},
    {1027, "\xA4\xC4\xC3\xE4", 1028, {kDisabled, kEnabled}, GAME3D_OUTLINE},                           // "勾邊"
};

// Adds a column of labelled combo boxes, one a row from the first.
template <size_t N>
void AddCombos(CPropertyPage& page, const ComboSpec (&combos)[N]) {
  // N comes from the array itself, so a combo added to it gets its row without further changes;
  // whatever stands below must move down.
  for (int row = 0; row < static_cast<int>(N); ++row) {
    page.AddLabel(combos[row].nLabelId, combos[row].pszLabel, InRow(row, 20, 130));
    page.AddCombo(combos[row].nComboId, InRow(row, 140, 300));
  }
}

// Fills each combo's list from its items.
template <size_t N>
void FillCombos(CPropertyPage& page, const ComboSpec (&combos)[N]) {
  for (const ComboSpec& c : combos) {
    // Emptying the list first keeps a second OnInitDialog from doubling the items.
    page.ComboResetContent(c.nComboId);
    for (const char* item : c.pszItems)
      if (item != nullptr) page.ComboAddString(c.nComboId, item);
  }
}

// The texture-detail item of a TexSize/AutoScale pair ("低", "中", "高"), -1 for any other.
struct TexturePair {
  int nTexSize, nAutoScale;
};
// The position is the combo item: the lowest detail is TexSize 0 with AutoScale 2, the middle one
// 1 with 0, the highest 0 with 0. Other pairs, such as 1 with 2, have no item.
constexpr TexturePair kTextureItems[] = {{0, 2}, {1, 0}, {0, 0}};

// The swap effect of each item ("Discard", "Copy").
constexpr int kSwapItems[] = {1, 3};

}  // namespace

// ---- General ----

CGameSetPageGeneral::CGameSetPageGeneral()
    : CPropertyPage(kGeneralTitle), m_Table(g_GeneralKeys, GENERAL_KEY_COUNT, GENERAL_TABLE_SIZE) {
  AddLabel(IDC_STATIC, "\xA5\xFE\xBF\xC3\xB9\xF5\xBF\xEF\xBE\xDC", {10, 5, 300, 25});  // "全螢幕選擇"
  AddRadio(IDC_FULLSCREEN, "\xA5\xFE\xBF\xC3\xB9\xF5", {20, 30, 150, 55}, true);      // "全螢幕"
  AddRadio(IDC_WINDOWED, "\xB5\xF8\xB5\xA1\xA4\xC6", {160, 30, 300, 55}, false);      // "視窗化"
  AddLabel(IDC_STATIC, "\xB8\xD1\xAA\x52\xAB\xD7\xBD\xD5\xBE\xE3", {10, 70, 300, 90});  // "解析度調整"
  AddRadio(IDC_AUTO, "\xA6\xDB\xB0\xCA\xBF\xEF\xBE\xDC", {20, 95, 150, 120}, true);   // "自動選擇"
  AddRadio(IDC_MANUAL, "\xA4\xE2\xB0\xCA\xBD\xD5\xBE\xE3", {160, 95, 300, 120}, false);  // "手動調整"
  AddRadio(IDC_RES_4_3, "\xA4\x40\xAF\xEB\xBF\xC3\xB9\xF5(4:3)", {40, 125, 170, 150}, true);  // "一般螢幕(4:3)"
  AddRadio(IDC_RES_16_9, "\xBC\x65\xBF\xC3\xB9\xF5(16:9)", {180, 125, 310, 150}, false);     // "寬螢幕(16:9)"
  // "產生電腦資訊紀錄"
  AddButton(IDC_PCINFO, "\xB2\xA3\xA5\xCD\xB9\x71\xB8\xA3\xB8\xEA\xB0\x54\xAC\xF6\xBF\xFD", {20, 180, 200, 205});
  // A file that cannot be read is written from the table right away, even if the user later
  // cancels the sheet.
  if (!m_Table.ReadFile(kGameModeFileName)) m_Table.WriteFile(kGameModeFileName);
}

bool CGameSetPageGeneral::Save() {
  // Failure is shown to the user here, so callers need no message of their own.
  if (m_Table.WriteFile(kGameModeFileName)) return true;
  MessageBoxA(nullptr, kGeneralSaveFailed, kMessageCaption, MB_OK);
  return false;
}

BOOL CGameSetPageGeneral::OnInitDialog() {
  UpdateControls();
  return TRUE;
}

void CGameSetPageGeneral::OnCommand(int id, int code) {
  if (code != BN_CLICKED) return;
  switch (id) {
    case IDC_FULLSCREEN:
    case IDC_WINDOWED:
    case IDC_AUTO:
    case IDC_MANUAL:
    case IDC_RES_4_3:
    case IDC_RES_16_9:
      // The table is updated first and the controls are then set from it, which also enables or
      // disables the two screen sizes after a switch between automatic and manual.
      ReadRadioGroups();
      UpdateControls();
      break;
    case IDC_PCINFO:
      WritePCInfo(kPCInfoFileName);
      MessageBoxA(nullptr, kPCInfoWritten, kInfoCaption, MB_OK);
      break;
    default: break;
  }
}

void CGameSetPageGeneral::ReadRadioGroups() {
  // With neither button of the pair checked the stored value is kept, instead of being read as 0.
  if (GetCheck(IDC_FULLSCREEN) || GetCheck(IDC_WINDOWED)) m_Table.SetValue(GENERAL_GAMEMODE, GetCheck(IDC_WINDOWED));
  if (GetCheck(IDC_AUTO) || GetCheck(IDC_MANUAL)) m_Table.SetValue(GENERAL_AUTO, GetCheck(IDC_AUTO));
  // Neither size checked is Resolution 2, the group's third place, which has no button.
  const int resolution = GetCheck(IDC_RES_4_3) ? 0 : GetCheck(IDC_RES_16_9) ? 1 : 2;
  m_Table.SetValue(GENERAL_RESOLUTION, resolution);
}

void CGameSetPageGeneral::UpdateControls() {
  // A value other than 1 is shown as full screen.
  CheckRadioButton(IDC_FULLSCREEN, IDC_WINDOWED,
                   m_Table.GetValue(GENERAL_GAMEMODE) == 1 ? IDC_WINDOWED : IDC_FULLSCREEN);
  CheckRadioButton(IDC_AUTO, IDC_MANUAL, m_Table.GetValue(GENERAL_AUTO) == 1 ? IDC_AUTO : IDC_MANUAL);
  const int resolution = m_Table.GetValue(GENERAL_RESOLUTION);
  // Set one by one because CheckRadioButton would always check a button, while Resolution 2 has to
  // leave both empty.
  SetCheck(IDC_RES_4_3, resolution == 0);
  SetCheck(IDC_RES_16_9, resolution == 1);
  // The screen sizes can be chosen in manual mode only; their marks stay visible while they are
  // disabled.
  const bool manual = m_Table.GetValue(GENERAL_AUTO) == 0;
  EnableControl(IDC_RES_4_3, manual);
  EnableControl(IDC_RES_16_9, manual);
}

// ---- 3D ----

CGameSetPage3D::CGameSetPage3D() : CPropertyPage(k3DTitle), m_Table(g_Game3DKeys, GAME3D_KEY_COUNT, GAME3D_TABLE_SIZE) {
  AddCombos(*this, k3DCombos);
  // The buttons' resource captions; OnInitDialog puts in their texts.
  for (const ButtonText& b : k3DButtons) AddButton(b.nId, "", b.rc);
  // A failed read does not create the file here, unlike on the general page; it is first written
  // by Save.
  m_Table.ReadFile(kGame3DFileName);
}

bool CGameSetPage3D::Save() {
  if (m_Table.WriteFile(kGame3DFileName)) return true;
  MessageBoxA(nullptr, k3DSaveFailed, kMessageCaption, MB_OK);
  return false;
}

BOOL CGameSetPage3D::OnInitDialog() {
  for (const ButtonText& b : k3DButtons) SetText(b.nId, b.pszText);
  // The lists must be filled before UpdateControls selects items in them.
  FillCombos(*this, k3DCombos);
  UpdateControls();
  return TRUE;
}

void CGameSetPage3D::UpdateControls() {
  // Turns two stored values back into one item: TexSize 1 with AutoScale 0 gives item 1. A pair
  // outside the table leaves -1, meaning no selection.
  int texture = -1;
  for (int i = 0; i < static_cast<int>(std::size(kTextureItems)); ++i)
    if (kTextureItems[i].nTexSize == m_Table.GetValue(GAME3D_TEXSIZE) &&
        kTextureItems[i].nAutoScale == m_Table.GetValue(GAME3D_AUTOSCALE))
      texture = i;
  ComboSetCurSel(IDC_TEXTURE, texture);
  ComboSetCurSel(IDC_PORTRAIT, m_Table.GetValue(GAME3D_SHOWHEADIMAGE));
  // Value 3 shows as item 1. Value 2 lies within the key's range but has no item, so nothing is
  // selected for it.
  int swap = -1;
  for (int i = 0; i < static_cast<int>(std::size(kSwapItems)); ++i)
    if (kSwapItems[i] == m_Table.GetValue(GAME3D_SWAPEFFECT)) swap = i;
  ComboSetCurSel(IDC_SWAP, swap);
}

void CGameSetPage3D::OnCommand(int id, int code) {
  if (code == CBN_SELCHANGE) {
    const int item = ComboGetCurSel(id);
    // Without a selected item there is no value to store.
    if (item < 0) return;
    if (id == IDC_TEXTURE && item < static_cast<int>(std::size(kTextureItems))) {
      m_Table.SetValue(GAME3D_TEXSIZE, kTextureItems[item].nTexSize);
      // One choice sets both keys. Changing TexSize alone could leave a pair that matches no item.
      m_Table.SetValue(GAME3D_AUTOSCALE, kTextureItems[item].nAutoScale);
    } else if (id == IDC_PORTRAIT) {
      m_Table.SetValue(GAME3D_SHOWHEADIMAGE, item);
    } else if (id == IDC_SWAP && item < static_cast<int>(std::size(kSwapItems))) {
      m_Table.SetValue(GAME3D_SWAPEFFECT, kSwapItems[item]);
    }
    // The combo box already shows the new choice, so the controls need no update.
    return;
  }
  // The two presets set the same keys; ToneWeight goes back to its default in both.
  auto preset = [this](int value, int autoScale) {
    m_Table.SetValue(GAME3D_HIGHZ, value);
    m_Table.SetValue(GAME3D_TEXSIZE, 0);
    m_Table.SetValue(GAME3D_AUTOSCALE, autoScale);
    m_Table.SetValue(GAME3D_LIGHTMAP, value);
    m_Table.SetValue(GAME3D_SHOWTOPLAYER, value);
    m_Table.SetValue(GAME3D_OUTLINE, value);
    m_Table.SetValue(GAME3D_TONEWEIGHT, 75);
  };
  switch (id) {
    case IDC_SAVE:
      if (Save()) MessageBoxA(nullptr, k3DSaved, kMessageCaption, MB_OK);
      return;
    case IDC_RELOAD:
      // Drops edits that were not saved: the table is reset and then read from the file again.
      m_Table.Reset();
      m_Table.ReadFile(kGame3DFileName);
      break;
    case IDC_DEFAULTS: m_Table.SetDefaults(); break;
    case IDC_SPEED: preset(0, 2); break;
    case IDC_QUALITY: preset(1, 0); break;
    // Returns without an update because the advanced page writes back none of the keys shown in
    // this page's combo boxes.
    case IDC_ADVANCED: OnAdvanced(); return;
    default: return;
  }
  UpdateControls();
}

void CGameSetPage3D::OnAdvanced() {
  // The page gets a reference to this table, so its OK takes effect here without a result having
  // to be passed back.
  CGameSetPage3DExt page(m_Table);
  CPropertySheet sheet(kExtCaption);
  sheet.AddPage(&page);
  sheet.DoModal();
}

// ---- Advanced ----

CGameSetPage3DExt::CGameSetPage3DExt(GameSetTable& table) : CPropertyPage(kExtTitle), m_Table(table) {
  AddCombos(*this, kExtCombos);
  // The track bar's row below the combo boxes, its end values under its ends.
  const int row = static_cast<int>(std::size(kExtCombos));
  AddLabel(1008, "\xA4\x48\xAA\xAB\xA9\xFA\xB7\x74\xBD\xD5\xBE\xE3", InRow(row, 20, 130));  // "人物明暗調整"
  AddTrackBar(IDC_TONE, InRow(row, 140, 300));
  const LONG below = RowTop(row) + kRowHeight;
  AddLabel(IDC_STATIC, "0", {140, below, 170, below + 20});
  AddLabel(IDC_STATIC, "100", {270, below, 300, below + 20});
}

BOOL CGameSetPage3DExt::OnInitDialog() {
  // Works on copies so that leaving the dialog without OK changes nothing in the shared table.
  for (int key = GAME3D_LIGHTMAP; key <= GAME3D_TONEWEIGHT; ++key) m_nSlots[key] = m_Table.GetValue(key);
  FillCombos(*this, kExtCombos);
  // The stored value serves directly as the item number, with no table between them as on the 3D
  // page.
  for (const ComboSpec& c : kExtCombos) ComboSetCurSel(c.nComboId, m_nSlots[c.nKey]);
  SetTrackPos(IDC_TONE, m_nSlots[GAME3D_TONEWEIGHT]);
  return TRUE;
}

void CGameSetPage3DExt::OnCommand(int id, int code) {
  if (code != CBN_SELCHANGE) return;
  // The item number goes into the slot of the combo that sent the event; an empty selection keeps
  // the former value.
  for (const ComboSpec& c : kExtCombos)
    if (c.nComboId == id && ComboGetCurSel(id) >= 0) m_nSlots[c.nKey] = ComboGetCurSel(id);
}

void CGameSetPage3DExt::OnTrackRelease(int id, int pos) {
  // Like the combo boxes, the track bar changes the copy and not the table.
  if (id == IDC_TONE) m_nSlots[GAME3D_TONEWEIGHT] = pos;
}

void CGameSetPage3DExt::OnOK() {
  // The swap effect lies inside the key range but is edited on the 3D page, so it is not written
  // from here. The values reach the file when the 3D page is next saved.
  for (int key = GAME3D_LIGHTMAP; key <= GAME3D_TONEWEIGHT; ++key)
    if (key != GAME3D_SWAPEFFECT) m_Table.SetValue(key, m_nSlots[key]);
}

// ---- The sheet ----

void OpenGameSettingsSheet(CPreludeWnd*) {
  // The sheet is given pointers to the pages, so they are declared first and outlive it.
  CGameSetPageGeneral general;
  CGameSetPage3D page3D;
  CPropertySheet sheet(kSheetCaption);
  sheet.AddPage(&general);
  sheet.AddPage(&page3D);
  // Cancelling skips both saves, but what the 3D page's own save button has written stays in the
  // file.
  if (sheet.DoModal() != IDOK) return;
  // The two files are saved independently: a failure of the first is reported and the second is
  // still written.
  page3D.Save();
  general.Save();
}
