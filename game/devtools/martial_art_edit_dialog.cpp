// The martial-art edit dialog (resource 217): shows, stores and resets records of the battle's
// loaded martial-art edit table, exports the table file, converts the key/value document into
// one, and imports art preview settings files (".fmp") into the record shown.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "base/core/error_log.h"
#include "game/battle/stage/combat_control.h"
#include "game/core/shell_globals.h"
#include "game/devtools/art_preview_settings.h"
#include "game/devtools/combat_debug.h"
#include "game/devtools/combat_dialogs.h"
#include "game/devtools/martial_art_edit_xml.h"
#include "platform/dialog/win_dialog_box.h"
#include "platform/win32/win_dialog.h"
#include "platform/win32/win_file.h"
#include "platform/win32/win_path.h"

namespace {

// Each row gives id, kind, text, x, y, width, height and flags. Labels and group boxes have id 0,
// since no code addresses them; the other ids must match those in the tables and handlers below.
// Disabled lists and the hidden box 1203 still take part: ShowEditRecord sets them and
// StoreEditControls reads them back, so their words pass through an edit unchanged as long as the
// value is one the control can show.
const DialogControlResource kMartialArtEditControls[] = {
    {0, kDialogStatic, "\xbd\x73\xb8\xb9", 8, 10, 40, 18, 0},
    {1172, kDialogDropList, "", 50, 8, 80, 20, 0},
    {0, kDialogStatic, "\xc1\x60\xbc\xc6", 140, 10, 40, 18, 0},
    {1005, kDialogEdit, "", 182, 8, 60, 20, kDialogDisabled},
    {0, kDialogStatic, "\xa7\xf0\xc0\xbb\xaa\xcc\xb2\xbe\xb0\xca\xa7\xce\xba\x41", 8, 38, 150, 18, 0},
    {1165, kDialogDropList, "", 160, 36, 260, 20, 0},
    {0, kDialogStatic, "*\xb9\xd9\xa6\xf1\xa4\x48\xad\xfb\xb2\xbe\xb0\xca\xa7\xce\xba\x41", 8, 62, 150, 18, 0},
    {1166, kDialogDropList, "", 160, 60, 260, 20, kDialogDisabled},
    {0, kDialogStatic, "*\xbc\xc4\xa4\xe8\xa4\x48\xad\xfb\xb2\xbe\xb0\xca\xa7\xce\xba\x41", 8, 86, 150, 18, 0},
    {1167, kDialogDropList, "", 160, 84, 260, 20, kDialogDisabled},
    {0, kDialogStatic, "\xae\xc1\xa5\xb4\xbc\xd2\xa6\xa1", 8, 110, 150, 18, 0},
    {1168, kDialogDropList, "", 160, 108, 260, 20, 0},
    {0, kDialogStatic, "*\xc4\xe1\xbc\x76\xbe\xf7\xbc\xd2\xa6\xa1", 8, 134, 150, 18, 0},
    {1170, kDialogDropList, "", 160, 132, 260, 20, kDialogDisabled},
    {0, kDialogGroupBox, "\xa7\xf0\xc0\xbb\xb0\xca\xa7\x40", 4, 156, 420, 104, 0},
    {0, kDialogStatic, "\xb0\xca\xa7\x40\xbd\x73\xb8\xb9", 12, 176, 70, 18, 0},
    {1173, kDialogEdit, "", 84, 174, 60, 20, 0},
    {0, kDialogStatic, "\xb0\xca\xa7\x40\xb5\xb2\xa7\xf4", 152, 176, 70, 18, 0},
    {1181, kDialogDropList, "", 224, 174, 120, 20, 0},
    {0, kDialogStatic, "\xb2\xc4", 12, 200, 20, 18, 0},
    {1008, kDialogEdit, "", 34, 198, 50, 20, 0},
    {0, kDialogStatic, "\xb1\x69\xb1\xb5\xad\xb8\xa6\xe6\xae\xc4\xaa\x47", 88, 200, 110, 18, 0},
    {0, kDialogStatic, "\xa9\x77\xa6\xec", 200, 200, 40, 18, 0},
    {1204, kDialogDropList, "", 242, 198, 100, 20, kDialogDisabled},
    {1201, kDialogCheckBox, "Z", 350, 198, 50, 20, 0},
    {0, kDialogStatic, "\xa6\x61\xbe\x5f", 12, 224, 40, 18, 0},
    {1014, kDialogEdit, "", 54, 222, 50, 20, 0},
    {1212, kDialogDropList, "", 108, 222, 100, 20, 0},
    {0, kDialogStatic, "\xc0\xa3\xc3\xfa", 12, 248, 40, 18, 0},
    {1011, kDialogEdit, "", 54, 246, 50, 20, 0},
    {1206, kDialogDropList, "", 108, 246, 80, 20, 0},
    {1209, kDialogDropList, "", 192, 246, 70, 20, 0},
    {0, kDialogGroupBox, "\xad\xb8\xa6\xe6\xae\xc4\xaa\x47", 4, 276, 420, 104, 0},
    {0, kDialogStatic, "\xae\xc4\xaa\x47\xbd\x73\xb8\xb9", 12, 296, 70, 18, 0},
    {1174, kDialogEdit, "", 84, 294, 60, 20, 0},
    {0, kDialogStatic, "\xbc\xbd\xa9\xf1\xa4\xe8\xa6\xa1", 152, 296, 70, 18, 0},
    {1169, kDialogDropList, "", 224, 294, 120, 20, 0},
    {0, kDialogStatic, "\xb2\xc4", 12, 320, 20, 18, 0},
    {1009, kDialogEdit, "", 34, 318, 50, 20, 0},
    {0, kDialogStatic, "\xb1\x69\xb1\xb5\xa5\xd8\xbc\xd0\xae\xc4\xaa\x47", 88, 320, 110, 18, 0},
    {0, kDialogStatic, "\xa9\x77\xa6\xec", 200, 320, 40, 18, 0},
    {1199, kDialogDropList, "", 242, 318, 100, 20, 0},
    {1202, kDialogCheckBox, "Z", 350, 318, 50, 20, 0},
    {0, kDialogStatic, "\xa6\x61\xbe\x5f", 12, 344, 40, 18, 0},
    {1015, kDialogEdit, "", 54, 342, 50, 20, 0},
    {1213, kDialogDropList, "", 108, 342, 100, 20, 0},
    {0, kDialogStatic, "\xc0\xa3\xc3\xfa", 12, 368, 40, 18, 0},
    {1012, kDialogEdit, "", 54, 366, 50, 20, 0},
    {1207, kDialogDropList, "", 108, 366, 80, 20, 0},
    {1210, kDialogDropList, "", 192, 366, 70, 20, 0},
    {0, kDialogGroupBox, "\xa5\xd8\xbc\xd0\xae\xc4\xaa\x47", 4, 396, 420, 104, 0},
    {0, kDialogStatic, "\xae\xc4\xaa\x47\xbd\x73\xb8\xb9", 12, 416, 70, 18, 0},
    {1175, kDialogEdit, "", 84, 414, 60, 20, 0},
    {0, kDialogStatic, "\xa9\x77\xa6\xec", 152, 416, 40, 18, 0},
    {1200, kDialogDropList, "", 194, 414, 100, 20, 0},
    {1203, kDialogCheckBox, "Z", 350, 414, 50, 20, kDialogHidden},
    {0, kDialogStatic, "\xb2\xc4", 12, 440, 20, 18, 0},
    {1010, kDialogEdit, "", 34, 438, 50, 20, 0},
    {0, kDialogStatic, "\xb1\x69\xb1\xb5\xae\xc1\xa5\xb4", 88, 440, 110, 18, 0},
    {0, kDialogStatic, "\xa6\x61\xbe\x5f", 12, 464, 40, 18, 0},
    {1016, kDialogEdit, "", 54, 462, 50, 20, 0},
    {1214, kDialogDropList, "", 108, 462, 100, 20, 0},
    {0, kDialogStatic, "\xc0\xa3\xc3\xfa", 12, 488, 40, 18, 0},
    {1013, kDialogEdit, "", 54, 486, 50, 20, 0},
    {1208, kDialogDropList, "", 108, 486, 80, 20, 0},
    {1211, kDialogDropList, "", 192, 486, 70, 20, 0},
    {0, kDialogGroupBox, "\xbb\xce\xb1\xb5\xae\xc4\xaa\x47", 4, 516, 420, 80, 0},
    {0, kDialogStatic, "\xbd\x73\xb8\xb9", 12, 536, 40, 18, 0},
    {1177, kDialogDropList, "", 54, 534, 60, 20, 0},
    {0, kDialogStatic, "\xc1\x60\xbc\xc6", 124, 536, 40, 18, 0},
    {1007, kDialogEdit, "", 166, 534, 50, 20, kDialogDisabled},
    {0, kDialogStatic, "\xa5\xd8\xbc\xd0\xb0\xca\xa7\x40", 12, 560, 70, 18, 0},
    {1178, kDialogDropList, "", 84, 558, 100, 20, 0},
    {0, kDialogStatic, "\xb2\xc4", 190, 560, 20, 18, 0},
    {1179, kDialogEdit, "", 212, 558, 50, 20, 0},
    {0, kDialogStatic, "\xae\xe6\xa5\xd8\xbc\xd0\xb0\xca\xa7\x40", 266, 560, 90, 18, 0},
    {0, kDialogStatic, "\xbb\xce\xb1\xb5\xae\xc4\xaa\x47", 12, 584, 70, 18, 0},
    {1180, kDialogDropList, "", 84, 582, 120, 20, 0},
    {1171, kDialogButton, "\xa6\x73\xc0\xc9\xbf\xe9\xa5\x58", 8, 616, 100, 24, 0},
    {1176, kDialogButton, "\xad\xab\xb3\x5d", 116, 616, 80, 24, 0},
    {1001, kDialogButton, "\xb8\xfc\xa4\x4a\xac\xfc\xb3\x4e\xbd\x73\xbf\xe8", 204, 616, 140, 24, 0},
    {1006, kDialogEdit, "", 8, 646, 416, 20, kDialogReadOnly},
};

const DialogResource kMartialArtEditDialog = {
    217, "\xa9\xdb\xa6\xa1\xbd\x73\xbf\xe8\xb9\xef\xb8\xdc\xae\xd8", 428, 674, kMartialArtEditControls,
    static_cast<int>(sizeof kMartialArtEditControls / sizeof kMartialArtEditControls[0])};

// The position of a text in its list is the value kept in the record: for 1168 the first choice
// stores 0 and the second 1. Putting a text in the middle therefore changes the meaning of records
// already saved; new ones go at the end. Rate lists store the position times 20 instead.
struct MartialArtEditChoices {
  int nId;
  std::vector<const char*> texts;
};
// Every choice list and its texts, in the order they are filled.
const MartialArtEditChoices kMartialArtEditLists[] = {
    {1165, {"\xad\xec\xa6\x61", "\xb2\xbe\xb0\xca\xa6\xdc\xbc\xc4\xa8\xad\xc3\xe4", "\xb2\xbe\xb0\xca\xa6\xdc\xbc\xc4\xab\x65\xa4\xe8"}},
    {1166, {"\xba\xfb\xab\xf9\xb2\x7b\xaa\xac", "\xac\x49\xa9\xdb\xa4\x48\xad\xfb\xab\x4f\xaf\x64\xa1\x41\xa8\xe4\xbe\x6c\xb8\xf5\xa5\x58", "\xa9\xd2\xa6\xb3\xa4\x48\xad\xfb\xb8\xf5\xa5\x58"}},
    {1167, {"\xba\xfb\xab\xf9\xb2\x7b\xaa\xac", "\xa5\xd8\xbc\xd0\xa4\x48\xad\xfb\xab\x4f\xaf\x64\xa1\x41\xa8\xe4\xbe\x6c\xae\xf8\xa5\xa2\xa1\x41\xa4\x48\xad\xfb\xa6\xec\xb8\x6d\xa4\xa3\xc5\xdc"}},
    {1168, {"\xb5\x4c\xb0\xca\xa7\x40", "\xb4\xb6\xb3\x71\xae\xc1\xa5\xb4"}},
    {1170, {"\xad\xec\xa6\x61", "\xac\x49\xa9\xdb\xaa\xcc\xab\xe1\xa4\xe8", "\xb3\x51\xac\x49\xa9\xdb\xaa\xcc\xab\xe1\xa4\xe8"}},
    {1180, {"\xb5\x4c", "\xa8\xfc\xa7\xf0\xc0\xbb\xb0\xca\xa7\x40", "\xbe\x5f\xa4\x40\xa6\xb8", "\xa5\xb4\xad\xb8" "1", "*\xa5\xb4\xad\xb8" "2"}},
    {1178, {"\xb5\x4c", "\xa7\xf0\xc0\xbb\xb0\xca\xa7\x40", "\xad\xb8\xa6\xe6\xaf\x53\xae\xc4", "\xa5\xd8\xbc\xd0\xaf\x53\xae\xc4"}},
    {1204, {"\xb0\xf2\xa9\xb3", "\xa8\xad\xc5\xe9\xa4\xa4\xa4\xdf"}},
    {1181, {"\xad\xec\xa6\x61\xb0\xb1\xaf\x64", "\xa6\x5e\xa8\xec\xad\xec\xa8\xd3\xa6\x61\xc2\x49"}},
    {1206, {"\xb5\x4c\xc3\x43\xa6\xe2", "\xb6\xc2", "\xac\xf5", "\xc2\xc5", "\xa5\xd5"}},
    {1209, {"0%", "20%", "40%", "60%", "80%", "100%"}},
    {1212, {"\xa4\xa3\xa6\x61\xbe\x5f", "\xbe\x5f\xb0\xca\xa4\x40\xa6\xb8", "\xb3\x6f\xa4\x40\xb6\xa5\xac\x71", "\xa5\xc3\xa4\x5b\xa9\xca"}},
    {1199, {"\xb0\xf2\xa9\xb3", "\xa8\xad\xc5\xe9\xa4\xa4\xa4\xdf"}},
    {1200, {"\xb0\xf2\xa9\xb3", "\xa8\xad\xc5\xe9\xa4\xa4\xa4\xdf"}},
    {1208, {"\xb5\x4c\xc3\x43\xa6\xe2", "\xb6\xc2", "\xac\xf5", "\xc2\xc5", "\xa5\xd5"}},
    {1211, {"0%", "20%", "40%", "60%", "80%", "100%"}},
    {1214, {"\xa4\xa3\xa6\x61\xbe\x5f", "\xbe\x5f\xb0\xca\xa4\x40\xa6\xb8", "\xb3\x6f\xa4\x40\xb6\xa5\xac\x71", "\xa5\xc3\xa4\x5b\xa9\xca"}},
    {1169, {"\xb4\xc2\xa5\xd8\xbc\xd0\xa6\xec\xb2\xbe", "\xad\xec\xa6\x61\xbc\xb7\xa9\xf1", "\xa5\xd8\xbc\xd0", "\xa5\xd8\xbc\xd0\xa4\xe8\xa4\xa4\xa4\xdf", "\xa6\xe6\xb0\xca\xa4\xe8\xa4\xa4\xa4\xdf", "\xb3\xf5\xb4\xba\xa4\xa4\xa4\xdf"}},
    {1207, {"\xb5\x4c\xc3\x43\xa6\xe2", "\xb6\xc2", "\xac\xf5", "\xc2\xc5", "\xa5\xd5"}},
    {1210, {"0%", "20%", "40%", "60%", "80%", "100%"}},
    {1213, {"\xa4\xa3\xa6\x61\xbe\x5f", "\xbe\x5f\xb0\xca\xa4\x40\xa6\xb8", "\xb3\x6f\xa4\x40\xb6\xa5\xac\x71", "\xa5\xc3\xa4\x5b\xa9\xca"}},
};

// Control, record word, how the word shows: 0 an edit, 1 a list index, 2 a mix rate (index x 20).
struct MartialArtEditField {
  int nId;
  // Index into the record seen as 32-bit words, as MartialArtEditWords gives it; the converter's
  // key table uses the same numbering.
  int nWord;
  int nKind;
};
// Together with the Z table this covers words 0 to 33 once each. Words 34 to 129 hold the 32
// connections, three words apiece, and are handled separately because only the chosen connection
// is on screen.
const MartialArtEditField kMartialArtEditFields[] = {
    {1165, 0, 1},  {1166, 1, 1},  {1167, 2, 1},  {1168, 3, 1},  {1170, 4, 1},  {1173, 5, 0},
    {1181, 6, 1},  {1008, 7, 0},  {1014, 8, 0},  {1011, 9, 0},  {1206, 10, 1}, {1209, 11, 2},
    {1212, 12, 1}, {1204, 13, 1}, {1174, 15, 0}, {1169, 16, 1}, {1199, 17, 1}, {1009, 18, 0},
    {1015, 19, 0}, {1012, 20, 0}, {1207, 21, 1}, {1210, 22, 2}, {1213, 23, 1}, {1175, 25, 0},
    {1200, 26, 1}, {1010, 27, 0}, {1016, 28, 0}, {1013, 29, 0}, {1208, 30, 1}, {1211, 31, 2},
    {1214, 32, 1},
};
// The Z check boxes and their words (bit 0).
const MartialArtEditField kMartialArtEditZ[] = {{1201, 14, 0}, {1202, 24, 0}, {1203, 33, 0}};

constexpr char kMartialArtEditFile[] = "Bin\\Combat\\MartialArtEdit.bin";
// "使用之有效之銜接動作:" (connections in use:)
constexpr char kMartialArtEditSummary[] = "\xa8\xcf\xa5\xce\xa4\xa7\xa6\xb3\xae\xc4\xa4\xa7\xbb\xce\xb1\xb5\xb0\xca\xa7\x40:";

// Relies on the record being nothing but 32-bit words without gaps; a member added in the middle
// shifts the numbers of the words after it, here and in the converter.
std::int32_t* MartialArtEditWords(MartialArtEditRecord* r) { return reinterpret_cast<std::int32_t*>(r); }

}  // namespace

