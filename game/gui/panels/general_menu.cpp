/*
 * Draws menu panels, single pictures and frame sequences into one menu scene. A panel number
 * selects a record of the loaded position table; the record gives place, image kind, frame and
 * flags, and the Show methods for panels and frames all go through DrawPanel, which picks the
 * image set and the drawing call. Pictures and sequence frames become hidden sprites in a cache
 * keyed by name, and RenderSprite shows one, renders the scene and hides it again. The constructor
 * loads the table and the image set before it makes the scene, because the scene is then handed to
 * the set.
 */
#include "game/gui/panels/general_menu.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <new>

#include "base/core/clock.h"
#include "base/core/error_log.h"
#include "base/core/memory_tracker.h"
#include "base/file/pack_file.h"
#include "base/gfx/image_convert.h"
#include "base/gfx/screen_layer.h"
#include "engine/core/kestrel_text.h"
#include "engine/core/ks_kind_handles.h"
#include "engine/core/ks_mem_sys.h"
#include "engine/core/ks_scene_handle.h"
#include "engine/core/ks_viewport_handle.h"
#include "game/core/all_design_file.h"
#include "game/core/game3d_config.h"
#include "game/core/shell_globals.h"
#include "game/field3d/ks_rc_cache.h"
#include "game/gui/panels/menu_class_ex.h"
#include "game/gui/windows/window_services.h"
#include "game/gui/windows/wnd_manager.h"

GeneralMenu* g_pGeneralMenu = nullptr;

namespace {

constexpr size_t kPanelIdSize = 40;
constexpr size_t kPanelRecordsAt = 44;
constexpr int kSpriteDepth = 10;
constexpr int kMaxUseCount = 10000;
constexpr int kFirstSequenceSlots = 128;
constexpr int kGrowSequenceSlots = 64;
// Direct3D's number for the 32-bit format with alpha; in memory its bytes run blue, green, red,
// alpha.
constexpr int kSpriteFormatA8R8G8B8 = 21;
// Pixel images wider or higher than this are refused (the sprite tiles stay within it).
constexpr int kMaxPixelImageSide = 1 << 14;
// The frame of the record, as opposed to one the caller names.
constexpr int kRecordFrame = INT_MIN;
// Image-set slot of each image kind 0..4: the fifth pointer belongs to no kind.
constexpr int kKindSlot[5] = {0, 1, 2, 3, 5};

// The order decides when several files share a base name: with both a bmp and a jpg present, a
// picture takes the bmp and a sequence frame the jpg.
constexpr const char* kFileExtensions[4] = {"dds", "tga", "bmp", "jpg"};
constexpr const char* kFrameExtensions[4] = {"dds", "tga", "jpg", "bmp"};

template <class Handle>
Handle GeneralMenuHandle(KsID id) {
  Handle h;
  h.SetID(id);
  return h;
}

// Equal without regard to ASCII case, over the whole length.
bool SameNameFolded(const char* a, const char* b) {
  // Only A to Z are folded; bytes above 127 must match exactly. The unsigned casts keep those
  // bytes from turning negative. A shorter name differs at its terminator, so a prefix does not
  // match.
  for (;; ++a, ++b) {
    const unsigned char ca = static_cast<unsigned char>(*a), cb = static_cast<unsigned char>(*b);
    const int fa = ca >= 'A' && ca <= 'Z' ? ca + 32 : ca, fb = cb >= 'A' && cb <= 'Z' ? cb + 32 : cb;
    if (fa != fb) return false;
    if (!ca) return true;
  }
}

// A name that fits the 260-character fields of the cache entry and the sequence record.
bool UsableName(const char* name) {
  return name && *name && std::strlen(name) <= static_cast<size_t>(GeneralMenu::kMaxNameLength);
}

// The file of a picture name: as given when it has an extension, else found in its folder (or
// the current folder) with the candidate extensions in order.
bool FindPictureFile(const char* name, const char* const candidates[4], char* out) {
  char folder[GeneralMenu::kMaxNameLength + 1], base[GeneralMenu::kMaxNameLength + 1],
      extension[GeneralMenu::kMaxNameLength + 1];
  KSGetFileType(name, folder, base, extension);
  if (*extension) {
    std::snprintf(out, KS_PATH_LENGTH, "%s", name);
    return true;
  }
  return KSFindFile(out, folder, base, nullptr, ".", ".", candidates[0], candidates[1], candidates[2],
                    candidates[3]) != 0;
}

// 32-bit sums that wrap: panel positions come from the file with any values.
int WrapAdd(int a, int b) { return static_cast<int>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b)); }

// The cap keeps the count of a picture drawn every frame from growing until it overflows.
void AddUse(KsRcCacheEntry* entry) { entry->nUseCount = std::min(entry->nUseCount + 1, kMaxUseCount); }

