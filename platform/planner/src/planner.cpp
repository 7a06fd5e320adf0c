// The planner stand-in's analysis and optimisation over the hand-off files.
#include "planner/planner.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <stdexcept>

#include "dbengine/cursor.h"
#include "dbengine/dbengine.h"
#include "framework/host_path.h"
#include "fuzzyset/fuzzyset.h"
#include "tamsil/tamsil.h"

namespace planner {
namespace {

namespace fs = std::filesystem;

// A recipe met at this depth ends the run as a bad line: menu foods stand at depth 0, so ten
// recipes may lie one inside the other. The limit is also what ends a recipe that contains itself.
constexpr int kDeepestNesting = 10;

// Ends the run with its error code.
struct Failure {
  // A value of Error; PlanRun catches the exception and turns it into the "ER" line.
  int code;
};

// Splits at white space, so the CR of a CR LF line end disappears and a blank line gives no words.
std::vector<std::string> Words(const std::string& line) {
  std::vector<std::string> words;
  std::istringstream in(line);
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

// The whole word must be a number with a decimal point: "1,5" stops at the comma and is a bad
// line. from_chars also reads "inf" and "nan", hence the check for a finite value.
double Number(const std::string& text) {
  double value = 0;
  const char* end = text.data() + text.size();
  const auto [at, error] = std::from_chars(text.data(), end, value);
  if (error != std::errc() || at != end || !std::isfinite(value)) throw Failure{kBadLine};
  return value;
}

// The lines' words of a hand-off file; a missing file ends the run with 1 unless it may be missing.
std::vector<std::vector<std::string>> ReadLines(const fs::path& path, bool optional) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    // A file that exists but cannot be opened fails the run even when it is optional.
    if (optional && !fs::exists(path)) return {};
    throw Failure{kFileMissing};
  }
  std::vector<std::vector<std::string>> lines;
  for (std::string line; std::getline(in, line);) {
    std::vector<std::string> words = Words(line);
    if (!words.empty()) lines.push_back(std::move(words));
  }
  // The loop ends at the end of the file and on a read error alike; bad() tells them apart, so
  // that a file read halfway is not taken as complete.
  if (in.bad()) throw Failure{kFileMissing};
  return lines;
}

// Lets the callers index words up to count - 1. Further words on the line are accepted here.
void NeedWords(const std::vector<std::string>& words, std::size_t count) {
  if (words.size() < count) throw Failure{kBadLine};
}

// The code table's unit as the result file writes it: "µ" as "my". A code the table does not know is a bad
// line of the file that names it.
std::string UnitOf(const std::string& code) {
  const char* known = KNutUnit(code.c_str());
  if (!known) throw Failure{kBadLine};
  std::string unit = known;
  // The two-byte UTF-8 form must come before the single byte: the single byte is also the second
  // half of that form, and replacing it first would leave a stray \xC2 before "my".
  for (const std::string micro : {"\xC2\xB5", "\xB5"})
    for (std::size_t at = unit.find(micro); at != std::string::npos; at = unit.find(micro))
      unit.replace(at, micro.size(), "my");
  return unit;
}

// The unit as a result field writes it. The reader takes only the characters "0123456789.,kKmMyYjJgGBE " in a
// value field and scales by the unit's prefix alone, so the unit is cut at its first other character: "kcal"
// is written "k" (its value in kcal), "%" and "mg/dl" as "" and "mg".
std::string FieldUnit(const std::string& code) {
  const std::string unit = UnitOf(code);
  return unit.substr(0, unit.find_first_not_of("kKmMyYjJgGBE"));
}

// Mass units in grams. 0 stands for a unit that is no mass, which InUnitOf takes as the sign not
// to convert.
double GramsPer(const std::string& unit) {
  if (unit == "kg") return 1000;
  if (unit == "g") return 1;
  if (unit == "mg") return 1e-3;
  if (unit == "myg") return 1e-6;
  if (unit == "ng") return 1e-9;
  return 0;
}

// A value given in one unit, in the code table's unit of its code; units that are no masses stay as given.
double InUnitOf(const std::string& code, double value, const std::string& unit) {
  // 5 mg for a code kept in myg becomes 5 * 1e-3 / 1e-6 = 5000. UnitOf throws for an unknown code,
  // so even a value that needs no conversion must carry a known one.
  const double from = GramsPer(unit), to = GramsPer(UnitOf(code));
  return from > 0 && to > 0 ? value * from / to : value;
}

// A derived code turned back from its formula ("F182+F183" to its code).
std::string CodeOf(const std::string& formula) {
  // A writable copy ending in NUL, so that the call cannot change the caller's formula.
  std::vector<char> text(formula.begin(), formula.end());
  text.push_back('\0');
  return KNutTranslateCalcNutrientsFormula2Code(text.data());
}

// A range a food is varied over for a plot.
struct Range {
  // Set once a "V2" or "V3" line was read; the three numbers cannot show this, as 0 0 0 is a valid
  // range of one amount.
  bool given = false;
  double lower = 0, upper = 0, step = 0;
};

// A food of the menu file. The content it inherits stays empty here: Run::Files fills it in the
// Portion copies it hands to Core.
struct Food : Portion {
  std::string alias;
  Range vary_2d, vary_3d;
};

// The grid limit counts per food, so a 3D plot rates at most 100 * 100 = 10000 combinations.
constexpr std::size_t kMostPlotAmounts = 1000, kMostGridAmounts = 100;

// The amounts of a range from lower to upper, no more than most of them.
std::vector<double> AmountsOf(const Range& range, std::size_t most) {
  // The bounds may come in either order. A step of 0 or less becomes the whole width, which gives
  // both ends; a range of no width gives its single amount.
  const double low = std::min(range.lower, range.upper), high = std::max(range.lower, range.upper);
  double step = range.step > 0 ? range.step : high - low;
  if (!(step > 0)) return {low};
  // 0 to 5000 in steps of 1 would be 5001 amounts; with most = 1000 the step becomes 5000 / 999,
  // about 5.005, and the last amount still falls on the upper end.
  if ((high - low) / step + 1 > static_cast<double>(most)) step = (high - low) / static_cast<double>(most - 1);
  std::vector<double> amounts;
  for (std::size_t i = 0; amounts.size() < most; ++i) {
    // Multiplied from the lower end instead of added up, so rounding errors do not pile up. The
    // small tolerance below keeps an upper end that rounding has pushed slightly too high.
    const double amount = low + static_cast<double>(i) * step;
    if (amount > high + step * 1e-9) break;
    amounts.push_back(amount);
  }
  return amounts;
}

using Definition = Criterion;

// One "RK" line. Content divides by the sum of a recipe's amounts, so what counts is their
// proportion.
struct Ingredient {
  std::string alias;
  double amount = 0;
};

// The food table's numeric columns by food key and field name, read completely in the constructor.
// A table that cannot be opened, or that has no text field "SBLS" to find foods by, ends the run
// as a missing file.
class FoodTable {
 public:
  // Keeps the rows of the wanted keys only: a run needs a handful of the table's foods.
  FoodTable(const std::string& path, const std::set<std::string>& wanted) {
    if (!dbengine::EngineStarted()) dbengine::InitEngine();
    std::unique_ptr<dbengine::Cursor> cursor;
    if (path.empty() || dbengine::OpenTable(framework::HostPath(path), "DBASE", {true, false}, cursor) != 0)
      throw Failure{kFileMissing};
    int key = -1;
    for (const dbengine::FieldDesc& field : cursor->Fields())
      if (field.name == "SBLS" && field.IsText()) key = field.number;
    if (key < 0) throw Failure{kFileMissing};
    dbengine::Record record = cursor->NewRecord();
    cursor->SetToBegin();
    while (cursor->Next(&record) == 0) {
      const std::string food = dbengine::GetText(record, static_cast<std::uint16_t>(key));
      if (!wanted.count(food)) continue;
      // The row is made before its values are read, so a food whose fields are all blank is still
      // known. For a key that occurs twice, the later record's values replace the earlier ones.
      std::map<std::string, double>& row = rows_[food];
      for (const dbengine::FieldDesc& field : cursor->Fields()) {
        if (field.type != dbengine::FieldType::float64) continue;
        double value = 0;
        bool blank = true;
        record.Get(field.number, &value, &blank);
        // A blank field gets no entry, and Content counts a code without an entry as 0.
        if (!blank) row[field.name] = value;
      }
    }
  }