void RegisterMartialArtEditDialog() { RegisterDialogResource(&kMartialArtEditDialog); }

// Without an open dialog the text is dropped, so the export can run with the dialog closed.
void CombatDebugClass::SetEditStatusText(const char* pszText) {
  if (m_State.hEditDialog) SetDlgItemTextA(m_State.hEditDialog, 1006, pszText);
}

// Leaves the choice lists on their first entry, not on the record's values. ShowEditRecord has to
// follow before any StoreEditControls, or the first choices would be written over the current
// record.
void CombatDebugClass::FillEditChoices() {
  HWND h = m_State.hEditDialog;
  if (!h) return;
  SetDlgItemInt(h, 1005, static_cast<UINT>(m_State.nEditCount), TRUE);
  SendDlgItemMessageA(h, 1172, CB_RESETCONTENT, 0, 0);
  for (int n = 1; n <= m_State.nEditCount; ++n) {
    char sz[16];
    std::snprintf(sz, sizeof sz, "%d", n);
    SendDlgItemMessageA(h, 1172, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(sz));
  }
  SendDlgItemMessageA(h, 1172, CB_SETCURSEL, 0, 0);
  // List positions start at 0 and records at 1: record 5 is position 4. Setting a selection by
  // message sends no CBN_SELCHANGE, so the dialog procedure does not store anything here.
  if (m_State.nCurrentRecord > 1) SendDlgItemMessageA(h, 1172, CB_SETCURSEL, static_cast<WPARAM>(m_State.nCurrentRecord - 1), 0);
  for (const MartialArtEditChoices& l : kMartialArtEditLists) {
    SendDlgItemMessageA(h, l.nId, CB_RESETCONTENT, 0, 0);
    for (const char* psz : l.texts) SendDlgItemMessageA(h, l.nId, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(psz));
    SendDlgItemMessageA(h, l.nId, CB_SETCURSEL, 0, 0);
  }
  SetDlgItemInt(h, 1007, 32, TRUE);
  SendDlgItemMessageA(h, 1177, CB_RESETCONTENT, 0, 0);
  for (int n = 1; n <= 32; ++n) {
    char sz[16];
    std::snprintf(sz, sizeof sz, "%d", n);
    SendDlgItemMessageA(h, 1177, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(sz));
  }
  SendDlgItemMessageA(h, 1177, CB_SETCURSEL, 0, 0);
  // 0 means no connection is shown yet, so a store skips the connection words until ShowEditRecord
  // picks one.
  m_State.nCurrentConnect = 0;
}

