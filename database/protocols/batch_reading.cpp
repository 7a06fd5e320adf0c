// The batch reader of the planner's result: one summary row (ANAZUS), a row per nutrient line (ERGSTOFF)
// and per food line (ERGVERZ), fed line by line by the diet library's result-file reader. One reader per
// library; its first error survives to the end of the run, so later steps do nothing after it.

#include <cstdlib>
#include <cstring>
#include <memory>
#include <set>
#include <string>

#include "backup/planner_writers.h"
#include "brunok/planner.h"
#include "brunok/results.h"
#include "clients/client_name.h"
#include "clients/item_grams.h"
#include "clients/planner_aliases.h"
#include "common/numbers/quantity.h"
#include "core/key_search.h"
#include "core/module_tag.h"
#include "core/write_unit.h"
#include "nutrients/food_keys.h"
#include "protocols/bls_change.h"
#include "recipes/amount_ranges.h"
#include "recipes/portion_lookup.h"
#include "records/client_key.h"
#include "records/client_recs.h"
#include "records/food_extension_recs.h"
#include "records/food_table_views.h"
#include "records/protocol_recs.h"
#include "records/recipe_recs.h"
#include "records/result_recs.h"
#include "records/search_recs.h"
#include "records/unit_recs.h"
#include "tamsil/tamsil.h"
#include "win/codepage.h"
#include "win/export_guard.h"
#include "win/interaction.h"
#include "win/profile.h"

namespace batch_reader {

// These codes end up in CBOReading::error, where the caller reads them through
// KLBOReadingGetError; 0 means no error.
constexpr LONG kNotFound = 11009;
constexpr LONG kDietBufferSmall = 84000011;
constexpr LONG kTextBufferSmall = 84000012;
constexpr LONG kBadValueColumn = 11303;
constexpr LONG kUnknownFood = 11304;
constexpr LONG kNutrientInsert = 84000020;
constexpr LONG kFoodInsert = 84000040;
constexpr LONG kNutrientCount = 19001;
constexpr LONG kFoodCount = 19000;
constexpr LONG kNoClientTable = 84000200;
constexpr LONG kSummaryTable = 10102000, kNutrientTable = 10102001, kFoodTable = 10102002;
// The client nutrient table the result display fills while the result is read.
constexpr LONG kClientNutrientTable = 102006;
constexpr const char* kBoxTitle = "Fehler in Brunok:CBOReading::OpenKunde";
// A minus sign is not among these characters, so ErgSetNutrient refuses a line with a negative
// value.
constexpr const char* kValueCharacters = "0123456789.,kKmMyYjJgGBE ";
// The columns of a nutrient line end here; a shorter line reads as blanks.
constexpr int kNutrientLineLength = 75;

// The capacity of an out buffer is the run of characters it holds; a text goes in only when shorter.
bool CopyIntoBuffer(char* buffer, const CString& text) {
  // The caller must fill the buffer with characters beforehand: a run of 10 takes a text of up to
  // 9, an empty buffer takes none. A text that does not fit leaves the buffer as it was.
  if (!buffer || static_cast<std::size_t>(text.GetLength()) >= std::strlen(buffer)) return false;
  std::memcpy(buffer, text.c_str(), static_cast<std::size_t>(text.GetLength()) + 1);
  return true;
}

void Box(const CString& text) { win::ShowMessageBox(0, text.c_str(), kBoxTitle, MB_OK | MB_ICONERROR | MB_TASKMODAL); }

// Both positions count from 0 and belong to the column: 11 to 22 are 12 characters.
CString Column(const CString& line, int first, int last) { return line.Mid(first, last - first + 1); }

// An empty or blank column passes, since a line need not fill all its values.
bool OnlyValueCharacters(const CString& text) {
  return std::strspn(text.c_str(), kValueCharacters) == static_cast<std::size_t>(text.GetLength());
}

// "2 kg" becomes "2l", "250 mg" "250µl": the unit and the blank in front of it give way to the volume.
CString WaterAmountToVolumeText(const CString& text) {
  // The plain "g" must stay last, because the other units end in it too: tried first, it would
  // turn "250 mg" into "250 ml".
  static const std::pair<const char*, const char*> kUnits[] = {
      {"kg", "l"}, {"mg", "\xB5l"}, {"\xB5g", "nl"}, {"myg", "nl"}, {"g", "ml"}};
  for (const auto& [weight, volume] : kUnits) {
    const int length = static_cast<int>(std::strlen(weight));
    if (text.GetLength() <= length || text.Right(length) != weight) continue;
    // One more character than the unit is cut, so the text must have a blank there: "2 kg" has 4
    // characters, 4 - 2 - 1 leaves 1, and "2" plus "l" is the result.
    const int cut = text.GetLength() - length - 1;
    return text.Left(cut < 0 ? 0 : cut) + volume;
  }
  return text;
}

// Holds the cursors, counters and error of one reading between the exported calls. The order is
// OpenKunde, Open2, the nutrient and food lines, CheckAndGetName, Close. OpenKunde alone clears
// the error, so a failure can still be read after Close.
class CBOReading {
 public:
  LONG OpenKunde(const CFK* key, char* name);
  LONG Open2();
  LONG GetKundeDataAndDiet(char* diet, char* text, BOPersonData* person);
  LONG ErgSetNutrient(const char* code, const char* line, LONG quantity_digits, LONG fuzzy_digits);
  LONG ErgSetFoodstuff(LONG number, const char* code, const char* line, LONG skip_consumption, LONG keep_zero);
  void SpecialSettingsForMalvik();
  void CheckAndGetName(char* name);
  void Close();

