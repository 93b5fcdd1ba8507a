// ManClass: loading, changing and releasing a man's image (2D picture, 3D character or map
// effect) from the man edit and man image tables, and the developer image test.

#include <strings.h>

#include <cstdio>
#include <cstring>

#include "base/core/clock.h"
#include "base/core/error_log.h"
#include "base/core/memory_tracker.h"
#include "base/file/pack_file.h"
#include "base/file/zlib_block.h"
#include "base/gfx/screen_layer.h"
#include "base/gfx/surface_ops.h"
#include "base/text/text_msg.h"
#include "engine/core/ks_mem_sys.h"
#include "game/core/all_design_file.h"
#include "game/core/data_library.h"
#include "game/core/shell_globals.h"
#include "game/data/data_table.h"
#include "game/data/game_data_hooks.h"
#include "game/data/man_class.h"
#include "platform/datalib/default_data_class.h"

namespace {

// Both ends belong to the range: PickImageMode makes man IDs 3501 and 4000 effects, while 4001
// falls back to the test on the image ID.
constexpr int kManEffectFirstID = 3501;
constexpr int kManEffectLastID = 4000;
// The named 2D image files sit in ZIP archive 1.
constexpr int kManImageZipId = 1;

// A whole table through the pack-aware loader; a missing file ends the program with the
// given text (code 1: "%s file open failed" with the file name; code 0: the text itself).
BYTE* LoadManTable(const char* pszName, const char* pszMissing, int nCode, DWORD* pdwSize) {
  // Callers use the result without a null test because the failing path ends the program. They own
  // the block and give it back with FreeMemory.
  BYTE* pBlock = LoadPackFile(pszName, kDataTableZipId, pdwSize);
  if (!pBlock) ExitGameReport(__FILE__, __LINE__, pszMissing, nCode);
  return pBlock;
}

// The file name of record n of a man image table, copied out; the table is freed.
void FindImageFileName(const char* pszTable, int n, int nRecordSize, char* pszName, std::size_t nNameSize) {
  DWORD dwSize = 0;
  BYTE* pTable = LoadManTable(pszTable, pszTable, 1, &dwSize);
  const char* pFound = nullptr;
  const ManImageTableReason reason =
      FindManImageFileName(pTable, dwSize, ManImageFileIdStr, n, nRecordSize, &pFound);
  // pFound points into pTable, so the name has to be copied before the table is freed. The free
  // comes before the switch so that the error cases release the table too.
  if (reason == ManImageTableReason::Ok) std::snprintf(pszName, nNameSize, "%s", pFound);
  FreeMemory(pTable);
  switch (reason) {
    case ManImageTableReason::Ok:
      return;
    case ManImageTableReason::IndexOutOfRange:
      ExitGame(__FILE__, __LINE__, "Man Image Index error");
    case ManImageTableReason::BadId:
      ExitGame(__FILE__, __LINE__, "Anim File ID error");
    // A short head or a name without a terminator ends here, as damage to the table and not as a
    // wrong index or ID.
    default:
      DataTableFormatError(pszTable, __FILE__, __LINE__);
  }
}

// Returns a pointer into pszName, not a copy: "a.b.cfx" gives "cfx". A name without a dot gives an
// empty string, so callers can compare the result without a null test.
const char* FileExtension(const char* pszName) {
  const char* pDot = std::strrchr(pszName, '.');
  return pDot ? pDot + 1 : "";
}

}  // namespace

// The man ID is tested first, so a man in the effect range is an effect whatever image ID is
// passed. For other men the image ID alone decides between 3D and 2D.
int ManClass::PickImageMode(int nImageID) const {
  if (m_ManInfo.ManID >= kManEffectFirstID && m_ManInfo.ManID <= kManEffectLastID) return kManImageEffect;
  return nImageID < kManFirst2DImageID ? kManImage3D : kManImage2D;
}

