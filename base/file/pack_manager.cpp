/*
 * Keeps a table of archive objects parallel to a table of archive names, both indexed by slot.
 * InitXfPackManager fills the slots whose file opens, and ReleaseXfPackManager empties them. A
 * member look-up goes through GetXfPackSlot, which checks the range, and wraps the archive's
 * stream so that it covers just that member.
 */
#include "base/file/pack_manager.h"

#include <new>

#include "base/core/error_log.h"
#include "base/core/memory_tracker.h"
#include "base/file/member_stream.h"
#include "base/file/xfile_system.h"
#include "platform/win32/win_path.h"

namespace {

const char* const kPackSlotNames[kPackSlotCount] = {
    "Pack\\WQ7UI.pak",          "",
    "Pack\\WQ7Data.pak",        "",
    "",                         "",
    "",                         "",
    "Pack\\WQ7MergeImage.pak",  "Pack\\ZV_Patch.pak",
    "Pack\\Patch.pak",          "Pack\\ZV_WQ7Data.pak",
    "Pack\\ZV_WQ7UI.pak",       "Pack\\ZV_WQ7UIPatch.pak",
    "Pack\\ZV_WQ7MergeImage.pak", "Pack\\UIPatch.pak",
};

XFileSystem* g_pXfPackSlots[kPackSlotCount] = {};

}  // namespace

const char* GetPackSlotName(int slot) { return slot >= 0 && slot < kPackSlotCount ? kPackSlotNames[slot] : ""; }

bool PackFileExists(const char* name) {
  if (!name || !name[0]) return false;
  FILE* file = Win32Fopen(name, "r");
  if (!file) return false;
  std::fclose(file);
  return true;
}

void InitXfPackManager() {
  ReleaseXfPackManager();  // a second start-up does not leak the first one's archives
  for (int slot = 0; slot < kPackSlotCount; ++slot) {
    // Slots with an empty name fail this test too and stay null.
    if (!PackFileExists(kPackSlotNames[slot])) continue;
    // The nothrow form returns null when memory runs out, so the failure reaches the exit report
    // instead of raising an exception.
    auto* xfs = new (std::nothrow) XFileSystem(kPackSlotNames[slot], false);
    if (!xfs) ExitGameReport(".\\Src\\XfPackManager", __LINE__, "", 0);
    TrackMemory(xfs, static_cast<int>(sizeof(XFileSystem)), ".\\Src\\XfPackManager", __LINE__);
    g_pXfPackSlots[slot] = xfs;
  }
  NoteWin32PathWrite();  // the files that look-ups find have changed
}

void ReleaseXfPackManager() {
  for (auto& slot : g_pXfPackSlots) {
    if (!slot) continue;
    UntrackMemory(slot);
    delete slot;
    slot = nullptr;
  }
  NoteWin32PathWrite();
}

XFileSystem* GetXfPackSlot(int slot) { return slot >= 0 && slot < kPackSlotCount ? g_pXfPackSlots[slot] : nullptr; }

FILE* OpenXfPackSlotFile(int slot, const char* memberPath, DWORD* sizeOut) {
  XFileSystem* xfs = GetXfPackSlot(slot);
  if (!xfs || !memberPath || !memberPath[0]) return nullptr;
  DWORD size = 0;
  FILE* archive = xfs->XF_OpenStream(memberPath, &size);
  if (!archive) return nullptr;
  // The archive stream is taken to stand at the member's first byte, so its position is the
  // member's start.
  const long long start = ftello(archive);
  FILE* stream = start < 0 ? nullptr : OpenMemberStream(archive, static_cast<DWORD>(start), size);
  // OpenMemberStream closes the archive when it fails, so it is closed here only if that call was
  // skipped; otherwise it would be closed twice.
  if (start < 0) std::fclose(archive);
  if (stream && sizeOut) *sizeOut = size;
  return stream;
}
