/*
 * Checks the mapping of system paths to host paths, the conversion of host names to the one-byte
 * code page, and wildcard matching. The path tests build a small folder tree on the real disk and
 * compare exact result strings, because HostPath asks the file system which spelling exists. Their
 * expectations therefore hold on a file system that tells upper from lower case. The name and
 * wildcard tests work on strings alone and need no tree.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "framework/ansi_literal.h"
#include "framework/host_path.h"

namespace fs = std::filesystem;

namespace {

// Wipes and rebuilds the tree, so nothing from an earlier run can satisfy a look-up. Call it
// before adding entries of a test's own, since a second call deletes them. Links left behind are
// removed themselves, not followed.
fs::path FreshFolder() {
  fs::path root = fs::path(std::getenv("QUILLAR_ROOT") ? std::getenv("QUILLAR_ROOT") : "/tmp") / "host_path";
  fs::remove_all(root);
  fs::create_directories(root / "Daten" / "Rezepte");
  std::ofstream(root / "Daten" / "Kunde.DB") << "x";
  // The literal is split because a hex escape takes every hex digit after it: unsplit, the "e"
  // would join \x9F.
  std::ofstream(root / "Daten" / "Gr\xC3\xB6\xC3\x9F" "e.txt") << "x";  // "Größe.txt" in UTF-8
  return root;
}

}  // namespace

TEST(HostPath, MapsSeparatorsDrivesAndCase) {
  const fs::path root = FreshFolder();
  const std::string r = root.string();
  struct Case {
    std::string system;
    std::string host;
  };
  // "GRÖSSE.TXT" has 10 bytes and "Größe.txt" 9, so they can't be equal; ß folds to itself, so
  // "GRÖßE.TXT" does match. Below the absent "fehlt" nothing is looked up, which leaves KUNDE.DB
  // in capitals.
  const Case cases[] = {
      {r + "\\DATEN\\KUNDE.DB", r + "/Daten/Kunde.DB"},
      {r + "//daten\\\\rezepte\\", r + "/Daten/Rezepte"},
      {"C:" + r + "\\Daten\\neu.db", r + "/Daten/neu.db"},
      {r + "\\daten\\fehlt\\KUNDE.DB", r + "/Daten/fehlt/KUNDE.DB"},
      {r + "\\DATEN\\" + "GRÖSSE.TXT"_ansi, r + "/Daten/GR\xC3\x96SSE.TXT"},  // no such name: kept as written
      {r + "\\DATEN\\" + "GRÖßE.TXT"_ansi, r + "/Daten/Gr\xC3\xB6\xC3\x9F" "e.txt"},
      {"relative\\name.txt", "relative/name.txt"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.host, framework::HostPath(c.system)) << c.system;
}

// HostPath's shortcuts (the whole path, then the folder of a file to be made) must give what one look-up
// per component gives; the cases are those where a shortcut could part from the walk.
TEST(HostPath, AnswersAsTheComponentwiseLookUpDoes) {
  const fs::path root = FreshFolder();
  const std::string r = root.string();
  std::ofstream(root / "Daten" / "Rezepte" / "Suppe.txt") << "x";
  fs::create_directories(root / "Zwei" / "dir");
  fs::create_directories(root / "Zwei" / "DIR");
  std::ofstream(root / "Zwei" / "dir" / "eins") << "x";
  std::ofstream(root / "Zwei" / "DIR" / "zwei") << "x";
  std::ofstream(root / "Zwei" / "abc") << "x";
  std::ofstream(root / "Zwei" / "ABC") << "x";
  // A relative target counts from the folder holding the link, so this is root/Zwei and
  // "Verweis\.." leads to root, not to Daten.
  fs::create_directory_symlink("../Zwei", root / "Daten" / "Verweis");
  // A dangling link still counts as an existing name, because the look-up uses lstat, which
  // doesn't follow it.
  fs::create_symlink("fehlt", root / "Daten" / "Kaputt");
  struct Case {
    std::string system;
    std::string host;
    std::string or_host = {};  // where the folder's order decides between two names
  };
  // In "Zwei\DIR\eins" the folder exists as written, so the walk stays there although only "dir"
  // holds "eins". In "Daten\fehlt\..\kunde.db" the look-up ends at "fehlt", and the later ".."
  // doesn't revive it.
  const Case cases[] = {
      {r + "\\Daten\\Rezepte\\Suppe.txt", r + "/Daten/Rezepte/Suppe.txt"},
      {r + "\\DATEN\\Rezepte\\Suppe.txt", r + "/Daten/Rezepte/Suppe.txt"},
      {r + "\\Daten\\REZEPTE\\Suppe.txt", r + "/Daten/Rezepte/Suppe.txt"},
      {r + "\\Daten\\Rezepte\\SUPPE.TXT", r + "/Daten/Rezepte/Suppe.txt"},
      {r + "\\Daten\\Rezepte\\neu.txt", r + "/Daten/Rezepte/neu.txt"},
      {r + "\\daten\\rezepte\\neu.txt", r + "/Daten/Rezepte/neu.txt"},
      {r + "\\daten\\neu\\neu.txt", r + "/Daten/neu/neu.txt"},
      {r + "\\Daten\\.\\Kunde.DB", r + "/Daten/./Kunde.DB"},
      {r + "\\Daten\\.\\kunde.db", r + "/Daten/./Kunde.DB"},
      {r + "\\Daten\\.", r + "/Daten/."},
      {r + "\\daten\\.", r + "/Daten/."},
      {r + "\\Daten\\Rezepte\\..\\Kunde.DB", r + "/Daten/Rezepte/../Kunde.DB"},
      {r + "\\DATEN\\..\\Daten\\kunde.db", r + "/Daten/../Daten/Kunde.DB"},
      {r + "\\daten\\..", r + "/Daten/.."},
      {r + "\\Daten\\fehlt\\..\\kunde.db", r + "/Daten/fehlt/../kunde.db"},
      {r + "\\Daten\\Kunde.DB\\..", r + "/Daten/Kunde.DB/.."},
      {r + "\\Daten\\Kunde.DB\\neu", r + "/Daten/Kunde.DB/neu"},
      {r + "\\Daten\\Verweis\\abc", r + "/Daten/Verweis/abc"},
      {r + "\\Daten\\VERWEIS\\dir\\EINS", r + "/Daten/Verweis/dir/eins"},
      {r + "\\Daten\\Verweis\\..\\Daten\\Kunde.DB", r + "/Daten/Verweis/../Daten/Kunde.DB"},
      {r + "\\Daten\\Verweis\\..\\daten", r + "/Daten/Verweis/../Daten"},
      {r + "\\Daten\\Verweis\\..\\Kunde.DB", r + "/Daten/Verweis/../Kunde.DB"},
      {r + "\\Daten\\Kaputt", r + "/Daten/Kaputt"},
      {r + "\\Daten\\KAPUTT", r + "/Daten/Kaputt"},
      {r + "\\Daten\\Kaputt\\neu", r + "/Daten/Kaputt/neu"},
      {r + "\\Zwei\\abc", r + "/Zwei/abc"},
      {r + "\\Zwei\\ABC", r + "/Zwei/ABC"},
      {r + "\\Zwei\\DIR\\eins", r + "/Zwei/DIR/eins"},
      {r + "\\Zwei\\Abc", r + "/Zwei/abc", r + "/Zwei/ABC"},
      {r + "\\Zwei\\Dir\\zwei", r + "/Zwei/dir/zwei", r + "/Zwei/DIR/zwei"},
      {r + "\\Zwei\\Dir\\neu", r + "/Zwei/dir/neu", r + "/Zwei/DIR/neu"},
      {"\\", "/"},
      {"C:", ""},
      {"", ""},
      {"relative\\name.txt", "relative/name.txt"},
  };
  for (const Case& c : cases) {
    const std::string host = framework::HostPath(c.system);
    EXPECT_EQ(framework::HostPathComponentwise(c.system), host) << c.system;
    // Directory order is unspecified, so "Abc" may find either "abc" or "ABC".
    if (c.or_host.empty()) EXPECT_EQ(c.host, host) << c.system;
    else EXPECT_TRUE(host == c.host || host == c.or_host) << c.system << " gave " << host;
  }
}

TEST(HostPath, SystemNamesOutsideTheCodePageAreRefused) {
  std::string name;
  EXPECT_TRUE(framework::SystemName("Gr\xC3\xB6\xC3\x9F" "e", name));
  EXPECT_EQ("Größe"_ansi, name);
  // The name still holds the previous result here, so the empty check below proves that a refusal
  // clears it.
  EXPECT_FALSE(framework::SystemName("\xE4\xB8\xAD.txt", name));
  EXPECT_TRUE(name.empty());
}

TEST(DosWildcard, MatchesWithoutRegardToCase) {
  struct Case {
    const char* name;
    const char* pattern;
    bool matches;
  };
  // "*." loses its dot when the name has none, so README is matched against "*". "a?b" fails on
  // "ab" because "?" uses up the "b". \xE4 folds to \xC4 by subtracting 32.
  const Case cases[] = {
      {"KUNDE.DB", "*.db", true},         {"kunde.db", "K?NDE.*", true},   {"KUNDE.PX", "*.DB", false},
      {"README", "*.", true},             {"READ.ME", "*.", false},        {"anything", "*.*", true},
      {"Q20261213.ZIP", "Q*.zip", true},  {"abc", "a*b*c*", true},         {"ab", "a?b", false},
      {"\xC4PFEL.TXT", "\xE4*.txt", true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.matches, framework::MatchesDosWildcard(c.name, c.pattern)) << c.name << " " << c.pattern;
}
