// The plan to the office program (with or without its recipes) and the shopping list of the plan: the
// plan is saved first, its export files and the person the letter addresses written into the Word folder,
// and the office program started with the letter only when every step before it succeeded.

#include <filesystem>
#include <fstream>
#include <string>

#include "brunok/exports.h"
#include "brunok/plans.h"
#include "common/lists/shop_list_item.h"
#include "framework/host_path.h"
#include "pelgra/pelgra.h"
#include "saveno/saveno.h"
#include "tamsil/tamsil.h"
#include "velmo_app.h"
#include "velmo_doc.h"
#include "win/interaction.h"
#include "zentor/zentor.h"

namespace {

// Twenty nutrients still pass CheckNutrientCount; the twenty-first makes it refuse the export.
constexpr int kMaxWordNutrients = 20;
constexpr WPARAM KM_RECIPE_AND_SELECTION = 112;
constexpr LONG kPlanToWordFlags = 10159;
constexpr LONG kPlanLetter = 11, kRecipeListLetter = 9;
constexpr LONG kPlanDocument = 11301014, kRecipeListDocument = 11301017;

// Appends a separator only if the path lacks one: a slash if the path already contains a slash,
// otherwise a backslash. An empty path stays empty.
CString WordFolder() {
  char folder[261] = {};
  CString path = KTGetAliasPath("WORD", folder);
  // One separator style throughout: the export file is opened again by the text export.
  if (!path.IsEmpty() && path[path.GetLength() - 1] != '\\' && path[path.GetLength() - 1] != '/')
    path += path.Find('/') >= 0 ? '/' : '\\';
  return path;
}

std::string HostFile(const char* name) { return framework::HostPath((WordFolder() + name).c_str()); }

// The result is ignored on purpose of the callers' order: they remove a file before writing it,
// and one that does not exist yet is no error.
void RemoveWordFile(const char* name) { std::remove(HostFile(name).c_str()); }

// The exports announce their start with code 0, sent, so the main window has handled it before
// work begins, and their end with code 1, posted, so it is handled later from the queue. Without a
// main window nothing is sent.
void NotifyMainWindow(WPARAM code, bool post) {
  CVelmoApp* app = CVelmoApp::Current();
  const HWND main = app && app->m_pMainWnd ? app->m_pMainWnd->GetSafeHwnd() : 0;
  if (!main) return;
  if (post)
    ::PostMessage(main, WM_USER, KM_RECIPE_AND_SELECTION, code);
  else
    ::SendMessage(main, WM_USER, KM_RECIPE_AND_SELECTION, code);
}

// The letter's number is written to the settings before the office program starts. A result above
// 32 counts as started.
bool StartLetter(LONG letter, LONG document) {
  KTWriteIniWordLetterNo(letter);
  char path[261] = {};
  KTGetTrueTableName(document, path);
  return ZentorStarteWord(0, path, 0) > 32;
}

}  // namespace

// An empty or non-numeric setting reads as 0, because atol gives 0 for it.
LONG PlanToWordFlags() {
  char text[32] = {};
  KTGetIniString(kPlanToWordFlags, text, sizeof text);
  return std::atol(text);
}

// Everything not named here stays 0 through the value initialisation. The grid's display switches
// carry over, with values_per_100g being the inverse of m_bPerAmount.
ExportOptions CKGridPlan::WordExportOptions() const {
  ExportOptions options{};
  options.denotation = 1;
  options.number = options.portion_unit = options.portion_size = options.quantity = 1;
  for (LONG& level : options.level) level = 1;
  options.foodstuffs = 1;
  options.values_per_100g = grid_.m_bPerAmount ? 0 : 1;
  options.energy_in_cal = 1;
  options.show_zero_values = options.show_zero_values_for_quantity = options.show_nearly_zero_values =
      grid_.m_bShowZeroValues;
  options.plan_to_word_features = 1;
  options.values_unique_unit = grid_.m_bSameUnits;
  options.values_horizontal = 1;
  return options;
}

