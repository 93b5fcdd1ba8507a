// The battle menu's hot-key bar: the acting role's eight hot keys (martial arts or items that the
// player assigned outside the battle) as icons in a screen scene of the battle world. Keys that
// cannot be used now are half transparent; digits, the number pad or a click fire a key, which
// composes the martial art or item action as the lists do; hovering shows the key's caption.
#include <cstdio>
#include <cstring>

#include "base/core/memory_tracker.h"
#include "base/gfx/screen_layer.h"
#include "base/text/text_msg.h"
#include "engine/core/ks_extension_handles.h"
#include "engine/core/ks_handle.h"
#include "engine/core/ks_kind_handles.h"
#include "engine/core/ks_object_handle.h"
#include "engine/core/ks_scene_handle.h"
#include "engine/core/ks_viewport_handle.h"
#include "engine/render/ks_window.h"
#include "game/battle/combat_class.h"
#include "game/battle/fight_area_data.h"
#include "game/battle/fight_area_tables.h"
#include "game/battle/fight_data_process.h"
#include "game/battle/martial_art_cost.h"
#include "game/battle/menu/combat_menu.h"
#include "game/battle/stage/combat_control.h"
#include "game/battle/stage/combat_kestrel3d.h"
#include "game/core/shell_globals.h"
#include "game/data/item_bag.h"
#include "game/data/item_class.h"
#include "game/data/martial_art_table.h"
#include "game/data/role_data.h"
#include "game/data/role_group.h"
#include "game/data/role_man.h"
#include "game/gui/windows/window_services.h"
#include "platform/win32/win_input.h"
#include "platform/win32/win_window.h"

namespace {

// A slot value of 0 is empty, values up to 1000 are martial art ids, and larger ones are item ids
// plus 1000, so 1005 is item 5.
constexpr int kHotKeyItemBase = 1000;
constexpr DWORD kHotKeyArtBattle = 0x10 | 0x20;
constexpr DWORD kHotKeyArtNeeds29 = 0x1000, kHotKeyArtNeeds30 = 0x2000, kHotKeyArtOnly36 = 0x8000;
// The prompt sprite's unscaled width, which PickHotKeyByMouse divides by to stretch it to the
// caption.
constexpr int kHotKeyPromptWidth = 100;
// "【%s】 %s" and the like: the name in full-width brackets.
constexpr const char* kHotKeyArtCaption = "\xA1\x69%s\xA1\x6A %s";
constexpr const char* kHotKeyArtCaptionHits = "\xA1\x69%s\xA1\x6A %s, %s";
constexpr const char* kHotKeyItemCaption = "\xA1\x69%s\xA1\x6A %s:%d";

template <class H>
H HotKeyHandle(DWORD id) {
  H h;
  h.SetID(id);
  return h;
}

// Gives an empty string instead of null, so the result can go straight into a %s.
const char* HotKeyMainText(int n) {
  const char* p = g_pMainText ? g_pMainText->GetMsgString(n) : nullptr;
  return p ? p : "";
}

// Sprite heights count up from the bottom and are written y0 - n; mouse and text heights count
// down from the top and are written h - y0 + n. An icon at y0 - 641 therefore has its top edge at
// h - y0 + 641 for the mouse.
int HotKeyPanelY() {
  int x0 = 0, y0 = 0;
  CombatHudPanelZero(&x0, &y0);
  return y0;
}

HotKeyStruct* HotKeysOf(RoleManGroupClass* pGroup, RoleManClass* pRole) {
  return pGroup && pRole ? pGroup->GetHotKeyData(pRole->m_ManInfo.ManID) : nullptr;
}

// Takes the count of the last stack that holds the item, without adding up several stacks. Gives 0
// when there is no bag or no such stack.
int HotKeyLastStackCount(const ItemBagStruct* pBag, int nItemId) {
  int n = 0;
  if (pBag)
    for (int i = 0; i < pBag->nCount && i < kItemBagMaxStacks; ++i)
      if (pBag->Stacks[i].nItemId == nItemId) n = pBag->Stacks[i].nCount;
  return n;
}

}  // namespace

