/*
 * Covers the headings that divide protocols: adding them with the next free code, changing,
 * listing and deleting them, and finding which ones a protocol holds, lacks or has nearby. A
 * protocol is either a client session, whose rows lie in the consumption table, or a standard
 * protocol with rows in the position table, and the helper Rows picks the table by the type of the
 * key. Listed turns the returned list into "key=text" strings that can be compared whole. Message
 * boxes go to a recording sink, and a box that no test announced with AnswerBox fails the test in
 * TearDown.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "brunok/headings.h"
#include "framework/ansi_literal.h"
#include "records/protocol_recs.h"
#include "records_support.h"
#include "tables/table_definitions.h"
#include "tamsil/tamsil.h"
#include "win/interaction.h"

namespace {

// Besides the headings themselves only the two tables that can hold a protocol's rows are created.
constexpr LONG kHeadingTable = 10100011, kConsumptionTable = 10100001, kPositionTable = 10100003;

CFK Heading(const char* provider, const char* code) {
  CFK key;
  key.SetParts('U', provider, code, nullptr);
  return key;
}

// Food(1) is B101001. Adding 1000 keeps the number at four digits, so the code stays seven
// characters long for n up to 8999.
CFK Food(int n) {
  CFK key;
  key.SetParts('B', "LS", ("B10" + std::to_string(1000 + n)).c_str(), nullptr);
  return key;
}

CFK Session() {
  CFK key;
  key.SetParts('C', "A0", "1234", "0001");
  return key;
}

CFK Standard() {
  CFK key;
  key.SetParts('S', "A0", "WOCHE1", nullptr);
  return key;
}

class Headings : public records_test::RecordTest {
 protected:
  void SetUp() override {
    RecordTest::SetUp();
    for (LONG id : {kHeadingTable, kConsumptionTable, kPositionTable})
      ASSERT_EQ(1, CreateTableFromDefinition(id, true)) << id;
    previous_ = win::SetInteractionSink(&boxes_);
  }
  // The previous sink is put back before the check, so it is restored whatever the check finds.
  // The text behind the check is evaluated only when it fails, which is why front() is not called
  // on an empty list.
  void TearDown() override {
    win::SetInteractionSink(previous_);
    EXPECT_TRUE(boxes_.unexpected().empty()) << boxes_.unexpected().front();
    RecordTest::TearDown();
  }

  // Writes a heading under a code the test chooses, past the numbering and the duplicate question
  // of BrunokUeTrAdd.
  static void Store(const CFK& heading, const char* text) { ASSERT_EQ(1, BrunokUeTrUpdate(&heading, text)); }

  // The rows of a protocol in their order: headings and foods.
  static void Rows(const CFK& protocol, const std::vector<CFK>& items) {
    SHORT order = 0;
    for (const CFK& item : items) {
      // Positions start at 1 and count headings and foods alike, so the distance between two rows
      // is the difference of their places in the list.
      ++order;
      if (protocol.GetTypeChar() == 'S') {
        CStddPosRec row(1);
        row.PlanType = "S";
        row.PlanProvider = protocol.GetProvider();
        row.PlanIdent = protocol.GetNameSuffix();
        row.Position = order;
        row.SetFoodKey(item);
        ASSERT_EQ(1, row.Insert());
      } else {
        CVerzehrRec row(1);
        row.OwnerType = CString(protocol.GetTypeChar());
        row.OwnerProvider = protocol.GetProvider();
        // A session needs two parts of the key, client number and session, where a standard
        // protocol is found by its name alone.
        row.OwnerNumber = protocol.GetVersionedIdent();
        row.OwnerSession = protocol.GetVersion();
        row.SetFoodKey(item);
        row.Position = order;
        ASSERT_EQ(1, row.Insert());
      }
    }
  }

  static std::vector<std::string> Listed(const CFK* protocol) {
    CPointerArray list;
    // Without a protocol all stored headings are listed, otherwise those offered to that protocol.
    const LONG count = protocol ? BrunokUeTrGetClientStdd(protocol, &list) : BrunokUeTrGetList(&list);
    std::vector<std::string> texts;
    for (int i = 0; i < list.GetSize(); ++i) {
      const auto* entry = static_cast<const UeTrEntry*>(list.GetAt(i));
      // The texts are copied into strings of their own before BrunokUeTrRemoveList empties the
      // list.
      texts.push_back(entry->Key.GetKeyText().str() + "=" + entry->Text.str());
    }
    // The returned count has to agree with the number of entries handed over.
    EXPECT_EQ(count, static_cast<LONG>(texts.size()));
    BrunokUeTrRemoveList(&list);
    EXPECT_EQ(0, list.GetSize());
    return texts;
  }

  static std::vector<std::string> Stored() { return Listed(nullptr); }

  win::RecordingSink boxes_;
  win::InteractionSink* previous_ = nullptr;
};

TEST_F(Headings, AnEmptyTableOffersNothingAndTheFirstHeadingOfEachProviderGetsCodeZero) {
  const CFK session = Session();
  EXPECT_EQ(0, BrunokUeTrHasSome(&session));
  EXPECT_TRUE(Stored().empty());
  ASSERT_EQ(1, BrunokUeTrAdd(0, "Frühstück"_ansi));
  ASSERT_EQ(1, BrunokUeTrAdd(0, "Mittag"));
  // The setting takes part in the choice of provider, so it is written and read in again before
  // the next heading is added.
  KTWriteEditProtCategorys(1);  // protected categories editable: provider VP
  KTReadIniFiles();
  ASSERT_EQ(1, BrunokUeTrAdd(0, "Abend"));
  ASSERT_EQ(1, BrunokUeTrAdd(0, "Nacht"));
  // Each provider counts for itself: VP begins at 0 although 00 has already reached 1.
  EXPECT_EQ((std::vector<std::string>{"U 00 0000000=Frühstück"_ansi, "U 00 0000001=Mittag", "U VP 0000000=Abend",
                                      "U VP 0000001=Nacht"}),
            Stored());
}

TEST_F(Headings, AddCountsOnFromTheProvidersHighestCodeAndRefusesAfterTheLast) {
  // The next code follows the highest one and does not fill the gap below it: 99 leads to 100. The
  // 500 of provider VP has no influence.
  Store(Heading("00", "0000099"), "Hoch");
  Store(Heading("VP", "0000500"), "Andere");
  ASSERT_EQ(1, BrunokUeTrAdd(0, "Neu"));
  EXPECT_EQ("U 00 0000100=Neu", Stored()[1]);

  // The largest number of seven digits has no successor, so adding is refused even though lower
  // codes are free.
  Store(Heading("00", "9999999"), "Letzte");
  boxes_.AnswerBox("Leider sind alle", IDOK);
  EXPECT_EQ(0, BrunokUeTrAdd(0, "Zu viel"));
  ASSERT_EQ(1u, boxes_.boxes().size());
  // The key in the message carries code zero, since no new code could be given.
  EXPECT_EQ("Leider sind alle Schüssel verbraucht: U 00 0000000 - Zu viel"_ansi, boxes_.boxes()[0].text.str());
  EXPECT_EQ("Überschrift oder Trenner hinzufügen"_ansi, boxes_.boxes()[0].caption.str());
  EXPECT_EQ(4u, Stored().size());
}

TEST_F(Headings, ACodeThatIsNoNumberIsPassedOverAndATextTooLongForTheTableIsRefused) {
  Store(Heading("00", "0000001"), "Eins");
  Store(Heading("00", "0000004"), "Vier");
  Store(Heading("00", "ABC1234"), "Fremd");  // the provider's highest key, written by another program
  ASSERT_EQ(1, BrunokUeTrAdd(0, "Neu"));
  // ABC1234 sorts behind the digits and is thus the last key, but the numbering goes on from the
  // highest code that is a number, 4.
  EXPECT_EQ("U 00 0000005=Neu", Stored()[2]);

  const std::string longest(80, 'x'), too_long(81, 'x');
  ASSERT_EQ(1, BrunokUeTrAdd(0, longest.c_str()));
  // One announced answer serves both boxes, the one for adding and the one for changing.
  boxes_.AnswerBox("Der Text der Überschrift ist länger als 80 Zeichen"_ansi, IDOK);
  const CFK heading = Heading("00", "0000001");
  EXPECT_EQ(0, BrunokUeTrAdd(0, too_long.c_str()));
  EXPECT_EQ(0, BrunokUeTrUpdate(&heading, too_long.c_str()));
  ASSERT_EQ(2u, boxes_.boxes().size());
  // The longest text of 80 characters got code 6, and the refused change left "Eins" as it was.
  EXPECT_EQ((std::vector<std::string>{"U 00 0000001=Eins", "U 00 0000004=Vier", "U 00 0000005=Neu",
                                      "U 00 0000006=" + longest, "U 00 ABC1234=Fremd"}),
            Stored());
}

TEST_F(Headings, ATextTwoHeadingsCarryIsAddedAThirdTimeOnlyOnYes) {
  Store(Heading("00", "0000001"), "Pause");
  Store(Heading("00", "0000002"), "Pause");
  const struct {
    int answer;
    size_t stored;
  } cases[] = {{IDNO, 2}, {IDCANCEL, 2}, {IDYES, 3}};
  std::vector<win::MessageBoxRequest> asked;
  for (const auto& c : cases) {
    // A sink for each case, so that the count of boxes starts at zero; the scope gives the place
    // back to the fixture's sink at its end.
    win::RecordingSink answers;
    answers.AnswerBox("Soll die", c.answer);
    win::ScopedInteractionSink scope(answers);
    EXPECT_EQ(c.answer == IDYES ? 1 : 0, BrunokUeTrAdd(0, "Pause")) << c.answer;
    EXPECT_EQ(c.stored, Stored().size()) << c.answer;
    ASSERT_EQ(1u, answers.boxes().size());
    asked.push_back(answers.boxes()[0]);
  }
  // The ordinal is that of the heading to be added: two exist, so the question speaks of a third.
  EXPECT_EQ("Pause\n\nSoll die Überschrift ein 3.tes Mal hinzugefügt werden?"_ansi, asked[0].text.str());
  EXPECT_EQ("Überschrift oder Trenner schon vorhanden"_ansi, asked[0].caption.str());
  // The mask leaves only the kind of buttons for the comparison, without icon or default button.
  EXPECT_EQ(MB_YESNOCANCEL, asked[0].style & MB_TYPEMASK);

  // The comparison of texts minds upper and lower case, so this one is added without a question
  // and no box reaches the fixture's sink.
  EXPECT_EQ(1, BrunokUeTrAdd(0, "pause")) << "a text differing in case is no duplicate";
  EXPECT_TRUE(boxes_.boxes().empty());
}

TEST_F(Headings, AnUnattendedDuplicateQuestionAddsNothing) {
  win::SetInteractionSink(previous_);  // the headless sink answers No
  Store(Heading("00", "0000001"), "Pause");
  EXPECT_EQ(0, BrunokUeTrAdd(0, "Pause"));
  // The recording sink returns at once, so that the rest of the test is watched again.
  win::SetInteractionSink(&boxes_);
  EXPECT_EQ(1u, Stored().size());
}

TEST_F(Headings, AProtocolIsOfferedTheHeadingsItLacksAllWhenItHoldsNone) {
  const CFK a = Heading("00", "0000001"), b = Heading("00", "0000002"), c = Heading("VP", "0000001");
  Store(a, "Morgens");
  Store(b, "Mittags");
  Store(c, "Abends");
  for (const CFK& protocol : {Session(), Standard()}) {
    SCOPED_TRACE(protocol.GetKeyText().str());
    EXPECT_EQ(3u, Listed(&protocol).size()) << "no heading held: all offered";
    // The value is the number of headings on offer, not merely yes or no.
    EXPECT_EQ(3, BrunokUeTrHasSome(&protocol));
    // All three are missing, yet the answer is 0: a protocol without a single heading does not
    // count as one to be completed.
    EXPECT_EQ(0, BrunokUeTrHasToInsert(&protocol));

    Rows(protocol, {a, Food(1), c});
    EXPECT_EQ((std::vector<std::string>{"U 00 0000002=Mittags"}), Listed(&protocol));
    EXPECT_EQ(1, BrunokUeTrHasSome(&protocol));
    // With a and c in it the protocol has begun to use headings, so the missing b now counts as
    // one to insert.
    EXPECT_EQ(1, BrunokUeTrHasToInsert(&protocol));
    EXPECT_EQ(1, BrunokUeTrUsedIn(&protocol, &a));
    EXPECT_EQ(0, BrunokUeTrUsedIn(&protocol, &b));
  }
}

TEST_F(Headings, AProtocolHoldingEveryHeadingIsOfferedNone) {
  const CFK a = Heading("00", "0000001"), b = Heading("00", "0000002");
  Store(a, "Morgens");
  Store(b, "Mittags");
  const CFK session = Session();
  Rows(session, {a, Food(1), b});
  EXPECT_TRUE(Listed(&session).empty());
  EXPECT_EQ(0, BrunokUeTrHasSome(&session));
  // The same 0 as for a protocol without headings, here because none is missing.
  EXPECT_EQ(0, BrunokUeTrHasToInsert(&session));
}

TEST_F(Headings, TheNearestHeadingIsTheCloserOneAndTheOneBeforeOnEqualDistance) {
  const CFK h1 = Heading("00", "0000001"), h2 = Heading("00", "0000002"), h3 = Heading("00", "0000003");
  // A key that no row holds, used to see whether the output was written.
  const CFK none = Heading("00", "0009999");
  const CFK session = Session(), standard = Standard();
  CFK other_session;
  other_session.SetParts('C', "A0", "1234", "0002");
  // Two before and one after; one on each side; the position itself a heading; nothing on either side.
  for (const CFK& protocol : {session, standard}) Rows(protocol, {h1, Food(1), Food(2), h2, Food(3), h3});
  Rows(other_session, {Food(1), Food(2)});
  // The rows stand at h1 = 1, Food(1) = 2, Food(2) = 3, h2 = 4, Food(3) = 5, h3 = 6. Food(2) is 2
  // from h1 and 1 from h2, so h2 is nearer. Food(3) is 1 from both h2 and h3, so the earlier h2
  // wins. From h2 itself the choice is h1 at 3 or h3 at 2, since the position asked for does not
  // count as its own neighbour.
  const struct {
    const CFK* protocol;
    CFK position;
    const CFK* expected;
  } cases[] = {{&session, Food(2), &h2},          {&session, Food(3), &h2}, {&standard, Food(2), &h2},
               {&standard, Food(3), &h2},         {&session, h2, &h3},      {&session, Food(1), &h1},
               {&other_session, Food(1), nullptr}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.protocol->GetKeyText().str() + " at " + c.position.GetKeyText().str());
    CFK out = none;
    EXPECT_EQ(c.expected ? 1 : 0, BrunokUeTrGetNearestUeTr(c.protocol, &c.position, &out));
    // When no heading is found, the caller's key must come back unchanged.
    EXPECT_EQ((c.expected ? *c.expected : none).GetKeyText(), out.GetKeyText());
  }
}

TEST_F(Headings, CanDeleteNamesTheFirstProtocolThatUsesTheHeading) {
  const CFK used_both = Heading("00", "0000001"), used_standard = Heading("00", "0000002");
  const CFK unused = Heading("00", "0000003");
  Store(used_both, "Morgens");
  Store(used_standard, "Mittags");
  Store(unused, "Frei");
  // One heading is used in both kinds of protocol, which shows the order of the search: the
  // session is named, not the standard protocol.
  Rows(Session(), {used_both});
  Rows(Standard(), {used_both, used_standard});
  const struct {
    const CFK* heading;
    const char* text;
    const char* message;
  } cases[] = {
      {&used_both, "Morgens",
       "Die Überschrift 'U 00 0000001' \"Morgens\" wird in Verzehrsprotokoll 'C A0 1234 0001' verwendet und kann "
       "deswegen nicht gelöscht werden."_ansi},
      {&used_both, nullptr,
       "Die Überschrift 'U 00 0000001' wird in Verzehrsprotokoll 'C A0 1234 0001' verwendet und kann deswegen nicht "
       "gelöscht werden."_ansi},
      {&used_standard, "Mittags",
       "Die Überschrift 'U 00 0000002' \"Mittags\" wird in Standardprotokoll S A0 WOCHE1 verwendet und kann deswegen "
       "nicht gelöscht werden."_ansi},
      {&used_standard, nullptr,
       "Die Überschrift 'U 00 0000002' wird in Standardprotokoll S A0 WOCHE1 verwendet und kann deswegen nicht "
       "gelöscht werden."_ansi},
  };
  for (const auto& c : cases) {
    CString message;
    // A null text leaves the quoted title out of the message, and a null message gives the same
    // answer without a text.
    EXPECT_EQ(0, BrunokCanBeUeTrDelete(c.heading, c.text, &message));
    EXPECT_EQ(c.message, message.str());
    EXPECT_EQ(0, BrunokCanBeUeTrDelete(c.heading, c.text, nullptr));
  }
  // Filled beforehand because a heading that can be deleted leaves the caller's message untouched.
  CString message = "vorher";
  EXPECT_EQ(1, BrunokCanBeUeTrDelete(&unused, "Frei", &message));
  EXPECT_EQ("vorher", message.str());
  EXPECT_EQ(1, BrunokUeTrDelete(&unused));
  // The second deletion finds no row and returns 0.
  EXPECT_EQ(0, BrunokUeTrDelete(&unused));
  EXPECT_EQ(2u, Stored().size());
}

TEST_F(Headings, UpdateChangesOrInsertsAndTheNameOfAnUnknownKeyIsEmpty) {
  const CFK known = Heading("00", "0000001"), unknown = Heading("VP", "0000042");
  Store(known, "Alt");
  ASSERT_EQ(1, BrunokUeTrUpdate(&known, "Neu"));
  // Changing a key that does not exist stores it as a new heading under exactly that key.
  ASSERT_EQ(1, BrunokUeTrUpdate(&unknown, "Eingefügt"_ansi));
  EXPECT_EQ((std::vector<std::string>{"U 00 0000001=Neu", "U VP 0000042=Eingefügt"_ansi}), Stored());

  CString name = "unverändert"_ansi;
  EXPECT_STREQ("Neu", BrunokGetUeTrName(&known, &name));
  EXPECT_EQ("Neu", name.str());
  const CFK missing = Heading("00", "0000077");
  name = "unverändert"_ansi;
  // An unknown key gives an empty return value but does not clear the caller's string, so the two
  // results differ here.
  EXPECT_STREQ("", BrunokGetUeTrName(&missing, &name));
  EXPECT_EQ("unverändert"_ansi, name.str());
  EXPECT_STREQ("", BrunokGetUeTrName(nullptr, &name));
}

TEST_F(Headings, AProtocolKeyWithoutAValidLastPartGivesZeroEverywhere) {
  const CFK heading = Heading("00", "0000001");
  Store(heading, "Morgens");
  CFK food_key("1234567", 'b');
  CFK nine = Standard();
  // Nine letters are written straight into the text of the key behind type and provider, replacing
  // the name set by Standard().
  std::memcpy(nine.m_text + 6, "ABCDEFGHI", 9);
  CFK lower;
  lower.SetParts('S', "A0", "woche1", nullptr);
  CFK lower_session;
  // A lower case letter makes the session part invalid, just as it does in the name of the
  // standard protocol above.
  lower_session.SetParts('C', "A0", "1234", "000a");
  // Invalid keys are answered with zero and an empty list, not with all headings as for a valid
  // protocol that holds none.
  for (const CFK& bad : {food_key, nine, lower, lower_session}) {
    SCOPED_TRACE(bad.GetKeyText().str());
    CPointerArray list;
    EXPECT_EQ(0, BrunokUeTrGetClientStdd(&bad, &list));
    EXPECT_EQ(0, list.GetSize());
    EXPECT_EQ(0, BrunokUeTrHasSome(&bad));
    EXPECT_EQ(0, BrunokUeTrHasToInsert(&bad));
    EXPECT_EQ(0, BrunokUeTrUsedIn(&bad, &heading));
    CFK out;
    EXPECT_EQ(0, BrunokUeTrGetNearestUeTr(&bad, &heading, &out));
  }
  const CFK good = Standard();
  // The same question with a proper key finds the stored heading, so the zeros above come from the
  // keys and not from an empty table.
  EXPECT_EQ(1, BrunokUeTrHasSome(&good));
}

}  // namespace