  // Null means the table has no such food. The pointer is good as long as the table lives.
  const std::map<std::string, double>* Row(const std::string& key) const {
    const auto found = rows_.find(key);
    return found == rows_.end() ? nullptr : &found->second;
  }

 private:
  std::map<std::string, std::map<std::string, double>> rows_;
};

// The rating and the bounded optimisation of amounts of foods whose contents are known, shared by the runs
// over hand-off files and the runs over foods held in memory.
class Core {
 public:
  // Keeps references to the definitions, foods and options, which must outlive the Core. days must
  // be above 0, as the intakes are divided by it, and each food needs one content value per
  // definition, since nothing is checked here.
  Core(const std::vector<Definition>& definitions, const std::vector<Portion>& foods, double days,
       const Options& options)
      : definitions_(definitions), foods_(foods), days_(days), options_(options) {}

  // Hands the mark settings and each criterion's limits to the FUZZYSET library, with criterion j
  // in slot j. It must run before Rating, MarkOf or Optimise, which find the curves by slot number
  // and do not set them up themselves.
  void SetUpCurves() const {
    // Indexed by the value of Mark, so the order here and the order of the enum must change
    // together.
    static const short kOperators[] = {1, 2, 3, 4, 5, 6};
    // The parameter goes to the one operator that uses it; for the other marks both values are 0.
    const auto lp = static_cast<float>(options_.mark == Mark::power ? options_.parameter : 0);
    const auto sw3 = static_cast<float>(options_.mark == Mark::swiss ? options_.parameter : 0);
    FUZZYSET_SetGlobals(kOperators[static_cast<int>(options_.mark)], lp, sw3, options_.curve,
                        static_cast<float>(options_.start_slope), static_cast<float>(options_.end_slope));
    for (std::size_t j = 0; j < definitions_.size(); ++j) {
      const double* l = definitions_[j].limits;
      FUZZYSET_SelectIndex(static_cast<LONG>(j));
      FUZZYSET_SetParameters(definitions_[j].limit ? 1 : 0, l[0], l[1], l[2], l[3], l[4]);
    }
  }

