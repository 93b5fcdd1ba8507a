/*
 * Puts a marker into one field of GameStateStruct at a time and looks for its bytes at a fixed
 * offset in a raw copy of the block. A listed field that moves, or a change of the total size,
 * fails here before it can make saved blocks unreadable.
 */
#include "game/core/game_state.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// The block is saved byte for byte; the named words sit where the save files expect them.
TEST(GameStateTest, BlockLayoutIsTheSavedLayout) {
  const struct {
    std::size_t offset;
    std::int32_t GameStateStruct::*field;
  } cases[] = {
      {0, &GameStateStruct::GameMode},        {4, &GameStateStruct::PrevGameMode},
      {44, &GameStateStruct::MusicVolume},    {52, &GameStateStruct::SoundVolume},
      {60, &GameStateStruct::BattleMode},     {64, &GameStateStruct::Difficulty},
      {76, &GameStateStruct::PlayHours},      {80, &GameStateStruct::PlayMinutes},
      {96, &GameStateStruct::SystemSetting5}, {104, &GameStateStruct::TalkSound},
      {116, &GameStateStruct::EffectsSetting}, {144, &GameStateStruct::CountDownAction},
      {168, &GameStateStruct::FontChoice},    {180, &GameStateStruct::MenuSwitch},
      {188, &GameStateStruct::GuideSwitch},   {192, &GameStateStruct::BattleSpeed},
      {200, &GameStateStruct::BattleState},   {204, &GameStateStruct::BattleCameraSwitch},
      {220, &GameStateStruct::Edition},
  };
  for (const auto& c : cases) {
    // A fresh zeroed block for each field, so the marker can come from nowhere else.
    GameStateStruct block{};
    block.*c.field = 0x11223344;
    unsigned char bytes[sizeof block];
    std::memcpy(bytes, &block, sizeof block);
    // 0x11223344 has four different bytes; checking the first and the last pins both ends of the
    // word.
    EXPECT_EQ(bytes[c.offset], 0x44) << c.offset;  // little-endian word at the offset
    EXPECT_EQ(bytes[c.offset + 3], 0x11) << c.offset;
  }
  // The highest offset in the table is 220, so changes behind it are caught by the two sizes
  // alone.
  EXPECT_EQ(sizeof(GameStateStruct), 456u);
  EXPECT_EQ(sizeof(GameStateStruct::Reserved), 232u);
}

}  // namespace
