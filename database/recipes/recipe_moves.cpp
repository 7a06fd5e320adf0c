/*
 * Moves recipes and own foods to new keys and copies recipes into other groups. A move first
 * checks that the new key is free, then changes the uses of the old key, and only then rewrites or
 * replaces the records themselves; failures gather as lines of key text that are shown in one
 * message at the end. Plan items are renumbered after a move, whether it succeeded or not. Copying
 * a recipe and moving an own food each run in a CWriteUnit, so their writes count only after
 * Commit. Copy and group move share the choice of a free ident.
 */
#include "recipes/recipe_moves.h"

#include <memory>
#include <string>
#include <vector>

#include "brunok/key_maintenance.h"
#include "brunok/nutrients.h"
#include "brunok/recipe_editing.h"
#include "core/module_tag.h"
#include "core/write_unit.h"
#include "extensions/own_food_kinds.h"
#include "nutrients/food_keys.h"
#include "progress/progress.h"
#include "recipes/ingredient_rows.h"
#include "records/food_extension_recs.h"
#include "records/recipe_recs.h"
#include "records/search_recs.h"
#include "search/search_entry.h"
#include "tamsil/tamsil.h"
#include "win/export_guard.h"
#include "win/interaction.h"

namespace {

constexpr const char* kFailedOwnFoods = "Fehler bei folgenden BLS-Erweiterungen:\n\n";
// Number of characters in a generated ident; the buffer that receives it is one longer for the
// terminator.
constexpr LONG kIdentLength = 5;
constexpr LONG kPictureTable = 100005;
constexpr LONG kOwnFoodTable = 100000;
constexpr LONG kOwnFoodValueTable = 100001;

CString Line(const CFK& key) { return key.GetKeyText() + "\n"; }

// The key columns of a record take the new key's provider, Art, Gruppe and Ident; the type stays, and
// the older layout has no provider column.
template <typename Rec>
BOOL RewriteKeyColumns(Rec& rec, const KeyParts& to) {
  if (rec.GetLayoutMode() == 2) rec.FKProvider = to.provider;
  rec.Art = to.art, rec.Gruppe = to.gruppe, rec.Ident = to.ident;
  return rec.Modify();
}

// Rewrites the record of the old key when there is one; a failed modify lists the old key.
template <typename Rec>
void MoveRecord(Rec& rec, const KeyParts& from, const KeyParts& to, const CFK& old_key, CString& errors) {
  // A missing record is no error, since a recipe may have no picture or search entry; only a
  // record that was found and could not be modified is listed.
  if (!rec.IsOpen() || !FindByParts(rec, rec.GetLayoutMode(), from)) return;
  if (!RewriteKeyColumns(rec, to)) errors += Line(old_key);
}

// Returns 0 on success, as both callers test it, unlike the functions around it that return 1 for
// success.
LONG ChangeKeyEverywhere(LONG mode, const CFK& from, const CFK& to, const MoveProgress& p) {
  return BrunokKey_Change(p.window, mode, CString(from.GetTypeChar()).c_str(), from.GetProvider().c_str(),
                          from.GetKeyTail().c_str(), CString(to.GetTypeChar()).c_str(), to.GetProvider().c_str(),
                          to.GetKeyTail().c_str(), p.show, p.total, p.position);
}

bool RecipeExists(const KeyParts& parts) {
  CRezRezRec recipes(0);
  return recipes.IsOpen() && FindByParts(recipes, recipes.GetLayoutMode(), parts);
}

// The own food's rows by type, provider and code (the older layout by the code alone).
BOOL RangeOverValues(CBlsExtIRec& values, const KeyParts& p) {
  const CString code = p.Code();
  if (values.GetLayoutMode() == 2)
    return values.SetRange3(p.type.c_str(), p.provider.c_str(), code.c_str(), code.c_str());
  return values.SetRange1(code.c_str(), code.c_str());
}

// The own food under the new key with every nutrient row; false when anything could not be written.
bool CopyOwnFood(const CBlsExtSRec& food, const CFK& old_key, const CFK& new_key, CString& errors) {
  const KeyParts from = PartsOf(old_key), to = PartsOf(new_key);
  CBlsExtSRec copy(1);
  // The comma operator adds the old key to the error text first and then yields false as the
  // result.
  if (!copy.IsOpen()) return errors += Line(old_key), false;
  copy.FKType = to.type, copy.FKProvider = to.provider, copy.Code = to.Code();
  copy.FoodName = food.FoodName;
  copy.SourceType = food.SourceType, copy.SourceProvider = food.SourceProvider, copy.SourceCode = food.SourceCode;
  copy.PortionAmount = food.PortionAmount;
  // Kind and group are taken from the new key's Art and Gruppe and not from the old record, so
  // they agree with the key the food now has.
  copy.Kind = to.art, copy.Group = to.gruppe;
  copy.Flags = food.Flags;
  if (!copy.Insert()) return errors += Line(old_key), false;
  // One cursor reads and another writes, so the inserts do not disturb the position of the scan
  // over the old rows.
  CBlsExtIRec values(0), written(1);
  if (!values.IsOpen() || !written.IsOpen() || !RangeOverValues(values, from)) return errors += Line(old_key), false;
  bool all = true;
  for (BOOL row = !values.IsEmpty() && values.First(); row; row = values.Next()) {
    written.FKType = to.type, written.FKProvider = to.provider, written.Code = to.Code();
    written.InUse = values.InUse, written.NutrientGroup = values.NutrientGroup, written.SortNumber = values.SortNumber;
    written.NutrientCode = values.NutrientCode, written.ValueText = values.ValueText;
    // A failed row is listed with its nutrient code and the loop goes on, so the message names all
    // rows that failed. The false result then keeps MoveOwnFood from deleting or committing
    // anything.
    if (!written.Insert()) {
      errors += old_key.GetKeyText() + " - " + values.NutrientCode + "\n";
      all = false;
    }
  }
  return all;
}

// Deletes the value rows first and the food record last; without a food record under the key
// nothing is touched.
void DeleteOwnFood(const KeyParts& from) {
  CBlsExtSRec foods(1);
  if (!foods.IsOpen() || !FindExtension(foods, from)) return;
  CBlsExtIRec values(1);
  if (values.IsOpen() && RangeOverValues(values, from)) {
    // Takes the first remaining row until the range is empty. A failed Delete ends the loop, which
    // would otherwise meet the same row forever.
    while (!values.IsEmpty() && values.First() && values.Delete()) {
    }
    values.ResetRange();
  }
  if (FindExtension(foods, from)) foods.Delete();
}

// The own food under the new key with its nutrient rows, and the old one gone, as one unit of work: a
// row that cannot be written leaves the food under its old key alone, never under both or half moved.
void MoveOwnFood(const CFK& old_key, const CFK& new_key, CString& errors) {
  // Names both tables written below, the food and its values, so that they are committed together.
  CWriteUnit unit({kOwnFoodTable, kOwnFoodValueTable});
  if (!unit.IsOpen()) {
    errors += Line(old_key);
    return;
  }
  // The block closes the reading cursor before the deletion opens the same table for writing. The
  // copy has to be complete before the old food goes, because the deletion removes its source
  // rows.
  bool copied = false;
  {
    CBlsExtSRec foods(0);
    if (foods.IsOpen() && FindExtension(foods, PartsOf(old_key))) copied = CopyOwnFood(foods, old_key, new_key, errors);
  }
  if (!copied) return;
  DeleteOwnFood(PartsOf(old_key));
  if (!unit.Commit()) errors += Line(old_key);
}

// Blank and underscore count as not set, as does the end of the text, so a key with an open place
// for the group is not complete.
bool IsSetPart(char c) { return c != '\0' && c != ' ' && c != '_'; }

// A target names a group when its type, provider, Art and Gruppe are all set.
bool IsCompleteGroup(const CFK& target) {
  const CString provider = target.GetProvider();
  return IsSetPart(target.GetTypeChar()) && !provider.IsEmpty() && IsSetPart(provider[0]) &&
         IsSetPart(target.m_text[8]) && IsSetPart(target.m_text[9]);
}

// The source's ident in the target group, or the first free one there; false when none can be chosen.
bool ChooseNewKey(const CFK& source, const CFK& target, CFK& chosen) {
  const KeyParts group = PartsOf(target);
  CRezRezRec recipes(0);
  // Only the layout with a provider column will do, since the range below spans type, provider,
  // Art and Gruppe.
  if (!recipes.IsOpen() || recipes.GetLayoutMode() != 2 ||
      !recipes.SetRange4(group.type.c_str(), group.provider.c_str(), group.art.c_str(), group.gruppe.c_str(),
                         group.gruppe.c_str()))
    return false;
  CString ident = PartsOf(source).ident;
  // A hit means the ident is already used in the target group. A target equal to the source's own
  // group always hits for an existing recipe, so a copy within a group gets a new ident.
  if (recipes.FindKey5(group.type.c_str(), group.provider.c_str(), group.art.c_str(), group.gruppe.c_str(),
                       ident.c_str())) {
    // The list stores bare pointers into these strings. The vector is therefore filled completely
    // before the first pointer is taken, because growing it could move the strings and leave the
    // pointers dangling.
    std::vector<std::string> taken;
    for (BOOL row = !recipes.IsEmpty() && recipes.First(); row; row = recipes.Next())
      taken.emplace_back(recipes.Ident.c_str());
    CPointerArray list;
    for (std::string& text : taken) list.Add(text.data());
    char free_ident[kIdentLength + 1] = {};
    // A negative result means no unused ident was delivered, and the copy or move is then given
    // up.
    if (KTGetNextUnusedAlphaString(&list, kIdentLength, free_ident) < 0) return false;
    ident = free_ident;
  }
  recipes.ResetRange();
  // The group's two characters and the ident form one key part, so Art 1, Gruppe 2 and Ident 00034
  // become 1200034; the session part is blank.
  chosen.SetParts(target.GetTypeChar(), group.provider.c_str(), (group.art + group.gruppe + ident).c_str(), "    ");
  return true;
}

// The ingredient rows of the source under the new recipe key; the last insert's result.
BOOL CopyIngredients(const KeyParts& from, const CFK& new_key, const MoveProgress& p) {
  CRezZutRec rows(0), written(1);
  if (!rows.IsOpen() || !written.IsOpen() || !RangeOverParts(rows, rows.GetLayoutMode(), from)) return 0;
  const KeyParts to = PartsOf(new_key);
  // The caller's position is only a starting point for the bar and is not advanced here. Starting
  // at 10 with 40 rows there are 50 steps, and the third row, at position 12, shows 24 percent.
  const LONG start = p.position ? *p.position : 0;
  const LONG steps = start + rows.GetRecordCount();
  LONG position = start;
  // Preset to success so that a recipe without ingredients can be copied.
  BOOL result = 1;
  for (BOOL row = !rows.IsEmpty() && rows.First(); row; row = rows.Next()) {
    if (written.GetLayoutMode() == 2) written.FKType = to.type, written.FKProvider = to.provider;
    written.Art = to.art, written.Gruppe = to.gruppe, written.Ident = to.ident;
    written.Sequence = rows.Sequence;
    written.ZFKType = rows.ZFKType, written.ZFKProvider = rows.ZFKProvider;
    written.ZArt = rows.ZArt, written.ZGruppe = rows.ZGruppe, written.ZIdent = rows.ZIdent;
    // A blank amount is stored as a plain 0 with the blank mark cleared. The next four statements
    // reset the fields that are not carried over, which matters because one record object is
    // reused for all rows.
    written.Amount = rows.m_blank_amount ? 0.0 : rows.Amount;
    written.m_blank_amount = 0;
    written.Text14.Empty();
    written.Wert15 = 0.0;
    written.m_wert16_blank = 1;
    written.SvlNumber = rows.SvlNumber, written.NameNumber = rows.NameNumber;
    result = written.Insert();
    // Stops at the first row that fails; WriteCopy then returns 0 and CopyRecipe does not commit.
    if (!result) break;
    if (p.show && steps > 0) KDProgressBarSet(static_cast<LONG>(100.0 / steps * position), new_key.GetKeyText());
    ++position;
  }
  return result;
}

// Writes the recipe, then its ingredients, then the picture, and leaves at the first failure. It
// commits nothing itself, so it must run inside the unit that CopyRecipe opens.
BOOL WriteCopy(const CRezRezRec& source, const CFK& source_key, const CFK& new_key, const MoveProgress& p) {
  CRezRezRec copy(1);
  if (!copy.IsOpen()) return 0;
  copy.SetKey(new_key);
  copy.RecipeName = source.RecipeName;
  copy.PortionAmount = source.PortionAmount, copy.TotalAmount = source.TotalAmount;
  copy.Wert9 = source.Wert9;
  copy.Text10 = source.Text10, copy.Preparation = source.Preparation;
  copy.Mark1 = source.Mark1, copy.Mark2 = source.Mark2;
  copy.IngredientCount = source.IngredientCount;
  if (!copy.Insert()) return 0;
  const KeyParts from = PartsOf(source_key);
  if (!CopyIngredients(from, new_key, p)) return 0;
  CGrafikRec pictures(0);
  // A recipe without a picture, or a picture table that does not open, is a complete copy; only a
  // picture that was found and cannot be written fails it.
  if (!pictures.IsOpen() || !FindByParts(pictures, pictures.GetLayoutMode(), from)) return 1;
  CGrafikRec picture(1);
  if (!picture.IsOpen()) return 0;
  const KeyParts to = PartsOf(new_key);
  picture.FKType = to.type, picture.FKProvider = to.provider;
  picture.Art = to.art, picture.Gruppe = to.gruppe, picture.Ident = to.ident;
  picture.Picture.Copy(pictures.Picture);
  return picture.Insert();
}

// The recipe record, its ingredient rows and its picture under the new key, as one unit of work: a copy
// that cannot be written whole leaves no half recipe behind.
BOOL CopyRecipe(const CRezRezRec& source, const CFK& source_key, const CFK& new_key, CFK* out, const MoveProgress& p) {
  CWriteUnit unit({kRecipeTable, kIngredientTable, kPictureTable});
  // Set before anything is written, so a caller can receive the new key although the copy failed;
  // the result decides, not this value.
  if (out) *out = new_key;
  // The short circuit makes Commit the last step, reached only when the unit is open and every
  // part was written.
  return unit.IsOpen() && WriteCopy(source, source_key, new_key, p) && unit.Commit();
}

}  // namespace

