/*
 * Holds the layouts of the system edit and help dialogs as constant tables and runs the battle
 * tools' dialogs modally. RunCombatDialog is the way in: it registers the resources, notes the run
 * in g_CombatDebugDialog, hands the game's device to the dialog toolkit and then blocks until the
 * dialog procedure ends the dialog. Registration and device have to come before the dialog call,
 * which finds its layout by resource number. The help dialog's procedure is here too; for another
 * dialog the caller supplies one.
 */
#include "game/devtools/combat_dialogs.h"

#include "base/device/wq_graphics.h"
#include "game/core/shell_globals.h"
#include "game/devtools/combat_debug_statics.h"

namespace {

// Dialog 218, the battle system edit dialog: the display switches and the edit switches.
const DialogControlResource kCombatSystemEditControls[] = {
    {0, kDialogGroupBox, "\xc5\xe3\xa5\xdc\xb6\xb5\xa5\xd8", 8, 8, 200, 190, 0},  // 顯示項目
    {1185, kDialogCheckBox, "FPS", 20, 30, 180, 20, 0},
    {1183, kDialogCheckBox, "\xb6\xa4\xa5\xee\xb8\xea\xb0\x54", 20, 56, 180, 20, 0},  // 隊伍資訊
    {1187, kDialogCheckBox, "\xb6\xa4\xa5\xee\xb8\xea\xb0\x54" "2", 20, 82, 180, 20, 0},  // 隊伍資訊2
    {1191, kDialogCheckBox, "\xb6\xa4\xa5\xee\xb8\xea\xb0\x54" "3", 20, 108, 180, 20, 0},  // 隊伍資訊3
    {1184, kDialogCheckBox, "\xa4\x48\xaa\xab\xa9\x77\xa6\xec\xc2\x49", 20, 134, 180, 20, 0},  // 人物定位點
    {1190, kDialogCheckBox, "\xa4\xa3\xa6\xba\xaa\xac\xba\x41", 20, 160, 180, 20, 0},  // 不死狀態
    {0, kDialogGroupBox, "\xbd\x73\xbf\xe8\xb6\xb5\xa5\xd8", 216, 8, 216, 190, 0},  // 編輯項目
    {1188, kDialogCheckBox, "\xc4\xe1\xbc\x76\xbe\xf7\xa6\xec\xb8\x6d\xc4\xdd\xa9\xca\xbd\xd5\xbe\xe3", 228, 30, 200, 20, 0},  // 攝影機位置屬性調整
    {1186, kDialogCheckBox, "\xb0\xca\xba\x41\xbd\xd5\xbe\xe3SKIP", 228, 56, 200, 20, kDialogHidden},  // 動態調整SKIP
    {1189, kDialogCheckBox, "\xc4\xe1\xbc\x76\xbe\xf7\xb4\xba\xb2\x60\xbd\xd5\xbe\xe3", 228, 82, 200, 20, kDialogHidden},  // 攝影機景深調整
    {1192, kDialogCheckBox, "\xbe\xd4\xb0\xab\xb3\xf5\xb4\xba-\xaa\xab\xa5\xf3\xbc\xc6", 228, 108, 200, 20, 0},  // 戰鬥場景-物件數
};
// The control count is taken from the array, so a row added above needs no second edit, but the
// size does not follow: the right group ends at 216 + 216 = 432 of 440 and both groups at 8 + 190
// = 198 of 206, which leaves a margin of 8.
const DialogResource kCombatSystemEditDialog = {
    218, "\xbe\xd4\xb0\xab\xa8\x74\xb2\xce\xbd\x73\xbf\xe8", 440, 206, kCombatSystemEditControls,  // 戰鬥系統編輯
    static_cast<int>(sizeof kCombatSystemEditControls / sizeof kCombatSystemEditControls[0])};

// Dialog 219, the console's help: the commands and what their numbers mean.
const DialogControlResource kCombatHelpControls[] = {
    {0, kDialogStatic, "\xb6\x7d\xb1\xd2\xbb\xa1\xa9\xfa: Help", 8, 8, 300, 16, 0},  // 開啟說明: Help
    {0, kDialogGroupBox, "\xac\xfc\xb3\x4e\xc0\xcb\xb5\xf8\xab\xfc\xa5\x4f", 4, 28, 432, 140, 0},  // 美術檢視指令
    {0, kDialogGroupBox, "\xa9\xdb\xa6\xa1\xbd\x73\xbf\xe8\xab\xfc\xa5\x4f", 4, 172, 432, 222, 0},  // 招式編輯指令
    {0, kDialogStatic, "\xa1\xb4\xa5\x5b\xa4\x4a\xbe\xd4\xb0\xab\xa4\x48\xaa\xab: WQ:\\    AF  %1 %2 %3", 12, 46, 416, 16, 0},  // ●加入戰鬥人物: WQ:\    AF  %1 %2 %3
    {0, kDialogStatic, "%1==>  0=\xa7\xda\xa4\xe8 1=\xbc\xc4\xa4\xe8\xa1\x43", 36, 63, 416, 16, 0},  // %1==>  0=我方 1=敵方。
    {0, kDialogStatic, "%2==> \xa6\xec\xb8\x6d\xa1\x43", 36, 80, 416, 16, 0},  // %2==> 位置。
    {0, kDialogStatic, "%3==> \xbd\x73\xb8\xb9(\xbe\xd4\xb0\xab\xa4\x48\xaa\xab\xbd\x73\xbf\xe8\xbe\xe3\xa6\x58)", 36, 97, 416, 16, 0},  // %3==> 編號(戰鬥人物編輯整合)
    {0, kDialogStatic, "\xa1\xb4\xa7\xf3\xb4\xab\xbe\xd4\xb0\xab\xb3\xf5\xb4\xba: WQ:\\    CS  %1", 12, 114, 416, 16, 0},  // ●更換戰鬥場景: WQ:\    CS  %1
    {0, kDialogStatic, "%1==>  \xbd\x73\xb8\xb9", 36, 131, 416, 16, 0},  // %1==>  編號
    {0, kDialogStatic, "\xa1\xb4\xc4\xe1\xbc\x76\xbe\xf7\xa6\x5e\xb4\x5f: WQ:\\ RC", 12, 148, 416, 16, 0},  // ●攝影機回復: WQ:\ RC
    {0, kDialogStatic, "\xa1\xb4\xa5\x5b\xa4\x4a\xa7\xda\xa4\xe8\xbe\xd4\xb0\xab\xa4\x48\xaa\xab: WQ:\\    AP  %1 %2", 12, 190, 416, 16, 0},  // ●加入我方戰鬥人物: WQ:\    AP  %1 %2
    {0, kDialogStatic, "%1==> \xa6\xec\xb8\x6d\xa1\x43", 36, 207, 416, 16, 0},  // %1==> 位置。
    {0, kDialogStatic, "%2==> \xbd\x73\xb8\xb9(Kindle)", 36, 224, 416, 16, 0},  // %2==> 編號(Kindle)
    {0, kDialogStatic, "\xa1\xb4\xa5\x5b\xa4\x4a\xbc\xc4\xa4\xe8\xbe\xd4\xb0\xab\xa4\x48\xaa\xab: WQ:\\    AE  %1 %2", 12, 241, 416, 16, 0},  // ●加入敵方戰鬥人物: WQ:\    AE  %1 %2
    {0, kDialogStatic, "%1==> \xa6\xec\xb8\x6d\xa1\x43", 36, 258, 416, 16, 0},  // %1==> 位置。
    {0, kDialogStatic, "%2==> \xbd\x73\xb8\xb9(Kindle)", 36, 275, 416, 16, 0},  // %2==> 編號(Kindle)
    {0, kDialogStatic, "\xa1\xb4\xbd\x73\xbf\xe8\xa9\xdb\xa6\xa1: WQ:\\    edit  %1", 12, 292, 416, 16, 0},  // ●編輯招式: WQ:\    edit  %1
    {0, kDialogStatic, "%1==> \xa9\xdb\xa6\xa1\xbd\x73\xb8\xb9", 36, 309, 416, 16, 0},  // %1==> 招式編號
    {0, kDialogStatic, "\xa1\xb4\xbc\xbd\xa9\xf1\xa9\xdb\xa6\xa1\xab\xfc\xa5\x4f: WQ:\\    P%1U%2K%3", 12, 326, 416, 16, 0},  // ●播放招式指令: WQ:\    P%1U%2K%3
    {0, kDialogStatic, "%1 \xa6\xec\xb8\x6d\xaa\xba\xaa\xb1\xae\x61\xa5\x48%2\xaa\xba\xa9\xdb\xa6\xa1\xa7\xf0\xc0\xbb%3\xa6\xec\xb8\x6d\xaa\xba\xbc\xc4\xa4\x48", 36, 343, 416, 16, 0},  // %1 位置的玩家以%2的招式攻擊%3位置的敵人
    {0, kDialogStatic, "\xa1\xb4\xbc\xbd\xa9\xf1\xa9\xdb\xa6\xa1\xab\xfc\xa5\x4f: WQ:\\    E%1U%2K%3", 12, 360, 416, 16, 0},  // ●播放招式指令: WQ:\    E%1U%2K%3
    {0, kDialogStatic, "%1 \xa6\xec\xb8\x6d\xaa\xba\xbc\xc4\xa4\x48\xa5\x48%2\xaa\xba\xa9\xdb\xa6\xa1\xa7\xf0\xc0\xbb%3\xa6\xec\xb8\x6d\xaa\xba\xaa\xb1\xae\x61", 36, 377, 416, 16, 0},  // %1 位置的敵人以%2的招式攻擊%3位置的玩家
};
// Little room is left at the bottom: the last text ends at 377 + 16 = 393, its group at 172 + 222
// = 394, and the dialog is 400 high. Another row needs both heights raised.
const DialogResource kCombatHelpDialog = {219, "\xbb\xa1\xa9\xfa", 440, 400, kCombatHelpControls,  // 說明
                                          static_cast<int>(sizeof kCombatHelpControls / sizeof kCombatHelpControls[0])};

}  // namespace

