// How the shell starts another program, and the one thing it hands over: the command line.
#pragma once

#include <string>

// The command tail of a child: one decimal digit, or nothing.
struct ChildArgument {
  std::string Text;
};

inline const ChildArgument NoArgument{};
inline ChildArgument DigitArgument(char digit) { return ChildArgument{std::string(1, digit)}; }

// Starts the program from the current directory with the argument and waits for its end. The
// run-time's handlers are given back meanwhile; whether the start worked, and the child's exit
// code, are not read. The music plays on.
void RunChildProgram(const std::string& name, const ChildArgument& argument);