void RenumberPlanItems(const MoveProgress& p) {
  // The plan change works on a local total, so the caller's own total is not altered by it and may
  // be null.
  LONG total = p.total ? *p.total : 0;
  KLChangeAllPlanItemsFromCache(p.window, p.show, &total, p.position);
}

void ShowFailedKeys(const char* heading, const CString& list) {
  win::ShowMessageBox(0, CString(heading) + list, kBrunokModule, MB_OK);
}

// Changes the uses first and the records after them: when the uses cannot be changed, the recipe
// is still found under its old key. Moving a key onto itself passes the check for an existing
// recipe.
bool MoveOneRecipe(LONG mode, const CFK& old_key, const CFK& new_key, const MoveProgress& progress, CString& errors) {
  const KeyParts from = PartsOf(old_key), to = PartsOf(new_key);
  // A recipe under the new key would receive the uses of this one: such a move changes nothing.
  if ((old_key != new_key && RecipeExists(to)) || ChangeKeyEverywhere(mode, old_key, new_key, progress) != 0) {
    errors += Line(old_key);
    return false;
  }
  CRezRezRec recipes(1);
  CBlsKurzRec search(1);
  CGrafikRec pictures(1);
  if (progress.show && mode == 4)
    KDProgressBarSetDoText(CString("Verschieben von ") + old_key.GetKeyText() + " nach " + new_key.GetKeyText());
  KLFoodstuffChangeFK(&old_key, &new_key);
  // The text may already hold failures of earlier moves, so success is judged by whether this move
  // added to it and not by whether it is empty.
  const CString before = errors;
  // The three records are tried independently, so a picture that fails does not keep the search
  // entry or the recipe from following.
  MoveRecord(pictures, from, to, old_key, errors);
  MoveRecord(search, from, to, old_key, errors);
  MoveRecord(recipes, from, to, old_key, errors);
  return errors == before;
}

