// Scene, sound and menu commands: the mouse cursor, talks, fades and colour holds, the map's
// darkness, a man shown in place of the lead role, music, sounds and videos, speech bubbles,
// the shop, the story selection, the main menu, the workshop and the return to the title.
// The menus above the field are reached through the game links.
#include <cstdio>
#include <cstring>

#include "base/core/error_log.h"
#include "base/gfx/screen_layer.h"
#include "base/gfx/surface_ops.h"
#include "base/sound/qk_sound.h"
#include "base/text/fonts.h"
#include "game/core/bink_sdk.h"
#include "game/core/data_library.h"
#include "game/core/frame_end.h"
#include "game/core/game_links.h"
#include "game/core/game_state.h"
#include "game/core/shell_globals.h"
#include "game/data/anim_script.h"
#include "game/data/event_class.h"
#include "game/data/game_data_hooks.h"
#include "game/data/item_buy_class.h"
#include "game/data/item_class.h"
#include "game/data/role_group.h"
#include "game/data/role_man.h"
#include "game/field/auto_dialog.h"
#include "game/field/dialog.h"
#include "game/field/map_class.h"
#include "game/field/people_class.h"
#include "game/gui/input/mouse_cursor.h"
#include "game/gui/windows/bubble_manager.h"
#include "game/gui/windows/map_toolbar.h"
#include "game/gui/windows/menu_select.h"
#include "platform/datalib/default_data_class.h"
#include "platform/datalib/default_message.h"
#include "platform/win32/win_time.h"

namespace {

// Full-screen effect kinds.
constexpr int kFadeWhite = 0, kFadeBlack = 1, kFadeRed = 2;
// Flag word bits: the darkness levels 1..5 (bits 2..6), silence and a track waiting.
constexpr std::int32_t kDarknessBits = 0x7C;
// Bits 28 and 29 share FieldFlags with the darkness bits 2 to 6, so MusicCommand and
// DarknessCommand must each mask only their own bits.
constexpr std::int32_t kSilenceWaiting = 1 << 28, kTrackWaiting = 1 << 29;
constexpr int kFadeTextGroup1 = 666, kFadeTextGroup2 = 999;

// With no link set the fade is skipped silently, and the command that asked for it still carries
// out its other steps.
void SceneFadeOut(int nKind) {
  if (g_GameLinks.pfnFullScreenFadeOut) g_GameLinks.pfnFullScreenFadeOut(nKind);
}
void SceneFadeIn(int nKind) {
  if (g_GameLinks.pfnFullScreenFadeIn) g_GameLinks.pfnFullScreenFadeIn(nKind);
}
void SceneClearText(int nGroup) {
  if (g_pFonts) g_pFonts->ClearTextGroup(nGroup);
}
// Only the disabled bit changes, so a man's other status bits survive being hidden and shown. Null
// is accepted, which lets RestoreSubstitute pass the lead unchecked.
void SceneShowMan(ManClass* pMan, bool bShow) {
  if (!pMan) return;
  if (bShow)
    pMan->m_StatusFlag &= ~kManStatusDisabled;
  else
    pMan->m_StatusFlag |= kManStatusDisabled;
}

// The darkness level (0..5) the flag word holds.
int SceneDarknessLevel() {
  // Level n is kept in bit n + 1, so level 3 is bit 4 (value 16). If several bits were set, the
  // lowest would win.
  for (int n = 1; n <= 5; ++n)
    if (g_GameState.FieldFlags & (1 << (n + 1))) return n;
  return 0;
}

}  // namespace

