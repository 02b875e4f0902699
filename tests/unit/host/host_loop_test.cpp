// The host loop on a fake clock and a fake front end (and, where the terminal's own input is the
// point, the terminal front end over a pseudo-terminal): the frame limit, no output while nothing
// changes, the blink, the Esc timeout, the bell, the power-off grace, suspend and resume.
#include "platform/host/host_loop.h"

#include <gtest/gtest.h>
#include <pty.h>
#include <signal.h>
#include <unistd.h>

#include <memory>
#include <optional>
#include <string>

#include "platform/bios/keyboard_bios.h"
#include "platform/console/console.h"
#include "platform/host/terminal_front_end.h"
#include "platform/machine/machine.h"
#include "tests/support/fake_clock.h"
#include "tests/support/fake_front_end.h"
#include "tests/support/test_machine.h"

namespace {

// Times on the loop's clock are in nanoseconds.
constexpr uint64_t Millisecond = 1000000ull;
constexpr uint64_t Second = 1000 * Millisecond;

// Runs one host loop with its surroundings replaced. The callbacks only record what the loop asked
// for, so a test reads Stops, ChildSignals and PlugPulled afterwards. Ending goes the other way:
// the loop asks it whether the program has begun to end.
class HostLoopTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(pipe2(Stop, O_CLOEXEC), 0); }
  void TearDown() override {
    close(Stop[0]);
    close(Stop[1]);
  }

  // The callbacks capture this fixture, so the loop must not run after the fixture is gone. A test
  // calls this before it uses RunUntilIdle or RunUntil, which go through TheLoop.
  HostLoop& Loop(FrontEnd& front) {
    HostLoopActions actions;
    actions.StopProcess = [this] { ++Stops; };
    actions.SignalChild = [this](int signal) { ChildSignals.push_back(signal); };
    actions.ProgramEnding = [this] { return Ending; };
    actions.PullThePlug = [this](int exitCode) { PlugPulled = exitCode; };
    TheLoop = std::make_unique<HostLoop>(front, TheClock, Signals, HostNoticeDescriptor(), Stop[0], actions);
    return *TheLoop;
  }
  // Turns of the loop until it has nothing left to do but wait for a descriptor.
  void RunUntilIdle() {
    // The limit turns a loop that keeps waking itself into a failed test instead of one that
    // hangs.
    for (int turn = 0; turn < 10000; ++turn) {
      TheLoop->RunOnce();
      if (TheClock.WouldBlockForever) return;
    }
    FAIL() << "the loop never came to rest";
  }
  // Turns of the loop until the clock reaches the time, the loop waking itself on the way.
  void RunUntil(uint64_t time) {
    // The horizon holds only during this call. When a turn finds nothing to wake for, the clock is
    // put at the target by hand, which also ends the while loop.
    TheClock.Horizon = time;
    while (TheClock.Time < time) {
      TheLoop->RunOnce();
      if (TheClock.WouldBlockForever) TheClock.Time = time;
    }
    TheClock.Horizon = NoDeadline;
  }
  // All cells get the same character, so cell 0 alone tells which state a frame shows. Attributes
  // stay as they were.
  static void DrawCharacter(uint8_t character) {
    for (VideoCell& cell : Machine().Display.Cells) cell.Character = character;
    PublishDisplay();
  }

  TestMachine machine;
  FakeClock TheClock;
  PipeSignals Signals;
  int Stop[2] = {-1, -1};
  std::unique_ptr<HostLoop> TheLoop;
  int Stops = 0;
  std::vector<int> ChildSignals;
  bool Ending = false;
  // Empty means the plug was not pulled, which a plain exit code could not express.
  std::optional<int> PlugPulled;
};

