/*
 * Writes stored plans to a file as TAB-separated rows and turns such a file into a text table.
 * ExportPlansFromList settles options and nutrient list, has ExportOnePlan load the sessions one
 * by one, and writes the collected rows at the end. PlanRows builds the rows and CellWriter
 * formats their numbers; heading, units and data rows test the same options in the same order,
 * which keeps the columns aligned. An existing file is appended to under the options stored for
 * it, while a new one first gets its section line and headings. ExportPlansToTextFile reads back
 * what follows that section line and writes it as it stands or transposed.
 */
#include "export/plan_text_export.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "brunok/nutrients.h"
#include "clients/client_name.h"
#include "common/arrays/growable_arrays.h"
#include "common/files/out_file.h"
#include "common/numbers/quantity.h"
#include "common/plan/velmo_main.h"
#include "export/text_helpers.h"
#include "framework/ansi_literal.h"
#include "plans/plan_line_texts.h"
#include "plans/session_key.h"
#include "plans/stored_plan.h"
#include "progress/progress.h"
#include "records/client_recs.h"
#include "win/interaction.h"
#include "window/window_model.h"

namespace {

// Nutrient columns start at this index; the places before it are fillers, so column 7 belongs to
// nutrient value 0.
constexpr int kStandardColumns = 7;
// Four code characters and a closing zero, so code i starts at i * 5 in a list buffer.
constexpr int kCodeSlot = 5;
constexpr int kCodeSlots = 207;
constexpr DWORD kPlanList = 16;     // list 4: the nutrients a plan's rows read
constexpr DWORD kExportList = 256;  // list 8: the export's nutrients
constexpr LONG kExportListNumber = 8;
constexpr const char* kDataSection = "[Data Section]";
constexpr std::size_t kHeadLine = 10000;
// Serves both as the room for reading a data line and as the length beyond which the transposed
// table writes out its piece.
constexpr std::size_t kDataLine = 20000;

CString Number(LONG n) {
  CString text;
  text.Format("%ld", static_cast<long>(n));
  return text;
}

CString OrText(const CString& text, const char* fallback) { return text.IsEmpty() ? CString(fallback) : text; }

// The lowest byte is the first character: 0x44434241 gives "ABCD". The fifth place stays zero and
// ends the text.
CString CodeOfId(DWORD id) {
  char code[5] = {};
  for (int i = 0; i < 4; ++i) code[i] = static_cast<char>((id >> (8 * i)) & 0xFF);
  return code;
}

// List 4 is what the rows of a loaded plan read; the export points it at list 8 while it runs and gives the
// user's plan list back afterwards.
class PlanListSwap {
 public:
  // The user's list must be read before Set, which clears it; afterwards there would be nothing to
  // give back.
  PlanListSwap(const char* codes, int count) {
    saved_count_ = static_cast<int>(KNutGetFlagOnList(kPlanList, saved_));
    Set(codes, count);
    active_ = true;
  }
  // Restoring in the destructor covers early returns and exceptions as well.
  ~PlanListSwap() {
    if (active_) Set(saved_, saved_count_);
  }
  PlanListSwap(const PlanListSwap&) = delete;
  PlanListSwap& operator=(const PlanListSwap&) = delete;

 private:
  // Clears the list first so that it holds just the given codes; a count of 0 leaves it empty.
  static void Set(const char* codes, int count) {
    KNutSetFlagGlobal(kPlanList, 0);
    for (int i = 0; i < count; ++i) KNutSetFlagAt(codes + i * kCodeSlot, kPlanList, 1);
  }
  char saved_[kCodeSlots * kCodeSlot + 1] = {};
  int saved_count_ = 0;
  bool active_ = false;
};

// The progress bar of a run over keys and rows; closed with the run.
class RunProgress {
 public:
  // At least one step, because Step divides by this number.
  RunProgress(HWND window, bool shown, int steps) : shown_(shown), steps_(std::max(steps, 1)) {
    if (shown_) KDProgressBarInit(window, 0, "Daten auslesen", "Lese:");
  }
  ~RunProgress() {
    if (shown_) KDProgressBarDestroy();
  }
  RunProgress(const RunProgress&) = delete;
  RunProgress& operator=(const RunProgress&) = delete;

  // The steps already done are kept, so the next Step shows them as a share of the new total.
  void SetSteps(int steps) { steps_ = std::max(steps, 1); }
  void Step(const char* text, int count = 1) {
    done_ += count;
    // With 9 steps and 3 done this gives 33. Steps beyond the total are capped, so the bar stops
    // at 100.
    if (shown_) KDProgressBarSet(static_cast<LONG>(std::min(done_, steps_) * 100LL / steps_), text);
  }