// The result tells whether the code belongs to this group of commands, not whether it had an
// effect: a talk that fails to start still returns true.
bool PeopleClass::RunSceneCommand(const EventCommand& c, RoleManGroupClass* pGroup) {
  const int a1 = c.nValue1, a2 = c.nValue2;
  switch (c.nCode) {
    // These codes are accepted and do nothing here; returning true keeps them apart from unknown
    // codes.
    case 4: case 53: case 64: case 218: case 220: case 251: case 314: case 405: case 415: case 556: case 960:
    case 961:
      return true;
    case 3:
      if (g_pMouseCursor) g_pMouseCursor->ShowMouseCursor(a1 != 0 ? 1 : 0);
      // Recorded even without a cursor object, because FadeCommand reads this word to decide
      // whether the cursor may come back after a fade.
      g_CursorHidden = a1 == 0 ? 1 : 0;
      return true;
    case 5:
      if (m_pDialog) {
        // The game mode changes only if the talk really starts. The speaker is reset either way,
        // so that TalkStep takes the first speaker with another number as new and clears its
        // bubble record.
        if (m_pDialog->StartTalk(a1, m_iCommandGroup)) {
          g_GameState.GameMode = kCmdModeTalkStart;
          ClearInputState(1);
        }
        m_iTalkSpeaker = 0;
      }
      return true;
    case 41:
      FadeCommand(a1, a2);
      return true;
    case 48:
      SubstituteCommand(a1, a2);
      return true;
    case 52:
      ShopCommand(a1);
      // The encounter is closed whether or not ShopCommand found a shop to open.
      EndPendingEncounter();
      return true;
    case 56:
      EndPendingEncounter();
      return true;
    case 57:
      m_bFieldInput = a1;
      return true;
    case 60:
      g_GameState.KeepMusic = a1 != 0 ? 1 : 0;
      return true;
    case 61:
      MusicCommand(a1, a2);
      return true;
    case 62:
      PlaySampleSound(a1, -1);
      return true;
    case 63:
      VideoCommand(a1);
      return true;
    case 65:
      m_bJumpLocked = a2 == 0 ? 1 : 0;
      return true;
    case 71:
      if (pGroup) {
        pGroup->RestoreTeamHPMP(a2);
        // a1 combines two choices: 3 to 5 also clear statuses, 1 and 4 fade through black, 2 and 5
        // through white. So 4 restores, clears statuses and fades black, while 0 only restores.
        // The fade runs even without a role group.
        if (a1 >= 3 && a1 <= 5) pGroup->ClearTeamStatuses(a2);
      }
      if (a1 == 1 || a1 == 4) FadeCommand(1, 0);
      if (a1 == 2 || a1 == 5) FadeCommand(2, 0);
      return true;
    case 250:
      if (a1 == 0) {
        if (g_pGameEvent && g_pDefaultData) g_pGameEvent->SetEventFlag(g_pDefaultData->GetDefaultData(271));
        // A follow pet that is shown is called back.
        if (m_FollowPet[0]) g_GameState.GameMode = 13;
      } else if (g_pGameEvent && g_pDefaultData) {
        g_pGameEvent->ClearEventFlag(g_pDefaultData->GetDefaultData(271));
      }
      return true;
    case 252:
      SetPartyControl(c.nReturnMode, c.nCode, a1, a2);
      return true;
    case 307:
      // No frame handles game mode 14; its frame hands back the remembered mode (see the
      // mode table), so the game is not stranded there.
      if (pGroup && pGroup->GetRoleMan(a1 == 0 ? pGroup->GetNowRoleMan() ? pGroup->GetNowRoleMan()->GetManID() : 0 : a1, a2 != 0)) {
        // The current mode must be stored before the next line overwrites it, or the command would
        // later return to the selection itself.
        m_PendingCommand = {g_GameState.GameMode, c.nCode, a1, a2};
        g_GameState.GameMode = kCmdModeSelection;
      }
      return true;
    case 312:
    case 313:
      // Both talk players get the same setting, and either may be missing.
      for (DialogBase* p : {static_cast<DialogBase*>(m_pDialog), static_cast<DialogBase*>(m_pAutoDialog)}) {
        if (!p) continue;
        if (c.nCode == 312) {
          if (m_pDialog && p == m_pDialog) m_pDialog->SetFrameShown(a1);
          if (m_pAutoDialog && p == m_pAutoDialog) m_pAutoDialog->SetFrameShown(a1);
        } else {
          if (m_pDialog && p == m_pDialog) m_pDialog->SetHeadShown(a1);
          if (m_pAutoDialog && p == m_pAutoDialog) m_pAutoDialog->SetHeadShown(a1);
        }
      }
      return true;
    case 399:
      g_GameState.EffectsSetting = g_GameState.EffectsShown = a1;
      return true;
    case 402:
      DarknessCommand(a1, a2);
      return true;
    case 403:
      // Only the first step of the flash is flagged; nothing is drawn here.
      m_dwFieldFlags |= kFieldFlashStep1;
      return true;
    case 404:
      SetQuake(a1, a2);
      return true;
    case 510:
      // The link receives the mode in force before the story selection, so this call has to come
      // before GameMode is set below.
      if (g_GameLinks.pfnOpenStorySelect) g_GameLinks.pfnOpenStorySelect(a1, a2, g_GameState.GameMode);
      SceneClearText(kFadeTextGroup1);
      g_GameState.GameMode = kCmdModeStorySelect;
      return true;
    case 511:
      SceneClearText(kFadeTextGroup1);
      return true;
    case 512:
      SceneClearText(kFadeTextGroup1);
      if (g_GameLinks.pfnOpenGameMenu) g_GameLinks.pfnOpenGameMenu(this);
      return true;
    case 555:
      // The bubble over man a1 is the manager's empty operation; only the display goes on.
      if (g_pBubbleManager) g_pBubbleManager->SetFixedDuration(1, 4000);
      return true;
    case 557:
      if (g_pBubbleManager) {
        const char* pszText = g_pDefaultMessage ? g_pDefaultMessage->GetString(a1) : nullptr;
        // A missing message gives an empty bubble instead of a null pointer. A negative a2 would
        // turn into a very large unsigned value.
        g_pBubbleManager->AddBubble(pszText ? pszText : "", static_cast<DWORD>(a2), 0);
        g_pBubbleManager->SetFixedDuration(1, 30000);
      }
      return true;
    case 558:
      if (g_pBubbleManager) g_pBubbleManager->ClearBubbles();
      return true;
    case 600:
      if (g_GameLinks.pfnReturnToMainMenu) g_GameLinks.pfnReturnToMainMenu(this);
      g_GameState.GameMode = kCmdModeMainMenu;
      ClearInputState(1);
      return true;
    case 950:
      if (m_pWorkingHouse) m_pWorkingHouse->EndTalkToImmortal();
      return true;
    case 951:
      if (m_pWorkingHouse) {
        // Without a working house neither the mode nor the toolbar changes, so the game can't
        // enter the workshop mode with nothing behind it.
        m_pWorkingHouse->EnterWorkingHouse(1);
        g_GameState.GameMode = kCmdModeWorkshop;
        if (g_pMenuSelect) g_pMenuSelect->GetToolBar().SetWorkshopMode(1);
      }
      return true;
    case 9997:
    case 9998:
      g_GameState.GameMode = c.nCode == 9997 ? kCmdModeTitle : kCmdModeQuit;
      g_GameState.SkipFrame = 1;
      ClearInputState(1);
      return true;
    default:
      return false;
  }
}