  // Intake per day by criterion. Amounts are grams over all days and contents are per 100 g: 300 g
  // at 20 per 100 g over 2 days add 300 / 100 * 20 / 2 = 30.
  std::vector<double> Intakes(const std::vector<double>& amounts) const {
    std::vector<double> intake(definitions_.size());
    for (std::size_t i = 0; i < foods_.size(); ++i)
      for (std::size_t j = 0; j < definitions_.size(); ++j)
        intake[j] += amounts[i] / 100 * foods_[i].content[j] / days_;
    return intake;
  }

  // The slot must be selected before each reading, because the value call takes no index and other
  // calls may have left another slot selected.
  static double Rating(std::size_t j, double intake) {
    FUZZYSET_SelectIndex(static_cast<LONG>(j));
    return FUZZYSET_GetValueAt(intake);
  }

  // Joins the ratings of the switched-on criteria into one mark. At least one must be on, as the
  // minimum of an empty list would be read otherwise; Run::Files and Rate check this beforehand.
  double MarkOf(const std::vector<double>& intake) const {
    std::vector<double> r;
    for (std::size_t j = 0; j < definitions_.size(); ++j)
      if (definitions_[j].on) r.push_back(std::clamp(Rating(j, intake[j]), 0.0, 1.0));
    const double n = static_cast<double>(r.size());
    // Harmonic, geometric and power marks would divide by zero or take the logarithm of zero, so
    // one rating of 0 makes the whole mark 0 there.
    const bool any_zero = std::any_of(r.begin(), r.end(), [](double v) { return v <= 0; });
    const double p = options_.parameter;
    double sum = 0;
    switch (options_.mark) {
      case Mark::min_harmonic:
        return xyFUZZYSET_TotalFuzzyMinHarmonic(r.data(), static_cast<LONG>(r.size()));
      case Mark::harmonic:
        if (any_zero) return 0;
        // Ratings 0.5 and 1 give 2 / (2 + 1) = 0.667, below their average of 0.75: low ratings
        // weigh more.
        for (double v : r) sum += 1 / v;
        return n / sum;
      case Mark::minimum:
        return *std::min_element(r.begin(), r.end());
      case Mark::geometric:
        if (any_zero) return 0;
        // Works through logarithms instead of a product: 0.25 and 1 give exp(ln(0.25) / 2) = 0.5.
        for (double v : r) sum += std::log(v);
        return std::exp(sum / n);
      case Mark::power:
        // An exponent of 0 or less has no use in the formula below and falls back to the lowest
        // rating. With p = 1 the formula equals the harmonic mark; a larger p draws it towards the
        // lowest rating.
        if (any_zero || p <= 0) return any_zero ? 0 : *std::min_element(r.begin(), r.end());
        for (double v : r) sum += std::pow(v, -p);
        return std::pow(sum / n, -1 / p);
      case Mark::swiss:
        if (p <= 0) return *std::min_element(r.begin(), r.end());
        // Averages the distances from a full rating. p = 1 gives the plain average; with p = 2,
        // ratings 1 and 0 give 1 - sqrt(0.5) = 0.293. A rating of 0 needs no special case here.
        for (double v : r) sum += std::pow(1 - v, p);
        return 1 - std::pow(sum / n, 1 / p);
    }
    return 0;
  }

  // Hill climbing in STEP moves within MIN and MAX; gives DI.
  double Optimise(std::vector<double>& amounts) const {
    // The amounts after they were brought within MIN and MAX, from which the distance is measured.
    // An IST of 50 with a MIN of 100 starts at 100, and those 50 g do not count in DI.
    std::vector<double> start;
    for (std::size_t i = 0; i < foods_.size(); ++i) {
      const Portion& food = foods_[i];
      const double low = std::min(food.minimum, food.maximum), high = std::max(food.minimum, food.maximum);
      amounts[i] = std::clamp(food.ist, low, high);
      start.push_back(amounts[i]);
    }
    std::vector<double> intake = Intakes(amounts);
    double mark = MarkOf(intake);
    // Each round tries one step up and one step down for each food and carries out the single best
    // move. It ends at the first point where no such move gains enough, so a better mark that
    // needs two foods to change together is not found.
    for (int move = 0; move < kMostMoves; ++move) {
      // Starting from the least gain makes the mark rise with every move, so the search cannot go
      // back and forth between equal amounts.
      double best_gain = kLeastGain, best_mark = mark;
      std::size_t best_food = foods_.size();
      double best_step = 0;
      for (std::size_t i = 0; i < foods_.size(); ++i) {
        const Portion& food = foods_[i];
        // A food without a positive step keeps its amount, though it was still brought within its
        // bounds above.
        if (!(food.step > 0)) continue;
        const double low = std::min(food.minimum, food.maximum), high = std::max(food.minimum, food.maximum);
        for (const double step : {food.step, -food.step}) {
          const double to = amounts[i] + step;
          // The tolerance lets a sum of steps that is slightly off through rounding still reach
          // the bound itself.
          if (to < low - 1e-9 || to > high + 1e-9) continue;
          std::vector<double> moved = intake;
          // Adds just this food's change to the current intake, which spares summing over all
          // foods for each candidate.
          for (std::size_t j = 0; j < definitions_.size(); ++j) moved[j] += step / 100 * foods_[i].content[j] / days_;
          const double candidate = MarkOf(moved);
          // A strict comparison: between equal gains the earlier food wins, and for one food the
          // step up wins over the step down.
          if (candidate - mark > best_gain) {
            best_gain = candidate - mark, best_mark = candidate;
            best_food = i, best_step = step;
          }
        }
      }
      if (best_food == foods_.size()) break;
      amounts[best_food] += best_step;
      // Summed afresh from the amounts, so that the rounding of the trial additions does not build
      // up over many moves.
      intake = Intakes(amounts);
      mark = best_mark;
    }
    double distance = 0;
    for (std::size_t i = 0; i < foods_.size(); ++i) {
      // Example: 150 g moved with an HDS of 100 over 3 days adds 150 / 100 / 3 = 0.5. A food with
      // neither HDS nor STEP adds nothing.
      const double unit = foods_[i].hds > 0 ? foods_[i].hds : foods_[i].step;
      if (unit > 0) distance += std::fabs(amounts[i] - start[i]) / unit;
    }
    return distance / days_;
  }