 private:
  bool shown_;
  int steps_;
  int done_ = 0;
};

// Turns values into cell texts. With values_unique_unit the unit is cut off the cell and stands in
// the units row instead, so the values of a column must share one unit. The options are held by
// reference and must outlive the writer.
class CellWriter {
 public:
  CellWriter(const ExportOptions& options, LONG decimals)
      : o_(options),
        decimals_(decimals),
        decimal_(static_cast<char>(KTGetIniDecimalChar() & 0xFF)),
        word_(options.plan_to_word_features != 0),
        unique_(options.values_unique_unit != 0) {}

  // Amounts and portion sizes in grams.
  CString Grams(double grams, bool portion_size) const {
    CQuantity quantity(decimal_, unique_ ? 9 : 3, word_ ? 1 : 0);
    // No prefix is allowed here because the unit is cut off later, and a value scaled to another
    // unit could not be told from grams.
    if (unique_) quantity.m_allowed = kPrefixNone;
    if (word_) quantity.m_pointWeight = 1.0;
    quantity.m_value = grams;
    quantity.SetUnit("g");
    CString text = Formatted(quantity);
    if (unique_ && word_) text = Rounded(text, decimals_);
    // Follows the rounding, so it judges the rounded text. Portion sizes are exempt and keep their
    // small values.
    if (unique_ && !o_.show_nearly_zero_values && !portion_size) text = Blanked(text);
    return text;
  }

  // The count is stored in hundredths: 150 stands for 1.5 portions.
  CString Portions(LONG hundredths) const {
    CQuantity quantity(decimal_, unique_ ? 9 : 3, 1);
    if (unique_) quantity.m_allowed = kPrefixNone;
    quantity.m_value = hundredths * 0.01;
    quantity.SetUnit(nullptr);
    return Formatted(quantity);
  }

  CString Nutrient(DWORD id, double value) const {
    char unit[32] = {};
    // The copy leaves the last byte of the zeroed buffer alone, so the text stays terminated; a
    // nutrient without a known unit gets an empty one.
    if (const char* known = KNutUnitLong(id)) std::strncpy(unit, known, sizeof unit - 1);
    // Has to run before SetUnit, so that the quantity gets the unit that goes with the converted
    // value.
    if (o_.energy_in_cal) value *= ConvertJouleUnitToCal(unit, sizeof unit);
    CQuantity quantity(decimal_, unique_ ? 9 : 3, word_ ? 1 : 0);
    // Takes the allowed prefix from the nutrient and not from the size of the value, which holds a
    // column to the unit named above it.
    if (unique_) quantity.m_allowed = static_cast<DWORD>(KNutGetDefUnitQuantityFromNutLong(id, &quantity));
    quantity.m_value = value;
    quantity.SetUnit(unit);
    CString text = Formatted(quantity);
    if (unique_ && word_) text = Rounded(text, KNutGetFixKomma(decimals_, id));
    if (unique_ && !o_.show_nearly_zero_values) text = Blanked(text);
    return text;
  }

 private:
  CString Formatted(CQuantity& quantity) const {
    char text[64] = {};
    quantity.Format(text, 38);
    if (unique_) {
      // Cuts at the first blank: "12,5 g" becomes "12,5".
      if (char* blank = std::strchr(text, ' ')) *blank = 0;
    }
    return text;
  }
  // Works on a copy in a zeroed buffer; 38 of its 80 characters at most are filled, so it stays
  // terminated.
  static CString Rounded(const CString& text, LONG decimals) {
    char buffer[80] = {};
    std::strncpy(buffer, text.c_str(), 38);
    return KNutCorrectFixedUnitFixedCommaText(buffer, decimals);
  }
  static CString Blanked(const CString& text) {
    char buffer[80] = {};
    std::strncpy(buffer, text.c_str(), 38);
    return KNutMakeZeroTextBlank(buffer, 1);
  }