TEST_F(HostLoopTest, AtMostAbout70FramesASecondAndTheLastStateAlwaysReachesTheFrontEnd) {
  FakeFrontEnd front(TheClock);
  Loop(front);
  // A guest that changes the screen every millisecond for a second.
  for (int step = 0; step < 1000; ++step) {
    // Neighbouring steps give different letters, so each publication is a real change.
    DrawCharacter(static_cast<uint8_t>('A' + step % 26));
    RunUntil(TheClock.Time + Millisecond);
  }
  size_t frames = front.Frames().size();
  // A second at about 70 frames gives some 70 frames, plus the one shown at the start. The lower
  // bound catches a loop that saves too many frames.
  EXPECT_LE(frames, 71u);
  EXPECT_GE(frames, 65u);
  RunUntilIdle();
  // The last step may fall between two frames, so the loop had to run on until idle. 999 % 26 is
  // 11, which makes the last letter L.
  EXPECT_EQ(front.Frames().back().Image->Cells[0].Character, 'A' + 999 % 26);
}

TEST_F(HostLoopTest, NothingIsShownAndNothingWakesWhileNothingChanges) {
  FakeFrontEnd front(TheClock);
  Loop(front);
  RunUntilIdle();
  ASSERT_EQ(front.Frames().size(), 1u) << "the first frame";
  EXPECT_EQ(TheLoop->NextWake(), NoDeadline);
  int waits = TheClock.Waits;
  // The clock jumps a minute ahead without a turn of the loop, so any redraw on a timer would now
  // be overdue and would show up as an extra frame.
  TheClock.Time += 60 * Second;
  RunUntilIdle();
  EXPECT_EQ(front.Frames().size(), 1u);
  EXPECT_EQ(TheClock.Waits, waits + 1) << "one turn, and it waits for a descriptor again";
  // Publishing what is already shown shows nothing new either.
  PublishDisplay();
  RunUntilIdle();
  EXPECT_EQ(front.Frames().size(), 1u);
}

TEST_F(HostLoopTest, BlinkingCellsBlinkOnA32FramePeriod) {
  FakeFrontEnd front(TheClock);
  Loop(front);
  Machine().Display.Cells[0] = VideoCell{'B', 0x8F};  // blinking white on black
  PublishDisplay();
  // A blinking cell keeps a wake-up pending, so RunUntilIdle would fail here. Sixteen frames at
  // about 70 a second last some 0.23 s, which fits eight changes into the two seconds.
  RunUntil(2 * Second);
  std::vector<FakeFrontEnd::Shown> frames = front.Frames();
  ASSERT_GE(frames.size(), 8u);
  for (size_t i = 1; i < frames.size(); ++i) {
    SCOPED_TRACE(i);
    const ScreenCellImage& cell = frames[i].Image->Cells[0];
    // The hidden phase is recognised by the text taking the colour of its background. White on
    // black keeps the two apart in the visible phase.
    bool hidden = cell.Foreground == cell.Background;
    EXPECT_EQ(frames[i].Time % BlinkHalfPeriodNanos, 0u) << "on the VGA's frame count";
    EXPECT_EQ(hidden, (frames[i].Time / BlinkHalfPeriodNanos) % 2 == 1) << "16 frames shown, 16 not";
    EXPECT_EQ(frames[i].Time - frames[i - 1].Time, BlinkHalfPeriodNanos);
  }
  // Without blinking cells the loop rests again.
  Machine().Display.Cells[0].Attribute = 0x0F;
  PublishDisplay();
  RunUntilIdle();
  EXPECT_EQ(TheLoop->NextWake(), NoDeadline);
}

