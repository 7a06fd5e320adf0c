/*
 * Writes recipes and own foods as text blocks for the planner, finds a food's name and portion,
 * and sums foods by key. CKLWriteRecipes goes through a recipe's ingredients, hands own foods to
 * CKLWriteBLSExtensions and then descends into the recipes used as ingredients. Both writers
 * remember the planner keys they have handled, so a key gets at most one block per file. A block's
 * header is held back until there is a first line to go under it. CKLGetBLSChange does its whole
 * look-up in the constructor and leaves the result in its public fields, while CPlannerFoodList
 * stands apart from the writers.
 */
#include "backup/planner_writers.h"

#include <cstdlib>
#include <utility>

#include "clients/planner_aliases.h"
#include "core/module_tag.h"
#include "extensions/own_food_tables.h"
#include "framework/ansi_literal.h"
#include "nutrients/food_keys.h"
#include "nutrients/nutrient_cache.h"
#include "protocols/bls_change.h"
#include "recipes/portion_lookup.h"
#include "records/food_extension_recs.h"
#include "records/food_table_views.h"
#include "records/recipe_recs.h"
#include "records/search_recs.h"
#include "tamsil/tamsil.h"
#include "win/interaction.h"

namespace {

constexpr LONG kWriteFailed = 2302;
// The micro sign as a single byte in the Windows and Latin-1 code pages.
constexpr char kMicro = '\xB5';

// The planner's sums of fatty acids and minerals, in the order written.
struct SumLine {
  const char* text;
  std::vector<std::string> codes;
};
// The text is written as the line's label and the codes are what is added up, so the two must be
// changed together.
const std::vector<SumLine>& SumLines() {
  static const std::vector<SumLine> lines = {
      {"F182+F183", {"F182", "F183"}},
      {"KM+KD", {"KM", "KD"}},
      {"F183+F184+F205+F225+F226", {"F183", "F184", "F205", "F225", "F226"}},
      {"F182+F202+F203+F204+F222+F223+F224", {"F182", "F202", "F203", "F204", "F222", "F223", "F224"}},
  };
  return lines;
}

// The types whose key is read for a code; callers ask this before they look at the code digits or
// the key tail.
bool IsCodeType(char type) {
  return type == '?' || type == 'B' || type == 'R' || type == 'U' || type == 'X' || type == 'b';
}

// The constructors that call this cannot return a failure, so it is left in the file's error flag,
// where Failed finds it.
void OpenOrReport(COutFile& file, const char* path, const char* function) {
  file.Open(path);
  if (!file.IsOpen()) {
    file.error = 1;
    E1(kBrunokModule, function, kWriteFailed, path);
  }
}

// An own food's energies as its nutrient display has them (given, or worked out from its parts), in the code
// table's unit: its value rows pass masses alone, and without these the planner would rate no energy.
constexpr const char* kEnergyCodes[] = {"GJZB", "GJ"};

bool IsEnergyCode(const CString& code) {
  for (const char* energy : kEnergyCodes)
    if (code == energy) return true;
  return false;
}

// Gives an empty list when the cache is not available or has no entry for the food. Codes without
// an index or with a value of 0 or less are left out.
std::vector<std::pair<const char*, double>> EnergiesOf(const CFK& food) {
  std::vector<std::pair<const char*, double>> energies;
  NutrientCacheOpening cache;
  if (!cache.operator->() || !cache->ValueCount()) return energies;
  if (const NutrientVector* values = cache->ReadyEntry(food))
    for (const char* code : kEnergyCodes)
      if (const LONG position = KNutIndex(code); position >= 0 && (*values)[position] > 0)
        energies.emplace_back(code, (*values)[position]);
  return energies;
}

// A block's first line: its tag and planner key, then " ." outside the variation mode, in it the name or,
// without one, the block's kind.
void WriteBlockHeader(COutFile& file, const char* tag, const CFK& planner_key, const char* name, const char* kind) {
  file << tag << planner_key.GetKeyTail().c_str();
  if (KTGetAllowFSVariationMode() == 0)
    file << " .";
  else
    file << " " << (name && *name ? name : kind);
  file << NewLine;
}

// With messages suppressed the text goes to the trace, so that a run is not held up by a box
// waiting for an answer.
void ShowOrTrace(const CString& text) {
  if (KTGetNTSQLSupressMessages() != 0) {
    J(kBrunokModule, (CString("Fehler ") + text).c_str());
    return;
  }
  win::ShowMessageBox(0, text.c_str(), kBrunokModule, MB_OK);
}

}  // namespace