  const ExportOptions& o_;
  LONG decimals_;
  char decimal_;
  bool word_;
  bool unique_;
};

// Tells Heading whether headlines appear among the foods, in which case the key and denotation
// columns are named for both.
bool AnyLevel(const ExportOptions& o) {
  return std::any_of(std::begin(o.level), std::end(o.level), [](LONG flag) { return flag != 0; });
}

CString SessionKeyText(const CSitzungRec& session) {
  return session.FKType + " " + session.FKProvider + " " + session.Kunden_Nr + " " + session.Sitzungs_Nr;
}

// A client's first name and surname, a catering group's plan name; a session whose client is not found is
// named by nobody else's name.
CString ClientNameText(const CKundeRec* client, const CSitzungRec& session) {
  CString name;
  if (client) {
    // Tests the first letter, so longer types starting with C also count as clients here.
    if (client->FKType.Left(1) == "C") {
      name = client->Vorname + " " + client->Name;
      // Removes the blank left over when the first name or the surname is empty.
      name.Trim(" ");
    } else {
      name = session.Planname;
    }
  }
  return OrText(name, "Kein Name");
}

// Makes the rows of one session. A new column needs its Add at the same place in Heading, Units,
// Headline and Food, or the cells shift against their headings. The options and the columns are
// borrowed and must outlive the object; null columns mean no nutrient cells.
class PlanRows {
 public:
  PlanRows(const ExportOptions& options, LONG decimals, const CKundeRec* client, const CSitzungRec& session,
           const CArrayColNut* columns)
      : o_(options), cells_(options, decimals), columns_(columns) {
    // Key and name are the same for all rows of a session, so they are built once.
    key_ = SessionKeyText(session);
    name_ = ClientNameText(client, session);
  }

  PlanExportRow Heading() const {
    const bool food = o_.foodstuffs != 0;
    const bool levels = AnyLevel(o_);
    PlanExportRow row;
    Add(row, o_.client_number, "Klientennummer");
    Add(row, o_.client_name, "Name");
    Add(row, o_.plan_to_word_features, "[(X)]");
    // The word follows what the column will hold: keys for the Word layout, levels and keys when
    // foods and headlines mix, keys for foods alone, levels without foods.
    const char* key = word_() ? "Schlüssel"_ansi
                      : food  ? (levels ? "Ebene / Schlüssel"_ansi : "Schlüssel"_ansi)
                              : "Ebene";
    Add(row, o_.key, key);
    const char* denotation = word_() ? (o_.denotation_numbers_only ? "Datum" : "Bezeichnung")
                             : food  ? (levels ? "Datum / LM-Bezeichnung" : "LM-Bezeichnung")
                                     : "Datum";
    Add(row, o_.denotation, denotation);
    Add(row, o_.popularity, "Beliebtheit");
    Add(row, o_.number, "Anzahl");
    Add(row, o_.portion_unit, "Einheit");
    Add(row, o_.portion_size, CString("Portionsgröße"_ansi));
    Add(row, o_.quantity, "Menge");
    for (int c = kStandardColumns; c < ColumnCount(); ++c) {
      const char* name = KNutShortNameLong(columns_->GetAt(c)->m_nNutId);
      // A nutrient without a short name still gets an empty cell, so the names after it stay above
      // their values.
      row.push_back(name ? CString(name) : CString());
    }
    return row;
  }

  PlanExportRow Units() const {
    // The Word layout opens its unit cells with an extra bracket, as the nutrient units below do.
    const char* grams = word_() ? "([g]" : "[g]";
    PlanExportRow row;
    Add(row, o_.client_number, " ");
    Add(row, o_.client_name, " ");
    Add(row, o_.plan_to_word_features, "[(Y)]");
    Add(row, o_.key, " ");
    Add(row, o_.denotation, " ");
    Add(row, o_.popularity, " ");
    Add(row, o_.number, " ");
    Add(row, o_.portion_unit, " ");
    Add(row, o_.portion_size, grams);
    Add(row, o_.quantity, grams);
    for (int c = kStandardColumns; c < ColumnCount(); ++c) {
      char quantity[64] = {};
      KNutGetFixedQuantityFromNutLong(columns_->GetAt(c)->m_nNutId, quantity);
      row.push_back(CString(word_() ? "([" : "[") + quantity + "]");
    }
    return row;
  }

  // The row and the number of its nutrient values that are not 0.
  PlanExportRow Headline(const CPlanHeadlineItem& headline, int& values) const {
    PlanExportRow row;
    Add(row, o_.client_number, key_);
    Add(row, o_.client_name, name_);
    // Level 2 gives "[(2)]"; a food row carries "Q" in this place.
    Add(row, o_.plan_to_word_features, "[(" + Number(headline.m_nLevel) + ")]");
    Add(row, o_.key, "Ebene " + Number(headline.m_nLevel));
    const CString title = HeadlineDateText(headline.m_strTitle, o_);
    Add(row, o_.denotation, OrText(title, o_.denotation_numbers_only ? "Kein Datum" : "Keine Bezeichnung"));
    Add(row, o_.popularity, " ");
    const WORD days = headline.m_wDays;
    // No days leaves the cell blank; a single day in the Word layout becomes "{[]}1".
    CString count = days == 0 ? CString(" ") : Number(days);
    if (word_() && days == 1) count = "{[]}" + count;
    Add(row, o_.number, count);
    Add(row, o_.portion_unit, days == 0 ? " " : days == 1 ? "Tag" : "Tage");
    Add(row, o_.portion_size, " ");
    Add(row, o_.quantity, Amount(headline.m_dTotal));
    // The values are the headline's sums, scaled by its total as a food's are by its amount.
    values = AddNutrients(row, headline.m_sums, headline.m_dTotal);
    return row;
  }