// The general menu behind the in-map windows' panel interface.
class GeneralMenuPanels : public MenuPanels {
 public:
  explicit GeneralMenuPanels(GeneralMenu& menu) : m_Menu(menu) {}
  void ShowImageFile(const RECT* pRect, const char* pszName, int nAlpha, float fScaleX, float fScaleY) override {
    m_Menu.ShowImageFile(pRect, pszName, nAlpha, fScaleX, fScaleY);
  }
  void ShowMenuPanel(int nPanel, CQKSurface* pSurface) override { m_Menu.ShowMenuPanel(nPanel, pSurface); }
  int ShowPanelAt(int x, int y, int nPanel, CQKSurface* pSurface) override {
    return m_Menu.ShowPanelAt(x, y, nPanel, pSurface) ? 1 : 0;
  }
  // Bit 0 of nFlags makes nValue an alpha value; without that bit nValue goes to the partial
  // drawing call instead.
  void ShowPanelAlpha(int nPanel, CQKSurface* pSurface, int nFlags, int nValue) override {
    m_Menu.ShowMenuPanelEx(nPanel, pSurface, nFlags, nValue);
  }
  // The outputs are zeroed before the call because a panel whose set is not loaded reports success
  // without writing them, and again after a failure because the menu then writes -1. Users of this
  // interface therefore see 0 by 0 in both cases.
  int GetPanelSize(int nPanel, int* pnWidth, int* pnHeight) override {
    *pnWidth = *pnHeight = 0;
    if (m_Menu.GetPanelSize(nPanel, pnWidth, pnHeight)) return 1;
    *pnWidth = *pnHeight = 0;
    return 0;
  }
  int GetPanelPosition(int nPanel, int* pnX, int* pnY) override {
    return m_Menu.GetPanelPosition(nPanel, pnX, pnY) ? 1 : 0;
  }
  int IsPanelPixelOpaque(int nPanel, int x, int y) override { return m_Menu.IsPanelPointOpaque(nPanel, x, y) ? 1 : 0; }
  // The general menu keeps its pictures for the whole run.
  void ReleasePictures() override {}

 private:
  GeneralMenu& m_Menu;
};

}  // namespace

// The layout is a 40-byte ID text, a 32-bit count at byte 40 and the records from byte 44. The
// records are not copied: they point into data, which must live as long as they are used. On any
// error the outputs are null and 0.
PanelTableError ParsePanelTable(const BYTE* data, size_t size, const char* id, const MenuPanelRecord** pRecords,
                                int* pnCount) {
  *pRecords = nullptr;
  *pnCount = 0;
  if (!data || size < kPanelRecordsAt) return PanelTableError::kTooShort;
  const char* text = reinterpret_cast<const char*>(data);
  // The terminator must lie within the 40 bytes, otherwise the name comparison could run on into
  // the count and records.
  if (!std::memchr(text, 0, kPanelIdSize) || !id || !SameNameFolded(text, id)) return PanelTableError::kWrongId;
  int32_t count = 0;
  std::memcpy(&count, data + kPanelIdSize, sizeof count);
  // Dividing the space that is left, rather than multiplying the count, cannot overflow. A file
  // with room for three and a half records accepts counts 0 to 3 and refuses 4.
  if (count < 0 || static_cast<size_t>(count) > (size - kPanelRecordsAt) / sizeof(MenuPanelRecord))
    return PanelTableError::kBadCount;
  *pRecords = reinterpret_cast<const MenuPanelRecord*>(data + kPanelRecordsAt);
  *pnCount = count;
  return PanelTableError::kNone;
}

// ---- Life ----

GeneralMenu::GeneralMenu() {
  // The order matters: InitScene gives its scene and viewport to sets that are already loaded, and
  // the panel hook is published last, when the menu can serve its calls.
  LoadPanelTable();
  LoadGeneralImageSet();
  InitScene();
  m_pPanelsHook = new GeneralMenuPanels(*this);
  SetMenuPanels(m_pPanelsHook);
}

GeneralMenu::~GeneralMenu() {
  // The hook is withdrawn first, so no window reaches a menu that is being taken apart, and only
  // if it is still the installed one; a different hook set since then is left alone. The image
  // sets go before the scene whose id they were given.
  if (&GetMenuPanels() == m_pPanelsHook) SetMenuPanels(nullptr);
  delete m_pPanelsHook;
  FreeMemory(m_pPanelFile);
  ReleaseImageSet2();
  ReleaseImageSet3();
  ReleaseFifthSet();
  ReleaseImageSets();
  ReleaseScene();
}

// The loaded file stays in memory for as long as the records are in use, because they point into
// it. ExitGameReport ends the game, so the members are set only from a table that passed the
// checks.
void GeneralMenu::LoadPanelTable() {
  DWORD size = 0;
  BYTE* data = LoadPackFile(MenuLoactionFileName, 3, &size);
  if (!data) ExitGameReport(__FILE__, __LINE__, MenuLoactionFileName, 1);
  const MenuPanelRecord* records = nullptr;
  int count = 0;
  // A count beyond the file's records is refused like a wrong ID: nothing past the file is read.
  if (ParsePanelTable(data, size, MenuLoactionFileIdStr, &records, &count) != PanelTableError::kNone) {
    FreeMemory(data);
    ExitGameReport(__FILE__, __LINE__, MenuLoactionFileName, 6);
  }
  m_pPanelFile = data;
  m_pPanels = records;
  m_nPanelCount = count;
}

