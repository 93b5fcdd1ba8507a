/*
 * Keeps the table of system cursors that shape numbers index, and three animated markers drawn
 * beside the pointer. LoadWindowCursors fills the table from the packed description file and
 * GetCursorHandle is the bounds-checked way into it, so SetCursorType works even before a load or
 * after a release. The mode has to be set before LoadWindowCursors, which returns at once in drawn
 * mode. Both constructors end in StartMarkers, which gives each marker the sequence that the draw
 * methods later advance and show.
 */
#include "game/gui/input/mouse_cursor.h"

#include <cstdio>
#include <string>
#include <string_view>
#include <utility>

#include "base/core/error_log.h"
#include "base/core/memory_tracker.h"
#include "base/file/pack_file.h"
#include "game/gui/xml/key_value_reader.h"
#include "platform/win32/win_file.h"
#include "platform/win32/win_input.h"

int g_CursorCount = 0;
MouseCursorClass* g_pMouseCursor = nullptr;

namespace {

constexpr const char kCursorDescriptionFile[] = "CFG_ZV\\WinCurIni.xml";
constexpr const char kCursorHeader[] = "WQ7WinCurIdr";
constexpr int kFallbackShape = 17;
constexpr int kMoveMarkerSequence = 0;
constexpr int kSpotMarkerSequence = 14;
constexpr int kLinkMarkerSequence = 15;
constexpr int kStillIconSequence = 16;
// Far more shapes than the game selects; a larger count is a damaged file, not a reason to
// allocate gigabytes and read billions of keys.
constexpr int kMaxCursorCount = 1024;

// Whether an item's file name stays inside the cursor folder: no rooted or drive path and no
// "." or ".." part. Splitting at every "\" and "/" byte may split a Big5 character too, which
// can only refuse more names than the path resolver would, never fewer.
bool IsNameInsideCursorFolder(std::string_view name) {
  // The colon needs its own test: "C:a.cur" has no separator, so the split below would see one
  // ordinary part and accept it.
  if (name.find(':') != std::string_view::npos) return false;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = name.find_first_of("\\/", start);
    const std::string_view part = name.substr(start, end == std::string_view::npos ? end : end - start);
    // An empty part covers a leading separator: "\a.cur" splits into "" and "a.cur" and is refused
    // at the first part. Doubled and trailing separators are refused the same way, and
    // "sub\..\a.cur" fails at its second part.
    if (part.empty() || part == "." || part == "..") return false;
    if (end == std::string_view::npos) return true;
    start = end + 1;
  }
}

// The process's current folder followed by "\Cursor\"; the relative "Cursor\" (the same
// folder) when the current folder does not fit in MAX_PATH characters.
std::string CursorFolder() {
  char szDirectory[MAX_PATH] = {};
  const DWORD dwLength = GetCurrentDirectoryA(MAX_PATH, szDirectory);
  // The call returns 0 on failure and the needed size when the buffer is too small; in neither
  // case does szDirectory hold the folder.
  if (dwLength == 0 || dwLength >= MAX_PATH) return "Cursor\\";
  return std::string(szDirectory, dwLength) + "\\Cursor\\";
}

}  // namespace

MouseCursorClass::MouseCursorClass(const void* source, const char* id, int fromBuffer)
    : CursorIconClass(source, id, fromBuffer) {
  StartMarkers();
}

MouseCursorClass::MouseCursorClass(int group, int index, const char* id) : CursorIconClass(group, index, id) {
  StartMarkers();
}

MouseCursorClass::~MouseCursorClass() { ReleaseWindowCursors(); }

void MouseCursorClass::StartMarkers() {
  const std::pair<AnimIconState*, int> markers[] = {
      {&m_MoveMarker, kMoveMarkerSequence}, {&m_SpotMarker, kSpotMarkerSequence}, {&m_LinkMarker, kLinkMarkerSequence}};
  for (const auto& [pMarker, nSequence] : markers) {
    *pMarker = AnimIconState{};
    // Stored before StartAnimIcon, which receives nothing but the marker and can learn the
    // sequence only from it.
    pMarker->nSequence = nSequence;
    StartAnimIcon(pMarker);
  }
}

void MouseCursorClass::ReleaseWindowCursors() {
  for (int i = 0; i < m_nCursorHandles; ++i)
    if (m_phCursors[i]) DestroyCursor(m_phCursors[i]);
  FreeMemory(m_phCursors);
  // Clearing the pointer and the count leaves an empty table, so a second release destroys no
  // handle twice and lookups give null.
  m_phCursors = nullptr;
  m_nCursorHandles = 0;
}

