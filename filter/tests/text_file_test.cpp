/*
 * Checks the text form of a filter pool from both sides: pools are written and compared as bytes,
 * and texts are read into pools. WriteAll and ReadText go through files with fixed names, so a
 * later call reuses the file of an earlier one and callers work with the returned value. Used in
 * turn they give the round trips: the text of one pool is read into a second, which several tests
 * write again and compare with the first text. A read is judged by its result, the logged error
 * codes and what the pool holds afterwards.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <string>
#include <vector>

#include "common/files/in_file.h"
#include "common/files/out_file.h"
#include "files/filter_errors.h"
#include "filter_test_support.h"
#include "framework/ansi_literal.h"
#include "win/interaction.h"

using namespace filter_test;

namespace {

// The file is closed before its bytes are read back, so that the output is complete. A failed
// write is recorded by EXPECT_TRUE but does not end the helper, so the caller's own comparison
// still runs.
std::string WriteAll(CKLFFilterPool& pool) {
  const std::string path = PathOf("written.qlf");
  COutFile out;
  out.Open(path.c_str());
  EXPECT_TRUE(pool.AscWriteAll(out));
  out.Close();
  return ReadBytes(path);
}

struct ReadResult {
  // Starts at -1, which differs from the results 0, 1 and 2 that the tests expect.
  LONG result = -1;
  std::vector<LONG> errors;
};

// The mode decides what happens to a filter whose name is already in the pool: 0 overwrites it, 1
// adds the new one under another name, 2 asks the user. The error log is set up before AscRead, so
// that it is there while the codes are reported.
ReadResult ReadText(CKLFFilterPool& pool, const std::string& text, int mode) {
  const std::string path = PathOf("read.qlf");
  WriteBytes(path, text);
  CInFile in;
  in.Open(path.c_str());
  FilterErrorLog log;
  ReadResult read;
  read.result = pool.AscRead(in, mode);
  read.errors = log.codes();
  return read;
}

// Composes one filter block. The lines must bring their own line ends, and an empty end name
// repeats the name: Block("A", "fo Nix\r\n") gives F0 A, fo Nix, f9 A and @, each ended by a
// carriage return and line feed.
std::string Block(const std::string& name, const std::string& lines = "", const std::string& end_name = "") {
  return "F0 " + name + "\r\n" + lines + "f9 " + (end_name.empty() ? name : end_name) + "\r\n@\r\n";
}

const std::string kBasisAndKost = Block("Basis", "fp alt\r\n") + Block("Kost", "fo Basis\r\n");

}  // namespace

TEST(TextFilterFile, TheObstArmBlockIsWrittenByteForByte) {
  CKLFFilterPool pool;
  CKLFFilter& obst = Add(pool, "Obst arm");
  SetPattern(obst, "apfel");
  SetCondition(obst, Condition("VC", "", 0, DBL_MAX));
  SetSortWord(obst,
              sort_word::kByOwnValue | sort_word::kDescending | sort_word::kSummaryGiven | sort_word::kSummariseByName);
  EXPECT_EQ(Fixture("OBSTARM.QLF"), WriteAll(pool));
}

TEST(TextFilterFile, TheObstArmBlockReadsIntoAnEmptyPool) {
  CKLFFilterPool pool;
  const ReadResult read = ReadText(pool, Fixture("OBSTARM.QLF"), 0);
  EXPECT_EQ(0, read.result);
  EXPECT_TRUE(read.errors.empty());
  ASSERT_EQ(1, pool.GetCount());
  const CKLFFilter& obst = *pool.GetAt(0);
  EXPECT_EQ(CString("Obst arm"), obst.m_name);
  EXPECT_EQ(CString("apfel"), *obst.m_pattern);
  EXPECT_EQ(CString("VC"), obst.m_condition->GetNutrient());
  EXPECT_EQ(CString(""), obst.m_condition->GetReference());
  EXPECT_EQ(0.0, obst.m_condition->m_lower);
  EXPECT_EQ(DBL_MAX, obst.m_condition->m_upper);
  EXPECT_EQ(sort_word::kByOwnValue | sort_word::kDescending | sort_word::kSummaryGiven | sort_word::kSummariseByName,
            obst.m_sort_word);
  EXPECT_FALSE(obst.m_has_kind_mask || obst.m_has_allergen_part);
}

// Mode 1 leaves the first pair alone and appends the second, so the order is Basis, Kost, Basis1,
// Kost1. The second text still says "fo Basis", yet Kost1 must link to Basis1 at index 2, the copy
// from its own text, and not to the older Basis at index 0.
TEST(TextFilterFile, ReadTwiceBesideTheCopiesGetNewNamesAndTheirLinksFollow) {
  CKLFFilterPool pool;
  EXPECT_EQ(0, ReadText(pool, kBasisAndKost, 1).result);
  EXPECT_EQ(0, ReadText(pool, kBasisAndKost, 1).result);
  ASSERT_EQ(4, pool.GetCount());
  EXPECT_EQ(CString("Basis1"), pool.GetName(2));
  EXPECT_EQ(CString("Kost1"), pool.GetName(3));
  EXPECT_EQ((std::vector<CKLFFilter*>{pool.GetAt(0)}), pool.GetAt(1)->m_links);
  EXPECT_EQ((std::vector<CKLFFilter*>{pool.GetAt(2)}), pool.GetAt(3)->m_links);
}

TEST(TextFilterFile, OverwritingKeepsTheFilterAndTheLinksToItAlsoWhenItsBlockFails) {
  CKLFFilterPool pool;
  ASSERT_EQ(0, ReadText(pool, kBasisAndKost, 0).result);
  // Kept to show that overwriting changes the filter in place. The link in Kost is a plain
  // pointer, so a replaced object would leave it pointing to the old one.
  CKLFFilter* basis = pool.GetAt(0);
  EXPECT_EQ(0, ReadText(pool, Block("Basis", "fp neu\r\nfs s-bls s-ascend c-undet c-!bls c-!desc\r\n"), 0).result);
  ASSERT_EQ(2, pool.GetCount());
  EXPECT_EQ(basis, pool.GetAt(0));
  EXPECT_EQ(CString("neu"), *basis->m_pattern);
  EXPECT_EQ(1u, basis->m_sort_word);
  EXPECT_EQ((std::vector<CKLFFilter*>{basis}), pool.GetAt(1)->m_links);

  // The pattern line is correct and comes before the unknown tag, so the test shows that values
  // read early in a failing block do not reach the filter.
  const ReadResult broken = ReadText(pool, Block("Basis", "fp kaputt\r\nfx 1\r\n"), 0);
  EXPECT_EQ(1, broken.result);
  EXPECT_EQ((std::vector<LONG>{kUnknownTag, kUnknownTag}), broken.errors) << "fx and the word after it";
  EXPECT_EQ(CString("neu"), *basis->m_pattern) << "a failed block leaves the filter as it was";
  EXPECT_EQ(1u, basis->m_sort_word);
  EXPECT_EQ((std::vector<CKLFFilter*>{basis}), pool.GetAt(1)->m_links);
}

// Mode 2 shows one message box for the name that is already there. Yes overwrites, so the pattern
// becomes "neu"; No appends the new filter as Basis1; Cancel gives result 2 and leaves the pool as
// it was.
TEST(TextFilterFile, TheUserChoosesForEachFilterThatIsThere) {
  struct Case {
    int answer;
    LONG result;
    std::vector<const char*> names;
    const char* basis_pattern;
  };
  const Case cases[] = {
      {IDYES, 0, {"Basis", "Kost"}, "neu"},
      {IDNO, 0, {"Basis", "Kost", "Basis1"}, "alt"},
      {IDCANCEL, 2, {"Basis", "Kost"}, "alt"},
  };
  for (const Case& c : cases) {
    CKLFFilterPool pool;
    ASSERT_EQ(0, ReadText(pool, kBasisAndKost, 0).result);
    // The sink is put in place after the first read has filled the pool, so the one box counted
    // below belongs to the second read.
    win::RecordingSink sink;
    sink.AnswerBox("Der Filter Basis", c.answer);
    const win::ScopedInteractionSink scoped(sink);
    EXPECT_EQ(c.result, ReadText(pool, Block("Basis", "fp neu\r\n"), 2).result);
    ASSERT_EQ(1u, sink.boxes().size());
    EXPECT_TRUE(sink.unexpected().empty());
    const win::MessageBoxRequest& box = sink.boxes()[0];
    // The box names Basis1 whatever the answer will be, so the free name must be worked out before
    // the user is asked.
    EXPECT_EQ(CString("Der Filter Basis ist schon vorhanden! Soll er überschrieben werden?\n\nWenn Sie 'Nein' "
                      "wählen, wird der neue Filter unter dem Namen Basis1 gespeichert."_ansi),
              box.text);
    EXPECT_EQ(CString("Frage"), box.caption);
    EXPECT_EQ(MB_YESNOCANCEL | MB_ICONQUESTION | MB_TASKMODAL, box.style);
    EXPECT_EQ(0, box.owner);
    // A wrong count ends the test here, before the loop asks for names by index.
    ASSERT_EQ(int(c.names.size()), pool.GetCount()) << c.answer;
    for (std::size_t i = 0; i < c.names.size(); ++i) EXPECT_EQ(CString(c.names[i]), pool.GetName(int(i)));
    EXPECT_EQ(CString(c.basis_pattern), *pool.GetAt(0)->m_pattern) << c.answer;
  }
}

TEST(TextFilterFile, SyntaxAndSequenceErrorsReportTheirCodes) {
  struct Case {
    const char* what;
    std::string text;
    LONG result;
    std::vector<LONG> errors;
    int filters;
  };
  // A faulty block adds no filter, but blocks completed before it stay: with "xx " between A and B
  // the pool keeps A and does not get B. A missing link is different, since its own filter is kept
  // although the result is 1. End names are compared without regard to case, so OBST_ARM closes
  // Obst_arm.
  const std::vector<Case> cases = {
      {"a code longer than four", Block("A", "fn VCXYZ _ 0 1\r\n"), 1, {kSyntaxError}, 0},
      {"an unknown sort keyword", Block("A", "fs s-foo s-ascend c-det c-bls c-desc\r\n"), 1, {kSyntaxError}, 0},
      {"an end name in other case", Block("Obst_arm", "", "OBST_ARM"), 0, {}, 1},
      {"another end name", Block("A", "", "B"), 1, {kWrongEndName}, 0},
      {"a word between blocks", Block("A") + "xx " + Block("B"), 1, {kSyntaxError}, 1},
      {"F0 inside a block", "F0 A\r\nF0 B\r\nf9 B\r\n@\r\n", 1, {kSequenceError}, 0},
      {"a block broken off", "F0 A\r\nfp apfel\r\n", 1, {kNoEndMark}, 0},
      {"a missing link", Block("A", "fo Nix\r\n"), 1, {kLinkNotFound}, 1},
      {"a limit that is no number", Block("A", "fn VC _ nan 10\r\n"), 1, {kSyntaxError}, 0},
      {"a limit written from a NaN", Block("A", "fn VC _ 0 -nan\r\n"), 1, {kSyntaxError}, 0},
  };
  for (const Case& c : cases) {
    CKLFFilterPool pool;
    const ReadResult read = ReadText(pool, c.text, 0);
    EXPECT_EQ(c.result, read.result) << c.what;
    EXPECT_EQ(c.errors, read.errors) << c.what;
    EXPECT_EQ(c.filters, pool.GetCount()) << c.what;
  }
  // The block itself is correct, so the failure comes from mode 3 alone, and nothing may be added.
  CKLFFilterPool pool;
  EXPECT_EQ(1, ReadText(pool, Block("A"), 3).result) << "no such mode";
  EXPECT_EQ(0, pool.GetCount());
}

TEST(TextFilterFile, WordsNumbersAndCodesRoundTrip) {
  CKLFFilterPool pool;
  // The name has both an underscore and a blank. Both are written as "_" and read back as blanks,
  // so the name changes on the way while the text stays the same.
  CKLFFilter& a = Add(pool, "Obst_und Gem\xFCse");  // Gemüse
  SetPattern(a, "");
  SetKindMask(a, "");
  SetCondition(a, Condition("VC", "EW", 0, 12.5));
  CKLFFilter& b = Add(pool, "Zwei");
  SetPattern(b, "roter apfel");
  // An upper limit of 1e31 is written as "oo" and comes back as DBL_MAX, so this round trip keeps
  // the text but not the number.
  SetCondition(b, Condition("GJ", "*", -0.25, 1e31));
  // The flag and the object are set together here, as the filter holds them in separate members.
  b.m_has_allergen_part = 1;
  b.m_allergen_part = std::make_unique<CKLFAllergenPart>();
  b.m_allergen_part->m_flags.m_contains[0] |= 1u << 4;
  // The link points forward: "fo Zwei" stands in the first block, before the block of Zwei has
  // been read, and must still find its filter.
  a.AddLink(&b);
  const std::string text = WriteAll(pool);
  EXPECT_NE(std::string::npos, text.find("F0 Obst_und_Gem\xFCse\r\nfp _\r\nfb _\r\nfn VC EW 0 12.5\r\nfo Zwei\r\n"));
  EXPECT_NE(std::string::npos, text.find("fp roter_apfel\r\nfn GJ * -0.25 oo\r\nff A00008000001000080000000 0\r\n"));

  CKLFFilterPool read;
  ASSERT_EQ(0, ReadText(read, text, 0).result);
  ASSERT_EQ(2, read.GetCount());
  const CKLFFilter& ra = *read.GetAt(0);
  const CKLFFilter& rb = *read.GetAt(1);
  EXPECT_EQ(CString("Obst und Gem\xFCse"), ra.m_name) << "\"_\" reads as a blank";
  EXPECT_EQ(CString(""), *ra.m_pattern);
  EXPECT_EQ(CString(""), ra.m_kind_mask->GetText()) << "an empty mask keeps its line readable";
  EXPECT_EQ(CString("EW"), ra.m_condition->GetReference()) << "a ratio of two nutrients";
  EXPECT_EQ(0.0, ra.m_condition->m_lower);
  EXPECT_EQ(12.5, ra.m_condition->m_upper);
  EXPECT_EQ((std::vector<CKLFFilter*>{read.GetAt(1)}), ra.m_links);
  EXPECT_EQ(CString("roter apfel"), *rb.m_pattern);
  EXPECT_EQ(CString("*"), rb.m_condition->GetReference());
  EXPECT_EQ(-0.25, rb.m_condition->m_lower);
  EXPECT_EQ(DBL_MAX, rb.m_condition->m_upper) << "\"oo\" is the largest double";
  // The expected value is 16 + 1 = 17: bit 4 was set above, and bit 0 is expected beside it.
  EXPECT_EQ((1u << 4) | 1u, rb.m_allergen_part->m_flags.m_contains[0]);
  // Compares texts rather than pools, because the underscore in the name and the limit 1e31 do not
  // come back as they were.
  EXPECT_EQ(text, WriteAll(read));
}

// A control character in a pattern or a code is written as a blank is, so that the file reads back as
// the pool it was written from would be written again.
TEST(TextFilterFile, ControlCharactersInWordsAreWrittenAsBlanks) {
  CKLFFilterPool pool;
  CKLFFilter& filter = Add(pool, "Steuer");
  // Each control character becomes one underscore, so the carriage return and line feed at the end
  // give two and read back as two blanks.
  SetPattern(filter, "roter\tapfel\r\n");
  SetCondition(filter, Condition("V\x01", "\n", 4.5, 10));
  const std::string text = WriteAll(pool);
  EXPECT_NE(std::string::npos, text.find("fp roter_apfel__\r\nfn V_ _ 4.5 10\r\n")) << text;
  CKLFFilterPool read;
  ASSERT_EQ(0, ReadText(read, text, 0).result);
  ASSERT_EQ(1, read.GetCount());
  EXPECT_EQ(CString("roter apfel  "), *read.GetAt(0)->m_pattern);
  EXPECT_EQ(4.5, read.GetAt(0)->m_condition->m_lower);
  EXPECT_EQ(10.0, read.GetAt(0)->m_condition->m_upper);
  EXPECT_EQ(text, WriteAll(read));
}

// A second filter named as the text file writes a first one gets a name of its own, so that a pool written
// as text reads back with all its filters, and each link with its own filter.
TEST(TextFilterFile, NamesWrittenAlikeAreMadeDistinctAndAllReadBack) {
  // The first filter is named by one blank, which the file shows as "_". An underscore, a tab and
  // an empty name would each be written the same way, and reading in mode 0 would then overwrite
  // the first filter with the second.
  for (const char* second : {"_", "\t", ""}) {
    SCOPED_TRACE(::testing::PrintToString(std::string(second)));
    CKLFFilterPool pool;
    CKLFFilter& first = Add(pool, " ");
    CKLFFilter& other = Add(pool, second);
    SetPattern(first, "eins");
    SetPattern(other, "zwei");
    CKLFFilter& both = Add(pool, "Beide");
    ASSERT_TRUE(both.AddLink(&first));
    ASSERT_TRUE(both.AddLink(&other));
    // Checked before writing, since the names must already differ in the pool once Add has
    // returned.
    EXPECT_FALSE(SameFilterName(first.m_name, other.m_name)) << other.m_name.str();
    const std::string text = WriteAll(pool);
    CKLFFilterPool read;
    ASSERT_EQ(0, ReadText(read, text, 0).result);
    ASSERT_EQ(3, read.GetCount());
    EXPECT_EQ(CString("eins"), *read.GetAt(0)->m_pattern);
    EXPECT_EQ(CString("zwei"), *read.GetAt(1)->m_pattern);
    ASSERT_EQ(2u, read.GetAt(2)->m_links.size());
    EXPECT_EQ(read.GetAt(0), read.GetAt(2)->m_links[0]);
    EXPECT_EQ(read.GetAt(1), read.GetAt(2)->m_links[1]);
    EXPECT_EQ(text, WriteAll(read));
  }
}

// Only C is chosen, through index 2, but B and A follow because C links to B and B to A. D is
// linked by none of them and must not appear.
TEST(TextFilterFile, ChosenFiltersAreWrittenBeforeTheFiltersTheyLinkTo) {
  CKLFFilterPool pool;
  CKLFFilter& a = Add(pool, "A");
  CKLFFilter& b = Add(pool, "B");
  CKLFFilter& c = Add(pool, "C");
  Add(pool, "D");
  b.AddLink(&a);
  c.AddLink(&b);
  const std::string path = PathOf("chosen.qlf");
  COutFile out;
  out.Open(path.c_str());
  EXPECT_TRUE(pool.AscWrite(out, {2, -1}));
  out.Close();
  EXPECT_EQ(Block("C", "fo B\r\n") + Block("B", "fo A\r\n") + Block("A"), ReadBytes(path));
  // Writing the linked filters must not leave a merged filter behind in the chosen one.
  EXPECT_EQ(nullptr, c.GetMergedFilter());
}

TEST(TextFilterFile, ExportFileNamesKeepEightCapitalsAndDigits) {
  struct Case {
    const char* name;
    const char* file;
  };
  // Letters are made capitals, other characters dropped and the rest cut to eight, so "<Neuer
  // Filter 0>" gives NEUERFIL. The ü and Ä of the second name go before the cut and take no place,
  // while the é still counts: eight characters up to the 4, then seven without it. A name with
  // nothing left gives FILTER.
  const Case cases[] = {
      {"Obst arm", "OBSTARM"},          {"Kost f\xFCr \xC4ltere", "KOSTFRLT"},  // Kost für Ältere
      {"\xDF-Di\xE4t 2", "DIT2"},                                               // ß-Diät 2
      {"\xE4\xF6\xFC", "FILTER"},       {"Caf\xE9 12345678", "CAF1234"},        // É is dropped after the cut
      {"<Neuer Filter 0>", "NEUERFIL"},
  };
  for (const Case& c : cases) {
    CKLFFilterPool pool;
    Add(pool, c.name);
    EXPECT_EQ(CString(c.file), pool.GetExportFileName(0)) << c.name;
  }
  // An index without a filter gets the same fallback name.
  EXPECT_EQ(CString("FILTER"), CKLFFilterPool().GetExportFileName(0));
}

TEST(TextFilterFile, ConditionLimitsReadBackToTheSameDouble) {
  // Long fractions, a very small and very large values need enough digits in the text to give the
  // same double again. 1e30 must still be written as a number, whereas 1e31 in the round trip
  // above already becomes "oo".
  const double limits[] = {-1234567890123.4568, -987654321.12345678, -0.1, 1.0 / 3.0, 1e-20, -1e300, 1e30};
  CKLFFilterPool pool;
  for (std::size_t i = 0; i < std::size(limits); ++i) {
    // The index makes each name different; with equal names, reading in mode 0 would overwrite
    // filters instead of adding them.
    CKLFFilter& filter = Add(pool, ("Grenze " + std::to_string(i)).c_str());
    SetCondition(filter, Condition("VC", "", limits[i], limits[i]));
  }
  CKLFFilterPool read;
  ASSERT_EQ(0, ReadText(read, WriteAll(pool), 0).result);
  ASSERT_EQ(int(std::size(limits)), read.GetCount());
  // The comparison is exact, without a tolerance, and covers both limits because they may be
  // written and read separately.
  for (std::size_t i = 0; i < std::size(limits); ++i) {
    EXPECT_EQ(limits[i], read.GetAt(int(i))->m_condition->m_lower) << i;
    EXPECT_EQ(limits[i], read.GetAt(int(i))->m_condition->m_upper) << i;
  }
}