TEST_F(HostLoopTest, FramesComeWholeWhileAGuestKeepsWriting) {
  // The host loop in its own thread, on the real clock, while a guest rewrites the whole screen
  // as fast as it can: every frame shown is one the guest published, and the last one is shown.
  FakeFrontEnd front(TheClock);
  RealClock realClock(MonotonicNanos(), nullptr);
  HostLoopActions actions;
  // No signal is sent in this test, so SignalChild and ProgramEnding stay unset.
  actions.StopProcess = [] {};
  actions.PullThePlug = [](int) {};
  HostLoop loop(front, realClock, Signals, HostNoticeDescriptor(), Stop[0], actions);
  std::thread host([&] { loop.Run(); });
  for (int round = 0; round < 3000; ++round) {
    uint8_t character = static_cast<uint8_t>(round % 200 + 32);
    for (VideoCell& cell : Machine().Display.Cells) cell.Character = character;
    // The cursor column is derived from the character, so a frame that took its cells from one
    // round and its cursor from another is found out too.
    Machine().Display.CursorColumn = character % 80;
    PublishDisplay();
  }
  // A byte in the stop pipe ends Run. After the join no frame can be added, so the list read next
  // is final.
  char stop = 1;
  ASSERT_EQ(write(Stop[1], &stop, 1), 1);
  host.join();
  std::vector<FakeFrontEnd::Shown> frames = front.Frames();
  ASSERT_FALSE(frames.empty());
  for (const FakeFrontEnd::Shown& frame : frames) {
    uint8_t first = frame.Image->Cells[0].Character;
    for (const ScreenCellImage& cell : frame.Image->Cells) ASSERT_EQ(cell.Character, first) << "a torn frame";
    // A blank frame may be the screen from before the guest's first round, whose cursor is not
    // tied to the character.
    if (first != ' ') {
      ASSERT_EQ(frame.Image->Cursor.Column, first % 80);
    }
  }
  EXPECT_EQ(frames.back().Image->Cells[0].Character, 2999 % 200 + 32);
}

TEST_F(HostLoopTest, ADisplayFullOfNonsenseIsDrawnInsideTheScreen) {
  FakeFrontEnd front(TheClock);
  Loop(front);
  DisplayState& display = Machine().Display;
  display.CursorColumn = 255;
  display.CursorRow = 255;
  display.CursorStartLine = 0x1F;
  display.CursorEndLine = 0xFF;
  display.BlinkEnabled = 7;
  for (uint8_t& entry : display.AttributePalette) entry = 255;
  // Every colour gets the same value, so the expected background is white whichever entry the
  // palette leads to.
  for (auto& colour : display.Dac)
    for (uint8_t& component : colour) component = 0xFF;
  for (VideoCell& cell : display.Cells) cell = VideoCell{0xFF, 0xFF};
  PublishDisplay();
  // The cells have their blink bit set, so the loop is run for a fixed time and not until idle.
  RunUntil(Second);
  ASSERT_FALSE(front.Frames().empty());
  const ScreenImage& image = *front.Frames().back().Image;
  EXPECT_EQ(image.Cursor.Style, CursorStyle::Hidden) << "a cursor below the screen is not shown";
  EXPECT_EQ(image.Cells[0].Background, (RgbColour{255, 255, 255})) << "six-bit values, widened";
}

TEST_F(HostLoopTest, APowerOffWakesTheChildEndsItAfterThreeSecondsAndPullsThePlugThreeLater) {
  FakeFrontEnd front(TheClock);
  Loop(front);
  RunUntilIdle();
  uint64_t start = TheClock.Time;
  Signals.Send(SIGTERM);
  TheLoop->RunOnce();
  EXPECT_EQ(PowerOffReason(), static_cast<uint32_t>(SIGTERM));
  EXPECT_EQ(ChildSignals, std::vector<int>{SIGCONT}) << "a stopped child is woken to end by itself";
  // Each deadline is checked a millisecond before or after it falls due, so acting too early and
  // acting too late both fail.
  RunUntil(start + PowerOffGraceNanos - Millisecond);
  EXPECT_EQ(ChildSignals.size(), 1u);
  RunUntil(start + PowerOffGraceNanos + Millisecond);
  EXPECT_EQ(ChildSignals, (std::vector<int>{SIGCONT, SIGKILL})) << "the child that did not end is ended";
  EXPECT_FALSE(PlugPulled) << "the host's own program goes on to its end";
  // Ending has stayed false, so the second grace runs out as well. The exit code is 128 plus the
  // signal number, 143 for SIGTERM.
  RunUntil(start + 2 * PowerOffGraceNanos + Millisecond);
  EXPECT_EQ(PlugPulled, 128 + SIGTERM) << "it never began to end";
}

