// The engine object: its collections, the planning values and the three runs on the planner's core.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <set>
#include <stdexcept>

#include "engine_objects.h"
#include "framework/host_path.h"
#include "planner/planner.h"

namespace planning_engine {
namespace {

// A run's refusal, given to the host as the call's failure with its reason.
struct Refused {
  // Invoke catches this and hands the text to the host as the description beside DISP_E_EXCEPTION.
  std::string why;
};

// Food nutrient values by code, per 100 g.
using Contents = std::map<std::string, double>;

// Evaluates a derived nutrient's formula (codes, numbers, + - * / and parentheses) on a food's values; a
// code the food lacks counts 0, a division by 0 gives 0.
class Formula {
 public:
  // Only references are kept, so the text and the contents must outlive the object. ContentOf
  // builds it and evaluates it within one expression.
  Formula(const std::string& text, const Contents& contents) : text_(text), contents_(contents) {}
  // Evaluates once: position_ is not reset, so a second call would find no word left and refuse.
  // Text remaining after a complete sum is refused too, for instance "F1)" or "F1 F2", since
  // blanks are not skipped anywhere.
  double Value() {
    const double value = Sum();
    if (position_ != text_.size()) throw Refused{"Formel nicht lesbar: " + text_};
    return value;
  }

 private:
  // The lowest precedence level, evaluated from the left: "10-4-3" gives 6, then 3. Product takes
  // its whole term first, so "2+3*4" gives 14.
  double Sum() {
    double value = Product();
    while (position_ < text_.size() && (text_[position_] == '+' || text_[position_] == '-')) {
      const char op = text_[position_++];
      const double next = Product();
      value = op == '+' ? value + next : value - next;
    }
    return value;
  }
  double Product() {
    double value = Factor();
    while (position_ < text_.size() && (text_[position_] == '*' || text_[position_] == '/')) {
      const char op = text_[position_++];
      const double next = Factor();
      // The divisor is tested before dividing, so neither infinity nor NaN from a zero divisor
      // gets into the portion's content.
      value = op == '*' ? value * next : (next == 0 ? 0 : value / next);
    }
    return value;
  }
  // Reads a parenthesised sum, a number or a code. There is no sign in front of a factor: "-5"
  // yields an empty word and is refused, while "0-5" works.
  double Factor() {
    if (position_ < text_.size() && text_[position_] == '(') {
      ++position_;
      const double value = Sum();
      if (position_ >= text_.size() || text_[position_] != ')') throw Refused{"Formel nicht lesbar: " + text_};
      ++position_;
      return value;
    }
    const std::size_t start = position_;
    // The cast is needed because isalnum is undefined for negative char values, which bytes above
    // 127 can be.
    while (position_ < text_.size() && (std::isalnum(static_cast<unsigned char>(text_[position_])) ||
                                        text_[position_] == '_' || text_[position_] == '.' ||
                                        text_[position_] == '@'))
      ++position_;
    const std::string word = text_.substr(start, position_ - start);
    if (word.empty()) throw Refused{"Formel nicht lesbar: " + text_};
    // The first character decides: a word beginning with a digit is a number, so a code must not
    // begin with one.
    if (std::isdigit(static_cast<unsigned char>(word[0]))) return std::atof(word.c_str());
    const auto found = contents_.find(word);
    // Codes are looked up among the food's own values only. The code of another derived nutrient
    // is not worked out through its formula here; it counts with what the food carries for it, or
    // 0.
    return found == contents_.end() ? 0 : found->second;
  }

  const std::string& text_;
  const Contents& contents_;
  std::size_t position_ = 0;
};

// Analysis rates the amounts as they stand. The other two let the planner change them, and
// education additionally narrows the step and the range in PortionOf.
enum class RunKind { analysis, optimisation, education };

// The codes whose limit sets the host sends mirrored (UPPER as Low, BAD as Ref, LOW as Upper, REF as Bad).
bool SentMirrored(const std::string& code) {
  return code == "KDS" || code == "ZA" || code == "FC" || code == "FS";
}

// The host fills the input collections and the day count, calls one of the runs and then reads the
// two result collections and the mark. A refused run throws before anything is stored, so the
// results and mark of the last successful run stay readable.
class Engine : public CDispatchObject {
 public:
  Engine()
      : nutrients_(new Node(kNutrients)),
        fuzzy_sets_(new Node(kFuzzySets)),
        couplings_(new Node(kCouplings)),
        unused_(new Node(kUnused)),
        foods_(new Node(kFoods)),
        classes_(new Node(kClasses)),
        result_nutrients_(new Node(kResultNutrients)),
        result_classes_(new Node(kResultClasses)) {}
  // The nodes are released, not deleted, because the host may still hold references it got through
  // Invoke.
  ~Engine() override {
    for (Node* node : {nutrients_, fuzzy_sets_, couplings_, unused_, foods_, classes_, result_nutrients_,
                       result_classes_})
      node->Release();
  }

