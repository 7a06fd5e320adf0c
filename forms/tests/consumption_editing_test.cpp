// A counsellor records a consumption protocol in the form, offscreen on the demonstration food table: foods
// inserted by key and from the session's standard protocol, the protocol taken over, amounts edited in
// place with Tab, rows copied, pasted and deleted; the table read after every step, all of it undone and
// redone. Beside it the cases of the cell editing, the keys and the commands.

#include <algorithm>
#include <cstring>

#include "brunok/clients.h"
#include "brunok/clipboard.h"
#include "brunok/plot_values.h"
#include "brunok/portions.h"
#include "consumption_editing_fixture.h"
#include "lists/protocol_drop_lists.h"

namespace {

using namespace consumption_test;

TEST_F(ConsumptionEditingTest, TheCounsellorsRoadIsWrittenAtOnceAndUndoneAndRedoneStepByStep) {
  const CFK anna = ClientWithPlan("Anna");
  ConsumptionForm* form = Open(anna);
  ASSERT_NE(nullptr, form);
  ConsumptionForm& f = *form;
  CConList& list = *f.ListWindow();
  std::vector<std::vector<std::string>> states = {Verzehr(anna)};
  EXPECT_TRUE(states.back().empty());
  const auto step = [&](const char* what) {
    states.push_back(Verzehr(anna));
    EXPECT_NE(states[states.size() - 2], states.back()) << what;
  };

  // Two foods by key.
  InsertByKey(f, "bLsC100400");
  step("first food by key");
  ASSERT_EQ(1, list.GetRowCount());
  EXPECT_EQ(1, list.State().painting) << "the reload after an insertion paints its rows";
  InsertByKey(f, "bLsC100500");
  step("second food by key");
  ASSERT_EQ(2, list.GetRowCount());
  EXPECT_EQ(CString("Amarant, hellbraun"), Cell(f, f.NameColumn(), 1));

  // F3: chosen foods of the standard protocol; F2 takes over the rest of it.
  driver_.Expect(kStddFoodsTemplate).Then([&](HWND d) {
    const HWND foods = ::GetDlgItem(d, kStddMultiList);
    ::SendMessage(foods, LB_SETSEL, FALSE, -1);
    ::SendMessage(foods, LB_SETSEL, TRUE, 0);
    Command(d, IDOK);
  });
  Press(f, VK_F3);
  step("F3");
  ASSERT_EQ(3, list.GetRowCount());
  Press(f, VK_F2);
  step("F2");
  ASSERT_EQ(7, list.GetRowCount());
  EXPECT_TRUE(::IsWindowEnabled(f.m_hWnd));
  const int row = list.FindRowByKey(Demo("C100100"));
  ASSERT_GE(row, 0);

  // "2" typed on the name moves to the portions and edits them; Enter stores.
  list.MoveToCell(f.NameColumn(), row);
  Type(f, "2");
  EXPECT_EQ(f.CountColumn(), list.GetCurrentColumn());
  ASSERT_TRUE(list.IsEditing());
  Press(f, VK_RETURN);
  step("two portions");
  CGridCell cell;
  const double portion = list.GetRowRecord(row, &cell)->ServingWeight;
  EXPECT_DOUBLE_EQ(2 * portion, list.GetRowRecord(row, &cell)->Amount);

  // Tab runs popularity, portions, grams, minimum, maximum and back; Shift+Tab the other way.
  list.MoveToCell(f.NameColumn() + 1, row);
  list.EditCurrentCell();
  const int cycle[] = {f.CountColumn(), f.AmountColumn(), f.MinimumColumn(), f.MaximumColumn(), f.NameColumn() + 1};
  for (const int column : cycle) {
    Press(f, VK_TAB);
    EXPECT_EQ(column, list.GetCurrentColumn());
    EXPECT_TRUE(list.IsEditing()) << column;
  }
  Press(f, VK_TAB, MK_SHIFT);
  EXPECT_EQ(f.MaximumColumn(), list.GetCurrentColumn());
  EXPECT_EQ(states.back(), Verzehr(anna)) << "Tab through unchanged cells stores nothing";
  Press(f, VK_ESCAPE);
  EXPECT_FALSE(list.IsEditing());

  // 150 grams: the portions and both formulas follow.
  list.MoveToCell(f.AmountColumn(), row);
  Type(f, "150");
  Press(f, VK_RETURN);
  step("150 g");
  const ConsumptionRecord& stored = *list.GetRowRecord(row, &cell);
  EXPECT_DOUBLE_EQ(150.0, stored.Amount);
  EXPECT_DOUBLE_EQ(150.0 / portion, stored.Count);
  EXPECT_DOUBLE_EQ(140.0, stored.Minimum);
  EXPECT_DOUBLE_EQ(160.0, stored.Maximum);
  EXPECT_EQ(FormatGrams(140.0), Cell(f, f.MinimumColumn(), row));
  Screenshot(f.m_hWnd, "consumption_edited.png");

  // Ctrl+Del on all seven rows: five named, then "...".
  list.SelectRange(0, 0, 0, 6);
  driver_.AnswerBox("Folgende Lebensmittel l\xF6schen", IDYES);
  Press(f, VK_DELETE, MK_CONTROL);
  ASSERT_EQ(1, BoxesWith("Folgende Lebensmittel l\xF6schen:\n"));
  const CString question = driver_.boxes().back().text;
  EXPECT_EQ(5, std::count(question.str().begin(), question.str().end(), '\n') - 2);
  EXPECT_EQ("\n...", question.Right(4).str());
  step("deleted");
  EXPECT_EQ(0, list.GetRowCount());

  // Everything undone gives back every state in turn, down to the start; redone, up to the end.
  for (int i = static_cast<int>(states.size()) - 2; i >= 0; --i) {
    Press(f, 'Z', MK_CONTROL);
    EXPECT_EQ(states[i], Verzehr(anna)) << "undo to state " << i;
  }
  Press(f, 'Z', MK_CONTROL);
  EXPECT_EQ(states[0], Verzehr(anna));
  for (std::size_t i = 1; i < states.size(); ++i) {
    Press(f, 'Y', MK_CONTROL);
    EXPECT_EQ(states[i], Verzehr(anna)) << "redo to state " << i;
  }
  EXPECT_TRUE(driver_.unexpected().empty());
}

// A position's change, portion and name choices, the moves, the column switches and the value commands in one
// form over a heading and the formula rows: the table, the change records and the session read after every
// step; what the undo stack holds undone down to the start and redone.
TEST_F(ConsumptionRowsTest, ThePositionRoadIsReadInTheTableAndTheSessionAndUndoneAndRedone) {
  // The helper functions are read when the form opens; the heading follows the taken-over rows.
  Close(form_);
  SetHelpers(true);
  ASSERT_NO_FATAL_FAILURE(AddRows(anna_, {{Heading(), 0, 0}}, 6));
  form_ = Open(anna_);
  ASSERT_NE(nullptr, form_);
  ConsumptionForm& f = *form_;
  ASSERT_EQ(6, List().GetRowCount());
  ASSERT_EQ(1, f.Editable());
  f.PressButton(IDC_CON_SHIFT);
  Pump();
  ASSERT_EQ(1, f.ShiftMode());
  const auto state = [&] {
    std::vector<std::string> lines = Verzehr(anna_);
    for (const char* code : {"C100100", "C100200", "C100300"}) {
      const Change c = ChangeOf(anna_, Demo(code));
      lines.push_back(std::string(code) + "|" + c.name.str() + "|" + std::to_string(c.name_changed) + "|" +
                      std::to_string(c.portion_changed) + "|" + std::to_string(c.portion));
    }
    lines.push_back(Sitzung(anna_));
    return lines;
  };
  const std::string session = Sitzung(anna_);
  EXPECT_EQ(session.size() - 6, session.rfind("|0|0|1")) << session;
  // The formula row's own portion chosen once already: the table holds its portion size, which an undone
  // choice writes back. The same portion again records no step.
  const int formula_row = List().FindRowByKey(Demo("C100100"));
  List().MoveToCell(f.AmountColumn(), formula_row);
  SizingListEntry own;
  own.m_grams = Record(formula_row).ServingWeight;
  own.m_serving = Record(formula_row).ServingNumber;
  own.m_unit_id = Record(formula_row).UnitNumber;
  const int first_step = f.UndoSteps().Count();
  ::SendMessage(List().m_hWnd, WM_USER, KM_PORTION_CHOSEN, reinterpret_cast<LPARAM>(&own));
  Pump();
  ASSERT_EQ(first_step, f.UndoSteps().Count());
  std::vector<std::vector<std::string>> states = {state()};
  const auto step = [&](const char* what) {
    states.push_back(state());
    EXPECT_NE(states[states.size() - 2], states.back()) << what;
    EXPECT_EQ(first_step + static_cast<int>(states.size()) - 1, f.UndoSteps().Count()) << what;
  };
  const auto row_of = [&](const char* code) { return List().FindRowByKey(Demo(code)); };

  // Grams on the formula row and on a plain one.
  StoreText(f.AmountColumn(), row_of("C100100"), "150");
  step("150 g with formulas");
  EXPECT_DOUBLE_EQ(140.0, Record(row_of("C100100")).Minimum);
  StoreText(f.AmountColumn(), row_of("C100200"), "80");
  step("80 g");

  // The change dialog: an own name and an own equivalent portion size.
  List().MoveToCell(f.NameColumn(), row_of("C100200"));
  ChangeInDialog("Vollkornbrot", "45,5");
  step("name and equivalent size changed");
  EXPECT_EQ("Vollkornbrot", Cell(f, f.NameColumn(), row_of("C100200")));
  EXPECT_EQ(1, ChangeOf(anna_, Demo("C100200")).name_changed);

  // Another portion for the formula row: the grams stay, the count and the serving follow.
  List().MoveToCell(f.AmountColumn(), row_of("C100100"));
  SizingListEntry portion;
  portion.m_singular = "Becher";
  portion.m_plural = "Becher";
  portion.m_grams = 50;
  portion.m_serving = 7;
  portion.m_unit_id = 1;
  ::SendMessage(List().m_hWnd, WM_USER, KM_PORTION_CHOSEN, reinterpret_cast<LPARAM>(&portion));
  Pump();
  step("portion chosen");
  EXPECT_DOUBLE_EQ(3.0, Record(row_of("C100100")).Count);
  EXPECT_EQ(7, Record(row_of("C100100")).ServingNumber);

  // The moves: the formula row to the end, one up, the heading to the top.
  List().MoveToCell(f.NameColumn(), row_of("C100100"));
  f.PressButton(IDC_CON_BOTTOM);
  Pump();
  step("to the end");
  EXPECT_EQ(5, row_of("C100100"));
  f.PressButton(IDC_CON_UP);
  Pump();
  step("one up");
  EXPECT_EQ(4, row_of("C100100"));
  List().MoveToCell(f.NameColumn(), List().FindRowByKey(Heading()));
  f.PressButton(IDC_CON_TOP);
  Pump();
  step("the heading to the top");
  EXPECT_EQ(0, List().FindRowByKey(Heading()));
  ASSERT_EQ(0u, Verzehr(anna_)[0].find("U A0 U000001")) << Verzehr(anna_)[0];

  // The column switches show, they store nothing.
  const struct {
    int id;
    int columns;
  } switches[] = {{IDC_CON_FORMULAS, 15}, {IDC_CON_MIN_MAX, 11}, {IDC_CON_MIN_MAX, 15}, {IDC_CON_FORMULAS, 13}};
  for (const auto& s : switches) {
    f.SendMessage(WM_COMMAND, MAKEWPARAM(s.id, BN_CLICKED), 0);
    Pump();
    EXPECT_EQ(s.columns, List().GetColumnCount()) << s.id;
    EXPECT_EQ(states.back(), state()) << s.id;
  }

  // 1144 and 1145 remove every minimum (maximum) and mark the session; pressed again they compute them
  // again. They are no undo steps: each pair ends where it began.
  const struct {
    int id;
    const char* mark;
    bool minimum;
  } removals[] = {{IDC_CON_REMOVE_MIN, "|1|0|1", true}, {IDC_CON_REMOVE_MAX, "|0|1|1", false}};
  for (const auto& r : removals) {
    List().MoveToCell(f.CountColumn(), 2);
    f.SendMessage(WM_COMMAND, MAKEWPARAM(r.id, BN_CLICKED), 0);
    Pump();
    const std::string marked = Sitzung(anna_);
    EXPECT_EQ(marked.size() - std::strlen(r.mark), marked.rfind(r.mark)) << r.id << " " << marked;
    const ConsumptionRecord& formula = Record(row_of("C100100"));
    EXPECT_EQ(1, r.minimum ? formula.MinimumBlank : formula.MaximumBlank) << r.id;
    EXPECT_EQ(2, List().GetCurrentRow()) << r.id;
    f.SendMessage(WM_COMMAND, MAKEWPARAM(r.id, BN_CLICKED), 0);
    Pump();
    EXPECT_EQ(states.back(), state()) << r.id << ": computed again";
  }

  // The source name chosen in the name cell of a row without a change: shown, with a change record of the
  // name alone. It is no undo step, so its record stays through the undo and the redo below.
  ASSERT_EQ(1, KTWriteNewFeatures(1));
  KTReadIniFiles();
  List().MoveToCell(f.NameColumn(), row_of("C100300"));
  NamingListEntry source;
  source.m_name = "Perlhirse (org. BLS)";
  source.m_number = 0;
  source.m_key = Demo("C100300");
  ::SendMessage(List().m_hWnd, WM_USER, KM_NAME_CHOSEN, reinterpret_cast<LPARAM>(&source));
  Pump();
  KTWriteNewFeatures(0);
  KTReadIniFiles();
  EXPECT_EQ("Perlhirse (org. BLS)", Cell(f, f.NameColumn(), row_of("C100300")));
  std::vector<std::string> named = state();
  const std::size_t change_line = named.size() - 2;
  EXPECT_EQ(0u, named[change_line].find("C100300||0|0|")) << named[change_line];
  named[change_line] = states.back()[change_line];
  EXPECT_EQ(states.back(), named) << "the name choice stores no other value";
  const std::string chosen = state()[change_line];
  const auto with_choice = [&](std::vector<std::string> lines) {
    lines[change_line] = chosen;
    return lines;
  };
  EXPECT_EQ(first_step + static_cast<int>(states.size()) - 1, f.UndoSteps().Count());

  // Everything undone gives back every state in turn, down to the start; redone, up to the end.
  for (int i = static_cast<int>(states.size()) - 2; i >= 0; --i) {
    Press(f, 'Z', MK_CONTROL);
    EXPECT_EQ(with_choice(states[static_cast<std::size_t>(i)]), state()) << "undo to state " << i;
  }
  for (std::size_t i = 1; i < states.size(); ++i) {
    Press(f, 'Y', MK_CONTROL);
    EXPECT_EQ(with_choice(states[i]), state()) << "redo to state " << i;
  }

  // 1146 at the end: the rows without amount go, the heading stays.
  f.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_CON_REMOVE_UNUSED, BN_CLICKED), 0);
  Pump();
  const std::vector<std::string> kept = Verzehr(anna_);
  ASSERT_EQ(3u, kept.size());
  EXPECT_EQ(0u, kept[0].find("U A0 U000001"));
  EXPECT_EQ(0u, kept[1].find("B LS C100200"));
  EXPECT_EQ(0u, kept[2].find("B LS C100100"));
  EXPECT_EQ(3, List().GetRowCount());
  EXPECT_TRUE(driver_.unexpected().empty());
  SetHelpers(false);
}