TEST_F(HostLoopTest, AProgramThatHasBegunToEndIsNeverCutShort) {
  FakeFrontEnd front(TheClock);
  Loop(front);
  Signals.Send(SIGINT);
  TheLoop->RunOnce();
  uint64_t start = TheClock.Time;
  RunUntil(start + PowerOffGraceNanos + Millisecond);
  // Set between the two deadlines: the child's grace is over, the plug's is still running. The
  // missing wake-up at the end shows that the second deadline was dropped, not just put off.
  Ending = true;  // its exit procedures run: the renames back take their time
  RunUntil(start + 60 * Second);
  EXPECT_FALSE(PlugPulled);
  EXPECT_EQ(TheLoop->NextWake(), NoDeadline);
}

TEST_F(HostLoopTest, ASecondSignalNeitherChangesTheReasonNorStartsTheGraceAgain) {
  FakeFrontEnd front(TheClock);
  Loop(front);
  Signals.Send(SIGHUP);
  TheLoop->RunOnce();
  uint64_t start = TheClock.Time;
  RunUntil(start + Second);
  // This comes one second into the grace. Had it started the grace again, the plug would still be
  // in at the time checked below; had it replaced the reason, the code would be 130 and not 129.
  Signals.Send(SIGINT);
  RunUntil(start + 2 * PowerOffGraceNanos + Millisecond);
  EXPECT_EQ(PlugPulled, 128 + SIGHUP);
  EXPECT_EQ(ChildSignals, (std::vector<int>{SIGCONT, SIGKILL}));
}

TEST_F(HostLoopTest, SuspendGivesTheFrontEndBackAndResumeRepaints) {
  FakeFrontEnd front(TheClock);
  Loop(front);
  RunUntilIdle();
  size_t frames = front.Frames().size();
  Signals.Send(SIGTSTP);
  // StopProcess only counts here, so the turn returns and the test itself sends the SIGCONT that
  // would wake a stopped process.
  TheLoop->RunOnce();
  EXPECT_EQ(front.Suspends, 1);
  EXPECT_EQ(Stops, 1) << "the process stops once the front end is given back";
  Signals.Send(SIGCONT);
  RunUntilIdle();
  EXPECT_EQ(front.Resumes, 1);
  EXPECT_EQ(front.Frames().size(), frames + 1) << "the screen is drawn again, unchanged as it is";
  EXPECT_EQ(PowerOffReason(), 0u);
}

TEST_F(HostLoopTest, AFrontEndThatGoesAwayIsAHangUp) {
  FakeFrontEnd front(TheClock);
  Loop(front);
  front.IsGone = true;
  TheLoop->RunOnce();
  EXPECT_EQ(PowerOffReason(), static_cast<uint32_t>(SIGHUP));
}

TEST_F(HostLoopTest, KeysAndThePointerReachTheMachine) {
  FakeFrontEnd front(TheClock);
  Loop(front);
  TerminalInputEvent key;
  key.KeyWord = 0x1C0D;
  front.Type(key);
  TerminalInputEvent pointer;
  pointer.EventKind = TerminalInputEvent::Kind::Mouse;
  pointer.Column = 10;
  pointer.Row = 5;
  // The first report only sets where the pointer is. The step from column 10 to 12 moves X from
  // 320 to 354, and the same report carries the button press.
  front.Type(pointer);
  pointer.Column = 12;
  pointer.Buttons = 1;
  front.Type(pointer);
  RunUntilIdle();
  ASSERT_TRUE(BiosKeyWaiting());
  EXPECT_EQ(BiosReadKey(), 0x1C0D);
  EXPECT_EQ(Machine().Mouse.X, 320 + 2 * 17) << "two cells to the right";
  EXPECT_EQ(Machine().Mouse.PressCount[0], 1);
}