// The members are cleared before loading, so a lookup finds no panels instead of freed memory.
// Record pointers obtained from GetPanelRecord earlier are invalid after this call.
void GeneralMenu::ReloadPanelTable() {
  FreeMemory(m_pPanelFile);
  m_pPanelFile = nullptr;
  m_pPanels = nullptr;
  m_nPanelCount = 0;
  LoadPanelTable();
}

void GeneralMenu::LoadGeneralImageSet() {
  DWORD size = 0;
  // A missing file leaves the set without items: kind-0 panels then draw nothing.
  BYTE* data = LoadPackFile(GeneralMenuFileName, 3, &size);
  auto* set = new (std::nothrow) CMenuClassEx(data, size, GeneralMenuFileName, GeneralMenuFileIdStr, 1, 1, 0);
  // The file data is freed here just when there is no set to take it.
  if (!set) {
    FreeMemory(data);
    ExitGameReport(__FILE__, __LINE__, "Set m_pGeneral Menu", 4);
  }
  // The set comes from plain new, so it is entered in the memory tracker by hand; ReleaseSet takes
  // it out again before deleting it.
  TrackMemory(set, static_cast<int>(sizeof *set), __FILE__, __LINE__);
  m_pImageSets[0] = set;
}

void GeneralMenu::InitScene() {
  const KsWorldHandle world = GeneralMenuHandle<KsWorldHandle>(g_WorldID);
  const int width = GetScreenWidth(), height = GetScreenHeight();
  m_MenuScene = world.CreateScene(10);
  m_MenuViewport = world.CreateViewport(0, 0, width, height, 0);
  GeneralMenuHandle<KsSceneHandle>(m_MenuScene).SetupScreenCamera(width, height, 1000);
  for (int i = 0; i < 5; ++i) {
    if (!m_pImageSets[i]) continue;
    m_pImageSets[i]->SetScene(m_MenuScene);
    m_pImageSets[i]->SetViewport(m_MenuViewport);
  }
  // The cache is made after the scene because its sprites are created there.
  m_pPictureCache = new (std::nothrow) KsRcCache;
  if (!m_pPictureCache) ExitGameReport(__FILE__, __LINE__, "", 0);
}

// Cache and sequences go before the scene, since their entries refer to sprites made in it. The
// world must still exist at this point. With the pointers and ids cleared, the picture methods
// return early if called afterwards.
void GeneralMenu::ReleaseScene() {
  delete m_pPictureCache;
  m_pPictureCache = nullptr;
  for (int i = 0; i < m_nSequenceCount; ++i) FreeMemory(m_ppSequences[i]);
  FreeMemory(m_ppSequences);
  m_ppSequences = nullptr;
  m_nSequenceCount = m_nSequenceCapacity = 0;
  const KsWorldHandle world = GeneralMenuHandle<KsWorldHandle>(g_WorldID);
  if (m_MenuScene) world.DeleteScene(m_MenuScene);
  if (m_MenuViewport) world.DeleteViewport(m_MenuViewport);
  m_MenuScene = m_MenuViewport = 0;
}

// An empty slot is skipped, so releasing a slot twice does no harm; the destructor relies on this
// for slot 4.
void GeneralMenu::ReleaseSet(int nSlot) {
  if (!m_pImageSets[nSlot]) return;
  UntrackMemory(m_pImageSets[nSlot]);
  delete m_pImageSets[nSlot];
  m_pImageSets[nSlot] = nullptr;
}

void GeneralMenu::ReleaseImageSet2() { ReleaseSet(kKindSlot[2]); }
void GeneralMenu::ReleaseImageSet3() { ReleaseSet(kKindSlot[3]); }
void GeneralMenu::ReleaseFifthSet() { ReleaseSet(4); }
// Slots 0, 1, 5 and 4. Slots 2 and 3 have their own release methods and are left alone here.
void GeneralMenu::ReleaseImageSets() {
  for (int slot : {kKindSlot[0], kKindSlot[1], kKindSlot[4], 4}) ReleaseSet(slot);
}

void GeneralMenu::RestoreSurfaces() {
  for (int i = 0; i < 5; ++i)
    if (m_pImageSets[i]) m_pImageSets[i]->RestoreSurface();
}

// ---- Panels ----

const MenuPanelRecord* GeneralMenu::Record(int nPanel) const {
  // Every panel lookup passes through this range check, so a bad number gives null, and so does
  // any number while the table is empty.
  return nPanel >= 0 && nPanel < m_nPanelCount ? &m_pPanels[nPanel] : nullptr;
}

const MenuPanelRecord* GeneralMenu::GetPanelRecord(int nPanel) const { return Record(nPanel); }

CMenuClassEx* GeneralMenu::SetOf(const MenuPanelRecord& record) const {
  // Kinds outside 0..4 name no set: they draw nothing rather than reach past the table.
  if (record.nImageKind < 0 || record.nImageKind > 4) return nullptr;
  // The result can still be null for a valid kind whose set is not loaded, so callers test it.
  return m_pImageSets[kKindSlot[record.nImageKind]];
}