TEST_F(ConsumptionEditingTest, CopiedRowsArePastedIntoAnotherProtocolOnce) {
  const CFK anna = ClientWithPlan("Anna");
  const CFK berta = ClientWithPlan("Berta");
  ConsumptionForm* form = Open(anna);
  ASSERT_NE(nullptr, form);
  Press(*form, VK_F2);
  ASSERT_EQ(5, form->ListWindow()->GetRowCount());
  form->ListWindow()->ClearSelection();
  form->ListWindow()->SelectRow(0);
  form->ListWindow()->SelectRow(1);
  Press(*form, 'C', MK_CONTROL);
  EXPECT_EQ(6, KLClipGetMode());
  EXPECT_EQ(2, KLClipGetSize());
  Close(form);
  form = Open(berta);
  ASSERT_NE(nullptr, form);
  Press(*form, 'V', MK_CONTROL);
  const std::vector<std::string> rows = Verzehr(berta);
  ASSERT_EQ(2u, rows.size());
  EXPECT_EQ(0u, rows[0].find("B LS C100100"));
  EXPECT_EQ(0u, rows[1].find("B LS C100200"));
  // Pasted again: nothing new.
  Press(*form, 'V', MK_CONTROL);
  EXPECT_EQ(rows, Verzehr(berta));
  KLClipRemoveAll();
  KLClipSetMode(0);
}

