/*
 * Checks the entries of the shell's menus for their wording, numbering and lengths. The fixture
 * runs the tables' Init functions before each of its tests, and Text and Texts turn the stored
 * characters into strings to compare. One test walks five tables, each described by a TableForm;
 * the others look at the story labels, at a few fixed entries and at how SetMenuItem cuts a long
 * text.
 */
#include "shell/menu_tables.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// Takes Length characters and looks for no terminator, so a wrong Length shows up in the
// comparisons.
std::string Text(const MenuItem& item) { return std::string(item.Text, item.Length); }

template <size_t Count>
std::vector<std::string> Texts(const MenuItemTable<Count>& table) {
  std::vector<std::string> texts;
  for (const MenuItem& item : table) texts.push_back(Text(item));
  return texts;
}

enum class Numbering { None, PointBlank, FourColumns };

// The form every entry of one table keeps.
struct TableForm {
  const char* Name;
  std::vector<std::string> Entries;
  Numbering Number;
  std::function<bool(int entry, int length)> LengthFits;  // entry 1-based
  bool TrailingBlanks;
};

// PointBlank gives "1. " and "10. "; FourColumns gives "1.  " and "10. ", so titles line up. The
// entry must stay below 1000, because 4 - number.size() is unsigned.
std::string NumberField(Numbering numbering, int entry) {
  std::string number = std::to_string(entry) + ".";
  if (numbering == Numbering::PointBlank) return number + " ";
  return number + std::string(4 - number.size(), ' ');
}

class MenuTables : public ::testing::Test {
 protected:
  void SetUp() override {
    InitTopTenMenu();
    InitArtMenu();
    InitInformationMenu();
    InitGalleryMenu();
    InitArticlesMenu();
    InitReviewsMenu();
    InitDepartureMenu();
  }
};

TEST_F(MenuTables, EveryEntryKeepsItsTablesForm) {
  // The inner lambda copies low and high, since it is called after between has returned. It
  // ignores the entry number.
  auto between = [](int low, int high) { return [=](int, int length) { return length >= low && length <= high; }; };
  const std::vector<TableForm> forms = {
      {"information", Texts(InformationMenu), Numbering::PointBlank, between(17, 29), true},
      {"reviews", Texts(ReviewsMenu), Numbering::FourColumns, between(11, 29), false},
      {"articles", Texts(ArticlesMenu), Numbering::FourColumns, between(12, 32), false},
      {"top ten", Texts(TopTenMenu), Numbering::FourColumns, between(18, 19), true},
      {"gallery", Texts(GalleryMenu), Numbering::FourColumns,
       [](int entry, int length) { return length == (entry == 1 ? 33 : entry <= 9 ? 32 : 30); }, true},
  };
  for (const TableForm& form : forms) {
    for (size_t i = 0; i < form.Entries.size(); ++i) {
      int entry = static_cast<int>(i) + 1;
      const std::string& text = form.Entries[i];
      SCOPED_TRACE(std::string(form.Name) + " entry " + std::to_string(entry) + ": \"" + text + "\"");
      EXPECT_TRUE(form.LengthFits(entry, static_cast<int>(text.size()))) << "length " << text.size();
      std::string number = NumberField(form.Number, entry);
      ASSERT_EQ(text.substr(0, number.size()), number);
      // With equal sizes text[number.size()] would be the string's terminator, and the next check
      // would pass for an entry without a title.
      ASSERT_GT(text.size(), number.size());
      EXPECT_NE(text[number.size()], ' ') << "the title starts right after the number field";
      // False only means that nothing is asked of the last character.
      if (form.TrailingBlanks) {
        EXPECT_EQ(text.back(), ' ');
      }
      EXPECT_LT(text.size(), 40u) << "every entry is shorter than the list's field";
      for (char c : text) EXPECT_TRUE(c >= 0x20 && c < 0x7F) << "plain characters only";
    }
  }
}

// The nine stories: the title padded to 25 characters, then one seven-character label.
TEST_F(MenuTables, StoriesCarryTheirLabelInOneColumn) {
  std::vector<std::string> labels;
  for (const std::string& text : Texts(ArticlesMenu)) {
    // Stories are told from the other articles by length alone: 25 + 7 = 32. Another entry of 32
    // characters would be taken for a story and upset the count of nine.
    if (text.size() != 32) continue;
    SCOPED_TRACE(text);
    EXPECT_EQ(text[24], ' ');
    EXPECT_NE(text[25], ' ');
    labels.push_back(text.substr(25));
  }
  // Must stop the test on failure, because labels.front() below needs a label.
  ASSERT_EQ(labels.size(), 9u);
  for (const std::string& label : labels) EXPECT_EQ(label, labels.front());
  for (const std::string& text : Texts(ArticlesMenu)) {
    if (text.size() != 32) {
      EXPECT_EQ(text.find(labels.front()), std::string::npos) << text;
    }
  }
}

TEST_F(MenuTables, TheFixedEntries) {
  EXPECT_EQ(Text(ArtMenu[0]).size(), 27u);
  EXPECT_NE(Text(ArtMenu[0]).find("Ashvane"), std::string::npos) << "names the featured artist";
  EXPECT_EQ(Text(ArtMenu[1]), "Top 10 Ansis");
  EXPECT_EQ(Text(DepartureMenu[0]), "Quit Magazine");
  EXPECT_EQ(Text(DepartureMenu[1]), "Reboot System");
}

TEST(SetMenuItem, CutsATextToSixtyCharacters) {
  MenuItem item{};
  SetMenuItem(item, std::string(70, 'x'));
  EXPECT_EQ(item.Length, 60);
  // The same item is filled again, to show that a shorter text brings Length down from 60 to 2.
  SetMenuItem(item, "ab");
  EXPECT_EQ(Text(item), "ab");
}

}  // namespace