  LONG error = 0;
  // Both counters are checked against the record counts of their tables in CheckAndGetName, so
  // they must start at 0 together with emptied tables.
  LONG nutrientRows = 0;
  LONG foodRows = 0;
  // The key of every nutrient row written since Open2 (sort key and the code as the table keeps it).
  std::set<std::pair<LONG, std::string>> nutrientKeys;
  // Sums of the food lines' amounts in grams. Neither Open2 nor Close resets them; the caller does
  // so through KLBOResetGesamtMenge.
  double totalAnalysis = 0;
  double totalOptimisation = 0;
  std::unique_ptr<CBlsDatRec> blsMaster;
  std::unique_ptr<CAnazusRec> summary;
  std::unique_ptr<CBlsAendRec> blsChange;
  std::unique_ptr<CBlsExtSRec> blsExt;
  std::unique_ptr<CBlsKurzRec> blsSearch;
  std::unique_ptr<CRezRezRec> recipes;
  std::unique_ptr<CKundeRec> client;
  std::unique_ptr<CSitzungRec> session;
  std::unique_ptr<CVerzehrRec> consumption;
  std::unique_ptr<CErgStoffRec> nutrients;
  std::unique_ptr<CErgVerzRec> foods;
  std::unique_ptr<CBlsSrvlRec> servings;
  std::unique_ptr<CBlsAnmlRec> servingNames;
  std::unique_ptr<CBlsKuRec> kitchenUnits;
  std::unique_ptr<CBlsMuRec> massUnits;
  // The result tables' rows of one reading are written as one unit of work (one commit, not one a row).
  std::unique_ptr<CWriteUnit> unit;
  // The session key given to OpenKunde; ErgSetFoodstuff needs it again to find a food in that
  // session's consumption rows.
  CFK key;

