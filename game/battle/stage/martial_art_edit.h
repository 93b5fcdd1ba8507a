// The martial-art edit records: how one action looks on the battle stage (approach mode,
// attack action, fly and target effects, their frames, colours and quakes, 32 connections).
// The file "Bin\Combat\MartialArtEdit.bin" holds them; the martial-art control picks one for
// every action it starts, the performance plays it.
#pragma once

#include <cstddef>
#include <cstdint>

// One 776-byte record (all words little-endian, signed).
struct MartialArtEditRecord {
  std::int32_t nMode;              // 0 in place, 1 run beside the targets, 2 run in front of them
  std::int32_t nPartnerA;          // opening and closing step A: 0..2
  std::int32_t nPartnerB;          // step B: 0..1
  std::int32_t nWord3;
  std::int32_t nCamera;            // the editor's camera choice
  std::int32_t nAction;            // attack action (0 none)
  std::int32_t nActionEnd;         // when the return may begin
  std::int32_t nActionNext;        // action frame that opens the fly or target stage
  std::int32_t nActionQuake;
  std::int32_t nActionMix;
  std::int32_t nActionMixColor;    // 0 none, 1 black, 2 red, 3 blue, 4 white
  std::int32_t nActionMixRate;     // percent
  std::int32_t nActionQuakeMode;
  std::int32_t nActionFxParam;
  std::int32_t nWord14;
  std::int32_t nFlyEffect;
  std::int32_t nFlyEffectType;     // placement 0..5
  std::int32_t nFlyAnchor;         // 1 body centre, else base
  std::int32_t nFlyEffectNext;
  std::int32_t nFlyEffectQuake;
  std::int32_t nFlyEffectMix;
  std::int32_t nFlyEffectMixColor;
  std::int32_t nFlyEffectMixRate;
  std::int32_t nFlyEffectQuakeMode;
  std::int32_t nWord24;
  std::int32_t nTargetEffect;
  std::int32_t nTargetAnchor;
  std::int32_t nTargetHitFrame;    // -1 never
  std::int32_t nTargetEffectQuake;
  std::int32_t nTargetEffectMix;
  std::int32_t nTargetEffectMixColor;
  std::int32_t nTargetEffectMixRate;
  std::int32_t nTargetEffectQuakeMode;
  std::int32_t nWord33;
  std::int32_t EffectConnect[32][3];  // trigger kind, frame, reaction
  std::uint8_t Unused[256];
};
static_assert(sizeof(MartialArtEditRecord) == 776, "an edit record is 776 bytes");
static_assert(offsetof(MartialArtEditRecord, EffectConnect) == 136, "connections start at 136");

constexpr char kMartialArtEditId[] = "MartialArtEdit";
constexpr std::size_t kMartialArtEditHeader = 44;

// Checks the file: the identifier in its 40-byte field and the record count against the bytes
// that follow. The count, or -1 for a file that fails a check.
int ParseMartialArtEditFile(const std::uint8_t* data, std::size_t size);