  SCODE Invoke(DISPID id, WORD flags, const std::vector<VARIANT>& arguments, VARIANT* result,
               std::string* description) override {
    Record("OZMPlanning", id, flags, arguments);
    const bool get = (flags & DISPATCH_PROPERTYGET) != 0, put = (flags & DISPATCH_PROPERTYPUT) != 0;
    // Collection ids are settled first and can only be read; the host changes a collection through
    // the node it gets, not by assigning one.
    if (Node* collection = CollectionOf(id)) {
      if (!get) return DISP_E_MEMBERNOTFOUND;
      result->vt = VT_DISPATCH;
      result->pdispVal = collection;
      // The caller receives a reference of its own, while the engine keeps the one from the
      // constructor.
      collection->AddRef();
      return S_OK;
    }
    try {
      switch (id) {
        case 8:
          return Run(RunKind::optimisation, arguments);
        case 9:
          return Run(RunKind::analysis, arguments);
        case 10:
          return Run(RunKind::education, arguments);
        case 11:
          // The type must match exactly, nothing is converted: a day count sent as VT_I4 is
          // refused as a type mismatch.
          if (!put || arguments.size() != 1 || arguments[0].vt != VT_I2) return DISP_E_TYPEMISMATCH;
          days_ = arguments[0].iVal;
          return S_OK;
        case 12:
          if (!get) return DISP_E_MEMBERNOTFOUND;
          result->vt = VT_R4;
          // The mark after the last successful run, 0 before the first one.
          result->fltVal = static_cast<float>(kestil_);
          return S_OK;
        case 19:
          if (arguments.size() != 1 || arguments[0].vt != VT_BSTR) return DISP_E_TYPEMISMATCH;
          Dump(arguments[0].bstrVal);
          return S_OK;
        case 20:
        case 21:
        case 22:
          if (!put || arguments.size() != 1 || arguments[0].vt != VT_R4) return DISP_E_TYPEMISMATCH;
          // Ids 20 to 22 map to indices 0 to 2. Run does not pass these values to the planner;
          // Dump writes them out.
          base_[id - 20] = arguments[0].fltVal;
          return S_OK;
        default:
          return DISP_E_MEMBERNOTFOUND;
      }
    } catch (const Refused& refused) {
      // The description is optional, the failure code is returned either way.
      if (description) *description = refused.why;
      return DISP_E_EXCEPTION;
    }
  }

 private:
  // Returns a borrowed pointer. Null means the id is not a collection, and Invoke then goes on to
  // the runs and values.
  Node* CollectionOf(DISPID id) const {
    switch (id) {
      case 1:
        return nutrients_;
      case 2:
        return fuzzy_sets_;
      case 3:
        return couplings_;
      case 4:
        return unused_;
      case 5:
        return foods_;
      case 6:
        return classes_;
      case 7:
        return result_nutrients_;
      case 18:
        return result_classes_;
      default:
        return nullptr;
    }
  }