 private:
  bool FoodName(const CFK& food, const KeyParts& parts, CString& name);
};

// The one reader behind all exports, made at the first call. Its state is shared by the whole
// process, so two readings cannot run side by side.
CBOReading& Reader() {
  static CBOReading reader;
  return reader;
}

// Gives the length of the session's diet text, or -1 when the client table or the session is not
// available. A buffer for GetKundeDataAndDiet must hold more characters than this length, because
// a text of equal length is refused.
LONG CBOReading::OpenKunde(const CFK* given, char* name) {
  key = given ? *given : CFK();
  error = 0;
  client = std::make_unique<CKundeRec>(0);
  session = std::make_unique<CSitzungRec>(0);
  consumption = std::make_unique<CVerzehrRec>(0);
  if (!client->IsOpen()) {
    Box("Die Kundendatenbank kann nicht ge\xF6"
        "ffnet werden - wahrscheinlich keine Filehandles mehr.");
    error = kNotFound;
    return -1;
  }
  const ClientParts parts = ClientParts::Of(key);
  // A client that is not found sets the error but does not end the call: the session is still
  // searched, and a length may be returned. The caller has to look at the error as well as at the
  // result.
  if (!parts.FindIn(*client)) {
    Box(CString("Die Kundennummer '") + key.GetDisplayText() + "' konnte nicht gefunden werden.");
    error = kNotFound;
  }
  if (!session->IsOpen() || !parts.FindSessionIn(*session)) {
    Box(CString("Die Kundennummer und Sitzungsnummer '") + key.GetText() + "' konnte nicht gefunden werden.");
    error = kNotFound;
    return -1;
  }
  // For a key of type F the name buffer receives the plan's name; one that does not fit is left
  // out without an error.
  if (key.GetTypeChar() == 'F' && name) CopyIntoBuffer(name, session->Planname);
  return session->Diet.GetLength();
}

LONG CBOReading::Open2() {
  // A reading never closed keeps nothing: its records go before its unit.
  summary.reset();
  nutrients.reset();
  foods.reset();
  unit.reset();
  // The old unit is reset before this line because the new one would otherwise be constructed
  // while the old one still exists.
  unit = std::make_unique<CWriteUnit>(
      std::initializer_list<LONG>{kSummaryTable, kNutrientTable, kFoodTable, kClientNutrientTable});
  // Without a unit the rows are still written, just not as one unit of work, and Close has nothing
  // to commit.
  if (!unit->IsOpen()) unit.reset();
  blsMaster = OpenFoodTableByCode();
  if (blsMaster) {
    const char* const fields[] = {"GP"};
    blsMaster->SelectDataFields(1, fields);
  }
  // The three result tables are opened with 1, since this reading deletes and writes their rows;
  // the lookup tables are opened with 0.
  summary = std::make_unique<CAnazusRec>(1);
  blsExt = std::make_unique<CBlsExtSRec>(0);
  blsChange = std::make_unique<CBlsAendRec>(0);
  blsSearch = std::make_unique<CBlsKurzRec>(0);
  recipes = std::make_unique<CRezRezRec>(0);
  nutrients = std::make_unique<CErgStoffRec>(1);
  foods = std::make_unique<CErgVerzRec>(1);
  servings = std::make_unique<CBlsSrvlRec>(0);
  servingNames = std::make_unique<CBlsAnmlRec>(0);
  kitchenUnits = std::make_unique<CBlsKuRec>(0);
  massUnits = std::make_unique<CBlsMuRec>(0);
  if (nutrients->IsOpen()) nutrients->DeleteAll();
  if (foods->IsOpen()) foods->DeleteAll();
  // The result of Open2 speaks for the summary table alone: 1 when it was open and could be
  // emptied.
  const BOOL emptied = summary->IsOpen() ? summary->DeleteAll() : 0;
  nutrientRows = foodRows = 0;
  nutrientKeys.clear();
  return emptied ? 1 : 0;
}

// Gives the session's Zeitraum, or 1 when no client is open. Each of the three targets may be null
// and is then passed over.
LONG CBOReading::GetKundeDataAndDiet(char* diet, char* text, BOPersonData* person) {
  if (!client || !session || !client->IsOpen()) return 1;
  if (diet && !CopyIntoBuffer(diet, session->Diet)) error = kDietBufferSmall;
  // The copy is tried even after a diet error, but the code of the diet buffer is kept: the first
  // failure wins here.
  if (text && !CopyIntoBuffer(text, client->Text17) && !error) error = kTextBufferSmall;
  if (person) {
    // A client table with fewer than 26 fields gives -1, without its Sex member being used.
    person->Sex = client->FieldCount() < 26 ? -1 : client->Sex;
    person->Age = session->Wert7;
    // Adding 0.5 before the cast rounds to the nearest whole number: a height of 1.75 becomes 175,
    // a weight of 72.5 becomes 72500. Zero or less means not known and becomes -1.
    person->Height = session->Groesse > 0 ? static_cast<SHORT>(session->Groesse * 100 + 0.5) : SHORT{-1};
    person->Weight = session->Gewicht > 0 ? static_cast<LONG>(session->Gewicht * 1000 + 0.5) : LONG{-1};
    person->Reserved1 = person->Reserved2 = 0;
  }
  return session->Zeitraum;
}

// Turns one fixed-column line into a row of the nutrient table: three amounts with texts, two
// short texts and two comparison flags. Gives 1 when the row was inserted and 0 after setting the
// error.
LONG CBOReading::ErgSetNutrient(const char* code_text, const char* line_text, LONG quantity_digits, LONG fuzzy_digits) {
  if (!nutrients || !nutrients->IsOpen()) {
    error = kNutrientInsert;
    return 0;
  }
  CString code(code_text ? code_text : "");
  code.Trim();
  // The value columns run up to 74; a line cut after its last value still reads as blanks there.
  CString line(line_text ? line_text : "");
  if (line.GetLength() < kNutrientLineLength) line += CString(' ', kNutrientLineLength - line.GetLength());
  const CString columns[] = {Column(line, 11, 22), Column(line, 24, 35), Column(line, 41, 47), Column(line, 50, 61),
                             Column(line, 68, 74)};
  // All columns are checked before the first field is set, so a refused line changes nothing in
  // the row and is not counted.
  for (const CString& column : columns) {
    if (!OnlyValueCharacters(column)) {
      error = kBadValueColumn;
      return 0;
    }
  }
  CErgStoffRec& row = *nutrients;
  row.NutrientGroup = static_cast<SHORT>(KNutGroup(code.c_str()));
  // Takes the group's offset off the sort number and spreads the rest in steps of five: sort
  // number 1805 in group 2 gives (1805 - 1800) * 5 = 25.
  row.SortKey = (KNutSort(code.c_str()) - 900 * KNutGroup(code.c_str())) * 5;
  row.NutrientCode = code;
  row.NutrientName = KNutName(code.c_str());

  const char decimal = static_cast<char>(KTGetIniDecimalChar() & 0xFF);
  const char* unit = KNutUnit(code.c_str());
  // The parsed value in the nutrient's unit goes into raw, before any calorie conversion.
  const auto amount = [&](const CString& column, bool calories, bool with_unit, double& value, double& raw) {
    CQuantity quantity(decimal, quantity_digits, 0);
    value = raw = quantity.ParseWithUnit(column.c_str(), unit);
    quantity.m_value = value;
    quantity.SetUnit(with_unit ? unit : KNutUnit(""));
    // Value and displayed text are both converted, while raw stays in the nutrient's own unit for
    // the comparisons further down.
    if (calories && KTGetCalories()) {
      const double factor = ConvertJouleUnitToCal(quantity.m_unit, sizeof quantity.m_unit);
      quantity.m_value *= factor;
      value *= factor;
    }
    char text[64] = {};
    return CString(quantity.Format(text, sizeof text));
  };
  const auto fuzzy = [&](const CString& column) {
    char text[64] = {};
    CQuantity quantity(decimal, fuzzy_digits, 0);
    quantity.ParseNumber(column.c_str());
    // The short texts are cut to 7 characters after formatting, whatever number of digits was
    // asked for.
    return CString(quantity.Format(text, sizeof text)).Left(7);
  };
  // Position 9 can hold a mark for the first amount; "<" in front of "12 g" is shown as "< 12 g".
  // It changes the text, not Value1.
  CString mark = Column(line, 9, 9);
  mark.TrimLeft();
  // With calories on, a second amount of 8400 kJ is stored as about 2008 kcal. Against a first
  // amount of 8000 kJ, only the raw pair still shows it as the larger one.
  double raw[3] = {};
  row.Text1 = amount(columns[0], false, true, row.Value1, raw[0]);
  if (!mark.IsEmpty()) row.Text1 = mark + " " + row.Text1;
  row.Text2 = amount(columns[1], true, true, row.Value2, raw[1]);
  row.Short2 = fuzzy(columns[2]);
  row.Text3 = amount(columns[3], false, false, row.Value3, raw[2]);
  row.Short3 = fuzzy(columns[4]);
  // Compared in one unit: the second amount may have been turned into calories.
  row.Above2 = raw[1] > raw[0];
  row.Above3 = raw[2] > raw[0];
  // For this code the texts change from weight to volume; the numeric values stay as they were
  // parsed.
  if (code == "ZW") {
    row.Text1 = WaterAmountToVolumeText(row.Text1);
    row.Text2 = WaterAmountToVolumeText(row.Text2);
    row.Text3 = WaterAmountToVolumeText(row.Text3);
  }
  // Counts the rows that reach the insert, successful or not. The duplicate test below uses the
  // first four characters of the code, so longer codes that differ later on and share a sort key
  // count as the same.
  ++nutrientRows;
  // A code the file names twice would break the table's key, which ends the program on a database error.
  if (!nutrientKeys.insert({row.SortKey, code.Left(4).str()}).second || !row.Insert()) {
    E1(kBrunokModule, "CBOReading::ErgSetNutrient:Insert", kNutrientInsert, T(10102001));
    error = kNutrientInsert;
    return 0;
  }
  return 1;
}

// The name of a result food: the search table's short name, else (an own food or recipe the search
// table does not list) its own table's or the food table's name.
bool CBOReading::FoodName(const CFK& food, const KeyParts& parts, CString& name) {
  if (blsSearch && blsSearch->IsOpen() && FindByParts(*blsSearch, blsSearch->GetLayoutMode(), parts)) {
    name = blsSearch->ST;
    return true;
  }
  if (blsChange && blsMaster && blsExt && recipes) {
    const CKLGetBLSChange found(*blsChange, *blsMaster, *blsSearch, *blsExt, *recipes, food, 0, 0);
    name = found.m_name;
  }
  // The food table is asked by code alone, so this last step is limited to keys of type B.
  if (name.IsEmpty() && food.GetTypeChar() == 'B' && blsMaster && blsMaster->IsOpen() &&
      blsMaster->FindKey1(parts.Code().c_str()))
    name = blsMaster->Name;
  // A name of blanks becomes empty here and counts as not found, which ErgSetFoodstuff reports as
  // kUnknownFood.
  name.TrimRight();
  return !name.IsEmpty();
}

// Writes one food line with its name, both amounts, their difference and the amounts in household
// units. A result of 1 also covers a line passed over for its zero amounts; 0 means the error was
// set.
LONG CBOReading::ErgSetFoodstuff(LONG number, const char* code_text, const char* line_text, LONG skip_consumption,
                                 LONG keep_zero) {
  if (!foods || !foods->IsOpen()) {
    error = kFoodInsert;
    return 0;
  }
  const CString code(code_text ? code_text : "");
  const CString line(line_text ? line_text : "");
  CFK food;
  food.SetParts(KTGetTypeBLS()[0], KTGetDefaultProviderBLS(), code.c_str(), nullptr);
  // Splits the code by position: "X123456" gives art "X", gruppe "1" and ident "23456".
  KeyParts parts{KTGetTypeBLS(), KTGetDefaultProviderBLS(), code.Left(1), code.Mid(1, 1), code.Mid(2)};
  // A code in the alias map stands for another key. Food and parts must both follow it, because
  // some lookups below take the key and others its parts.
  if (const CString* mapped = ThePlannerAliasMap().KeyOf(code)) {
    CFK mapped_key(mapped->c_str(), 0);
    food = mapped_key;
    const KeyParts mapped_parts = PartsOf(mapped_key);
    parts.type = CString(mapped_key.GetTypeChar());
    parts.provider = mapped_key.GetProvider();
    // A mapped key with neither art nor ident leaves these parts as they were cut from the code.
    if (!mapped_parts.art.IsEmpty() || !mapped_parts.ident.IsEmpty()) {
      parts.art = mapped_parts.art;
      parts.gruppe = mapped_parts.gruppe;
      parts.ident = mapped_parts.ident;
    }
  }
  CString name;
  // The name is looked up before the amounts are read, so an unknown food is an error even on a
  // line of zeros.
  if (!FoodName(food, parts, name)) {
    error = kUnknownFood;
    return 0;
  }
  const double analysed = std::atof(Column(line, 11, 22).c_str());
  const double optimised = std::atof(Column(line, 24, 35).c_str());
  // One positive amount is enough to keep the line. A line passed over here adds no row, no count
  // and nothing to the totals.
  if (!keep_zero && analysed <= 0 && optimised <= 0) return 1;

  CErgVerzRec& row = *foods;
  row.Wert1 = static_cast<SHORT>(number);
  // Layout 2 keeps type, provider and code of the resolved key in separate fields; other layouts
  // store the code as it came in, alias or not.
  if (row.GetLayoutMode() == 2) {
    row.FKType = parts.type;
    row.FKProvider = parts.provider;
    row.KeyText = parts.Code();
  } else {
    row.KeyText = code;
  }
  const char decimal = static_cast<char>(KTGetIniDecimalChar() & 0xFF);
  // Amounts are padded to 8 characters so that they line up: 12.5 becomes four blanks and "12.5
  // g". An exact zero is written as "0 g" without padding.
  const auto grams = [decimal](double amount) {
    if (amount == 0) return CString("0 g");
    CString text;
    text.Format("%8.1f", amount);
    text.Replace('.', decimal);
    return text + " g";
  };
  row.AmountText = grams(analysed);
  row.Amount = analysed;
  row.AmountText2 = grams(optimised);
  row.Amount2 = optimised;
  const double difference = optimised - analysed;
  if (difference == 0) {
    row.AmountText3.Empty();
  } else {
    CString text;
    text.Format("%.1f", difference);
    text.Replace('.', decimal);
    // A negative number brings its own sign, a positive one gets a plus: 100 g analysed and 120.5
    // g optimised give "+20.5 g", 80 g optimised gives "-20.0 g".
    row.AmountText3 = (text[0] >= '0' && text[0] <= '9' ? "+" : "") + text + " g";
  }
  // The same row object serves all food lines, so fields this line does not fill must be emptied,
  // or the previous food's values would be stored again.
  row.Text6.Empty();
  row.Wert7 = 0;
  row.Wert15 = 0;
  row.Text16.Empty();
  row.SvlNumber = row.NameNumber = 0;
  totalAnalysis += analysed;
  totalOptimisation += optimised;
  // The session's own consumption row supplies the serving and name numbers, which choose the
  // units and the alternative name below. Without such a row both stay 0.
  if (!skip_consumption && consumption && consumption->IsOpen() &&
      SeekRecordByFK(*consumption, consumption->GetLayoutMode(), key, food)) {
    row.SvlNumber = consumption->SvlNumber;
    row.NameNumber = consumption->NameNumber;
  }
  CString changed;
  // With the new features a name number picks the alternative name; otherwise a name the user
  // changed replaces the found one. If neither applies, the name from FoodName stays.
  if (KTGetNewFeatures()) {
    if (row.NameNumber != 0 && AlternateName(food, row.NameNumber, changed)) name = changed;
  } else if (blsChange && blsChange->IsOpen() && FindOrPrepareChange(*blsChange, food) && blsChange->NameChanged) {
    name = blsChange->UserName;
  }
  row.FoodName = name;

  LONG result = 1;
  LONG unit_error = 0;
  // Close frees this list, so the pointer is fetched anew for each line and not kept in the
  // reader.
  const AmountRangeMap* portions = PlanPortionList();
  row.Text10 = AmountInUnitsText(blsMaster.get(), blsExt.get(), recipes.get(), servings.get(), kitchenUnits.get(),
                                 massUnits.get(), row.SvlNumber, parts.type, parts.provider, parts.art, parts.gruppe,
                                 parts.ident, analysed, unit_error, portions);
  row.Text13.Empty();
  // The second text is built only when the first met no error, so the code in unit_error is not
  // overwritten.
  if (unit_error == 0)
    row.Text13 = AmountInUnitsText(blsMaster.get(), blsExt.get(), recipes.get(), servings.get(), kitchenUnits.get(),
                                   massUnits.get(), row.SvlNumber, parts.type, parts.provider, parts.art, parts.gruppe,
                                   parts.ident, optimised, unit_error, portions);
  // A portion out of range gives the result 0, yet the row is still inserted and counted. Other
  // unit errors do not affect the result.
  if (unit_error == kPortionOutOfRange) {
    error = kPortionOutOfRange;
    result = 0;
  }
  ++foodRows;
  if (!row.Insert()) {
    E1(kBrunokModule, "CBOReading::ErgSetFoodstuff:Insert", kFoodInsert, T(10102002));
    error = kFoodInsert;
    return 0;
  }
  return result;
}

// Replaces the first amount's text of three nutrients by fixed limits when the local profile asks
// for it. It has to run after the nutrient lines, since it changes rows that are already stored.
void CBOReading::SpecialSettingsForMalvik() {
  char setting[33] = {};
  GetPrivateProfileString("output options", "malvik", "no", setting, sizeof setting, KTGetLocalProfileFile());
  CString value(setting);
  value.MakeLower();
  // The setting is compared in lower case, so "Yes" counts too; a missing entry reads as "no".
  if (value != "yes" || error || !nutrients || !nutrients->IsOpen()) return;
  static const struct {
    const char* code;
    const char* text;
    LONG error;
  } kRows[] = {{"GBF", "< 25%", 84000031}, {"GBK", "> 50%", 84000032}, {"ZB", "> 30 g", 84000033}};
  for (const auto& entry : kRows) {
    if (error) return;
    bool found = false;
    // Each code is searched from the first row on. Leaving the loop at the match keeps the cursor
    // on the row that Modify then writes.
    for (BOOL more = nutrients->First(); more; more = nutrients->Next()) {
      if (CString(nutrients->NutrientCode).Trim() == entry.code) {
        found = true;
        break;
      }
    }
    // A result without this nutrient is no error; the next entry is tried.
    if (!found) continue;
    nutrients->Text1 = entry.text;
    if (!nutrients->Modify()) {
      E1(kBrunokModule, "CBOReading::SpecialSettingsForMalvik():Modify", entry.error, T(10102001));
      error = entry.error;
    }
  }
}

// Closes the books on the result: the tables must hold as many rows as were counted, then the
// summary row is written and the client's name handed out. An error already set is kept and skips
// all of it.
void CBOReading::CheckAndGetName(char* name) {
  if (!error && nutrients && nutrients->IsOpen() && nutrients->GetRecordCount() != nutrientRows) error = kNutrientCount;
  if (!error && foods && foods->IsOpen() && foods->GetRecordCount() != foodRows) error = kFoodCount;
  // The summary row is inserted here and nowhere else. The exports that fill its fields must have
  // been called before, or their values miss the row.
  if (summary && summary->IsOpen() && !error) {
    CString threshold = KTGetKestilMark() ? "8" : "0,8";
    // Puts in the configured decimal sign: "0,8" becomes "0.8" with a point, while "8" has no
    // comma to replace.
    threshold.Replace(',', static_cast<char>(KTGetIniDecimalChar() & 0xFF));
    summary->Text8 = threshold;
    summary->Insert();
  }
  if (error) return;
  if (!client || !client->IsOpen()) {
    error = kNoClientTable;
    return;
  }
  // BuildClientName puts blanks between the parts: the built name decides whether it fits.
  CString built;
  // A name too long for the buffer leaves it unchanged and sets no error.
  CopyIntoBuffer(name, BuildClientName(built, *client));
}

void CBOReading::Close() {
  blsMaster.reset();
  client.reset();
  session.reset();
  consumption.reset();
  summary.reset();
  blsExt.reset();
  blsChange.reset();
  blsSearch.reset();
  recipes.reset();
  nutrients.reset();
  foods.reset();
  servings.reset();
  servingNames.reset();
  kitchenUnits.reset();
  massUnits.reset();
  // The commit comes after all records are closed, and its failure does not replace an earlier
  // error. The caller should therefore ask for the error once more after closing.
  if (unit) {
    if (!unit->Commit() && !error) error = kFoodInsert;  // nothing of the result was kept
    unit.reset();
  }
  FreePlanPortionList();
}

// Runs an export's work through win::GuardExport under the export's name, with fallback as the
// value for a call that fails.
template <typename Result, typename Work>
Result Guarded(const char* name, Result fallback, Work&& work) {
  return win::GuardExport(kBrunokModule, name, fallback, std::forward<Work>(work));
}

// The guard needs a result type, so work without one is wrapped to return 0, which is then
// dropped.
template <typename Work>
void GuardedVoid(const char* name, Work&& work) {
  win::GuardExport(kBrunokModule, name, LONG{0}, [&]() -> LONG {
    work();
    return 0;
  });
}

}  // namespace batch_reader