  PlanExportRow Food(const CPlanFoodItem& item, int& values) const {
    PlanExportRow row;
    Add(row, o_.client_number, key_);
    Add(row, o_.client_name, name_);
    Add(row, o_.plan_to_word_features, "Q");
    Add(row, o_.key, item.m_key.GetKeyTail());
    Add(row, o_.denotation, OrText(item.ShownName(), "Keine Bezeichnung"));
    Add(row, o_.popularity, Number(item.m_nPopularity));
    CString portions = " ";
    // A count of 0 stays blank unless zero quantities are asked for; a count that formats to
    // nothing is then shown as "0".
    if (item.m_nNumber != 0 || o_.show_zero_values_for_quantity)
      portions = OrText(cells_.Portions(item.m_nNumber), "0");
    Add(row, o_.number, portions);
    CString unit;
    GetPortionsBez(unit, item);
    Add(row, o_.portion_unit, unit);
    // An item without a portion of its own, marked by 0, shows the base portion.
    const double size = item.m_dPortion != 0 ? item.m_dPortion : item.m_dBasePortion;
    Add(row, o_.portion_size, OrText(cells_.Grams(size, true), "0"));
    Add(row, o_.quantity, Amount(item.m_dAmount));
    values = AddNutrients(row, item.m_nutrients, item.m_dAmount);
    return row;
  }

 private:
  bool word_() const { return o_.plan_to_word_features != 0; }
  int ColumnCount() const { return columns_ ? static_cast<int>(columns_->GetSize()) : 0; }

  // A column whose option is off gets no cell at all, not a blank one; a blank has to be passed as
  // " ".
  static void Add(PlanExportRow& row, LONG option, const CString& text) {
    if (option) row.push_back(text);
  }

  CString Amount(double grams) const {
    if (!(o_.show_zero_values_for_quantity || grams > 0)) return " ";
    return OrText(cells_.Grams(grams, false), "0");
  }

  // Appends one cell per nutrient column and returns how many values differ from 0, which
  // ExportOnePlan uses to drop empty rows.
  int AddNutrients(PlanExportRow& row, const CDoubleArray& values, double amount) const {
    // Both stand outside the loop and so last over the columns of one row; a new row starts again
    // at 0.
    double energy = 0;
    double fatty_acids = 0;
    // With values_per_100g the values refer to 100 g and the amount plays no part.
    const double reference = o_.values_per_100g ? 100.0 : amount;
    int not_zero = 0;
    for (int c = kStandardColumns; c < ColumnCount(); ++c) {
      const DWORD id = columns_->GetAt(c)->m_nNutId;
      const int at = c - kStandardColumns;
      // A column beyond the stored values counts as 0, so the row keeps its full width.
      const double raw = at < values.GetCount() ? values.GetAt(at) : 0.0;
      const double value = NutrientValueForAmount(CodeOfId(id).c_str(), raw, reference, energy, fatty_acids);
      if (value != 0) ++not_zero;
      CString text = " ";
      // Tests for more than 0, while the count above takes in any value other than 0.
      if (o_.show_zero_values || value > 0) text = OrText(cells_.Nutrient(id, value), "0");
      row.push_back(text);
    }
    return not_zero;
  }