// To draw for a fade: a full redraw requested, the field drawn once without its interface.
void PeopleClass::FadeCommand(int nKind, int nValue) {
  // Both text groups go first, so that old words are not left over the fade.
  SceneClearText(kFadeTextGroup1);
  SceneClearText(kFadeTextGroup2);
  // Remembers whether this call hid the cursor. One already hidden by command 3 stays hidden at
  // the end.
  const bool bHideCursor = g_pMouseCursor && !g_CursorHidden;
  if (bHideCursor) g_pMouseCursor->ShowMouseCursor(0);
  auto draw = [this] {
    m_Redraw = 1;
    RenderSmallMap(0);
  };
  // Clearing the whole mask first leaves a single colour held: a white hold replaces a black one.
  auto hold = [this](DWORD dwOn) {
    m_dwFieldFlags = (m_dwFieldFlags & ~kFieldHoldMask) | dwOn;
  };
  switch (nKind) {
    case 1:
    case 2: {
      const int nFade = nKind == 1 ? kFadeBlack : kFadeWhite;
      draw();
      SceneFadeOut(nFade);
      // Sleep blocks the calling thread. Negative values become 0, since -1 cast to DWORD would be
      // 4294967295, which Sleep takes as an endless wait.
      Sleep(static_cast<DWORD>(nValue > 0 ? nValue : 0));
      draw();
      SceneFadeIn(nFade);
      break;
    }
    case 3:
      // Kind 3 sets the black hold without drawing or fading, and keeps other hold bits. A nonzero
      // value also marks the hold for clearing at a map change.
      m_dwFieldFlags |= kFieldHoldBlack;
      if (nValue != 0) m_dwFieldFlags |= kFieldClearAtMapChange;
      break;
    case 4:
      // Drops a hold of any colour at once, with no redraw or fade in.
      m_dwFieldFlags &= ~kFieldHoldMask;
      break;
    case 5:
      hold(kFieldHoldBlack);
      draw();
      SceneFadeOut(kFadeBlack);
      break;
    case 6:
      // The bit is cleared before drawing, so the picture that fades in is made with the black
      // hold already off. Kinds 9 and 11 follow the same order.
      m_dwFieldFlags &= ~kFieldHoldBlack;
      draw();
      SceneFadeIn(kFadeBlack);
      break;
    case 7:
      RenderSmallMap(0);
      SceneFadeOut(kFadeRed);
      Sleep(static_cast<DWORD>(nValue > 0 ? nValue : 0));
      draw();
      SceneFadeIn(kFadeRed);
      break;
    case 8:
      hold(kFieldHoldWhite);
      draw();
      SceneFadeOut(kFadeWhite);
      break;
    case 9:
      m_dwFieldFlags &= ~kFieldHoldWhite;
      draw();
      SceneFadeIn(kFadeWhite);
      break;
    case 10:
      hold(kFieldHoldRed);
      draw();
      SceneFadeOut(kFadeRed);
      break;
    case 11:
      m_dwFieldFlags &= ~kFieldHoldRed;
      draw();
      SceneFadeIn(kFadeRed);
      break;
    default:
      break;
  }
  if (bHideCursor) g_pMouseCursor->ShowMouseCursor(1);
}

