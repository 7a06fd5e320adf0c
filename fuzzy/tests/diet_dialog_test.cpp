// The diet composition: a stored selection checked, repaired, listed and saved without a window, and
// composed in dialog 110.

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "common/arrays/growable_arrays.h"
#include "common/fuzzy/esser.h"
#include "common/fuzzy/module_records.h"
#include "demonstration_modules.h"
#include "diet/module_set.h"
#include "diet/selection_record.h"
#include "framework/cstring.h"
#include "gui_display/clipboard.h"
#include "gui_display/input.h"
#include "morvax/morvax.h"
#include "morvax_fixture.h"
#include "tamsil/tamsil.h"
#include "test_paths.h"
#include "window/window_model.h"

namespace diet_dialog_test {

namespace fs = std::filesystem;
using morvax_test::ItemText;
using morvax_test::ListTexts;

constexpr int kDialog = 110;
// While this is 1 no message box is asked. A test that sets it puts it back to 0 at its end.
constexpr LONG kHeadlessSetting = 10181;
// The button that opens the chosen group's own dialog is used by its number, 1081.
constexpr int kGroupList = 1080, kGroupText = 1082, kChosenList = 1084, kAvailableList = 1085;
constexpr int kAddButton = 1087, kRemoveButton = 1086, kModifierParameters = 1088;

// One entry of a diet record: the code of a group or modifier and the bytes its module keeps
// there. The string serves as a byte container, so compare its whole length, not its C string.
struct Part {
  LONG code;
  std::string data;
};

// The text form of a record of the parts (group first).
std::string Text(const std::vector<Part>& parts) {
  // The choices point into the strings of "parts", which must therefore stay unchanged until the
  // record is written.
  std::vector<selection::Choice> choices;
  for (const Part& part : parts)
    choices.push_back(
        {part.code, reinterpret_cast<const BYTE*>(part.data.data()), static_cast<DWORD>(part.data.size())});
  CByteBuffer record;
  EXPECT_TRUE(selection::Write(choices, record));
  CHeapText text = record.EncodeText();
  return text ? text.get() : "";
}

// The parts of an acceptable record's text; none for anything else.
std::vector<Part> Parts(const char* text) {
  std::vector<Part> parts;
  // No text gives no parts, so a test can tell it from an accepted record, which has at least its
  // group.
  if (!text) return parts;
  CByteBuffer record;
  record.DecodeText(text);
  // Offsets count from the start of the record's data; the bytes are copied because the record
  // goes away on return.
  for (const selection::Entry& entry : selection::Entries(record))
    parts.push_back(
        {entry.code, std::string(reinterpret_cast<const char*>(record.GetData()) + entry.offset, entry.length)});
  return parts;
}

std::vector<LONG> Codes(const std::vector<Part>& parts) {
  std::vector<LONG> codes;
  for (const Part& part : parts) codes.push_back(part.code);
  return codes;
}

std::vector<std::string> ComboTexts(HWND dialog, int id) {
  const HWND box = ::GetDlgItem(dialog, id);
  // Kept in box order, so comparing the result also checks the order of the items.
  std::vector<std::string> texts;
  const int count = static_cast<int>(::SendMessage(box, CB_GETCOUNT, 0, 0));
  for (int i = 0; i < count; ++i) {
    char text[300] = {};
    ::SendMessage(box, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
    texts.emplace_back(text);
  }
  return texts;
}

int Count(HWND dialog, int list) {
  return static_cast<int>(::SendMessage(::GetDlgItem(dialog, list), LB_GETCOUNT, 0, 0));
}

bool Enabled(HWND dialog, int id) { return ::IsWindowEnabled(::GetDlgItem(dialog, id)) != 0; }

// Selects exactly these items of a list box, as a person's Ctrl+clicks do, and tells the dialog.
void SelectItems(HWND dialog, int list, const std::vector<int>& items) {
  const HWND box = ::GetDlgItem(dialog, list);
  ::SendMessage(box, LB_SETSEL, FALSE, -1);
  // LB_SETSEL changes the selection without notifying the parent. That is why the LBN_SELCHANGE
  // message has to be sent by hand at the end; without it the dialog would not update its buttons
  // or drop selected headings.
  for (const int item : items) ::SendMessage(box, LB_SETSEL, TRUE, item);
  // The caret goes to the last item given, where a person's last click would leave it.
  if (!items.empty()) ::SendMessage(box, LB_SETCARETINDEX, static_cast<WPARAM>(items.back()), 0);
  ::SendMessage(dialog, WM_COMMAND, MAKEWPARAM(list, LBN_SELCHANGE), static_cast<LPARAM>(box));
}

std::vector<int> SelectedItems(HWND dialog, int list) {
  const HWND box = ::GetDlgItem(dialog, list);
  std::vector<int> items;
  // LB_GETSEL answers above 0 for a selected item, 0 for an unselected one and LB_ERR, which is
  // negative, on failure; the comparison leaves failures out.
  for (int i = 0; i < Count(dialog, list); ++i)
    if (::SendMessage(box, LB_GETSEL, static_cast<WPARAM>(i), 0) > 0) items.push_back(i);
  return items;
}

// The age is in months, 35 * 12 = 420. The two persons differ in what they are offered: the woman
// gets groups A and B, the man gets A alone.
const CKDPersonInfo kWoman(kSexFemale, 35 * 12, 165, 60000, -1, 1, nullptr);
const CKDPersonInfo kMan(kSexMale, 35 * 12, 180, 80000, -1, 1, nullptr);

class DietDialog : public MorvaxTest {
 protected:
  void SetUp() override {
    MorvaxTest::SetUp();
    // Modules loaded for an earlier test must go before the module folder is emptied and filled
    // anew, or that set could still be in use. The test module gives groups 20000 (Gruppe A) and
    // 20001 (Gruppe B) and the modifiers 20021 Plus, 20040 Still, 20050 Streng, 20060 Profil,
    // 20070 Kaputt and 90001 Anzeige; 20025 is the heading line "-Di\xE4ten".
    morvax::FreeModuleSet();
    morvax_test::InstallOnlyTestModule("test_diet.n32", "diet.n32");
    // Position and code -1 mean that no modifier is remembered, so the dialog's first selection
    // does not depend on an earlier test.
    KTWriteLastUsedModif(-1, static_cast<DWORD>(-1));
  }
  void TearDown() override {
    morvax::FreeModuleSet();
    MorvaxTest::TearDown();
  }

  // The dialog for the person and the text; the accepted text (null when none) and the answer.
  LONG Compose(const std::string& text, std::string* accepted, const CKDPersonInfo& person = kWoman,
               LONG read_only = 0) {
    char* result = nullptr;
    const LONG answer = KDFuzzyDiet(nullptr, text.c_str(), &result, person.m_sex, person.m_age, person.m_height,
                                    person.m_weight, -1, 1, read_only, 0);
    // The text handed back belongs to the caller; the wrapper releases it on return, after the
    // copy below. "<null>" keeps a missing text apart from an empty one.
    const CHeapText owned(result);
    if (accepted) *accepted = owned ? owned.get() : "<null>";
    return answer;
  }

  // The window-less repair: the repaired text ("<null>" for none) and the answer.
  SHORT Repair(const std::string& text, std::string* repaired, const CKDPersonInfo& person = kWoman) {
    // Starts as null and stays so when the repair has nothing to store, which the caller then sees
    // as "<null>".
    char* result = nullptr;
    const SHORT answer = KDFuzzyMakeValidDiet(nullptr, text.c_str(), &result, person.m_sex, person.m_age,
                                              person.m_height, person.m_weight, -1, 1, nullptr, 0);
    const CHeapText owned(result);
    *repaired = owned ? owned.get() : "<null>";
    return answer;
  }
};

// ---- Without a window ----

TEST_F(DietDialog, TheRepairKeepsTheGroupAndTheModifiersThatStillExist) {
  struct Case {
    const char* what;
    std::vector<Part> stored;
    const CKDPersonInfo& person;
    std::vector<Part> repaired;
  };
  // The bytes belong to the module that wrote them, so a replaced group starts empty: 20001 with
  // "b" becomes 20000 with nothing for the man. Of a modifier stored twice the later bytes win,
  // here "2". Unlike the lists of the dialog, the repair keeps the stored order, 20040 before
  // 20021.
  const Case cases[] = {
      {"an unknown modifier is dropped, the others keep their bytes and order",
       {{20000, "g"}, {20040, "s"}, {55555, "x"}, {20021, "p"}},
       kWoman,
       {{20000, "g"}, {20040, "s"}, {20021, "p"}}},
      {"a group not offered to the person becomes the first offered one, without its bytes",
       {{20001, "b"}, {20021, ""}},
       kMan,
       {{20000, ""}, {20021, ""}}},
      {"an unknown group is replaced as well", {{77777, "u"}}, kWoman, {{20000, ""}}},
      {"a modifier stored twice is kept once",
       {{20000, ""}, {20021, "1"}, {20021, "2"}},
       kWoman,
       {{20000, ""}, {20021, "2"}}},
  };
  for (const Case& c : cases) {
    std::string repaired;
    EXPECT_EQ(1, Repair(Text(c.stored), &repaired, c.person)) << c.what;
    const std::vector<Part> parts = Parts(repaired.c_str());
    // Stops here on a different length, since the loop below indexes the expected parts by the
    // repaired ones.
    ASSERT_EQ(c.repaired.size(), parts.size()) << c.what;
    for (size_t i = 0; i < parts.size(); ++i) {
      EXPECT_EQ(c.repaired[i].code, parts[i].code) << c.what;
      EXPECT_EQ(c.repaired[i].data, parts[i].data) << c.what;
    }
  }
  // Dropping and replacing parts happens silently; a question comes up when a record is damaged or
  // its profile fails, as in the next two tests.
  EXPECT_TRUE(driver_.boxes().empty());
}

TEST_F(DietDialog, AFailingProfileAsksAndYesStoresNothing) {
  // 20070 fails when the profile is built, while 55555 is a modifier no module has. The unknown
  // one is dropped without adding to the number in the question, and the failing one stays in the
  // record when the answer is No.
  const std::string stored = Text({{20000, ""}, {20070, "k"}, {55555, ""}, {20040, ""}});
  std::string repaired;
  driver_.AnswerBox("Bausteine der Di\xE4t lassen sich nicht anwenden", IDNO);
  EXPECT_EQ(1, Repair(stored, &repaired));
  ASSERT_EQ(1u, driver_.boxes().size());
  // The modifier fails its profile step and the profile its check (listed twice); the profile's status
  // stays, so the check fails again after Still.
  EXPECT_EQ(CString("3 Bausteine der Di\xE4t lassen sich nicht anwenden.\n") + T(9747001), driver_.boxes()[0].text);
  EXPECT_EQ(CString("Frage"), driver_.boxes()[0].caption);
  EXPECT_EQ((std::vector<LONG>{20000, 20070, 20040}), Codes(Parts(repaired.c_str()))) << "No keeps the rest";

  {
    // A second sink takes the questions inside this block. When the scope ends, driver_ answers
    // again and its own list of boxes has not grown.
    win::RecordingSink yes;
    yes.AnswerBox("Bausteine der Di\xE4t lassen sich nicht anwenden", IDYES);
    const win::ScopedInteractionSink scope(yes);
    EXPECT_EQ(0, Repair(stored, &repaired)) << "Yes leaves no repaired record: nothing to store";
    EXPECT_EQ("<null>", repaired);
    EXPECT_EQ(1u, yes.boxes().size());
  }

  // Compares the number of boxes before and after, because driver_ still holds the one from the
  // first repair.
  KTSetIniInteger(kHeadlessSetting, 1);  // without message boxes nothing is asked, as with No
  const size_t asked = driver_.boxes().size();
  EXPECT_EQ(1, Repair(stored, &repaired));
  EXPECT_EQ(asked, driver_.boxes().size());
  KTSetIniInteger(kHeadlessSetting, 0);
}

TEST_F(DietDialog, ARecordCutShortLoadsOnlyTheEntriesInsideItsBytesAfterTheQuestion) {
  CByteBuffer record;
  // The last entry is made long so that cutting 12 bytes falls within its data and leaves the two
  // entries before it whole.
  const std::string big(40, 'x');
  const std::vector<selection::Choice> choices{{20000, reinterpret_cast<const BYTE*>("g"), 1},
                                               {20021, reinterpret_cast<const BYTE*>("p"), 1},
                                               {20040, reinterpret_cast<const BYTE*>(big.data()), 40}};
  ASSERT_TRUE(selection::Write(choices, record));
  record.SetSize(record.GetSize() - 12);  // the last entry's bytes cut off
  // The string copies the encoded text before the temporary that owns it goes away at the end of
  // this statement.
  const std::string cut = record.EncodeText().get();

  std::string repaired;
  driver_.AnswerBox("Fehler beim Laden der Daten", IDOK);
  EXPECT_EQ(1, Repair(cut, &repaired));
  EXPECT_EQ(CString("Fehler beim Laden der Daten. Weiter laden?"), driver_.boxes().at(0).text);
  const std::vector<Part> parts = Parts(repaired.c_str());
  EXPECT_EQ((std::vector<LONG>{20000, 20021}), Codes(parts));
  EXPECT_EQ("g", parts.at(0).data);

  // With Cancel even the intact entries are given up. What remains is the first group offered to
  // the person, just as for an unknown group.
  win::RecordingSink cancel;
  cancel.AnswerBox("Fehler beim Laden der Daten", IDCANCEL);
  const win::ScopedInteractionSink scope(cancel);
  EXPECT_EQ(1, Repair(cut, &repaired));
  EXPECT_EQ((std::vector<LONG>{20000}), Codes(Parts(repaired.c_str()))) << "Cancel loads nothing";
}

TEST_F(DietDialog, DescriptorsHoldKindZeroAndTheirIndexInTheModuleSet) {
  // The calls build on each other: getting the groups makes the dialog object, the later calls
  // take it, and the caller gives back the lists and finally the object itself.
  CPointerArray* groups = nullptr;
  CKDDlg* dialog =
      KDFuzzyDietGetBaseGroups(nullptr, "", 0, kMan.m_sex, kMan.m_age, kMan.m_height, kMan.m_weight, -1, 1, &groups);
  ASSERT_NE(nullptr, dialog);
  ASSERT_NE(nullptr, groups);
  ASSERT_EQ(1, groups->GetCount()) << "group B is not offered to a man";
  const auto* group = static_cast<const GMOInfoRecord*>((*groups)[0]);
  EXPECT_EQ(0, group->m_kind);
  EXPECT_EQ(20000, group->m_code);
  // The handle field carries an index into the module set, not an address, so 0 is the first group
  // and must not be read as a missing handle.
  EXPECT_EQ(0, reinterpret_cast<INT_PTR>(group->m_handle));
  EXPECT_STREQ("Gruppe A", group->m_name);

  CPointerArray* available = nullptr;
  CPointerArray* chosen = nullptr;
  // The record holds Still, Streng, Plus, but the chosen list comes back as Plus, Still, in
  // ascending code. Positions in that list are therefore not positions in the record.
  const std::string stored = Text({{20000, ""}, {20040, ""}, {20050, ""}, {20021, ""}});
  EXPECT_EQ(dialog, KDFuzzyDietGetBaseModif(dialog, 0, nullptr, stored.c_str(), 0, kMan.m_sex, kMan.m_age,
                                            kMan.m_height, kMan.m_weight, -1, 1, &available, &chosen));
  const auto codes = [](CPointerArray* list) {
    std::vector<LONG> found;
    for (int i = 0; i < list->GetCount(); ++i) found.push_back(static_cast<const GMOInfoRecord*>((*list)[i])->m_code);
    return found;
  };
  EXPECT_EQ((std::vector<LONG>{20021, 20040}), codes(chosen)) << "Streng refuses the key Still left";
  EXPECT_EQ((std::vector<LONG>{20025, 20060, 20070, 90001}), codes(available)) << "and is not offered again";
  const CKDGMFunc& set = *morvax::ExistingModuleSet();
  // Looks each code up in the module set and compares the index with the handle, so the check does
  // not depend on where a modifier stands in its list.
  for (CPointerArray* list : {available, chosen}) {
    for (int i = 0; i < list->GetCount(); ++i) {
      const auto* record = static_cast<const GMOInfoRecord*>((*list)[i]);
      EXPECT_EQ(0, record->m_kind);
      EXPECT_EQ(set.FindModifier(record->m_code), reinterpret_cast<INT_PTR>(record->m_handle));
      EXPECT_EQ(set.GetModifier(set.FindModifier(record->m_code))->m_hasDialog, record->m_hasDialog);
    }
  }
  // These calls answer null, so a caller can assign the result to its pointer and keep no stale
  // one.
  EXPECT_EQ(nullptr, KDFuzzyDietRemoveBaseGroupsOrModifs(available));
  EXPECT_EQ(nullptr, KDFuzzyDietRemoveBaseGroupsOrModifs(chosen));

  // Saving with diets: the given modifiers in the given order, an id no module has skipped.
  char* text = strdup(Text({{20000, "g"}, {20021, "p"}}).c_str());
  // The result follows this order, not the ascending one of the lists: 20040 is new and comes
  // first, 99999 is left out, and 20021 moves behind with its "p".
  const LONG ids[] = {20040, 99999, 20021};
  EXPECT_EQ(1, KDFuzzyDietSaveInitialisedGroupsAndDiets(dialog, 0, 3, ids, &text));
  const std::vector<Part> parts = Parts(text);
  free(text);
  EXPECT_EQ((std::vector<LONG>{20000, 20040, 20021}), Codes(parts));
  EXPECT_EQ("g", parts.at(0).data);
  EXPECT_EQ("p", parts.at(2).data) << "a modifier the record held keeps its bytes";
  EXPECT_EQ(nullptr, KDFuzzyDietRemoveBaseGroupsOrModifs(groups));
  EXPECT_EQ(nullptr, KDFuzzyDietRemoveBaseDlg(dialog));
}

TEST_F(DietDialog, TheProfileOfASavedSelectionAndItsFailingPosition) {
  CPointerArray* groups = nullptr;
  CKDDlg* dialog = KDFuzzyDietGetBaseGroups(nullptr, "", 0, kWoman.m_sex, kWoman.m_age, kWoman.m_height,
                                            kWoman.m_weight, -1, 1, &groups);
  CPointerArray* available = nullptr;
  CPointerArray* chosen = nullptr;
  const std::string good = Text({{20000, ""}, {20021, ""}});
  KDFuzzyDietGetBaseModif(dialog, 0, nullptr, good.c_str(), 0, kWoman.m_sex, kWoman.m_age, kWoman.m_height,
                          kWoman.m_weight, -1, 1, &available, &chosen);
  // Starts at 7, a value the call does not give here, so that the -1 for "nothing failed" is known
  // to have been written.
  LONG failing = 7;
  CKDEsser* profile = KDFuzzyDietGetEsserAndSave(dialog, 0, &failing);
  ASSERT_NE(nullptr, profile);
  EXPECT_EQ(-1, failing);
  EXPECT_EQ(20000, profile->m_group);
  EXPECT_EQ((std::vector<DWORD>{20021}), profile->m_modifiers);
  // The profile belongs to the caller. The two lists go back as well before the next call puts new
  // ones into the same pointers.
  delete profile;
  KDFuzzyDietRemoveBaseGroupsOrModifs(available);
  KDFuzzyDietRemoveBaseGroupsOrModifs(chosen);

  // The same dialog object takes a second record. Stored as Plus, Kaputt, Still, it is chosen as
  // Plus, Still, Kaputt, so the failing position is 2, counted from 0, although Kaputt is the
  // second modifier in the record.
  const std::string bad = Text({{20000, ""}, {20021, ""}, {20070, ""}, {20040, ""}});
  KDFuzzyDietGetBaseModif(dialog, 0, nullptr, bad.c_str(), 0, kWoman.m_sex, kWoman.m_age, kWoman.m_height,
                          kWoman.m_weight, -1, 1, &available, &chosen);
  // Answers are found by a part of the box text, not by order: the status text about Kaputt
  // appears first although its answer is given second.
  driver_.AnswerBox("Abfrage sinnlos", IDNO);
  driver_.AnswerBox("'Kaputt' ist ein Fehler", IDOK);
  EXPECT_EQ(nullptr, KDFuzzyDietGetEsserAndSave(dialog, 0, &failing));
  EXPECT_EQ(2, failing) << "Kaputt is the third chosen, after Plus and Still";
  ASSERT_EQ(2u, driver_.boxes().size()) << "the status text, then the question";
  EXPECT_EQ(CString("Hinweis"), driver_.boxes()[0].caption);
  EXPECT_EQ(CString("Abfrage sinnlos: ") + T(9747001), driver_.boxes()[1].text);
  KDFuzzyDietRemoveBaseGroupsOrModifs(available);
  KDFuzzyDietRemoveBaseGroupsOrModifs(chosen);
  KDFuzzyDietRemoveBaseGroupsOrModifs(groups);
  KDFuzzyDietRemoveBaseDlg(dialog);
}

// ---- Dialog 110 ----

TEST_F(DietDialog, TheDialogComposesGroupAndModifiers) {
  using Script = std::function<void(gui::DialogScript&)>;
  struct Case {
    const char* what;
    std::vector<Part> stored;
    const CKDPersonInfo& person;
    Script script;
    LONG answer;
    // An empty list can stand for "no text" because an accepted record has at least its group.
    std::vector<Part> accepted;  // empty: no text handed back
  };
  const auto ok = [](gui::DialogScript& script) { script.Click(IDOK); };
  const Case cases[] = {
      {"the stored selection is accepted as it was",
       {{20000, "g"}, {20021, "p"}},
       kWoman,
       ok,
       IDOK,
       {{20000, "g"}, {20021, "p"}}},
      {"the second group chosen",
       {{20000, "g"}},
       kWoman,
       [](gui::DialogScript& script) {
         // A step added with Then runs while the dialog is open, in its place among the clicks, so
         // this one sees the lists before the group changes.
         script.Then([](HWND dialog) {
           EXPECT_EQ((std::vector<std::string>{"Gruppe A", "Gruppe B"}), ComboTexts(dialog, kGroupList));
         });
         // The "g" belonged to group A; the newly chosen group B starts without bytes.
         script.Select(kGroupList, 1).Click(IDOK);
       },
       IDOK,
       {{20001, ""}}},
      {"a man is offered group A only",
       {{20001, "b"}},
       kMan,
       [](gui::DialogScript& script) {
         // As in the repair, group B gives way to the first group offered, and the "b" is not
         // carried over: the last number in the group's text is 0.
         script.Then([](HWND dialog) {
           EXPECT_EQ((std::vector<std::string>{"Gruppe A"}), ComboTexts(dialog, kGroupList));
           EXPECT_EQ("Gruppe A:0:0", ItemText(dialog, kGroupText));
         });
         script.Click(IDOK);
       },
       IDOK,
       {{20000, ""}}},
      {"a modifier refusing the key of the ones above leaves the chosen list and the record",
       {{20000, ""}, {20040, ""}, {20050, ""}},
       kWoman,
       [](gui::DialogScript& script) {
         // A chosen line is the modifier's name, a tab and its description. In these cases the
         // last number of the description is the length of the bytes: 0 here, 1 for Plus with "p".
         // Streng is missing from both lists, because a refused modifier is not offered again.
         script.Then([](HWND dialog) {
           EXPECT_EQ((std::vector<std::string>{"Still\tStill:0:0"}), ListTexts(dialog, kChosenList));
           EXPECT_EQ((std::vector<std::string>{"Plus", "-Di\xE4ten", "Profil", "Kaputt", "Anzeige"}),
                     ListTexts(dialog, kAvailableList));
         });
         script.Click(IDOK);
       },
       IDOK,
       {{20000, ""}, {20040, ""}}},
      {"adding a modifier with a dialog opens it at once",
       {{20000, ""}},
       kWoman,
       [](gui::DialogScript& script) {
         // Item 0 is Plus. The stored record has no entry for it, so the "P" in the accepted one
         // comes from the dialog that adding opened.
         script.Then([](HWND dialog) { SelectItems(dialog, kAvailableList, {0}); });
         script.Click(kAddButton).Then([](HWND dialog) {
           EXPECT_EQ((std::vector<std::string>{"Plus\tPlus:0:1"}), ListTexts(dialog, kChosenList));
           EXPECT_EQ((std::vector<int>{0}), SelectedItems(dialog, kChosenList));
         });
         script.Click(IDOK);
       },
       IDOK,
       {{20000, ""}, {20021, "P"}}},
      {"adding one without a dialog opens none; removing moves it back",
       {{20000, ""}, {20021, "p"}},
       kWoman,
       [](gui::DialogScript& script) {
         // With Plus already chosen the available list begins with the heading, which puts Still
         // at 1.
         script.Then([](HWND dialog) { SelectItems(dialog, kAvailableList, {1}); });  // Still
         script.Click(kAddButton).Then([](HWND dialog) {
           EXPECT_EQ((std::vector<std::string>{"Plus\tPlus:0:1", "Still\tStill:0:0"}), ListTexts(dialog, kChosenList));
           // Selects Plus, so the remove button below takes it out together with its "p" and
           // leaves Still alone.
           SelectItems(dialog, kChosenList, {0});
           EXPECT_TRUE(Enabled(dialog, kModifierParameters));
           EXPECT_TRUE(Enabled(dialog, kRemoveButton));
         });
         script.Click(kRemoveButton).Click(IDOK);
       },
       IDOK,
       {{20000, ""}, {20040, ""}}},
      {"a heading line selected with normal modifiers is deselected",
       {{20000, ""}},
       kWoman,
       [](gui::DialogScript& script) {
         script.Then([](HWND dialog) {
           // Nothing is chosen yet, so the list runs Plus, the heading, Still, Streng and so on;
           // item 1 is the heading.
           SelectItems(dialog, kAvailableList, {1});
           EXPECT_FALSE(Enabled(dialog, kAddButton)) << "a heading alone cannot be moved";
           // Items 2 and 3 are Still and Streng, and the heading drops out of the selection. Both
           // are added, but Streng refuses the key Still leaves, so the accepted record holds
           // Still alone.
           SelectItems(dialog, kAvailableList, {1, 2, 3});
           EXPECT_EQ((std::vector<int>{2, 3}), SelectedItems(dialog, kAvailableList));
         });
         script.Click(kAddButton).Click(IDOK);
       },
       IDOK,
       {{20000, ""}, {20040, ""}}},
      {"the profile for a modifier's dialog holds the modifiers above it only",
       {{20000, ""}, {20021, ""}, {20040, ""}, {20060, ""}, {90001, ""}},
       kWoman,
       [](gui::DialogScript& script) {
         // Item 2 is Profil, after Plus and Still and before Anzeige. Its dialog stores the codes
         // of the profile it was given: "20021,20040" has neither its own code nor that of Anzeige
         // below it.
         script.Then([](HWND dialog) { SelectItems(dialog, kChosenList, {2}); });
         script.Click(kModifierParameters).Click(IDOK);
       },
       IDOK,
       {{20000, ""}, {20021, ""}, {20040, ""}, {20060, "20021,20040"}, {90001, ""}}},
      {"cancel hands nothing back",
       {{20000, ""}, {20021, "p"}},
       kWoman,
       [](gui::DialogScript& script) { script.Then([](HWND) {}); },
       IDCANCEL,
       {}},
  };
  for (const Case& c : cases) {
    // The script has to be complete before Compose, which returns once the dialog has closed.
    c.script(driver_.Expect(kDialog));
    std::string accepted;
    EXPECT_EQ(c.answer, Compose(Text(c.stored), &accepted, c.person)) << c.what;
    if (c.accepted.empty()) {
      EXPECT_EQ("<null>", accepted) << c.what;
      continue;
    }
    const std::vector<Part> parts = Parts(accepted.c_str());
    ASSERT_EQ(c.accepted.size(), parts.size()) << c.what;
    for (size_t i = 0; i < parts.size(); ++i) {
      EXPECT_EQ(c.accepted[i].code, parts[i].code) << c.what << " " << i;
      EXPECT_EQ(c.accepted[i].data, parts[i].data) << c.what << " " << i;
    }
  }
  // A script left over would mean that a case answered without opening its dialog.
  EXPECT_TRUE(driver_.Unused().empty());
}

TEST_F(DietDialog, TheDisplayModifiersDialogGetsTheCurrentSelectionAsAFreshText) {
  const std::string stored = Text({{20000, "g"}, {20021, "p"}, {90001, ""}});
  std::string handed;
  // Anzeige is item 1 and stores the text it is handed as its own bytes. The first click hands it
  // the stored text, the second the selection that by then contains that text. The accepted bytes
  // are thus the second text, and the entry inside it holds the first.
  driver_.Expect(kDialog)
      .Then([](HWND dialog) { SelectItems(dialog, kChosenList, {1}); })
      .Click(kModifierParameters)
      .Click(kModifierParameters)
      .Click(IDOK);
  std::string accepted;
  ASSERT_EQ(IDOK, Compose(stored, &accepted));
  const std::vector<Part> parts = Parts(accepted.c_str());
  ASSERT_EQ(3u, parts.size());
  // The second call was handed the selection as it stood then: with the first call's text as its bytes.
  const std::vector<Part> seen = Parts(parts[2].data.c_str());
  ASSERT_EQ(3u, seen.size());
  EXPECT_EQ("g", seen[0].data);
  EXPECT_EQ(stored, seen[2].data) << "the first call saw the stored selection";
}

TEST_F(DietDialog, ReadOnlyShowsTheSelectionWithOkDisabled) {
  // The script has no closing click; such a run ends as cancelled, which gives the IDCANCEL
  // expected below.
  driver_.Expect(kDialog).Then([](HWND dialog) {
    EXPECT_FALSE(Enabled(dialog, IDOK));
    EXPECT_EQ((std::vector<std::string>{"Plus\tPlus:0:1"}), ListTexts(dialog, kChosenList));
  });
  std::string accepted;
  EXPECT_EQ(IDCANCEL, Compose(Text({{20000, ""}, {20021, "p"}}), &accepted, kWoman, 1));
  EXPECT_EQ("<null>", accepted);
}

TEST_F(DietDialog, TheRememberedModifierIsSelectedWhenItIsChosen) {
  const std::string stored = Text({{20000, ""}, {20021, ""}, {20040, ""}});
  // Opens the dialog, notes the selection and lets it close as cancelled, so the calls differ just
  // in what was remembered before them.
  const auto selected_on_open = [&] {
    std::vector<int> selected;
    driver_.Expect(kDialog).Then([&](HWND dialog) { selected = SelectedItems(dialog, kChosenList); });
    Compose(stored, nullptr);
    return selected;
  };
  EXPECT_EQ((std::vector<int>{0}), selected_on_open()) << "none remembered: the first";
  // The chosen list is Plus, Still, so position 1 and code 20040 both name Still.
  KTWriteLastUsedModif(1, 20040);
  EXPECT_EQ((std::vector<int>{1}), selected_on_open());
  KTWriteLastUsedModif(0, 20060);  // not chosen
  EXPECT_EQ((std::vector<int>{0}), selected_on_open());
  // Selecting in the chosen list remembers the modifier.
  driver_.Expect(kDialog).Then([](HWND dialog) { SelectItems(dialog, kChosenList, {1}); });
  Compose(stored, nullptr);
  // Preset to values that differ from the expected ones. The modifier was remembered on selection,
  // although the script never clicked OK.
  LONG position = -1;
  DWORD code = 0;
  KTGetLastUsedModif(&position, &code);
  EXPECT_EQ(1, position);
  EXPECT_EQ(20040u, code);
}

TEST_F(DietDialog, CtrlCCopiesTheAvailableListWithCrLf) {
  driver_.Expect(kDialog).Then([](HWND dialog) {
    // Typed keys reach a shown window only.
    ::ShowWindow(dialog, SW_SHOWNA);
    const HWND box = ::GetDlgItem(dialog, kAvailableList);
    ::SetFocus(box);
    // The shortcut goes through the dialog while the list has the focus; copying must not leave
    // the focus elsewhere.
    EXPECT_TRUE(gui::input::KeyPress(dialog, 'C', MK_CONTROL));
    EXPECT_EQ(box, ::GetFocus()) << "the list has the focus back";
  });
  // Plus and Still are chosen and Streng is refused, so the available list is the heading, Profil,
  // Kaputt and Anzeige. The copied text ends its last line with CR LF too.
  Compose(Text({{20000, ""}, {20021, ""}, {20040, ""}, {20050, ""}}), nullptr);
  CString text;
  ASSERT_TRUE(gui::GetClipboardText(text));
  EXPECT_EQ(CString("-Di\xE4ten\r\nProfil\r\nKaputt\r\nAnzeige\r\n"), text);
}

TEST_F(DietDialog, AnOverLongRecordAsksWhetherToCorrectIt) {
  // Exactly at the limit: the group's dialog adds a byte.
  const std::string filler(24000 - 12 - 24, 'f');
  // The filler is 24000 - 12 - 24 = 23964 bytes, so the stored record just passes, and the single
  // byte added through button 1081 takes it over the limit.
  const std::string stored = Text({{20000, ""}, {20021, filler}});
  driver_.AnswerBox("zu kompliziert", IDYES);
  driver_.Expect(kDialog)
      .Click(1081)
      .Click(IDOK)
      .Then([&](HWND dialog) {
        // OK has been clicked by now; the window still being there shows that the dialog did not
        // close. The script then ends without another click, hence the IDCANCEL and no accepted
        // text.
        EXPECT_TRUE(::IsWindow(dialog)) << "Yes returns to the dialog";
        ASSERT_EQ(1u, driver_.boxes().size());
        EXPECT_EQ(CString("Diese Di\xE4t ist zu kompliziert!\nKorrigieren?"), driver_.boxes()[0].text);
      })
      .Screenshot(Artifact("diet_dialog_110.png"));
  std::string accepted;
  EXPECT_EQ(IDCANCEL, Compose(stored, &accepted));

  // No answer can be given without boxes, so the dialog has to close by itself. The single box
  // counted below is still the one from the first run.
  KTSetIniInteger(kHeadlessSetting, 1);
  driver_.Expect(kDialog).Click(1081).Click(IDOK);
  EXPECT_EQ(IDCANCEL, Compose(stored, &accepted)) << "headless: closed as with No, the stored text stays";
  EXPECT_EQ(1u, driver_.boxes().size()) << "nothing asked";
  EXPECT_EQ("<null>", accepted);
  KTSetIniInteger(kHeadlessSetting, 0);
}

}  // namespace diet_dialog_test
