/*
 * Loads "JoyStick.cfg" texts and checks the tables they produce. A line lists, for the fixed
 * actions of its set, the button that triggers each one; the loader inverts this into a table
 * indexed by button number minus 1 that holds key codes. ReadJoystickMapping goes the other way
 * and recovers the button numbers. The tables are process-wide, so they are released around each
 * test.
 */
#include "game/core/joystick_config.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/temp_dir.h"

namespace {

// The key codes of a set's table, entry by entry.
std::vector<int> KeyCodes(int nSet) {
  // A set without a table reports a count of 0, so the loop is skipped and the result is empty.
  int nCount = 0;
  const JoyButtonEntry* pTable = GetJoystickMapping(nSet, &nCount);
  std::vector<int> codes;
  for (int i = 0; i < nCount; ++i) {
    EXPECT_EQ(pTable[i].nReserved, 0);
    codes.push_back(pTable[i].nKeyCode);
  }
  return codes;
}

class JoystickConfigTest : public ::testing::Test {
 protected:
  JoystickConfigTest() : m_Cd(m_Dir.path()) { ReleaseJoystickMappings(); }
  ~JoystickConfigTest() override { ReleaseJoystickMappings(); }

  void Load(const std::string& text) {
    m_Dir.Write("JoyStick.cfg", text);
    // Released first, so that a set the new text does not mention has no table left from an
    // earlier Load in the same test.
    ReleaseJoystickMappings();
    LoadJoystickConfig();
  }

  wq7::test::TempDir m_Dir;
  wq7::test::ScopedCurrentDir m_Cd;
};

TEST_F(JoystickConfigTest, MissingFileLeavesEverySetWithoutATable) {
  LoadJoystickConfig();
  for (int nSet = 1; nSet <= 4; ++nSet) {
    // Starts at -1 to prove that the count is written even when there is no table.
    int nCount = -1;
    EXPECT_EQ(GetJoystickMapping(nSet, &nCount), nullptr);
    EXPECT_EQ(nCount, 0);
  }
}

TEST_F(JoystickConfigTest, WalkLineWithNineNumbersMapsButtonsToKeys) {
  // With the buttons in rising order, the codes come out in the order of the line's actions:
  // button 1 gives 57, button 9 gives 18.
  Load("[JOYSTICK]\r\nWalk  = 1  2  3  4  5  6  7  8  9\r\n");
  EXPECT_EQ(KeyCodes(kJoySetWalk), (std::vector<int>{57, 1, 50, 34, 17, 16, 23, 31, 18}));
  int nCount;
  EXPECT_EQ(GetJoystickMapping(kJoySetMenu, &nCount), nullptr);
}

TEST_F(JoystickConfigTest, LineWithTooFewNumbersIsIgnored) {
  // One number short in both lines: Walk needs nine and Dialog two. The line is dropped as a
  // whole, not used in part.
  Load("Walk  = 1 2 3 4 5 6 7 8\r\nDialog= 2\n");
  EXPECT_TRUE(KeyCodes(kJoySetWalk).empty());
  EXPECT_TRUE(KeyCodes(kJoySetDialog).empty());
}

TEST_F(JoystickConfigTest, EachLineFillsItsOwnSet) {
  // The largest button number sets the size of a table. For Menu that is 4, and button 2, which no
  // position names, gets -1.
  Load(
      "Menu  = 4 3 0 1\n"
      "Dialog= 2 1\n"
      "Combat= 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17\n");
  // The Menu table: button 4 Space, 3 Esc, 1 PageDown, PageUp without a button.
  EXPECT_EQ(KeyCodes(kJoySetMenu), (std::vector<int>{209, -1, 1, 57}));
  // Dialog: slots 3 and 4 keep 0 and 1 from the Menu line, so the largest number is 2.
  EXPECT_EQ(KeyCodes(kJoySetDialog), (std::vector<int>{1, 57}));
  EXPECT_EQ(KeyCodes(kJoySetCombat),
            (std::vector<int>{57, 1, 201, 209, 33, 23, 30, 31, 19, 22, 2, 3, 4, 5, 6, 7, 46}));
}

TEST_F(JoystickConfigTest, LaterLinesKeepTheNumbersOfEarlierLongerLinesInTheSize) {
  Load("Combat= 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17\nDialog= 1 2\n");
  // The shared numbers still hold 17 from the Combat line: 17 entries, two of them used.
  const std::vector<int> codes = KeyCodes(kJoySetDialog);
  ASSERT_EQ(codes.size(), 17u);
  EXPECT_EQ(codes[0], 57);
  EXPECT_EQ(codes[1], 1);
  // Button 17 exists in the table merely because of the size; no Dialog action uses it, so its
  // code is -1.
  EXPECT_EQ(codes[16], -1);
}

TEST_F(JoystickConfigTest, NegativeButtonNumbersNameNoButton) {
  // The first action has no button. The 2 makes the table two entries long: button 1 stays at -1
  // and button 2 gets the second action's code, 1.
  Load("Dialog=-1 2\n");
  EXPECT_EQ(KeyCodes(kJoySetDialog), (std::vector<int>{-1, 1}));
  // With no number above 0 there is no button to store, and the set comes out empty.
  Load("Dialog=-1-2\n");
  EXPECT_TRUE(KeyCodes(kJoySetDialog).empty());
}

TEST_F(JoystickConfigTest, ReadJoystickMappingInvertsTheTable) {
  Load("Walk  = 9 8 7 6 5 4 3 2 1\n");
  int numbers[kJoyMaxNumbers];
  // The filler shows how far the call writes: nine numbers for Walk, with the tenth still 77.
  std::fill(std::begin(numbers), std::end(numbers), 77);
  ReadJoystickMapping(numbers, kJoySetWalk);
  EXPECT_EQ(std::vector<int>(numbers, numbers + 10), (std::vector<int>{9, 8, 7, 6, 5, 4, 3, 2, 1, 77}));
  int untouched[kJoyMaxNumbers] = {5};
  // Neither call finds a table, and the caller's numbers must survive both.
  ReadJoystickMapping(untouched, kJoySetMenu);  // no table
  ReadJoystickMapping(untouched, 7);            // no such set
  EXPECT_EQ(untouched[0], 5);
}

}  // namespace
