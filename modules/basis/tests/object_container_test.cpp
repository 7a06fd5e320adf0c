// The basis module's objects, info records, selection keys and conditions.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "basis_fixture.h"
#include "common/formula/bit_condition.h"
#include "framework/exceptions.h"
#include "framework/host_path.h"
#include "progress/progress.h"
#include "tamsil/tamsil.h"
#include "win/profile.h"

namespace {

// The numbers in Exclude, Set and Reset count bits from 1, so number n stands for the value 1 <<
// (n - 1): Set 5 gives 16 and Exclude 2 gives 2. The blocks get the handles of positions 0, 1 and
// 2, and several tests below rely on these codes and bits.
constexpr const char* kThreeBlocks =
    "Group 100\nSort 7\nExclude 1\nSet 2\nSet 3\nReset 3\nSex FEMALE\nMinAge 19\nMaxAge 64 J\nEnd\n"
    "Modifier 20021\nExclude 2\nSet 5\nHelp 4711\nIS @BMI OFF\nEnd\n"
    "Modifier 300\nif 7\nEnd\n";

}  // namespace

TEST(BasisDefinitionPath, ComesFromTheSettingOrTheModuleFolder) {
  struct Case {
    const char* setting;  // null: none
    const char* folder;
    const char* path;
  } const cases[] = {
      {nullptr, "/data/gmo", "/DATA/GMO\\BASIS.F"},
      {"/srv/def/my.f", "/data/gmo", "/SRV/DEF/MY.F"},
      {"D:\\DEF\\MY.F", "/data/gmo", "D:\\DEF\\MY.F"},
      {"def/my.f", "/data/gmo", "DEF/MY.F"},
      {"my.f", "/data/gmo", "/DATA/GMO\\MY.F"},
      {"my.f", "/data/gmo/", "/DATA/GMO/MY.F"},
      {"my.f", "C:\\GMO\\", "C:\\GMO\\MY.F"},
      {"my.f", "C:\\GMO", "C:\\GMO\\MY.F"},
      {"my.f", "", "MY.F"},
  };
  // The path comes out in upper case. A setting with a folder part or drive is used as it is, a
  // bare name is put behind the module folder, and with no setting the name is BASIS.F. The
  // backslash between is added only if the folder does not already end in either kind of slash,
  // and an empty folder adds nothing.
  for (const Case& c : cases) {
    // A null setting removes the entry from the profile file, so the first case does not see a
    // value left by an earlier run.
    WritePrivateProfileString("GMO:BASIS", "F-File", c.setting, KTGetLocalProfileFile());
    EXPECT_EQ(CObjectContainer::DefinitionPath(c.folder), c.path)
        << (c.setting ? c.setting : "none") << " " << c.folder;
  }
  // The later tests read the module folder's BASIS.F.
  WritePrivateProfileString("GMO:BASIS", "F-File", nullptr, KTGetLocalProfileFile());
}

TEST(BasisInfoBlock, OneRecordPerObjectInFileOrder) {
  LoadedBasis basis(kThreeBlocks);
  ASSERT_NE(basis.head, nullptr);
  struct Expected {
    LONG code;
    DWORD sort;
    LONG modifier;
    DWORD exclude;
    DWORD set;
    BYTE flag;
    const char* name;
  } const expected[] = {{100, 7, 0, 1, 2, 0, "Group 100"},
                        {20021, 2147482623, 1, 2, 16, 1, "Modifier 20021"},
                        {300, 2147482623, 1, 0, 0, 0, "Modifier 300"}};
  const GMOInfoRecord* record = basis.head;
  // The chain is walked in step with the table. The ASSERT stops before a null record is read if
  // the chain is too short, and the check after the loop catches one that is too long.
  for (std::size_t i = 0; i < std::size(expected); ++i, record = record->m_next) {
    ASSERT_NE(record, nullptr) << i;
    const Expected& e = expected[i];
    EXPECT_EQ(record->m_kind, 9);
    EXPECT_EQ(record->m_version, 0u);
    EXPECT_EQ(record->m_code, e.code);
    // Neither modifier has a Sort line. Both get the same high default, which puts them behind the
    // group with its 7.
    EXPECT_EQ(record->m_sort, e.sort);
    // Handles follow the position in the file and not the code: Modifier 20021 is the second block
    // and has the handle of 1.
    EXPECT_EQ(record->m_handle, CObjectContainer::HandleOf(static_cast<WORD>(i)));
    EXPECT_EQ(record->m_modifier, e.modifier);
    EXPECT_EQ(record->m_hasDialog, 0);
    EXPECT_EQ(record->m_needsProfile, 1);
    EXPECT_EQ(record->m_key.m_words[0], e.exclude) << e.code;
    EXPECT_EQ(record->m_key.m_words[1], e.set) << e.code << ": Set 3 with Reset 3 leaves bit 2 clear";
    EXPECT_EQ(record->m_key.m_flag, e.flag);
    EXPECT_STREQ(record->m_name, e.name);
  }
  EXPECT_EQ(record, nullptr);
}

