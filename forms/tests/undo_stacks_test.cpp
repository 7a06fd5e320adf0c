// The common stack and the ingredient form's history over a fake form: the push rule, the buttons, text
// steps walked snapshot by snapshot, and item steps that must never be applied twice.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "forms_fixture.h"
#include "undo/protocol_steps.h"
#include "undo/undo_steps.h"
#include "undo_fakes.h"

namespace {

// The fake form finds ingredients by ident alone, so two keys made from the same ident stand for
// the same ingredient.
CFK Food(const char* ident) {
  CFK key;
  key.SetParts('B', "LS", ident, nullptr);
  return key;
}

// The ingredient form: a text field and a recipe of ingredients named by their idents.
class FakeIngForm : public CIngDlg {
 public:
  FakeIngForm() : CIngDlg({.undo = 1401, .redo = 1402, .text_field = 1020, .ingredient_list = 1408}) {}
  UndoListView* List() override { return &list; }
  CFK RecipeKey() const override { return recipe; }
  // Only these two controls exist in the fake, so a step that names another id meets a missing
  // control.
  bool HasControl(int id) const override { return id == Ids().text_field || id == Ids().ingredient_list; }
  CString ControlText(int) const override { return text; }
  void SetControlText(int, const char* value) override { text = value; }
  void SetSelection(int, int start, int end) override { selection = {start, end}; }
  void FocusControl(int id) override { focused = id; }
  int FocusedField() const override { return focused; }
  void RefreshFocusHighlight() override {}
  void SetRecipeText(const char*) override {}
  void ShowUndoInfo(const CString& value) override { info = value; }
  void EnableControl(int id, bool on) override { controls.Enable(id, on); }

  // A nonzero direction moves the item down the recipe, zero moves it up, and the target is
  // clamped to the valid positions. With {A, B}, moving A by 1 gives from 0 and to 1: erasing
  // leaves {B}, inserting at 1 gives {B, A}. The item must be in the recipe, since the search
  // result is used unchecked.
  void MoveIngredient(const CFK& item, LONG direction, LONG distance) override {
    watch.Called(UndoSteps());
    const auto at = std::find(order.begin(), order.end(), Ident(item));
    const long from = at - order.begin();
    const long to = std::clamp<long>(direction ? from + distance : from - distance, 0, order.size() - 1);
    // The name is copied first because erasing ends the validity of the iterator.
    const std::string moved = *at;
    order.erase(at);
    order.insert(order.begin() + to, moved);
  }
  // The counter goes up once per call, however many entries are passed; idents that are not in the
  // recipe are passed over.
  LONG DeleteIngredients(const UndoEntries& items) override {
    watch.Called(UndoSteps());
    ++deletions;
    for (const auto& item : items) std::erase(order, Ident(item->key));
    return 0;
  }
  LONG InsertIngredients(const CFK&, const CFK* position, const UndoEntries& entries, CFK*, CFK*, int) override {
    watch.Called(UndoSteps());
    ++insertions;
    // The entries go behind the ingredient named by position. A null position and one that is no
    // longer in the recipe both lead to the front, which is how a deleted first ingredient gets
    // back to its place.
    auto at = position ? std::find(order.begin(), order.end(), Ident(*position)) : order.end();
    at = at == order.end() ? order.begin() : at + 1;
    // Stepping past each inserted entry keeps several entries in their recorded order; without the
    // + 1 they would come out reversed.
    for (const auto& entry : entries) at = order.insert(at, Ident(entry->key)) + 1;
    return 0;
  }
  void SetIngredientAmount(const CUndoKeyItem&) override {}
  void ShowRowAmount(int, const CUndoKeyItem&) override {}
  void RereadIngredients() override {}
  void RecalculateAndShow(int) override {}
  void SelectRowsByKeys(const CFK*, const CFK*, const CFK*) override {}

  static std::string Ident(const CFK& key) { return std::string(key.GetIdentTrimmed()); }

