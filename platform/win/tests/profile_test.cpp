/*
 * Checks reading and writing settings files through the Windows profile functions, down to the
 * exact bytes left on disk. The parameterised tests run on one sample file in two encodings; the
 * others write a small file of their own and read it back. Callers pass and get Windows-1252 text
 * whatever the file holds. The last tests cover what other programs do to the same file: changes
 * in place, two writers at once, and edits collected in a batch that are applied when it ends.
 */
#include "win/profile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "win/folders.h"

namespace {

std::string Root() { return std::getenv("QUILLAR_ROOT"); }

// Truncates and rewrites the file in place, so its inode stays the same; the tests on changes by
// another program rely on this.
void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// One settings file in both encodings the system meets: Windows-1252 with CR LF, and UTF-8 with LF as a
// Linux editor leaves it. "\xFC" is ü in Windows-1252.
std::string SampleFile(bool utf8) {
  const std::string u = utf8 ? "\xC3\xBC" : "\xFC";
  const std::string end = utf8 ? "\n" : "\r\n";
  // The byte 1 in the Name line holds the place of the ü, so that one table serves both encodings;
  // the loop below puts the right bytes in.
  const char* lines[] = {"; kept as it is",
                         "[General]",
                         "  Name =  M"
                         "\x01"
                         "ller  ",
                         "Quoted=\" padded \"",
                         "Single='x'",
                         "Half=\"open",
                         "Empty=",
                         "Number=12abc",
                         "Negative=-1",
                         "Plus=+7",
                         "Letters=abc",
                         "QuotedNumber=\"42\"",
                         "NoEquals",
                         "",
                         "[Other]",
                         "Name=second"};
  std::string text;
  for (std::string line : lines) {
    if (const auto at = line.find('\x01'); at != std::string::npos) line.replace(at, 1, u);
    text += line + end;
  }
  return text;
}

// One read: size is the buffer size passed to the call, and expected is the text without its
// closing NUL.
struct StringCase {
  const char* section;
  const char* key;
  const char* default_value;
  DWORD size;
  std::string expected;
};

struct IntCase {
  const char* key;
  int default_value;
  int expected;
};

// The parameter is true for UTF-8 with LF and false for Windows-1252 with CR LF. The file is
// written anew for each test, so writes do not carry over.
class ProfileRules : public testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    path_ = Root() + "/sample.ini";
    WriteBytes(path_, SampleFile(GetParam()));
  }
  std::string path_;
};

TEST_P(ProfileRules, StringsFollowTheWindowsRules) {
  const StringCase cases[] = {
      {"general", "NAME", "", 256, "M\xFCller"},   // case-insensitive, trimmed, read as Windows-1252
      {"General", "Quoted", "", 256, " padded "},  // one pair of quotes goes, the blanks inside stay
      {"General", "Single", "", 256, "x"},
      {"General", "Half", "", 256, "\"open"},
      {"General", "Empty", "dflt", 256, ""},  // present but empty: not the default
      {"General", "Missing", "dflt  ", 256, "dflt"},
      {"Missing", "Name", "dflt", 256, "dflt"},
      {"General", "NoEquals", "dflt", 256, "dflt"},
      {"General", "; kept as it is", "dflt", 256, "dflt"},
      {"General", "Name", "", 4, "M\xFCl"},  // cut to size - 1
      {"General", "Name", "", 1, ""},
      {"OTHER", "name", "", 256, "second"},
  };
  for (const StringCase& c : cases) {
    // One byte more than the call is told of. With size 4 the answer "Mül" and its NUL fill bytes
    // 0 to 3, and byte 4 must still be '#'.
    std::vector<char> out(c.size + 1, '#');
    const DWORD length = GetPrivateProfileString(c.section, c.key, c.default_value, out.data(), c.size, path_.c_str());
    EXPECT_EQ(c.expected, std::string(out.data())) << c.section << "/" << c.key << " size " << c.size;
    EXPECT_EQ(c.expected.size(), length) << c.key;
    EXPECT_EQ('#', out[c.size]) << "wrote beyond the buffer for " << c.key;
  }
}