// Everything is cleared before CreateHotKeyBar, because that call fills the records and the prompt
// matrix; clearing afterwards would lose the sprite ids.
void CCombatMenu::InitHotKeyBar() {
  m_HotKeyScene = m_HotKeyViewport = 0;
  m_HotKeyBase = m_HotKeyTip = m_HotKeyPromptSprite = 0;
  std::memset(m_HotKeyPromptMatrix, 0, sizeof m_HotKeyPromptMatrix);
  m_HotKeyPrompt = {};
  std::memset(m_HotKeyRecord, 0, sizeof m_HotKeyRecord);
  m_HotKeyNow = 0;
  m_HotKeyRole = {};
  CreateHotKeyBar();
  TextStyleRecord& s = m_HotKeyPrompt.Style;
  s = TextStyleRecord{};
  s.nFont = 8;
  s.nRed = s.nGreen = s.nBlue = 255;
  s.nRed2 = s.nGreen2 = s.nBlue2 = 255;
  s.dwFlags = 0;
}

void CCombatMenu::ReleaseHotKeyBar() {
  if (m_HotKeyScene && m_pKestrel3D) HotKeyHandle<KsWorldHandle>(m_pKestrel3D->GetWorldID()).DeleteScene(m_HotKeyScene);
  // With the scene id at 0, RenderHotKeyBar draws nothing and RefreshExtraHotKeys does not try to
  // delete sprites.
  m_HotKeyScene = m_HotKeyViewport = 0;
}

// Builds the scene, its three fixed sprites and the records of the player entries. If the stage or
// the scene is lacking it returns early, and the records stay empty.
void CCombatMenu::CreateHotKeyBar() {
  CombatKestrel3D* k3d = m_pCombatControl ? m_pCombatControl->GetKestrel3D() : nullptr;
  if (!k3d) return;
  const int w = GetScreenWidth(), h = GetScreenHeight(), y0 = HotKeyPanelY();
  const KsWorldHandle world = HotKeyHandle<KsWorldHandle>(k3d->GetWorldID());
  m_HotKeyScene = world.CreateScene(1);
  if (!m_HotKeyScene) return;
  const KsSceneHandle scene = HotKeyHandle<KsSceneHandle>(m_HotKeyScene);
  scene.SetupScreenCamera(w, h, 1000);
  m_HotKeyViewport = world.CreateViewport(0, 0, w, h, 0);
  HotKeyHandle<KsViewportHandle>(m_HotKeyViewport).SetBackgroundColor(0.6f, 0.2f, 0.3f, 0.0f);
  char szPath[32];
  std::snprintf(szPath, sizeof szPath, "%s\\Combat\\", "UI");
  world.SetTexturePath(szPath);
  auto sprite = [&](const char* pszName, int width, int height, int x, int y, int depth, int bShow) {
    const DWORD id = scene.CreateSprite(0);
    const KsSpriteHandle s = HotKeyHandle<KsSpriteHandle>(id);
    const int anchor[2] = {0, height};  // hangs from its top-left corner, as its place means
    s.SetImage(anchor, width, height, nullptr, pszName, 0, 0, 0, 0, 0, 1);
    // The prompt's matrix is saved before it is placed or scaled, as the clean start for every
    // later stretch.
    if (const float* m = s.GetMatrix(0); m && std::strcmp(pszName, "HotKey_Prompt") == 0)
      std::memcpy(m_HotKeyPromptMatrix, m, 12 * sizeof(float));
    s.SetPosition(x, y, depth);
    s.SetRenderOption(2, 0);
    s.Show(bShow);
    return id;
  };
  m_HotKeyBase = sprite("HotKey_Base", 256, 64, 176, y0 - 635, 200, 1);
  m_HotKeyTip = sprite("HotKey_Tip", 256, 64, 176, y0 - 635, 400, 1);
  m_HotKeyPromptSprite = sprite("HotKey_Prompt", kHotKeyPromptWidth, 20, 197, y0 - 644, 400, 0);
  if (!m_pPlayerTeam || !m_pFightManData) return;
  // Player entry i, counted from 1, uses record i - 1. The last record of the array is kept for
  // the extra man, which RefreshExtraHotKeys fills.
  for (int i = 1; i <= m_pPlayerTeam->nCount && i <= 15; ++i)
    if (RoleManClass* r = m_pFightManData->GetPlayerMan(i)) BuildHotKeyRecord(&m_HotKeyRecord[i - 1], r);
}