TEST_F(HostLoopTest, WhatIsTypedUnderTheNoticeNeverReachesThePrograms) {
  // Space at the notice, then the window grows: the screen under it must not have gone by.
  FakeFrontEnd front(TheClock);
  Loop(front);
  front.NoticeShown = true;
  TerminalInputEvent space;
  space.KeyWord = 0x3920;
  front.Type(space);
  TerminalInputEvent pointer;
  pointer.EventKind = TerminalInputEvent::Kind::Mouse;
  // A press at column 10 and a release at column 30 would leave both a click and a motion behind
  // if either report got through.
  for (auto [column, buttons] : {std::pair{10, 1}, std::pair{30, 0}}) {
    pointer.Column = column;
    pointer.Row = 5;
    pointer.Buttons = static_cast<uint16_t>(buttons);
    front.Type(pointer);
  }
  TerminalInputEvent ctrlC;
  ctrlC.EventKind = TerminalInputEvent::Kind::CtrlBreak;
  front.Type(ctrlC);
  RunUntilIdle();
  EXPECT_EQ(Machine().Mouse.PressCount[0], 0) << "no click";
  EXPECT_EQ(Machine().Mouse.X, 320) << "no motion";
  EXPECT_TRUE(BiosTakeBreak()) << "Ctrl-C still breaks: the way out";
  // The break's word must come first and alone. The Space was typed before it, so a Space that had
  // been kept would be read here instead.
  ASSERT_TRUE(BiosKeyWaiting());
  EXPECT_EQ(BiosReadKey(), 0x0000) << "the break's own key word";
  EXPECT_FALSE(BiosKeyWaiting()) << "and not the Space";

  front.NoticeShown = false;
  // Column 31 sets the position anew and 33 moves two cells from it. Had column 30 been remembered
  // from under the notice, the pointer would have moved three cells, to 371.
  for (int column : {31, 33}) {
    pointer.Column = column;
    front.Type(pointer);
  }
  front.Type(space);
  RunUntilIdle();
  EXPECT_EQ(Machine().Mouse.X, 320 + 2 * 17) << "the first report after the notice only tells where the pointer is";
  ASSERT_TRUE(BiosKeyWaiting());
  EXPECT_EQ(BiosReadKey(), 0x3920);
}

// The terminal front end over a pseudo-terminal whose other side the test reads and writes.
class TerminalLoopTest : public HostLoopTest {
 protected:
  // The base goes first because Loop hands on the stop pipe it opens. The window of 30 rows by 100
  // columns has room for the whole 25 by 80 screen.
  void SetUp() override {
    HostLoopTest::SetUp();
    int slave = -1;
    winsize size{30, 100, 0, 0};
    ASSERT_EQ(openpty(&Master, &slave, nullptr, nullptr, &size), 0);
    Front = std::make_unique<TerminalFrontEnd>(slave, slave, true);
    Loop(*Front);
  }
  void TearDown() override {
    // The loop works on the front end and the front end on the terminal, so they go in that order,
    // with the master side still open until both are gone.
    TheLoop.reset();
    Front.reset();
    close(Master);
    HostLoopTest::TearDown();
  }
  void UserTypes(const std::string& bytes) { ASSERT_EQ(write(Master, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size())); }
  std::string TerminalReceived() {
    std::string bytes;
    char chunk[65536];
    pollfd readable{Master, POLLIN, 0};
    // The zero timeout takes only what has already arrived and never waits. Tests also call this
    // just to throw away earlier output.
    while (poll(&readable, 1, 0) > 0) {
      ssize_t got = read(Master, chunk, sizeof chunk);
      if (got <= 0) break;
      bytes.append(chunk, static_cast<size_t>(got));
    }
    return bytes;
  }
  // Reading empties the buffer, so the next case starts without keys left over from this one.
  std::vector<uint16_t> KeysInBuffer() {
    std::vector<uint16_t> keys;
    while (BiosKeyWaiting()) keys.push_back(BiosReadKey());
    return keys;
  }