 private:
  const std::vector<Definition>& definitions_;
  const std::vector<Portion>& foods_;
  double days_;
  const Options& options_;
};

// One run over a folder: the Read methods fill the members, Files works out the contents and
// passes them to Core, and the output methods format what Core gives. The readers append to foods_
// and definitions_, so an object is good for one call of Files or Text.
class Run {
 public:
  Run(const fs::path& folder, const Options& options) : folder_(folder), options_(options) {}

  std::string Text() { return Files().result; }

  RunFiles Files() {
    // The first failure ends the run, so this order decides which error code is reported when
    // several files are bad.
    ReadMenuPlan();
    ReadMenu();
    ReadRecipes();
    ReadExtensions();
    ReadProfile();
    // Also true when the profile has no "IS" line at all. MarkOf relies on this check.
    if (std::none_of(definitions_.begin(), definitions_.end(), [](const Definition& d) { return d.on; }))
      throw Failure{kNothingSwitchedOn};
    // The aliases may also name recipes or own foods; those simply find no row in the table. The
    // table must open even when no food comes from it.
    std::set<std::string> wanted;
    for (const Food& food : foods_) wanted.insert(food.alias);
    for (const auto& [alias, ingredients] : recipes_)
      for (const Ingredient& ingredient : ingredients) wanted.insert(ingredient.alias);
    const FoodTable table(options_.food_table, wanted);
    // Points to a local object, so Content may be called only while this method runs.
    table_ = &table;
    std::vector<Portion> portions;
    for (const Food& food : foods_) {
      // Copies just the Portion part of the food. The contents are then added in the order of
      // definitions_, the order by which Core matches content[j] to criterion j.
      portions.push_back(food);
      for (const Definition& definition : definitions_)
        portions.back().content.push_back(Content(food.alias, definition.code, 0));
    }
    const Core core(definitions_, portions, days_, options_);
    core.SetUpCurves();
    std::vector<double> analysed, optimised;
    for (const Food& food : foods_) analysed.push_back(food.ist);
    // Without optimising, both lists stay equal, so DI is 0 and the values before and after agree.
    optimised = analysed;
    double distance = 0;
    if (options_.optimise) distance = core.Optimise(optimised);
    // The plots vary the amounts of the menu file, not the optimised ones.
    return {Output(core, analysed, optimised, distance), Plot2D(core, analysed), Plot3D(core, analysed)};
  }

 private:
  void ReadMenuPlan() {
    for (const auto& words : ReadLines(folder_ / "MENPLAN.MPL", false))
      if (words[0] == "TG") {
        NeedWords(words, 2);
        // Fewer than one day counts as one, which also keeps the divisor of the intakes above 0.
        // The last "TG" line wins.
        days_ = std::max(1.0, Number(words[1]));
      }
  }

  // An "SP" line opens a food and the lines after it set its values until the next "SP". A value
  // line before the first food or with an unknown tag is a bad line; a repeated tag overwrites the
  // earlier value.
  void ReadMenu() {
    for (const auto& words : ReadLines(folder_ / "MENU.MEN", false)) {
      const std::string& tag = words[0];
      if (tag == "ME") continue;
      NeedWords(words, 2);
      if (tag == "SP") {
        // An alias listed twice makes two separate foods, each with its own amount, bounds and
        // result line.
        foods_.emplace_back();
        foods_.back().alias = words[1];
        continue;
      }
      if (foods_.empty()) throw Failure{kBadLine};
      Food& food = foods_.back();
      if (tag == "V2" || tag == "V3") {
        NeedWords(words, 4);
        (tag == "V2" ? food.vary_2d : food.vary_3d) = {true, Number(words[1]), Number(words[2]), Number(words[3])};
        continue;
      }
      const double value = Number(words[1]);
      if (tag == "IST")
        food.ist = value;
      else if (tag == "STEP")
        food.step = value;
      else if (tag == "HDS")
        food.hds = value;
      else if (tag == "MIN")
        food.minimum = value;
      else if (tag == "MAX")
        food.maximum = value;
      else
        throw Failure{kBadLine};
    }
  }

