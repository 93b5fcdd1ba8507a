// The write times noted under a test date, by file identity.
#include "platform/win32/test_date_writes.h"

#include <fcntl.h>

#include <compare>
#include <cstdint>
#include <map>
#include <mutex>

namespace win32_detail {
namespace {

struct TestDateFileIdentity {
  std::uint32_t devMajor, devMinor;
  std::uint64_t ino;
  std::int64_t birthSeconds;  // 0 where the file system keeps no birth time
  std::uint32_t birthNanoseconds;
  auto operator<=>(const TestDateFileIdentity&) const = default;
};

TestDateFileIdentity TestDateIdentityOf(const struct statx& sx) {
  const bool born = sx.stx_mask & STATX_BTIME;
  return TestDateFileIdentity{sx.stx_dev_major, sx.stx_dev_minor, sx.stx_ino, born ? sx.stx_btime.tv_sec : 0,
                      born ? sx.stx_btime.tv_nsec : 0u};
}

struct TestDateNotedWrite {
  FILETIME written;
  bool created;   // the open that first noted the file created it,
  FILETIME born;  // at this time
};

std::mutex g_testDateWritesMutex;
std::map<TestDateFileIdentity, TestDateNotedWrite> g_testDateWrites;  // guarded by g_testDateWritesMutex

}  // namespace

void NoteTestDateWrite(int fd, bool created) {
  if (!IsTestDateSet()) return;
  struct statx sx {};
  if (statx(fd, "", AT_EMPTY_PATH, STATX_INO | STATX_BTIME, &sx) != 0) return;
  FILETIME now;
  GetSystemTimeAsFileTime(&now);
  std::lock_guard lock(g_testDateWritesMutex);
  auto [it, added] = g_testDateWrites.try_emplace(TestDateIdentityOf(sx), TestDateNotedWrite{now, created, now});
  if (!added) it->second.written = now;
}

void CopyTestDateWrite(int from, int to) {
  if (!IsTestDateSet()) return;
  struct statx source {}, copy {};
  if (statx(from, "", AT_EMPTY_PATH, STATX_INO | STATX_BTIME, &source) != 0 ||
      statx(to, "", AT_EMPTY_PATH, STATX_INO | STATX_BTIME, &copy) != 0)
    return;
  std::lock_guard lock(g_testDateWritesMutex);
  const auto it = g_testDateWrites.find(TestDateIdentityOf(source));
  if (it != g_testDateWrites.end())
    g_testDateWrites[TestDateIdentityOf(copy)] = TestDateNotedWrite{it->second.written, false, {}};
  else
    g_testDateWrites.erase(TestDateIdentityOf(copy));  // a file copied over reports its source's disk time
}

bool FindTestDateWrite(const struct statx& sx, FILETIME* written, FILETIME* created) {
  if (!IsTestDateSet()) return false;
  std::lock_guard lock(g_testDateWritesMutex);
  const auto it = g_testDateWrites.find(TestDateIdentityOf(sx));
  if (it == g_testDateWrites.end()) return false;
  *written = it->second.written;
  if (it->second.created) *created = it->second.born;
  return true;
}

}  // namespace win32_detail