BOOL CKGridPlan::CheckNutrientCount(HWND parent) {
  if (grid_.m_nNutCodes <= kMaxWordNutrients) return TRUE;
  BeginCommand();
  const CString text =
      CString("Mehr als ") + std::to_string(kMaxWordNutrients).c_str() +
      " Inhaltsstoffe k\xF6nnen auf einer Seite des Dokuments nicht sinnvoll dargestellt werden.\n\nFalls Sie "
      "mehr Inhaltsstoffe ben\xF6tigen, markieren Sie den kompletten Plan und kopieren ihn in eine "
      "Tabellenkalkulation.";
  win::ShowMessageBox(parent, text, "Hinweis", MB_OK | MB_ICONINFORMATION);
  EndCommand();
  return FALSE;
}

// Fails without an app or a client, so code that runs after a success may use CVelmoApp::Current()
// without testing it again. The modified flag is cleared only after the save succeeded.
bool CKGridPlan::SaveForWord(CVelmoDoc& document) {
  CVelmoApp* app = CVelmoApp::Current();
  if (!app || !app->HasClient()) return false;
  // A plan that could not be saved stays modified, and nothing goes out that the database does not hold.
  if (!SavePlanToClient(app->m_currentKey, document)) return false;
  document.SetModifiedFlag(FALSE);
  return true;
}

// Relies on a preceding SaveForWord for the app pointer. The old file goes first, so a failed
// export does not leave an earlier plan behind. Both steps report success with 0.
bool CKGridPlan::ExportPlanFile(HWND parent, LONG features, LONG persons) {
  CVelmoApp* app = CVelmoApp::Current();
  const CString path = WordFolder() + "plan.exp";
  RemoveWordFile("plan.exp");
  ExportOptions options = WordExportOptions();
  options.plan_to_word_features = features;
  CPointerArray keys;
  // The list holds the address of this copy, which therefore has to live until the export returns.
  CFK key = app->m_currentKey;
  keys.Add(&key);
  if (KLExportPlansByListForWord(parent, path, &options, persons, 0, &keys, 1) != 0) return false;
  return KLExportToTxtFile(parent, path, 0) == 0;
}

// The caller passes bracket as false when it already holds its own BeginCommand. The chain of
// conditions stops at the first failure, and the end is announced whether or not a letter was
// started.
void CKGridPlan::ExportPlanOnly(HWND parent, CVelmoDoc& document, bool bracket) {
  if (!parent || !CheckNutrientCount(parent)) return;
  NotifyMainWindow(0, false);
  if (bracket) BeginCommand();
  const LONG persons = plan_ && plan_->m_header.m_nValue1 > 0 ? plan_->m_header.m_nValue1 : 1;
  if (SaveForWord(document) && ExportPlanFile(parent, 1, persons) &&
      KLWriteLetterClient(&CVelmoApp::Current()->m_currentKey) == 0) {
    KTWriteIniClientOld(CVelmoApp::Current()->m_currentKey.GetIdentTrimmed().c_str());
    StartLetter(kPlanLetter, kPlanDocument);
  }
  NotifyMainWindow(1, true);
  if (bracket) EndCommand();
}