  void ReadRecipes() {
    std::vector<Ingredient>* recipe = nullptr;
    for (const auto& words : ReadLines(folder_ / "REZEPT.REZ", true)) {
      NeedWords(words, 2);
      if (words[0] == "RZ") {
        // The pointer stays valid while more recipes are added, since a std::map does not move its
        // values. Clearing the list makes a repeated "RZ" replace the earlier recipe.
        recipe = &recipes_[words[1]];
        recipe->clear();
      } else if (words[0] == "RK" && recipe) {
        NeedWords(words, 3);
        recipe->push_back({words[1], Number(words[2])});
      } else {
        throw Failure{kBadLine};
      }
    }
  }

  // Reads own foods: "BLSE" names the food, and each line after it gives a code, a value and a
  // unit. A repeated "BLSE" starts that food over.
  void ReadExtensions() {
    std::map<std::string, double>* food = nullptr;
    for (const auto& words : ReadLines(folder_ / "SPEISEN.EXT", true)) {
      NeedWords(words, 2);
      if (words[0] == "BLSE") {
        food = &extensions_[words[1]];
        food->clear();
        continue;
      }
      if (!food) throw Failure{kBadLine};
      NeedWords(words, 3);
      (*food)[words[0]] = InUnitOf(words[0], Number(words[1]), words[2]);
    }
  }

  void ReadProfile() {
    for (const auto& words : ReadLines(folder_ / "ESSER.ESS", false)) {
      const std::string& tag = words[0];
      if (tag == "RE" || tag == "ES" || tag == "MA" || tag == "DI" || tag == "VK") continue;
      if (tag == "IS") {
        // IS code . switch LIMIT|NORM and up to five limits.
        NeedWords(words, 6);
        if (words[4] != "LIMIT" && words[4] != "NORM") throw Failure{kBadLine};
        // The third word is not read, and a switch other than "1" leaves the criterion off.
        Definition definition{words[1], words[3] == "1", words[4] == "LIMIT"};
        // Limits that are not given stay 0, and words after the fifth limit are ignored. The check
        // for six words guarantees that REF is there.
        for (std::size_t i = 5; i < words.size() && i < 10; ++i) definition.limits[i - 5] = Number(words[i]);
        definitions_.push_back(definition);
      } else if (tag == "SH") {
        NeedWords(words, 5);
        // Acts on the "IS" lines read so far, so a shift must follow its criterion in the file.
        Shift(words[1], Number(words[2]), Number(words[3]), Number(words[4]));
      } else {
        throw Failure{kBadLine};
      }
    }
  }

  // REF becomes v within min and max; LOW, UPPER and BAD move by as much.
  void Shift(const std::string& code, double v, double minimum, double maximum) {
    for (Definition& definition : definitions_) {
      // The shift may name the criterion as the profile writes it or by the code of its formula.
      // Every match is moved, and a code without a match changes nothing.
      if (definition.code != code && CodeOf(definition.code) != code) continue;
      const double ref = std::clamp(v, std::min(minimum, maximum), std::max(minimum, maximum));
      const double by = ref - definition.limits[0];
      // With REF 50, LOW 40, UPPER 70 and BAD 0, a shift to 60 gives 60, 50, 80 and 0: a limit of
      // 0 counts as not set, except for REF. The fifth limit, NULL, stays where it is.
      for (int i = 0; i < 4; ++i)
        if (i == 0 || definition.limits[i] != 0) definition.limits[i] += by;
    }
  }