// Hands the caller its own copy of one checked record, to be passed on to TakeImageRecord. Errors
// end the program, so a normal return means that both outputs are set.
void ManClass::LoadImageRecord(int nImageID, int nMode, BYTE** ppRecord, DWORD* pdwSize) const {
  const char* pszTable = nMode == kManImage2D ? ManEditFileName_2DDynamicObjects : ManEditFileName;
  // Effects share record 1 whatever their image ID. In 2D mode image ID 5003 reads record 3, and
  // 5000 gives 0, which FindManEditRecord also turns into record 1.
  const int n = nMode == kManImageEffect ? 1 : nMode == kManImage2D ? nImageID - 5000 : nImageID;
  DWORD dwSize = 0;
  BYTE* pTable = LoadManTable(pszTable, pszTable, 1, &dwSize);
  const BYTE* pFound = nullptr;
  DWORD dwRecordSize = 0;
  ManEditReason reason = FindManEditRecord(pTable, dwSize, n, &pFound, &dwRecordSize);
  if (reason == ManEditReason::IndexOutOfRange) {
    FreeMemory(pTable);
    char szMessage[128];
    std::snprintf(szMessage, sizeof szMessage, "Man ID: %d \nMan ImageID: %d\nImageEdit Index error", m_ManInfo.ManID,
                  m_ManInfo.DefaultImageID);
    ExitGame(__FILE__, __LINE__, szMessage);
  }
  // The check has to pass before the record is handed out: TakeImageRecord builds its pointers
  // from the action count in the head and tests nothing itself.
  if (reason == ManEditReason::Ok) reason = ValidateManImageRecord(pFound, dwRecordSize);
  if (reason != ManEditReason::Ok) {
    FreeMemory(pTable);
    DataTableFormatError(pszTable, __FILE__, __LINE__);
  }
  // Only this record is kept, so the whole table can be freed at once. The memcpy must come before
  // that, as pFound lies inside the table.
  BYTE* pRecord = static_cast<BYTE*>(AllocateMemory(dwRecordSize, 1, __FILE__, __LINE__));
  if (!pRecord) {
    FreeMemory(pTable);
    ExitGameReport(__FILE__, __LINE__, pszTable, 4);
  }
  std::memcpy(pRecord, pFound, dwRecordSize);
  FreeMemory(pTable);
  *ppRecord = pRecord;
  *pdwSize = dwRecordSize;
}

// Takes ownership of pRecord, frees the record held before and points the action table and frame
// sequence into the new block. Those pointers die with the block, so it must not be freed without
// resetting them.
void ManClass::TakeImageRecord(BYTE* pRecord, DWORD dwSize, int nMode) {
  if (m_pImageRecord) FreeMemory(m_pImageRecord);
  m_pImageRecord = pRecord;
  m_dwImageRecordSize = dwSize;
  m_pActionTable = reinterpret_cast<const ManActionStruct*>(pRecord + sizeof(ManImageRecordHead));
  // The record is laid out as head, then nActionCount actions, then 32-bit sequence entries up to
  // its end. The sequence start therefore moves with the action count.
  m_pFrameSequence = reinterpret_cast<const std::int32_t*>(
      pRecord + sizeof(ManImageRecordHead) + GetRecordHead()->nActionCount * sizeof(ManActionStruct));
  m_nSequenceLength = GetManSequenceLength(pRecord, dwSize);
  m_Width = GetRecordHead()->nBoxWidth;
  m_Height = GetRecordHead()->nBoxHeight;
  // The low byte of m_ImageMode holds the mode and the higher bits are kept: 0x102 with nMode 1
  // becomes 0x101.
  m_ImageMode = (m_ImageMode & ~0xFF) | nMode;
}

// Does a full load: drops the old image, takes the record for nImageID, then loads the picture or
// 3D object. Table errors end the program; 0 comes back only when LoadImageData fails.
int ManClass::LoadManImage(int nImageID) {
  ReleaseManImage();
  // The mode is cleared only after the release, because Release3DPerson needs the old mode to
  // choose its hook. In 2D mode that method is not called, so the byte is still set here.
  m_ImageMode &= ~0xFF;
  const int nMode = PickImageMode(nImageID);
  BYTE* pRecord = nullptr;
  DWORD dwSize = 0;
  LoadImageRecord(nImageID, nMode, &pRecord, &dwSize);
  TakeImageRecord(pRecord, dwSize, nMode);
  if (!(m_StatusFlag & kManStatusKeepDirTables)) InitActionTable();
  if (g_GameDataHooks.pfnMapIsHalfSpeedMap && g_GameDataHooks.pfnMapIsHalfSpeedMap(m_pMap)) SetDoubleSize(0);
  return LoadImageData();
}

// Overwrites m_pImageData without freeing it, so it must be null on entry, which LoadImageData
// checks. A missing file ends the program; only a failed unpack returns 0.
int ManClass::Load2DImageFile(int nIndex) {
  char szName[100];
  FindImageFileName(ManImageFileName_2DDynamicObjects, nIndex, kMan2DImageRecordSize, szName, sizeof szName);
  DWORD dwPacked = 0;
  BYTE* pPacked = LoadPackFile(szName, kManImageZipId, &dwPacked);
  if (!pPacked) ExitGameReport(__FILE__, __LINE__, szName, 4);
  DWORD dwSize = 0;
  // The unpacked size is capped at kMan2DImageMaxBytes. The packed block is freed before the
  // result is tested, so both outcomes release it.
  m_pImageData = ZipLib_UncompressWithSize(pPacked, dwPacked, kMan2DImageMaxBytes, &dwSize);
  FreeMemory(pPacked);
  if (!m_pImageData) return 0;
  m_dwImageDataSize = dwSize;
  return 1;
}

