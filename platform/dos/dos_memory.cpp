// The conventional memory arena above the program: first fit, blocks named by their segment.
#include <algorithm>
#include <vector>

#include "platform/dos/dos.h"

namespace {

// The segment of the first free paragraph above the shell.
constexpr uint32_t ArenaSegment = (DosResidentBytes + ShellHeldBytes + ParagraphBytes - 1) / ParagraphBytes;

struct MemoryBlock {
  uint32_t Segment;
  uint32_t Paragraphs;
};
std::vector<MemoryBlock> TakenBlocks;  // sorted by segment

// Walks the holes between the taken blocks, lowest first, until the visitor says stop.
template <typename Visitor>
void ForEachHole(Visitor visit) {
  uint32_t start = ArenaSegment;
  for (const MemoryBlock& block : TakenBlocks) {
    if (block.Segment > start && visit(start, block.Segment - start)) return;
    start = block.Segment + block.Paragraphs;
  }
  uint32_t end = ArenaSegment + FreeArenaParagraphs;
  if (end > start) visit(start, end - start);
}

}  // namespace

uint16_t DosLargestFreeBlock() {
  uint32_t largest = 0;
  ForEachHole([&](uint32_t, uint32_t size) {
    largest = std::max(largest, size);
    return false;
  });
  return static_cast<uint16_t>(largest);
}

int DosAllocateMemory(uint16_t paragraphs, uint16_t& segment) {
  bool found = false;
  ForEachHole([&](uint32_t start, uint32_t size) {
    if (size < paragraphs) return false;
    segment = static_cast<uint16_t>(start);
    found = true;
    return true;
  });
  if (!found) return DosNotEnoughMemory;
  MemoryBlock block{segment, paragraphs};
  TakenBlocks.insert(std::upper_bound(TakenBlocks.begin(), TakenBlocks.end(), block,
                                      [](const MemoryBlock& a, const MemoryBlock& b) { return a.Segment < b.Segment; }),
                     block);
  return DosSuccess;
}

int DosFreeMemory(uint16_t segment) {
  auto taken = std::find_if(TakenBlocks.begin(), TakenBlocks.end(),
                            [&](const MemoryBlock& block) { return block.Segment == segment; });
  if (taken == TakenBlocks.end()) return DosInvalidBlock;
  TakenBlocks.erase(taken);
  return DosSuccess;
}
