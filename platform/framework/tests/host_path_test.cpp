/*
 * Checks how names in the system's style become host paths, how host names turn back into code
 * page names, and how DOS wildcards match. The path cases run against a small folder tree with
 * mixed-case names, because the right spelling can only come from what is on the disk.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "framework/ansi_literal.h"
#include "framework/host_path.h"

namespace fs = std::filesystem;

namespace {

// Starts from an empty tree each time, so that leftovers of an earlier run cannot be matched.
fs::path FreshFolder() {
  fs::path root = fs::path(std::getenv("QUILLAR_ROOT") ? std::getenv("QUILLAR_ROOT") : "/tmp") / "host_path";
  fs::remove_all(root);
  fs::create_directories(root / "Daten" / "Rezepte");
  std::ofstream(root / "Daten" / "Kunde.DB") << "x";
  // The literal is split before the e, which is a hexadecimal digit and would otherwise be read as
  // part of the escape.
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
  // Parts that exist take the spelling on disk, and parts that do not stay as written. Below the
  // missing folder fehlt even KUNDE.DB keeps its capitals, though Daten holds a Kunde.DB.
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

TEST(HostPath, SystemNamesOutsideTheCodePageAreRefused) {
  std::string name;
  EXPECT_TRUE(framework::SystemName("Gr\xC3\xB6\xC3\x9F" "e", name));
  EXPECT_EQ("Größe"_ansi, name);
  EXPECT_FALSE(framework::SystemName("\xE4\xB8\xAD.txt", name));
  // The refused name also clears the result of the successful call before it.
  EXPECT_TRUE(name.empty());
}

TEST(DosWildcard, MatchesWithoutRegardToCase) {
  struct Case {
    const char* name;
    const char* pattern;
    bool matches;
  };
  // "*." takes only names without an extension, while "*.*" takes names without a dot too. A
  // question mark needs a character to stand for, so "a?b" does not match "ab". The last pair is Ä
  // and ä in the code page, beyond ASCII case folding.
  const Case cases[] = {
      {"KUNDE.DB", "*.db", true},         {"kunde.db", "K?NDE.*", true},   {"KUNDE.PX", "*.DB", false},
      {"README", "*.", true},             {"READ.ME", "*.", false},        {"anything", "*.*", true},
      {"Q20261213.ZIP", "Q*.zip", true},  {"abc", "a*b*c*", true},         {"ab", "a?b", false},
      {"\xC4PFEL.TXT", "\xE4*.txt", true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.matches, framework::MatchesDosWildcard(c.name, c.pattern)) << c.name << " " << c.pattern;
}
