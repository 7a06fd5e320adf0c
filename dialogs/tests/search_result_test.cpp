/*
 * Checks how the texts of a search result become keys and how the result dialog shows its hits.
 * The first tests give cell texts and caller texts to the key builders and compare the raw bytes
 * of the resulting key. The fixture tests fill two lists side by side, one of keys and one of
 * tab-separated rows, and hand both to ShowSearchResult. A script for the dialog has to be
 * registered before that call, because the call returns only once the dialog has ended.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/arrays/growable_arrays.h"
#include "common/grid/grid_cell.h"
#include "dialog_items.h"
#include "frame/library.h"
#include "gui_display/application.h"
#include "search/search_records.h"
#include "search/search_result_dialog.h"
#include "tamsil/tamsil.h"
#include "zentor/zentor.h"

namespace {

// Takes all kTextSize bytes instead of stopping at the first null, so that the padding is compared
// as well. Each null becomes '~': the five at the end of "C01       1~~~~~" tell an unset tail
// from the four blanks in "C01       1    ~".
std::string Shown(const CFK& key) {
  std::string text(key.m_text, CFK::kTextSize);
  for (char& c : text)
    if (c == '\0') c = '~';
  return text;
}

TEST(SearchResultKeys, TheKeyCellBecomesTheKeyItShows) {
  const struct {
    const char* cell;
    const char* text;
    char type;
  } cases[] = {
      {"F 07 12345678 0002", "F07123456780002~", 'F'},
      {"C 01 1    ", "C01       1    ~", 'C'},
      {"C 01 1 002", "C01       1~~~~~", 'C'},  // an ident of another length
      {"B LS 1234567", "BLS     1234567~", 'B'},
      {"S A0 STD1", "SA0        STD1~", 'S'},
      {"A A0", "AA0            ~", 'A'},  // no key word: the provider alone
      {"1234567", "b       1234567~", 'b'},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.cell);
    const CFK key = KeyFromResultCell(c.cell);
    EXPECT_EQ(Shown(key), c.text);
    EXPECT_EQ(key.GetTypeChar(), c.type);
  }
}

// An empty type, a type with a leading blank and a null provider all fall back to the ident with
// the type character passed last.
TEST(CallerKeys, TypeAndProviderGiveTheKeyOfPartsElseTheIdentAloneCounts) {
  EXPECT_EQ(Shown(KeyFromCallerTexts("S", "A0", "STD1", 'g')), "SA0        STD1~");
  EXPECT_EQ(Shown(KeyFromCallerTexts("", "A0", "STD1", 'g')), Shown(CFK("STD1", 'g')));
  EXPECT_EQ(Shown(KeyFromCallerTexts(" S", "A0", "1234567", 'b')), Shown(CFK("1234567", 'b')));
  EXPECT_EQ(Shown(KeyFromCallerTexts("B", nullptr, "1234567", 'b')), Shown(CFK("1234567", 'b')));
}

TEST(CallerKeys, TheModulePathIsTheFolderOfTheModuleAlias) {
  char expected[260] = {};
  KTGetAliasPath(":GMO:", expected);
  GetModulePathAlias();
  EXPECT_STREQ(Statics().ModulePath, expected);
  // Without this check two empty paths would compare equal and the test would prove nothing.
  EXPECT_NE(expected[0], '\0');
}

// The two lists own their entries through untyped pointers, so TearDown must cast each to the type
// AddHit created before deleting it. ShowSearchResult leaves the entries alone, which lets one
// test show the same hits twice.
class SearchResultColumns : public ::testing::Test {
 protected:
  void SetUp() override { gui::EnsureApplication(); }
  void TearDown() override {
    for (int i = 0; i < keys_.GetSize(); ++i) delete static_cast<CFK*>(keys_.GetAt(i));
    for (int i = 0; i < rows_.GetSize(); ++i) delete static_cast<CString*>(rows_.GetAt(i));
  }
  void AddHit(const CFK& key, const std::string& row) {
    keys_.Add(new CFK(key));
    rows_.Add(new CString(row.c_str()));
  }
  std::vector<std::string> Headings(HWND dialog) {
    CResultGrid* grid = static_cast<CDlgSearchResult*>(CWnd::FromHandle(dialog))->Grid();
    std::vector<std::string> headings;
    for (int c = 0; c < grid->GetColumnCount(); ++c) {
      CGridCell cell;
      // The row index -1 addresses the headings; hits start at row 0.
      grid->GetCell(c, -1, &cell);
      headings.push_back(cell.GetText().str());
    }
    return headings;
  }

  gui::DialogDriver driver_;
  win::ScopedInteractionSink scoped_{driver_};
  CPointerArray keys_, rows_;
};

TEST_F(SearchResultColumns, FlagsOfZeroShowEveryFieldAndTheDateAsAGermanDate) {
  const LONG date = ZentorGetCDate(14, 3, 2011, 0);
  CFK key;
  key.SetParts('C', "01", "1", "0001");
  // The row carries the date as a plain number, and the key is not part of it: the grid takes
  // column 0 from keys_, so "Frau" lands in column 1 and the date in column 11.
  AddHit(key, "Frau\tAnna\tMeier\t w\tWeg 1\t12345\tKiel\tLehrerin\tAOK\t77\t" + std::to_string(date) +
                  "\t41\t1.70\t65\t22.5\t\t\t31");
  const struct {
    LONG extended;
    std::vector<std::string> headings;
  } views[] = {
      {0,
       {"Schl\xFCssel", "Anrede", "Vorname", "Name", "Geschlecht", "Strasse", "PLZ", "Ort", "Beruf", "Versicherung",
        "Versicherungsnummer"}},
      {1,
       {"Schl\xFCssel", "Anrede", "Vorname", "Name", "Geschlecht", "Strasse", "PLZ", "Ort", "Beruf", "Versicherung",
        "Versicherungsnummer", "Datum", "Alter [J]",
        "Gr\xF6\xDF"
        "e [m]",
        "Gewicht [kg]", "BMI [kg/qm]", "Fett [%]"}},
  };
  for (const auto& view : views) {
    SearchFlags(kClientSearch) = 0;
    SearchExtended(kClientSearch) = view.extended;
    Drive(driver_, kSearchResultTemplate, [&](HWND dialog) {
      EXPECT_EQ(Headings(dialog), view.headings);
      CResultGrid* grid = static_cast<CDlgSearchResult*>(CWnd::FromHandle(dialog))->Grid();
      CGridCell cell;
      grid->GetCell(0, 0, &cell);
      EXPECT_EQ(cell.GetText(), CString("C 01 1 0001"));
      if (view.extended) {
        EXPECT_EQ(grid->date_column_, 11);
        grid->GetCell(11, 0, &cell);
        EXPECT_EQ(cell.GetText(), CString("14.03.2011"));
        grid->GetCell(16, 0, &cell);
        EXPECT_EQ(cell.GetText(), CString("31"));  // the doubled tab counts once
      } else {
        EXPECT_EQ(grid->date_column_, kNoDateColumn);
      }
      // The script must end the dialog itself; IDCANCEL gives the kSearchCancelled expected below.
      PostClick(dialog, IDCANCEL);
    });
    EXPECT_EQ(ShowSearchResult(0, kClientSearch, &keys_, &rows_, nullptr), kSearchCancelled);
  }
}

TEST_F(SearchResultColumns, ListsOfDifferentLengthsGiveTheNoHitsBox) {
  CFK key;
  key.SetParts('C', "01", "1", "0001");
  AddHit(key, "Frau");
  // Now one key faces two rows. The mismatch is caught before a dialog opens, so one box and no
  // dialog are expected.
  rows_.Add(new CString("zu viel"));
  driver_.AnswerBox("Klient suchen", IDCANCEL);
  EXPECT_EQ(ShowSearchResult(0, kClientSearch, &keys_, &rows_, nullptr), kSearchCancelled);
  EXPECT_EQ(driver_.boxes().size(), 1u);
  EXPECT_TRUE(driver_.dialogs().empty());
}

}  // namespace