// Failures are shown to the user here, after the plan items were renumbered. With a null key only
// the renumbering runs, and the result is 1.
LONG ChangeRecipeKey(const CFK* old_key, const CFK* new_key, const MoveProgress& progress) {
  CString errors;
  if (old_key && new_key) MoveOneRecipe(4, *old_key, *new_key, progress, errors);
  RenumberPlanItems(progress);
  if (errors.IsEmpty()) return 1;
  ShowFailedKeys(kFailedRecipes, errors);
  return 0;
}

// Separates two ways to fail: a refusal because the new key is taken, which shows its own message
// at once, and errors collected during the move, which are shown at the end. Both return 0.
LONG ChangeBLSExtKey(const CFK* old_key, const CFK* new_key, const MoveProgress& progress, bool follow_up) {
  CString errors;
  bool refused = false;
  if (old_key && new_key) {
    const KeyParts from = PartsOf(*old_key), to = PartsOf(*new_key);
    {
      // An own food under the new key would receive this one's uses and keep its own values.
      CBlsExtSRec foods(0);
      KeyParts taken = to;
      taken.type = from.type;
      if (foods.IsOpen() && *old_key != *new_key && FindExtension(foods, taken)) {
        win::ShowMessageBox(0, old_key->GetKeyText() + " nach " + new_key->GetKeyText() + " gibt es schon",
                            kBrunokModule, MB_OK);
        refused = true;
      }
    }
    // The empty branch skips the whole move but lets control reach the renumbering of the plan
    // items below.
    if (refused) {
    } else if (ChangeKeyEverywhere(4, *old_key, *new_key, progress) != 0) {
      errors += Line(*old_key);
    } else {
      KLFoodstuffChangeFK(old_key, new_key);
      {
        // The block closes the search record before the own food itself is moved.
        CBlsKurzRec search(1);
        MoveRecord(search, from, to, *old_key, errors);
      }
      MoveOwnFood(*old_key, *new_key, errors);
      // The follow-up check runs only after a move without errors, and it takes the new key first
      // and the old one second, the reverse of the calls above.
      if (errors.IsEmpty() && follow_up) CheckOwnFoodKindAndGroup(new_key, old_key);
    }
  }
  RenumberPlanItems(progress);
  if (refused) return 0;
  if (errors.IsEmpty()) return 1;
  ShowFailedKeys(kFailedOwnFoods, errors);
  return 0;
}