// The extension of the file name, not the mode chosen earlier, decides which hook creates the
// object. Failure is only logged and the result is still 1, so the man goes on without a 3D
// handle.
int ManClass::Load3DCharacter(int nIndex) {
  char szName[100];
  FindImageFileName(ManImageFileName, nIndex, kMan3DImageRecordSize, szName, sizeof szName);
  // The block is allocated once and reused: ReloadManImage leaves it in place, and ReleaseManImage
  // frees it.
  if (!m_p3DRecord) {
    m_p3DRecord = static_cast<Man3DFileStruct*>(AllocateMemory(1, sizeof(Man3DFileStruct), __FILE__, __LINE__));
    if (!m_p3DRecord) ExitGameReport(__FILE__, __LINE__, ManImageFileName, 4);
    std::memset(m_p3DRecord, 0, sizeof *m_p3DRecord);
    m_p3DRecord->ValueA = 44;
    m_p3DRecord->ValueB = 150;
  }
  std::snprintf(m_p3DRecord->FileName, sizeof m_p3DRecord->FileName, "%s", szName);
  // The mode is ORed in below, so the low byte must be zero first or old and new mode bits would
  // mix.
  m_ImageMode &= ~0xFF;
  const GameDataHooks& hooks = g_GameDataHooks;
  if (strcasecmp(FileExtension(szName), "BWC") == 0) {
    m_ImageMode |= kManImage3D;
    m_3DHandle = hooks.pfnCreatePerson ? hooks.pfnCreatePerson(szName) : 0;
  } else if (strcasecmp(FileExtension(szName), "cfx") == 0) {
    m_ImageMode |= kManImageEffect;
    m_3DHandle = hooks.pfnCreateFxPerson ? hooks.pfnCreateFxPerson(szName) : 0;
  }
  if (!m_3DHandle) WriteErrorLog("Loading 3D character error: %s", szName);
  // Gives the new handle the value stored earlier, perhaps while no handle existed. During a
  // normal load InitImagePointers then replaces it with the value for the image.
  Set3DPeopleValue(m_3DValue);
  return 1;
}

// Needs the record from TakeImageRecord, since the file index comes from its head. Without a
// record it returns 0, and with an image already present it returns 1 and leaves the pointers as
// they are.
int ManClass::LoadImageData() {
  // A man whose 3D person or effect exists keeps it: loading again would make a second one.
  if (m_pImageData || m_3DHandle) return 1;
  if (!m_pImageRecord) return 0;
  const int nIndex = GetRecordHead()->nImageFileIndex;
  const int nImageID = m_ManInfo.NowImageID ? m_ManInfo.NowImageID : m_ManInfo.DefaultImageID;
  switch (PickImageMode(nImageID)) {
    case kManImage2D:
      if (!Load2DImageFile(nIndex)) return 0;
      break;
    case kManImage3D:
      Load3DCharacter(nIndex);
      break;
    default:
      // A map effect is created by its image ID, with no file name lookup. Unlike a 3D character,
      // one that yields no handle ends the program.
      m_3DHandle = g_GameDataHooks.pfnCreateFxPersonByID ? g_GameDataHooks.pfnCreateFxPersonByID(m_ManInfo.NowImageID) : 0;
      if (!m_3DHandle) {
        char szMessage[64];
        std::snprintf(szMessage, sizeof szMessage, "Loading Map Fx error: %d", m_ManInfo.NowImageID);
        ExitGame(__FILE__, __LINE__, szMessage);
      }
      m_ImageMode = (m_ImageMode & ~0xFF) | kManImageEffect;
      break;
  }
  return InitImagePointers();
}