using batch_reader::CBOReading;

BRUNOK_API LONG KLBOReadingGetError() { return batch_reader::Reader().error; }

BRUNOK_API LONG KLBOOpenKunde(const CFK* key, char* name) {
  // The function name is taken here, in the export itself; inside Guarded it would name the
  // helper.
  return batch_reader::Guarded(__func__, LONG{-1}, [&] { return batch_reader::Reader().OpenKunde(key, name); });
}

BRUNOK_API LONG KLBOOpen2() {
  return batch_reader::Guarded(__func__, LONG{0}, [] { return batch_reader::Reader().Open2(); });
}

// Gives -1 as long as no client table is open, so it is of use after KLBOOpenKunde and before
// KLBOClose.
BRUNOK_API LONG KLBOGetNumberOfFieldsKunde() {
  const CBOReading& reader = batch_reader::Reader();
  return reader.client && reader.client->IsOpen() ? reader.client->FieldCount() : -1;
}

BRUNOK_API LONG KLBOGetKundeDataAndDiet(char* diet, char* text, BOPersonData* person) {
  return batch_reader::Guarded(__func__, LONG{0},
                               [&] { return batch_reader::Reader().GetKundeDataAndDiet(diet, text, person); });
}

BRUNOK_API void KLBOSetNabrelInAnazus(LONG flag, const char* first, const char* second) {
  CBOReading& reader = batch_reader::Reader();
  // Needs the summary record from KLBOOpen2, and a table with more than 6 fields to take the two
  // memo texts. A flag of 0 empties both.
  if (!reader.summary || reader.error || reader.summary->FieldCount() <= 6) return;
  reader.summary->Memo1 = flag && first ? first : "";
  reader.summary->Memo2 = flag && second ? second : "";
}