void PeopleClass::RestoreSubstitute() {
  ManClass* pLead = GetLeadRole();
  SceneShowMan(pLead, true);
  // If the lead has himself become the substitute, hiding him would undo the line above, so he is
  // left alone and the pointer is kept. The man is only hidden, never freed.
  if (m_pSubstituteMan && m_pSubstituteMan != pLead) {
    SceneShowMan(m_pSubstituteMan, false);
    m_pSubstituteMan = nullptr;
  }
}

void PeopleClass::SubstituteCommand(int nOn, int nMan) {
  // Restoring first means a second substitute replaces the first, and any nOn other than 1 simply
  // ends the substitution.
  RestoreSubstitute();
  if (nOn != 1) return;
  ManClass* pLead = GetLeadRole();
  ManClass* pSubstitute = GetManData(nMan, 0);
  // When either man is missing the lead stays visible, as RestoreSubstitute left him.
  if (!pLead || !pSubstitute) return;
  m_pSubstituteMan = pSubstitute;
  // Hiding comes before showing: if nMan names the lead, the second call brings him back.
  SceneShowMan(pLead, false);
  SceneShowMan(pSubstitute, true);
}

void PeopleClass::ShopCommand(int nShop) {
  RoleManClass* pLead = GetLeadRole();
  if (!pLead || !pLead->GetRoleData() || !g_pItemClass) return;
  ItemBuyClass* pBuy = g_pItemClass->GetItemBuy();
  if (!pBuy) return;
  ShopDataStruct shop{};
  const GoodsDataStruct* pGoods = pBuy->GetShopData(nShop, &shop);
  // An unknown or empty shop opens nothing, and the field's text is then left in place.
  if (!pGoods || shop.nGoodsCount < 1) return;
  SceneClearText(kFadeTextGroup1);
  // The shop record is a local, so its address is valid only until this method returns.
  if (g_GameLinks.pfnOpenShop) g_GameLinks.pfnOpenShop(const_cast<GoodsDataStruct*>(pGoods), &shop);
}

void PeopleClass::EndPendingEncounter() {
  if (!GetAreaEnemy(m_iFightArea)) return;
  RemoveFightEnemy();
  // EndTalk starts a battle whenever this is nonzero, so it must be zeroed once the enemy is
  // removed.
  m_iFightArea = 0;
}

