// The download front end of the patch sequence: hSocketGetFile fetches one address by its
// scheme; Downloads fetches every item of a DlList over one socket, retrying each item, and
// reports through the one process-wide download progress record, whose stop flag (set by the
// caller's functions) or an FTP 550 reply ends the whole list. Patch thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "launcher/net/event_socket.h"
#include "launcher/util/cls_url.h"

struct hDlProgress;
// The caller's progress (what = 1) and per-file (what = 2) functions.
using hDlProgressFunction = void (*)(int what, int reserved, hDlProgress* record);

// The download progress record, handed to the caller's functions by pointer.
struct hDlProgress {
  hDlProgressFunction pfnProgress;
  char szFile[256];        // save-file name of the current item
  char szUrl[256];         // address of the current item, its password as "***"
  std::int32_t nReceived;  // bytes of the current file so far
  std::int32_t nTotal;     // size of the current file
  std::int32_t nIndex;     // current item, from 0
  std::int32_t nCount;     // items in the list
  std::uint8_t bStop;      // set to 1 by the caller's functions to stop the list
};

extern hDlProgress g_DlProgress;

// A byte count as the progress record holds it: capped at the largest 32-bit value.
inline std::int32_t ProgressBytes(std::int64_t bytes) {
  return static_cast<std::int32_t>(bytes < 0x7fffffff ? bytes : 0x7fffffff);
}

// Clears the record: texts empty, numbers 0, no stop, no function (at start and per run).
void ResetDlProgress();

// One download item: an address and the name of the file it is saved as.
class DlListBase : public hClsUrl {
 public:
  // A name longer than 254 characters is replaced by "DlListBase.tmp".
  void SetSaveFile(const char* name);
  const char* GetSaveFile() const { return m_szSaveFile; }

 private:
  char m_szSaveFile[256] = {};
};

// An ordered list of download items that it owns.
class DlList {
 public:
  void Add(const char* url, const char* saveFile);
  int GetCount() const { return static_cast<int>(m_Items.size()); }
  // Null when i is not below the count.
  DlListBase* GetItem(int i) const;
  void Clear() { m_Items.clear(); }

 private:
  std::vector<std::unique_ptr<DlListBase>> m_Items;
};

// Fetches url into localFile by its scheme (http or ftp); false for any other.
bool hSocketGetFile(hSocket& sk, const char* url, const char* localFile);

// Fetches every item in order; false at the first item that fails every attempt or at a stop.
bool Downloads(DlList& list, hDlProgressFunction progressFunction, hDlProgressFunction fileDoneFunction);

// The user-close callback of the Downloads socket: copies the transfer's numbers into the
// record, calls the progress function and passes its stop flag on to the queue.
void Dl_List_process_Callback(int kind, int reserved, hBufStream* queue);