// The same step under the name the diet library's result reading gives it.
BRUNOK_API void KLBOSetDispInAnazus(LONG flag, const char* first, const char* second) {
  KLBOSetNabrelInAnazus(flag, first, second);
}

BRUNOK_API void KLBOSetHammingDistanceInAnazus(double distance) {
  if (CBOReading& reader = batch_reader::Reader(); reader.summary) reader.summary->Distance = distance;
}

BRUNOK_API void KLBOSetKdNrAndKestilInAnazus(const CFK* key, const char* first, const char* second) {
  CBOReading& reader = batch_reader::Reader();
  if (!reader.summary || !key) return;
  const ClientParts parts = ClientParts::Of(*key);
  reader.summary->FKType = parts.type;
  reader.summary->FKProvider = parts.provider;
  reader.summary->ClientNumber = parts.number;
  reader.summary->SessionPart = parts.session;
  // The first text is converted to the OEM code page before it is stored; the second goes in as
  // given.
  reader.summary->Mark1 = win::AnsiToOem(first ? first : "").c_str();
  reader.summary->Mark2 = second ? second : "";
}

BRUNOK_API LONG KLBOErgSetNutrient(const char* code, const char* line, LONG quantity_digits, LONG fuzzy_digits,
                                   LONG /*unused*/) {
  return batch_reader::Guarded(__func__, LONG{0}, [&] {
    return batch_reader::Reader().ErgSetNutrient(code, line, quantity_digits, fuzzy_digits);
  });
}