// Makes a caption and an icon for each occupied slot. A slot whose picture cannot be had is
// skipped and keeps icon 0, which the other methods take as nothing to show.
void CCombatMenu::BuildHotKeyRecord(HotKeyRecord* pRecord, RoleManClass* pRole) {
  const HotKeyStruct* hot = HotKeysOf(m_pRoleManGroup, pRole);
  if (!pRecord || !hot) return;
  // The icon strips are prepared for the first key that holds something.
  bool bStrips = false;
  const KsSceneHandle scene = HotKeyHandle<KsSceneHandle>(m_HotKeyScene);
  const int y0 = HotKeyPanelY();
  for (int k = 0; k < kCombatHotKeys; ++k) {
    const int v = hot->nSlot[k];
    if (v == 0) continue;
    if (!bStrips) {
      bStrips = true;
      if (g_pItemClass) g_pItemClass->InitItemImageSlot(9);
      if (g_pMartialArtTableClass) g_pMartialArtTableClass->InitIconSlot(8);
    }
    BYTE* pixels = nullptr;
    int iw = 0, ih = 0;
    char* caption = pRecord->Captions[k];
    if (v <= kHotKeyItemBase) {
      if (!g_pMartialArtTableClass || !(pixels = g_pMartialArtTableClass->GetMartialArtIconBits(v, 1))) continue;
      g_pMartialArtTableClass->GetIconSize(&iw, &ih);
      const char* pszName = g_pMartialArtTableClass->GetMartialArtName(v);
      if (pszName && *pszName) {
        // Only ids up to kRoleMartialArtCount have an entry in the role's data; a higher id is
        // looked up at level 0. ShowHotKeys and UseHotKey apply the same rule and must stay in
        // step.
        const int nLevel = v <= kRoleMartialArtCount ? pRole->GetRoleData()->MartialArts[v - 1].nLevel : 0;
        const MartialArtLevelStruct* ma = g_pMartialArtTableClass->GetMartialArtData(v, nLevel);
        // Categories 0 to 69 map to main texts 385 to 454, so category 3 reads text 388. Anything
        // else gives an empty pattern.
        const char* pszPattern = ma && ma->nCategory >= 0 && ma->nCategory <= 69 ? HotKeyMainText(385 + ma->nCategory) : "";
        char a[MSG_FORMAT_BUFFER] = {}, b[MSG_FORMAT_BUFFER] = {};
        if (g_pMainText) g_pMainText->FormatMsg(a, 628, pszPattern);
        // The second part of the caption is added only for a value above 1.
        if (ma && ma->nShownValue > 1 && g_pMainText) {
          g_pMainText->FormatMsg(b, 758, ma->nShownValue);
          std::snprintf(caption, kCombatHotKeyCaption, kHotKeyArtCaptionHits, pszName, a, b);
        } else {
          std::snprintf(caption, kCombatHotKeyCaption, kHotKeyArtCaption, pszName, a);
        }
      }
    } else {
      const int id = v - kHotKeyItemBase;
      if (!g_pItemClass || !(pixels = g_pItemClass->GetItemImageBits(id, 1))) continue;
      g_pItemClass->GetItemImageSize(&iw, &ih);
      const char* pszName = g_pItemClass->GetItemName(id);
      if (pszName && *pszName && m_pPlayerTeam)
        std::snprintf(caption, kCombatHotKeyCaption, kHotKeyItemCaption, pszName, HotKeyMainText(148),
                      HotKeyLastStackCount(m_pPlayerTeam->pItemBag, id));
    }
    if (m_HotKeyScene) {
      const DWORD icon = scene.CreateSprite(0);
      const KsSpriteHandle s = HotKeyHandle<KsSpriteHandle>(icon);
      const int anchor[2] = {0, 26};  // hangs from its top-left corner, inside the mouse band
      s.SetLargeImage(anchor, 26, 26, nullptr, pixels, iw, ih, 21, 1, 0, 0, 0, 0, 1);
      s.Show(0);
      // Icons stand 31 apart, so slot 2 is at x 243. PickHotKeyByMouse repeats these numbers in
      // its hit test, so both must change together.
      s.SetPosition(181 + 31 * k, y0 - 641, 300);
      s.SetRenderOption(2, 0);
      pRecord->Icons[k] = icon;
    }
    // The picture buffer is released here for arts and items alike, whether or not a sprite was
    // made from it.
    FreeMemory(pixels);
    pRecord->ManID = pRole->m_ManInfo.ManID;
  }
}