// Takes the record number from list 1172, so this is the step that moves the dialog to another
// record or connection. Anything typed for the previous one must have gone through
// StoreEditControls by then, because the controls are overwritten here.
void CombatDebugClass::ShowEditRecord() {
  HWND h = m_State.hEditDialog;
  if (!h || !m_State.pEditRecords || m_State.nCurrentRecord < 1) return;
  const LRESULT nSel = SendDlgItemMessageA(h, 1172, CB_GETCURSEL, 0, 0);
  if (nSel < 0 || nSel >= m_State.nEditCount) return;
  m_State.nCurrentRecord = static_cast<int>(nSel) + 1;
  std::int32_t* w = MartialArtEditWords(&m_State.pEditRecords[m_State.nCurrentRecord - 1]);
  // A rate of 60 selects position 3. The division drops the remainder, so 50 selects position 2,
  // which reads 40%, and the next store writes 40.
  for (const MartialArtEditField& f : kMartialArtEditFields) {
    // The cast keeps the bits and TRUE asks for a signed display, so a stored -3 appears as -3.
    if (f.nKind == 0) SetDlgItemInt(h, f.nId, static_cast<UINT>(w[f.nWord]), TRUE);
    else SendDlgItemMessageA(h, f.nId, CB_SETCURSEL, static_cast<WPARAM>(f.nKind == 2 ? w[f.nWord] / 20 : w[f.nWord]), 0);
  }
  for (const MartialArtEditField& f : kMartialArtEditZ) CheckDlgButton(h, f.nId, (w[f.nWord] & 1) ? BST_CHECKED : BST_UNCHECKED);
  const LRESULT nConnect = SendDlgItemMessageA(h, 1177, CB_GETCURSEL, 0, 0);
  m_State.nCurrentConnect = static_cast<int>(nConnect) + 1;
  if (m_State.nCurrentConnect < 1 || m_State.nCurrentConnect > 32) return;
  // Connection 1 is words 34 to 36, connection 5 words 46 to 48 and connection 32 words 127 to
  // 129.
  const std::int32_t* c = &w[34 + 3 * (m_State.nCurrentConnect - 1)];
  SendDlgItemMessageA(h, 1178, CB_SETCURSEL, static_cast<WPARAM>(c[0]), 0);
  SetDlgItemInt(h, 1179, static_cast<UINT>(c[1]), TRUE);
  SendDlgItemMessageA(h, 1180, CB_SETCURSEL, static_cast<WPARAM>(c[2]), 0);
}

