// A program of the test suite that opens the article reader as the shell will: the start-up
// pieces the reader relies on, then ShowArticle for the record number of its argument. After
// the reader returns it waits for one key, so that the screen it left can be looked at, and
// ends with exit code 0.
#include "common/text_record.h"
#include "platform/console/console.h"
#include "platform/keyinput/keyinput.h"
#include "platform/runtime/runtime.h"
#include "platform/windows/windows.h"
#include "shell/article_reader.h"

namespace {

void ArticleProgramMain() {
  InitConsole();
  InitFastScreen();
  InitKeyInput();
  SetBackgroundColor(0);
  ShowArticle(ParseNumber(ParamStr(1)));
  ReadRawKey();
}

}  // namespace

int main(int argc, char** argv) { RunProgram(argc, argv, ArticleProgramMain); }
