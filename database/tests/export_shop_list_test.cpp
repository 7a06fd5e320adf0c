// The shopping list to the office program: SHOPLIST.TXT byte for byte, the letter number, the start of the
// recipe-list letter through a recorder standing in for the office program, and the names it gets.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "brunok/exports.h"
#include "export/shop_list_document.h"
#include "framework/host_path.h"
#include "tamsil/tamsil.h"
#include "test_paths.h"
#include "win/profile.h"

namespace fs = std::filesystem;

namespace {

std::string Folder(const char* alias) {
  char buffer[261] = {};
  return framework::HostPath(KTGetAliasPath(alias, buffer));
}

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string LetterNumber() {
  char text[32] = {};
  GetPrivateProfileString("working parameters", "word letter number", "", text, sizeof text, KTGetLocalProfileFile());
  return text;
}

class ShopListDocument : public ::testing::Test {
 protected:
  void SetUp() override {
    word_ = Folder(":WORD:");
    fs::create_directories(word_);
    WritePrivateProfileString("working parameters", "word letter number", "0", KTGetLocalProfileFile());
    record_ = fs::path(Folder(":TEMPDATEN:")) / "word_starts.txt";
    fs::create_directories(record_.parent_path());
    fs::remove(record_);
    const fs::path script = fs::path(Folder(":WINWORD:")) / "WINWORD.EXE";
    fs::create_directories(script.parent_path());
    std::ofstream(script) << "#!/bin/sh\nbasename \"$1\" >> \"" << record_.string() << "\"\n";
    fs::permissions(script, fs::perms::owner_all);
  }
  // The recorded starts once one came, or "" after a second.
  std::string Starts() {
    for (int i = 0; i < 100 && ReadAll(record_).empty(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return ReadAll(record_);
  }

  fs::path word_;
  fs::path record_;
};

}  // namespace

TEST_F(ShopListDocument, WritesTheListAndStartsTheRecipeListLetter) {
  const CString text = "2\r\nEinkaufsliste  f\xFCr Plan C A0 00000001 Woche f\xFCr 1 Person\r\n\r\nBirne\t347\tg\r\n";
  const CString name = "C A0 00000001 - Einkaufsliste.DOC";
  ASSERT_EQ(1, WriteShopListToWord(&text, &name));
  std::ifstream golden(fs::path(quillar_test::kFixtures) / "shop_list" / "SHOPLIST.TXT", std::ios::binary);
  std::stringstream expected;
  expected << golden.rdbuf();
  EXPECT_EQ(expected.str(), ReadAll(word_ / "SHOPLIST.TXT"));
  EXPECT_EQ("12", LetterNumber());
  EXPECT_EQ("K1REZLI.DOC\n", Starts());
}

TEST_F(ShopListDocument, NamesKeepOnlyPlainCharacters) {
  struct Case {
    const char* name;
    const char* safe;
  };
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
  fs::create_directories(word_ / "SHOPLIST.TXT");
  const CString text = "2\r\n";
  const CString name = "X.DOC";
  EXPECT_EQ(0, WriteShopListToWord(&text, &name));
  KLWriteShopListToWord(&text, &name);
  KLWriteShopListToWord(nullptr, &name);
  EXPECT_EQ("0", LetterNumber());
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_EQ("", ReadAll(record_));
  fs::remove_all(word_ / "SHOPLIST.TXT");
}
