/*
 * Compares the whole list of names, so a missing, added or moved static object fails just as a
 * renamed one does.
 */
#include <gtest/gtest.h>

#include "game/shell/static_objects.h"

TEST(StaticObjectsTest, ConstructedInTheirFixedOrderBeforeMain) {
  const std::vector<std::string> expected = {"crash reporter", "battle trace", "debug dialogs",
                                             "battle menu text style", "GUI window list"};
  EXPECT_EQ(GetStaticObjectOrder(), expected);
}