  // The user's actions, recorded as the form records them.
  void TypeText(const std::vector<std::string>& texts) {
    // The focus-in hands over the text before the typing, which becomes the snapshot that a full
    // undo returns to. It has to come before the first change.
    UndoSteps().OnTextFocusIn(text);
    for (const std::string& t : texts) {
      text = t.c_str();
      // The caret is reported at the end of the text, so the selection of "t2" is 2 to 2.
      UndoSteps().OnTextChanged(text, t.size(), t.size());
    }
    UndoSteps().OnTextFocusOut(text);
  }
  // Acts as the user's own deletion: it edits order directly instead of calling DeleteIngredients,
  // so neither deletions nor the watch counts it. The ident must be in the recipe.
  void DeleteIngredient(const char* ident) {
    auto part = std::make_unique<CUndoItemList>();
    part->entries.push_back(std::make_unique<CUndoKeyItem>(Food(ident), 1, nullptr));
    const auto at = std::find(order.begin(), order.end(), ident);
    // The neighbour in front is read before the erase, while the iterator still holds. Deleting B
    // from {A, B, C} records A; deleting A records no position, which stands for the front.
    if (at != order.begin()) part->position = std::make_unique<CFK>(Food((at - 1)->c_str()));
    order.erase(at);
    UndoSteps().AddUndoStep(std::move(part));
  }

  FakeList list;
  gui::FakeControls controls;
  RecordingWatch watch;
  CFK recipe = BlankKey();
  CString text;
  std::pair<int, int> selection{0, 0};
  int focused = 0;
  CString info;
  std::vector<std::string> order{"A", "B", "C"};
  int deletions = 0, insertions = 0;
};

class IngredientUndo : public FormsTest {
 protected:
  void SetUp() override {
    FormsTest::SetUp();
    form_.recipe.SetParts('R', "A0", "1", nullptr);
  }

  CMyUndRedoStepsIng& Steps() { return form_.UndoSteps(); }
  int Current() { return Steps().m_iActualUndoRedoStep; }
  bool Undo() const { return form_.controls.IsEnabled(form_.Ids().undo); }
  bool Redo() const { return form_.controls.IsEnabled(form_.Ids().redo); }
  // Only records the shifts and never calls MoveIngredient, so order stays as it was and the watch
  // stays at zero.
  void Moves(int count) {
    const CFK item = Food("A");
    for (int i = 0; i < count; ++i) Steps().AddShiftStep(i + 1, &form_.recipe, &item, 1, i + 1);
  }