TEST_P(ProfileRules, IntegersAreLeadingSignedDecimals) {
  // Reading stops at the first character that is no digit, so 12abc gives 12. A value without
  // leading digits gives 0, not the default; only a missing or empty value gives the default.
  // Quotes are taken off first.
  const IntCase cases[] = {
      {"Number", 5, 12}, {"Negative", 5, -1}, {"Plus", 5, 7},          {"Letters", 5, 0},
      {"Empty", 5, 5},   {"Missing", 5, 5},   {"QuotedNumber", 5, 42}, {"Name", -3, 0},
  };
  for (const IntCase& c : cases)
    EXPECT_EQ(c.expected, static_cast<int>(GetPrivateProfileInt("General", c.key, c.default_value, path_.c_str())))
        << c.key;
}

TEST_P(ProfileRules, WritesKeepEveryOtherLineTheLineEndsAndTheEncoding) {
  const bool utf8 = GetParam();
  // The names differ in case from those in the file; the line is found all the same and keeps its
  // own spelling, Number.
  ASSERT_TRUE(WritePrivateProfileString("general", "number", "-1", path_.c_str()));
  ASSERT_TRUE(WritePrivateProfileString("General",
                                        "Stra\xDF"
                                        "e",
                                        "Gr\xFC\xDF"
                                        "e",
                                        path_.c_str()));
  // A null value removes the key, and a null key, as in the next call, removes the whole section.
  ASSERT_TRUE(WritePrivateProfileString("General", "Plus", nullptr, path_.c_str()));
  ASSERT_TRUE(WritePrivateProfileString("Other", nullptr, nullptr, path_.c_str()));
  ASSERT_TRUE(WritePrivateProfileString("New", "Key", "v", path_.c_str()));

  std::string expected = SampleFile(utf8);
  const std::string end = utf8 ? "\n" : "\r\n";
  // The assertion leaves only this lambda, not the test; it guards against an edit that finds
  // nothing to replace.
  auto replace = [&](const std::string& from, const std::string& to) {
    const auto at = expected.find(from);
    ASSERT_NE(std::string::npos, at) << from;
    expected.replace(at, from.size(), to);
  };
  replace("Number=12abc", "Number=-1");
  replace("Plus=+7" + end, "");
  // A new key goes after the last line of its section that is not blank, so the blank line before
  // the next section stays where it was.
  replace("NoEquals" + end, "NoEquals" + end +
                                (utf8 ? "Stra\xC3\x9F"
                                        "e=Gr\xC3\xBC\xC3\x9F"
                                        "e"
                                      : "Stra\xDF"
                                        "e=Gr\xFC\xDF"
                                        "e") +
                                end);
  replace("[Other]" + end + "Name=second" + end, "[New]" + end + "Key=v" + end);
  EXPECT_EQ(expected, ReadBytes(path_));
  EXPECT_EQ(-1, static_cast<int>(GetPrivateProfileInt("General", "Number", 0, path_.c_str())));

  char out[64];
  GetPrivateProfileString("general",
                          "stra\xDF"
                          "e",
                          "", out, sizeof out, path_.c_str());
  EXPECT_STREQ(
      "Gr\xFC\xDF"
      "e",
      out);
}

INSTANTIATE_TEST_SUITE_P(Encodings, ProfileRules, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) {
                           // The name becomes part of the test's name, where only letters, digits
                           // and underscores are allowed.
                           return info.param ? std::string("Utf8WithLf") : std::string("Windows1252WithCrLf");
                         });

