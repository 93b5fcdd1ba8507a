// The scan that finds the product's hooks, on small sources: each form of a hook object is
// found with its words, and what holds no changeable function pointer is not. And the
// program's own symbol table, which gives the wiring test the objects' addresses.
#include "tests/game/wiring/hook_scan.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "tests/game/wiring/program_symbols.h"

namespace wq7::test {
namespace {

// "name[ local][ set] words:hooks" per object, hooks as "word member" pairs.
std::string Describe(const std::string& source) {
  std::string out;
  for (const HookObject& h : ScanHooks({{"a.cpp", source}})) {
    if (!out.empty()) out += "; ";
    out += h.name + (h.bFileLocal ? " local" : "") + (h.bStartsSet ? " set" : "") + " " + std::to_string(h.nWords) +
           (h.bOpen ? "+" : "") + ":";
    for (const HookWord& w : h.hooks) out += " " + std::to_string(w.nWord) + w.member;
    for (const std::string& e : h.errors) out += " !" + e;
  }
  return out;
}

struct ScanCase {
  const char* what;
  const char* source;
  const char* found;
};

const ScanCase kCases[] = {
    {"a pointer written in place", "int (*g_pfnA)(int) = nullptr;", "g_pfnA 1: 0"},
    {"an inline one in a header", "inline Link* (*g_pfnMake)(Id id, Menu* p) = nullptr;", "g_pfnMake 1: 0"},
    {"a file-local one through an alias declared later",
     "namespace {\nHook g_pfnH = nullptr;\n}\nvoid SetHook(Hook h) { g_pfnH = h; }\nusing Hook = void (*)(int);",
     "(anonymous namespace)::g_pfnH local 1: 0"},
    {"a static one through a typedef and an alias of it",
     "typedef int (CALLBACK* Proc)(int);\nusing Proc2 = Proc;\nstatic Proc2 s_p;", "s_p local 1: 0"},
    {"a named namespace", "namespace ns::inner { void (*g_p)(); }", "ns::inner::g_p 1: 0"},
    {"a table with a nested table and an array of pointers",
     "struct In { void (*pfnX)(); };\nstruct T { int (*pfnA)(); In Movement; void (*pfnB[2])(); };\nT g_T;",
     "g_T 4: 0.pfnA 1.Movement.pfnX 2.pfnB[0] 3.pfnB[1]"},
    {"an array of tables sized by an enumerator, data pointers placed",
     "enum Slot { A, B = 4, COUNT };\nstruct S { const char* pszName = nullptr; int (*pfnW)(int) = nullptr; };\n"
     "S g_S[COUNT] = {kStart[0]};",
     "g_S set 10: 1[0].pfnW 3[1].pfnW 5[2].pfnW 7[3].pfnW 9[4].pfnW"},
    {"a struct whose other members follow its pointer", "struct M { DWORD (*pfnQ)(); int n; };\nM g_M = {nullptr, 0};",
     "g_M 1+: 0.pfnQ"},
    {"a static class member defined outside its class with a value",
     "class C { static Fn s_pfn; void F(); };\nusing Fn = int (*)();\nFn C::s_pfn = Fallback;", "C::s_pfn set 1: 0"},
    {"a static inline class member", "struct C { static inline void (*s_pfn)() = nullptr; };", "C::s_pfn 1: 0"},
    {"a pointer after a member whose size is not read",
     "struct X { std::string s; void (*pfnLate)(); };\nX g_X;",
     "g_X 0+: !pfnLate of X follows a member whose size is not read"},
    {"an array of an unknown bound", "void (*g_a[kUnknown])();",
     "g_a 1+: !array bound \"kUnknown\" of g_a is not a number or a known constant"},
    {"constants, declarations and locals are no hook objects",
     "const Hook kHook = F;\nconstexpr void (*kP)() = nullptr;\nvoid (*const g_c)() = F;\nextern void (*g_e)();\n"
     "void SetHook(void (*hook)(int));\nvoid (*GetHook())(int);\nHook* g_pHooks;\n"
     "void F() { static Hook s_local; void (*p)() = nullptr; }\n"
     "struct Obj { void (*m_pfnCallback)(); };\ntemplate <class T> struct Tpl { static inline void (*s_p)() = nullptr; };\n"
     "using Hook = void (*)();",
     ""},
    {"text in comments, strings and preprocessor lines is not read",
     "// void (*g_no1)();\n/* void (*g_no2)(); */\n#define X void (*g_no3)();\nconst char* k = \"void (*g_no4)();\";\n"
     "const char* r = R\"x(void (*g_no5)();)x\";\nvoid (*g_yes)();",
     "g_yes 1: 0"},
};

class HookScanTest : public ::testing::TestWithParam<ScanCase> {};

TEST_P(HookScanTest, FindsEachFormOfHookWithItsWords) { EXPECT_EQ(Describe(GetParam().source), GetParam().found); }

INSTANTIATE_TEST_SUITE_P(Forms, HookScanTest, ::testing::ValuesIn(kCases), [](const auto& info) {
  std::string name;
  for (const char* p = info.param.what; *p; ++p) name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
  return name;
});

namespace {
void (*g_pfnSymbolProbe)() = nullptr;
}

TEST(ProgramSymbolsTest, GivesAFileLocalObjectItsAddressInThisProcessAndItsUnit) {
  const std::vector<ProgramObject> objects = ReadProgramObjects();
  int found = 0;
  for (const ProgramObject& o : objects) {
    if (o.name.find("g_pfnSymbolProbe") == std::string::npos) continue;
    ++found;
    EXPECT_EQ(o.pAddress, static_cast<const void*>(&g_pfnSymbolProbe));
    EXPECT_GE(o.nSize, sizeof(void*));
    EXPECT_FALSE(o.unit.empty());
  }
  EXPECT_EQ(found, 1);
}

}  // namespace
}  // namespace wq7::test