TEST_F(ConsumptionRowsTest, ValuesOutOfRangeThatReachTheStoreAreRefusedWithTheirMessage) {
  const struct {
    int column;
    const char* text;
    const char* message;  // null: stored
  } cases[] = {
      {form_->CountColumn(), "-1", "Fehlerhafte Eingabe: -1,0 g\nDie kleinste zul\xE4ssige Anzahl ist 0."},
      {form_->CountColumn(), "1000", "Die gr\xF6\xDFte zul\xE4ssige Anzahl ist 999,9."},
      {form_->AmountColumn(), "-5", "g\nDie kleinste zul\xE4ssige Menge ist "},
      {form_->AmountColumn(), "1000000", "g\nDie gr\xF6\xDFte zul\xE4ssige Menge ist "},
      {form_->MinimumColumn(), "-2", "g\nDie kleinste zul\xE4ssige Menge ist "},
      {form_->MaximumColumn(), "2000000", "g\nDie gr\xF6\xDFte zul\xE4ssige Menge ist "},
      {form_->CountColumn(), "999,9", nullptr},
      {form_->AmountColumn(), "999999,9", nullptr},
  };
  // The largest amounts are taken when the person confirms them.
  driver_.AnswerBox("Ungew\xF6hnlich gro\xDF", IDYES);
  for (const auto& c : cases) {
    const std::vector<std::string> before = Verzehr(anna_);
    const int steps = form_->UndoSteps().Count();
    const std::size_t boxes = driver_.boxes().size();
    StoreText(c.column, 1, c.text);
    if (c.message) {
      ASSERT_EQ(boxes + 1, driver_.boxes().size()) << c.text;
      EXPECT_NE(std::string::npos, driver_.boxes().back().text.str().find(c.message)) << driver_.boxes().back().text;
      EXPECT_EQ(CString("Hinweis"), driver_.boxes().back().caption);
      EXPECT_EQ(before, Verzehr(anna_)) << c.text;
      EXPECT_EQ(steps, form_->UndoSteps().Count()) << c.text;
    } else {
      EXPECT_NE(before, Verzehr(anna_)) << c.text;
      EXPECT_EQ(steps + 1, form_->UndoSteps().Count()) << c.text;
    }
  }
}