bool IsEmptyOwnFood(const CFK& key) {
  // The type is tested first, because the two characters are taken as the first code digits for
  // own foods only.
  const char type = key.GetTypeChar();
  return (type == 'X' || type == 'b') && key.m_text[8] == '4' && key.m_text[9] == '9';
}

// ---- Own foods ----

CKLWriteBLSExtensions::CKLWriteBLSExtensions(const char* path) : values_(std::make_unique<CBlsExtIRec>(0)) {
  OpenOrReport(file_, path, "CKLWriteBLSExtensions::CKLWriteBLSExtensions");
}

CKLWriteBLSExtensions::~CKLWriteBLSExtensions() { file_.Close(); }

// Splits the text into a leading number and trailing unit letters, then brings g to mg and ng to
// myg. "1,5 g" becomes 1500 mg with 1500000 micrograms; "250 ng" becomes 0.25 myg. A unit such as
// "kJ" ends in a letter outside the set, so it counts as no unit and the result is empty.
CString CKLWriteBLSExtensions::FormatValue(const CString& text, double* micrograms) {
  if (micrograms) *micrograms = 0;
  std::string value = CString(text).Trim(" \t\n\r").str();
  for (char& c : value)
    if (c == ',') c = '.';
  // The number ends at the first character that is neither digit nor point, so a text starting
  // with a sign or "<" yields 0 and is dropped.
  const std::size_t number_end = value.find_first_not_of("0123456789.");
  double number = std::strtod(value.substr(0, number_end).c_str(), nullptr);
  const std::size_t unit_start = value.find_last_not_of(std::string("gnmy") + kMicro);
  std::string unit = unit_start == std::string::npos ? value : value.substr(unit_start + 1);
  if (unit == "g") {
    unit = "mg";
    number *= 1000;
  } else if (unit == std::string(1, kMicro) + "g") {
    unit = "myg";
  } else if (unit == "ng") {
    unit = "myg";
    number *= 0.001;
  }
  if (micrograms) *micrograms = unit == "mg" ? number * 1000 : unit == "myg" ? number : 0.0;
  if (unit.empty() || !(number > 0)) return CString();
  return FormatDouble8(number) + " " + unit.c_str();
}

// Writes the energies, then the usable value rows, then the sums. Without a planner key there is
// nothing to name the block by, so nothing is written.
LONG CKLWriteBLSExtensions::Write(CFK extension, const CFK* planner_key, const char* name) {
  if (IsEmptyOwnFood(extension) || !planner_key) return 0;
  const std::string planner_text = planner_key->RawText();
  if (written_.count(planner_text)) return 0;
  // Marked before the rows are read, so a food without values is not looked up again either.
  written_[planner_text] = true;
  const KeyParts parts = PartsOf(extension);
  if (!RangeOverFoodRows(*values_, extension, parts.Code()) || values_->IsEmpty()) return 0;
  std::vector<double> sums(SumLines().size(), 0.0);
  LONG written = 0;
  // Called before a line is written; the first call writes the header and sets the result to 1, so
  // a food without usable values leaves no empty block.
  const auto header = [&] {
    if (written) return;
    WriteBlockHeader(file_, "BLSE ", *planner_key, name, "BLS-Erweiterung");
    written = 1;
  };
  for (const auto& [code, energy] : EnergiesOf(extension)) {
    header();
    file_ << code << " " << FormatDouble8(energy).c_str() << " " << KNutUnit(code) << NewLine;
  }
  for (BOOL more = values_->First(); more; more = values_->Next()) {
    if (values_->InUse != 1) continue;
    const CString code = CString(values_->NutrientCode).TrimRight();
    // The energies were written above from the cache; a row of the same code would give them
    // twice.
    if (IsEnergyCode(code)) continue;
    double micrograms = 0;
    const CString value = FormatValue(values_->ValueText, &micrograms);
    if (value.IsEmpty() || code == "GKB") continue;
    // There is no stop at the first match, since a code can belong to more than one sum: F183
    // counts in two. Adding in micrograms lets rows in g, mg and ng go together.
    for (std::size_t i = 0; i < SumLines().size(); ++i)
      for (const std::string& member : SumLines()[i].codes)
        if (code == member.c_str()) sums[i] += micrograms;
    header();
    // The sums above compare the table's own code; the translated one is just for the line, and a
    // code without translation is written as it is.
    const char* translated = KNutTranslateCalcNutrients(code.c_str());
    file_ << (translated ? translated : code.c_str()) << " " << value.c_str() << NewLine;
  }
  if (!written) return 0;
  for (std::size_t i = 0; i < SumLines().size(); ++i)
    if (sums[i] > 0) file_ << SumLines()[i].text << " " << FormatDouble8(sums[i]).c_str() << " myg" << NewLine;
  return written;
}