// Rebuilds the one record that extra men share. The old sprites are deleted before the record is
// zeroed, since their ids are kept nowhere else.
void CCombatMenu::RefreshExtraHotKeys(RoleManClass* pRole) {
  if (!pRole || !HotKeysOf(m_pRoleManGroup, pRole)) return;
  HotKeyRecord& r = m_HotKeyRecord[kCombatHotKeyRecords - 1];
  const KsSceneHandle scene = HotKeyHandle<KsSceneHandle>(m_HotKeyScene);
  for (int k = 0; k < kCombatHotKeys; ++k)
    if (r.Icons[k]) {
      if (m_HotKeyScene) scene.DeleteSprite(r.Icons[k]);
      if (m_HotKeyScene && r.SpareSprites[k]) scene.DeleteSprite(r.SpareSprites[k]);
    }
  std::memset(&r, 0, sizeof r);
  BuildHotKeyRecord(&r, pRole);
}

// Makes a role's bar current and works out which keys can be used. nEntry counts from 1 for both
// sides. The current role is cleared first, so after an early return the keys and the mouse find
// no role and do nothing.
void CCombatMenu::ShowHotKeys(int nEntry, int nSide) {
  m_HotKeyNow = 0;
  m_HotKeyRole = {};
  if (!m_pFightManData) return;
  RoleManClass* role = nullptr;
  HotKeyRecord* record = nullptr;
  if (nSide == 0 && nEntry >= 1 && nEntry <= 15) {
    role = m_pFightManData->GetPlayerMan(nEntry);
    record = &m_HotKeyRecord[nEntry - 1];
  } else if (nSide == 2) {
    role = m_pFightManData->GetExtraMan(nEntry - 1);
    record = &m_HotKeyRecord[kCombatHotKeyRecords - 1];
  } else {
    return;
  }
  const HotKeyStruct* hot = HotKeysOf(m_pRoleManGroup, role);
  ItemBagStruct* bag = m_pRoleManGroup ? m_pRoleManGroup->GetPlayerGroupItem() : nullptr;
  // This also covers a missing role, because HotKeysOf gives null for it; the code below relies on
  // that when it reads the role.
  if (!hot || !bag) return;
  m_HotKeyRole.Role = role;
  m_HotKeyRole.Record = record;
  auto hide = [&](const HotKeyRecord& r) {
    for (DWORD icon : r.Icons)
      if (icon) HotKeyHandle<KsObjectHandle>(icon).Show(0);
  };
  // The icons of all roles share the same places, so the others must be hidden before this role's
  // are shown.
  for (int i = 0; m_pPlayerTeam && i < m_pPlayerTeam->nCount && i < 15; ++i) hide(m_HotKeyRecord[i]);
  hide(m_HotKeyRecord[kCombatHotKeyRecords - 1]);
  const RoleDataStruct* d = role->GetRoleData();
  // Stays null for the extra man, so every status question about him is answered with no.
  const FightManStruct* entry = nSide == 0 && m_pPlayerTeam ? &m_pPlayerTeam->Man[nEntry - 1] : nullptr;
  auto has = [&](int nStatus) { return entry && m_pFightDataProcess && m_pFightDataProcess->EntryHasStatus(entry, nStatus); };
  for (int k = 0; k < kCombatHotKeys; ++k) {
    const int v = hot->nSlot[k];
    if (v == 0) continue;
    int usable = 1;
    if (v <= kHotKeyItemBase) {
      const int nLevel = v <= kRoleMartialArtCount ? d->MartialArts[v - 1].nLevel : 0;
      MartialArtLevelStruct* ma = g_pMartialArtTableClass ? g_pMartialArtTableClass->GetMartialArtData(v, nLevel) : nullptr;
      if (!g_pMartialArtTableClass || !g_pMartialArtTableClass->TestMartialArtFlag(v, 1, kHotKeyArtBattle)) usable = 0;
      if (!ma) usable = 0;
      // Having exactly the cost is enough; 30 MP pays for an art that costs 30.
      if (ma && GetMartialArtUseMP(role, ma) > d->nMP) usable = 0;
      if (ma && ma->nKind == 65) {
        const ArrayRecordStruct* f =
            g_pFightAreaDataClass ? g_pFightAreaDataClass->GetArrayRecord(ma->nKindParam[1], ma->nParam) : nullptr;
        // The last two digits of nEffect are the number of able players needed: 203 asks for 3.
        // Without the record or the battle object the key is off.
        if (!f || !m_pCombat || m_pCombat->GetAblePlayerCount() < f->nEffect % 100) usable = 0;
      }
      if (nSide == 0 && ma) {
        const int f = ma->nFlags;
        if (d->nMartialArtSeal != 0 || (m_pCombat && m_pCombat->m_nMartialArtBan)) usable = 0;
        if ((f & kHotKeyArtNeeds29) && !has(29)) usable = 0;
        if ((f & kHotKeyArtNeeds30) && !has(30)) usable = 0;
        // Status 36 splits the arts in two: with it only arts carrying the 0x8000 flag can be
        // used, without it only those lacking the flag.
        if (has(36) ? !(f & kHotKeyArtOnly36) : (f & kHotKeyArtOnly36) != 0) usable = 0;
      }
    } else {
      const int id = v - kHotKeyItemBase;
      // The count is taken anew each time the bar is shown, and for a player the caption is
      // rewritten with it, replacing the one made when the record was built.
      const int n = ItemBagGetItemCount(bag, id);
      usable = n > 0 ? 1 : 0;
      if (nSide == 0 && g_pItemClass) {
        const char* pszName = g_pItemClass->GetItemName(id);
        std::snprintf(record->Captions[k], kCombatHotKeyCaption, kHotKeyItemCaption, pszName ? pszName : "",
                      HotKeyMainText(148), n);
      }
    }
    if (const DWORD icon = record->Icons[k]) {
      const KsObjectHandle h = HotKeyHandle<KsObjectHandle>(icon);
      h.Show(1);
      h.SetOpacity(usable ? 1.0f : 0.5f);
    }
    // Stored even when the slot has no icon, since UseHotKey decides by this and not by the
    // opacity.
    m_HotKeyRole.Usable[k] = usable;
  }
}