TEST(BasisInfoBlock, TheLinesReadAreWrittenToTheFlattenedCopy) {
  // One input covers each change the reader makes: the comment line goes, the semicolon splits a
  // line in two, the block under the undefined name is skipped, and the blanks behind End are cut
  // off.
  LoadedBasis basis("' a comment\nGroup 1 ; Sort 2\n#IFDEF NOWHERE\nIS ZE = 1\n#ENDIF\nEnd   \n");
  char copy[261] = {};
  KTGetTrueTableName(1300300, copy);
  // The table name is translated into a path of the host before it is opened. Binary mode keeps
  // the carriage returns, which belong to the expected text.
  std::ifstream in(framework::HostPath(copy), std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(text, "Group 1\r\nSort 2\r\nEnd\r\n");
}

TEST(BasisInfoBlock, LoadingMovesAProgressBarEvery111Lines) {
  // Takes the place of the visible progress bar and notes each call. A null text is noted as
  // empty, as `std::string` cannot be built from a null pointer.
  struct Recorder : progress::Presenter {
    void Open(HWND, HWND, const std::string&, const std::string& text) override { opened.push_back(text); }
    bool Move(HWND, int percent, const char* text) override {
      moves.push_back(std::to_string(percent) + " " + (text ? text : ""));
      return false;
    }
    void SetText(HWND, const std::string&) override {}
    void Close(HWND) override { ++closed; }
    std::vector<std::string> opened;
    std::vector<std::string> moves;
    int closed = 0;
  } recorder;
  // The presenter is shared by the whole process and `recorder` is a local, so the previous one
  // has to be put back before the test ends.
  progress::Presenter* previous = progress::SetPresenter(&recorder);
  std::string text = "Group 1\n";
  for (int i = 0; i < 248; ++i) text += "IS ZE = 1\n";
  LoadedBasis basis(text + "End\n");
  progress::SetPresenter(previous);
  EXPECT_EQ(recorder.opened, (std::vector<std::string>{"Lade Empfehlungen, .. bitte warten..."}));
  const std::vector<std::string> expected = {"1 ", "2 00001 - 0", "3 00112 - 0", "4 00223 - 0"};
  ASSERT_EQ(recorder.moves.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    // Only the start of each text is compared, because the seconds at its end depend on how fast
    // the machine is.
    EXPECT_EQ(recorder.moves[i].rfind(expected[i], 0), 0u) << recorder.moves[i];
    // The first move carries no text, so there are no seconds to look for.
    if (i == 0) continue;
    EXPECT_EQ(recorder.moves[i].substr(recorder.moves[i].size() - 2), " s") << "the seconds since the start";
  }
  EXPECT_EQ(recorder.closed, 1);

  // None in the headless mode.
  Recorder quiet;
  previous = progress::SetPresenter(&quiet);
  // The mode is global and must be switched off again, or later tests would get no message boxes.
  win::SetHeadless(true);
  LoadedBasis headless(text + "End\n");
  win::SetHeadless(false);
  progress::SetPresenter(previous);
  EXPECT_TRUE(quiet.opened.empty());
  EXPECT_NE(headless.head, nullptr);
}

TEST(BasisInfoBlock, ErrorsWhileReadingKeepTheObjectsBefore) {
  win::RecordingSink sink;
  win::ScopedInteractionSink scope(sink);
  // A line the reader refuses is reported and read as "?"; the parse goes on.
  LoadedBasis refused("Group 1\nINCLUDE NIX\nEnd\nGroup 2\nEnd\n");
  ASSERT_NE(refused.Record(2), nullptr);
  // The one bad line gives two boxes: first the refusal by the reader, then the parser's complaint
  // about the "?" it was given in its place. Group 2 behind it is still built.
  ASSERT_EQ(sink.boxes().size(), 2u);
  EXPECT_EQ(sink.boxes()[1].text.str().rfind("Unbekanntes Token", 0), 0u) << sink.boxes()[1].text;
  // A line that abandons the parse ends the build; the objects completed before stay.
  LoadedBasis abandoned("Group 1\nEnd\nIS ZE = 1\nGroup 2\nEnd\n");
  ASSERT_NE(abandoned.head, nullptr);
  EXPECT_EQ(abandoned.head->m_code, 1);
  EXPECT_EQ(abandoned.head->m_next, nullptr);
  EXPECT_EQ(sink.boxes().back().text.str().rfind("SubObject::Error, object begin end mismatch", 0), 0u);
  // A second request returns the shortened chain and does not try the file again.
  EXPECT_EQ(abandoned.module.GetInfoBlock(ModuleFolder().c_str()), abandoned.head);
}

TEST(BasisInfoBlock, IsBuiltOnceAndKeepsItsHead) {
  LoadedBasis basis("Group 1\nEnd\n");
  // The file gains a second group after the load. The same head without a successor shows that the
  // module answers from memory.
  WriteBasisFile("Group 1\nEnd\nGroup 2\nEnd\n");
  EXPECT_EQ(basis.module.GetInfoBlock(ModuleFolder().c_str()), basis.head);
  EXPECT_EQ(basis.head->m_next, nullptr) << "the file is read only once";
}

TEST(BasisInfoBlock, AMissingFileIsReportedAndGivesNoChain) {
  // The expected path is taken from the same function the module's settings go through, so upper
  // case and separators agree with the message.
  const std::string path = CObjectContainer::DefinitionPath((DataRoot() / "nowhere").c_str()).str();
  {
    // The inner block ends the first sink's scope before the headless part installs its own.
    win::RecordingSink sink;
    win::ScopedInteractionSink scope(sink);
    CBasisModule module;
    EXPECT_EQ(module.GetInfoBlock((DataRoot() / "nowhere").c_str()), nullptr);
    ASSERT_EQ(sink.boxes().size(), 1u);
    EXPECT_EQ(sink.boxes()[0].text.str(), "Datei " + path + " nicht gefunden");
    EXPECT_EQ(sink.boxes()[0].caption, "Laufwerks- oder Netzwerkfehler");
    // The style combines several flags, so only the one of interest is masked out.
    EXPECT_NE(sink.boxes()[0].style & MB_SYSTEMMODAL, 0u);
  }
  // Headless, nobody could answer the box: the message is traced.
  TraceFile trace;
  win::SetHeadless(true);
  win::RecordingSink sink;
  win::ScopedInteractionSink scope(sink);
  CBasisModule module;
  EXPECT_EQ(module.GetInfoBlock((DataRoot() / "nowhere").c_str()), nullptr);
  // Headless mode ends before the checks, so that a failing one cannot leave it on for the tests
  // that follow.
  win::SetHeadless(false);
  EXPECT_TRUE(sink.boxes().empty());
  EXPECT_NE(trace.Text().find("BASIS.GMO: Datei " + path + " nicht gefunden"), std::string::npos) << trace.Text();
}

TEST(BasisKeys, ModifyKeyAddsTheBitsOnlyWhenTheModifierFits) {
  // Modifier 20021 brings 2 for word 0, its exclude bit, and 16 for word 1, its set bit. From the
  // key 1 and 4 this gives 1 + 2 = 3 and 4 + 16 = 20. A key with the 2 already in word 0 is
  // refused, and neither word may change.
  LoadedBasis basis(kThreeBlocks);
  CKDPersonInfo person = Person(kSexMale, 40);
  struct Case {
    DWORD word0;
    DWORD word1;
    LONG result;
    DWORD word0_after;
    DWORD word1_after;
  } const cases[] = {
      {0, 0, 1, 2, 16}, {1, 4, 1, 3, 20}, {2, 0, 0, 2, 0},  // the modifier's exclude bit is taken: the key stays
  };
  for (const Case& c : cases) {
    GMOKey key{};
    key.m_words[0] = c.word0;
    key.m_words[1] = c.word1;
    EXPECT_EQ(basis.module.ModifyKey(basis.Handle(20021), &person, &key), c.result) << c.word0;
    EXPECT_EQ(key.m_words[0], c.word0_after);
    EXPECT_EQ(key.m_words[1], c.word1_after);
  }
  GMOKey key{};
  // A handle to which no object belongs gives 0, the same answer as a modifier that does not fit.
  EXPECT_EQ(basis.module.ModifyKey(CObjectContainer::HandleOf(99), &person, &key), 0) << "no object";
}

TEST(BasisKeys, IsOKWithMatchesSectionsAndConditions) {
  LoadedBasis basis(kThreeBlocks);
  struct Case {
    LONG code;
    CKDPersonInfo person;
    DWORD word1;
    LONG result;
  } const cases[] = {
      {100, Person(kSexFemale, 19), 0, 1},  {100, Person(kSexFemale, 64), 0, 1},  {100, Person(kSexFemale, 65), 0, 0},
      {100, Person(kSexFemale, 18), 0, 0},  {100, Person(kSexMale, 30), 0, 0},    {100, Person(kSexMale, 19), 0, 0},
      {300, Person(kSexMale, 30), 0x40, 1}, {300, Person(kSexMale, 30), 0x20, 0}, {300, Person(kSexMale, 30), 0, 0},
      {20021, Person(kSexGV, 30), 0, 1},    {-1, Person(kSexMale, 30), 0, 0},
  };
  for (const Case& c : cases) {
    CKDPersonInfo person = c.person;
    GMOKey key{};
    key.m_words[1] = c.word1;
    // The group is asked without a key and must cope with null; the others get one because their
    // conditions read its set word.
    EXPECT_EQ(basis.module.IsOKWith(basis.Handle(c.code), &person, c.code == 100 ? nullptr : &key), c.result)
        << c.code << " sex " << c.person.m_sex << " age " << c.person.m_age << " bits " << c.word1;
  }
}

TEST(BasisKeys, HelpIdsOfModifiersOnly) {
  // Group 101 has a Help line so that the -1 for it shows that the kind of object decides, not the
  // missing line.
  LoadedBasis basis(kThreeBlocks + std::string("Group 101\nHelp 12\nEnd\n"));
  EXPECT_EQ(basis.module.GetHelpID(basis.Handle(20021)), 4711);
  EXPECT_EQ(basis.module.GetHelpID(basis.Handle(300)), -1) << "no Help line";
  EXPECT_EQ(basis.module.GetHelpID(basis.Handle(100)), -1);
  EXPECT_EQ(basis.module.GetHelpID(basis.Handle(101)), -1) << "groups have none";
  EXPECT_EQ(basis.module.GetHelpID(CObjectContainer::HandleOf(77)), -1);
}

TEST(BasisKeys, AConditionThatDoesNotCompileIsAnExceptionOfTheTest) {
  LoadedBasis basis("Modifier 5\nif (1 AND 3\nEnd\n");
  CKDPersonInfo person = Person(kSexMale, 30);
  GMOKey key{};
  // Called on the container, the test lets the exception through. The module's own functions catch
  // it, as the second half shows: both answer 0, but only `ModifyKey` opens a box.
  try {
    basis.module.Container().TestModifier(basis.Handle(5), &person, &key);
    ADD_FAILURE() << "no exception";
  } catch (const CTestException& error) {
    EXPECT_EQ(error.m_text, "Bit Eval Error: 3");
    // The number is the status of the compiled condition; 3 is what an unmatched parenthesis gives
    // in the BitCondition test as well.
    EXPECT_EQ(error.m_number, 3);
  }
  win::RecordingSink sink;
  win::ScopedInteractionSink scope(sink);
  EXPECT_EQ(basis.module.IsOKWith(basis.Handle(5), &person, &key), 0);
  EXPECT_TRUE(sink.boxes().empty()) << "reported as an error, not shown";
  EXPECT_EQ(basis.module.ModifyKey(basis.Handle(5), &person, &key), 0);
  ASSERT_EQ(sink.boxes().size(), 1u);
  EXPECT_EQ(sink.boxes()[0].text, "BASIS::ModifyKey");
}

TEST(BitCondition, ReadsBitsOfTheSetWord) {
  struct Case {
    const char* text;
    double value;
    int status;
  } const cases[] = {
      {"1 AND 3", 1, 0}, {"NOT 2", 1, 0}, {"1 XOR 2", 1, 0}, {"2 OR 4", 0, 0},       {"33", 0, 0},
      {"0", 0, 0},       {"TRUE", 1, 0},  {"false", 0, 0},   {"not (2 or 4)", 1, 0}, {"003", 1, 0},
      {"X1", 0, 0},      {"(1", 0, 3},    {"1)", 0, 3},      {"1 + 3", 0, 1},        {"", 0, 2},
  };
  // Every text is evaluated against 5, binary 101, so bits 1 and 3 are set and 2 and 4 are clear.
  // A number outside 1 to 32 and an unknown word read as 0 without an error. A text that does not
  // compile has a status other than 0 and also evaluates to 0.
  for (const Case& c : cases) {
    CBitCondition condition(c.text);
    EXPECT_EQ(condition.GetStatus(), c.status) << c.text;
    EXPECT_EQ(condition.Evaluate(5), c.value) << c.text;
  }
  // Bit 32 is the top bit of the word, 0x80000000, and has to be read without trouble from the
  // sign.
  CBitCondition high("32");
  EXPECT_EQ(high.Evaluate(0x80000000u), 1);
}

TEST(BasisPerson, MissingHeightAndWeightAreCompletedWithTheSectionsPal) {
  // The two PAL lines use a comma and a point on purpose; both are accepted. The person holds the
  // factor in hundredths, so 1,6 becomes 160 and 1.75 becomes 175.
  LoadedBasis basis("Group 1\nSex MALE\nPAL 1,6\nSex FEMALE\nPAL 1.75\nEnd\n");
  struct Case {
    LONG sex;
    SHORT height;
    LONG weight;
    SHORT pal;
  } const cases[] = {{kSexMale, 0, 0, 160}, {kSexFemale, -1, -5, 175}, {kSexFemale, 180, 81000, 175}};
  // Zero and negative measures both count as missing and are replaced by the reference for sex and
  // age, while the third case shows that given ones stay. The PAL is written in each case.
  for (const Case& c : cases) {
    CKDPersonInfo person = Person(c.sex, 40, c.height, c.weight);
    SHORT height = 0;
    LONG weight = 0;
    KTGetHeskRefHeightWeight(c.sex, 40, &height, &weight);
    // `MatchSection` both finds the section and completes the person it is given, so the checks
    // below read the changed `person`.
    ASSERT_NE(basis.module.Container().MatchSection(basis.Handle(1), &person), nullptr);
    EXPECT_EQ(person.m_height, c.height > 0 ? c.height : height);
    EXPECT_EQ(person.m_weight, c.weight > 0 ? c.weight : weight);
    EXPECT_EQ(person.m_activity, c.pal);
  }
}