  // The fuzzy sets as the planner's criteria, turned back where the host mirrored them; a "Limit" without
  // REF and LOW is the host's form of a band without its lower half.
  std::vector<planner::Criterion> Criteria() const {
    // The order of the fuzzy sets is kept, and Run appends the unrated nutrients behind them, so
    // an index below the number of sets belongs to a set.
    std::vector<planner::Criterion> criteria;
    for (const Node* set : fuzzy_sets_->Elements()) {
      planner::Criterion criterion;
      criterion.code = set->Text(1);
      criterion.on = set->Number(3) != 0;
      criterion.limit = set->Text(2) == "Limit";
      double ref = set->Number(4), low = set->Number(5), upper = set->Number(6), bad = set->Number(7);
      // Properties 4 to 7 arrive in reverse order for these codes. Sent as 40, 30, 20, 10, the two
      // swaps give ref 10, low 20, upper 30 and bad 40.
      if (criterion.limit && SentMirrored(criterion.code)) {
        std::swap(ref, bad);
        std::swap(low, upper);
      }
      // This must follow the swaps, because it tests the true REF and LOW. For a mirrored code
      // these are the values sent in properties 7 and 6.
      if (criterion.limit && ref == 0 && low == 0) criterion.limit = false;
      const double limits[5] = {ref, low, upper, bad, set->Number(8)};
      std::copy(std::begin(limits), std::end(limits), criterion.limits);
      criteria.push_back(criterion);
    }
    return criteria;
  }

  // The formulas of the derived nutrients by code ("FN3=F183+..." sent as the nutrient's Code).
  std::map<std::string, std::string> Formulas() const {
    std::map<std::string, std::string> formulas;
    for (const Node* nutrient : nutrients_->Elements()) {
      const std::string code = nutrient->Text(1);
      const std::size_t equals = code.find('=');
      // Split at the first equals sign: "FN3=F183+F184" is stored as "F183+F184" under "FN3". If a
      // code occurs twice, the later formula replaces the earlier one.
      if (equals != std::string::npos) formulas[code.substr(0, equals)] = code.substr(equals + 1);
    }
    return formulas;
  }

  std::map<std::string, Contents> FoodContents() const {
    std::map<std::string, Contents> foods;
    for (const Node* food : foods_->Elements()) {
      // The entry is created even when the food has no values, so Run still knows the food and
      // counts its nutrients as 0. Foods sharing a code are merged, the later value winning.
      Contents& contents = foods[food->Text(5)];
      for (const Node* value : food->Elements()) contents[value->Text(1)] = value->Number(2);
    }
    return foods;
  }

  // A formula takes precedence over a value the food itself carries under the same code. Without
  // either the content is 0.
  static double ContentOf(const std::string& code, const Contents& contents,
                          const std::map<std::string, std::string>& formulas) {
    if (const auto formula = formulas.find(code); formula != formulas.end())
      return Formula(formula->second, contents).Value();
    const auto found = contents.find(code);
    return found == contents.end() ? 0 : found->second;
  }

  // One cluster food of the class structure, with where its result goes.
  struct Planned {
    // Borrowed from the class structure, which must stay unchanged until Results is done. The
    // quantity is null when the cluster food has none.
    const Node* cluster_food;
    const Node* quantity;
    std::size_t class_index;
  };

  // Gathers criteria and portions, has the planner rate them and stores the outcome. Two index
  // orders tie the steps together: portion i belongs to planned[i] and its result amount, and
  // content j of a portion belongs to criteria[j].
  SCODE Run(RunKind kind, const std::vector<VARIANT>& arguments) {
    if (!arguments.empty()) return DISP_E_BADPARAMCOUNT;
    std::vector<planner::Criterion> criteria = Criteria();
    if (std::none_of(criteria.begin(), criteria.end(), [](const planner::Criterion& c) { return c.on; }))
      throw Refused{"Keine eingeschaltete Unschärfemenge"};
    // The nutrients without a fuzzy set are summed as criteria that are switched off.
    const std::size_t rated = criteria.size();
    std::set<std::string> with_set;
    for (const planner::Criterion& criterion : criteria) with_set.insert(criterion.code);
    for (const Node* nutrient : nutrients_->Elements()) {
      // Only the part before the equals sign is the code, "FN3" for "FN3=F183". Without an equals
      // sign find gives npos and substr keeps the whole text.
      const std::string code = nutrient->Text(1).substr(0, nutrient->Text(1).find('='));
      // The insert succeeds only for a code not seen before, so a nutrient with a fuzzy set or a
      // repeated nutrient gets no second criterion.
      if (with_set.insert(code).second) criteria.push_back({code, false, false, {}});
    }
    const std::map<std::string, Contents> foods = FoodContents();
    const std::map<std::string, std::string> formulas = Formulas();
    std::vector<Planned> planned;
    std::vector<planner::Portion> portions;
    const auto& classes = classes_->Elements();
    // Results walks classes, clusters and foods again in this same order with a running index.
    // Changing or skipping anything in one loop without the other would assign amounts to the
    // wrong foods.
    for (std::size_t c = 0; c < classes.size(); ++c)
      for (const Node* cluster : classes[c]->Elements())
        for (const Node* cluster_food : cluster->Elements()) {
          const auto food = foods.find(cluster_food->Text(5));
          if (food == foods.end()) throw Refused{"Unbekanntes Lebensmittel " + cluster_food->Text(5)};
          // Only the first quantity of a cluster food is used.
          const Node* quantity = cluster_food->Elements().empty() ? nullptr : cluster_food->Elements().front();
          planner::Portion portion = PortionOf(kind, *cluster_food, quantity);
          for (const planner::Criterion& criterion : criteria)
            portion.content.push_back(ContentOf(criterion.code, food->second, formulas));
          portions.push_back(portion);
          planned.push_back({cluster_food, quantity, c});
        }
    if (portions.empty()) throw Refused{"Keine Lebensmittel in den Klassen"};
    planner::Options options;
    options.optimise = kind != RunKind::analysis;
    const planner::Rated result = planner::Rate(criteria, portions, days_, options);
    kestil_ = result.mark_after;
    Results(criteria, rated, planned, result);
    return S_OK;
  }

