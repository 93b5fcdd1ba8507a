// Texture-stage words both ways.
#include <gtest/gtest.h>

#include "engine/render/ks_stage_names.h"

namespace {

// Checks the lookups between texture-stage words and their numbers: word to value ignores case and
// gives -1 for an unknown word, a word of the other kind, an empty string or null, while value to
// word gives one fixed spelling or null.
TEST(StageNames, WordsGiveValuesWithoutCase) {
  struct Case {
    const char* word;
    int op, arg;
  } cases[] = {{"modulate2x", 5, -1}, {"Modulate2", -1, -1}, {"LERP", 26, -1}, {"disable", 1, -1},
               {"texturefactor", -1, 3}, {"Diffuse", -1, 0}, {"", -1, -1}, {nullptr, -1, -1}};
  for (const Case& c : cases) {
    EXPECT_EQ(KSGetTextureOpByName(c.word), c.op) << (c.word ? c.word : "null");
    EXPECT_EQ(KSGetTextureArgByName(c.word), c.arg) << (c.word ? c.word : "null");
  }
}

TEST(StageNames, ValuesGiveWordsAsSpelled) {
  EXPECT_STREQ(KSGetTextureOpName(5), "Modulate2X");
  EXPECT_STREQ(KSGetTextureOpName(20), "ModulateInvAlphaAddColor");
  EXPECT_STREQ(KSGetTextureOpName(22), "BumpEnvmap");
  // 21 is a gap inside the range, since 20 and 22 have words, so null doesn't mark the end.
  for (int value : {0, 21, 27, -1}) EXPECT_EQ(KSGetTextureOpName(value), nullptr) << value;
  EXPECT_STREQ(KSGetTextureArgName(3), "TextureFactor");
  // A modifier flag (complement 0x10, alpha replicate 0x20) has no word.
  for (int value : {5, 0x12, 0x22, -1}) EXPECT_EQ(KSGetTextureArgName(value), nullptr) << value;
}

}  // namespace