  // Content per 100 g of a food, recipe or own food.
  double Content(const std::string& alias, const std::string& code, int depth) {
    // A formula is the sum of its parts, looked up at the same depth because no recipe was
    // entered. Below this point the code is a single one, so the kept results are single codes
    // too.
    if (code.find('+') != std::string::npos) {
      double sum = 0;
      std::istringstream parts(code);
      for (std::string part; std::getline(parts, part, '+');)
        if (!part.empty()) sum += Content(alias, part, depth);
      return sum;
    }
    // An alias is looked for among the recipes first, then the own foods, then the food table; the
    // first that knows it decides.
    if (const auto recipe = recipes_.find(alias); recipe != recipes_.end()) {
      if (depth >= kDeepestNesting) throw Failure{kBadLine};
      // Each recipe is worked out once a code and kept with the depth of the recipes below it, so that a
      // recipe named many times over is not expanded again each time.
      const auto kept = worked_out_.find({alias, code});
      if (kept != worked_out_.end()) {
        // The kept result must fail wherever a fresh expansion would: a recipe with 3 levels below
        // it, met at depth 7, would reach depth 10.
        if (depth + kept->second.levels >= kDeepestNesting) throw Failure{kBadLine};
        return kept->second.content;
      }
      double amount = 0, sum = 0;
      int levels = 0;
      for (const Ingredient& ingredient : recipe->second) {
        amount += ingredient.amount;
        // The mean weighted by amount: 200 g at 10 and 100 g at 4 give (2000 + 400) / 300 = 8 per
        // 100 g.
        sum += ingredient.amount * Content(ingredient.alias, code, depth + 1);
        // Foods that are not recipes have no entry here and add no level.
        if (const auto inner = worked_out_.find({ingredient.alias, code}); inner != worked_out_.end())
          levels = std::max(levels, inner->second.levels + 1);
      }
      const double content = amount > 0 ? sum / amount : 0;
      // Stored after all ingredients are done, so a recipe that contains itself finds no entry on
      // the way down and runs into the depth limit.
      worked_out_[{alias, code}] = {content, levels};
      return content;
    }
    if (const auto own = extensions_.find(alias); own != extensions_.end()) {
      const auto value = own->second.find(code);
      // A code the own food does not list counts as 0; the food table is not asked for it.
      return value == own->second.end() ? 0 : value->second;
    }
    const std::map<std::string, double>* row = table_->Row(alias);
    // No recipe, no own food and no row: the alias is unknown, which ends the whole run.
    if (!row) throw Failure{kUnknownFood};
    const auto value = row->find(code);
    return value == row->end() ? 0 : value->second;
  }

  // Builds ESSER.BO for a run without errors: the "ER" line with 0, distance, marks, one "IS" line
  // per criterion including those switched off, and one "SP" line per food in menu order.
  std::string Output(const Core& core, const std::vector<double>& analysed, const std::vector<double>& optimised,
                     double distance) const {
    const std::vector<double> before = core.Intakes(analysed), after = core.Intakes(optimised);
    std::string text = Line("ER %12d", 0) + Line("DI %12.3f", distance) +
                       Line("PW %12.4f %12.4f", core.MarkOf(before), core.MarkOf(after));
    for (std::size_t j = 0; j < definitions_.size(); ++j) {
      const Definition& definition = definitions_[j];
      const std::string code = CodeOf(definition.code), unit = FieldUnit(code);
      // The strings from Value are temporaries that live until Line returns, so their c_str
      // pointers hold. The ratings are printed as the curve gives them, without the clamping
      // MarkOf applies.
      text += Line("IS %-5s %c %12s %12s     %7.4f  %12s      %7.4f", code.c_str(), definition.limit ? '<' : ' ',
                   Value(definition.limits[0], unit).c_str(), Value(before[j], unit).c_str(),
                   Core::Rating(j, before[j]), Value(after[j], unit).c_str(), Core::Rating(j, after[j]));
    }
    for (std::size_t i = 0; i < foods_.size(); ++i)
      text += Line("SP %-7s %12.3f %12.3f", foods_[i].alias.c_str(), analysed[i], optimised[i]);
    return text;
  }

  // The analysis again with the foods of the 2D lines at each amount of their range.
  std::string Plot2D(const Core& core, const std::vector<double>& analysed) const {
    std::vector<std::size_t> varied;
    for (std::size_t i = 0; i < foods_.size(); ++i)
      if (foods_[i].vary_2d.given) varied.push_back(i);
    if (varied.empty()) return {};
    std::string text = "2D";
    for (const std::size_t i : varied) text += "\t" + foods_[i].alias;
    text += "\r\n";
    std::vector<double> amounts = analysed;
    // The range of the first varied food serves all of them; the ranges on the other foods' "V2"
    // lines are not used. MIN and MAX do not limit the amounts here.
    for (const double amount : AmountsOf(foods_[varied.front()].vary_2d, kMostPlotAmounts)) {
      for (const std::size_t i : varied) amounts[i] = amount;
      text += Line("%.6g\t%.4f", amount, core.MarkOf(core.Intakes(amounts)));
    }
    return text;
  }

  // The analysis again over the grid of the two foods of the 3D lines.
  std::string Plot3D(const Core& core, const std::vector<double>& analysed) const {
    std::vector<std::size_t> varied;
    for (std::size_t i = 0; i < foods_.size(); ++i)
      if (foods_[i].vary_3d.given) varied.push_back(i);
    // With one food or more than two there is no grid, and the empty text means that no plot is
    // written.
    if (varied.size() != 2) return {};
    const std::size_t a = varied[0], b = varied[1];
    std::string text = "3D\t" + foods_[a].alias + "\t" + foods_[b].alias + "\r\n";
    std::vector<double> amounts = analysed;
    // The food that comes first in the menu varies slowest, so the lines come in blocks of one
    // first amount each.
    for (const double first : AmountsOf(foods_[a].vary_3d, kMostGridAmounts))
      for (const double second : AmountsOf(foods_[b].vary_3d, kMostGridAmounts)) {
        amounts[a] = first, amounts[b] = second;
        text += Line("%.6g\t%.6g\t%.4f", first, second, core.MarkOf(core.Intakes(amounts)));
      }
    return text;
  }