  // IST is the cluster food's Value; the quantity gives the measure (g), STEP, MIN, MAX (0: none) and
  // how many measures the education run may move away from IST; the education run moves by measures.
  static planner::Portion PortionOf(RunKind kind, const Node& cluster_food, const Node* quantity) {
    planner::Portion portion;
    // A negative amount counts as 0.
    portion.ist = std::max(0.0f, cluster_food.Number(6));
    if (!quantity) {
      // With minimum and maximum both equal to IST the amount is fixed, as there is no quantity to
      // say how it may change.
      portion.minimum = portion.maximum = portion.ist;
      return portion;
    }
    const double measure = quantity->Number(2), step = quantity->Number(3);
    portion.hds = measure;
    // With a measure of 50 g the education run steps by 50 whatever STEP says; without a positive
    // measure it falls back to STEP.
    portion.step = kind == RunKind::education && measure > 0 ? measure : step;
    portion.minimum = std::max(0.0f, quantity->Number(4));
    portion.maximum = quantity->Number(5) > 0 ? quantity->Number(5) : planner::kNoMaximum;
    // With IST 150, a measure of 50 and 2 measures allowed, the reach is 100 and the range 50 to
    // 250. MIN and MAX can only narrow it: a MAX of 200 gives 50 to 200.
    if (kind == RunKind::education && quantity->Number(6) > 0 && measure > 0) {
      const double reach = quantity->Number(6) * measure;
      portion.minimum = std::max(portion.minimum, portion.ist - reach);
      portion.maximum = std::min(portion.maximum, portion.ist + reach);
    }
    return portion;
  }

  static std::string MeasureText(double amount, const Node* quantity) {
    // A measure of 0 or less gives an empty text, which also keeps the division below from
    // dividing by 0.
    if (!quantity || quantity->Number(2) <= 0) return {};
    char text[64];
    std::snprintf(text, sizeof text, "%.1f", amount / quantity->Number(2));
    std::string measures(text);
    // The decimal comma is set before the unit is appended, so points in the unit's text stay. An
    // amount of 75 at a measure of 50 gives "1,5" and then the unit.
    std::replace(measures.begin(), measures.end(), '.', ',');
    return measures + " " + quantity->Text(1);
  }

