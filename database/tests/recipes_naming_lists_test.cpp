/*
 * Checks the additional names a foodstuff or recipe can carry: how they are listed and sorted, how
 * a new one gets its number, when one can be changed or deleted, and whether rows still refer to
 * it. A name is found by key and number, and in the lists 0 marks the name from the source table.
 * Each test starts on newly built tables and adds the consumption, position and ingredient rows it
 * needs. The two in-use tests write to the owner key they are given, so their cases pass a copy
 * and compare it afterwards.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "brunok/portions.h"
#include "common/arrays/growable_arrays.h"
#include "portion_fixture.h"
#include "records_support.h"

using namespace portion_fixture;

namespace {

class NamingLists : public records_test::RecordTest {
 protected:
  void SetUp() override {
    RecordTest::SetUp();
    ASSERT_TRUE(Build());
  }

  // "number name" of each entry.
  static std::vector<std::string> Entries(const CFK* key, CPointerArray* list = nullptr) {
    // With a null list the call makes a new one, otherwise it fills the one passed in. Either way
    // the list is handed to KLFSRemoveNamingList below, so a caller must pass one made with new
    // and not touch it again.
    CPointerArray* names = KLFSGetNamingList(key, list);
    std::vector<std::string> texts;
    for (int i = 0; i < names->GetCount(); ++i) {
      const auto* entry = static_cast<NamingListEntry*>(names->GetAt(i));
      texts.push_back(std::to_string(entry->m_number) + " " + entry->m_name.c_str());
      EXPECT_TRUE(entry->m_second_text.IsEmpty() && entry->m_third_text.IsEmpty());
      if (key) {
        EXPECT_EQ(*key, entry->m_key);
      }
    }
    KLFSRemoveNamingList(names);
    return texts;
  }
  static CString NameOf(const CFK& key, LONG number) {
    CString name;
    return KLGetBezFromBezList(&key, number, &name) ? name : CString("fehlt");
  }
  // A key of type b without an ident. The in-use tests leave this in the owner when they have no
  // user of another kind to report.
  static CFK EmptyB() {
    CFK key;
    key.SetFromText(nullptr, 'b');
    return key;
  }
};

using Texts = std::vector<std::string>;

}  // namespace

TEST_F(NamingLists, ListsSortTheNamesAndEndWithTheMarkedSourceName) {
  CFK user;
  user.SetFromText("0000001", 'U');
  ASSERT_TRUE(Name(user, 1, "Eigenes"));
  struct Case {
    const char* what;
    CFK key;
    Texts entries;
  };
  // The names are sorted by text, not by number, which is why 2 and 5 come before 1. The source
  // name is last although its blank sorts before the comma of "Zuckerteig, süß" by character code,
  // so it does not take part in the sorting. A key of type U gets no such entry, and a missing
  // recipe gives an empty list.
  const Case cases[] = {
      {"recipe", R1(), {"2 Mürbteig"_ansi, "5 Teig", "1 Zuckerteig, süß"_ansi, "0 Zuckerteig (org. Rez.)"}},
      {"food", Flour(), {"0 Weizenmehl (org. BLS)"}},
      {"own food", nutrient_fixture::Own(2, "2000001"), {"0 Eiweisspulver (org. BLS-Ext.)"}},
      {"type U has no source", user, {"1 Eigenes"}},
      {"missing recipe", Recipe(2, "0100099"), {}},
  };
  for (const Case& c : cases) EXPECT_EQ(c.entries, Entries(&c.key)) << c.what;

  EXPECT_EQ(Texts{}, Entries(nullptr)) << "a null key gives the new list unfilled";
  auto* list = new CPointerArray;
  auto* own = new NamingListEntry;
  own->m_name = "Nudelteig";
  // Entries compares the key of each entry with the one asked for, so the caller's own entry needs
  // it too. Its number is not set here and shows as 0.
  own->m_key = R1();
  list->Add(own);
  const CFK recipe = R1();
  EXPECT_EQ((Texts{"2 Mürbteig"_ansi, "0 Nudelteig", "5 Teig", "1 Zuckerteig, süß"_ansi, "0 Zuckerteig (org. Rez.)"}),
            Entries(&recipe, list))
      << "the caller's entries sort with the names";
  EXPECT_EQ(0, KLFSRemoveNamingList(nullptr));
}

TEST_F(NamingLists, AddingRefusesTheSameNameButNotItsOtherCase) {
  struct Case {
    const char* what;
    CFK key;
    const char* name;
    LONG result;
    LONG number;  // -1: untouched
  };
  // A new name gets the highest number plus one, and gaps are not filled: with 1, 2 and 5 taken,
  // "teig" gets 6 and "Blechteig" 7, while the first name of a food gets 1.
  const Case cases[] = {
      {"same name", R1(), "Teig", 0, -1},
      {"other case", R1(), "teig", 1, 6},
      {"above 1, 2 and 5", R1(), "Blechteig", 1, 7},
      {"first name", Flour(), "Mehl", 1, 1},
      {"second name", Flour(), "Type 405", 1, 2},
  };
  for (const Case& c : cases) {
    // The start value -1 shows that a refused name leaves the caller's number alone.
    LONG number = -1;
    EXPECT_EQ(c.result, KLAddBezToBezList(&c.key, &number, c.name)) << c.what;
    EXPECT_EQ(c.number, number) << c.what;
  }
  EXPECT_EQ(CString("teig"), NameOf(R1(), 6));
  EXPECT_EQ(CString("Teig"), NameOf(R1(), 5));
  const CFK flour = Flour();
  LONG number = -1;
  EXPECT_EQ(0, KLAddBezToBezList(nullptr, &number, "Neu"));
  EXPECT_EQ(0, KLAddBezToBezList(&flour, nullptr, "Neu"));
  // The flour holds names 1 and 2 by now, so a missing 3 proves that the two refused calls stored
  // nothing.
  EXPECT_EQ(CString("fehlt"), NameOf(flour, 3));
}

TEST_F(NamingLists, ChangingTouchesOnlyAnExistingNameOfThatNumber) {
  struct Case {
    const char* what;
    LONG number;
    const char* name;
    LONG result;
  };
  // The cases follow each other on one recipe: the second gives 0 because the first has already
  // stored that text. "TEIG" over "Teig" counts as a change, so case matters here too. Number 0,
  // the source name, cannot be changed this way.
  const Case cases[] = {
      {"rename", 2, "Mürbeteig", 1}, {"same text again", 2, "Mürbeteig", 0}, {"missing number", 3, "Fremd", 0},
      {"number 0", 0, "Fremd", 0},   {"other case", 5, "TEIG", 1},
  };
  const CFK recipe = R1();
  for (const Case& c : cases) EXPECT_EQ(c.result, KLChangeBezInBezList(&recipe, c.number, c.name)) << c.what;
  EXPECT_EQ((Texts{"2 Mürbeteig", "5 TEIG", "1 Zuckerteig, süß"_ansi, "0 Zuckerteig (org. Rez.)"}), Entries(&recipe));
  const CFK flour = Flour();
  EXPECT_EQ(0, KLChangeBezInBezList(&flour, 1, "Mehl")) << "a food without names";
  EXPECT_EQ(0, KLChangeBezInBezList(nullptr, 1, "Mehl"));
}

TEST_F(NamingLists, TheUseTestNamesTheUserOfAnotherKind) {
  const CFK client = nutrient_fixture::Client(2, "00000001"), other = nutrient_fixture::Client(2, "00000002");
  CFK week, month;
  week.SetParts('S', "A0", "Woche", "    ");
  month.SetParts('S', "A0", "Monat", "    ");
  const CFK recipe = R1(), r3 = Recipe(2, "0100003"), nobody = EmptyB();
  // Each row added here holds another name number: the client's consumption 1, the protocol's
  // position 3 and the recipe's ingredient 4. A case can thus pick by number the kind of user it
  // meets.
  ASSERT_TRUE(Eats("00000001", 5, Flour(), 0, 1));
  ASSERT_TRUE(Position("A0", "Woche", 1, Sugar(), 0, 3));
  ASSERT_TRUE(Ingredient(recipe, 9, Sugar(), 0, 4));
  struct Case {
    const char* what;
    CFK key;
    LONG number;
    const CFK* owner;
    LONG in_use;
    CFK owner_after;
  };
  // A use by the owner itself does not count. A use by another owner of the same kind gives 1 and
  // empties the key passed in; a use by another kind gives 1 and puts the user's key there. With
  // no use the key is emptied as well, so a caller must not rely on its owner key after the call.
  const Case cases[] = {
      {"own client alone", Flour(), 1, &client, 0, EmptyB()},
      {"other client", Flour(), 1, &other, 1, EmptyB()},
      {"protocol sees the client", Flour(), 1, &week, 1, client},
      {"recipe sees the client", Flour(), 1, &recipe, 1, client},
      {"no owner", Flour(), 1, nullptr, 1, {}},
      {"the empty key of a caller without owner learns the user", Flour(), 1, &nobody, 1, client},
      {"the empty key and an unused number", Flour(), 2, &nobody, 0, EmptyB()},
      {"unused number", Flour(), 2, &client, 0, EmptyB()},
      {"own protocol", Sugar(), 3, &week, 0, EmptyB()},
      {"other protocol", Sugar(), 3, &month, 1, EmptyB()},
      {"client sees the protocol", Sugar(), 3, &client, 1, week},
      {"own recipe", Sugar(), 4, &recipe, 0, EmptyB()},
      {"other recipe", Sugar(), 4, &r3, 1, EmptyB()},
      {"client sees the recipe", Sugar(), 4, &client, 1, recipe},
  };
  for (const Case& c : cases) {
    CFK owner = c.owner ? *c.owner : CFK();
    EXPECT_EQ(c.in_use, KLFSTestIsBezLInUse(&c.key, c.number, c.owner ? &owner : nullptr)) << c.what;
    if (c.owner) {
      EXPECT_EQ(std::string(c.owner_after.RawText()), std::string(owner.RawText())) << c.what;
    }
  }
  EXPECT_EQ(0, KLFSTestIsBezLInUse(nullptr, 1, nullptr));
}

TEST_F(NamingLists, ANameDeletedWhileRowsReferToItIsNotGivenAgain) {
  const CFK recipe = R1();
  // This position goes on holding number 5 after the name is deleted. Names 1 and 2 are left, but
  // a new name must not get 3 or 5, or the position would suddenly show it; it gets 6.
  ASSERT_TRUE(Position("A0", "Woche", 1, recipe, 0, 5));
  EXPECT_EQ(1, KLFSDeleteBezL(&recipe, 5));
  EXPECT_EQ(0, KLFSDeleteBezL(&recipe, 5)) << "already gone";
  EXPECT_EQ(0, KLFSDeleteBezL(nullptr, 1));
  LONG number = 0;
  EXPECT_EQ(1, KLAddBezToBezList(&recipe, &number, "Neuer Teig"));
  EXPECT_EQ(6, number) << "5 is still held by the position";
  // Number 9 was never given to a name, yet the consumption row holds it. The next number is
  // therefore 10, not 7.
  ASSERT_TRUE(Eats("00000002", 3, recipe, 0, 9));
  EXPECT_EQ(1, KLAddBezToBezList(&recipe, &number, "Noch einer"));
  EXPECT_EQ(10, number);
}

TEST_F(NamingLists, TheServingTestCountsRowsHoldingTheServingNumberOutsideTheOwner) {
  const CFK client = nutrient_fixture::Client(2, "00000001"), other = nutrient_fixture::Client(2, "00000002");
  CFK week;
  week.SetParts('S', "A0", "Woche", "    ");
  const CFK recipe = R1();
  // The serving number is the argument before the name number, which stays 0 here, so these rows
  // can be found by their serving only.
  ASSERT_TRUE(Eats("00000001", 5, Flour(), 2, 0));
  ASSERT_TRUE(Position("A0", "Woche", 1, Sugar(), 3, 0));
  ASSERT_TRUE(Ingredient(recipe, 9, Sugar(), 1, 0));
  struct Case {
    const char* what;
    CFK key;
    LONG serving;
    const CFK* owner;
    LONG in_use;
    CFK owner_after;
  };
  // The owner is treated as in the test for names. The key has to match as well as the number: the
  // sugar ingredient holds serving 1, yet flour with serving 1 counts as unused.
  const Case cases[] = {
      {"own client alone", Flour(), 2, &client, 0, EmptyB()},
      {"other client", Flour(), 2, &other, 1, EmptyB()},
      {"another serving of the food", Flour(), 1, &other, 0, EmptyB()},
      {"protocol sees the client", Flour(), 2, &week, 1, client},
      {"client sees the protocol", Sugar(), 3, &client, 1, week},
      {"client sees the recipe", Sugar(), 1, &client, 1, recipe},
      {"unused serving", Sugar(), 7, &week, 0, EmptyB()},
  };
  for (const Case& c : cases) {
    CFK owner = *c.owner;
    EXPECT_EQ(c.in_use, KLFSTestIsSRVLInUse(&c.key, c.serving, &owner)) << c.what;
    EXPECT_EQ(std::string(c.owner_after.RawText()), std::string(owner.RawText())) << c.what;
  }
  EXPECT_EQ(0, KLFSTestIsSRVLInUse(nullptr, 1, nullptr));
}
