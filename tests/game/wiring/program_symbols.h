// The data objects of the running program, read from its own symbol table (/proc/self/exe)
// with their addresses in this process: how the wiring test reads the objects it cannot name,
// such as the file-local hooks in anonymous namespaces.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace wq7::test {

struct ProgramObject {
  std::string name;  // demangled ("(anonymous namespace)::g_p")
  // For a local symbol, the unit whose FILE entry it follows ("game_3.cpp", "mixer.cpp");
  // empty for a global one.
  std::string unit;
  const void* pAddress = nullptr;
  // The size that the symbol gives, which the address sanitizer pads with its red zone.
  std::size_t nSize = 0;
};

// Every defined data object of the program; empty when the file cannot be read.
std::vector<ProgramObject> ReadProgramObjects();

}  // namespace wq7::test