void GeneralMenu::StoredPosition(const MenuPanelRecord& record, CMenuClassEx* pSet, int nFrame, int* pnX,
                                 int* pnY) const {
  *pnX = record.x;
  *pnY = record.y;
  // With flag bit 1 (value 2) the stored point is the centre of the image, and half the frame's
  // size is taken off to get the top-left corner: x 400 with a width of 101 gives 350. Frames
  // count from 0 and items from 1; INT_MAX is excluded because adding 1 would overflow.
  if (!pSet || !(record.dwFlags & 2) || nFrame < 0 || nFrame == INT_MAX) return;
  int w = 0, h = 0;
  pSet->GetItemSize(nFrame + 1, &w, &h);
  *pnX = WrapAdd(record.x, -(w / 2));
  *pnY = WrapAdd(record.y, -(h / 2));
}

// With bStored, x and y are offsets added to the stored position; without it they are the final
// place, and the centring flag has no effect. The result tells whether the panel number and its
// image kind are valid, not whether something was drawn: an unloaded set, a null surface or a
// frame out of range still gives true.
bool GeneralMenu::DrawPanel(int nPanel, int nFrame, bool bStored, int x, int y, const Draw& draw,
                            CQKSurface* pSurface) {
  const MenuPanelRecord* record = Record(nPanel);
  if (!record || record->nImageKind < 0 || record->nImageKind > 4) return false;
  CMenuClassEx* set = SetOf(*record);
  // The marker is INT_MIN, so a caller's -1 is not mistaken for it: it stays a frame out of range
  // and draws nothing.
  const int frame = nFrame == kRecordFrame ? record->nFrame : nFrame;
  // Items are numbered from 1; frames outside the set draw nothing.
  if (!set || !pSurface || frame < 0 || frame >= set->GetItemCount()) return true;
  if (bStored) {
    int px = 0, py = 0;
    StoredPosition(*record, set, frame, &px, &py);
    x = WrapAdd(x, px);
    y = WrapAdd(y, py);
  }
  const int item = frame + 1;
  switch (draw.style) {
    // Here the record decides: flag bit 0 selects drawing with the record's alpha, otherwise the
    // item is drawn plainly.
    case DrawStyle::kPanel:
      if (record->dwFlags & 1) set->ShowMenuImageEx(x, y, item, pSurface, record->nAlpha);
      else set->ShowMenuImage(x, y, item, pSurface);
      break;
    // Here the caller's flags replace the record's, and the record's alpha is ignored. The same
    // nValue is an alpha with bit 0 set and the part value without it.
    case DrawStyle::kCaller:
      if (draw.nFlags & 1) set->ShowMenuImageEx(x, y, item, pSurface, draw.nValue);
      else set->ShowMenuImagePart(x, y, item, draw.nValue, pSurface);
      break;
    case DrawStyle::kPartH: set->ShowMenuImagePart(x, y, item, draw.nValue, pSurface); break;
    case DrawStyle::kPartV: set->ShowMenuImagePartV(x, y, item, draw.nValue, pSurface); break;
  }
  return true;
}

// The caller's point is the top-left corner, even for a panel whose record is stored by its
// centre.
bool GeneralMenu::ShowPanelAt(int x, int y, int nPanel, CQKSurface* pSurface) {
  return DrawPanel(nPanel, kRecordFrame, false, x, y, {DrawStyle::kPanel, 0, 0}, pSurface);
}

// Shifts the panel from its stored place: a record at 100, 50 without the centring flag, drawn
// with offset 10, 0, appears at 110, 50.
bool GeneralMenu::ShowPanelOffset(int dx, int dy, int nPanel, CQKSurface* pSurface) {
  return DrawPanel(nPanel, kRecordFrame, true, dx, dy, {DrawStyle::kPanel, 0, 0}, pSurface);
}

void GeneralMenu::ShowMenuPanel(int nPanel, CQKSurface* pSurface) {
  DrawPanel(nPanel, kRecordFrame, true, 0, 0, {DrawStyle::kPanel, 0, 0}, pSurface);
}

void GeneralMenu::ShowMenuPanelEx(int nPanel, CQKSurface* pSurface, int nFlags, int nValue) {
  DrawPanel(nPanel, kRecordFrame, true, 0, 0, {DrawStyle::kCaller, nFlags, nValue}, pSurface);
}

void GeneralMenu::ShowPanelAtEx(int x, int y, int nPanel, CQKSurface* pSurface, int nFlags, int nValue) {
  DrawPanel(nPanel, kRecordFrame, false, x, y, {DrawStyle::kCaller, nFlags, nValue}, pSurface);
}

// The percentage goes to the image set as it is, without a range check here.
void GeneralMenu::ShowPanelPartH(int dx, int dy, int nPanel, int nPercent, CQKSurface* pSurface) {
  DrawPanel(nPanel, kRecordFrame, true, dx, dy, {DrawStyle::kPartH, 0, nPercent}, pSurface);
}

