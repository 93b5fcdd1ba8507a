// The shader description readers: lines, keywords, vertex layouts, technique and constant
// sections and code blocks.
#include "engine/render/ks_shader_description.h"

#include <climits>
#include <cstring>

#include "engine/core/kestrel_text.h"

namespace {

constexpr const char* kFile = "KsWin32DX9";
constexpr int kMaxWords = KS_DESCRIPTION_LINE / 2 + 2;

// The blank-separated words of one cleaned line (a copy, so the words are terminated).
struct Words {
  char Text[KS_DESCRIPTION_LINE + 2];
  const char* Word[kMaxWords];
  int Count = 0;

  explicit Words(const char* line) {
    std::snprintf(Text, sizeof Text, "%s", line);
    for (char* p = Text; *p && Count < kMaxWords;) {
      while (*p == ' ') *p++ = 0;
      if (!*p) break;
      Word[Count++] = p;
      while (*p && *p != ' ') ++p;
    }
  }
  const char* At(int i) const { return i >= 0 && i < Count ? Word[i] : nullptr; }
  bool Is(int i, const char* keyword) const { return At(i) && KSStringCompare(At(i), keyword, 1); }
};

// A decimal integer; a word that is not a number reads as 0, values past the range are clamped.
int ToInt(const char* word) {
  if (!word) return 0;
  const char* p = word;
  bool negative = false;
  if (*p == '-' || *p == '+') negative = *p++ == '-';
  long long value = 0;
  for (; *p >= '0' && *p <= '9'; ++p)
    if (value <= INT_MAX) value = value * 10 + (*p - '0');
  if (negative) value = -value;
  if (value > INT_MAX) return INT_MAX;
  if (value < INT_MIN) return INT_MIN;
  return static_cast<int>(value);
}

void CopyName(char* out, int size, const char* word) { std::snprintf(out, static_cast<size_t>(size), "%s", word ? word : ""); }

template <class T>
T* NewArray(int count, int line) {
  if (count <= 0) return nullptr;
  const long long bytes = static_cast<long long>(count) * static_cast<long long>(sizeof(T));
  if (bytes > INT_MAX) return nullptr;
  void* p = KSMemAllocStatic(static_cast<int>(bytes), kFile, line);
  if (p) KSMemSet(p, 0, static_cast<int>(bytes));
  return static_cast<T*>(p);
}

// Whether the rest of the text can hold count section lines (a byte each at least): a count
// from the file is checked against it before the section's table is allocated.
bool LinesCanFollow(FILE* file, int count) {
  const long left = KSTextBytesLeft(file);
  return left < 0 || count <= left;
}

// Reads the next line into out (cleaned, not cut at comments). 1 with a line, 0 at the end of
// the text, -1 for a line longer than the limit.
int NextLine(FILE* file, char (&out)[KS_DESCRIPTION_LINE + 2], int limit) {
  const int n = KSReadTextLine(file, out, sizeof out);
  if (n < 0) return 0;
  if (n > limit) return -1;
  KSCleanLine(out);
  return 1;
}

// The next counted line of a section: lines with no characters are passed over.
KSDescriptionError NextSectionLine(FILE* file, char (&out)[KS_DESCRIPTION_LINE + 2]) {
  for (;;) {
    const int got = NextLine(file, out, KS_DESCRIPTION_SECTION_LINE);
    if (got == 0) return KSDescriptionError::TextEnded;
    if (got < 0) return KSDescriptionError::LineTooLong;
    if (out[0]) return KSDescriptionError::None;
  }
}

// A VertexType line (words from index 1 on). Effects number texture sets across the line,
// shaders restart at 0 for every "texture" word.
void BuildLayout(const Words& w, int effect, KSVertexLayout* layout) {
  int offset = 0, textureIndex = 0, n = 0;
  auto add = [&](BYTE type, BYTE usage, BYTE usageIndex, int bytes) {
    if (n >= KS_MAX_LAYOUT - 1) return;
    layout->Elements[n++] = {0, static_cast<WORD>(offset), type, D3DDECLMETHOD_DEFAULT, usage, usageIndex};
    offset += bytes;
  };
  for (int i = 1; i < w.Count; ++i) {
    if (w.Is(i, "position")) {
      add(D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_POSITION, 0, 12);
    } else if (w.Is(i, "position_screen")) {
      add(D3DDECLTYPE_FLOAT4, D3DDECLUSAGE_POSITION, 0, 16);
    } else if (w.Is(i, "normal")) {
      add(D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_NORMAL, 0, 12);
    } else if (w.Is(i, "tangentU") || w.Is(i, "tangent")) {
      add(D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_TANGENT, 0, 12);
    } else if (w.Is(i, "tangentV") || w.Is(i, "BiNormal")) {
      add(D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_BINORMAL, 0, 12);
    } else if (w.Is(i, "color")) {
      add(D3DDECLTYPE_D3DCOLOR, D3DDECLUSAGE_COLOR, 0, 4);
    } else if (effect && w.Is(i, "SkinWeight")) {
      add(D3DDECLTYPE_FLOAT4, D3DDECLUSAGE_TEXCOORD, static_cast<BYTE>(textureIndex++), 16);
      ++i;  // the word after it is consumed and changes nothing
    } else if (w.Is(i, "texture")) {
      if (!w.At(i + 1)) break;
      int count = ToInt(w.At(++i));
      if (count > 8) count = 8;
      if (!effect) textureIndex = 0;
      for (int s = 0; s < count && w.At(i + 1); ++s) {
        const int size = ToInt(w.At(++i));
        const BYTE type = size == 1 ? D3DDECLTYPE_FLOAT1
                          : size == 3 ? D3DDECLTYPE_FLOAT3
                          : size == 4 ? D3DDECLTYPE_FLOAT4
                                      : D3DDECLTYPE_FLOAT2;
        const int bytes = 4 * (size == 1 ? 1 : size == 3 ? 3 : size == 4 ? 4 : 2);
        add(type, D3DDECLUSAGE_TEXCOORD, static_cast<BYTE>(textureIndex++), bytes);
      }
    } else {
      break;  // the first unknown word ends the layout
    }
  }
  layout->Elements[n++] = D3DDECL_END();
  layout->Count = n;
}

// The technique list after "ByTech" at word i: m and m indices, a missing one reading as 0. The
// list keeps the indices the line gives and, when some are missing, one 0 for all of them: the
// same techniques, without allocating for a count the line cannot hold.
bool ReadTechniqueList(const Words& w, int i, KSConstantBinding* b) {
  const int m = ToInt(w.At(i + 1));
  if (m <= 0) return true;
  const int available = w.Count - (i + 2) > 0 ? w.Count - (i + 2) : 0;
  const int given = m < available ? m : available;
  const int count = given + (m > given ? 1 : 0);
  b->pTechniques = NewArray<int>(count, __LINE__);
  if (!b->pTechniques) return false;
  b->TechniqueCount = count;
  for (int k = 0; k < given; ++k) b->pTechniques[k] = ToInt(w.At(i + 2 + k));
  return true;
}

struct SubKeyword {
  const char* Word;
  int Code;
  int EffectOnly;
};

int FindCode(const SubKeyword* table, int n, const char* word, int effect) {
  for (int i = 0; i < n; ++i)
    if (KSStringCompare(word, table[i].Word, 1) && (effect || !table[i].EffectOnly)) return table[i].Code;
  return 0;
}

constexpr SubKeyword kMatrix[] = {{"LocalToScreen", 1, 0}, {"LocalToView", 2, 0}, {"Projection", 4, 0},
                                  {"Global", 5, 0},        {"GlobalInverse", 6, 0}, {"View", 7, 0},
                                  {"ViewToScreen", 3, 1},  {"World", 5, 1},         {"bone16", 31, 1}};
constexpr SubKeyword kLight[] = {{"Position", 11, 0}, {"Direction", 12, 0}, {"Color", 13, 0},
                                 {"Type", 10, 0},     {"Probe", 15, 0},     {"SH", 14, 1}};
constexpr SubKeyword kCamera[] = {{"Position", 17, 0},   {"Direction", 18, 0},    {"View", 19, 0},
                                  {"Projection", 20, 0}, {"ViewToScreen", 21, 0}, {"Near", 22, 1},
                                  {"Far", 23, 1}};
struct MaterialWord {
  const char* Word;
  int Code;
  const char* EngineName;
};
constexpr MaterialWord kMaterial[] = {{"Ambient", 24, "Material_ambient"},   {"Diffuse", 25, "Material_diffuse"},
                                      {"Specular", 26, "Material_specular"}, {"Shineness", 27, "Material_power"},
                                      {"Opaque", 28, "Material_opaque"},     {"Emissive", 32, "Material_emissive"}};

// "Data index param [count] [ByTech m t...]" from word i (the index).
KSDescriptionError ReadData(const Words& w, int i, int effect, KSConstantBinding* b) {
  if (!w.At(i) || !w.At(i + 1)) return KSDescriptionError::MissingWord;
  b->Category = KS_BIND_DATA;
  CopyName(b->EngineName, KS_BINDING_NAME, w.At(i));
  CopyName(b->Parameter, KS_BINDING_NAME, w.At(i + 1));
  const int index = ToInt(w.At(i));
  int count = 1;
  int next = i + 2;
  if (w.At(next) && !w.Is(next, "ByTech")) count = ToInt(w.At(next++));
  b->Code = static_cast<int>(static_cast<long long>(count) * KS_CODE_DATA_STEP + index);
  if (static_cast<long long>(count) * KS_CODE_DATA_STEP + index != b->Code) b->Code = 0;  // out of range: no value
  if (effect && w.Is(next, "ByTech") && !ReadTechniqueList(w, next, b)) return KSDescriptionError::NoMemory;
  return KSDescriptionError::None;
}

// The category part of a constant line, from word 2 on.
KSDescriptionError ReadCategory(const Words& w, int effect, KSConstantBinding* b) {
  const char* which = w.At(3);
  if (w.Is(2, "Matrix")) {
    if (!which) return KSDescriptionError::MissingWord;
    b->Category = KS_BIND_MATRIX;
    b->Code = FindCode(kMatrix, 9, which, effect);
    CopyName(b->EngineName, KS_BINDING_NAME, "Matrix");
    CopyName(b->Parameter, KS_BINDING_NAME, w.At(4) ? w.At(4) : "Matrix");
  } else if (effect && w.Is(2, "Pass")) {
    if (!which || !w.At(4)) return KSDescriptionError::MissingWord;
    b->Category = KS_BIND_PASS;
    b->Code = KSStringCompare(which, "Count", 1) ? KS_CODE_PASS_COUNT
              : KSStringCompare(which, "Index", 1) ? KS_CODE_PASS_INDEX
                                                   : 0;
    CopyName(b->Parameter, KS_BINDING_NAME, w.At(4));
  } else if (w.Is(2, "Data")) {
    return ReadData(w, 3, effect, b);
  } else if (w.Is(2, "Light") || w.Is(2, "Camera")) {
    const bool light = w.Is(2, "Light");
    if (!which || !w.At(4)) return KSDescriptionError::MissingWord;
    b->Category = light ? KS_BIND_LIGHT : KS_BIND_CAMERA;
    if (light && (KSStringCompare(which, "Number", 1) || KSStringCompare(which, "Ambient", 1))) {
      const bool number = KSStringCompare(which, "Number", 1);
      b->Code = number ? KS_CODE_LIGHT_NUMBER : KS_CODE_LIGHT_AMBIENT;
      CopyName(b->EngineName, KS_BINDING_NAME, number ? "Number" : "ambient");
      CopyName(b->Parameter, KS_BINDING_NAME, w.At(4));
    } else {
      b->Code = light ? FindCode(kLight, 6, which, effect) : FindCode(kCamera, 7, which, effect);
      CopyName(b->EngineName, KS_BINDING_NAME, w.At(4));
      if (w.At(5)) {
        CopyName(b->Parameter, KS_BINDING_NAME, w.At(5));
      } else {
        std::snprintf(b->Parameter, KS_BINDING_NAME, "%.*s%.*s", KS_BINDING_NAME / 2, w.At(4),
                      KS_BINDING_NAME / 2 - 1, which);
      }
    }
  } else if (w.Is(2, "Material")) {
    if (!which) return KSDescriptionError::MissingWord;
    b->Category = KS_BIND_MATERIAL;
    if (effect && KSStringCompare(which, "Data", 1)) return ReadData(w, 4, effect, b);
    if (!w.At(4)) return KSDescriptionError::MissingWord;
    for (const MaterialWord& m : kMaterial) {
      if (!KSStringCompare(which, m.Word, 1)) continue;
      b->Code = m.Code;
      CopyName(b->EngineName, KS_BINDING_NAME, m.EngineName);
    }
    CopyName(b->Parameter, KS_BINDING_NAME, w.At(4));
  }
  return KSDescriptionError::None;  // an unknown category leaves category and code 0
}

void FreeBindings(KSConstantBinding*& bindings, int& count) {
  for (int i = 0; i < count && bindings; ++i)
    if (bindings[i].pTechniques) KSMemFree(bindings[i].pTechniques);
  if (bindings) KSMemFree(bindings);
  bindings = nullptr;
  count = 0;
}

// A "Constant n" section: n counted lines "index stage category ...".
KSDescriptionError ReadConstants(FILE* file, const Words& head, int effect, KSConstantBinding** bindings,
                                 int* bindingCount, KSConstantBinding** passIndex) {
  if (!head.At(1)) return KSDescriptionError::None;  // without a count the line is ignored
  const int n = ToInt(head.At(1));
  if (n < 1) return KSDescriptionError::None;
  if (!LinesCanFollow(file, n)) return KSDescriptionError::TextEnded;
  FreeBindings(*bindings, *bindingCount);  // a second section replaces the first
  *passIndex = nullptr;
  *bindings = NewArray<KSConstantBinding>(n, __LINE__);
  if (!*bindings) return KSDescriptionError::NoMemory;
  *bindingCount = n;
  char line[KS_DESCRIPTION_LINE + 2];
  for (int counted = 0; counted < n; ++counted) {
    if (KSDescriptionError e = NextSectionLine(file, line); e != KSDescriptionError::None) return e;
    const Words w(line);
    if (w.Count < 3) return KSDescriptionError::MissingWord;
    const int index = ToInt(w.At(0));
    if (index < 0 || index >= n) continue;
    KSConstantBinding* b = &(*bindings)[index];
    if (b->pTechniques) KSMemFree(b->pTechniques);
    *b = KSConstantBinding{};
    b->Stage = effect ? KS_STAGE_EFFECT : (w.Is(1, "VS") ? KS_STAGE_VERTEX : KS_STAGE_PIXEL);
    if (KSDescriptionError e = ReadCategory(w, effect, b); e != KSDescriptionError::None) return e;
  }
  for (int i = 0; i < n; ++i)
    if ((*bindings)[i].Category == KS_BIND_PASS && (*bindings)[i].Code == KS_CODE_PASS_INDEX) *passIndex = &(*bindings)[i];
  return KSDescriptionError::None;
}

KSTechniqueRecord* ReadTechnique(const Words& w, KSDescriptionError* error) {
  int k = ToInt(w.At(2));
  if (k < 0) k = 0;
  if (k > 0 && k > (w.Count - 3) / 3) {
    *error = KSDescriptionError::MissingWord;  // more bindings than the line has words
    return nullptr;
  }
  auto* t = NewArray<KSTechniqueRecord>(1, __LINE__);
  if (!t) return *error = KSDescriptionError::NoMemory, nullptr;
  CopyName(t->Name, KS_BINDING_NAME, w.At(1));
  t->PassCount = -1;
  if (k > 0) {
    t->ppParameters = NewArray<char*>(k, __LINE__);
    t->pFrames = NewArray<int>(k, __LINE__);
    t->pStages = NewArray<int>(k, __LINE__);
    t->TextureCount = k;
    if (!t->ppParameters || !t->pFrames || !t->pStages) {
      *error = KSDescriptionError::NoMemory;
      KSFreeTechnique(t);
      return nullptr;
    }
  }
  for (int i = 0; i < k; ++i) {
    const char* param = w.At(3 + 3 * i);
    const char* frame = w.At(4 + 3 * i);
    const char* stage = w.At(5 + 3 * i);
    const int length = static_cast<int>(std::strlen(param)) + 1;
    t->ppParameters[i] = static_cast<char*>(KSMemAllocStatic(length, kFile, __LINE__));
    if (!t->ppParameters[i]) {
      *error = KSDescriptionError::NoMemory;
      KSFreeTechnique(t);
      return nullptr;
    }
    std::memcpy(t->ppParameters[i], param, static_cast<size_t>(length));
    if (KSStringCompare(frame, "c", 1)) {
      t->pFrames[i] = KS_FRAME_CURRENT;
    } else if (KSStringCompare(frame, "p", 1)) {
      t->pFrames[i] = KS_FRAME_PASS;
    } else if (KSStringCompare(frame, "p1", 1)) {
      t->pFrames[i] = KS_FRAME_PASS_NEXT;
    } else {
      t->pFrames[i] = ToInt(frame);
    }
    if (t->pFrames[i] == KS_FRAME_PASS || t->pFrames[i] == KS_FRAME_PASS_NEXT) t->PerPassTextures = 1;
    t->pStages[i] = ToInt(stage);
  }
  return t;
}

void FreeTechniques(KSEffectRecord* r) {
  for (int i = 0; i < r->TechniqueCount && r->ppTechniques; ++i) KSFreeTechnique(r->ppTechniques[i]);
  if (r->ppTechniques) KSMemFree(r->ppTechniques);
  r->ppTechniques = nullptr;
  r->TechniqueCount = 0;
}

KSDescriptionError ReadTechniques(FILE* file, const Words& head, KSEffectRecord* r) {
  const int n = ToInt(head.At(1));
  if (!head.At(1) || n < 1) return KSDescriptionError::BadTechniqueCount;
  if (!LinesCanFollow(file, n)) return KSDescriptionError::TextEnded;
  FreeTechniques(r);
  r->ppTechniques = NewArray<KSTechniqueRecord*>(n, __LINE__);
  if (!r->ppTechniques) return KSDescriptionError::NoMemory;
  r->TechniqueCount = n;
  char line[KS_DESCRIPTION_LINE + 2];
  for (int counted = 0; counted < n; ++counted) {
    if (KSDescriptionError e = NextSectionLine(file, line); e != KSDescriptionError::None) return e;
    const Words w(line);
    if (w.Count < 2) return KSDescriptionError::MissingWord;
    const int index = ToInt(w.At(0));
    if (index < 0 || index >= n || r->ppTechniques[index]) continue;
    KSDescriptionError error = KSDescriptionError::None;
    r->ppTechniques[index] = ReadTechnique(w, &error);
    if (error != KSDescriptionError::None) return error;
  }
  return KSDescriptionError::None;
}

// The next top-level line, cut at its comment; 0 at the end, -1 for a line too long.
int NextTopLine(FILE* file, char (&line)[KS_DESCRIPTION_LINE + 2]) {
  const int got = NextLine(file, line, KS_DESCRIPTION_LINE);
  if (got > 0) KSStripLineComment(line);
  return got;
}

bool IsSkipped(const char* line) { return !line[0] || line[0] == '#' || line[0] == ';'; }

// A new, empty code block in the Buffer heap.
bool OpenBlock(char** code, int* length, int* capacity) {
  *code = static_cast<char*>(KSMemAllocBuffer(KS_CODE_BLOCK_START, kFile, __LINE__));
  if (!*code) return false;
  *capacity = KS_CODE_BLOCK_START;
  *length = 0;
  (*code)[0] = 0;
  return true;
}

// Appends the line and a newline to an open code block, growing it within the Buffer heap.
bool AppendCode(char** code, int* length, int* capacity, const char* line) {
  const int n = static_cast<int>(std::strlen(line));
  if (*length + n + 2 > *capacity) {
    const int grow = n + 1 > 1024 ? n + 1 : 1024;
    auto* grown = static_cast<char*>(KSMemReallocBuffer(*code, *capacity + grow));
    if (!grown) return false;
    *code = grown;
    *capacity += grow;
  }
  std::memcpy(*code + *length, line, static_cast<size_t>(n));
  *length += n;
  (*code)[(*length)++] = '\n';
  (*code)[*length] = 0;
  return true;
}

constexpr const char* kShaderKeywords[] = {
    "Effect",           "Technique",        "VertexType",      "Constant",      "HLSLVertexShader",
    "HLSLPixelShader",  "AsmVertexShader",  "AsmPixelShader",  "HLSLShaderBegin", "HLSLShaderEnd",
    "AsmVertexShaderBegin", "AsmVertexShaderEnd", "AsmPixelShaderBegin", "AsmPixelShaderEnd"};

bool IsKeyword(const Words& w) {
  for (const char* k : kShaderKeywords)
    if (w.Is(0, k)) return true;
  return false;
}

}  // namespace