// Way 0 acts at once unless a change is already waiting, and way 1 leaves the change to the
// frame's fade. Other ways do nothing.
void PeopleClass::MusicCommand(int nTrack, int nWay) {
  std::int32_t& flags = g_GameState.FieldFlags;
  if (nWay == 0 && nTrack == 0) {
    // Waiting changes are cancelled too, or one could still take effect after the stop.
    flags &= ~(kSilenceWaiting | kTrackWaiting);
    StopMusicTrack();
  } else if (nWay == 0) {
    // The new track takes the place of the waiting change instead of cutting into it. After way 1
    // with track 0 has set bit 28, way 0 with track 12 stores 12, sets bit 29 and clears bit 28.
    if (flags & (kSilenceWaiting | kTrackWaiting)) {
      g_GameState.CurrentMusic = nTrack;
      flags = (flags | kTrackWaiting) & ~kSilenceWaiting;
    } else {
      PlayMusicTrack(nTrack, -1, 1);
    }
  } else if (nWay == 1) {
    if (nTrack >= 1) {
      // The waiting track goes where the frame's fade plays it from: the current music word.
      g_GameState.CurrentMusic = nTrack;
      flags |= kTrackWaiting;
    } else {
      flags |= kSilenceWaiting;
    }
  }
}

void PeopleClass::VideoCommand(int nVideo) {
  if (!m_pPlayAnimScript) return;
  m_pPlayAnimScript->SetCommandContext(m_iCommandGroup);
  BinkPlayRecord request;
  // Zeroing leaves the file name empty for every video but 176, which gets its own name below.
  std::memset(&request, 0, sizeof request);
  request.nVideoNumber = nVideo;
  // Video 163 gets flags 34, all others 32.
  request.dwFlags = 32u | (nVideo == 163 ? 2u : 0u);
  request.pTargetSurface = m_pBinkSurface;
  // Must be read before GameMode becomes the video mode below.
  request.nReturnMode = g_GameState.GameMode;
  request.nPlayMode = kCmdModeVideo;
  if (nVideo == 176) std::strcpy(request.szFileName, "Image\\Pet.Bks");
  // The collection book: the pet videos are on its page 1, every other video on page 0.
  const bool bPetVideo = (nVideo >= 81 && nVideo <= 91) || (nVideo >= 98 && nVideo <= 106);
  // Video 85 goes to page 1 and 95 to page 0. The entry is made before playback is tried, so it
  // doesn't depend on its success.
  if (g_GameDataHooks.pfnSetCollected) g_GameDataHooks.pfnSetCollected(bPetVideo ? 1 : 0, nVideo);
  if (!m_pPlayAnimScript->PlayScript(&request)) {
    char szText[64];
    std::snprintf(szText, sizeof szText, "Play Bink %d error", nVideo);
    ExitGameReport(__FILE__, __LINE__, szText, 0);
  }
  g_GameState.GameMode = kCmdModeVideo;
  g_GameState.SkipFrame = 1;
  ClearInputState(1);
}

void PeopleClass::DarknessCommand(int nLevel, int nFade) {
  // The old level must be read before the bits change, as the fade below starts from it.
  const int nOld = SceneDarknessLevel();
  std::int32_t& flags = g_GameState.FieldFlags;
  int nNew = nOld;
  if (nLevel == 0) {
    if (nOld == 0) return;
    flags &= ~kDarknessBits;
    nNew = 0;
  } else if (nLevel >= 1 && nLevel <= 5) {
    // Asking for the level already set skips both tint and fade. A level outside 0 to 5 changes no
    // bits but still reapplies the tint.
    if (nOld == nLevel) return;
    flags = (flags & ~kDarknessBits) | (1 << (nLevel + 1));
    nNew = nLevel;
  }
  if (m_pMap) m_pMap->ApplyMapTint();
  if (nFade != 1) return;
  const int n = 40 * nNew, o = 40 * nOld;
  // Only a darker level is stepped, at 40 per level. From 1 to 3, o is 40 and n is 120, giving
  // steps 60, 80 and 100; from 3 to 1 it returns here.
  if (n <= o + 20) return;
  CQKSurface* pWork = GetWorkSurface();
  // One step of 20 per frame, stopping below the new darkness (from a darker start the
  // steps never pass the target).
  for (int d = o + 20; d < n; d += 20) {
    if (pWork) MixSurfaceColor(pWork, 0, 0, 0, 0, d);
    // Each step is recorded even when there is no work surface to darken.
    m_DarknessSteps.push_back(d);
    FlipScreen();
  }
}