void GeneralMenu::ShowPanelPartV(int dx, int dy, int nPanel, int nPercent, CQKSurface* pSurface) {
  DrawPanel(nPanel, kRecordFrame, true, dx, dy, {DrawStyle::kPartV, 0, nPercent}, pSurface);
}

void GeneralMenu::ShowFrameAt(int x, int y, int nFrame, int nPanel, CQKSurface* pSurface) {
  DrawPanel(nPanel, nFrame, false, x, y, {DrawStyle::kPanel, 0, 0}, pSurface);
}

void GeneralMenu::ShowFrameAtEx(int x, int y, int nFrame, int nPanel, CQKSurface* pSurface, int nFlags,
                                int nValue) {
  DrawPanel(nPanel, nFrame, false, x, y, {DrawStyle::kCaller, nFlags, nValue}, pSurface);
}

// For a centred panel the size of the named frame is used, not that of the record's frame, so
// frames of different sizes share one centre.
void GeneralMenu::ShowFrame(int nFrame, int nPanel, CQKSurface* pSurface) {
  DrawPanel(nPanel, nFrame, true, 0, 0, {DrawStyle::kPanel, 0, 0}, pSurface);
}

void GeneralMenu::ShowFrameEx(int nFrame, int nPanel, CQKSurface* pSurface, int nFlags, int nValue) {
  DrawPanel(nPanel, nFrame, true, 0, 0, {DrawStyle::kCaller, nFlags, nValue}, pSurface);
}

void GeneralMenu::ShowFrameOffset(int dx, int dy, int nFrame, int nPanel, CQKSurface* pSurface) {
  DrawPanel(nPanel, nFrame, true, dx, dy, {DrawStyle::kPanel, 0, 0}, pSurface);
}

void GeneralMenu::ShowFramePartH(int dx, int dy, int nFrame, int nPanel, int nPercent, CQKSurface* pSurface) {
  DrawPanel(nPanel, nFrame, true, dx, dy, {DrawStyle::kPartH, 0, nPercent}, pSurface);
}

void GeneralMenu::ShowFramePartV(int dx, int dy, int nFrame, int nPanel, int nPercent, CQKSurface* pSurface) {
  DrawPanel(nPanel, nFrame, true, dx, dy, {DrawStyle::kPartV, 0, nPercent}, pSurface);
}

// Gives the same corner at which ShowMenuPanel draws, with centring applied for the record's own
// frame. Stored positions may themselves be negative, so failure is told by the result and not by
// -1 in the outputs.
bool GeneralMenu::GetPanelPosition(int nPanel, int* pnX, int* pnY) {
  const MenuPanelRecord* record = Record(nPanel);
  if (!record) {
    *pnX = *pnY = -1;
    return false;
  }
  StoredPosition(*record, SetOf(*record), record->nFrame, pnX, pnY);
  return true;
}

bool GeneralMenu::GetPanelSize(int nPanel, int* pnWidth, int* pnHeight) {
  const MenuPanelRecord* record = Record(nPanel);
  // Without a record the frame passed does not matter: GetFrameSize looks the panel up again and
  // refuses it.
  return GetFrameSize(record ? record->nFrame : 0, nPanel, pnWidth, pnHeight);
}

// True does not promise that the outputs were written, so a caller that needs defined values sets
// them beforehand.
bool GeneralMenu::GetFrameSize(int nFrame, int nPanel, int* pnWidth, int* pnHeight) {
  const MenuPanelRecord* record = Record(nPanel);
  if (!record || record->nImageKind < 0 || record->nImageKind > 4) {
    *pnWidth = *pnHeight = -1;
    return false;
  }
  // A set that is not loaded, or a frame outside it, leaves the outputs as they are.
  if (CMenuClassEx* set = SetOf(*record); set && nFrame >= 0 && nFrame < INT_MAX)
    set->GetItemSize(nFrame + 1, pnWidth, pnHeight);
  return true;
}

// Gives the frame stored in the record without checking that the image set has it.
bool GeneralMenu::GetPanelFrame(int nPanel, int* pnFrame) {
  const MenuPanelRecord* record = Record(nPanel);
  *pnFrame = record ? record->nFrame : -1;
  return record != nullptr;
}

bool GeneralMenu::IsPanelPointOpaque(int nPanel, int x, int y) {
  const MenuPanelRecord* record = Record(nPanel);
  CMenuClassEx* set = record ? SetOf(*record) : nullptr;
  return set && set->IsPixelOpaque(WrapAdd(x, record->x), WrapAdd(y, record->y));
}

BYTE* GeneralMenu::GetPanelImage(int nPanel, int nFrameOffset) {
  const MenuPanelRecord* record = Record(nPanel);
  CMenuClassEx* set = record ? SetOf(*record) : nullptr;
  // The sum is taken in 64 bits, so a large stored frame plus an offset cannot overflow before the
  // range check. An unknown panel becomes -1 and is refused there too.
  const long long index = record ? static_cast<long long>(record->nFrame) + nFrameOffset : -1;
  if (!set || index < 0 || index >= set->GetItemCount()) return nullptr;
  return set->GetRegionImage(static_cast<int>(index), 255);
}

