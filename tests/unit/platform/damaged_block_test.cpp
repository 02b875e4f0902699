// Every value that one program of the machine writes into the block and another reads, damaged
// as a faulty or hostile program would leave it: whatever reads it stays inside what it reads
// into, and no wait lasts for ever.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>

#include "platform/bios/keyboard_bios.h"
#include "platform/bios/video_bios.h"
#include "platform/console/console.h"
#include "platform/dos/dos.h"
#include "platform/machine/machine.h"
#include "platform/ports/ports.h"
#include "tests/support/test_machine.h"

namespace {

// Damages fields of the shared machine block by hand, then runs the console, keyboard, port and
// publishing calls over them and checks that they keep within bounds and come back. The table of
// cases compares parts of the block before and after the use. The waits run on the real clock in a
// fixture of their own, because a clock that skips sleeps would hide one that never ends.
constexpr uint64_t Second = 1000000000ull;

// The bytes of a part of the block, to see that an operation left them alone.
template <typename Part>
std::vector<uint8_t> BytesOf(const Part& part) {
  const auto* bytes = reinterpret_cast<const uint8_t*>(&part);
  return std::vector<uint8_t>(bytes, bytes + sizeof part);
}

TEST(DamagedBlock, EveryFieldIsReadWithinItsBounds) {
  // Plain function pointers, so the lambdas capture nothing and reach the block through their
  // argument or Machine().
  struct Case {
    const char* Field;
    void (*Damage)(MachineBlock&);
    void (*Use)();
    bool (*Unharmed)(const MachineBlock&, const std::vector<uint8_t>& mouseBefore,
                     const std::vector<uint8_t>& publishedBefore);
  };
  const Case cases[] = {
      {"cursor at column and row 255",
       [](MachineBlock& m) { m.Display.CursorColumn = m.Display.CursorRow = 255; },
       [] {
         // InitConsole takes its colours from the cell under the cursor, so the damaged position
         // already matters here, before any text is written.
         InitConsole();
         WriteText("ab");
         InsertRow();
         DeleteRow();
       },
       [](const MachineBlock& m, const auto&, const auto&) {
         return m.Display.CursorColumn < ScreenColumns && m.Display.CursorRow < ScreenTextRows;
       }},
      {"keyboard head and tail past the buffer",
       [](MachineBlock& m) {
         m.Keyboard.Head = 200;
         m.Keyboard.Tail = 77;
       },
       [] {
         BiosFlushKeyboard();
         KeyboardPressKey(0x1E61);
         KeyboardPressKey(0x3062);
       },
       [](const MachineBlock&, const auto& mouseBefore, const auto&) {
         // The reads take keys out of the buffer, so their order counts: first key, second key,
         // then nothing left.
         return BiosReadKey() == 0x1E61 && BiosReadKey() == 0x3062 && !BiosKeyWaiting() &&
                BytesOf(Machine().Mouse) == mouseBefore;
       }},
      {"the DAC's components out of their three",
       [](MachineBlock& m) {
         m.Ports.ReadIndex = 255;
         m.Ports.ReadComponent = 7;
         m.Ports.WriteIndex = 255;
         m.Ports.WriteComponent = 200;
       },
       [] {
         // Three accesses make one whole colour. The component must come back into range first, or
         // entry 255 would not get its first and third values.
         for (int i = 0; i < 3; ++i) PortIn(DacDataPort);
         for (int i = 0; i < 3; ++i) PortOut(DacDataPort, 0x2A);
       },
       [](const MachineBlock& m, const auto&, const auto& publishedBefore) {
         return m.Display.Dac[255][0] == 0x2A && m.Display.Dac[255][2] == 0x2A &&
                BytesOf(m.Published) == publishedBefore;
       }},
      {"the console device's parser state and saved position",
       [](MachineBlock& m) {
         m.ConsoleDevice.ParserState = 200;
         m.ConsoleDevice.ParameterCount = 255;
         m.ConsoleDevice.SavedColumn = m.ConsoleDevice.SavedRow = 255;
         m.ConsoleDevice.BytesPerSecond = 0;
       },
       [] { ConsoleDeviceWrite("\x1b[u*\x1b[99;99H*", 13); },
       [](const MachineBlock& m, const auto&, const auto&) {
         return m.Display.CursorColumn < ScreenColumns && m.Display.CursorRow < ScreenTextRows;
       }},
      {"a power-off of no reason a program knows",
       [](MachineBlock& m) { m.PowerOff.store(0xDEADBEEF); },
       [] {},
       [](const MachineBlock&, const auto&, const auto&) { return PowerOffReason() == 15u; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Field);
    TestMachine machine;
    c.Damage(Machine());
    // Copied after the damage and before the use, so that a difference can only come from the use.
    std::vector<uint8_t> mouse = BytesOf(Machine().Mouse);
    std::vector<uint8_t> published = BytesOf(Machine().Published);
    c.Use();
    EXPECT_TRUE(c.Unharmed(Machine(), mouse, published));
  }
}

// On the real clock, where a wait that nothing bounds would last.
class DamagedBlockOnTheRealClock : public ::testing::Test {
 protected:
  void SetUp() override { ReplaceMachineClock(&Real); }
  // Runs before the members are destroyed, so the machine is not left with a pointer to a dead
  // clock.
  void TearDown() override { ReplaceMachineClock(nullptr); }
  TestMachine machine;
  // Declared after machine, because members are built in order and this one takes the address of
  // the block's PowerOff. Through it a power-off can end a sleep early.
  RealClock Real{MonotonicNanos(), &Machine().PowerOff};
};

TEST_F(DamagedBlockOnTheRealClock, APaceDeadlineFarAheadIsNotBelieved) {
  Machine().ConsoleDevice.BytesPerSecond = 0xFFFFFFFF;
  // 2^62 ns is about 146 years ahead; a write that waited for it would never return.
  Machine().ConsoleDevice.PaceDeadline = 1ull << 62;
  uint64_t start = MonotonicNanos();
  ConsoleDeviceWrite("abc", 3);
  Machine().ConsoleDevice.BytesPerSecond = 3600;
  // Set again, since the first write may have moved the deadline. At 3600 a second three bytes
  // take under 1 ms, well inside the 100 ms limit.
  Machine().ConsoleDevice.PaceDeadline = 1ull << 62;
  ConsoleDeviceWrite("abc", 3);
  EXPECT_LT(MonotonicNanos() - start, Second / 10) << "three bytes at 3600 a second";
}

TEST_F(DamagedBlockOnTheRealClock, EverySleepWakesForAPowerOff) {
  std::thread host([] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    RequestPowerOff(15);
  });
  uint64_t start = MonotonicNanos();
  // An hour's sleep that the request after 50 ms must cut short; the limit of one second leaves
  // room for a slow host.
  MachineSleepFor(3600 * Second);
  host.join();
  EXPECT_LT(MonotonicNanos() - start, Second);
}

TEST_F(DamagedBlockOnTheRealClock, AnInputLockWhoseHolderDiedIsTakenBack) {
#ifdef VMQ_THREAD_SANITIZER
  GTEST_SKIP() << "the thread sanitizer does not follow a robust lock taken back from a dead owner";
#endif
  // The thread ends while it still owns the lock. A robust mutex tells the next one to lock it
  // that the owner is dead, where an ordinary one would block for good.
  std::thread died([] { pthread_mutex_lock(&Machine().InputLock); });
  died.join();
  KeyboardPressKey(0x1E61);
  EXPECT_EQ(BiosReadKey(), 0x1E61);
}

TEST_F(DamagedBlockOnTheRealClock, AnInputLockHeldByAProgramThatStoppedIsNotWaitedForLong) {
  // The holder stopped with it: the others go on after a second.
  std::atomic<bool> release{false};
  // Set once the lock is taken, so that the key press below surely meets a held lock.
  std::atomic<bool> held{false};
  std::thread stopped([&] {
    pthread_mutex_lock(&Machine().InputLock);
    held = true;
    while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    pthread_mutex_unlock(&Machine().InputLock);
  });
  while (!held) std::this_thread::yield();
  uint64_t start = MonotonicNanos();
  KeyboardPressKey(0x3062);
  EXPECT_LT(MonotonicNanos() - start, 3 * Second);
  // Must come before the join: the thread keeps the lock and loops until it sees this.
  release = true;
  stopped.join();
  EXPECT_EQ(BiosReadKey(), 0x3062);
}

TEST(DamagedBlockFrames, AFrameLeftHalfWrittenIsWrittenOverByTheNextPublisher) {
  TestMachine machine;
  DisplayState frame{};
  uint32_t sequence = 0;
  // An odd sequence marks a frame being written, and the OR makes it odd whatever it was. A
  // publisher that merely added 1 at the start and 1 at the end would go from 1 to 3, still odd,
  // and readers would refuse its frame too.
  Machine().Published.Sequence.fetch_or(1);  // a publisher died halfway
  EXPECT_FALSE(ReadPublishedFrame(frame, sequence));
  Machine().Display.Cells[0].Character = 'Z';
  PublishDisplay();
  ASSERT_TRUE(ReadPublishedFrame(frame, sequence));
  EXPECT_EQ(frame.Cells[0].Character, 'Z');
}

}  // namespace
