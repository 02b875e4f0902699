// The run-time's text files: the 128-byte buffer and how it reaches the device, the console
// device behind "CON", and the I/O results of each failure.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/runtime/text_file.h"
#include "tests/support/test_machine.h"

namespace {

// Follows text from the file buffer to the device and checks the error each failure leaves. Pieces
// holds one string for each device call, filled by RecordPiece once a test has put it in
// file.Device; other tests look at the display cells or at IOResult. Reading IOResult also clears
// it, so SetUp reads it to drop an old error and TearDown expects that none is left.
std::vector<std::string> Pieces;

int RecordPiece(TextFile&, const char* bytes, size_t count) {
  Pieces.emplace_back(bytes, count);
  return 0;
}

class TextFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    IOResult();
    Pieces.clear();
  }
  void TearDown() override { EXPECT_EQ(IOResult(), 0); }
  TestMachine machine;
};

TEST_F(TextFiles, ALongLineReachesTheDeviceInThreeWrites) {
  TextFile file;
  Assign(file, "CON");
  Rewrite(file);
  ASSERT_EQ(IOResult(), 0);
  file.Device = RecordPiece;
  // With its line end this is 257 bytes: 128, 128 and a last "\n" alone. That piece goes out
  // before "short" is added, so each call empties the buffer when it ends.
  WriteLn(file, std::string(255, 'a'));
  WriteLn(file, "short");
  Write(file, "no line end");
  ASSERT_EQ(Pieces.size(), 5u);
  EXPECT_EQ(Pieces[0], std::string(128, 'a'));
  EXPECT_EQ(Pieces[1], std::string(127, 'a') + "\r");
  EXPECT_EQ(Pieces[2], "\n");
  EXPECT_EQ(Pieces[3], "short\r\n");
  EXPECT_EQ(Pieces[4], "no line end");
  Close(file);
}

TEST_F(TextFiles, ASequenceCutByTheBufferIsOneSequenceOnTheConsole) {
  Machine().Display.CursorRow = 0;
  TextFile file;
  Assign(file, "CON");
  Rewrite(file);
  // 124 blanks, then "\e[1;31m" across byte 128, then text.
  std::string line = std::string(124, ' ') + "\x1b[1;31mRED";
  line += std::string(255 - line.size(), '.');
  // The first 128 bytes end after the semicolon of the sequence, and "31m" comes with the next
  // write, so the parser has to keep its state between the two.
  WriteLn(file, line);
  Close(file);
  EXPECT_EQ(TestMachine::Cell(45, 2).Character, 'R') << "124 blanks wrap into row 2 at column 45";
  EXPECT_EQ(TestMachine::Cell(45, 2).Attribute, 0x0C);
  EXPECT_EQ(Machine().ConsoleDevice.ParserState, 0);
}

TEST_F(TextFiles, FailuresSetTheIOResult) {
  TextFile file;
  Write(file, "x");
  EXPECT_EQ(IOResult(), FileNotOpen);

  // This device opens normally and refuses the data, so the error appears at WriteLn and not at
  // Rewrite.
  Assign(file, "/dev/full");
  Rewrite(file);
  ASSERT_EQ(IOResult(), 0);
  WriteLn(file, "a line");
  EXPECT_EQ(IOResult(), DiskWriteError) << "a full disk is a short write";
  Close(file);
  EXPECT_EQ(IOResult(), 0);

  Assign(file, ".");
  Rewrite(file);
  EXPECT_EQ(IOResult(), DosAccessDenied) << "a directory of that name";
  Write(file, "x");
  EXPECT_EQ(IOResult(), FileNotOpen);

  // While an error is pending nothing is done.
  Write(file, "x");
  // The Write above left FileNotOpen unread, so Assign and Rewrite do nothing and the first error
  // is the one reported.
  Assign(file, "CON");
  Rewrite(file);
  EXPECT_FALSE(file.Open);
  EXPECT_EQ(IOResult(), FileNotOpen);
}

TEST_F(TextFiles, OpeningTheConsoleNeedsAFreeHandle) {
  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &saved), 0);
  rlimit low = saved;
  // A low limit keeps the loop that uses up the handles short.
  low.rlim_cur = 64;
  ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &low), 0);
  std::vector<int> taken;
  for (int fd; (fd = dup(0)) >= 0;) taken.push_back(fd);
  TextFile file;
  Assign(file, "CON");
  Rewrite(file);
  // The result is kept until the handles and the limit are restored, so a failed check cannot
  // leave later tests without handles.
  int result = IOResult();
  for (int fd : taken) close(fd);
  setrlimit(RLIMIT_NOFILE, &saved);
  EXPECT_EQ(result, DosTooManyOpenFiles);
}

TEST_F(TextFiles, TheConsoleLayerTakesTheStandardOutputOver) {
  // Static, so that the lambda can use it without a capture; it is cleared because it outlives the
  // test.
  static std::string taken;
  taken.clear();
  SetStandardOutputWriter([](std::string_view text) { taken += text; });
  WriteLn(Output(), "\x1b[2J plain");
  // Takes the writer off again, or later output would still go to this string.
  SetStandardOutputWriter(nullptr);
  EXPECT_EQ(taken, "\x1b[2J plain\r\n");
}

}  // namespace