  const ExportOptions& o_;
  CellWriter cells_;
  const CArrayColNut* columns_;
  CString key_;
  CString name_;
};

// The error_code form reports a failing lookup as false and does not throw; a directory counts as
// no file.
bool Exists(const char* file) {
  std::error_code error;
  return std::filesystem::is_regular_file(file, error);
}

// One line of cells, each one cell however it was typed (a headline title holding a TAB or a line break).
CString JoinRow(const PlanExportRow& row) {
  CString line;
  for (std::size_t i = 0; i < row.size(); ++i) {
    if (i) line += "\t";
    line += OneField(row[i]);
  }
  return line;
}

void ShowExportFileError(HWND window, const char* file, const char* title) {
  CString text;
  win::ShowMessageBox(window, ExportFileErrorText(text, file).c_str(), title, MB_OK);
}

// For a client of type C the title is the client's name, otherwise the plan name with its weeks:
// "Sommer" with weeks 10 and 12 gives "Sommer von KW 10 bis KW 12", with week 10 alone "Sommer für
// KW 10". An end week without a start week is left out.
CString TitleLine(const CKundeRec* client, const CSitzungRec& session) {
  CString title;
  if (client && client->FKType == "C") {
    BuildClientName(title, *client);
  } else {
    title = session.Planname;
    // Sets a blank only after existing text, so a nameless plan starts straight with the week.
    const auto then = [&title](const char* words) {
      if (!title.IsEmpty()) title += " ";
      title += words;
    };
    if (!session.KW_Von.IsEmpty() && !session.KW_Bis.IsEmpty()) {
      then("von KW");
      title += " " + session.KW_Von + " bis KW " + session.KW_Bis;
    } else if (!session.KW_Von.IsEmpty()) {
      then(CString("für KW"_ansi).c_str());
      title += " " + session.KW_Von;
    }
  }
  if (title.IsEmpty()) title = CString("Plan für Nr "_ansi) + SessionKeyText(session);
  return title;
}

// Persons -1 means no number was given and ends the line without a recipe note. Otherwise
// word_features 3 and 2 add their notes and other values add none.
CString PersonsLine(LONG persons, LONG word_features) {
  if (persons == -1) return CString("Plan für eine Person"_ansi);
  CString line = CString("Plan für "_ansi);
  line += persons == 1 ? CString("eine Person") : Number(persons) + " Personen";
  if (word_features == 3) line += CString(", Rezepte werden für die insgesamt benötigte Menge umgerechnet"_ansi);
  if (word_features == 2) line += ", Rezepte werden original wie im Zutateneditor ausgegeben";
  return line;
}

// Picks the longest cell column by column, so the result need not match any single row: "a", "bbb"
// and "cc", "d" give "cc", "bbb". On equal length the earlier cell stays, and the first row sets
// the number of columns.
CString WidestCells(const PlanExportRows& rows) {
  if (rows.empty()) return "No Max Len String";
  PlanExportRow widest(rows.front().size());
  for (const PlanExportRow& row : rows)
    for (std::size_t c = 0; c < row.size() && c < widest.size(); ++c)
      if (row[c].GetLength() > widest[c].GetLength()) widest[c] = row[c];
  return JoinRow(widest);
}

// Writes the description beside the export file. Persons line and layout follow the caller's
// options, the transcription of the widest cells the effective ones.
bool WriteDescription(const char* file, const CString& title, LONG persons, const ExportOptions& caller,
                      const ExportOptions& effective, const PlanExportRows& rows) {
  const int cells = rows.empty() ? 0 : static_cast<int>(rows.front().size());
  const int count = static_cast<int>(rows.size());
  CString widest = WidestCells(rows);
  if (effective.plan_to_word_features) TranscribeForWord(widest);
  // Three lines in one text: 4 cells by 10 rows give 4, 10, horizontal, or 10, 4, vertical. The
  // rows counted are those of this run, not those already in the file.
  const CString shape = caller.values_horizontal ? Number(cells) + "\r\n" + Number(count) + "\r\nhorizontal"
                                                 : Number(count) + "\r\n" + Number(cells) + "\r\nvertical";
  COutFile out;
  out.Open(DescriptionFileName(file).c_str());
  if (!out.IsOpen()) return false;
  for (const CString& line : {OneField(title), PersonsLine(persons, caller.plan_to_word_features), CString("[##]"),
                              shape, widest, CString("End of File")})
    out.WriteText(line.c_str()) << NewLine;
  out.Close();
  return !out.error;
}

}  // namespace

ExportOptions DefaultExportOptions() {
  // The braces set all options to 0, so what is not named below is off; foodstuffs is among these,
  // which leaves level 1 headlines as the rows.
  ExportOptions o{};
  o.client_name = 1;
  o.denotation = 1;
  o.quantity = 1;
  o.expand_all = 1;
  o.level[0] = 1;
  o.denotation_numbers_only = 1;
  o.remove_zero_sets = 1;
  o.energy_in_cal = 1;
  o.show_zero_values = 1;
  o.show_zero_values_for_quantity = 1;
  o.show_nearly_zero_values = 1;
  o.values_unique_unit = 1;
  o.values_horizontal = 1;
  return o;
}

// Returns the caller's own string, so the reference is good as long as that string lives. A null
// file gives an empty name.
const CString& ExportFileErrorText(CString& text, const char* file) {
  text = CString("Die Exportdatei '") + (file ? file : "") +
         "' kann nicht geöffnet werden. Wahrscheinlich wird sie von einem Prozess genutzt. Beenden Sie diesen "
         "Prozess, meistens ist noch ein anderes Exportprogramm oder die Tabellenkalkulation mit der Datei beschäftigt. Falls kein "
         "Programm die Datei offen hat, ist wahrscheinlich eins abgestürzt"_ansi;
  return text;
}

