/*
 * Checks that PadToWidth fills or cuts on the right to the exact width, and that NumberToText
 * writes plain decimals.
 */
#include <gtest/gtest.h>

#include "shell/string_helpers.h"

TEST(PadToWidth, FillsOrCuts) {
  EXPECT_EQ(PadToWidth("abc", 5, '.'), "abc..");
  EXPECT_EQ(PadToWidth("abcdef", 3, ' '), "abc");
  EXPECT_EQ(PadToWidth("abc", 0, ' '), "");
  EXPECT_EQ(PadToWidth("", 2, '*'), "**");
}

TEST(NumberToText, Decimal) {
  EXPECT_EQ(NumberToText(0), "0");
  EXPECT_EQ(NumberToText(10000), "10000");
  EXPECT_EQ(NumberToText(-5), "-5");
}