// Each row holds the two codes of one key, digit row and number pad; code 4 or 81 is row 2 and so
// selects key 3.
void CCombatMenu::ReadHotKeyKey(int* pnKey, int* pnClicked) {
  static constexpr int kDigits[10][2] = {{2, 79}, {3, 80}, {4, 81}, {5, 75}, {6, 76},
                                         {7, 77}, {8, 71}, {9, 72}, {10, 73}, {11, 82}};
  for (int k = 0; k < 10; ++k)
    if (m_KeyCode == kDigits[k][0] || m_KeyCode == kDigits[k][1]) {
      // Keys 9 and 10 exist only here: a role has eight, so they are taken and do nothing.
      m_HotKeyNow = k + 1;
      *pnKey = *pnClicked = 1;
      return;
    }
}

// Hovering selects a key and prepares its prompt; only a left press also reports a click.
void CCombatMenu::PickHotKeyByMouse(int* pnClicked) {
  // The cursor comes from the platform, so no mouse object is needed to read it.
  if (!m_HotKeyRole.Role || !m_HotKeyRole.Record) return;
  // Emptied on each call, so the prompt disappears once the cursor is off the keys.
  m_HotKeyPrompt.Text[0] = '\0';
  POINT pt{};
  GetCursorPos(&pt);
  if (HWND hWnd = KSGetWorldWindow(g_WorldID)) ScreenToClient(hWnd, &pt);
  const int h = GetScreenHeight(), y0 = HotKeyPanelY();
  if (pt.y < h - y0 + 641 || pt.y > h - y0 + 672) return;
  const HotKeyStruct* hot = HotKeysOf(m_pRoleManGroup, m_HotKeyRole.Role);
  if (!hot) return;
  // Both x limits are exclusive: key 0 covers 182 to 211, key 1 starts at 213, and 212 hits
  // neither. Empty slots are passed over.
  int k = 0;
  while (k < kCombatHotKeys && !(hot->nSlot[k] != 0 && pt.x > 181 + 31 * k && pt.x < 212 + 31 * k)) ++k;
  if (k == kCombatHotKeys) return;
  m_HotKeyNow = k + 1;
  const char* caption = m_HotKeyRole.Record->Captions[k];
  std::snprintf(m_HotKeyPrompt.Text, sizeof m_HotKeyPrompt.Text, "%s", caption);
  // The length is in bytes, so a double-byte character counts as two. A caption of 20 bytes gives
  // (24 * 7 + 22) / 100, a scale of 1.9.
  m_fHotKeyPromptScale = static_cast<float>((static_cast<int>(std::strlen(caption)) + 4) * 7 + 22) /
                         static_cast<float>(kHotKeyPromptWidth);
  if (m_HotKeyPromptSprite) {
    const KsSpriteHandle s = HotKeyHandle<KsSpriteHandle>(m_HotKeyPromptSprite);
    // Restoring the saved matrix first keeps the scales of successive calls from multiplying.
    s.SetMatrix(m_HotKeyPromptMatrix, 0);
    s.SetPosition(177 + 31 * k, y0 - 616, 400);
    s.Scale(m_fHotKeyPromptScale, 1.0f, 1.0f, 1);
  }
  if (m_Clicks.bLButtonDown == 1) {
    *pnClicked = 1;
    ResetInput(0);
  }
}