CString WithExtension(const char* file, const char* extension) {
  const std::string name = file ? file : "";
  const std::size_t slash = name.find_last_of('/');
  const std::size_t dot = name.find_last_of('.');
  // A dot before the last slash belongs to a folder: "a.b/plan" becomes "a.b/plan.PEX", while
  // "x/plan.csv" becomes "x/plan.PEX".
  const bool has_dot = dot != std::string::npos && (slash == std::string::npos || dot > slash);
  return CString((has_dot ? name.substr(0, dot) : name).c_str()) + extension;
}

CString DescriptionFileName(const char* file) { return WithExtension(file, ".PEX"); }

void ShowExportStatus(HWND status_bar, const char* text) {
  if (!status_bar) return;
  SetWindowText(status_bar, text);
  // Paints at once, since the export keeps the thread busy and the text would otherwise wait for
  // the message loop.
  UpdateWindow(status_bar);
}

void ShowFileOpenFailed(HWND window, const char* file) {
  win::ShowMessageBox(window, file, "File Open failed", MB_OK | MB_ICONSTOP);
}

// Appends the rows of one session. A plan that does not load adds nothing and leaves first_run
// set, so the next one that loads brings the headings. The result is 1 in both cases.
LONG ExportOnePlan(HWND window, PlanExportRows& rows, const CKundeRec* client, CSitzungRec& session,
                   const ExportOptions& options, BOOL& first_run, int count, const char* codes, LONG decimals) {
  CStoredPlan stored(window);
  CVelmoMain* plan = stored.Load(session);
  if (!plan) return 1;
  auto& columns = plan->m_header.m_pColumns;
  // Replaces the plan's columns by fillers and the given codes. The caller has set list 4 from the
  // same codes, and AddNutrients pairs columns and values by position, so the two must stay in
  // step.
  if (codes && count > 0) {
    if (!columns) columns = std::make_unique<CArrayColNut>();
    columns->RemoveAll();
    for (int i = 0; i < kStandardColumns; ++i) columns->Append(CColNut());
    for (int i = 0; i < count; ++i) columns->Append(CColNut(0, KNutMakeId(codes + i * kCodeSlot)));
  }
  if (options.expand_all) stored.ExpandAll();
  // The walk below starts at the current row and goes forward, so the position set here decides
  // where it begins.
  plan->MoveCurrent(TRUE, INT_MAX, FALSE);
  // Needed before the walk, because Headline reads the sums and totals of the headlines.
  plan->RecalcHeadlines(1);

  const PlanRows make(options, decimals, client, session, columns.get());
  // The flag belongs to the whole run, so several sessions share one heading; an existing file
  // comes in with it cleared.
  if (first_run) {
    rows.push_back(make.Heading());
    if (options.values_unique_unit) rows.push_back(make.Units());
    first_run = 0;
  }
  for (CPlanNode* node = plan->GetCurrent(); node; node = node->GetNext()) {
    int values = 0;
    if (const auto* headline = dynamic_cast<const CPlanHeadlineItem*>(node)) {
      // Clamped to keep the index into the level options within its range.
      const int level = CPlanHeadlineItem::ClampLevel(headline->m_nLevel);
      if (!options.level[level - 1]) continue;
      rows.push_back(make.Headline(*headline, values));
    } else if (const auto* item = dynamic_cast<const CPlanFoodItem*>(node)) {
      if (!options.foodstuffs) continue;
      rows.push_back(make.Food(*item, values));
    } else {
      continue;
    }
    // Takes back the row just added; rows not asked for have left the loop body before this.
    // Without nutrient columns the count is 0, so the option then removes all data rows.
    if (values == 0 && options.remove_zero_sets) rows.pop_back();
  }
  return 1;
}

