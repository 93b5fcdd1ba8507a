// Texture-stage words.
#include "engine/render/ks_stage_names.h"

#include "engine/core/kestrel_text.h"

namespace {

// Translates between texture-stage words and their Direct3D numbers by a linear search through two
// constant tables, one for operations and one for arguments. The public functions only choose the
// table; ValueOf and NameOf do the search, one for each direction.
struct Word {
  const char* Text;
  int Value;
};

constexpr Word kOperations[] = {
    {"Disable", 1},
    {"SelectArg1", 2},
    {"SelectArg2", 3},
    {"Modulate", 4},
    {"Modulate2X", 5},
    {"Modulate4X", 6},
    {"Add", 7},
    {"AddSigned", 8},
    {"AddSigned2X", 9},
    {"Subtract", 10},
    {"AddSmooth", 11},
    {"BlendDiffuseUseAlpha", 12},
    {"BlendTextureAlpha", 13},
    {"BlendFactorAlpha", 14},
    {"BlendTextureAlphaPM", 15},
    {"BlendCurrentAlpha", 16},
    {"PreModulate", 17},
    {"ModulateAlphaAddColor", 18},
    {"ModulateColorAddAlpha", 19},
    {"ModulateInvAlphaAddColor", 20},
    {"BumpEnvmap", 22},
    {"BumpEnvmapLuminance", 23},
    {"DotProduct3", 24},
    {"MultiplyAdd", 25},
    {"Lerp", 26},
};

constexpr Word kArguments[] = {
    {"Diffuse", 0}, {"Current", 1}, {"Texture", 2}, {"TextureFactor", 3}, {"Specular", 4},
};

template <size_t N>
int ValueOf(const Word (&words)[N], const char* word) {
  // KSStringCompare serves as a truth value here: nonzero means the words match, the opposite of
  // strcmp.
  for (const Word& w : words)
    if (KSStringCompare(word, w.Text, 1)) return w.Value;
  return -1;
}

template <size_t N>
const char* NameOf(const Word (&words)[N], int value) {
  // Rows are matched by Value, not by position, because the operations have a gap: BumpEnvmap sits
  // at index 20 of kOperations but has the value 22.
  for (const Word& w : words)
    if (w.Value == value) return w.Text;
  return nullptr;
}

}  // namespace

int KSGetTextureOpByName(const char* word) { return ValueOf(kOperations, word); }
int KSGetTextureArgByName(const char* word) { return ValueOf(kArguments, word); }
const char* KSGetTextureOpName(int value) { return NameOf(kOperations, value); }
const char* KSGetTextureArgName(int value) { return NameOf(kArguments, value); }