// RunCombatDialog calls this on every run, so nobody has to register beforehand. The toolkit is
// given the addresses of the two tables here, which are static and last for the whole program.
void RegisterCombatDialogs() {
  RegisterDialogResource(&kCombatSystemEditDialog);
  RegisterDialogResource(&kCombatHelpDialog);
  RegisterMartialArtEditDialog();
}

INT_PTR RunCombatDialog(int nResource, DLGPROC pProc) {
  RegisterCombatDialogs();
  // Places do not follow the numeric order: 218 has place 0 and 217 place 1. Another resource
  // number gets -1, which only skips the record; the dialog call is still made.
  const int nPlace = nResource == 218 ? 0 : nResource == 217 ? 1 : nResource == 219 ? 2 : -1;
  if (nPlace >= 0) {
    g_CombatDebugDialog[nPlace].nResource = nResource;
    // Counted before the dialog opens, so the number already includes a dialog that is still on
    // screen.
    ++g_CombatDebugDialog[nPlace].nRuns;
  }
  CWQGraphics* g = GetWQGraphics();
  // The device is looked up again for each run, so one replaced between two runs is picked up;
  // without graphics the toolkit gets null.
  SetDialogDevice(g ? g->GetDevice() : nullptr);
  return DialogBoxParamA(g_hInstance, nResource, g_hMainWnd, pProc, 0);
}

// The dialog has only texts and group boxes, so closing is the one event to handle.
// RunCombatDialog then returns the 0 given to EndDialog.
INT_PTR CombatHelpDlgProc(HWND hDlg, UINT message, WPARAM, LPARAM) {
  if (message == WM_CLOSE) EndDialog(hDlg, 0);
  return 0;
}