// Writes to the record and connection last shown, not to the ones now selected in the lists. When
// the user goes from record 3 to 7, list 1172 already says 7 while nCurrentRecord is still 3, so
// the typed values land in record 3. Only the table in memory changes; the file waits for the
// export.
void CombatDebugClass::StoreEditControls() {
  HWND h = m_State.hEditDialog;
  if (!h || !m_State.pEditRecords || m_State.nCurrentRecord < 1 || m_State.nCurrentRecord > m_State.nEditCount) return;
  std::int32_t* w = MartialArtEditWords(&m_State.pEditRecords[m_State.nCurrentRecord - 1]);
  for (const MartialArtEditField& f : kMartialArtEditFields) {
    if (f.nKind == 0) {
      // An empty edit, or text that is not a number, is stored as 0, since the success flag is not
      // asked for.
      w[f.nWord] = static_cast<std::int32_t>(GetDlgItemInt(h, f.nId, nullptr, TRUE));
      continue;
    }
    const LRESULT n = SendDlgItemMessageA(h, f.nId, CB_GETCURSEL, 0, 0);
    w[f.nWord] = static_cast<std::int32_t>(f.nKind == 2 ? n * 20 : n);
  }
  // Only bit 0 belongs to the box; the other bits of the word are kept.
  for (const MartialArtEditField& f : kMartialArtEditZ) {
    if (IsDlgButtonChecked(h, f.nId)) w[f.nWord] |= 1;
    else w[f.nWord] &= ~1;
  }
  if (m_State.nCurrentConnect < 1 || m_State.nCurrentConnect > 32) return;
  std::int32_t* c = &w[34 + 3 * (m_State.nCurrentConnect - 1)];
  c[0] = static_cast<std::int32_t>(SendDlgItemMessageA(h, 1178, CB_GETCURSEL, 0, 0));
  c[1] = static_cast<std::int32_t>(GetDlgItemInt(h, 1179, nullptr, TRUE));
  c[2] = static_cast<std::int32_t>(SendDlgItemMessageA(h, 1180, CB_GETCURSEL, 0, 0));
}