void KSStripLineComment(char* line) {
  if (!line) return;
  for (int i = static_cast<int>(std::strlen(line)) - 1; i >= 1; --i) {
    if (line[i] == '/' && line[i - 1] == '/') {
      line[i - 1] = 0;
      return;
    }
    if (line[i] == ';') {
      line[i + 1] = 0;
      return;
    }
  }
}

KSDescriptionError KSParseEffectDescription(FILE* file, KSEffectRecord* r, KSVertexLayout* layout) {
  layout->Count = 0;
  char line[KS_DESCRIPTION_LINE + 2];
  KSDescriptionError e = KSDescriptionError::None;
  for (int got; e == KSDescriptionError::None && (got = NextTopLine(file, line)) != 0;) {
    if (got < 0) {
      e = KSDescriptionError::LineTooLong;
      break;
    }
    if (IsSkipped(line)) continue;
    const Words w(line);
    if (w.Is(0, "Effect")) {
      if (!w.At(1)) e = KSDescriptionError::MissingWord;
      else CopyName(r->FileName, KS_EFFECT_FILE, w.At(1));
    } else if (w.Is(0, "Technique")) {
      e = ReadTechniques(file, w, r);
    } else if (w.Is(0, "VertexType")) {
      BuildLayout(w, 1, layout);
    } else if (w.Is(0, "Constant")) {
      e = ReadConstants(file, w, 1, &r->pBindings, &r->BindingCount, &r->pPassIndexBinding);
    }
  }
  if (e != KSDescriptionError::None) KSFreeEffectParts(r);
  return e;
}

