/*
 * Appends the allergen plan of foods to a text file as tab-separated rows, and a description of
 * that table to a second file whose name is derived from the first. ExportAllergieList drives
 * both: for each key ReadPlan fills a fresh plan, ExportOneAllergie writes its section and
 * ExportAllergieDescription its layout. Both files are opened for appending, so the sections of
 * several foods follow one another in list order.
 */
#include "export/allergen_plan_export.h"

#include <algorithm>

#include "brunok/nutrients.h"
#include "common/allergy/allergen_table.h"
#include "common/arrays/growable_arrays.h"
#include "common/files/out_file.h"
#include "export/plan_text_export.h"
#include "progress/progress.h"
#include "win/interaction.h"

namespace {

constexpr int kMainAllergens = 14;

const char* StateText(LONG state) { return state == kAllergenContained ? "X" : state == kAllergenTraces ? "o" : " "; }

// All kAllergenRowCount states are fetched, but only the first kMainAllergens are written, in the
// column order of HeadingRow. Both rows end with a tab.
CString StatesRow(const char* marker, const CString& name, const CAlFlags& flags) {
  LONG states[kAllergenRowCount] = {};
  flags.GetStates(states, kAllergenRowCount);
  CString row = CString(marker) + "\t" + name;
  for (int i = 0; i < kMainAllergens; ++i) row += CString("\t") + StateText(states[i]);
  return row + "\t";
}

CString HeadingRow() {
  CString row = "[(X)]\tBezeichnung";
  for (int i = 0; i < kMainAllergens; ++i) row += "\t" + AllergenRows()[i].name;
  return row + "\t";
}

// A sample row for the layout: the longest allergen name, the first one on a tie, and an X in each
// state column.
CString WidestRow() {
  CString widest;
  for (int i = 0; i < kMainAllergens; ++i)
    if (AllergenRows()[i].name.GetLength() > widest.GetLength()) widest = AllergenRows()[i].name;
  CString row = "[(X)]\t" + widest;
  for (int i = 0; i < kMainAllergens; ++i) row += "\tX";
  return row;
}

// The food's line read with its components: the components and the food's own allergen set.
void ReadPlan(HWND window, const CFK& key, CAllergiePlan& plan) {
  (void)window;
  // Without a record the plan stays empty, and the export then writes the heading row alone.
  FoodstuffNutrients* record = KLFoodstuffNewFoodList(nullptr, &key);
  if (!record) return;
  KLFoodstuffPrepareNutList(record);
  CPointerArray lines;
  KLFoodstuffGetNutrients("", record, &lines, 0);
  for (int i = 0; i < lines.GetCount(); ++i) plan.components.emplace_back(static_cast<PlanLine*>(lines.GetAt(i)));
  KLFoodstuffReleaseNutList(record, 0);
  // The flags are copied before the closing call below is given the record.
  plan.flags = record->m_flags;
  plan.flags.SetSelectorBits();
  KLFoodstuffNewFoodList(record, nullptr);
}

}  // namespace

LONG ExportOneAllergie(HWND window, const char* file, HWND status_bar, const CAllergiePlan* plan, LONG,
                       BOOL show_progress, LONG) {
  if (!plan) return -1;
  COutFile out;
  out.Open(file, COutFile::kAppend);
  if (!out.IsOpen()) {
    ShowFileOpenFailed(window, file);
    CString text;
    win::ShowMessageBox(window, ExportFileErrorText(text, file).c_str(), "Brunok::ExportOneAllergie", MB_OK);
    return 1;
  }
  out.WriteText("[AlData Section]") << NewLine;
  const int count = static_cast<int>(plan->components.size());
  // An empty plan shows no bar, which also keeps the division by 3 * count away from zero.
  const bool progress = show_progress && count > 0;
  if (progress) KDProgressBarInit(window, 0, "Daten auslesen", "Lese:");
  out.WriteText(HeadingRow().c_str()) << NewLine << FlushFile;
  for (int i = 0; i < count; ++i) {
    CString status;
    status.Format("%d von %d", i + 1, count);
    ShowExportStatus(status_bar, status.c_str());
    // The rows fill the middle third of the bar: with 10 components the first gives 1100 / 30 = 36
    // and the last 2000 / 30 = 66.
    if (progress) KDProgressBarSet(static_cast<LONG>((count + i + 1) * 100LL / (3LL * count)), status.c_str());
    const PlanLine& line = *plan->components[i];
    const char* marker = line.m_headline == 0 ? "Q" : i == 0 ? "[(4)]" : "[(5)]";
    // The leading headline stands for the food itself, so it shows the set of the whole plan;
    // other lines show their own.
    const CAlFlags& flags = line.m_headline != 0 && i == 0 ? plan->flags : line.m_flags;
    out.WriteText(StatesRow(marker, line.m_text, flags).c_str()) << NewLine << FlushFile;
  }
  out.Close();
  // The bar goes before the error check, so it is not left standing behind the message box.
  if (progress) KDProgressBarDestroy();
  if (out.error) {
    CString text;
    win::ShowMessageBox(window, ExportFileErrorText(text, file).c_str(), "Brunok::ExportOneAllergie", MB_OK);
    return 1;
  }
  return 0;
}

LONG ExportAllergieDescription(HWND window, const char* file, const CAllergiePlan* plan) {
  if (!plan) return -1;
  const CString name = DescriptionFileName(file);
  COutFile out;
  out.Open(name.c_str(), COutFile::kAppend);
  if (!out.IsOpen()) {
    ShowFileOpenFailed(window, name.c_str());
    return -1;
  }
  CString rows;
  // One more than the components, for the heading row: 3 components give 4. The fixed 16 matches
  // the marker, the name and the 14 allergen columns, so it must change together with
  // kMainAllergens.
  rows.Format("%d", static_cast<int>(plan->components.size()) + 1);
  for (const CString& line : {CString("Allergenplan"), CString("[**]"), CString("16"), rows, CString("horizontal"),
                              WidestRow(), CString("End of File")})
    out.WriteText(line.c_str()) << NewLine;
  out.Close();
  return out.error ? -1 : 0;
}

LONG ExportAllergieList(HWND window, const char* file, HWND status_bar, const CPointerArray* keys, LONG unused1,
                        BOOL show_progress, LONG unused2) {
  if (!keys) return 0;
  // The result is turned round here: 1 means that every export returned 0. A failure does not end
  // the loop, and null entries are skipped without counting as one.
  LONG result = 1;
  for (int i = 0; i < keys->GetCount(); ++i) {
    const auto* key = static_cast<const CFK*>(keys->GetAt(i));
    if (!key) continue;
    CAllergiePlan plan;
    ReadPlan(window, *key, plan);
    if (ExportOneAllergie(window, file, status_bar, &plan, unused1, show_progress, unused2) != 0) result = 0;
    if (ExportAllergieDescription(window, file, &plan) != 0) result = 0;
  }
  return result;
}