// For 2D data the header is checked before any pointer is derived from it. Other modes have no
// pixel data and go straight to the frame rectangle and the 3D value.
int ManClass::InitImagePointers() {
  if (GetImageMode() == kManImage2D) {
    Man2DImageView view;
    const Man2DImageReason reason = ParseMan2DImage(m_pImageData, m_dwImageDataSize, &view);
    if (reason != Man2DImageReason::Ok) {
      // Damaged data is dropped: the man stays without a picture instead of reading it.
      WriteErrorLog("Man %d: 2D image data refused (%d)", m_ManInfo.ManID, static_cast<int>(reason));
      FreeMemory(m_pImageData);
      m_pImageData = nullptr;
      m_dwImageDataSize = 0;
      return 0;
    }
    // The four pointers set from here are offsets into m_pImageData and own nothing, so they hold
    // only as long as that block does.
    m_ImageView = view;
    m_pPixelBase = m_pImageData + view.dwPixelArea;
    m_pFrameTable = m_pImageData + view.dwFrameTable;
    m_pPalettes = m_pImageData + view.dwPaletteArea;
    m_pAlphaBase = m_pImageData + view.dwAlphaArea;
  }
  UpdateFrameRect(1, 0);
  const int nImage = m_ManInfo.NowImageID;
  // The value is 0 unless a list matches. The fixed list is tested last and wins: image 62 gets 7
  // even if one of the default data entries also holds 62.
  int nValue = 0;
  if (g_pDefaultData)
    for (int nIndex : {386, 388, 389, 390, 392, 393})
      if (nImage == g_pDefaultData->GetDefaultData(nIndex)) nValue = 3;
  for (int nID : {46, 62, 82, 121, 135})
    if (nImage == nID) nValue = 7;
  Set3DPeopleValue(nValue);
  return 1;
}

// Nulls the pointers and zeroes the picture size, so a second call frees nothing twice.
void ManClass::FreeFrameBuffers() {
  if (m_pFramePixels) FreeMemory(m_pFramePixels);
  if (m_pFrameAlpha) FreeMemory(m_pFrameAlpha);
  m_pFramePixels = m_pFrameAlpha = nullptr;
  m_nPictureWidth = m_nPictureHeight = 0;
}

void ManClass::ReleaseManImage() {
  if (m_pImageRecord) FreeMemory(m_pImageRecord);
  if (m_pImageData) FreeMemory(m_pImageData);
  m_pImageRecord = m_pImageData = nullptr;
  m_dwImageRecordSize = m_dwImageDataSize = 0;
  m_nSequenceLength = 0;
  m_ImageView = Man2DImageView{};
  FreeFrameBuffers();
  ReleaseTrackedSurface(m_pSurface);
  ReleaseTrackedSurface(m_pSurface2);
  m_pSurface = m_pSurface2 = nullptr;
  ClearRoute();
  ClearBlockers();
  // These point into the record and image blocks freed above, so they are cleared and never freed
  // themselves.
  m_pPixelBase = m_pPalettes = m_pAlphaBase = m_pFrameTable = nullptr;
  m_pActionTable = nullptr;
  m_pFrameSequence = nullptr;
  if (GetImageMode() != kManImage2D) Release3DPerson();
  if (m_p3DRecord) FreeMemory(m_p3DRecord);
  m_p3DRecord = nullptr;
}

// Must run while m_ImageMode still has the mode the handle was created under, because that picks
// the matching release hook. Mode and handle are cleared even when no hook is set.
void ManClass::Release3DPerson() {
  if (m_3DHandle) {
    if (GetImageMode() == kManImage3D && g_GameDataHooks.pfnReleasePerson) g_GameDataHooks.pfnReleasePerson(m_3DHandle);
    if (GetImageMode() == kManImageEffect && g_GameDataHooks.pfnReleaseFxPerson)
      g_GameDataHooks.pfnReleaseFxPerson(m_3DHandle);
  }
  m_ImageMode &= ~0xFF;
  m_3DHandle = 0;
}

// Swaps the image in place: unlike LoadManImage it keeps the route, blockers, surfaces and 3D file
// record. The new record is read before the old image is let go.
int ManClass::ReloadManImage() {
  const int nImageID = m_ManInfo.NowImageID ? m_ManInfo.NowImageID : m_ManInfo.DefaultImageID;
  const int nMode = PickImageMode(nImageID);
  BYTE* pRecord = nullptr;
  DWORD dwSize = 0;
  LoadImageRecord(nImageID, nMode, &pRecord, &dwSize);
  // A man that already shows an image (a party role loaded again) lets it go first.
  Release3DPerson();
  // Without this LoadImageData would find the old data, return 1 at once and leave the old picture
  // in use.
  if (m_pImageData) FreeMemory(m_pImageData);
  m_pImageData = nullptr;
  m_dwImageDataSize = 0;
  FreeFrameBuffers();
  // Has to follow Release3DPerson, since it writes the new mode over the one that selects the
  // release hook.
  TakeImageRecord(pRecord, dwSize, nMode);
  m_StatusFlag |= kManStatusRestartClock;
  m_Redraw = 1;
  m_LastTime = GetNowTime();
  return LoadImageData();
}