BRUNOK_API LONG KLBOErgSetFoodstuff(LONG number, const char* code, const char* line, LONG skip_consumption,
                                    LONG keep_zero) {
  return batch_reader::Guarded(__func__, LONG{0}, [&] {
    return batch_reader::Reader().ErgSetFoodstuff(number, code, line, skip_consumption, keep_zero);
  });
}

BRUNOK_API void KLBOSpecialSettingsForMalvik() {
  batch_reader::GuardedVoid(__func__, [] { batch_reader::Reader().SpecialSettingsForMalvik(); });
}

BRUNOK_API void KLBOCheckAndGetName(char* name) {
  batch_reader::GuardedVoid(__func__, [&] { batch_reader::Reader().CheckAndGetName(name); });
}

// To be called before the food lines of a new reading, or they are added to the sums of the
// previous one.
BRUNOK_API void KLBOResetGesamtMenge() {
  batch_reader::Reader().totalAnalysis = batch_reader::Reader().totalOptimisation = 0;
}
BRUNOK_API double KLBOGetGesamtAnalyse() { return batch_reader::Reader().totalAnalysis; }
BRUNOK_API double KLBOGetGesamtOptimierung() { return batch_reader::Reader().totalOptimisation; }

// Closes the food table ahead of KLBOClose. Further food lines then fail with kFoodInsert, and
// CheckAndGetName leaves out the count of food rows.
BRUNOK_API void KLBOCloseErgVerz() { batch_reader::Reader().foods.reset(); }

BRUNOK_API void KLBOClose() {
  batch_reader::GuardedVoid(__func__, [] { batch_reader::Reader().Close(); });
}