// Position and size are both asked for even if the first fails, so an unknown panel sets all four
// outputs to -1. With an unloaded image set, width and height keep the caller's values although
// the result is 1.
int MenuPage::GetPanelRect(int nPanel, int* pnX, int* pnY, int* pnWidth, int* pnHeight) {
  if (!g_pGeneralMenu) {
    *pnX = *pnY = *pnWidth = *pnHeight = -1;
    return 0;
  }
  const bool bPosition = g_pGeneralMenu->GetPanelPosition(nPanel, pnX, pnY);
  const bool bSize = g_pGeneralMenu->GetPanelSize(nPanel, pnWidth, pnHeight);
  return bPosition && bSize ? 1 : 0;
}

// ---- Pictures ----

void GeneralMenu::RenderSprite(KsID id, int left, int top, int nAlpha, float fScaleX, float fScaleY, bool bScale) {
  const KsSpriteHandle sprite = GeneralMenuHandle<KsSpriteHandle>(id);
  float saved[12] = {};
  const float* matrix = bScale ? sprite.GetMatrix(0) : nullptr;
  // The matrix is copied because the sprite is cached and the scale would otherwise stay on it for
  // the next draw. If no matrix can be read, scaling is skipped, since it could not be undone.
  if (matrix) std::memcpy(saved, matrix, sizeof saved);
  sprite.Show(1);
  sprite.SetOpacity(static_cast<float>(nAlpha) / 255.0f);
  // The engine's screen y runs upward from the bottom edge.
  sprite.SetPosition(left, GetScreenHeight() - top, kSpriteDepth);
  if (matrix) sprite.Scale(fScaleX, fScaleY, 1.0f, 1);
  // The menu's sprites neither test nor write depth: no depth clear (over the whole screen).
  GeneralMenuHandle<KsViewportHandle>(m_MenuViewport).RenderScene(m_MenuScene, 0, 0);
  if (matrix) sprite.SetMatrix(saved, 0);
  sprite.Show(0);
}

// Finds a cached picture and counts the use; -1 tells the caller to create it.
int GeneralMenu::UseEntry(const char* pszName) {
  KsRcCacheEntry* entry = m_pPictureCache->Find(pszName);
  if (!entry) return -1;
  AddUse(entry);
  return m_pPictureCache->FindIndex(entry);
}

// The entry is stored under the caller's name and not the path found, so that the next lookup by
// that name succeeds. The caller must have checked the name with UsableName, or the copy would be
// cut short. If no entry can be had, the new sprite is deleted again so that it does not stay in
// the scene unreferenced.
int GeneralMenu::AddFileSprite(const char* pszName, const char* pszPath, int nWidth, int nHeight) {
  const KsSceneHandle scene = GeneralMenuHandle<KsSceneHandle>(m_MenuScene);
  const KsID id = scene.CreateSprite(0);
  if (!id) return -1;
  KsRcCacheEntry* entry = KsRcCache::NewEntry();
  if (!entry) {
    scene.DeleteSprite(id);
    return -1;
  }
  const KsSpriteHandle sprite = GeneralMenuHandle<KsSpriteHandle>(id);
  const int anchor[2] = {0, nHeight};  // hangs from its top-left corner
  const int filter = g_Game3DConfig.SpFilter == 2 ? 2 : 1;
  sprite.SetImage(anchor, nWidth, nHeight, nullptr, pszPath, 0, 0, 0, 0, 0, filter);
  sprite.Show(0);
  sprite.SetRenderOption(1, 0);  // no depth test: drawn over whatever is there
  entry->nUseCount = 2;
  entry->dwEngineID = id;
  std::snprintf(entry->szName, sizeof entry->szName, "%s", pszName);
  return m_pPictureCache->Add(entry);
}

// The rectangle's size counts only when the picture is first created; later calls with the same
// name take just its left and top, and change the size through the scale factors.
void GeneralMenu::ShowImageFile(const RECT* pRect, const char* pszName, int nAlpha, float fScaleX, float fScaleY) {
  if (!m_pPictureCache || !m_MenuScene || !pRect || !UsableName(pszName)) return;
  int index = UseEntry(pszName);
  if (index < 0) {
    char path[KS_PATH_LENGTH];
    if (!FindPictureFile(pszName, kFileExtensions, path)) {
      // A failed search is not remembered, so the search and the log line repeat on each call.
      WriteErrorLog("Can't Find %s", pszName);
      return;
    }
    index = AddFileSprite(pszName, path, pRect->right - pRect->left, pRect->bottom - pRect->top);
  }
  // The index is still -1 if no sprite could be made, which is why the entry is tested before use.
  if (const KsRcCacheEntry* entry = m_pPictureCache->GetAt(index))
    RenderSprite(entry->dwEngineID, pRect->left, pRect->top, nAlpha, fScaleX, fScaleY, true);
}

