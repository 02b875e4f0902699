// Renames never replace a file.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/dos/dos.h"
#include "tests/support/scratch_directory.h"

namespace fs = std::filesystem;

namespace {

// Runs the DOS rename and execute calls against real files and compares the DOS error codes that
// come back. Write's stream is a temporary that closes at the end of its statement, so the text is
// on disk before a rename looks at it.
class DosRenameTest : public ::testing::Test {
 protected:
  static void Write(const std::string& name, const std::string& text) { std::ofstream(name) << text; }
  static std::string Read(const std::string& name) {
    std::ifstream file(name);
    return std::string(std::istreambuf_iterator<char>(file), {});
  }
  ScratchDirectory scratch{"rename"};
};

TEST_F(DosRenameTest, RenamesAndReportsDosErrors) {
  Write("A.DAT", "a");
  Write("B.EXE", "b");
  EXPECT_EQ(DosRename("A.DAT", "A.EXE"), DosSuccess);
  EXPECT_TRUE(fs::exists("A.EXE"));
  EXPECT_FALSE(fs::exists("A.DAT"));
  EXPECT_EQ(DosRename("MISSING.DAT", "C.EXE"), DosFileNotFound);
  // Both files exist here, so the call must fail and leave both contents as they were.
  EXPECT_EQ(DosRename("A.EXE", "B.EXE"), DosAccessDenied);
  EXPECT_EQ(Read("B.EXE"), "b") << "the target is never replaced";
  EXPECT_EQ(Read("A.EXE"), "a");
}

TEST(DosExecuteTest, MissingProgramsAndPathsAreNotStarted) {
  EXPECT_EQ(DosExecute("NO-SUCH-PROGRAM.EXE", ""), DosFileNotFound);
  // A name with a path gets the same code as a missing program.
  EXPECT_EQ(DosExecute("../escape.exe", "1"), DosFileNotFound);
}

}  // namespace