// ---- Recipes ----

CKLWriteRecipes::CKLWriteRecipes(const char* path, CKLWriteBLSExtensions* extensions)
    : ingredients_(std::make_unique<CRezZutRec>(0)), extensions_(extensions) {
  OpenOrReport(file_, path, "CKLWriteRecipes::CKLWriteRecipes");
}

CKLWriteRecipes::~CKLWriteRecipes() { file_.Close(); }

// Works depth first, but finishes a recipe's own block before it starts on the recipes inside it,
// so blocks never interleave.
void CKLWriteRecipes::WriteRecipe(CFK recipe, LONG* recipe_counter, LONG* extension_counter, const CFK* planner_key,
                                  PlannerAliasMap& aliases, const char* name) {
  if (!planner_key) return;
  const std::string planner_text = planner_key->RawText();
  if (written_.count(planner_text)) return;
  // Marked before descending, which also ends the recursion when recipes contain each other.
  written_[planner_text] = true;
  CRezZutRec& rows = *ingredients_;
  const LONG layout = rows.GetLayoutMode();
  if (!rows.IsOpen() || !RangeOverParts(rows, layout, PartsOf(recipe)) || rows.IsEmpty()) return;
  // Nested recipes wait here until the loop is done: ingredients_ is one shared cursor, and a call
  // inside the loop would move it away from this recipe's rows.
  std::vector<CFK> nested;
  bool header = false;
  for (BOOL more = rows.First(); more; more = rows.Next()) {
    const CFK ingredient = KeyOfColumns(layout, rows.ZFKType, rows.ZFKProvider, rows.ZArt, rows.ZGruppe, rows.ZIdent);
    const char type = ingredient.GetTypeChar();
    // Ingredients left out here do not bring up the header, so a recipe made of nothing else gets
    // no block and is not counted.
    if (IsEmptyOwnFood(ingredient) || (type != 'B' && type != 'R' && type != 'X')) continue;
    if (!header) {
      WriteBlockHeader(file_, "RZ ", *planner_key, name, "Rezept");
      header = true;
      if (recipe_counter) ++*recipe_counter;
    }
    // Foods of type B go by their own code, recipes and own foods by the alias that also heads
    // their block.
    const CString code = type == 'B' ? ingredient.GetKeyTail() : aliases.GetAlias(ingredient);
    file_ << "RK " << code.c_str() << " " << rows.Amount << " ." << NewLine;
    if (type == 'R') nested.push_back(ingredient);
    if (type == 'X' && extensions_) {
      const CFK alias_key(code.c_str(), 'b');
      // A result of 1 means the block was written just now, so an own food used in several recipes
      // is counted once.
      if (extensions_->Write(ingredient, &alias_key, nullptr) == 1 && extension_counter) ++*extension_counter;
    }
  }
  for (const CFK& inner : nested) {
    const CString* alias = aliases.AliasOf(inner);
    // A recipe without an alias has no key for its block; it is reported and the others still
    // follow.
    if (!alias) {
      ShowOrTrace(CString(" Fehler bei Write Recipes ") + inner.GetKeyText());
      continue;
    }
    const CFK alias_key(alias->c_str(), 'b');
    WriteRecipe(inner, recipe_counter, extension_counter, &alias_key, aliases, nullptr);
  }
}

// ---- Name and portion of a food ----