// Shared body of the copy and move exports. An incomplete target group, no free ident or, for a
// copy, a missing source recipe leaves the result at 0.
LONG CopyOrMoveRecipe(const CFK* source, const CFK* target_group, CFK* out, const MoveProgress& progress, bool move) {
  if (!source || !target_group) return 0;
  LONG result = 0;
  if (IsCompleteGroup(*target_group)) {
    CFK chosen;
    if (ChooseNewKey(*source, *target_group, chosen)) {
      if (move) {
        result = ChangeRecipeKey(source, &chosen, progress);
        // The chosen key is handed out even when the move failed, so callers have to look at the
        // result before they use it.
        if (out) *out = chosen;
      } else {
        CRezRezRec recipes(0);
        if (recipes.IsOpen() && FindByParts(recipes, recipes.GetLayoutMode(), PartsOf(*source)))
          result = CopyRecipe(recipes, *source, chosen, out, progress);
      }
    }
  }
  // Runs for any non-null out, also after a failure, and so uses whatever key out holds by then.
  if (out) RefreshSearchEntry(out, 0);
  // The source's entry is refreshed only after a successful move, since a copy or a failed move
  // leaves the source recipe in place.
  if (move && result == 1) RefreshSearchEntry(source, 1);
  return result;
}

// ---- exports ----

