// What the environment tells the host about the terminal: whether the pointer is to reach the
// programs (VMQ_MOUSE, GNU screen's STY), and whether the locale is UTF-8.
#include <gtest/gtest.h>

#include <string>

#include "platform/host/host.h"
#include "platform/host/locale_character_set.h"
#include "platform/machine/machine.h"
#include "tests/support/scoped_environment.h"

namespace {

TEST(TerminalSettings, TheMouseIsOffUnderGnuScreenUnlessAsked) {
  struct Case {
    const char* Mouse;   // VMQ_MOUSE, or unset
    const char* Screen;  // STY, or unset
    bool On;
  };
  const Case cases[] = {
      {nullptr, nullptr, true},
      {nullptr, "4242.pts-1.host", false},
      {"", "4242.pts-1.host", false},
      {nullptr, "", true},
      {"on", "4242.pts-1.host", true},
      {"off", nullptr, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.Mouse ? c.Mouse : "(unset)") + " " + (c.Screen ? c.Screen : "(unset)"));
    ScopedEnvironment mouse("VMQ_MOUSE", c.Mouse);
    ScopedEnvironment screen("STY", c.Screen);
    EXPECT_EQ(MouseFromEnvironment(), c.On);
  }
  for (const char* wrong : {"ON", "1", "yes", "on "}) {
    SCOPED_TRACE(wrong);
    ScopedEnvironment mouse("VMQ_MOUSE", wrong);
    try {
      MouseFromEnvironment();
      ADD_FAILURE() << "taken";
    } catch (const MachineSetupError& error) {
      EXPECT_EQ(std::string(error.what()).find(std::string("VMQ_MOUSE=") + wrong + " is not a value it takes: on or off"), 0u)
          << error.what();
    }
  }
}

TEST(TerminalSettings, ALocaleThatIsNotUtf8IsSaidInOneLine) {
  struct Case {
    const char* All;
    const char* Characters;
    const char* Language;
    bool Said;
  };
  const Case cases[] = {
      {nullptr, nullptr, nullptr, true},            // the C locale: ASCII
      {nullptr, nullptr, "C", true},
      {nullptr, nullptr, "C.UTF-8", false},
      {nullptr, nullptr, "xx_YY.utf8", false},       // not installed here: its name says it
      {nullptr, nullptr, "xx_YY.ISO-8859-1", true},
      {nullptr, nullptr, "xx_YY.UTF-8@euro", false},
      {nullptr, "C.UTF-8", "C", false},              // LC_CTYPE before LANG
      {"C", "C.UTF-8", "C.UTF-8", true},             // LC_ALL before both
      {"", "", "C.UTF-8", false},                    // empty is unset
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.All ? c.All : "-") + " " + (c.Characters ? c.Characters : "-") + " " +
                 (c.Language ? c.Language : "-"));
    ScopedEnvironment all("LC_ALL", c.All);
    ScopedEnvironment characters("LC_CTYPE", c.Characters);
    ScopedEnvironment language("LANG", c.Language);
    std::string line = NonUtf8LocaleLine();
    EXPECT_EQ(!line.empty(), c.Said) << line;
    if (c.Said) {
      EXPECT_EQ(line.find("vmq: the locale's character set is "), 0u) << line;
      EXPECT_NE(line.find("not UTF-8"), std::string::npos) << line;
      EXPECT_EQ(line.find('\n'), std::string::npos);
    }
  }
}

}  // namespace
