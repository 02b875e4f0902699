#include "platform/host/locale_character_set.h"

#include <langinfo.h>
#include <locale.h>

#include <cctype>
#include <cstdlib>

namespace {

// The locale's name for characters, as setlocale(LC_CTYPE, "") would take it.
std::string CharacterLocaleName() {
  for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const char* value = std::getenv(variable);
    if (value != nullptr && *value != '\0') return value;
  }
  return "C";
}

}  // namespace

std::string LocaleCharacterSet() {
  // A locale object of its own: the program's own locale stays the C locale it runs in.
  if (locale_t locale = newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(nullptr))) {
    std::string characterSet = nl_langinfo_l(CODESET, locale);
    freelocale(locale);
    return characterSet;
  }
  // Not installed here; the terminal may still follow the name: "language_TERRITORY.SET@variant".
  std::string name = CharacterLocaleName();
  size_t dot = name.find('.');
  if (dot == std::string::npos) return name == "C" || name == "POSIX" ? "ANSI_X3.4-1968" : "";
  return name.substr(dot + 1, name.find('@', dot) - dot - 1);
}

bool IsUtf8CharacterSet(const std::string& characterSet) {
  std::string letters;
  for (char c : characterSet)
    if (c != '-' && c != '_') letters += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return letters == "utf8";
}

std::string NonUtf8LocaleLine() {
  std::string characterSet = LocaleCharacterSet();
  if (IsUtf8CharacterSet(characterSet)) return "";
  if (characterSet.empty()) characterSet = "unknown";
  return "vmq: the locale's character set is " + characterSet +
         ", not UTF-8; the screen is drawn in UTF-8 and needs a UTF-8 terminal (LANG=C.UTF-8, for example)";
}
