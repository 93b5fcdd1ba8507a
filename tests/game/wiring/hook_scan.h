// Finds the product's links and hooks in its sources, for the wiring test: every object at
// namespace scope (or static class member) that holds function pointers and that the program
// can change. Its type is a pointer to a function (written in place or through a using or
// typedef alias), a struct with such members (nested structs spliced in), or an array of
// those. Constant objects are left out (the compiler fills them), and so are objects inside
// function bodies and templates. Words are placed by counting pointer-sized members (function
// and data pointers); a member of another type ends what the scan can place.
#pragma once

#include <string>
#include <vector>

namespace wq7::test {

struct SourceFile {
  std::string path;  // as the results name it ("game/core/game_links.cpp")
  std::string text;
};

// A function pointer of an object: its word (pointer-sized, from the object's start) and its
// member path ("" for a lone pointer, ".pfnX", "[1].pfnRead", ".Movement.pfnY").
struct HookWord {
  std::size_t nWord = 0;
  std::string member;
};

struct HookObject {
  std::string file;  // the file of the definition
  // Qualified as the symbol table demangles it: "wq7::g_x", "(anonymous namespace)::g_p",
  // "Class::s_p".
  std::string name;
  bool bFileLocal = false;  // static or in an anonymous namespace: a local symbol of its unit
  bool bStartsSet = false;  // its definition gives it a value other than null
  std::vector<HookWord> hooks;
  std::size_t nWords = 0;  // the pointer-sized words placed from the start
  bool bOpen = false;      // more follows them: a member whose size the scan does not read
  // Function pointers that could not be placed (an unknown array bound, a pointer after a
  // member of another type), one message each.
  std::vector<std::string> errors;
};

// The hook objects of the files, in file order.
std::vector<HookObject> ScanHooks(const std::vector<SourceFile>& files);

}  // namespace wq7::test
