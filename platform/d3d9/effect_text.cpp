// The effect text reader: directives at line starts, GLSL blocks between them.
#include "platform/d3d9/effect_text.h"

#include <cstdlib>
#include <string_view>

namespace {

using std::string_view;

// Reads effect text line by line into samplers, techniques and passes, and joins named GLSL blocks
// into each pass's sources. ParseEffectText creates a Reader for one text; its Run checks the
// header, sends lines starting with '@' to Directive and adds other lines to the open block.
// Passes keep block names only, and once all lines are read Assemble looks them up. The first
// error stops the reading, and a result other than Ok leaves the output empty.
bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Strips spaces and tabs only; a carriage return is not blank here, so Run removes it beforehand.
string_view Trim(string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

// The words are views into s, not copies, and remain valid only as long as the text behind them.
// Runs of blanks give no empty words.
std::vector<string_view> Words(string_view s) {
  std::vector<string_view> words;
  size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && IsBlank(s[i])) ++i;
    size_t start = i;
    while (i < s.size() && !IsBlank(s[i])) ++i;
    if (i > start) words.push_back(s.substr(start, i - start));
  }
  return words;
}

// Folds ASCII letters only, so the result does not depend on the locale. Used for directives,
// sampler states and their values; block, technique and uniform names are compared exactly.
bool EqualNoCase(string_view a, string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

// Letters, digits and "_", not starting with a digit; uniforms may also name struct members.
bool IsName(string_view s, bool allowDots) {
  // A leading dot is refused even where dots are allowed, so "light.color" passes and ".color"
  // does not.
  if (s.empty() || s.size() > kEffectNameMax || (s[0] >= '0' && s[0] <= '9') || s[0] == '.') return false;
  for (char c : s) {
    bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
              (allowDots && c == '.');
    if (!ok) return false;
  }
  return true;
}

bool ParseNumber(string_view s, DWORD* pValue) {
  // Ten characters are enough for the largest DWORD either way: "4294967295" or "0xffffffff".
  if (s.empty() || s.size() > 10) return false;
  std::string z(s);
  char* end = nullptr;
  // Base 0 takes decimal, 0x hexadecimal and, after a leading zero, octal: "010" is 8.
  unsigned long long v = std::strtoull(z.c_str(), &end, 0);
  // The whole word must be used up, so "4x" fails. Signs are refused because strtoull accepts "-1"
  // and wraps it around.
  if (end != z.c_str() + z.size() || z[0] == '-' || z[0] == '+' || v > 0xffffffffull) return false;
  *pValue = static_cast<DWORD>(v);
  return true;
}

struct NamedValue {
  const char* Name;
  DWORD Value;
};
const NamedValue kFilters[] = {{"None", D3DTEXF_NONE},
                               {"Point", D3DTEXF_POINT},
                               {"Linear", D3DTEXF_LINEAR},
                               {"Anisotropic", D3DTEXF_ANISOTROPIC}};
const NamedValue kAddresses[] = {{"Wrap", D3DTADDRESS_WRAP},
                                 {"Mirror", D3DTADDRESS_MIRROR},
                                 {"Clamp", D3DTADDRESS_CLAMP},
                                 {"Border", D3DTADDRESS_BORDER},
                                 {"MirrorOnce", D3DTADDRESS_MIRRORONCE}};

// A sampler state and the words it accepts as values. With null Words and a count of 0, a state
// takes numbers only.
struct SamplerStateName {
  const char* Name;
  D3DSAMPLERSTATETYPE Type;
  const NamedValue* Words;
  size_t WordCount;
};
const SamplerStateName kSamplerStates[] = {
    {"MinFilter", D3DSAMP_MINFILTER, kFilters, std::size(kFilters)},
    {"MagFilter", D3DSAMP_MAGFILTER, kFilters, std::size(kFilters)},
    {"MipFilter", D3DSAMP_MIPFILTER, kFilters, std::size(kFilters)},
    {"AddressU", D3DSAMP_ADDRESSU, kAddresses, std::size(kAddresses)},
    {"AddressV", D3DSAMP_ADDRESSV, kAddresses, std::size(kAddresses)},
    {"AddressW", D3DSAMP_ADDRESSW, kAddresses, std::size(kAddresses)},
    {"MaxAnisotropy", D3DSAMP_MAXANISOTROPY, nullptr, 0},
    {"MaxMipLevel", D3DSAMP_MAXMIPLEVEL, nullptr, 0},
    {"BorderColor", D3DSAMP_BORDERCOLOR, nullptr, 0},
};

// Meant for a single Run: blocks, references and the byte count pile up in the members and are not
// reset. The output and error objects belong to the caller.
class Reader {
 public:
  Reader(EffectText* pOut, std::string* pError) : m_pOut(pOut), m_pError(pError) {}
  EffectTextResult Run(string_view text);

 private:
  struct Block {
    std::string Name;
    std::string Text;
  };
  // Block names as views into the text given to Run, which must stay in place until the passes are
  // assembled.
  struct PassRefs {
    std::vector<string_view> Vertex, Fragment;
  };

  bool Fail(int line, const std::string& what) {
    *m_pError = "effect(" + std::to_string(line) + "): " + what;
    return false;
  }
  bool Directive(int line, const std::vector<string_view>& w);
  bool Sampler(int line, const std::vector<string_view>& w);
  bool SplitRefs(int line, string_view word, std::vector<string_view>* pRefs);
  bool Assemble(int line, const std::vector<string_view>& refs, std::string* pSource);

  EffectText* m_pOut;
  std::string* m_pError;
  std::vector<Block> m_Blocks;
  Block* m_pOpen = nullptr;  // the last block, while its text runs
  // Bytes appended so far over all passes and both stages.
  size_t m_nAssembled = 0;
  // Passes name blocks that may come later in the text: resolved at the end.
  std::vector<std::vector<PassRefs>> m_Refs;  // per technique, per pass
};

// Splits a word such as "common+light" into its block names, in order. For "a+" the second part is
// empty, and IsName refuses it, as it does for "a++b".
bool Reader::SplitRefs(int line, string_view word, std::vector<string_view>* pRefs) {
  size_t start = 0;
  for (;;) {
    size_t plus = word.find('+', start);
    string_view part = word.substr(start, plus == string_view::npos ? string_view::npos : plus - start);
    if (!IsName(part, false)) return Fail(line, "bad block name in @pass");
    if (pRefs->size() == kEffectMaxBlocks) return Fail(line, "too many blocks in @pass");
    pRefs->push_back(part);
    if (plus == string_view::npos) return true;
    start = plus + 1;
  }
}

// Reads a uniform name followed by any number of State=Value words. Blanks around '=' are an
// error, since they split the word: "MinFilter = Linear" fails at "MinFilter".
bool Reader::Sampler(int line, const std::vector<string_view>& w) {
  if (w.size() < 2 || !IsName(w[1], true)) return Fail(line, "@sampler needs a uniform name");
  for (const EffectSamplerText& s : m_pOut->Samplers)
    if (s.Uniform == w[1]) return Fail(line, "second @sampler for " + std::string(w[1]));
  if (m_pOut->Samplers.size() == kEffectMaxSamplers) return Fail(line, "too many @sampler lines");
  EffectSamplerText sampler;
  sampler.Uniform = std::string(w[1]);
  for (size_t i = 2; i < w.size(); ++i) {
    size_t eq = w[i].find('=');
    if (eq == string_view::npos) return Fail(line, "sampler state without '=': " + std::string(w[i]));
    string_view name = w[i].substr(0, eq), value = w[i].substr(eq + 1);
    const SamplerStateName* state = nullptr;
    for (const SamplerStateName& s : kSamplerStates)
      if (EqualNoCase(name, s.Name)) state = &s;
    if (!state) return Fail(line, "unknown sampler state " + std::string(name));
    DWORD v = 0;
    // A number is tried first, even for states that have words. For "MinFilter=Linear" it fails
    // and the search in kFilters yields D3DTEXF_LINEAR.
    bool found = ParseNumber(value, &v);
    for (size_t k = 0; !found && k < state->WordCount; ++k) {
      if (EqualNoCase(value, state->Words[k].Name)) {
        v = state->Words[k].Value;
        found = true;
      }
    }
    if (!found) return Fail(line, "bad value for " + std::string(name));
    // States keep their order in the line, and one named twice is stored twice.
    sampler.States.emplace_back(state->Type, v);
  }
  m_pOut->Samplers.push_back(std::move(sampler));
  return true;
}

bool Reader::Directive(int line, const std::vector<string_view>& w) {
  // Any directive closes the open block. This also drops the pointer before the push_back below,
  // which may move the blocks in memory.
  m_pOpen = nullptr;
  string_view d = w[0];
  if (EqualNoCase(d, "@block")) {
    if (w.size() != 2 || !IsName(w[1], false)) return Fail(line, "@block needs one name");
    for (const Block& b : m_Blocks)
      if (b.Name == w[1]) return Fail(line, "second block named " + std::string(w[1]));
    if (m_Blocks.size() == kEffectMaxBlocks) return Fail(line, "too many blocks");
    m_Blocks.push_back({std::string(w[1]), {}});
    m_pOpen = &m_Blocks.back();
    return true;
  }
  if (EqualNoCase(d, "@technique")) {
    if (w.size() != 2 || !IsName(w[1], false)) return Fail(line, "@technique needs one name");
    for (const EffectTechniqueText& t : m_pOut->Techniques)
      if (t.Name == w[1]) return Fail(line, "second technique named " + std::string(w[1]));
    if (m_pOut->Techniques.size() == kEffectMaxTechniques) return Fail(line, "too many techniques");
    m_pOut->Techniques.push_back({std::string(w[1]), {}});
    // m_Refs grows in step with Techniques, and its inner lists with Passes, so that Run can use
    // the same indices for both.
    m_Refs.emplace_back();
    return true;
  }
  if (EqualNoCase(d, "@pass")) {
    if (m_pOut->Techniques.empty()) return Fail(line, "@pass before any @technique");
    // Exactly two block lists are expected, so "a + b" with blanks is refused while "a+b" is one
    // word.
    if (w.size() != 3) return Fail(line, "@pass needs a vertex and a fragment block");
    EffectTechniqueText& t = m_pOut->Techniques.back();
    if (t.Passes.size() == kEffectMaxPasses) return Fail(line, "too many passes in " + t.Name);
    PassRefs refs;
    if (!SplitRefs(line, w[1], &refs.Vertex) || !SplitRefs(line, w[2], &refs.Fragment)) return false;
    EffectPassText pass;
    // Kept so that a missing block, noticed only after the last line, is reported at the @pass
    // that names it.
    pass.Line = line;
    t.Passes.push_back(std::move(pass));
    m_Refs.back().push_back(std::move(refs));
    return true;
  }
  if (EqualNoCase(d, "@sampler")) return Sampler(line, w);
  if (EqualNoCase(d, "@effect")) return Fail(line, "second @effect line");
  return Fail(line, "unknown directive " + std::string(d.substr(0, kEffectNameMax)));
}

// Appends the named blocks in the order given; a name listed twice is appended twice. Stored block
// lines end in a line break, so one block's last line cannot run into the next block's first.
bool Reader::Assemble(int line, const std::vector<string_view>& refs, std::string* pSource) {
  for (string_view name : refs) {
    const Block* found = nullptr;
    for (const Block& b : m_Blocks)
      if (b.Name == name) found = &b;
    if (!found) return Fail(line, "no block named " + std::string(name));
    // Passes may name one block many times: the assembled sources are bounded as a whole.
    m_nAssembled += found->Text.size();
    // Tested before appending, so the sources never grow past the limit. A block of 900,000 bytes
    // can be used four times (3,600,000), while a fifth use would pass 4,194,304 and fails.
    if (m_nAssembled > kEffectMaxSourceBytes) return Fail(line, "assembled sources longer than 4 MiB");
    *pSource += found->Text;
  }
  return true;
}

EffectTextResult Reader::Run(string_view text) {
  if (text.size() > kEffectTextMaxBytes) {
    Fail(0, "text longer than 1 MiB");
    return EffectTextResult::Invalid;
  }
  bool sawHeader = false;
  int line = 0;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t nl = text.find('\n', pos);
    string_view raw = text.substr(pos, nl == string_view::npos ? string_view::npos : nl - pos);
    // For "ab\ncd" the lines are "ab", then "cd" with pos at the end. A final line break does not
    // produce an extra empty line.
    pos = nl == string_view::npos ? text.size() : nl + 1;
    ++line;
    // Accepts CRLF files; otherwise the header's "1" would be read as "1\r" and refused.
    if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
    if (raw.find('\0') != string_view::npos) {
      // Before the header, a zero byte means some other format, which is reported without an error
      // text; after it, the text is a broken effect.
      if (!sawHeader) return EffectTextResult::NotThisFormat;
      Fail(line, "zero byte in the text");
      return EffectTextResult::Invalid;
    }
    string_view trimmed = Trim(raw);
    if (!sawHeader) {
      // Blank lines may come before the header, but a comment there makes the text NotThisFormat.
      // Past this test w[0] exists, because Trim and Words agree on what is blank.
      if (trimmed.empty()) continue;
      std::vector<string_view> w = Words(trimmed);
      if (!EqualNoCase(w[0], "@effect")) return EffectTextResult::NotThisFormat;
      if (w.size() != 2 || w[1] != "1") {
        Fail(line, "unsupported @effect version");
        return EffectTextResult::Invalid;
      }
      sawHeader = true;
      continue;
    }
    if (raw.size() > kEffectTextMaxLine) {
      Fail(line, "line longer than 4096 bytes");
      return EffectTextResult::Invalid;
    }
    if (!trimmed.empty() && trimmed[0] == '@') {
      if (!Directive(line, Words(trimmed))) return EffectTextResult::Invalid;
    } else if (m_pOpen) {
      // The untrimmed line is stored, so indentation, empty lines and comments inside a block
      // reach the GLSL source.
      m_pOpen->Text.append(raw);
      m_pOpen->Text += '\n';
    } else if (!trimmed.empty() && trimmed.substr(0, 2) != "//") {
      Fail(line, "text outside a @block");
      return EffectTextResult::Invalid;
    }
  }
  // Reached for text that is empty or has only blank lines.
  if (!sawHeader) return EffectTextResult::NotThisFormat;
  if (m_pOut->Techniques.empty()) {
    Fail(line, "no technique");
    return EffectTextResult::Invalid;
  }
  // Runs after the last line, when every block is known.
  for (size_t t = 0; t < m_pOut->Techniques.size(); ++t) {
    EffectTechniqueText& tech = m_pOut->Techniques[t];
    if (tech.Passes.empty()) {
      Fail(line, "technique " + tech.Name + " has no pass");
      return EffectTextResult::Invalid;
    }
    for (size_t p = 0; p < tech.Passes.size(); ++p) {
      EffectPassText& pass = tech.Passes[p];
      if (!Assemble(pass.Line, m_Refs[t][p].Vertex, &pass.VertexSource) ||
          !Assemble(pass.Line, m_Refs[t][p].Fragment, &pass.FragmentSource))
        return EffectTextResult::Invalid;
    }
  }
  return EffectTextResult::Ok;
}

}  // namespace

// pOut and pError must not be null: both are reset before reading starts. For NotThisFormat the
// error stays empty, so a caller can go on to try another format.
EffectTextResult ParseEffectText(const char* text, size_t size, EffectText* pOut, std::string* pError) {
  *pOut = EffectText();
  pError->clear();
  // A null text counts as empty whatever its size, which keeps the view from reaching beyond the
  // "" used in its place.
  if (!text) size = 0;
  Reader reader(pOut, pError);
  EffectTextResult r = reader.Run(string_view(text ? text : "", size));
  // Drops whatever was read before the error, so a caller never sees half an effect; the message
  // in pError remains.
  if (r != EffectTextResult::Ok) *pOut = EffectText();
  return r;
}