// Resets the record selected in list 1172, in memory alone. The controls still hold the old values
// afterwards, so the caller shows the record next; a store in between would bring the old values
// back.
void CombatDebugClass::ResetEditRecord() {
  HWND h = m_State.hEditDialog;
  if (!h) return;
  const LRESULT nSel = SendDlgItemMessageA(h, 1172, CB_GETCURSEL, 0, 0);
  if (nSel < 0) return;
  m_State.nCurrentRecord = static_cast<int>(nSel) + 1;
  if (!m_State.pEditRecords || m_State.nCurrentRecord > m_State.nEditCount) return;
  std::int32_t* w = MartialArtEditWords(&m_State.pEditRecords[m_State.nCurrentRecord - 1]);
  // This also empties the 32 connections, as they are part of the record.
  std::memset(w, 0, sizeof(MartialArtEditRecord));
  // What a reset record has besides zeros: the second choice of list 1168, the second of list 1181
  // and the hidden Z box 1203 ticked.
  w[3] = 1;
  w[6] = 1;
  w[33] |= 1;
}

// A connection counts as used when its first word, the choice in list 1178, is not 0. With
// connections 2 and 5 in use the line ends in "2, 5, "; without a valid record only the heading
// shows.
void CombatDebugClass::ShowConnectSummary() {
  std::string text = kMartialArtEditSummary;
  if (m_State.pEditRecords && m_State.nCurrentRecord >= 1 && m_State.nCurrentRecord <= m_State.nEditCount) {
    const std::int32_t* w = MartialArtEditWords(&m_State.pEditRecords[m_State.nCurrentRecord - 1]);
    for (int j = 1; j <= 32; ++j)
      if (w[34 + 3 * (j - 1)] != 0) text += std::to_string(j) + ", ";
  }
  SetEditStatusText(text.c_str());
}