// Returns 1 when a key or click was taken, even if the hot key could not be used, and 0 otherwise.
// The mouse is looked at only when no key was pressed.
int CCombatMenu::ProcessHotKeys() {
  int key = 0, clicked = 0;
  ReadHotKeyKey(&key, &clicked);
  if (!key && !clicked) PickHotKeyByMouse(&clicked);
  // CheckNowRole is asked for clicks only; a key press goes straight to UseHotKey, which makes its
  // own checks.
  if (key || (clicked && CheckNowRole())) UseHotKey();
  if (key || clicked) {
    ResetInput(0);
    return 1;
  }
  return 0;
}

// Turns the selected key into an action. Key numbers 9 and 10 stop at the first test, and an
// unusable key at the second.
void CCombatMenu::UseHotKey() {
  if (m_HotKeyNow < 1 || m_HotKeyNow > kCombatHotKeys || !m_HotKeyRole.Role) return;
  const HotKeyStruct* hot = HotKeysOf(m_pRoleManGroup, m_HotKeyRole.Role);
  const int k = m_HotKeyNow - 1;
  if (!hot || !m_HotKeyRole.Usable[k] || !m_pRoleManGroup || !m_pRoleManGroup->GetPlayerGroupItem()) return;
  const int v = hot->nSlot[k];
  if (v <= 0) return;
  if (v <= kHotKeyItemBase) {
    const int nLevel = v <= kRoleMartialArtCount ? m_HotKeyRole.Role->GetRoleData()->MartialArts[v - 1].nLevel : 0;
    if (!g_pMartialArtTableClass || !g_pMartialArtTableClass->GetMartialArtData(v, nLevel)) return;
    ChooseMartialArt(v, nLevel);
  } else {
    ChooseItem(v - kHotKeyItemBase);
  }
  // Reached only after an action was chosen; dropping the selection also hides the prompt at the
  // next render.
  m_HotKeyNow = 0;
}

void CCombatMenu::RenderHotKeyBar() {
  if (m_NowRole <= 0 || !m_HotKeyScene) return;
  const bool bPrompt = m_HotKeyPrompt.Text[0] && m_HotKeyNow >= 1;
  int sx = 0, sy = 0;
  if (m_HotKeyPromptSprite) {
    const KsSpriteExHandle s = HotKeyHandle<KsSpriteExHandle>(m_HotKeyPromptSprite);
    // The prompt is switched before the scene is rendered, so it appears or vanishes in the same
    // frame.
    s.Show(bPrompt ? 1 : 0);
    if (bPrompt) s.GetPosition(&sx, &sy, nullptr);
  }
  HotKeyHandle<KsViewportHandle>(m_HotKeyViewport).RenderScene(m_HotKeyScene, 0, 1);
  // Drawn after the scene so that the caption lies over the prompt sprite. The text starts 15 to
  // the right of the sprite's x and 3 below its top: 619 against the 616 used to place it.
  if (bPrompt && g_pMainText)
    g_pMainText->ShowStyledText(sx + 15, GetScreenHeight() - HotKeyPanelY() + 619, m_HotKeyPrompt.Style, "%s",
                                m_HotKeyPrompt.Text);
}