// Typed by hand, an amount beyond the limits or below zero reaches the store and its box instead of
// being cut or losing its sign on the way; an amount above a day's plausible intake of one food is asked
// about, and stored only when the person says yes.
TEST_F(ConsumptionRowsTest, TypedAmountsBeyondTheLimitsGetTheirBoxAndLargeOnesAQuestion) {
  const int row = List().FindRowByKey(Demo("C100200"));
  ASSERT_GE(row, 0);
  ASSERT_GT(Record(row).ServingWeight, 0);
  const CString portions = "Menge: " + FormatGrams(150 * Record(row).ServingWeight) + " g";
  const struct {
    bool grams;  // else portions
    const char* typed;
    const char* question;  // the part of the question answered, null for none
    int answer;
    const char* message;  // the start of the box, null when none
    bool stored;
  } cases[] = {
      {true, "99999999", nullptr, 0, "Fehlerhafte Eingabe: 99999999,0 g\nDie gr\xF6\xDFte zul\xE4ssige Menge ist ",
       false},
      {true, "-5", nullptr, 0, "Fehlerhafte Eingabe: -5,0 g\nDie kleinste zul\xE4ssige Menge ist ", false},
      {false, "-2", nullptr, 0, "Fehlerhafte Eingabe: -2,0 g\nDie kleinste zul\xE4ssige Anzahl ist 0.", false},
      {false, "1500", nullptr, 0, "Die gr\xF6\xDFte zul\xE4ssige Anzahl ist 999,9.", false},
      {true, "1500", "Menge: 1500,0 g", IDNO,
       "Ungew\xF6hnlich gro\xDF"
       "e Menge: 1500,0 g",
       false},
      {false, "150", portions, IDNO,
       "Ungew\xF6hnlich gro\xDF"
       "e Menge: ",
       false},
      {true, "1600", "Menge: 1600,0 g", IDYES,
       "Ungew\xF6hnlich gro\xDF"
       "e Menge: 1600,0 g",
       true},
      {true, "250", nullptr, 0, nullptr, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    const std::vector<std::string> before = Verzehr(anna_);
    const std::size_t boxes = driver_.boxes().size();
    if (c.question) driver_.AnswerBox(c.question, c.answer);
    List().MoveToCell(c.grams ? form_->AmountColumn() : form_->CountColumn(), row);
    Type(*form_, c.typed);
    Press(*form_, VK_RETURN);
    if (c.message) {
      ASSERT_EQ(boxes + 1, driver_.boxes().size());
      EXPECT_EQ(0u, driver_.boxes().back().text.str().find(c.message)) << driver_.boxes().back().text;
      // Enter on the question keeps the stored amount: No is its default.
      if (c.question) {
        EXPECT_EQ(MB_DEFBUTTON2, driver_.boxes().back().style & 0x300) << c.typed;
      }
    } else {
      EXPECT_EQ(boxes, driver_.boxes().size());
    }
    EXPECT_EQ(c.stored, before != Verzehr(anna_));
  }
  EXPECT_DOUBLE_EQ(250.0, Record(row).Amount);
}

TEST_F(ConsumptionRowsTest, AnEmptiedLimitIsStoredAsZeroMarkedEmptyAndTheSameNumberAgainStoresNothing) {
  StoreText(form_->MaximumColumn(), 1, "80");
  EXPECT_DOUBLE_EQ(80.0, Record(1).Maximum);
  EXPECT_EQ(0, Record(1).MaximumBlank);
  EXPECT_EQ(FormatGrams(80.0), Cell(*form_, form_->MaximumColumn(), 1));
  const int steps = form_->UndoSteps().Count();
  const std::vector<std::string> stored = Verzehr(anna_);
  StoreText(form_->MaximumColumn(), 1, "80");
  EXPECT_EQ(steps, form_->UndoSteps().Count());
  EXPECT_EQ(stored, Verzehr(anna_));
  StoreText(form_->MaximumColumn(), 1, "");
  EXPECT_EQ(1, Record(1).MaximumBlank);
  EXPECT_DOUBLE_EQ(0.0, Record(1).Maximum);
  EXPECT_EQ(CString(), Cell(*form_, form_->MaximumColumn(), 1));
  EXPECT_EQ(steps + 1, form_->UndoSteps().Count());
}

TEST_F(ConsumptionRowsTest, AHandTypedMaximumSurvivesAnEditOfTheGramsWhileFormulasFollow) {
  const int typed = List().FindRowByKey(Demo("C100200"));
  const int formula = List().FindRowByKey(Demo("C100100"));
  StoreText(form_->MaximumColumn(), typed, "80");
  StoreText(form_->AmountColumn(), typed, "150");
  EXPECT_DOUBLE_EQ(80.0, Record(typed).Maximum);
  EXPECT_EQ(0, Record(typed).MaximumBlank);
  EXPECT_EQ(1, Record(typed).MinimumBlank) << "no formula, no minimum";
  StoreText(form_->CountColumn(), formula, "0");
  EXPECT_DOUBLE_EQ(0.0, Record(formula).Amount);
  EXPECT_DOUBLE_EQ(0.0, Record(formula).Minimum) << "IST-10 of 0 g counts 0";
  EXPECT_DOUBLE_EQ(10.0, Record(formula).Maximum);
  const std::vector<std::string> rows = Verzehr(anna_);
  EXPECT_NE(std::string::npos, rows[static_cast<std::size_t>(typed)].find("|80.0000|")) << rows[1];
}

TEST_F(ConsumptionRowsTest, TypingStartsTheEditOnlyWithWhatTheColumnTakes) {
  const int popularity = form_->NameColumn() + 1;
  const struct {
    int column;
    const char* typed;
    int edited_column;  // -1: no edit starts
  } cases[] = {
      {popularity, "7", -1},
      {popularity, "5", popularity},
      {form_->NameColumn(), "3", form_->CountColumn()},
      {0, "4", form_->CountColumn()},
      {form_->UnitColumn(), "x", -1},
      {form_->AmountColumn(), ",", form_->AmountColumn()},
  };
  for (const auto& c : cases) {
    List().MoveToCell(c.column, 2);
    List().SetFocus();
    Type(*form_, c.typed);
    EXPECT_EQ(c.edited_column >= 0, List().IsEditing()) << c.column << " " << c.typed;
    if (c.edited_column >= 0) {
      EXPECT_EQ(c.edited_column, List().GetCurrentColumn()) << c.typed;
      Press(*form_, VK_ESCAPE);
    }
  }
  List().MoveToCell(popularity, 2);
  Type(*form_, "5");
  Press(*form_, VK_RETURN);
  EXPECT_EQ(5, Record(2).Popularity);
  EXPECT_EQ(CString("5"), Cell(*form_, popularity, 2));
}

TEST_F(ConsumptionRowsTest, TheKeysOfTheFormAndWhatTheEditorsHookHandsIt) {
  struct Case {
    UINT key;
    int character;
    bool ctrl;
    LONG routed;  // the hook's answer
  };
  // Ctrl+Z and Ctrl+Y whatever scan code the flags carry; digits, letters and characters stay the editor's.
  const Case cases[] = {
      {'Z', 0, true, 1},  {'Y', 0, true, 1},     {'5', 0, false, 0},    {'5', 1, false, 0},
      {'Z', 0, false, 0}, {VK_TAB, 0, false, 1}, {VK_TAB, 1, false, 1}, {VK_F4, 1, false, 0},
      {'N', 0, true, 0},  {VK_UP, 0, true, 0},   {'A', 0, true, 1},     {VK_F1, 0, false, 1},
  };
  List().MoveToCell(form_->AmountColumn(), 0);
  for (const UINT flags : {0u, 0x20u, 0x40u, 0x60u, 0x1Fu}) {
    for (const Case& c : cases) {
      if (c.ctrl) gui::input::KeyPress(form_->m_hWnd, VK_CONTROL, MK_CONTROL);
      UINT key = c.key;
      EXPECT_EQ(c.routed, MyTConEditControl(&key, 1, flags, c.character)) << c.key << " " << flags;
      if (c.ctrl) gui::input::KeyRelease(form_->m_hWnd, VK_CONTROL, 0);
      Pump();
    }
  }
  // Ctrl+Z from the editor undoes the take-over.
  List().EditCurrentCell();
  gui::input::KeyPress(form_->m_hWnd, VK_CONTROL, MK_CONTROL);
  UINT key = 'Z';
  EXPECT_EQ(1, MyTConEditControl(&key, 1, 0x2C, 0));
  gui::input::KeyRelease(form_->m_hWnd, VK_CONTROL, 0);
  Pump();
  EXPECT_TRUE(Verzehr(anna_).empty());
}

// Whatever cell was edited before, a food just inserted takes the typed amount in its portions; and the
// first click after the insertion's dialog (opened and closed by keys) reaches the list.
TEST_F(ConsumptionRowsTest, AnInsertedFoodTakesItsAmountInTheSameCellAndTheNextClickCounts) {
  const struct {
    int before;
    const char* code;
  } cases[] = {{form_->NameColumn(), "C100400"}, {form_->AmountColumn(), "C100500"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    List().MoveToCell(c.before, 0);
    InsertByKey(*form_, (std::string("bLs") + c.code).c_str());
    const int row = List().FindRowByKey(Demo(c.code));
    ASSERT_GE(row, 0);
    EXPECT_EQ(row, List().GetCurrentRow());
    EXPECT_EQ(form_->CountColumn(), List().GetCurrentColumn());
  }
  // A click on the grams of another row makes that cell current.
  RECT cell{};
  ASSERT_EQ(0, List().GetCellRect(form_->AmountColumn(), 1, &cell));
  ASSERT_TRUE(
      gui::input::Click(List().Area().m_hWnd, POINT{(cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2}));
  Pump();
  EXPECT_EQ(1, List().GetCurrentRow());
  EXPECT_EQ(form_->AmountColumn(), List().GetCurrentColumn());
}

TEST_F(ConsumptionRowsTest, EscapeEndsTheEditFirstAndThenGoesToTheMenu) {
  List().MoveToCell(form_->CountColumn(), 0);
  Type(*form_, "3");
  ASSERT_TRUE(List().IsEditing());
  Press(*form_, VK_ESCAPE);
  EXPECT_FALSE(List().IsEditing());
  EXPECT_EQ(List().Area().m_hWnd, ::GetFocus());
  Press(*form_, VK_ESCAPE);
  EXPECT_EQ(::GetDlgItem(menu_->m_hWnd, IDC_MENU_CONSUMPTION), ::GetFocus());
  // Ctrl+Up without the shift mode moves nothing.
  UINT up = VK_UP;
  EXPECT_EQ(0, form_->OnKey(&up, 0, ConModifiers{false, true, false}));
}

// On the unit's cell, which has a choice list, Ctrl+Down opens the list; in the shift mode it moves the row
// there as everywhere, and the list stays closed.
TEST_F(ConsumptionRowsTest, CtrlDownOnTheUnitCellMovesTheRowInTheShiftModeOnly) {
  const auto press = [&] {
    List().Area().SetFocus();
    gui::input::KeyPress(form_->m_hWnd, VK_CONTROL, MK_CONTROL);
    gui::input::KeyPress(form_->m_hWnd, VK_DOWN, MK_CONTROL);
    gui::input::KeyRelease(form_->m_hWnd, VK_DOWN, MK_CONTROL);
    gui::input::KeyRelease(form_->m_hWnd, VK_CONTROL, 0);
    Pump();
  };
  const auto list_open = [&] { return List().DropList().m_hWnd && ::IsWindowVisible(List().DropList().m_hWnd); };
  for (const bool shift_mode : {false, true}) {
    SCOPED_TRACE(shift_mode ? "shift mode" : "no shift mode");
    if (shift_mode) form_->OnCommand(MAKEWPARAM(IDC_CON_SHIFT, BN_CLICKED), 0);
    ASSERT_EQ(shift_mode ? 1 : 0, form_->ShiftMode());
    List().MoveToCell(form_->UnitColumn(), 1);
    List().MoveToCell(form_->UnitColumn(), 0);
    Pump();
    CGridCell cell;
    List().GetCell(form_->UnitColumn(), 0, &cell);
    ASSERT_EQ(2, cell.GetCellType()) << "the unit's cell has its choice list";
    const CString first = List().GetCellText(form_->NameColumn(), 0);
    press();
    EXPECT_EQ(!shift_mode, list_open());
    EXPECT_EQ(first, List().GetCellText(form_->NameColumn(), shift_mode ? 1 : 0));
    if (list_open()) List().DropList().DestroyWindow();
    Pump();
  }
}

// Neither Escape nor Enter hides the form, wherever its focus is; the menu's button brings it back to the
// front with the keys going to its list again.
TEST_F(ConsumptionRowsTest, TheFormStaysThroughEscapeAndEnterAndItsMenuButtonBringsItBack) {
  const HWND button = ::GetDlgItem(menu_->m_hWnd, IDC_MENU_CONSUMPTION);
  ::SetFocus(List().Area().m_hWnd);
  Press(*form_, VK_ESCAPE);
  ASSERT_EQ(button, ::GetFocus());
  // Enter on the menu's button: the form comes forward with its list focused.
  gui::input::KeyPress(button, VK_RETURN, 0);
  gui::input::KeyRelease(button, VK_RETURN, 0);
  Pump();
  EXPECT_TRUE(form_->IsWindowVisible());
  EXPECT_EQ(List().Area().m_hWnd, ::GetFocus());
  EXPECT_EQ(form_, Slot(FormSlot::kConsumption).form) << "raised, not opened anew";
  // The keys on the form window itself: Escape hands the focus to the menu, Enter does nothing.
  for (const UINT key : {VK_RETURN, VK_ESCAPE}) {
    SCOPED_TRACE(key);
    ::SetFocus(form_->m_hWnd);
    gui::input::KeyPress(form_->m_hWnd, key, 0);
    gui::input::KeyRelease(form_->m_hWnd, key, 0);
    Pump();
    EXPECT_TRUE(form_->IsWindowVisible());
    EXPECT_EQ(form_, Slot(FormSlot::kConsumption).form);
  }
  EXPECT_EQ(button, ::GetFocus());
  // A form that was hidden all the same is shown again by its button.
  form_->ShowWindow(SW_HIDE);
  ::SendMessage(menu_->m_hWnd, WM_COMMAND, MAKEWPARAM(IDC_MENU_CONSUMPTION, BN_CLICKED), static_cast<LPARAM>(button));
  Pump();
  EXPECT_TRUE(form_->IsWindowVisible());
  EXPECT_EQ(form_->m_hWnd, gui::DialogOf(::GetFocus()));
}

TEST_F(ConsumptionRowsTest, ADeclinedCutLeavesClipboardAndProtocolAsTheyWere) {
  KLClipRemoveAll();
  const CFK other = Demo("C100900");
  KLClipAdd(&other, "Kolbenhirse");
  KLClipSetMode(1);
  const std::vector<std::string> before = Verzehr(anna_);
  List().ClearSelection();
  List().SelectRow(0);
  driver_.AnswerBox("Gerste", IDNO);
  Press(*form_, 'X', MK_CONTROL);
  ASSERT_EQ(1, BoxesWith("Folgende Lebensmittel ausschneiden:\n\nB LS C100100 Gerste"));
  EXPECT_EQ(before, Verzehr(anna_));
  EXPECT_EQ(1, KLClipGetSize());
  EXPECT_EQ(1, KLClipGetMode());
  EXPECT_EQ(other, KLClipFindFirst()->Key);
  // Yes cuts: the row goes, the clipboard holds it.
  driver_.AnswerBox("Quinoa", IDYES);
  List().ClearSelection();
  List().SelectRow(1);
  Press(*form_, 'X', MK_CONTROL);
  EXPECT_EQ(before.size() - 1, Verzehr(anna_).size());
  EXPECT_EQ(Demo("C100200"), KLClipFindFirst()->Key);
  EXPECT_EQ(6, KLClipGetMode());
  EXPECT_EQ(1, KLGetCutMode());
  KLClipRemoveAll();
  KLClipSetMode(0);
}

TEST_F(ConsumptionRowsTest, DeletingTheLastRowsMakesTheNewLastRowCurrent) {
  List().ClearSelection();
  List().SelectRow(3);
  List().SelectRow(4);
  driver_.AnswerBox("Folgende Lebensmittel l\xF6schen", IDYES);
  Press(*form_, VK_DELETE, MK_CONTROL);
  ASSERT_EQ(3, List().GetRowCount());
  EXPECT_EQ(2, List().GetCurrentRow());
}

TEST_F(ConsumptionRowsTest, TheClipboardModeFollowsTheKindsOfTheCopiedKeys) {
  const auto key = [](char type) {
    CFK k;
    k.SetParts(type, type == 'B' ? "LS" : "A0", "C100100", nullptr);
    return k;
  };
  const struct {
    std::vector<char> types;
    LONG mode;
  } cases[] = {{{'R', 'R'}, 1}, {{'X'}, 4}, {{'B'}, 6}, {{'R', 'B'}, 6}, {{'R', 'X'}, 6}};
  for (const auto& c : cases) {
    CPointerArray keys, items;
    std::vector<CFK> made;
    for (const char type : c.types) made.push_back(key(type));
    for (CFK& k : made) keys.Add(&k);
    form_->FillClipboard(keys, items);
    EXPECT_EQ(c.mode, KLClipGetMode());
    EXPECT_EQ(static_cast<LONG>(c.types.size()), KLClipGetSize());
    EXPECT_EQ(1, form_->PasteAllowed());
  }
  KLClipRemoveAll();
  KLClipSetMode(0);
}

TEST_F(ConsumptionRowsTest, TheContextMenuOpensOnTheKeyAndNameColumnsButTheGroup) {
  for (int column = 0; column <= form_->NameColumn() + 1; ++column) {
    const bool opens = column == 0 || column == 1 || column == 2 || column == 4 || column == form_->NameColumn();
    EXPECT_EQ(opens ? 1 : 0, List().OnPopupMenuQuery(column, 0, 1)) << column;
  }
}

TEST_F(ConsumptionRowsTest, SelectAllTwiceComesBackToTheCurrentRow) {
  List().MoveToRow(2);
  Press(*form_, 'A', MK_CONTROL);
  EXPECT_TRUE(List().IsMultiRowSelection());
  Press(*form_, 'A', MK_CONTROL);
  EXPECT_FALSE(List().IsMultiRowSelection());
}

TEST_F(ConsumptionEditingTest, WithoutAStandardProtocolTheStopBoxLeavesTheWindowsEnabledAndTheNextInsertionWorks) {
  const CFK berta = NewClient('C', "A0", "Berta");
  ConsumptionForm* form = Open(berta);
  ASSERT_NE(nullptr, form);
  for (const UINT key : {VK_F3, VK_F2, VK_F3}) {
    // The session's standard protocol is asked for first; cancelled, the stop box says it has none.
    driver_.Expect(kStddChoiceTemplate).Command(IDCANCEL);
    Press(*form, key);
    EXPECT_TRUE(::IsWindowEnabled(form->m_hWnd)) << key;
    EXPECT_TRUE(::IsWindowEnabled(menu_->m_hWnd)) << key;
    EXPECT_EQ(1, form->stdd_guard_) << key;
  }
  EXPECT_EQ(3, BoxesWith("Diesem Klienten ist kein Standardprotokoll zugeordnet!"));
  // The key insertion still works afterwards.
  InsertByKey(*form, "bLsC100400");
  EXPECT_EQ(1, form->ListWindow()->GetRowCount());
}

TEST_F(ConsumptionEditingTest, AStandardProtocolChosenForTheSessionIsStoredAndUsed) {
  const CFK berta = NewClient('C', "A0", "Berta");
  ConsumptionForm* form = Open(berta);
  ASSERT_NE(nullptr, form);
  driver_.Expect(kStddChoiceTemplate).Command(IDOK);
  driver_.Expect(kStddFoodsTemplate).Then([](HWND d) {
    ::SendMessage(::GetDlgItem(d, kStddMultiList), LB_SETSEL, TRUE, 0);
    Command(d, IDOK);
  });
  Press(*form, VK_F3);
  ClientDataRecord record;
  ASSERT_EQ(1, BrunokClientGetData(&berta, &record));
  EXPECT_EQ(Plan().GetKeyText(), record.StandardProtocol.GetKeyText()) << "the choice is the session's";
  EXPECT_EQ(1, form->ListWindow()->GetRowCount()) << "and its food went in";
  EXPECT_EQ(0, BoxesWith("Diesem Klienten ist kein Standardprotokoll zugeordnet!"));
}

TEST_F(ConsumptionEditingTest, AHeadingDialogGoneBeforeTheSecondTickGetsNoMessage) {
  const CFK berta = NewClient('C', "A0", "Berta");
  ConsumptionForm* form = Open(berta);
  ASSERT_NE(nullptr, form);
  std::vector<WPARAM> got;
  const auto dialog = [&] {
    return window::CreateWindowModel({"#32770", "Überschrift", 0, 0, WS_VISIBLE, {0, 0, 10, 10}},
                                     [&](HWND, UINT message, WPARAM wparam, LPARAM) -> LRESULT {
                                       if (message == WM_USER) got.push_back(wparam);
                                       return 0;
                                     });
  };
  for (const bool gone : {false, true}) {
    got.clear();
    const HWND window = dialog();
    form->SendMessage(WM_USER, KM_CON_CLOSE_DIALOG, static_cast<LPARAM>(window));
    form->SendMessage(WM_TIMER, kCloseDialogTimer, 0);
    Pump();
    EXPECT_TRUE(got.empty()) << "the first tick only counts";
    if (gone) ::DestroyWindow(window);
    form->SendMessage(WM_TIMER, kCloseDialogTimer, 0);
    Pump();
    EXPECT_EQ(gone ? std::vector<WPARAM>{} : std::vector<WPARAM>{KM_CON_CLOSE_NOW}, got) << gone;
    EXPECT_EQ(0u, form->close_dialog_);
    if (!gone) ::DestroyWindow(window);
  }
}

TEST_F(ConsumptionRowsTest, TheStepsRecordWhatChangedAndWhereDeletedRowsStood) {
  CMyUndRedoStepsCon& steps = form_->UndoSteps();
  // Three foods chosen, one of them present already: the step holds the two new ones.
  UndoEntries chosen;
  for (const char* code : {"C100100", "C100400", "C100500"})
    chosen.push_back(std::make_unique<CUndoKeyItem>(Demo(code), -1, nullptr));
  CollectedRows rows = form_->CollectRows(true);
  CFK present = BlankKey(), inserted = BlankKey();
  ASSERT_EQ(0, form_->InsertFoodstuffs(nullptr, nullptr, rows, chosen, &present, &inserted, 0));
  ASSERT_TRUE(steps.Step(steps.Count() - 1).inserted);
  const UndoEntries& recorded = steps.Step(steps.Count() - 1).inserted->entries;
  ASSERT_EQ(2u, recorded.size());
  EXPECT_EQ(Demo("C100400"), recorded[0]->key);
  EXPECT_EQ(Demo("C100500"), recorded[1]->key);
  form_->LoadProtocol(nullptr, nullptr, 1);
  // Deleting the first row records the empty key of type b as the row above it.
  List().ClearSelection();
  List().SelectRow(0);
  driver_.AnswerBox("Folgende Lebensmittel l\xF6schen", IDYES);
  Press(*form_, VK_DELETE, MK_CONTROL);
  ASSERT_TRUE(steps.Step(steps.Count() - 1).deleted);
  EXPECT_EQ(BlankKey(), *steps.Step(steps.Count() - 1).deleted->position);
}

TEST_F(ConsumptionRowsTest, ASecondInsertionFromTheStandardProtocolWhileOneRunsIsIgnored) {
  int inner = 0;
  driver_.Expect(kStddFoodsTemplate).Then([&](HWND d) {
    form_->SendMessage(WM_USER, KM_CON_INSERT_FROM_STDD, 0);
    form_->SendMessage(WM_USER, KM_CON_TAKE_OVER_STDD, 0);
    ++inner;
    Command(d, IDCANCEL);
  });
  Press(*form_, VK_F3);
  EXPECT_EQ(1, inner);
  EXPECT_TRUE(driver_.unexpected().empty());
  EXPECT_EQ(1, form_->stdd_guard_);
}

TEST_F(ConsumptionRowsTest, UndoBeforeTheFormHasBeenPlacedIsIgnored) {
  const std::vector<std::string> taken_over = Verzehr(anna_);
  form_->initialising_ = 1;
  form_->SendMessage(WM_USER, KM_CON_UNDO, 0);
  EXPECT_EQ(taken_over, Verzehr(anna_));
  form_->initialising_ = 0;
  form_->SendMessage(WM_USER, KM_CON_UNDO, 0);
  EXPECT_TRUE(Verzehr(anna_).empty());
}

}  // namespace

namespace {

TEST_F(ConsumptionFormTest, AThirdThreeDMarkIsRefusedOnReleaseWhileTheTwoDMarkIsStored) {
  SetVariationMode(true);
  const CFK client = NewClient('C', "A0", "Muster");
  ASSERT_NO_FATAL_FAILURE(AddRows(client, Foods(3)));
  ConsumptionForm* form = Open(client);
  ASSERT_NE(nullptr, form);
  CConList& list = *form->ListWindow();
  for (int row = 0; row < 3; ++row) {
    list.CCellGrid::SetCellText(5, row, "1");
    list.CCellGrid::SetCellText(6, row, "1");
    list.OnCellClick(6, row, 1, nullptr, nullptr, 0);
    list.OnCellClick(6, row, 0, nullptr, nullptr, 0);
    const CFK key = list.GetRowRecordKey(row);
    const AOVDZPEFoodstuff* entry = BrunokGetAOVDZPEClientMenu(&key);
    ASSERT_NE(nullptr, entry) << row;
    EXPECT_EQ(1, entry->Mark2D) << row;
    EXPECT_EQ(row < 2 ? 1 : 0, entry->Mark3D) << row;
    EXPECT_EQ(row < 2 ? CString("1") : CString("0"), Cell(*form, 6, row));
    EXPECT_EQ(row < 2 ? 0 : 1, form->plot_timer_pending_) << row;
  }
  // The limit's timer gives the windows back and makes the clicked cell current.
  form->SendMessage(WM_TIMER, kPlotLimitTimer, 0);
  EXPECT_EQ(0, form->plot_timer_pending_);
  EXPECT_TRUE(::IsWindowEnabled(form->m_hWnd));
  EXPECT_EQ(2, list.GetCurrentRow());
  EXPECT_EQ(6, list.GetCurrentColumn());
  Close(form);
  SetVariationMode(false);
}

}  // namespace

namespace consumption_test {

// The filter's hits (its modeless result window) all taken.
BOOL TakeAllHits(HWND window, LPARAM taken) {
  const HWND list = ::GetDlgItem(window, 1094), take = ::GetDlgItem(window, 1075);
  if (!list || !take || !::IsWindowVisible(window)) return TRUE;
  ::SendMessage(list, LB_SETSEL, TRUE, -1);
  ::SendMessage(window, WM_COMMAND, MAKEWPARAM(1075, BN_CLICKED), static_cast<LPARAM>(take));
  Pump();
  *reinterpret_cast<bool*>(taken) = true;
  return FALSE;
}

// 1025 (F5): the foodstuff filter over the whole database inserts its hits; over "D&ieser Verzehr" it
// marks the protocol's rows that it found.
TEST_F(ConsumptionRowsTest, TheFilterInsertsItsFoodsOrMarksTheProtocolsHits) {
  struct Case {
    const char* what;
    int scope;
    const char* pattern;
    bool inserts;
    std::vector<int> marked;
  };
  const Case cases[] = {
      {"the whole database: the hits go in", 1056, "Amarant", true, {}},
      {"this protocol: its hits are marked", 1057, "hirse", false, {2, 4}},
  };
  for (const Case& c : cases) {
    const int before = List().GetRowCount();
    bool taken = false;
    driver_.Expect(104)
        .Click(c.scope)
        .Then([](HWND d) {
          if (::SendMessage(::GetDlgItem(d, 1023), BM_GETCHECK, 0, 0) != BST_CHECKED) Command(d, 1023);
        })
        .Then([&](HWND d) {
          ::SetWindowText(::GetDlgItem(d, 1046), c.pattern);
          ::SendMessage(d, WM_COMMAND, MAKEWPARAM(1046, CBN_EDITCHANGE), 0);
        })
        .Click(1041)
        .Then([&](HWND) { ::EnumWindows(&TakeAllHits, reinterpret_cast<LPARAM>(&taken)); });
    Press(*form_, VK_F5);
    EXPECT_TRUE(taken) << c.what;
    if (c.inserts) {
      EXPECT_GT(List().GetRowCount(), before) << c.what;
    } else {
      EXPECT_EQ(before, List().GetRowCount()) << c.what;
      EXPECT_EQ(1, form_->MarksShown()) << c.what;
      for (int row = 0; row < List().GetRowCount(); ++row) {
        CGridCell cell;
        const ConsumptionRecord* record = List().GetRowRecord(row, &cell);
        const bool expected = std::find(c.marked.begin(), c.marked.end(), row) != c.marked.end();
        EXPECT_EQ(expected, record && record->WorkingValue != 0) << c.what << ", row " << row;
      }
      Screenshot(form_->m_hWnd, "consumption_filter_marks.png");
    }
  }
}

}  // namespace consumption_test