// Writes the records as they are in memory, so the controls have to be stored first. Returns 1
// when the new table is in place and 0 otherwise.
int CombatDebugClass::ExportMartialArtEdit() {
  SetEditStatusText("Martila Art Edit output...Wait");
  // Written to a temporary file that then replaces the table, so a failed write leaves the
  // old table whole; the failure shows in the status line instead of ending the game.
  const int bOk = WriteMartialArtEditFile(kMartialArtEditFile, "MartialArtEdit", m_State.pEditRecords, m_State.nEditCount);
  SetEditStatusText(bOk ? "Martila Art Edit output...OK" : "Martila Art Edit output...Failed");
  return bOk;
}

int CombatDebugClass::SaveMartialArtEditScript(const MartialArtEditRecord*, int) { return 1; }

// Works from the document straight to the output file named in it; the table loaded for the dialog
// is neither read nor changed. Returns 0 when the document is refused.
int CombatDebugClass::ConvertMartialArtEditXml() {
  return ConvertMartialArtEditDocument("Bin\\Combat\\MartialArtEdit.xml");
}

// Keeps no data of its own: the work goes through the CombatDebugClass instance, and without one
// the dialog can still be closed.
INT_PTR MartialArtEditDlgProc(HWND hDlg, UINT message, WPARAM wParam, LPARAM) {
  CombatDebugClass* p = CombatDebugClass::GetInstance();
  switch (message) {
    case WM_INITDIALOG:
      if (!p) return 1;
      // Set first: FillEditChoices and ShowEditRecord return at once while the handle is null.
      p->GetDebugState()->hEditDialog = hDlg;
      p->FillEditChoices();
      p->ShowEditRecord();
      return 1;
    case WM_COMMAND: {
      if (!p) return 0;
      const int nId = LOWORD(wParam);
      const int nCode = HIWORD(wParam);
      if (nId == 1001) {
        p->LoadArtPreviewSettings();
      } else if (nId == 1171) {
        p->StoreEditControls();
        p->ExportMartialArtEdit();
        p->ShowConnectSummary();
      } else if ((nId == 1172 || nId == 1177) && (nCode == CBN_SELCHANGE || nCode == CBN_EDITCHANGE || nCode == CBN_SELENDOK)) {
        // The order matters: store under the old record and connection numbers, then let
        // ShowEditRecord take the new ones. One pick may send several of these codes; a repeat
        // just stores and shows the same record again.
        p->StoreEditControls();
        p->ShowEditRecord();
        p->ShowConnectSummary();
      } else if (nId == 1176) {
        p->ResetEditRecord();
        p->ShowEditRecord();
      }
      return 0;
    }
    case WM_CLOSE:
      // Cleared before the dialog ends, so later calls see no dialog instead of a dead handle.
      // Closing stores nothing: values typed since the last store do not reach the record.
      if (p) p->GetDebugState()->hEditDialog = nullptr;
      EndDialog(hDlg, 0);
      return 1;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_SYSCHAR:
      if (wParam == 27) {
        if (p) p->GetDebugState()->hEditDialog = nullptr;
        EndDialog(hDlg, 0);
      }
      return 0;
    default: return 0;
  }
}