LONG ExportPlansFromList(HWND window, const char* file, const ExportOptions* options, LONG persons, HWND status_bar,
                         const CPointerArray* keys, BOOL use_export_list, LONG decimals, BOOL show_progress) {
  if (!file || !*file) return 1;
  CKundeRec client(0);
  CSitzungRec session(0);
  PlanExportRows rows;
  ExportOptions effective = options ? *options : DefaultExportOptions();
  // Kept apart because effective may be overwritten by the options stored for the file. Without
  // options from the caller this is all 0, and no description file is written.
  const ExportOptions caller = options ? *options : ExportOptions{};

  BOOL first_run = 0;
  // Must be asked before the file is opened, since opening for appending would create it. An
  // existing file brings its own options and nutrient list; a new one has the current ones stored
  // for it.
  if (Exists(file)) {
    KTGetIniExportOptionsFile(&effective, file);
    KNutLoadOneList(file, kExportListNumber);
  } else {
    KTSetIniExportOptionsFile(&effective, file);
    KNutSaveOneList(file, kExportListNumber);
    first_run = 1;
  }
  COutFile out;
  out.Open(file, COutFile::kAppend);
  if (!out.IsOpen()) {
    ShowFileOpenFailed(window, file);
    ShowExportFileError(window, file, "Brunok::ExportPlansFromList");
    return 1;
  }
  // Marks where the rows begin; ExportPlansToTextFile skips everything up to this line.
  if (first_run) out.WriteText(kDataSection).WriteText("\n");

  char codes[kCodeSlots * kCodeSlot + 1] = {};
  int count = 0;
  std::unique_ptr<PlanListSwap> plan_list;
  // Read after list 8 has been loaded or saved above. The swap lives to the end of the function,
  // so the plans loaded in between see the export's nutrients. Without the export list count stays
  // 0 and a plan keeps its own columns.
  if (use_export_list) {
    count = static_cast<int>(KNutGetFlagOnList(kExportList, codes));
    plan_list = std::make_unique<PlanListSwap>(codes, count);
  }
  const int key_count = keys ? static_cast<int>(keys->GetCount()) : 0;
  RunProgress progress(window, show_progress && key_count > 0, key_count * 3);

  // The last session exported and whether its client was found: the description file's title.
  bool client_found = false;
  // Works on the session and client records as last positioned, so the lookups must come first. A
  // client that was not found is passed as null, as its record does not belong to this session.
  const auto export_session = [&](int number, int total, bool found) {
    CString status;
    status.Format("%d von %d %s", number, total, session.Kunden_Nr.c_str());
    ShowExportStatus(status_bar, status.c_str());
    client_found = found;
    ExportOnePlan(window, rows, found ? &client : nullptr, session, effective, first_run, count, codes, decimals);
  };

  KLFoodstuffOpenReader();
  if (keys) {
    for (int i = 0; i < key_count; ++i) {
      const auto* key = static_cast<const CFK*>(keys->GetAt(i));
      if (!key) continue;
      // Stepped before the checks below, so keys that are passed over still move the bar.
      progress.Step(key->GetText().c_str(), 3);
      const char type = key->GetTypeChar();
      if (type != 'C' && type != 'E' && type != 'F' && type != 'H') continue;
      const ClientParts parts = SessionPartsOf(*key);
      const bool found = parts.FindIn(client);
      // A missing session is skipped, whereas a missing client is not: its plan is exported under
      // "Kein Name".
      if (!parts.FindSessionIn(session)) continue;
      export_session(i + 1, key_count, found);
    }
  } else if (session.First()) {
    const int total = static_cast<int>(session.GetRecordCount());
    int number = 0;
    do {
      // The session number stays empty, as only the client is looked up here; the session is
      // already the current record.
      const ClientParts parts{session.FKType, session.FKProvider, session.Kunden_Nr, CString()};
      const bool found = parts.FindIn(client);
      export_session(++number, total, found);
    } while (session.Next());
  }
  KLFoodstuffCloseReader();

  const int row_count = static_cast<int>(rows.size());
  // Two steps per row: one while writing, one in the closing loop at the end.
  progress.SetSteps(key_count + 2 * row_count);
  for (int r = 0; r < row_count; ++r) {
    CString status;
    status.Format("%d von %d", r + 1, row_count);
    ShowExportStatus(status_bar, status.c_str());
    // Flushed line by line, so what has been written does not wait in the buffer for the end of
    // the run.
    out.WriteText(JoinRow(rows[r]).c_str()) << NewLine << FlushFile;
    progress.Step(status.c_str());
  }
  // Closed before the error is read, so that a failure while closing counts too.
  out.Close();
  LONG result = out.error ? 1 : 0;
  if (result) ShowExportFileError(window, file, "Brunok::ExportPlansFromList");

  // The caller's own option decides here, whatever was stored for the file.
  if (caller.plan_to_word_features) {
    const CString title = TitleLine(client_found ? &client : nullptr, session);
    if (!WriteDescription(file, title, persons, caller, effective, rows)) {
      ShowFileOpenFailed(window, DescriptionFileName(file).c_str());
      result = 1;
    }
  }
  for (int r = 0; r < row_count; ++r) progress.Step("");
  return result;
}

