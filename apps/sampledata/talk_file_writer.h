// Writers of the field's talk files, shared by the sample data program and the field's tests:
// the per-map dialog and auto dialog files, the narration file and the speaker head file, each
// built from a plain description in the layout the game reads.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct TalkLineSpec {
  int nSpeaker = 0, nHead = 0, nFlagA = 0, nFlagB = 0, nOnMap = 0;
  std::array<int, 10> nNext{};
  int nSetFlag = 0, nClearFlag = 0, nCommand = 0, nArg1 = 0, nArg2 = 0;
  std::string text;
};
struct TalkDialogSpec {
  int nId = 0;
  std::vector<TalkLineSpec> lines;
};
// Story tables of dialogs; an empty table is written with count 0 and no block.
std::string DialogFileBytes(std::string_view id, const std::vector<std::vector<TalkDialogSpec>>& tables);

struct AutoLineSpec {
  int nSpeaker = 0, nHead = 0, nOnMap = 0;
  std::string text;
};
struct AutoDialogSpec {
  int nFlagA = 0, nFlagB = 0, nSetFlag = 0, nClearFlag = 0, nCommand = 0, nArg1 = 0, nArg2 = 0;
  std::vector<AutoLineSpec> lines;
};
std::string AutoDialogFileBytes(std::string_view id, const std::vector<std::vector<AutoDialogSpec>>& tables);

struct NarrateLineSpec {
  int x = 0, y = 0, nColumns = 20, nRowGap = 4;
  std::string text;
};
struct NarrateSpec {
  int nStyle = 1, nBackground = 1, nDelay = 0;
  std::vector<NarrateLineSpec> lines;
};
// Every line gets a text of its own, numbered in order.
std::string NarrateFileBytes(std::string_view id, const std::vector<NarrateSpec>& narrations);

struct HeadImageSpec {
  std::vector<std::uint16_t> pixels;  // W x H in RGB 555
  std::vector<std::uint8_t> alpha;    // W x H
};
// "WQ7DialogHeadImage" heads of width x height, each one zlib block.
std::string HeadFileBytes(int nWidth, int nHeight, const std::vector<HeadImageSpec>& heads);