// ---- Art preview settings ----

void CombatDebugClass::LoadArtPreviewSettings() {
  char szFolder[MAX_PATH] = {};
  // Read before the file dialog opens, which may change the current directory. The path built from
  // it is the dialog's starting folder and is later given to ApplyArtPreviewSettings.
  GetCurrentDirectoryA(sizeof szFolder, szFolder);
  std::string characters = std::string(szFolder) + "\\Data\\Characters\\";
  char szFile[128] = {};
  OPENFILENAMEA ofn{};
  ofn.lStructSize = sizeof ofn;
  ofn.hwndOwner = g_hMainWnd;
  // "<art preview settings>\0*.fmp\0All files {*.*}\0*.*\0"
  static const char kFilter[] = "\xb6\xb3\xad\x5e\xa2\xb2\xac\xfc\xb3\x4e\xb9\x77\xb5\xf8\xb3\x5d\xa9\x77" "\0*.fmp\0All files {*.*}\0*.*\0";
  ofn.lpstrFilter = kFilter;
  ofn.lpstrFile = szFile;
  // A path that does not fit these 128 bytes makes GetOpenFileNameA return 0, and nothing is
  // loaded.
  ofn.nMaxFile = sizeof szFile;
  ofn.lpstrInitialDir = characters.c_str();
  ofn.lpstrDefExt = "fmp";
  if (GetOpenFileNameA(&ofn)) {
    FILE* f = Win32Fopen(szFile, "r");
    if (!f) {
      MessageBoxA(nullptr, "\xb6\x7d\xc0\xc9\xbf\xf9\xbb\x7e", "ERROR", MB_OK);
    } else {
      // Stays null without a valid current record; the file is then read and closed but not
      // applied.
      MartialArtEditRecord* r = nullptr;
      if (m_State.pEditRecords && m_State.nCurrentRecord >= 1 && m_State.nCurrentRecord <= m_State.nEditCount)
        r = &m_State.pEditRecords[m_State.nCurrentRecord - 1];
      ArtPreviewSettings s = ReadArtPreviewSettings(f);
      std::fclose(f);
      if (r) ApplyArtPreviewSettings(s, characters.c_str(), m_pOwner, r);
      // Brings the imported values into the controls; otherwise the next store would overwrite
      // them with the old ones.
      ShowEditRecord();
    }
  }
  // Runs after a cancel or an error too: the file dialog may have moved the current directory, and
  // relative paths such as the exported table's depend on it.
  SetCurrentDirectoryA(g_BaseFolder);
}
