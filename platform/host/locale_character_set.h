// Whether the locale the program was started in speaks UTF-8. The screen goes to the terminal in
// UTF-8 whatever the locale says (tmux and most terminals are UTF-8 anyway), but a terminal that
// follows a locale of another character set shows every line drawing as garbage: it is said once,
// before the screen is taken.
#pragma once

#include <string>

// The character set of the locale that LC_ALL, LC_CTYPE and LANG name, in that order ("C" when
// none does): as the C library knows it, or as the name says for a locale it does not have.
std::string LocaleCharacterSet();

// "UTF-8", "utf8", "UTF8" ...
bool IsUtf8CharacterSet(const std::string& characterSet);

// The line that says the locale is not UTF-8 (without its line end); empty when it is.
std::string NonUtf8LocaleLine();