  int Master = -1;
  std::unique_ptr<TerminalFrontEnd> Front;
};

TEST_F(TerminalLoopTest, ALoneEscIsTheEscKeyOnlyAfterItsTimeout) {
  RunUntilIdle();
  TerminalReceived();
  struct Case {
    const char* Name;
    std::string First, Later;   // bytes, and bytes after the timeout when Later is not empty
    std::vector<uint16_t> Keys;
  };
  const Case cases[] = {
      {"a lone Esc", "\x1b", "", {0x011B}},
      {"the Up key in one piece", "\x1b[A", "", {0x4800}},
      {"Esc, then a bracket after the timeout", "\x1b", "[", {0x011B, 0x1A5B}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    UserTypes(c.First);
    // This is real time, which only the pty needs. The fake clock stands still meanwhile, so none
    // of the Esc timeout passes.
    usleep(20000);  // the pty hands the bytes over
    TheLoop->RunOnce();
    // A single Esc byte may be the start of a longer sequence, such as the one for Up, so no key
    // may come out yet.
    if (c.First == "\x1b") {
      EXPECT_TRUE(KeysInBuffer().empty()) << "held back until the timeout";
      EXPECT_NE(Front->InputDeadline(), NoDeadline) << "the loop wakes for the timeout";
    }
    RunUntil(TheClock.Time + EscapeTimeoutMilliseconds * Millisecond + Millisecond);
    // Once the timeout has made the Esc a key of its own, the bracket must arrive as a plain key
    // and not as the second byte of a sequence.
    if (!c.Later.empty()) {
      UserTypes(c.Later);
      usleep(20000);
      TheLoop->RunOnce();
    }
    EXPECT_EQ(KeysInBuffer(), c.Keys);
  }
}

TEST_F(TerminalLoopTest, TheBellReachesTheTerminalThoughNothingElseChanges) {
  InitConsole();
  RunUntilIdle();
  // Throws away the output of the first frame, so that the bell must be the only byte left to
  // read. It changes no cell, so no frame would carry it.
  TerminalReceived();
  WriteText("\a");
  RunUntilIdle();
  EXPECT_EQ(TerminalReceived(), "\a");
}

TEST_F(TerminalLoopTest, ATerminalThatReadsNothingNeitherBlocksTheLoopNorHoldsBackASignal) {
  // Frames pile up on a terminal nobody reads; the loop goes on and the signal ends the run.
  for (int frame = 0; frame < 200; ++frame) {
    for (VideoCell& cell : Machine().Display.Cells) cell = VideoCell{static_cast<uint8_t>('a' + frame % 26), static_cast<uint8_t>(frame)};
    PublishDisplay();
    // A full frame interval for each change makes every one of them due, so output keeps being
    // produced while the test reads none of it.
    RunUntil(TheClock.Time + FrameIntervalNanos);
  }
  EXPECT_GT(Front->PendingOutput(), 0u) << "the terminal's buffer is full";
  Signals.Send(SIGTERM);
  // One turn has to be enough: the signal must be noticed while output is still waiting.
  TheLoop->RunOnce();
  EXPECT_EQ(PowerOffReason(), static_cast<uint32_t>(SIGTERM));
  // Measured on the real clock, because Restore deals with a real terminal and the fake clock
  // would not advance by itself.
  uint64_t start = MonotonicNanos();
  Front->Restore();
  EXPECT_LT(MonotonicNanos() - start, 2 * Second) << "the end does not wait for the terminal for ever";
  termios modes{};
  // Both sides of a pseudo-terminal share one set of line modes, so they can be read from the
  // master.
  ASSERT_EQ(tcgetattr(Master, &modes), 0);
  EXPECT_NE(modes.c_lflag & ICANON, 0u) << "the line modes are back";
}

}  // namespace
