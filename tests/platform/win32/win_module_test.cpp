// Run-time libraries of the Win32 stand-in: only registered libraries load, by file name
// without regard to case, with counted references; the system folder query's size rules.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/win32/win_module.h"

namespace {

void ModuleTestEntry() {}
FARPROC ResolveModuleTestEntry(const char* pszName) {
  return std::strcmp(pszName, "Entry") == 0 ? ModuleTestEntry : nullptr;
}

TEST(Win32Module, OnlyRegisteredLibrariesLoadAndCountReferences) {
  SetLastError(0);
  EXPECT_EQ(LoadLibraryA("C:\\Windows\\System32\\missing.dll"), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));

  win32_detail::RegisterModule("test_module.dll", ResolveModuleTestEntry);
  HMODULE h = LoadLibraryA("C:\\Windows\\System32\\TEST_Module.DLL");
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(LoadLibraryA("test_module.dll"), h);
  EXPECT_EQ(win32_detail::GetModuleLoadCount("test_module.dll"), 2);
  EXPECT_EQ(GetProcAddress(h, "Entry"), ModuleTestEntry);
  EXPECT_EQ(GetProcAddress(h, "Other"), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PROC_NOT_FOUND));
  EXPECT_TRUE(FreeLibrary(h));
  EXPECT_TRUE(FreeLibrary(h));
  EXPECT_FALSE(FreeLibrary(h));  // no longer loaded
  EXPECT_EQ(GetProcAddress(h, "Entry"), nullptr);
  win32_detail::RegisterModule("test_module.dll", nullptr);
  EXPECT_EQ(LoadLibraryA("test_module.dll"), nullptr);
}

TEST(Win32Module, SystemDirectoryReportsTheSizeItNeeds) {
  char sz[64];
  const UINT nLength = GetSystemDirectoryA(sz, sizeof sz);
  ASSERT_GT(nLength, 0u);
  EXPECT_EQ(std::strlen(sz), nLength);
  EXPECT_EQ(GetSystemDirectoryA(sz, nLength), nLength + 1);  // no room for the zero
}

}  // namespace
