// The product's links and hooks in this test program: the objects that hook_scan finds in the
// sources of platform/, base/, engine/ and game/, each matched to its symbol in the program's
// own symbol table, so that a test reads and writes every function pointer of them by address.
// Read once a process (about a second); the wiring tests check and empty them with it.
#pragma once

#include <string>
#include <vector>

namespace wq7::test {

struct ProductHook {
  // "g_GameLinks.pfnX" for an object with external linkage; its file first for a file-local
  // one, whose name other units may use too ("base/device/device_hooks.cpp:g_pfnReset").
  std::string name;
  void** ppWord = nullptr;  // the pointer in this process
  // Its definition gives it a value: the compiler fills it, not a start-up, so emptying the
  // hooks before a start leaves it alone.
  bool bStartsSet = false;
};

struct ProductHooks {
  std::vector<ProductHook> hooks;
  // What could not be matched: an object that the program lacks although its library is in
  // the program, one found twice, one whose size differs from its scanned layout, and the
  // scan's own messages. Each names the object.
  std::vector<std::string> errors;
};

const ProductHooks& FindProductHooks();

}  // namespace wq7::test
