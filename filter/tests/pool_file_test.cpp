/*
 * Checks the binary pool file in both directions: pools built in memory are written and compared
 * with a fixture byte for byte, and byte strings put together by hand are read back. WritePool and
 * ReadPool carry a pool through a scratch file, and ReadPool pairs BinRead's answer with the error
 * codes logged meanwhile. Record and Count spell the framing: a two-byte count, then records
 * running from \x05 to \x06, then \x07 as the end. The damaged inputs pin down which filters stay
 * in the pool and which errors are reported for them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "common/files/in_file.h"
#include "common/files/out_file.h"
#include "files/filter_errors.h"
#include "filter_test_support.h"

using namespace filter_test;

namespace {

// The golden pool: "Kost 1" linking to "Obst arm", which has every other part.
void FillGoldenPool(CKLFFilterPool& pool) {
  // Both references are used after the second Add, so a filter has to stay where it is when the
  // pool grows.
  CKLFFilter& kost = Add(pool, "Kost 1");
  CKLFFilter& obst = Add(pool, "Obst arm");
  SetPattern(obst, "apfel");
  SetKindMask(obst, "0239AB");
  SetCondition(obst, Condition("VC", "", 10, 50));
  obst.m_has_allergen_part = 1;
  obst.m_allergen_part = std::make_unique<CKLFAllergenPart>();
  // The bit is or-ed in beside what the word already holds: the read-back test expects 1 | 32 = 33
  // in the first word.
  obst.m_allergen_part->m_flags.m_contains[0] |= 1u << 5;  // Milch
  obst.m_allergen_part->m_mode = CKLFAllergenPart::kContaining;
  SetSortWord(obst,
              sort_word::kByOwnValue | sort_word::kDescending | sort_word::kSummaryGiven | sort_word::kSummariseByName);
  // ASSERT_TRUE needs a function returning void, and on failure it leaves only this helper; the
  // calling test goes on.
  ASSERT_TRUE(kost.AddLink(&obst));
}

// Every call writes to the same path, so the bytes are returned and not the path. The file is
// closed first because ReadBytes opens it by its name.
std::string WritePool(CKLFFilterPool& pool) {
  const std::string path = PathOf("written.bin");
  COutFile out;
  out.Open(path.c_str());
  pool.BinWrite(out);
  out.Close();
  return ReadBytes(path);
}

// The two members are kept apart because a read can be incomplete without logging an error, as an
// empty file shows.
struct ReadResult {
  BOOL complete = 0;
  std::vector<LONG> errors;
};

ReadResult ReadPool(CKLFFilterPool& pool, const std::string& bytes) {
  const std::string path = PathOf("read.bin");
  WriteBytes(path, bytes);
  CInFile in;
  in.Open(path.c_str());
  // The log has to exist before BinRead runs, and its codes are copied out before it goes out of
  // scope.
  FilterErrorLog log;
  ReadResult result;
  result.complete = pool.BinRead(in);
  result.errors = log.codes();
  return result;
}

// The nul comes from std::string(1, '\0') because a "\0" literal would append nothing. Record("A")
// gives four bytes: 05 41 00 06.
std::string Record(const std::string& name, const std::string& tags = "") {
  return "\x05" + name + std::string(1, '\0') + tags + "\x06";
}

// Low byte first, so Count(3) is 03 00. The braces make a string of two characters; parentheses
// would select the constructor taking a length and a fill character.
std::string Count(int n) { return std::string{char(n & 0xFF), char(n >> 8)}; }

}  // namespace

TEST(PoolFile, GoldenPoolIsWrittenByteForByte) {
  CKLFFilterPool pool;
  FillGoldenPool(pool);
  EXPECT_EQ(Fixture("FILTER.BIN"), WritePool(pool));
}

TEST(PoolFile, GoldenPoolReadsBackWithEveryPartAndItsLink) {
  CKLFFilterPool pool;
  const ReadResult read = ReadPool(pool, Fixture("FILTER.BIN"));
  EXPECT_TRUE(read.complete);
  EXPECT_TRUE(read.errors.empty());
  ASSERT_EQ(2, pool.GetCount());
  const CKLFFilter& kost = *pool.GetAt(0);
  const CKLFFilter& obst = *pool.GetAt(1);
  EXPECT_EQ(CString("Kost 1"), kost.m_name);
  // "Kost 1" names its target before that record has been read, so the link is held as a name
  // until it can become a pointer. Once it has, no name is left waiting.
  EXPECT_EQ((std::vector<CKLFFilter*>{pool.GetAt(1)}), kost.m_links);
  EXPECT_TRUE(kost.m_link_names.empty());
  EXPECT_EQ(CString("apfel"), *obst.m_pattern);
  EXPECT_EQ(CString("0239AB"), obst.m_kind_mask->GetText());
  EXPECT_EQ(CString("VC"), obst.m_condition->GetNutrient());
  EXPECT_EQ(CString(""), obst.m_condition->GetReference());
  EXPECT_EQ(10.0, obst.m_condition->m_lower);
  EXPECT_EQ(50.0, obst.m_condition->m_upper);
  const DWORD contains[4] = {1 | (1u << 5), 2, 4, 8};
  EXPECT_EQ(0, std::memcmp(contains, obst.m_allergen_part->m_flags.m_contains, sizeof contains));
  const DWORD empty[4] = {1, 2, 4, 8};
  EXPECT_EQ(0, std::memcmp(empty, obst.m_allergen_part->m_flags.m_traces, sizeof empty));
  EXPECT_EQ(1, obst.m_allergen_part->m_mode);
  EXPECT_EQ(0x50007u, obst.m_sort_word);
  EXPECT_EQ(-1, pool.m_current);
  // Writing the pool just read must give the fixture again, which also covers parts not compared
  // one by one above.
  EXPECT_EQ(Fixture("FILTER.BIN"), WritePool(pool));
}

TEST(PoolFile, BrokenPoolsReportTheirErrorsAndKeepTheFiltersBeforeTheDamage) {
  struct Case {
    const char* what;
    std::string bytes;
    std::vector<LONG> errors;
    std::vector<const char*> names;
  };
  // Each case has one kind of damage, though it may log two errors: after the stray byte 9 reading
  // stops, so B is lost and the end mark is never reached. A record broken off right after its
  // name still leaves its filter in the pool.
  const std::vector<Case> cases = {
      {"count too high", Count(3) + Record("A") + Record("B") + "\x07", {kCountError}, {"A", "B"}},
      {"a byte 9 between records",
       Count(1) + Record("A") + "\x09" + Record("B") + "\x07",
       {kSequenceError, kNoEndMark},
       {"A"}},
      {"no end byte", Count(1) + Record("A"), {kNoEndMark}, {"A"}},
      {"a record broken off", Count(2) + Record("A") + "\x05" + "B", {kNoEndMark}, {"A", "B"}},
      {"a missing link", Count(1) + Record("A", "\x04Nix" + std::string(1, '\0')) + "\x07", {kLinkNotFound}, {"A"}},
  };
  for (const Case& c : cases) {
    CKLFFilterPool pool;
    const ReadResult read = ReadPool(pool, c.bytes);
    EXPECT_FALSE(read.complete) << c.what;
    EXPECT_EQ(c.errors, read.errors) << c.what;
    ASSERT_EQ(int(c.names.size()), pool.GetCount()) << c.what;
    for (std::size_t i = 0; i < c.names.size(); ++i) EXPECT_EQ(CString(c.names[i]), pool.GetName(int(i))) << c.what;
  }
}

// The lower limit NaN, the upper 10, as eight bytes each.
std::string NanAndTen() {
  // The length is passed along because both numbers contain zero bytes, at which a plain C string
  // would end.
  const double limits[] = {std::nan(""), 10.0};
  return std::string(reinterpret_cast<const char*>(limits), sizeof limits);
}

TEST(PoolFile, FiltersTheTextFileCannotCarryAreRefused) {
  const std::string nul(1, '\0');
  struct Case {
    const char* what;
    std::string record;
  };
  // Tag and text are separate literals where the text starts with a hex digit: "\x01ap" would be
  // read as the single character \x1A followed by "p". The last case gives its length, 9, because
  // the literal contains nuls.
  const Case cases[] = {
      {"a line break in the name", Record("Zwei\r\nF0 Zeilen")},
      {"a tab in the pattern", Record("B",
                                      "\x01"
                                      "ap\tfel" +
                                          nul)},
      {"a line break in a link's name", Record("C",
                                               "\x04"
                                               "A\n" +
                                                   nul)},
      {"a second filter of one name", Record("A")},
      {"a limit that is no number", Record("N", std::string("\x03VC\0\0\0\0\0\0", 9) + NanAndTen())},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CKLFFilterPool pool;
    // The count of 3 matches the records in the bytes, not the two filters kept, so the refused
    // record brings its own error and no count error. Z shows that reading goes on after it.
    const ReadResult read = ReadPool(pool, Count(3) + Record("A") + c.record + Record("Z") + "\x07");
    EXPECT_FALSE(read.complete);
    EXPECT_EQ(std::vector<LONG>{kSyntaxError}, read.errors);
    ASSERT_EQ(2, pool.GetCount());
    EXPECT_EQ(CString("A"), pool.GetName(0));
    EXPECT_EQ(CString("Z"), pool.GetName(1));
  }
}

// Names the text filter file writes alike (a blank, an underscore and a control character are all "_"
// there, as is an empty name) are one name: the second of them is refused as a second filter of one name.
TEST(PoolFile, ASecondNameTheTextFileWritesAlikeIsRefused) {
  const std::string nul(1, '\0');
  struct Case {
    std::string first;
    std::string second;
  };
  // In the last pair both control characters turn into "_", so either name would be written "a_".
  // The filter that stays keeps its own spelling.
  const Case cases[] = {{"Obst arm", "Obst_arm"}, {"", " "}, {"_", "\x01"}, {"a\x7F", "a\x1F"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.second));
    CKLFFilterPool pool;
    const ReadResult read = ReadPool(pool, Count(3) + Record(c.first) + Record(c.second) + Record("Z") + "\x07");
    EXPECT_FALSE(read.complete);
    EXPECT_EQ(std::vector<LONG>{kSyntaxError}, read.errors);
    ASSERT_EQ(2, pool.GetCount());
    EXPECT_EQ(CString(c.first), pool.GetName(0));
  }
}

// Only the tag byte 0B is passed over, so the pattern tag right after it is still understood. The
// read reports kNoEndMark as well, although the bytes end in \x07.
TEST(PoolFile, AnUnknownTagIsReportedAndTheRestOfItsRecordStillRead) {
  CKLFFilterPool pool;
  const std::string pattern =
      "\x01"
      "apfel" +
      std::string(1, '\0');
  const ReadResult read = ReadPool(pool, Count(1) + Record("A", "\x0B" + pattern) + "\x07");
  EXPECT_EQ((std::vector<LONG>{kUnknownTag, kNoEndMark}), read.errors);
  ASSERT_EQ(1, pool.GetCount());
  EXPECT_EQ(CString("apfel"), *pool.GetAt(0)->m_pattern);
}

TEST(PoolFile, EmptyShortAndMissingFilesGiveNoErrors) {
  struct Case {
    std::string bytes;
    BOOL complete;
    int filters;
  };
  // The filter "alt" tells the outcomes apart: no bytes leave it in place, a single byte already
  // empties the pool without completing the read, and a count of 0 with its end byte is a
  // complete, empty pool.
  const Case cases[] = {{"", 0, 1}, {std::string("\x00", 1), 0, 0}, {Count(0) + "\x07", 1, 0}};
  for (const Case& c : cases) {
    CKLFFilterPool pool;
    Add(pool, "alt");
    const ReadResult read = ReadPool(pool, c.bytes);
    EXPECT_TRUE(read.errors.empty()) << c.bytes.size();
    EXPECT_EQ(c.complete, read.complete) << c.bytes.size();
    EXPECT_EQ(c.filters, pool.GetCount()) << "an empty file leaves the pool alone";
  }
  CKLFFilterPool pool;
  Add(pool, "alt");
  CInFile missing;
  missing.Open(PathOf("missing.bin").c_str());
  EXPECT_FALSE(pool.BinRead(missing));
  EXPECT_EQ(1, pool.GetCount()) << "a file that cannot be read leaves the pool alone";
}

TEST(PoolFile, EveryPrefixOfTheGoldenFileReadsAsFarAsItGoes) {
  const std::string golden = Fixture("FILTER.BIN");
  // Two count bytes plus a record of 1 + 6 + 1 + 10 + 1 = 19 bytes make 21, so from a prefix of 21
  // bytes on the first filter has to be there. The loop stops short of the whole file, which alone
  // would be complete.
  const std::size_t first_record_end = 2 + Record("Kost 1", "\x04Obst arm" + std::string(1, '\0')).size();
  for (std::size_t n = 0; n < golden.size(); ++n) {
    CKLFFilterPool pool;
    const ReadResult read = ReadPool(pool, golden.substr(0, n));
    EXPECT_FALSE(read.complete) << n;
    EXPECT_LE(pool.GetCount(), 2) << n;
    if (n >= first_record_end) {
      EXPECT_EQ(CString("Kost 1"), pool.GetName(0)) << n;
    }
  }
}

TEST(PoolFile, AKindMaskOfAllKindsAndBinaryNumbersSurvive) {
  CKLFFilterPool written;
  CKLFFilter& filter = Add(written, "Alle");
  SetKindMask(filter, "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ");
  // The limits are compared exactly further down, which works because the file carries them as raw
  // doubles and not as decimal text.
  SetCondition(filter, Condition("EW", "VC", -0.25, 1e300));
  CKLFFilterPool read;
  EXPECT_TRUE(ReadPool(read, WritePool(written)).complete);
  EXPECT_EQ(CString("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ"), read.GetAt(0)->m_kind_mask->GetText());
  EXPECT_EQ(-0.25, read.GetAt(0)->m_condition->m_lower);
  EXPECT_EQ(1e300, read.GetAt(0)->m_condition->m_upper);
  EXPECT_EQ(CString("VC"), read.GetAt(0)->m_condition->GetReference());
}