TEST(Profile, ListsSectionsAndKeysWithADoubleNulCutShortAsWindowsDoes) {
  const std::string path = Root() + "/lists.ini";
  WriteBytes(path, "[one]\r\na=1\r\nbb=2\r\n[two]\r\n");
  char out[32];
  // The length counts the NUL after each name but not the final one: "one" and "two" with theirs
  // make 8, and the ninth byte closes the list.
  ASSERT_EQ(8u, GetPrivateProfileSectionNames(out, sizeof out, path.c_str()));
  EXPECT_EQ(std::string("one\0two\0\0", 9), std::string(out, 9));
  ASSERT_EQ(5u, GetPrivateProfileString("one", nullptr, "", out, sizeof out, path.c_str()));
  EXPECT_EQ(std::string("a\0bb\0\0", 6), std::string(out, 6));
  // Here the whole lines are listed: 3 and 4 characters with a NUL each make 9.
  ASSERT_EQ(9u, GetPrivateProfileSection("one", out, sizeof out, path.c_str()));
  EXPECT_EQ(std::string("a=1\0bb=2\0\0", 10), std::string(out, 10));
  // A list that does not fit answers size - 2: of 6 bytes, 4 hold "one" and its NUL, and two NULs
  // close it.
  ASSERT_EQ(4u, GetPrivateProfileSectionNames(out, 6, path.c_str()));
  EXPECT_EQ(std::string("one\0\0\0", 6), std::string(out, 6));
}

TEST(Profile, NamesWithBlankEdgesAreWrittenAndFoundTrimmed) {
  const std::string path = Root() + "/blanks.ini";
  WriteBytes(path, "[Anzeige]\r\nZeilen=25\r\n");
  ASSERT_TRUE(WritePrivateProfileString(" Anzeige\r", "\tSpalten ", "80", path.c_str()));
  // There is no such section yet, so this shows that the trimmed names are what gets written, not
  // just what is compared.
  ASSERT_TRUE(WritePrivateProfileString("Neu\r", " x", "1", path.c_str()));
  EXPECT_EQ("[Anzeige]\r\nZeilen=25\r\nSpalten=80\r\n[Neu]\r\nx=1\r\n", ReadBytes(path));
  char out[8];
  GetPrivateProfileString("Neu\r", "x ", "-", out, sizeof out, path.c_str());
  EXPECT_STREQ("1", out);
  GetPrivateProfileString(" anzeige", "zeilen\t", "-", out, sizeof out, path.c_str());
  EXPECT_STREQ("25", out);
}

TEST(Profile, ANameWithoutFolderLiesInTheConfigurationFolderFoundWithoutCase) {
  // The file does not exist before; it is created with the spelling given and with CR LF.
  ASSERT_TRUE(WritePrivateProfileString("s", "k", "v", "Test.INI"));
  EXPECT_EQ("[s]\r\nk=v\r\n", ReadBytes(win::ConfigFolder() + "/Test.INI"));
  WriteBytes(win::ConfigFolder() + "/win.ini", "[intl]\nsDecimal=.\n");
  char out[8];
  GetProfileString("Intl", "SDECIMAL", ",", out, sizeof out);
  EXPECT_STREQ(".", out);
  // The added line ends in LF because the file already uses it.
  EXPECT_TRUE(WriteProfileString("intl", "sThousand", "'"));
  EXPECT_EQ("[intl]\nsDecimal=.\nsThousand='\n", ReadBytes(win::ConfigFolder() + "/win.ini"));
}

TEST(Profile, AWriteIntoAMissingFolderFails) {
  EXPECT_FALSE(WritePrivateProfileString("s", "k", "v", (Root() + "/no/such/folder/x.ini").c_str()));
  // The folder exists here; it is the null section that makes the write fail.
  EXPECT_FALSE(WritePrivateProfileString(nullptr, "k", "v", (Root() + "/x.ini").c_str()));
}

TEST(Profile, AReadSeesAChangeMadeInPlaceByAnotherProgram) {
  const std::string path = Root() + "/edited.ini";
  WriteBytes(path, "[s]\nk=1\n");
  EXPECT_EQ(1u, GetPrivateProfileInt("s", "k", 0, path.c_str()));
  // Same size, same inode, within the file system's time-stamp step.
  WriteBytes(path, "[s]\nk=2\n");
  // A cached copy checked only by size, inode and time stamp would still answer 1 here.
  EXPECT_EQ(2u, GetPrivateProfileInt("s", "k", 0, path.c_str()));
}