  FakeIngForm form_;
};

TEST_F(IngredientUndo, RecordingDropsTheRedoTailFirst) {
  // With four steps and current 1, steps 0 and 1 stay and the new one lands at index 2, so three
  // remain. At -1 all three are dropped and the new one is alone. At the top of two, nothing is
  // dropped.
  struct Case {
    int steps, current, count_after;
  } cases[] = {{4, 1, 3}, {3, -1, 1}, {2, 1, 3}};
  for (const Case& c : cases) {
    FakeIngForm form;
    CMyUndRedoStepsIng& steps = form.UndoSteps();
    // Step i carries the distance i + 1, which lets the last loop tell which of the old steps
    // survived.
    for (int i = 0; i < c.steps; ++i) steps.AddShiftStep(i + 1, nullptr, nullptr, 1, 1);
    steps.m_iActualUndoRedoStep = c.current;
    steps.AddShiftStep(99, nullptr, nullptr, 0, 1);
    ASSERT_EQ(c.count_after, steps.Count()) << c.steps << " at " << c.current;
    EXPECT_EQ(c.count_after - 1, steps.m_iActualUndoRedoStep);
    EXPECT_EQ(99, steps.Step(c.count_after - 1).move->distance);
    EXPECT_EQ(c.count_after - 1, steps.Step(c.count_after - 1).index);
    // The bound leaves out the last step, which is the new one with distance 99.
    for (int i = 0; i + 1 < c.count_after; ++i) EXPECT_EQ(i + 1, steps.Step(i).move->distance) << "kept in order";
  }
}

TEST_F(IngredientUndo, ButtonsFollowTheCurrentIndex) {
  // The three steps have the indices 0 to 2: at 2 nothing is left to redo, at -1 nothing is left
  // to undo, and in between both are possible.
  struct Case {
    int current;
    bool undo, redo;
  } cases[] = {{1, true, true}, {2, true, false}, {-1, false, true}, {0, true, true}};
  Moves(3);
  for (const Case& c : cases) {
    Steps().m_iActualUndoRedoStep = c.current;
    // The index was set from outside, past the routines that move it, so the buttons have to be
    // refreshed by hand.
    Steps().UpdateButtons();
    EXPECT_EQ(c.undo, Undo()) << c.current;
    EXPECT_EQ(c.redo, Redo()) << c.current;
    EXPECT_EQ(c.undo, Steps().undo_available_ != 0);
    EXPECT_EQ(c.redo, Steps().redo_available_ != 0);
  }
}

TEST_F(IngredientUndo, TextStepsWalkThroughTheirSnapshots) {
  form_.text = "t0";
  form_.TypeText({"t1", "t2"});
  ASSERT_EQ(1, Steps().Count());
  // The text at focus-in counts as a snapshot too: t0, t1 and t2.
  ASSERT_EQ(3, Steps().Step(0).text_list->Count());

  // The step index stays at 0 while the undo stops at t1 and falls to -1 only when t0 is reached.
  // The first redo brings it back to 0, though t2 is still ahead, so the redo button stays on
  // until the last snapshot.
  struct Move {
    bool undo;
    const char* text;
    int current;
    bool undo_button, redo_button;
  } moves[] = {{true, "t1", 0, true, true},
               {true, "t0", -1, false, true},
               {false, "t1", 0, true, true},
               {false, "t2", 0, true, false}};
  for (const Move& m : moves) {
    m.undo ? Steps().DoUndoExecute() : Steps().DoRedoExecute();
    EXPECT_EQ(m.text, std::string(form_.text));
    EXPECT_EQ(m.current, Current()) << m.text;
    EXPECT_EQ(m.undo_button, Undo()) << m.text;
    EXPECT_EQ(m.redo_button, Redo()) << m.text;
  }
  EXPECT_EQ(form_.Ids().text_field, form_.focused);
  EXPECT_EQ(2, form_.selection.first) << "the selection of the snapshot";
}

TEST_F(IngredientUndo, TypingAfterATextUndoExtendsTheStep) {
  form_.text = "t0";
  form_.TypeText({"t1", "t2"});
  Steps().DoUndoExecute();
  // The focus-in finds the text at t1, the snapshot the undo stopped at, so the typing goes on
  // inside that step: t0, t1, t2 becomes t0, t1, t1x.
  form_.TypeText({"t1x"});
  ASSERT_EQ(1, Steps().Count()) << "no new step";
  EXPECT_EQ(0, Current());
  const CUndoTextList& list = *Steps().Step(0).text_list;
  ASSERT_EQ(3, list.Count());
  EXPECT_EQ("t1x", std::string(list.snapshots[2].text)) << "t2 is gone";
  EXPECT_FALSE(Redo());
  Steps().DoUndoExecute();
  EXPECT_EQ("t1", std::string(form_.text));
}

TEST_F(IngredientUndo, AnUnchangedTextEditRecordsNothing) {
  form_.text = "gleich";
  // An empty list gives a focus-in followed directly by a focus-out; the calls below do the same
  // without the helper.
  form_.TypeText({});
  Steps().OnTextFocusIn(form_.text);
  Steps().OnTextFocusOut(form_.text);
  EXPECT_EQ(0, Steps().Count());
  EXPECT_EQ(-1, Current());
}

TEST_F(IngredientUndo, AnUndoneDeletionIsNeverUndoneASecondTime) {
  form_.DeleteIngredient("B");
  Steps().DoUndoExecute();
  ASSERT_EQ((std::vector<std::string>{"A", "B", "C"}), form_.order);
  form_.text = "alt";
  // The current index is -1 here, so the undone deletion is redo tail and is dropped when the text
  // edit is recorded.
  form_.TypeText({"neu"});
  ASSERT_EQ(1, Steps().Count()) << "the undone deletion went with the redo tail";
  // The first undo takes back the text; the second finds no step and must not insert B again,
  // which the insertion counter shows.
  Steps().DoUndoExecute();
  Steps().DoUndoExecute();
  EXPECT_EQ(1, form_.insertions);
  EXPECT_EQ((std::vector<std::string>{"A", "B", "C"}), form_.order);
  EXPECT_EQ("alt", std::string(form_.text));
  EXPECT_EQ(0, form_.watch.while_recording);
}

TEST_F(IngredientUndo, AnEditAfterUndoingEverythingIsRecorded) {
  form_.text = "t0";
  form_.TypeText({"t1"});
  Steps().DoUndoExecute();
  ASSERT_EQ(-1, Current());
  ASSERT_EQ("t0", std::string(form_.text));
  // This edit starts at t0, the text the undo put back, so its own undo has to end there and not
  // at t1.
  form_.TypeText({"t0x"});
  ASSERT_EQ(1, Steps().Count()) << "the history starts again with the new edit";
  EXPECT_EQ(0, Current());
  Steps().DoUndoExecute();
  EXPECT_EQ("t0", std::string(form_.text));
  Steps().DoRedoExecute();
  EXPECT_EQ("t0x", std::string(form_.text));
  EXPECT_EQ(0, Steps().Count() - 1);
}

TEST_F(IngredientUndo, ItemStepsGoBackAndForthThroughTheForm) {
  form_.DeleteIngredient("C");
  const CFK item = Food("A");
  form_.MoveIngredient(item, 1, 1);
  // The fake's move records nothing, so the step is added separately, after the move it describes.
  Steps().AddShiftStep(1, &form_.recipe, &item, 1, 1);
  ASSERT_EQ((std::vector<std::string>{"B", "A"}), form_.order);
  // The move above ran as a user action while the stack was recording and was counted as such.
  // Without this reset the check for zero at the end would fail.
  form_.watch = {};
  // The fake menu has to be in place before the undo, since its list of enable calls is compared
  // after the first execution.
  FakeMenu* menu = InstallMenu();
  Steps().DoUndoExecute();
  EXPECT_EQ((std::vector<BOOL>{FALSE, TRUE}), menu->enabled) << "every window off while the step runs";
  EXPECT_EQ((std::vector<std::string>{"A", "B"}), form_.order);
  // C was recorded with B as its neighbour in front, so from {A, B} it returns to the end.
  Steps().DoUndoExecute();
  EXPECT_EQ((std::vector<std::string>{"A", "B", "C"}), form_.order);
  // Redo runs in the recorded order: first C goes again, giving {A, B}, then A moves behind B.
  Steps().DoRedoExecute();
  Steps().DoRedoExecute();
  EXPECT_EQ((std::vector<std::string>{"B", "A"}), form_.order);
  EXPECT_EQ(0, form_.watch.while_recording);
  EXPECT_NE(std::string::npos, std::string(form_.info).find("CMyUndRedoStepsIng::DoRedoExecute"));
  EXPECT_NE(std::string::npos, std::string(form_.info).find("Undo Steps:"));
}

TEST_F(IngredientUndo, NothingToUndoOrRedoChangesNothing) {
  Steps().DoUndoExecute();
  Steps().DoRedoExecute();
  EXPECT_EQ(-1, Current());
  Moves(1);
  // The one step is already the current one, so redo has nothing above it and the index stays at
  // 0.
  Steps().DoRedoExecute();
  EXPECT_EQ(0, Current());
  // Zero calls show that the form was not touched at all, not merely that it ended in the same
  // state.
  EXPECT_EQ(0, form_.watch.calls);
}

}  // namespace