namespace {

// The pieces of a data line: cut at every TAB, trimmed; an empty piece is kept as one blank.
PlanExportRow SplitLine(const std::string& line) {
  // "a", TAB, TAB, " b " gives "a", " ", "b", and a TAB at the end gives a last blank cell.
  // Trimming also removes the line break that ReadLine leaves on.
  PlanExportRow row;
  std::size_t start = 0;
  for (;;) {
    const std::size_t tab = line.find('\t', start);
    std::string piece = line.substr(start, tab == std::string::npos ? std::string::npos : tab - start);
    const std::size_t first = piece.find_first_not_of(" \t\r\n");
    piece =
        first == std::string::npos ? std::string() : piece.substr(first, piece.find_last_not_of(" \t\r\n") - first + 1);
    row.push_back(piece.empty() ? CString(" ") : CString(piece.c_str()));
    if (tab == std::string::npos) break;
    start = tab + 1;
  }
  return row;
}

// Reads up to room - 1 characters and keeps the line break; false means the end of the file or a
// read error.
bool ReadLine(std::FILE* in, std::size_t room, std::string& line) {
  std::string buffer(room, '\0');
  if (!std::fgets(buffer.data(), static_cast<int>(room), in)) return false;
  line.assign(buffer.c_str());
  return true;
}

class TextTable {
 public:
  TextTable(const char* path, bool word) : word_(word) { out_.Open(path); }
  bool IsOpen() const { return out_.IsOpen(); }
  // Takes its own copy because the transcription changes the text in place.
  void Write(CString piece) {
    if (word_) TranscribeForWord(piece);
    out_.WriteText(piece.c_str());
  }
  void EndLine() { out_.WriteText("\n"); }
  void Flush() { out_.Flush(); }
  bool Close() {
    out_.Close();
    return !out_.error;
  }

 private:
  COutFile out_;
  bool word_;
};

}  // namespace

// Returns 0 when the table has been written and 1 when a file cannot be opened or written. Layout
// and Word transcription follow the options stored for the export file.
LONG ExportPlansToTextFile(HWND window, const char* file, HWND status_bar) {
  constexpr const char* kTitle = "Brunok::ExportPlansToTextFile";
  ExportOptions options = DefaultExportOptions();
  std::FILE* in = file && Exists(file) ? std::fopen(file, "rb") : nullptr;
  if (!in) {
    ShowExportFileError(window, file, kTitle);
    return 1;
  }
  KTGetIniExportOptionsFile(&options, file);
  KNutLoadOneList(file, kExportListNumber);

  std::string line;
  bool data = false;
  // The flag is tested before reading, so the first data line is not used up here. Without a
  // section line no rows are read and the table comes out empty.
  while (!data && ReadLine(in, kHeadLine, line)) {
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    data = line == kDataSection;
  }
  PlanExportRows rows;
  for (int number = 1; data && ReadLine(in, kDataLine, line); ++number) {
    rows.push_back(SplitLine(line));
    CString status;
    status.Format("Einlesen %d", number);
    ShowExportStatus(status_bar, status.c_str());
  }
  std::fclose(in);

  const CString text_file = WithExtension(file, ".TXT");
  TextTable table(text_file.c_str(), options.plan_to_word_features != 0);
  if (!table.IsOpen()) {
    ShowExportFileError(window, text_file.c_str(), kTitle);
    return 1;
  }
  const int row_count = static_cast<int>(rows.size());
  if (options.values_horizontal) {
    for (int r = 0; r < row_count; ++r) {
      table.Write(JoinRow(rows[r]));
      table.EndLine();
      CString status;
      status.Format("Schreiben %d von %d", r + 1, row_count);
      ShowExportStatus(status_bar, status.c_str());
    }
  } else {
    // The first row, normally the heading, sets how many lines the transposed table gets.
    const int columns = rows.empty() ? 0 : static_cast<int>(rows.front().size());
    for (int c = 0; c < columns; ++c) {
      CString piece;
      for (int r = 0; r < row_count; ++r) {
        if (r) piece += "\t";
        // A row shorter than the first counts its missing cells as blanks.
        piece += c < static_cast<int>(rows[r].size()) ? rows[r][c] : CString(" ");
        // Writes out a long line in parts. The TAB is put before the next cell and the line end
        // comes after the loop, so the parts join without a gap.
        if (piece.GetLength() > static_cast<int>(kDataLine)) {
          table.Write(piece);
          table.Flush();
          piece.Empty();
        }
        CString status;
        status.Format("Schreiben Zeile: %d von %d, Spalte: %d von %d", c + 1, columns, r + 1, row_count);
        ShowExportStatus(status_bar, status.c_str());
      }
      table.Write(piece);
      table.EndLine();
      table.Flush();
    }
  }
  // Close reports errors from the whole run of writes, which are not checked one by one above.
  if (!table.Close()) {
    ShowExportFileError(window, text_file.c_str(), kTitle);
    return 1;
  }
  return 0;
}