void CKGridPlan::ExportPlanWithRecipes(HWND parent, CVelmoDoc& document, bool pictures) {
  if (!parent || !CheckNutrientCount(parent)) return;
  BeginCommand();
  NotifyMainWindow(0, false);
  CVelmoApp* app = CVelmoApp::Current();
  const LONG flags = PlanToWordFlags();
  LONG persons = plan_ && plan_->m_header.m_nValue1 > 0 ? plan_->m_header.m_nValue1 : 1;
  if (!SaveForWord(document)) {
    NotifyMainWindow(1, true);
    EndCommand();
    return;
  }
  CPointerArray recipes;
  CFK key = app->m_currentKey;
  BrunokGetRezListFromPlan(parent, &key, &recipes, 0, 1, 1);
  if (recipes.GetCount() == 0) {
    BrunokGetRezListFromPlan(parent, nullptr, &recipes, 0, 2, 0);
    // This saves the plan again and posts the closing notification itself, so only the command
    // bracket is left to close here.
    ExportPlanOnly(parent, document, false);
    EndCommand();
    return;
  }
  // Bits 6 and 7 of the flags select a feature value from 2 to 5: 0x40 gives 3 and 0xC0 gives 5.
  bool done = ExportPlanFile(parent, 2 + ((flags >> 6) & 3), persons);
  // Must follow the plan's export, which needs the real number; from here on -1 goes to the
  // recipes unless bit 0x40 is set.
  if (!(flags & 0x40)) persons = -1;
  // The lowest two bits choose the layout: 1 gives 2, 2 gives 3, and both 0 and 3 give 1.
  const LONG layout = (flags & 3) == 1 ? 2 : (flags & 3) == 2 ? 3 : 1;
  // Each line names the work files of its recipe document: up to Word version 6 by the recipe's number.
  const bool numbered = KTGetWordVersion() <= 6;
  if (done) {
    std::string lines;
    for (int i = 0; i < recipes.GetCount(); ++i) {
      const auto* recipe = static_cast<const ShopListItem*>(recipes.GetAt(i));
      lines += (numbered ? std::to_string(i) : recipe->m_key.GetDisplayText().str()) + "\r\n";
    }
    // Binary mode keeps the written line ends as they are; text mode on Windows would add a second
    // carriage return.
    std::ofstream out(HostFile("K1REZLI.TXT"), std::ios::binary | std::ios::trunc);
    out << lines;
    // Closing flushes the buffer, so the test after it also catches a write that fails only at the
    // end.
    out.close();
    if (!out) done = false;
  }
  const HWND owner = app->m_pMainWnd ? app->m_pMainWnd->GetSafeHwnd() : parent;
  for (int i = 0; done && i < recipes.GetCount(); ++i) {
    const auto* recipe = static_cast<const ShopListItem*>(recipes.GetAt(i));
    // The document's text file is its last: without it the recipe was not found or not written, and the
    // letter would show the files of an earlier export.
    const std::string text = (numbered ? std::to_string(i) : recipe->m_key.GetKeyText().str()) + ".TXT";
    RemoveWordFile(text.c_str());
    KLRecipeToWordFK(0, &recipe->m_key, i, pictures ? 1 : 0, 1, flags, persons, 0, layout, recipe, owner);
    if (!std::filesystem::exists(HostFile(text.c_str()))) done = false;
    if (pictures) {
      CString code = recipe->m_key.GetKeyTail();
      char bitmap[261] = {};
      // A recipe whose bitmap path cannot be made is exported without a picture; a picture that
      // fails to be written stops the export.
      if (MakeRecipeBitmapPath(bitmap, code.c_str()) == 0)
        if (KLRecipeMakeGraficBitmap(bitmap, &recipe->m_key) != 0) done = false;
    }
  }
  // Belongs to the first call that filled the list and must come after the loops, which still read
  // its entries.
  BrunokGetRezListFromPlan(parent, nullptr, &recipes, 0, 2, 0);
  last_word_persons_ = persons;
  last_word_layout_ = layout;
  if (done && KLWriteLetterClient(&key) == 0) {
    KTWriteIniClientOld(key.GetIdentTrimmed().c_str());
    StartLetter(kRecipeListLetter, kRecipeListDocument);
  }
  NotifyMainWindow(1, true);
  EndCommand();
}

// Needs a client and a successful save; the old shop.lst is removed before the list is shown.
void CKGridPlan::ShowShoppingList(HWND parent, CVelmoDoc& document) {
  CVelmoApp* app = CVelmoApp::Current();
  if (!app || !app->HasClient()) return;
  BeginCommand();
  if (SaveForWord(document)) {
    RemoveWordFile("shop.lst");
    const LONG persons = plan_ && plan_->m_header.m_nValue1 > 0 ? plan_->m_header.m_nValue1 : 1;
    const CFK key = app->m_currentKey;
    SavenoShowShoppingList(parent, &key, shop_caption_.c_str(), persons, 1, 0);
  }
  EndCommand();
}

void CKGridPlan::WordOptions(HWND parent, CVelmoDoc& document) {
  LONG flags = PlanToWordFlags();
  const LONG before = flags;
  const LONG persons = plan_ && plan_->m_header.m_nValue1 > 0 ? plan_->m_header.m_nValue1 : 1;
  const LONG answer = SavenoRecipeOptions(parent, &flags, persons);
  // Changed flags are stored whatever the answer was, and before the export below, which reads
  // them again through PlanToWordFlags.
  if (flags != before) {
    if (plan_) {
      plan_->m_header.m_nValue2 = flags;
      document.SetModifiedFlag(TRUE);
    }
    KTSetIniString(kPlanToWordFlags, std::to_string(flags).c_str());
  }
  if (answer == 1) ExportPlanWithRecipes(parent, document, false);
}