KSDescriptionError KSParseShaderDescription(FILE* file, KSShaderRecord* r, KSVertexLayout* layout,
                                            KSShaderSource* s, int hasPixelShaders) {
  layout->Count = 0;
  *s = KSShaderSource{};
  r->Kind = KS_SHADER_ASSEMBLY;
  bool vertexOpen = false, pixelOpen = false;
  KSConstantBinding* passIndex = nullptr;  // shaders have no Pass bindings; kept for the shared reader
  char line[KS_DESCRIPTION_LINE + 2];
  KSDescriptionError e = KSDescriptionError::None;
  for (int got; e == KSDescriptionError::None && (got = NextTopLine(file, line)) != 0;) {
    if (got < 0) {
      e = KSDescriptionError::LineTooLong;
      break;
    }
    if (IsSkipped(line)) continue;
    const Words w(line);
    if (w.Is(0, "HLSLVertexShader") || w.Is(0, "HLSLPixelShader")) {
      if (!w.At(1) || !w.At(2)) {
        e = KSDescriptionError::MissingWord;
        break;
      }
      r->Kind = KS_SHADER_HLSL;
      if (w.Is(0, "HLSLVertexShader")) {
        s->WantVertex = 1;
        CopyName(s->VertexProfile, KS_PROGRAM_NAME, w.At(1));
        CopyName(s->VertexEntry, KS_PROGRAM_NAME, w.At(2));
      } else if (hasPixelShaders) {
        s->WantPixel = 1;
        CopyName(s->PixelProfile, KS_PROGRAM_NAME, w.At(1));
        CopyName(s->PixelEntry, KS_PROGRAM_NAME, w.At(2));
      }
    } else if (w.Is(0, "AsmVertexShader")) {
      r->Kind = KS_SHADER_ASSEMBLY;
      s->WantVertex = 1;
    } else if (w.Is(0, "AsmPixelShader")) {
      r->Kind = KS_SHADER_ASSEMBLY;
      if (hasPixelShaders) s->WantPixel = 1;
    } else if (w.Is(0, "HLSLShaderBegin") || w.Is(0, "AsmVertexShaderBegin")) {
      if (s->pVertexCode) e = KSDescriptionError::BlockOpenedTwice;
      else if (OpenBlock(&s->pVertexCode, &s->VertexLength, &s->VertexCapacity)) vertexOpen = true;
      else e = KSDescriptionError::NoMemory;
    } else if (w.Is(0, "AsmPixelShaderBegin")) {
      if (s->pPixelCode) e = KSDescriptionError::BlockOpenedTwice;
      else if (OpenBlock(&s->pPixelCode, &s->PixelLength, &s->PixelCapacity)) pixelOpen = true;
      else e = KSDescriptionError::NoMemory;
    } else if (w.Is(0, "HLSLShaderEnd") || w.Is(0, "AsmVertexShaderEnd")) {
      vertexOpen = false;
    } else if (w.Is(0, "AsmPixelShaderEnd")) {
      pixelOpen = false;
    } else if (w.Is(0, "VertexType")) {
      BuildLayout(w, 0, layout);
    } else if (w.Is(0, "Constant")) {
      e = ReadConstants(file, w, 0, &r->pBindings, &r->BindingCount, &passIndex);
    } else if (!IsKeyword(w) && (vertexOpen || pixelOpen)) {
      const bool ok = vertexOpen ? AppendCode(&s->pVertexCode, &s->VertexLength, &s->VertexCapacity, line)
                                 : AppendCode(&s->pPixelCode, &s->PixelLength, &s->PixelCapacity, line);
      if (!ok) e = KSDescriptionError::NoMemory;
    }
  }
  if (e == KSDescriptionError::None && !s->WantVertex && !s->WantPixel) e = KSDescriptionError::NoProgram;
  if (e != KSDescriptionError::None) {
    KSFreeShaderBindings(r);
    KSFreeShaderSource(s);
  }
  return e;
}

void KSFreeTechnique(KSTechniqueRecord* t) {
  if (!t) return;
  for (int i = 0; i < t->TextureCount && t->ppParameters; ++i)
    if (t->ppParameters[i]) KSMemFree(t->ppParameters[i]);
  for (void* p : {static_cast<void*>(t->ppParameters), static_cast<void*>(t->pFrames), static_cast<void*>(t->pStages)})
    if (p) KSMemFree(p);
  KSMemFree(t);
}

void KSFreeEffectParts(KSEffectRecord* r) {
  FreeTechniques(r);
  FreeBindings(r->pBindings, r->BindingCount);
  r->pPassIndexBinding = nullptr;
}

void KSFreeShaderBindings(KSShaderRecord* r) { FreeBindings(r->pBindings, r->BindingCount); }

void KSFreeShaderSource(KSShaderSource* s) {
  if (s->pVertexCode) KSMemFreeBuffer(s->pVertexCode);
  if (s->pPixelCode) KSMemFreeBuffer(s->pPixelCode);
  s->pVertexCode = s->pPixelCode = nullptr;
  s->VertexLength = s->PixelLength = s->VertexCapacity = s->PixelCapacity = 0;
}
