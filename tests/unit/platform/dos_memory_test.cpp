// DOS's conventional memory above the shell: the free arena, first fit, blocks given back.
#include <gtest/gtest.h>

#include "platform/dos/dos.h"

namespace {

// Allocates, frees and reuses blocks counted in paragraphs of 16 bytes, following the largest free
// block from the full arena of 17973 paragraphs and back to it.
TEST(DosMemory, HandsOutTheArenaAboveTheShellAndTakesItBack) {
  EXPECT_EQ(DosLargestFreeBlock(), (655360 - 40960 - 326832) / 16);
  uint16_t first = 0, second = 0, third = 0;
  ASSERT_EQ(DosAllocateMemory(1000, first), DosSuccess);
  ASSERT_EQ(DosAllocateMemory(2000, second), DosSuccess);
  // Blocks lie end to end, with no paragraph between them.
  EXPECT_EQ(second, first + 1000);
  EXPECT_EQ(DosLargestFreeBlock(), FreeArenaParagraphs - 3000);
  EXPECT_EQ(DosAllocateMemory(FreeArenaParagraphs, third), DosNotEnoughMemory);
  ASSERT_EQ(DosFreeMemory(first), DosSuccess);
  EXPECT_EQ(DosFreeMemory(first), DosInvalidBlock);
  ASSERT_EQ(DosAllocateMemory(500, third), DosSuccess);
  EXPECT_EQ(third, first) << "the first hole that fits";
  EXPECT_EQ(DosFreeMemory(second), DosSuccess);
  EXPECT_EQ(DosFreeMemory(third), DosSuccess);
  // Holds only if neighbouring holes join into one again.
  EXPECT_EQ(DosLargestFreeBlock(), FreeArenaParagraphs);
}

}  // namespace