// Zero and the current image are ignored, and a negative ID goes back to the default. With
// NowImageID 120 and DefaultImageID 7, -1 loads image 7, and a second -1 does nothing.
void ManClass::ChangeManImage(int nID) {
  if (nID == 0 || nID == m_ManInfo.NowImageID) return;
  if (nID < 0) {
    if (m_ManInfo.NowImageID == m_ManInfo.DefaultImageID) return;
    m_ManInfo.NowImageID = m_ManInfo.DefaultImageID;
    m_3DLoop = 1;
  } else {
    m_ManInfo.NowImageID = nID;
  }
  if (g_GameDataHooks.pfnOnManImageChange) g_GameDataHooks.pfnOnManImageChange(m_pScene);
  // NowImageID is already set at this point because LoadImageData reads it, not the argument, to
  // choose the mode.
  if (!LoadManImage(m_ManInfo.NowImageID)) ExitGame(__FILE__, __LINE__, "Man Change Image Error");
  m_Redraw = 1;
  m_LastTime = 0;
  if (IsState(kManStateRole) && g_GameDataHooks.pfnGetControlRoleIndex &&
      m_ManInfo.ManID == g_GameDataHooks.pfnGetControlRoleIndex() && g_GameDataHooks.pfnUpdateWeaponModel)
    g_GameDataHooks.pfnUpdateWeaponModel();
}

// The value is stored even without a handle, so that Load3DCharacter can apply it once one exists.
void ManClass::Set3DPeopleValue(int v) {
  if (m_3DHandle && g_GameDataHooks.pfnSetPersonValue) g_GameDataHooks.pfnSetPersonValue(m_3DHandle, v);
  m_3DValue = v;
}

int ManClass::LoadManEditDataCount() {
  DWORD dwSize = 0;
  BYTE* pTable = LoadManTable(ManEditFileName, "LoadManEditDataCount", 0, &dwSize);
  const int nCount = GetManEditRecordCount(pTable, dwSize);
  FreeMemory(pTable);
  if (nCount < 0) DataTableFormatError(ManEditFileName, __FILE__, __LINE__);
  return nCount;
}

// One step of the test, meant to be called repeatedly with the same pTest, which carries the
// progress. It returns 1 while images remain and 0 after the last one.
int ManClass::RunImageTest(ImageTestState* pTest) {
  const DWORD dwNow = GetNowTime();
  auto load = [this, pTest]() {
    char szMessage[64];
    std::snprintf(szMessage, sizeof szMessage, "Test Error.InitManImage Error : NumberID %d", pTest->nImageID);
    // LoadManImage already calls LoadImageData. The second call returns at once if an image is
    // there, and otherwise tries once more for a 3D character that got no handle.
    if (!LoadManImage(pTest->nImageID) || !LoadImageData()) ExitGame(__FILE__, __LINE__, szMessage);
    int vx = 0, vy = 0;
    if (g_GameDataHooks.pfnMapGetViewOrigin) g_GameDataHooks.pfnMapGetViewOrigin(m_pMap, &vx, &vy);
    SetPosition(vx + GetScreenWidth() / 3, vy + GetScreenHeight() / 3);
    SetActionIndex(1, 0);
  };
  if (pTest->bFirstCall) {
    pTest->bFirstCall = 0;
    pTest->nCount = LoadManEditDataCount();
    load();
    pTest->dwLastTime = dwNow;
  } else {
    const ManActionStruct* pAction = GetActionEntry(m_Action);
    // An action counts as finished when it is missing, has fewer than two frames, or is followed
    // by a 0 in the sequence.
    const bool bEnded = !pAction || pAction->nFrameCount < 2 || SequenceAt(m_SeqPos + 1) == 0;
    if (bEnded && !IsTimeInInterval(pTest->dwLastTime, pTest->nInterval)) {
      // Actions count from 1: with four actions, 3 steps on to 4, and from 4 the test moves to the
      // next image.
      if (m_pImageRecord && m_Action < GetRecordHead()->nActionCount) {
        SetActionIndex(m_Action + 1, 0);
      } else {
        if (++pTest->nImageID > pTest->nCount) {
          g_DebugFlags ^= 0x200;
          return 0;
        }
        load();
      }
    }
  }
  // dwLastTime is not touched by a change of action or image above, so the new one also advances a
  // frame in the same call.
  if (!IsTimeInInterval(pTest->dwLastTime, pTest->nInterval)) {
    NextFrame();
    pTest->dwLastTime = dwNow;
  }
  if (g_pMainText) g_pMainText->ShowItemMsgAt(50, 100, 806, pTest->nImageID, m_Action);
  m_Redraw = 1;
  Show();
  return 1;
}