// The pixels and mask are read only on the first call for a key. Later calls draw the cached
// sprite, so changed pixels need a new key.
void GeneralMenu::ShowPixelImage(const RECT* pRect, const char* pszKey, const WORD* pPixels, const BYTE* pMask,
                                 int nWidth, int nHeight, int nAlpha) {
  if (!pPixels || !m_pPictureCache || !m_MenuScene || !pRect || !UsableName(pszKey)) return;
  int index = UseEntry(pszKey);
  if (index < 0) {
    // At the largest size, 16384 by 16384, the 32-bit image takes 2^30 bytes, so neither the byte
    // count nor the row length of nWidth * 4 overflows.
    if (nWidth <= 0 || nHeight <= 0 || nWidth > kMaxPixelImageSide || nHeight > kMaxPixelImageSide) return;
    const size_t count = static_cast<size_t>(nWidth) * static_cast<size_t>(nHeight);
    BYTE* rows = static_cast<BYTE*>(AllocateMemory(count, 4, __FILE__, __LINE__));
    BYTE* flipped = static_cast<BYTE*>(AllocateMemory(count, 4, __FILE__, __LINE__));
    // Each step depends on the one before: no entry without both buffers, no sprite without an
    // entry. A failure at the sprite thus leaves only the entry to give back, and the buffers are
    // freed on every path.
    KsRcCacheEntry* entry = rows && flipped ? KsRcCache::NewEntry() : nullptr;
    const KsSceneHandle scene = GeneralMenuHandle<KsSceneHandle>(m_MenuScene);
    const KsID id = entry ? scene.CreateSprite(0) : 0;
    if (id) {
      const WORD key = GetColorKey();
      for (size_t i = 0; i < count; ++i) {
        const WORD p = pPixels[i];
        BYTE* out = rows + i * 4;
        // Expands 5-6-5 pixels to bytes in the order blue, green, red, alpha by shifting, without
        // filling the low bits: white 0xFFFF becomes 248, 252, 248. A mask supplies the alpha
        // directly; without one, pixels of the colour key become transparent.
        out[0] = static_cast<BYTE>((p & 31) * 8);
        out[1] = static_cast<BYTE>((p & 0x7E0) >> 3);
        out[2] = static_cast<BYTE>((p & 0xF800) >> 8);
        out[3] = pMask ? pMask[i] : p == key ? 0 : static_cast<BYTE>(nAlpha);
      }
      FlipImageRows(rows, flipped, nHeight, nWidth * 4);
      // The sprite takes its size from the rectangle, while the pixel data keeps its own width and
      // height.
      const int width = pRect->right - pRect->left, height = pRect->bottom - pRect->top;
      const int anchor[2] = {0, height};
      const KsSpriteHandle sprite = GeneralMenuHandle<KsSpriteHandle>(id);
      sprite.SetLargeImage(anchor, width, height, nullptr, flipped, nWidth, nHeight, kSpriteFormatA8R8G8B8, 1, 0, 0, 0, 0,
                           1);
      sprite.SetOpacity(static_cast<float>(nAlpha) / 255.0f);
      sprite.Show(0);
      sprite.SetRenderOption(1, 0);
      entry->nUseCount = 2;
      entry->dwEngineID = id;
      std::snprintf(entry->szName, sizeof entry->szName, "%s", pszKey);
      index = m_pPictureCache->Add(entry);
    } else if (entry) {
      // The entry was never added to the cache, so it is freed here.
      KSMemFree(entry);
    }
    FreeMemory(rows);
    FreeMemory(flipped);
  }
  if (const KsRcCacheEntry* entry = m_pPictureCache->GetAt(index))
    RenderSprite(entry->dwEngineID, pRect->left, pRect->top, nAlpha, 1.0f, 1.0f, false);
}

// ---- Sequences ----

ImageSequenceStruct* GeneralMenu::FindSequence(const char* pszName) const {
  if (!pszName) return nullptr;
  for (int i = 0; i < m_nSequenceCount; ++i)
    if (m_ppSequences[i] && SameNameFolded(m_ppSequences[i]->szName, pszName)) return m_ppSequences[i];
  return nullptr;
}

ImageSequenceStruct* GeneralMenu::GetSequence(int nIndex) const {
  // Accepts the -1 of a refused AddSequence, which lets ShowImageSequence chain the two calls.
  return m_ppSequences && nIndex >= 0 && nIndex < m_nSequenceCount ? m_ppSequences[nIndex] : nullptr;
}

