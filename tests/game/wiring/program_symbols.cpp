/*
 * Parses the program's own ELF64 image and turns the data symbols of its symbol table into names
 * with live addresses. ReadProgramObjects checks the header, loads the section table, then reads a
 * symbol table with the string table it links to. Adding LoadBias makes link-time values run-time
 * addresses. A failed read ends the scan with what was gathered so far.
 */
#include "tests/game/wiring/program_symbols.h"

#include <cxxabi.h>
#include <elf.h>
#include <link.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>

namespace wq7::test {
namespace {

std::string Demangle(const char* psz) {
  if (std::strncmp(psz, "_Z", 2) != 0) return psz;
  int status = 0;
  char* p = abi::__cxa_demangle(psz, nullptr, nullptr, &status);
  std::string out = status == 0 && p ? p : psz;
  // The demangler allocates its result with malloc, so it is copied into out before this; on
  // failure p is null, which free accepts.
  std::free(p);
  return out;
}

// Where the program was loaded: the difference between its run-time and link-time addresses.
std::uintptr_t LoadBias() {
  std::uintptr_t bias = 0;
  dl_iterate_phdr(
      [](dl_phdr_info* info, std::size_t, void* pBias) {
        *static_cast<std::uintptr_t*>(pBias) = info->dlpi_addr;
        return 1;  // the first entry is the program itself
      },
      &bias);
  return bias;
}

bool ReadAt(std::ifstream& in, std::uint64_t offset, void* p, std::size_t n) {
  in.seekg(static_cast<std::streamoff>(offset));
  return static_cast<bool>(in.read(static_cast<char*>(p), static_cast<std::streamsize>(n)));
}

}  // namespace

std::vector<ProgramObject> ReadProgramObjects() {
  std::vector<ProgramObject> out;
  std::ifstream in("/proc/self/exe", std::ios::binary);
  Elf64_Ehdr eh{};
  if (!ReadAt(in, 0, &eh, sizeof eh) || std::memcmp(eh.e_ident, ELFMAG, SELFMAG) != 0 ||
      eh.e_ident[EI_CLASS] != ELFCLASS64 || eh.e_shentsize != sizeof(Elf64_Shdr))
    return out;
  std::vector<Elf64_Shdr> sections(eh.e_shnum);
  if (!ReadAt(in, eh.e_shoff, sections.data(), sections.size() * sizeof(Elf64_Shdr))) return out;
  for (const Elf64_Shdr& sh : sections) {
    if (sh.sh_type != SHT_SYMTAB || sh.sh_link >= sections.size() || sh.sh_entsize != sizeof(Elf64_Sym)) continue;
    std::vector<Elf64_Sym> symbols(sh.sh_size / sizeof(Elf64_Sym));
    const Elf64_Shdr& strings = sections[sh.sh_link];
    std::string names(strings.sh_size, '\0');
    // The last byte must be NUL, so that any st_name below the table's size gives a string ending
    // inside names.
    if (!ReadAt(in, sh.sh_offset, symbols.data(), symbols.size() * sizeof(Elf64_Sym)) ||
        !ReadAt(in, strings.sh_offset, names.data(), names.size()) || names.empty() || names.back() != '\0')
      return out;
    const std::uintptr_t bias = LoadBias();
    std::string unit;
    for (const Elf64_Sym& s : symbols) {
      if (s.st_name >= names.size()) continue;
      const char* pszName = names.data() + s.st_name;
      const int type = ELF64_ST_TYPE(s.st_info);
      // Carried over to the local symbols that follow; globals come after all locals, so they get
      // an empty unit instead of the last file's name.
      if (type == STT_FILE) unit = pszName;
      if (type != STT_OBJECT || s.st_shndx == SHN_UNDEF || s.st_shndx >= SHN_LORESERVE) continue;
      const bool bLocal = ELF64_ST_BIND(s.st_info) == STB_LOCAL;
      // With a bias of 0x1000000, a symbol valued 0x4010 lies at 0x1004010.
      out.push_back({Demangle(pszName), bLocal ? unit : std::string(),
                     reinterpret_cast<const void*>(bias + s.st_value), static_cast<std::size_t>(s.st_size)});
    }
  }
  return out;
}

}  // namespace wq7::test