  // Rebuilds both result collections from scratch. Each new node's only reference passes to its
  // parent through Append, so nothing is released here.
  void Results(const std::vector<planner::Criterion>& criteria, std::size_t rated,
               const std::vector<Planned>& planned, const planner::Rated& result) {
    result_classes_->Clear();
    result_nutrients_->Clear();
    // Class totals are given per day: 1400 over 7 days is reported as 200. The lower bound of 1
    // avoids dividing by 0 or a negative count. The amounts of the single foods below are not
    // divided.
    const double days = std::max<double>(1, days_);
    std::size_t at = 0;
    const auto& classes = classes_->Elements();
    for (std::size_t c = 0; c < classes.size(); ++c) {
      auto* result_class = new Node(kResultClass);
      result_class->SetText(3, classes[c]->Text(5));
      double before = 0, after = 0;
      for (const Node* cluster : classes[c]->Elements()) {
        auto* result_cluster = new Node(kResultCluster);
        result_cluster->SetText(3, cluster->Text(5));
        result_cluster->SetShort(4, static_cast<SHORT>(cluster->Number(6)));
        // The index runs on across clusters and classes, since planned and the amounts are flat
        // lists.
        for (std::size_t f = 0; f < cluster->Elements().size(); ++f, ++at) {
          auto* food = new Node(kResultFood);
          food->SetText(1, planned[at].cluster_food->Text(5));
          food->SetText(2, MeasureText(result.amounts[at], planned[at].quantity));
          food->SetNumber(3, static_cast<float>(result.amounts[at]));
          before += planned[at].cluster_food->Number(6);
          after += result.amounts[at];
          result_cluster->Append(food);
        }
        result_class->Append(result_cluster);
      }
      result_class->SetNumber(4, static_cast<float>(before / days));
      result_class->SetNumber(5, static_cast<float>(after / days));
      result_classes_->Append(result_class);
    }
    for (const Node* nutrient : nutrients_->Elements()) {
      const std::string code = nutrient->Text(1).substr(0, nutrient->Text(1).find('='));
      // A match exists for each nutrient, because Run added a criterion for those without a set.
      // If several sets share the code, the first one's rating is reported.
      const auto criterion = std::find_if(criteria.begin(), criteria.end(),
                                          [&](const planner::Criterion& c) { return c.code == code; });
      const auto j = static_cast<std::size_t>(criterion - criteria.begin());
      auto* value = new Node(kResultNutrient);
      value->SetText(1, code);
      value->SetNumber(2, static_cast<float>(result.intake_after[j]));
      // A rating of -1 marks a nutrient that has no fuzzy set.
      value->SetNumber(3, j < rated ? static_cast<float>(result.rating_after[j]) : -1.0f);
      result_nutrients_->Append(value);
    }
  }

  void Dump(const std::string& path) const {
    if (path.empty()) throw Refused{"Kein Dateiname"};
    // Binary mode keeps the written "\r\n" as it is; text mode could turn it into "\r\r\n" on
    // Windows.
    std::ofstream file(framework::HostPath(path), std::ios::binary);
    if (!file) throw Refused{"Datei nicht schreibbar: " + path};
    file << "Planungstage " << days_ << "\r\nBasiswerte " << base_[0] << " " << base_[1] << " " << base_[2]
         << "\r\nKestil " << kestil_ << "\r\n";
    for (const Node* nutrient : nutrients_->Elements())
      file << "Naehrstoff " << nutrient->Text(1) << " " << nutrient->Text(2) << "\r\n";
    for (const Node* set : fuzzy_sets_->Elements())
      file << "Menge " << set->Text(1) << " " << set->Text(2) << " " << set->Number(3) << " " << set->Number(4) << " "
           << set->Number(5) << " " << set->Number(6) << " " << set->Number(7) << " " << set->Number(8) << "\r\n";
    for (const Node* coupling : couplings_->Elements())
      file << "Kopplung " << coupling->Text(1) << " " << coupling->Text(2) << "\r\n";
    for (const Node* food : foods_->Elements()) {
      file << "Lebensmittel " << food->Text(5) << "\r\n";
      for (const Node* value : food->Elements()) file << "Wert " << value->Text(1) << " " << value->Number(2) << "\r\n";
    }
    for (const Node* result : result_classes_->Elements())
      file << "Ergebnisklasse " << result->Text(3) << " " << result->Number(4) << " " << result->Number(5) << "\r\n";
    // Flushing here brings a failed write, such as on a full disk, to light while it can still be
    // reported; the stream's destructor would hide it.
    if (!file.flush()) throw Refused{"Datei nicht schreibbar: " + path};
  }

  // The engine owns one reference to each of these from constructor to destructor. The pointers
  // are not replaced, a run only clears and refills the result nodes.
  Node *nutrients_, *fuzzy_sets_, *couplings_, *unused_, *foods_, *classes_, *result_nutrients_, *result_classes_;
  SHORT days_ = 1;
  float base_[3] = {};
  double kestil_ = 0;
};

}  // namespace

// The caller takes over the new object's reference and must release it.
IDispatch* NewEngine() { return new Engine; }

}  // namespace planning_engine