int GeneralMenu::AddSequence(const char* pszName, int nFrameCount) {
  // A record holds a 260-character name and 64 frames: anything larger is refused.
  if (!UsableName(pszName) || nFrameCount < 0 || nFrameCount > kMaxSequenceFrames) return -1;
  // The old table is copied by its old capacity, so the capacity member changes last. Only the
  // pointers move; the sequence records stay where they are, and pointers to them remain valid.
  auto grow = [this](int capacity) {
    auto** table = static_cast<ImageSequenceStruct**>(
        AllocateMemory(static_cast<size_t>(capacity), sizeof(ImageSequenceStruct*), __FILE__, __LINE__));
    if (!table) ExitGameReport(__FILE__, __LINE__, "", 0);
    std::fill(table, table + capacity, nullptr);
    if (m_ppSequences) std::copy(m_ppSequences, m_ppSequences + m_nSequenceCapacity, table);
    FreeMemory(m_ppSequences);
    m_ppSequences = table;
    m_nSequenceCapacity = capacity;
  };
  if (!m_ppSequences) grow(kFirstSequenceSlots);
  // A free slot within the count is used first. Otherwise the table grows when count + 1 reaches
  // the capacity: with 128 slots, the 128th sequence already enlarges it to 192.
  int index = static_cast<int>(std::find(m_ppSequences, m_ppSequences + m_nSequenceCount, nullptr) - m_ppSequences);
  if (index == m_nSequenceCount) {
    if (m_nSequenceCount + 1 >= m_nSequenceCapacity) grow(m_nSequenceCapacity + kGrowSequenceSlots);
    ++m_nSequenceCount;
  }
  auto* record = static_cast<ImageSequenceStruct*>(AllocateMemory(1, sizeof(ImageSequenceStruct), __FILE__, __LINE__));
  if (!record) ExitGameReport(__FILE__, __LINE__, "", 0);
  // Zeroing matters beyond tidiness: the current frame starts at 0, and a last step time of 0
  // marks a sequence that has not stepped yet.
  std::memset(record, 0, sizeof *record);
  std::snprintf(record->szName, sizeof record->szName, "%s", pszName);
  record->nFrameCount = nFrameCount;
  m_ppSequences[index] = record;
  return index;
}

// Returns the cache index of the frame, reusing a sprite already cached under that name at the
// size it was made with. It counts no use; DrawCachedSprite does that when the frame is drawn.
int GeneralMenu::CreateFrameSprite(const char* pszName, int nWidth, int nHeight) {
  if (!m_pPictureCache || !m_MenuScene || !UsableName(pszName)) return -1;
  if (KsRcCacheEntry* entry = m_pPictureCache->Find(pszName)) return m_pPictureCache->FindIndex(entry);
  char path[KS_PATH_LENGTH];
  if (!FindPictureFile(pszName, kFrameExtensions, path)) return -1;
  return AddFileSprite(pszName, path, nWidth, nHeight);
}

void GeneralMenu::DrawCachedSprite(int x, int y, int nIndex, int nAlpha) {
  KsRcCacheEntry* entry = m_pPictureCache ? m_pPictureCache->GetAt(nIndex) : nullptr;
  if (!entry) return;
  AddUse(entry);
  RenderSprite(entry->dwEngineID, x, y, nAlpha, 1.0f, 1.0f, false);
}

// Mode 0 goes back to frame 0 and holds it, mode 1 loops, mode 2 stops at the last frame, and
// other modes hold the current one. Frame count and size matter only when the name is first seen.
// The state lives in the record found by name, so two users of one name advance the same
// animation.
void GeneralMenu::ShowImageSequence(const RECT* pRect, const char* pszName, int nFrameCount, int nWidth, int nHeight,
                                    int nMode, DWORD nFrameTime, int nAlpha) {
  if (!pRect) return;
  ImageSequenceStruct* sequence = FindSequence(pszName);
  if (!sequence) {
    sequence = GetSequence(AddSequence(pszName, nFrameCount));
    if (!sequence) return;
    for (int i = 0; i < sequence->nFrameCount; ++i) {
      char frame[GeneralMenu::kMaxNameLength + 8];
      // Frame 7 of "fire" is named "fire0007". A frame that cannot be made keeps index -1, and the
      // others are still created.
      std::snprintf(frame, sizeof frame, "%s%04d", pszName, i);
      sequence->nFrames[i] = CreateFrameSprite(frame, nWidth, nHeight);
    }
  }
  // A count of 0 is accepted by AddSequence, so it has to be stopped here before a frame is read.
  if (sequence->nFrameCount <= 0) return;
  if (nMode == 0) sequence->nCurrentFrame = 0;
  // Drawing comes before stepping, so a new sequence shows frame 0 first.
  DrawCachedSprite(pRect->left, pRect->top, sequence->nFrames[sequence->nCurrentFrame], nAlpha);
  if (nMode != 1 && nMode != 2) return;
  // A new sequence (no step yet) steps at once, whatever the frame time.
  if (sequence->dwLastStepTime != 0 && IsTimeInInterval(sequence->dwLastStepTime, static_cast<int>(nFrameTime)))
    return;
  // Time is measured from this step and a call advances at most one frame, so after a long pause
  // the animation continues where it was and skips nothing.
  sequence->dwLastStepTime = GetNowTime();
  const int last = sequence->nFrameCount - 1;
  // With three frames, successive steps show 0, 1, 2, 0 in mode 1 and 0, 1, 2, 2 in mode 2.
  if (nMode == 1) sequence->nCurrentFrame = sequence->nCurrentFrame >= last ? 0 : sequence->nCurrentFrame + 1;
  else sequence->nCurrentFrame = std::min(sequence->nCurrentFrame + 1, last);
}