void MouseCursorClass::LoadWindowCursors() {
  if (!m_bWindowsCursor) return;
  DWORD dwSize = 0;
  BYTE* pText = LoadPackFile(kCursorDescriptionFile, 3, &dwSize);
  if (!pText) ExitGameReport(__FILE__, __LINE__, "Open Window Cursor Failed!!", 0);
  KeyValueReader reader;
  reader.ParseBuffer(reinterpret_cast<const char*>(pText), dwSize);
  FreeMemory(pText);

  std::string header;
  reader.GetString("CURSOR:HEADER", &header, "");
  if (header != kCursorHeader) ExitGameReport(__FILE__, __LINE__, "Open Incorrect Cursor File!!", 0);
  std::int32_t nCount = 0;
  reader.GetInt("CURSOR:COUNT", &nCount, 0);
  g_CursorCount = nCount;
  if (nCount <= 0 || nCount > kMaxCursorCount) ExitGameReport(__FILE__, __LINE__, "Window Cursor Count Error!!", 0);

  // The old cursors go only after the header and count have passed their checks, and before the
  // pointer to them is overwritten.
  ReleaseWindowCursors();
  const std::string folder = CursorFolder();
  m_phCursors = static_cast<HCURSOR*>(AllocateMemory(static_cast<size_t>(nCount), sizeof(HCURSOR), __FILE__, __LINE__));
  if (!m_phCursors) ExitGameReport(__FILE__, __LINE__, "Window Cursor Handles", 4);
  m_nCursorHandles = nCount;
  for (int k = 1; k <= nCount; ++k) {
    char szKey[32];
    std::snprintf(szKey, sizeof szKey, "CURSOR:ITEM:ITEM%d", k);
    std::string name;
    reader.GetString(szKey, &name, "");
    const bool load = !name.empty() && IsNameInsideCursorFolder(name);
    // A refused or empty name still takes its slot as null, so later items keep their shapes: with
    // ITEM3 empty, slot 2 is null and ITEM4 is still shape 3.
    m_phCursors[k - 1] = load ? LoadCursorFromFileA((folder + name).c_str()) : nullptr;
  }
}

HCURSOR MouseCursorClass::GetCursorHandle(int nShape) const {
  return nShape >= 0 && nShape < m_nCursorHandles ? m_phCursors[nShape] : nullptr;
}

void MouseCursorClass::SetCursorType(int nShape) {
  if (m_bWindowsCursor) {
    HCURSOR hCursor = GetCursorHandle(nShape);
    // The fallback goes through the same bounds check, so a table of fewer than 18 cursors yields
    // null here and is not read past its end.
    SetCursor(hCursor ? hCursor : GetCursorHandle(kFallbackShape));
  }
  // The sequence takes the requested shape even when the system cursor shown is the fallback.
  SetSequence(nShape);
}

void MouseCursorClass::ShowMouseCursor(int bShow) {
  if (m_bWindowsCursor) ShowCursor(bShow);
  SetShowFlag(bShow);
}

void MouseCursorClass::DrawCursor(int nMouseX, int nMouseY, CQKSurface* pSurface) {
  if (!m_bWindowsCursor) Update(nMouseX, nMouseY, pSurface);
}

void MouseCursorClass::SetMoveMarker(int nMapX, int nMapY) {
  StartAnimIcon(&m_MoveMarker);
  m_MoveMarker.nX = nMapX;
  m_MoveMarker.nY = nMapY;
  m_MoveMarker.nShown = 1;
}

void MouseCursorClass::DrawMoveMarker(int nScrollX, int nScrollY, CQKSurface* pSurface) {
  // A hidden marker is not advanced, because the shown test comes first.
  if (!m_MoveMarker.nShown || !UpdateAnimIcon(&m_MoveMarker)) return;
  // The scroll is taken from a copy. On the member it would add up: map x 500 with scroll 120
  // draws at 380, and the next frame would draw at 260.
  AnimIconState placed = m_MoveMarker;
  placed.nX -= nScrollX;
  placed.nY -= nScrollY;
  ShowAnimIconFrame(&placed, pSurface);
}

void MouseCursorClass::DrawMarkerAt(AnimIconState* pMarker, int x, int y, CQKSurface* pSurface) {
  if (!UpdateAnimIcon(pMarker)) return;
  pMarker->nX = x;
  pMarker->nY = y;
  ShowAnimIconFrame(pMarker, pSurface);
}

void MouseCursorClass::DrawSpotMarker(int x, int y, CQKSurface* pSurface) { DrawMarkerAt(&m_SpotMarker, x, y, pSurface); }
void MouseCursorClass::DrawLinkMarker(int x, int y, CQKSurface* pSurface) { DrawMarkerAt(&m_LinkMarker, x, y, pSurface); }

void MouseCursorClass::DrawStillIcon(int x, int y, CQKSurface* pSurface) {
  AnimIconState still{};
  still.nSequence = kStillIconSequence;
  // The frame is set directly and UpdateAnimIcon is not called, so the picture never moves on.
  SetAnimIconFrame(&still, 3);
  still.nX = x;
  still.nY = y;
  ShowAnimIconFrame(&still, pSurface);
}