  // Three decimals and the unit, fewer decimals where the field's 12 characters would not hold it.
  static std::string Value(double value, const std::string& unit) {
    // Anything that would round to zero becomes exactly 0, so that a small negative value does not
    // print as "-0.000".
    if (std::fabs(value) < 0.0005) value = 0;
    std::string text;
    // 12345678.9 in mg takes 14 characters with three decimals and 13 with two, and fits the 12
    // with one. A value too long even without decimals is written in full.
    for (int decimals = 3; decimals >= 0; --decimals) {
      text = Line("%.*f%s", decimals, value, unit.c_str());
      // Takes off the CR LF that Line appends.
      text.resize(text.size() - 2);
      if (text.size() <= 12) break;
    }
    return text;
  }

  // One line of the result, however long its values make it (a long alias, a huge amount).
  template <typename... Values>
  static std::string Line(const char* format, Values... values) {
    // The first call just measures, the second writes; the extra character holds the closing NUL,
    // which pop_back removes. The values must match the format and be plain C types, so strings go
    // in as c_str().
    const int length = std::snprintf(nullptr, 0, format, values...);
    std::string line(static_cast<std::size_t>(std::max(length, 0)) + 1, '\0');
    std::snprintf(line.data(), line.size(), format, values...);
    line.pop_back();
    return line + "\r\n";
  }

  fs::path folder_;
  // A reference, so the caller's options must outlive the run.
  const Options& options_;
  double days_ = 1;
  std::vector<Food> foods_;
  std::map<std::string, std::vector<Ingredient>> recipes_;
  std::map<std::string, std::map<std::string, double>> extensions_;
  // In profile order, which gives the index j for contents, curve slots, intakes and result lines.
  std::vector<Definition> definitions_;
  const FoodTable* table_ = nullptr;
  struct WorkedOut {
    double content = 0;
    int levels = 0;  // of recipes below it
  };
  // Keyed by alias and single code.
  std::map<std::pair<std::string, std::string>, WorkedOut> worked_out_;
};

// Empty text succeeds and leaves value untouched, so the caller's preset stands: "-o" alone keeps
// the parameter 1.
bool ParameterOf(const std::string& text, double& value) {
  if (text.empty()) return true;
  const char* end = text.data() + text.size();
  const auto [at, error] = std::from_chars(text.data(), end, value);
  return error == std::errc() && at == end && std::isfinite(value);
}

// "m1.50" or "p2.00".
bool SlopeOf(const std::string& text, double& value) {
  // At least one character must follow the letter; otherwise ParameterOf would accept the empty
  // rest and a bare "m" would pass as a slope.
  if (text.size() < 2 || (text[0] != 'm' && text[0] != 'p')) return false;
  if (!ParameterOf(text.substr(1), value)) return false;
  if (text[0] == 'm') value = -value;
  return true;
}

}  // namespace

// Starts from the defaults whatever options held before, and a later switch overrides an earlier
// one. On false, options keeps what was read up to the unknown word.
bool ParseArguments(const std::vector<std::string>& words, Options& options, std::string& message) {
  options = Options();
  for (std::size_t i = 0; i < words.size(); ++i) {
    const std::string& word = words[i];
    if (word.empty()) continue;
    if (word[0] != '-') {
      options.food_table = word;  // the last plain word
      continue;
    }
    const std::string rest = word.size() > 2 ? word.substr(2) : std::string();
    // A lone "-" has no letter to switch on; it goes to the default case and is refused.
    bool good = word.size() >= 2;
    switch (good ? word[1] : '\0') {
      case 'a':
        options.optimise = false;
        break;
      case 'b':
        options.optimise = true;
        break;
      case 'j':
        options.mark = Mark::min_harmonic;
        break;
      case 'h':
        options.mark = Mark::harmonic;
        break;
      case 'n':
        options.mark = Mark::minimum;
        break;
      case 'g':
        options.mark = Mark::geometric;
        break;
      case 'o':
      case 'e':
        options.mark = word[1] == 'o' ? Mark::power : Mark::swiss;
        options.parameter = 1;
        good = ParameterOf(rest, options.parameter);
        break;
      case 'q':
        options.curve = 1;
        break;
      case 'p':
        options.curve = 2;
        break;
      case 'y': {
        // "-ym1.50_p2.00" gives a start slope of -1.5 and an end slope of 2. Without the
        // underscore the switch is refused.
        const std::size_t cut = rest.find('_');
        options.curve = 4;
        good = cut != std::string::npos && SlopeOf(rest.substr(0, cut), options.start_slope) &&
               SlopeOf(rest.substr(cut + 1), options.end_slope);
        break;
      }
      case 'v':
        break;  // variation: nothing to do here
      default:
        good = false;
    }
    if (!good) {
      message = "Unbekannter Schalter " + word;
      return false;
    }
  }
  return true;
}