CKLGetBLSChange::CKLGetBLSChange(CBlsAendRec& changes, CBlsDatRec& food_table, CBlsKurzRec& short_names,
                                 CBlsExtSRec& extensions, CRezRezRec& recipes, const CFK& key, LONG serving,
                                 LONG second_number)
    : m_serving(serving), m_second_number(second_number) {
  const char type = key.GetTypeChar();
  // Leaves the defaults, a portion of 10 and an empty name, and sets no error.
  if (type == 'U') return;
  const char kind = IsCodeType(type) ? key.m_text[8] : '\0';
  const KeyParts parts = PartsOf(key);
  bool has_name = false, has_portion = false, has_second = false;
  // The user's changes come first; what they leave open is filled in from the serving and then
  // from the food's own table.
  if (changes.IsOpen() && FindOrPrepareChange(changes, key)) {
    if (changes.NameChanged) {
      m_name = changes.UserName;
      has_name = true;
    }
    if (changes.PortionChanged) {
      m_portion = changes.PortionAmount;
      has_portion = true;
    }
    if (changes.ThirdFlag) {
      m_second_portion = changes.ThirdValue;
      has_second = true;
    }
    m_measure = changes.UnitSingular;
    m_second_measure = changes.UnitPlural;
  }
  // A serving overrides a portion the user changed. If it has no weight, the portion counts as
  // unknown again, and the 10 stays only when the tables below give none.
  if (serving > 0) {
    CString singular;
    const double grams =
        GetServingGramsAndUnitNames(parts.type.c_str(), parts.provider.c_str(), parts.art.c_str(), parts.gruppe.c_str(),
                                    parts.ident.c_str(), serving, &singular, nullptr);
    m_portion = grams > 0 ? grams : 10;
    has_portion = grams > 0;
    if (!singular.IsEmpty()) m_measure = singular;
  }
  if (!(has_name && has_portion)) {
    // The first code digit picks the table: 0 a recipe, 2 to 4 an own food, anything else the food
    // table, where name and portion come from two separate tables.
    if (kind == '0') {
      if (recipes.IsOpen() && FindByParts(recipes, recipes.GetLayoutMode(), parts)) {
        if (!has_name) m_name = recipes.RecipeName;
        if (!has_portion) m_portion = recipes.PortionAmount;
      } else {
        SetError(11, key, "REZ_REZ");
      }
    } else if (kind == '2' || kind == '3' || kind == '4') {
      if (extensions.IsOpen() && FindExtension(extensions, parts)) {
        if (!has_name) m_name = extensions.FoodName;
        if (!has_portion) m_portion = extensions.PortionAmount;
      } else {
        SetError(12, key, "BLSEXTS");
      }
    } else {
      if (!has_name) {
        if (short_names.IsOpen() && FindByParts(short_names, short_names.GetLayoutMode(), parts))
          m_name = short_names.ST;
        else
          SetError(13, key, "BLSKURZ");
      }
      if (!has_portion) {
        if (food_table.IsOpen() && food_table.FindKey1(key.GetKeyTail().c_str()))
          m_portion = food_table.GetDataFieldValue(0);
        else
          SetError(14, key, "BLSDAT");
      }
    }
  }
  // Has to come last, because the portion can still change up to here.
  if (!has_second) m_second_portion = m_portion;
}

// Keeps one error: when both name and portion are missing, 14 replaces 13.
void CKLGetBLSChange::SetError(LONG code, const CFK& key, const char* table) {
  m_error = code;
  CString text;
  text.Format(
      "CKLGetBLSChange: Schl\xFC"
      "ssel %s in Tabelle %s nicht gefunden!",
      key.GetKeyText().c_str(), table);
  m_error_text = text.Left(255);
}

// ---- The foods of a period ----

namespace {

// Types without a code are told apart by type and provider alone, so their entries merge whenever
// these two agree.
std::string ListKeyOf(const CFK& key) {
  const char type = key.GetTypeChar();
  return std::string(1, type) + key.GetProvider().str() + (IsCodeType(type) ? key.GetKeyTail().str() : "");
}

}  // namespace

LONG CPlannerFoodList::Add(const IntermediateEntry& entry) {
  const std::string list_key = ListKeyOf(entry.key);
  if (const auto found = by_key_.find(list_key); found != by_key_.end()) {
    // Serving, source value and step stay those of the first entry with this key; the amounts and
    // limits are summed.
    IntermediateEntry& present = *found->second;
    present.amount += entry.amount;
    present.minimum += entry.minimum;
    present.maximum += entry.maximum;
    ++present.merge_count;
    return 0;
  }
  auto added = std::make_unique<IntermediateEntry>();
  added->key = entry.key;
  added->serving = entry.serving;
  added->source_value = entry.source_value;
  added->amount = entry.amount;
  added->minimum = entry.minimum;
  added->maximum = entry.maximum;
  added->step = entry.step;
  added->merge_count = entry.merge_count;
  // The map points at the heap object that entries_ owns, so the pointer holds when the vector
  // grows.
  by_key_[list_key] = added.get();
  entries_.push_back(std::move(added));
  return 1;
}

// The cursor moves forward only, so the list can be read through once; entries appended meanwhile
// are still reached. The entry handed out remains the list's, and a null pointer just skips it.
LONG CPlannerFoodList::Next(IntermediateEntry** entry) {
  if (cursor_ < 0) cursor_ = 0;
  if (cursor_ >= GetCount()) return 0;
  if (entry) *entry = entries_[static_cast<std::size_t>(cursor_)].get();
  ++cursor_;
  return 1;
}
