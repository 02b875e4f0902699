// The catalogue of MAGSHELL's built-in animation streams (content/builtins/catalogue.txt): the
// facts of each stream, one a line, which vmq-check-stream --builtins holds it to. Unlike the
// players' streams, a built-in stream may go on from another (B begins where A stopped), so it
// is played after that one; and it runs through phases (drawing, typing, a scrolling finale)
// whose lines and counts are facts of their own.
//
//   # stream        fact       values
//   BuiltInStreamB  after      BuiltInStreamA        played after that stream, from its end
//   BuiltInStreamA  counts     lines 738 distinct 271 bytes 54405 longest 128
//   BuiltInStreamA  colours    0 1 30 31 34 37 40 44 47   the parameters of its colour sequences
//                                                    (of lines A-B only, when a range comes
//                                                    first), each sequence with 1 to 3
//   BuiltInStreamA  positions  329                   cursor positions (\e[r;cH, \e[H and the like)
//   BuiltInStreamA  scrolled   0                     rows scrolled
//   BuiltInStreamC  column80   32 27 rows 5-12       bytes drawn in column 80, of them followed
//                                                    by a move right, and the rows they are on
//   BuiltInStreamA  delays     22:3 23:7 24:50       lines of a restore and N saves: how many
//   BuiltInStreamC  starts     restore 429 up 59     lines that begin with a restore, a move up
//   BuiltInStreamA  draws      rows 3-25 columns 1-63    where every byte it draws lands
//   BuiltInStreamA  phase      1-61 drawing          no save but one that ends a line
//   BuiltInStreamA  phase      268-738 typing one 409 two 0 saves 21-23 delays 60
//                                                    lines of one and of two typed characters
//                                                    (a line of one holding saves in that
//                                                    range), and the delay lines among them
//   BuiltInStreamB  phase      297-448 scrolling 56  rows scrolled by those lines
//   BuiltInStreamB  copies     298-448 Vuno3Anim1 27-177   those lines are that stream's
//   BuiltInStreamA  begins     position 10 1 right 24      the first line's first sequences:
//                                                    position R C, position (any), right N,
//                                                    restore, text N (N drawn bytes)
//   BuiltInStreamA  ends       save                  the last line ends "\e[s" (save) or "\e[0m" (0m)
//   BuiltInStreamC  cursor     25 1                  where the last line end leaves the cursor
//
// Every built-in stream is also held to never erasing the screen.
#pragma once

#include <map>
#include <string>
#include <vector>

struct BuiltInFact {
  std::string Stream;
  std::string Name;
  std::vector<std::string> Values;
  int Line = 0;
};

struct BuiltInCatalogue {
  std::vector<BuiltInFact> Facts;
  std::vector<std::string> Errors;
  bool Has(const std::string& stream) const;
  // The stream a stream is played after, or "".
  std::string After(const std::string& stream) const;
  // The streams the facts of a stream name (after, copies).
  std::vector<std::string> Named(const std::string& stream) const;
};

BuiltInCatalogue ReadBuiltInCatalogue(const std::string& path);

// The facts a stream breaks, each as "fact: what it is, what the catalogue says". streams holds
// the lines of every stream given, by name (those a fact names among them).
std::vector<std::string> CheckBuiltInStream(const BuiltInCatalogue& catalogue, const std::string& name,
                                            const std::map<std::string, std::vector<std::string>>& streams);