Rated Rate(const std::vector<Criterion>& criteria, const std::vector<Portion>& foods, double days,
           const Options& options) {
  // Core indexes the contents without checking, so the sizes must be settled before it is built.
  for (const Portion& food : foods)
    if (food.content.size() != criteria.size()) throw std::invalid_argument("content per criterion");
  if (std::none_of(criteria.begin(), criteria.end(), [](const Criterion& c) { return c.on; }))
    throw std::invalid_argument("no criterion switched on");
  // The order of the arguments matters: std::max keeps the first one when the comparison fails, so
  // days that are not a number count as 1 too.
  const Core core(criteria, foods, std::max(1.0, days), options);
  core.SetUpCurves();
  Rated rated;
  std::vector<double> analysed;
  for (const Portion& food : foods) analysed.push_back(food.ist);
  // Without optimising, these stay at IST even where that lies outside MIN and MAX.
  rated.amounts = analysed;
  if (options.optimise) rated.distance = core.Optimise(rated.amounts);
  rated.intake_before = core.Intakes(analysed);
  rated.intake_after = core.Intakes(rated.amounts);
  rated.mark_before = core.MarkOf(rated.intake_before);
  rated.mark_after = core.MarkOf(rated.intake_after);
  // Criteria that are switched off are rated here too, though they do not enter the marks.
  for (std::size_t j = 0; j < criteria.size(); ++j) {
    rated.rating_before.push_back(Core::Rating(j, rated.intake_before[j]));
    rated.rating_after.push_back(Core::Rating(j, rated.intake_after[j]));
  }
  return rated;
}

std::string Plan(const std::string& folder, const Options& options) { return PlanRun(folder, options).result; }

// Turns a Failure from any stage into a result with just the error line and no plots; other
// exceptions pass to the caller.
RunFiles PlanRun(const std::string& folder, const Options& options) {
  try {
    return Run(framework::HostPath(folder), options).Files();
  } catch (const Failure& failure) {
    char line[32];
    std::snprintf(line, sizeof line, "ER %12d\r\n", failure.code);
    return {line, {}, {}};
  }
}

namespace {

// The file complete under another name, then renamed into place.
bool WriteWhole(const fs::path& dir, const char* name, const std::string& text) {
  // The part file lies in the same folder, so the rename stays within one file system and a reader
  // finds either the old file or the whole new one.
  const fs::path part = dir / (std::string(name) + ".part"), whole = dir / name;
  {
    std::ofstream out(part, std::ios::binary | std::ios::trunc);
    out << text;
    // Writes out the buffer, so that a full disk shows in the check below. The block then closes
    // the file before it is renamed.
    out.flush();
    if (!out) {
      std::error_code ignored;
      fs::remove(part, ignored);
      return false;
    }
  }
  std::error_code error;
  fs::rename(part, whole, error);
  if (!error) return true;
  std::error_code ignored;
  fs::remove(part, ignored);
  return false;
}

}  // namespace

bool WriteResult(const std::string& folder, const std::string& text) {
  return WriteWhole(framework::HostPath(folder), "ESSER.BO", text);
}

// ESSER.BO goes last, so the plots have been dealt with by the time the new result appears.
bool WriteRunFiles(const std::string& folder, const RunFiles& files) {
  const fs::path dir = framework::HostPath(folder);
  bool written = true;
  // The write stands to the left of &&, so it is carried out even if an earlier one failed, while
  // the failure is still remembered.
  if (!files.plot_2d.empty()) written = WriteWhole(dir, "ESSER2D.DAT", files.plot_2d) && written;
  if (!files.plot_3d.empty()) written = WriteWhole(dir, "ESSER3D.DAT", files.plot_3d) && written;
  return WriteWhole(dir, "ESSER.BO", files.result) && written;
}

bool InstallInto(const std::string& folder, const std::string& program) {
  const fs::path dir = framework::HostPath(folder);
  std::error_code error;
  fs::create_directories(dir, error);
  const fs::path script = dir / "VM_BAT.BAT";
  if (!fs::exists(script, error)) {
    // Written and made executable under another name first, so that "VM_BAT.BAT" does not appear
    // half written.
    const fs::path part = script.string() + ".part";
    // The stream is a temporary that closes at the end of this statement, before the permissions
    // and the rename. In the script, the second argument is the folder, and after the shift the
    // rest goes to the planner.
    std::ofstream(part, std::ios::binary)
        << "#!/bin/sh\n"
           "# Runs the planner in its folder with the switches and the food table. The semaphore goes only when\n"
           "# the planner ended normally, so that a planner that was killed leaves it for the menu's watch.\n"
           "folder=$2\n"
           "shift 2\n"
           "cd \"$folder\" || exit 1\n"
           "./Tarvolin \"$@\" || exit $?\n"
           "rm -f QUILWAIT.TXT\n";
    fs::permissions(part, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec, error);
    fs::rename(part, script, error);
    if (error) return false;
  }
  const fs::path link = dir / "Tarvolin";
  // symlink_status looks at the link itself, so a link whose target is gone is still recognised
  // and can be replaced.
  if (fs::is_symlink(fs::symlink_status(link, error))) {
    if (fs::read_symlink(link, error) == fs::path(program)) return true;
    fs::remove(link, error);
  } else if (fs::exists(fs::symlink_status(link, error))) {
    // A real file or folder of that name is kept as the program and counts as ready.
    return true;
  }
  // No link is made to a program that does not exist; the folder is then reported as not ready.
  if (!fs::exists(program, error)) return false;
  fs::create_symlink(program, link, error);
  return !error;
}

}  // namespace planner