BRUNOK_API LONG KLChangeRecipe(HWND window, const CFK* old_key, const CFK* new_key, LONG show, LONG* total,
                               LONG* position) {
  return win::GuardExport(kBrunokModule, __func__, LONG{0}, [&] {
    return ChangeRecipeKey(old_key, new_key, {window, show, total, position});
  });
}

BRUNOK_API LONG KLChangeBLSExt(HWND window, const CFK* old_key, const CFK* new_key, LONG show, LONG* total,
                               LONG* position) {
  return win::GuardExport(kBrunokModule, __func__, LONG{0}, [&] {
    // The last argument asks for the check of kind and group after the move; this export always
    // wants it.
    return ChangeBLSExtKey(old_key, new_key, {window, show, total, position}, true);
  });
}

BRUNOK_API LONG BrunokRecipeCopy(HWND window, const CFK* source, const CFK* target_group, CFK* out, LONG show,
                                 LONG* total, LONG* position) {
  // Differs from BrunokRecipeMove only in the final flag; both bundle the window and progress
  // arguments into a MoveProgress in its field order.
  return win::GuardExport(kBrunokModule, __func__, LONG{0}, [&] {
    return CopyOrMoveRecipe(source, target_group, out, {window, show, total, position}, false);
  });
}

BRUNOK_API LONG BrunokRecipeMove(HWND window, const CFK* source, const CFK* target_group, CFK* out, LONG show,
                                 LONG* total, LONG* position) {
  return win::GuardExport(kBrunokModule, __func__, LONG{0}, [&] {
    return CopyOrMoveRecipe(source, target_group, out, {window, show, total, position}, true);
  });
}
