// The shopping list to the office program: SHOPLIST.TXT byte for byte, the letter number, the start of the
// recipe-list letter through a recorder standing in for the office program, and the names it gets.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <thread>

#include "brunok/exports.h"
#include "export/shop_list_document.h"
#include "framework/host_path.h"
#include "office_recorder.h"
#include "tamsil/tamsil.h"
#include "test_paths.h"
#include "win/profile.h"

namespace fs = std::filesystem;

namespace {

using quillar_test::ReadWholeFile;
using quillar_test::WordLetterNumber;

class ShopListDocument : public ::testing::Test {
 protected:
  void SetUp() override {
    recorder_ = std::make_unique<quillar_test::OfficeRecorder>();
    word_ = quillar_test::AliasFolder(":WORD:");
  }
  std::unique_ptr<quillar_test::OfficeRecorder> recorder_;
  fs::path word_;
};

}  // namespace

TEST_F(ShopListDocument, WritesTheListAndStartsTheRecipeListLetter) {
  // The ANSI byte \xFC and the CR LF ends are part of what reaches the file, so the golden file
  // below is opened in binary mode and compared without any conversion.
  const CString text = "2\r\nEinkaufsliste  f\xFCr Plan C A0 00000001 Woche f\xFCr 1 Person\r\n\r\nBirne\t347\tg\r\n";
  const CString name = "C A0 00000001 - Einkaufsliste.DOC";
  ASSERT_EQ(1, WriteShopListToWord(&text, &name));
  std::ifstream golden(fs::path(quillar_test::kFixtures) / "shop_list" / "SHOPLIST.TXT", std::ios::binary);
  std::stringstream expected;
  expected << golden.rdbuf();
  EXPECT_EQ(expected.str(), ReadWholeFile(word_ / "SHOPLIST.TXT"));
  EXPECT_EQ("12", WordLetterNumber());
  EXPECT_EQ("K1REZLI.DOC\n", recorder_->Starts());
}

TEST_F(ShopListDocument, NamesKeepOnlyPlainCharacters) {
  struct Case {
    const char* name;
    const char* safe;
  };
  // In the first name the slash, the two dots and the second slash go, so "A" and "b.DOC" close up
  // to "Ab.DOC", while the single dot before the extension stays. An umlaut, an underscore, a
  // blank and a hyphen pass; ";" and "$" do not.
  const Case cases[] = {
      {"A/../b.DOC", "Ab.DOC"},
      {"C A0 00000001 - Einkaufsliste.DOC", "C A0 00000001 - Einkaufsliste.DOC"},
      {"M\xFCller_1;rm -rf $HOME.DOC", "M\xFCller_1rm -rf HOME.DOC"},
      {"..\\..\\x", "x"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_STREQ(c.safe, SafeDocumentName(c.name).c_str()) << c.name;
}

TEST_F(ShopListDocument, AFailedWriteStartsNothing) {
  // A folder where the file should be: it cannot be created.
  fs::remove(word_ / "SHOPLIST.TXT");
  // The remove before this line matters: create_directories cannot make a folder where a regular
  // file stands.
  fs::create_directories(word_ / "SHOPLIST.TXT");
  const CString text = "2\r\n";
  const CString name = "X.DOC";
  EXPECT_EQ(0, WriteShopListToWord(&text, &name));
  // The same failing write through the KL entry, then a call without a text. The checks below
  // cover all three calls at once.
  KLWriteShopListToWord(&text, &name);
  KLWriteShopListToWord(nullptr, &name);
  EXPECT_EQ("0", WordLetterNumber());
  // A start could reach the record late, so an immediate look would prove little.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_EQ("", recorder_->StartsSoFar());
  // The folder has to go again, or later writes of this file name would fail too.
  fs::remove_all(word_ / "SHOPLIST.TXT");
}
