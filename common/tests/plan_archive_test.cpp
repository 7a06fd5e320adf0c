// The plan archive against its stored files: each fixture reads as stored and writes back as version 3;
// damaged and foreign files read within their bytes and say what they lost.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "common/plan/plan_progress.h"
#include "common/plan/velmo_main.h"
#include "plan_services.h"
#include "progress/recording_presenter.h"
#include "test_paths.h"

namespace {

using Bytes = std::vector<BYTE>;

// A fixture that cannot be opened records a failure and yields no bytes. ASSERT_TRUE would not
// compile here, as it can only leave a function that returns void.
Bytes Fixture(const std::string& name) {
  std::ifstream in(std::string(quillar_test::kFixtures) + "/plan/" + name, std::ios::binary);
  EXPECT_TRUE(in) << name;
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

// The plan classes are allowed before the object is read from the archive. The caller owns the
// plan. Damage to the header leaves as an exception, while damage to the items still returns a
// plan.
std::unique_ptr<CVelmoMain> Read(const Bytes& bytes) {
  CMemFile file(bytes);
  CArchive ar(&file, CArchive::load);
  CVelmoMain::AllowPlanClasses(ar);
  return std::unique_ptr<CVelmoMain>(static_cast<CVelmoMain*>(ar.ReadObject(RUNTIME_CLASS(CVelmoMain))));
}

// The plan is passed as const, yet writing stamps its header with version 3, which
// OlderFormsWriteBackAsVersionThree checks. The archive is closed before the bytes are taken,
// because it buffers what it writes.
Bytes Write(const CVelmoMain& plan) {
  CMemFile file;
  CArchive ar(&file, CArchive::store);
  ar << static_cast<const CObject*>(&plan);
  ar.Close();
  return file.Bytes();
}

// The first occurrence of a byte run, for patching a fixture.
std::size_t Find(const Bytes& bytes, const std::string& run) {
  const Bytes wanted(run.begin(), run.end());
  auto at = std::search(bytes.begin(), bytes.end(), wanted.begin(), wanted.end());
  EXPECT_NE(bytes.end(), at) << run;
  return std::size_t(at - bytes.begin());
}

// Works on its own copy, so the fixture's bytes stay whole for the next case. The runs swapped
// below are of equal length, so nothing behind them moves and only the intended bytes are damaged.
Bytes Replaced(Bytes bytes, const std::string& run, const std::string& by) {
  const std::size_t at = Find(bytes, run);
  bytes.erase(bytes.begin() + std::ptrdiff_t(at), bytes.begin() + std::ptrdiff_t(at + run.size()));
  bytes.insert(bytes.begin() + std::ptrdiff_t(at), by.begin(), by.end());
  return bytes;
}

Bytes Cut(const Bytes& bytes, std::size_t drop, const Bytes& tail) {
  Bytes out(bytes.begin(), bytes.end() - std::ptrdiff_t(drop));
  out.insert(out.end(), tail.begin(), tail.end());
  return out;
}

int CountOf(CPlanNode* chain) { return chain ? chain->CountSiblings() : 0; }

CPlanFoodItem* Food(CPlanNode* node) { return dynamic_cast<CPlanFoodItem*>(node); }
CPlanHeadlineItem* Headline(CPlanNode* node) { return dynamic_cast<CPlanHeadlineItem*>(node); }

// The foods and the choice of archive are not held by a single plan but outlive it. Each test
// therefore starts from a reset, and the archive is set back afterwards for tests outside this
// class.
class PlanArchive : public testing::Test {
 protected:
  void SetUp() override {
    plan_test::Reset();
    plan_test::SetFoods({{"BLS     B123456", "Haferflocken", "Gramm", "Gramm", 40, {1, 2}}});
    CVelmoMain::UsePlanModuleArchive(false);
  }
  void TearDown() override { CVelmoMain::UsePlanModuleArchive(false); }
};

TEST_F(PlanArchive, VersionThreeFilesRoundTripByteForByte) {
  for (const char* name :
       {"empty.vmo", "folded.vmo", "levels_v3.vmo", "legacy_v3.vmo", "unmarked_v3.vmo", "codes_v3.vmo"}) {
    SCOPED_TRACE(name);
    const Bytes stored = Fixture(name);
    auto plan = Read(stored);
    ASSERT_TRUE(plan);
    EXPECT_FALSE(plan->IsCutShort());
    EXPECT_EQ(stored, Write(*plan));
  }
}

TEST_F(PlanArchive, OlderFormsWriteBackAsVersionThree) {
  const struct {
    const char* stored;
    const char* written;
  } cases[] = {{"levels.vmo", "levels_v3.vmo"},
               {"version1.vmo", "legacy_v3.vmo"},
               {"version2.vmo", "legacy_v3.vmo"},
               {"unmarked.vmo", "unmarked_v3.vmo"},
               {"codes.vmo", "codes_v3.vmo"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    auto plan = Read(Fixture(c.stored));
    ASSERT_TRUE(plan);
    EXPECT_EQ(Fixture(c.written), Write(*plan));
    // Reading leaves the stored mark in the header, such as #~Version1 for version1.vmo; it is the
    // write above that changes it.
    EXPECT_EQ("#~Version3", plan->m_header.m_strVersion.str());
  }
}

TEST_F(PlanArchive, ANewPlanIsTheHeaderAndTheEndMark) {
  CVelmoMain plan;
  EXPECT_EQ(Fixture("empty.vmo"), Write(plan));
  auto back = Read(Fixture("empty.vmo"));
  EXPECT_EQ(nullptr, back->GetFirst());
  EXPECT_EQ(2, back->m_header.m_nGeneration);
}

TEST_F(PlanArchive, FoldedGroupsNestAsWritten) {
  auto plan = Read(Fixture("folded.vmo"));
  CPlanHeadlineItem* monday = Headline(plan->GetFirst());
  ASSERT_TRUE(monday && monday->IsFolded());
  EXPECT_EQ("Montag", monday->m_strTitle.str());
  EXPECT_EQ(1, monday->m_wFlags);
  EXPECT_EQ(7, monday->m_wDays);
  CPlanHeadlineItem* breakfast = Headline(monday->GetChildren());
  ASSERT_TRUE(breakfast && breakfast->IsFolded());
  EXPECT_EQ(2, breakfast->m_nLevel);
  CPlanFoodItem* oats = Food(breakfast->GetChildren());
  ASSERT_TRUE(oats);
  EXPECT_EQ("M\xFCsli", oats->Text(2).str());
  EXPECT_EQ("Haferflocken", oats->Text(1).str());  // refreshed from the database
  EXPECT_EQ(40, oats->m_dBasePortion);
  EXPECT_EQ(std::numeric_limits<double>::max(), oats->m_dUpper);
  EXPECT_EQ(2, breakfast->m_nCount);
  EXPECT_EQ(290, breakfast->m_dTotal);
  EXPECT_EQ(2, CountOf(monday->GetChildren()));
  // The main chain holds Monday, a food row and a second headline. What lies in the folded Monday
  // hangs below it and is not met by GetNext.
  CPlanNode* after = monday->GetNext();
  ASSERT_TRUE(Food(after));
  EXPECT_TRUE(Headline(after->GetNext()));
  EXPECT_EQ(nullptr, after->GetNext()->GetNext());
}

TEST_F(PlanArchive, StoredLevelsAreBroughtIntoOneToEight) {
  auto plan = Read(Fixture("levels.vmo"));
  EXPECT_EQ(1, Headline(plan->GetFirst())->m_nLevel);
  EXPECT_EQ(8, Headline(plan->GetFirst()->GetNext())->m_nLevel);
}

TEST_F(PlanArchive, HeadersOfEveryVersionKeepWhatTheyDoNotStore) {
  auto v1 = Read(Fixture("version1.vmo"));
  EXPECT_EQ("#~Version1", v1->m_header.m_strVersion.str());
  EXPECT_EQ(1, v1->m_header.m_nValue1);
  EXPECT_EQ(0xFFFF, v1->m_header.m_nValue2);
  ASSERT_TRUE(v1->m_header.m_pColumns);
  EXPECT_EQ(2, v1->m_header.m_pColumns->GetSize());
  EXPECT_EQ(-13, v1->m_header.m_pFont->GetLogFont().lfHeight);
  EXPECT_EQ("Ende", v1->m_header.Text(15).str());
  EXPECT_EQ(80000, v1->m_header.m_person.m_weight);

  auto unmarked = Read(Fixture("unmarked.vmo"));
  EXPECT_TRUE(unmarked->m_header.m_strVersion.IsEmpty());
  // A text #~Version without a number is no version mark: it stays in Text(1), and the version is
  // empty.
  EXPECT_EQ("#~Version", unmarked->m_header.Text(1).str());
  EXPECT_EQ("Meier", unmarked->m_header.Text(7).str());
  EXPECT_TRUE(unmarked->m_header.Text(15).IsEmpty());
  // A new header has a font and columns of its own, but one read from an unmarked file has
  // neither, so code that uses a loaded header must allow for null.
  EXPECT_EQ(nullptr, unmarked->m_header.m_pFont);
  EXPECT_EQ(nullptr, unmarked->m_header.m_pColumns);
  EXPECT_EQ(5, unmarked->m_header.m_wWord1);
  EXPECT_EQ(2, CountOf(unmarked->GetFirst()));
}

TEST_F(PlanArchive, OldCodesBecomeKeysByTheDataGeneration) {
  // Generation 2 gives the first three codes a type and provider, as in RA0 and BLS, generation 1
  // puts the same numbers under type b, and generation 3 leaves the empty key. The fourth code
  // gives the empty key in each.
  const struct {
    LONG generation;
    const char* keys[4];
  } cases[] = {
      {2, {"RA0     0123456", "XA0     2345678", "BLS     5678901", "b              "}},
      {1, {"b       0123456", "b       2345678", "b       5678901", "b              "}},
      {3, {"b              ", "b              ", "b              ", "b              "}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.generation);
    // Set before reading, because the codes are turned into keys while the file is read.
    plan_test::SetGeneration(c.generation);
    auto plan = Read(Fixture("codes.vmo"));
    CPlanNode* node = plan->GetFirst();
    for (const char* key : c.keys) {
      ASSERT_TRUE(Food(node));
      EXPECT_EQ(key, std::string(Food(node)->m_key.RawText()));
      node = node->GetNext();
    }
  }
}

TEST_F(PlanArchive, GenerationOneStoresOnlyTheIdent) {
  const struct {
    char type;
    const char* provider;
    const char* ident;
    const char* session;
    const char* generation_1;
    const char* generation_2;
  } cases[] = {
      {'B', "LS", "B123456", nullptr, "B123456", "BLS     B123456"},
      {'C', "A0", "12345678", "0001", "12345678", "CA012345678"},
      {'b', nullptr, "0123456", nullptr, "0123456", "b       0123456"},
  };
  for (const auto& c : cases) {
    CFK key;
    key.SetParts(c.type, c.provider, c.ident, c.session);
    EXPECT_EQ(c.generation_1, StoredKeyText(key, 1).str());
    // The C key is the one with a session: CA012345678 and 0001 make 15 characters, a length the
    // two other keys reach with blanks before the ident.
    EXPECT_EQ(std::string(c.generation_2) + (c.type == 'C' ? "0001" : ""), StoredKeyText(key, 2).str());
  }
}

// A row of no key is written with the empty key text; read back it is that row again, and a second save
// writes the same bytes, in either archive and in each data generation. (The first generation writes the
// empty key of type b with that text too.)
TEST_F(PlanArchive, ARowWithoutAKeyWritesBackByteForByte) {
  for (const LONG generation : {1, 2, 3})
    for (const bool module : {false, true}) {
      SCOPED_TRACE(std::to_string(generation) + (module ? " module" : " libraries"));
      // The stored key text depends on the generation, so both settings must stand before the plan
      // is written and stay unchanged until it has been read and written again.
      plan_test::SetGeneration(generation);
      CVelmoMain::UsePlanModuleArchive(module);
      CVelmoMain plan;
      plan.AppendChain(new CPlanHeadlineItem(1, "Montag", 0, 1));
      plan.AppendChain(new CPlanFoodItem(generation == 1 ? CFK(nullptr, 'b') : CFK()));
      const Bytes written = Write(plan);
      auto back = Read(written);
      ASSERT_TRUE(back);
      EXPECT_EQ(written, Write(*back));
      ASSERT_TRUE(Food(back->GetFirst()->GetNext()));
      EXPECT_EQ(StoredKeyText(Food(plan.GetFirst()->GetNext())->m_key, generation),
                StoredKeyText(Food(back->GetFirst()->GetNext())->m_key, generation));
    }
}

TEST_F(PlanArchive, DamageIsReportedAndReadsNoFurtherThanTheFile) {
  const Bytes folded = Fixture("folded.vmo");
  const Bytes levels = Fixture("levels.vmo");
  // The leading byte is the length, 0x0F for the 15 characters of the key. It is a literal of its
  // own because the B behind it would be read as another hex digit. The case below makes it 0xFE,
  // which asks for 254 characters, more than the file has left.
  const std::string last_key = std::string("\x0F") + "BLS     Z123456";
  // Damage falls into two kinds. In the header it throws, and there is no plan; in the items it
  // ends the reading, and the plan keeps the main-chain rows read before it. The Cut cases take
  // away the last two bytes of levels.vmo, its end mark, and put other words or nothing in their
  // place. The index case turns the word 0x8009, stored low byte first, into 0x8019, so index 9
  // becomes 25.
  const struct {
    const char* what;
    Bytes bytes;
    bool header_error;
    int rows;  // main-chain nodes kept when the items are cut short; -1: read whole
  } cases[] = {
      {"version 7", Replaced(folded, "#~Version3", "#~Version7"), true, 0},
      {"foreign class", Replaced(folded, "CArrayColNut", "CStringArray"), true, 0},
      {"class index never defined", Replaced(folded, std::string("\x09\x80", 2), std::string("\x19\x80", 2)), true, 0},
      {"text length past the end", Replaced(folded, last_key, "\xFE" + last_key.substr(1)), false, 1},
      {"record kind 9", Cut(levels, 2, {9, 0}), false, 2},
      {"closing word without a group", Cut(levels, 2, {0, 0, 1, 0}), false, 2},
      {"end mark missing", Cut(levels, 2, {}), false, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    try {
      auto plan = Read(c.bytes);
      ASSERT_FALSE(c.header_error);
      EXPECT_EQ(c.rows >= 0, plan->IsCutShort());
      if (c.rows >= 0) {
        EXPECT_EQ(c.rows, CountOf(plan->GetFirst()));
      }
    } catch (const CMyExecption& e) {
      EXPECT_TRUE(c.header_error);
      EXPECT_EQ(CVelmoMain::kHeaderDestroyed, e.GetErrorMessage().str());
    }
  }
}

TEST_F(PlanArchive, EveryPrefixOfAPlanReadsWithinItsBytes) {
  const Bytes stored = Fixture("folded.vmo");
  // Rows kept from the last shorter prefix that gave a plan. A longer prefix may not lose rows,
  // and once a row has been read the header must be whole, so an exception is allowed only while
  // this is 0.
  int previous_rows = 0;
  for (std::size_t length = 0; length < stored.size(); ++length) {
    SCOPED_TRACE(length);
    const Bytes prefix(stored.begin(), stored.begin() + std::ptrdiff_t(length));
    std::unique_ptr<CVelmoMain> plan;
    try {
      plan = Read(prefix);
    } catch (const CException&) {
      EXPECT_EQ(0, previous_rows) << "a header error after rows were read";
      continue;
    }
    ASSERT_TRUE(plan);
    EXPECT_TRUE(plan->IsCutShort());
    const int rows = plan->CountItems(plan->GetFirst());
    EXPECT_GE(rows, previous_rows);
    previous_rows = rows;
  }
  EXPECT_FALSE(Read(stored)->IsCutShort());
}

TEST_F(PlanArchive, EachGuardedHeaderStepNamesItsFailure) {
  CPlanHeader header;
  header.Text(15) = "Ende";
  LOGFONT plain{};
  std::strcpy(plain.lfFaceName, "Arial");
  header.m_pFont->SetFromLogFont(plain);
  header.m_pColumns->Append(CColNut(60, 0x4B43555A));
  header.m_pColumns->Append(CColNut(300, 0x4F525045));  // "EPRO"
  CMemFile out;
  {
    // The inner block ends context, variant and archive before the bytes are taken.
    CArchive ar(&out, CArchive::store);
    CLibraryPlanArchive variant;
    CPlanArchiveContext context(ar, 2, variant);
    header.Exchange(context);
    ar.Close();
  }
  const Bytes stored = out.Bytes();
  // Each of the three offsets is the end of one part of the header, here the length byte and four
  // letters, 5 bytes. The literals are split, as the E of Ende and the A of Arial would count as
  // hex digits.
  const std::size_t texts = Find(stored,
                                 "\x04"
                                 "Ende") +
                            5;
  // One length byte, five letters and two more bytes of the font make 8.
  const std::size_t font = Find(stored,
                                "\x05"
                                "Arial") +
                           8;
  // The column value 0x4F525045 is stored low byte first, as 45 50 52 4F, and so can be found as
  // the text EPRO. Four bytes on, the columns end.
  const std::size_t columns = Find(stored, "EPRO") + 4;
  // A cut one byte before the end of a part must give the message of that part. Three bytes behind
  // the columns the fourth guarded step fails; nine bytes behind them the archive's own exception
  // comes through.
  const struct {
    std::size_t length;
    const char* message;  // null: the exception of the archive
  } cases[] = {{texts - 1, "CArchiv My Error 1"},
               {font - 1, "CArchiv My Error 2 - plf"},
               {columns - 1, "CArchiv My Error 3 - pacn"},
               {columns + 3, "CArchiv My Error 4"},
               {columns + 9, nullptr},
               {stored.size(), nullptr}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.length);
    CMemFile file(Bytes(stored.begin(), stored.begin() + std::ptrdiff_t(c.length)));
    CArchive ar(&file, CArchive::load);
    CLibraryPlanArchive variant;
    CPlanArchiveContext context(ar, 2, variant);
    CPlanHeader back;
    try {
      back.Exchange(context);
      EXPECT_EQ(stored.size(), c.length);
      EXPECT_EQ(2, back.m_pColumns->GetSize());
      EXPECT_EQ("Ende", back.Text(15).str());
    } catch (const CMyExecption& e) {
      ASSERT_TRUE(c.message);
      EXPECT_EQ(c.message, e.GetErrorMessage().str());
    } catch (const CArchiveException&) {
      EXPECT_EQ(nullptr, c.message);
      EXPECT_NE(stored.size(), c.length);
    }
  }
}

TEST_F(PlanArchive, AssignCopiesAllButColumnsAndGeneration) {
  auto source = Read(Fixture("version1.vmo"));
  CPlanHeader& from = source->m_header;
  // The source has a generation of 7 and two columns, so the zeros expected for both at the end
  // show that Assign left them out.
  from.m_nGeneration = 7;
  from.m_fFuzzy1 = 3.5f;
  from.m_fFuzzy4 = 0.25f;  // a slope keeps its fraction
  CPlanHeader to;
  CLOGFONT* own_font = to.m_pFont.get();
  to.Assign(from);
  EXPECT_EQ("#~Version1", to.m_strVersion.str());
  EXPECT_EQ("Meier", to.Text(7).str());
  EXPECT_EQ(80000, to.m_person.m_weight);
  EXPECT_EQ(own_font, to.m_pFont.get()) << "copied into the existing font";
  EXPECT_EQ(-13, to.m_pFont->GetLogFont().lfHeight);
  EXPECT_EQ(5, to.m_wWord1);
  EXPECT_EQ(3.5f, to.m_fFuzzy1);
  EXPECT_EQ(0.25f, to.m_fFuzzy4);
  EXPECT_EQ(0, to.m_pColumns->GetSize());
  EXPECT_EQ(0, to.m_nGeneration);
}

}  // namespace