TEST(Profile, TwoProcessesWritingOneFileLoseNoKey) {
  const std::string path = Root() + "/shared.ini";
  constexpr int kWrites = 200;
  // The write stands before the && so that it runs for every key, even after an earlier one has
  // failed.
  auto write_keys = [&](const std::string& who) {
    bool ok = true;
    for (int i = 0; i < kWrites; ++i)
      ok = WritePrivateProfileString("race", (who + std::to_string(i)).c_str(), std::to_string(i).c_str(),
                                     path.c_str()) &&
           ok;
    return ok;
  };
  const pid_t child = fork();
  ASSERT_NE(-1, child);
  // _exit ends the child at once, without running the rest of the tests or the parent's exit
  // handlers a second time.
  if (child == 0) _exit(write_keys("child") ? 0 : 1);
  const bool parent_ok = write_keys("parent");
  int status = 0;
  ASSERT_EQ(child, waitpid(child, &status, 0));
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(0, WEXITSTATUS(status));
  EXPECT_TRUE(parent_ok);
  // Each process wrote 200 keys of its own. One that put back an outdated copy of the file would
  // drop keys of the other, which then read as -1.
  int missing = 0;
  for (const std::string who : {"child", "parent"})
    for (int i = 0; i < kWrites; ++i)
      if (static_cast<int>(GetPrivateProfileInt("race", (who + std::to_string(i)).c_str(), -1, path.c_str())) != i)
        ++missing;
  EXPECT_EQ(0, missing);
}

// A changed inode shows that the file was replaced by a new one; 0 stands for a file that cannot
// be read.
ino_t InodeOf(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 ? info.st_ino : 0;
}

TEST(Profile, ABatchWritesEachChangedFileOnceAndKeepsWhatOthersWroteMeanwhile) {
  const std::string path = Root() + "/batch.ini", untouched = Root() + "/untouched.ini";
  WriteBytes(path, "; kept\r\n[s]\r\nold=1\r\n");
  WriteBytes(untouched, "[s]\nsame=1\n");
  const ino_t before = InodeOf(path), untouched_before = InodeOf(untouched);
  {
    win::ProfileWriteBatch batch;
    EXPECT_TRUE(WritePrivateProfileString("s", "a", "1", path.c_str()));
    EXPECT_TRUE(WritePrivateProfileString("s", "old", nullptr, path.c_str()));
    EXPECT_TRUE(WritePrivateProfileString("t", "b", "2", path.c_str()));
    EXPECT_TRUE(WritePrivateProfileString("s", "same", "1", untouched.c_str()));  // no change
    {
      win::ProfileWriteBatch inner;  // joins the outer batch
      EXPECT_TRUE(WritePrivateProfileString("t", "c", "3", path.c_str()));
      // True although nothing is on disk yet: the inner batch leaves the writing to the outer one,
      // as the inode check below shows.
      EXPECT_TRUE(inner.Finish());
    }
    EXPECT_EQ(1u, GetPrivateProfileInt("s", "a", 0, path.c_str())) << "the batch's reads see its writes";
    EXPECT_EQ(0u, GetPrivateProfileInt("s", "old", 0, path.c_str()));
    EXPECT_EQ(before, InodeOf(path)) << "nothing is written before the batch ends";
    // Another program adds a key meanwhile: the batch's edits are applied to the file as it is then.
    WriteBytes(path, "; kept\r\n[s]\r\nold=1\r\nother=9\r\n");
    EXPECT_TRUE(batch.Finish());
  }
  // The edits met a file with old=1 and other=9: old is removed again, other stays, a follows it,
  // and the new section t takes b and c in the order of their calls.
  EXPECT_EQ("; kept\r\n[s]\r\nother=9\r\na=1\r\n[t]\r\nb=2\r\nc=3\r\n", ReadBytes(path));
  EXPECT_EQ(untouched_before, InodeOf(untouched)) << "an unchanged file is not replaced";
  EXPECT_TRUE(WritePrivateProfileString("s", "after", "4", path.c_str()));  // written at once again
  EXPECT_EQ(4u, GetPrivateProfileInt("s", "after", 0, path.c_str()));
}

}  // namespace
