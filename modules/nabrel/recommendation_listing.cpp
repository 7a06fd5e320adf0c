/*
 * Builds the recommendation listing of one profile, as keyed lines for the screen or as one body
 * of text for the export. BuildRecommendationListing prepares the profile and lets a Builder run
 * its sections in a fixed order, with finished lines going through Out. The order matters:
 * variable names are noted before any value is evaluated, and History finds the PAL line and the
 * indicator switch that later sections use. The profile's definitions are sorted in place on the
 * way.
 */
#include "modules/nabrel/recommendation_listing.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "common/numbers/quantity.h"
#include "modules/nabrel/listing_text.h"
#include "morvax/morvax.h"
#include "tamsil/tamsil.h"

namespace {

constexpr LONG kPalModifier = 80100;
constexpr LONG kIndicatorModifier = 25000;
constexpr LONG kDigitsSetting = 10007;
constexpr LONG kCaloriesSetting = 10000;
constexpr DWORD kListingPrefixes = 252;  // p, n, µ, m, none, k
// A length at which a codes line is closed, not a limit: the code that reaches it is still on the
// line.
constexpr int kCodesWidth = 71;
constexpr int kDescriptionCode = 1;

// A malloc'ed display text taken over.
CString Taken(char* text) {
  CString owned = text ? text : "";
  std::free(text);
  return owned;
}

CString NutrientName(const CString& code) {
  const char* name = KNutName(code);
  return name ? name : "";
}

// Serves for one Build, which moves the result out. It holds references and the bare selection
// pointer, so the caller's objects must outlive it.
class Builder {
 public:
  Builder(CKDEsser& profile, CKDPersonInfo& person, const char* selection, const CRecommendationDisplaySettings& s,
          int mode)
      : profile_(profile), person_(person), selection_(selection), s_(s), mode_(mode) {
    decimal_ = SettingsDecimal();
    LONG digits = 3;
    KTGetIniInteger(kDigitsSetting, &digits);
    digits_ = static_cast<int>(digits);
    indicators_in_export_ = false;
  }

  CRecommendationListing Build() {
    // The values' evaluation leaves its own entries in the table: the variables are those there before.
    if (CEvaluatingSymbolTableWithEsser* table = profile_.SymbolTable())
      table->ForEachEntry([&](const CString& name, const CFormulaEntry&) { variables_.push_back(name); });
    if (Screen()) Out(ListingDateLine());
    PersonLine();
    if (Screen()) CodesLines();
    History();
    PalLine();
    // This reorders the profile itself, not a copy. The stable sort leaves definitions of equal
    // rank in their previous order.
    std::stable_sort(profile_.m_definitions.begin(), profile_.m_definitions.end(),
                     [](const auto& a, const auto& b) { return KNutSort(a->m_code) < KNutSort(b->m_code); });
    ValuePass(false);
    // The indicators get their own pass after the nutrients; an export has them only if History
    // met kIndicatorModifier.
    if (Screen() || indicators_in_export_) ValuePass(true);
    // The second of two equal marks: PalLine writes the first, so the value lines of an export
    // stand between them.
    if (!Screen()) Out("<NutTable>");
    if (Screen()) Couplings();
    if (Screen() || indicators_in_export_) Shifts();
    if (Screen()) Variables();
    if (!Screen() && !s_.m_fuzzySet) result_.columns -= 4;
    return std::move(result_);
  }

 private:
  bool Screen() const { return mode_ == kScreenListing; }

  // The key goes with screen lines only. In the export each text is preceded by a line break, so
  // the body begins with one.
  void Out(const CString& text, const CString& key = CString()) {
    if (Screen())
      result_.lines.push_back({text, key});
    else
      result_.body += "\n" + text;
  }

  void PersonLine() {
    // The clamp keeps the text number within the three consecutive texts from 2800011, whatever
    // the person record holds.
    const LONG sex = std::clamp<LONG>(person_.m_sex, 0, 2);
    CString line;
    // Whole-number division drops the remainder: an age of 430 gives 35, a weight of 72500 gives
    // 72.
    line.Format(T(2800010), T(2800011 + sex), static_cast<int>(person_.m_age / 12), static_cast<int>(person_.m_height),
                static_cast<int>(person_.m_weight / 1000));
    Out(line);
    Out("");
  }

  // Gathers the group and modifier codes into lines of about kCodesWidth characters without
  // splitting a code. At 68 characters, " M80100" makes 75, and that line is then put out whole.
  void CodesLines() {
    CString text = CString(T(2800020)) + " G" + DecimalText(profile_.m_group);
    const auto flush_full = [&] {
      if (text.GetLength() >= kCodesWidth) {
        Out(text);
        text.Empty();
      }
    };
    flush_full();
    for (DWORD id : profile_.m_modifiers) {
      text += " M" + DecimalText(static_cast<LONG>(id));
      flush_full();
    }
    Out(text);
  }

  // Writes the group and modifier descriptions into result_.history. It also runs for the screen,
  // where its side effects count: with m_history on, it takes over the PAL modifier's text and
  // notes the indicator modifier.
  void History() {
    CModGroupBlobBuffer* holder = nullptr;
    KDFuzzyDisplayInit(&holder, selection_, &person_);
    const char* group_name = KDFuzzyGroupName(profile_.m_group);
    CString& history = result_.history;
    history = "G" + DecimalText(profile_.m_group) + " " + (group_name ? group_name : "") + ": " +
              Taken(KDFuzzyGroupDisplay(&holder, profile_.m_group, selection_, &person_, kDescriptionCode)) + "\n";
    if (!profile_.m_modifiers.empty()) history += "\n";
    if (s_.m_history)
      for (DWORD id : profile_.m_modifiers) {
        const CString display =
            Taken(KDFuzzyModifierDisplay(&holder, static_cast<LONG>(id), selection_, &person_, kDescriptionCode));
        history += "M" + DecimalText(static_cast<LONG>(id)) + " " + display + "\n";
        if (static_cast<LONG>(id) == kPalModifier) {
          pal_line_ = display;
          const int equals = pal_line_.Find('=');
          // Only the first equals sign becomes a tab, which puts name and value in separate
          // columns: "PAL=1,60" becomes "PAL\t1,60".
          if (equals >= 0) pal_line_.SetAt(equals, '\t');
          has_pal_line_ = true;
        }
        if (static_cast<LONG>(id) == kIndicatorModifier) indicators_in_export_ = true;
      }
    history += "<History>\n";
    // Ends what KDFuzzyDisplayInit began, so it must follow the last display call that uses the
    // holder.
    KDFuzzyDisplayReset(&holder, nullptr);
  }

  void PalLine() {
    // Without the PAL modifier's text the person's activity is used, stored in hundredths: 165
    // gives "1,65", and the two-digit remainder turns 105 into "1,05" rather than "1,5".
    if (!has_pal_line_) {
      CString line;
      line.Format("PAL\t%d%c%02d", person_.m_activity / 100, decimal_, person_.m_activity % 100);
      pal_line_ = line;
    }
    if (Screen()) Out("");
    Out(pal_line_);
    if (!Screen()) Out("<NutTable>");
  }

  CString Header(bool indicators) {
    CString header = indicators ? T(2800006) : T(2800001);
    if (!Screen() && !s_.m_fuzzySet) header = indicators ? T(2800062) : T(2800092);
    if (Screen()) {
      BlankFirstInnerTab(header);
      return header;
    }
    const CString nutrient_label = T(2800021), indicator_label = T(2800026);
    // Puts a tab behind the leading label by cutting off as many characters as the label has, so
    // the header text must begin with that label.
    if (header == T(2800001) || (!s_.m_fuzzySet && header == T(2800092)))
      header = nutrient_label + "\t" + header.Mid(nutrient_label.GetLength());
    else if (header == T(2800006))
      header = indicator_label + "\t" + header.Mid(indicator_label.GetLength());
    for (const BOOL on : {s_.m_blsName, s_.m_shortName, s_.m_typeFlag}) {
      // Each optional column switched off costs the header one tab, the first inner one still
      // there. With one of three off, "A\tB\tC\tD" becomes "A B\tC\tD", in step with the fields
      // ValueLine leaves out.
      if (!on) BlankFirstInnerTab(header);
      if (on) ++result_.columns;
    }
    return header;
  }

  // Writes the definitions of one sort: codes beginning with "@" are indicators, the rest
  // nutrients. The heading waits for the first match, so a pass that finds none writes nothing.
  void ValuePass(bool indicators) {
    bool first = true;
    for (const auto& definition : profile_.m_definitions) {
      if ((definition->m_code.Left(1) == "@") != indicators) continue;
      if (first) {
        if (indicators) {
          Out(Screen() ? "\t\t" : " \t\t\t\t\t\t");
          ++result_.counted_lines;
        }
        Out(Header(indicators));
        ++result_.counted_lines;
        first = false;
      }
      CKDFuzzy& set = *definition;
      // A definition without presentations still gets one line, as presentation 0.
      const int presentations = std::max<int>(1, static_cast<int>(set.m_presentations.size()));
      for (int n = 0; n < presentations; ++n) {
        if (set.GetPresentationName(n).Find("XGP") >= 0) continue;
        // Several presentations of one definition carry the same key, so a key alone does not
        // identify a line.
        Out(ValueLine(set, n), set.m_code);
        ++result_.counted_lines;
      }
    }
  }

  CString Formatted(double value, const CString& unit_text) {
    CQuantity quantity(decimal_, digits_, s_.m_showNoZeros ? 1 : 0);
    quantity.m_allowed = kListingPrefixes;
    char unit[CQuantity::kUnitLength + 1] = {};
    std::strncpy(unit, unit_text, CQuantity::kUnitLength);
    // The conversion gets the writable unit buffer and must therefore come before SetUnit, and its
    // factor must reach the value before the quantity takes it.
    if (KTGetIniIntegerSimple(kCaloriesSetting)) value *= ConvertJouleUnitToCal(unit, sizeof unit);
    quantity.m_value = value;
    quantity.SetUnit(unit);
    char text[17] = {};
    return quantity.Format(text, sizeof text);
  }

  // Builds one line: code, name and type first, then the set's values in columns. The index r
  // names the column holding the recommendation; screen and full export show the others as well,
  // the short export just that one.
  CString ValueLine(CKDFuzzy& set, int n) {
    const bool fuzzy = s_.m_fuzzySet != 0;
    const bool shown_all = Screen() || fuzzy;
    CString line;
    if (s_.m_blsName || Screen()) line += set.m_code + "\t";
    if (!Screen() && s_.m_shortName) {
      const char* short_name = KNutShortName(set.m_code);
      line += CString(short_name ? short_name : "") + "\t";
    }
    const CString name = set.GetPresentationName(n);
    line += name.IsEmpty() ? NutrientName(set.m_code) : name;
    const bool limit = set.m_kind != kLimitNorm;
    if (s_.m_typeFlag || Screen()) line += CString("\t") + (limit ? "L" : "N");

    const double stored[] = {set.m_ref, set.m_low, set.m_upper, set.m_bad, set.m_fifth, set.m_derived1, set.m_derived2};
    const int count = std::clamp<int>(set.m_count, 0, 7);
    double values[7] = {};
    // The first four values are converted for the presentation; later ones stay as stored and are
    // formatted without a unit below.
    for (int i = 0; i < count; ++i) values[i] = i < 4 ? set.GetPresentationValue(stored[i], n, 0) : stored[i];
    // Puts the low value before the reference, so columns 0, 1 and 2 run low, reference, upper.
    std::swap(values[0], values[1]);
    // Added after the conversion, so a value of 12 is shown as 22.
    if (set.m_code == "@BMI")
      for (double& value : values) value += 10;

    // Column 1, the reference, is the default. A label such as "Q<5" moves the recommendation to
    // the upper value and "Q>5" to the low one; the sign alone, without a third character, changes
    // nothing.
    int r = 1;
    const CString& kind = set.m_label;
    if (kind.GetLength() >= 3 && kind.Left(2) == "Q<") r = 2;
    if (kind.GetLength() >= 3 && kind.Left(2) == "Q>") r = 0;
    const bool range = kind.Left(1) == "q";
    int columns = count;
    if (limit) {
      // The last two values are left out and two blank columns put in front, so a count of 4
      // prints two values, the first being the recommendation.
      columns = std::max(0, count - 2);
      r = 0;
      if (shown_all) line += " \t \t";
    } else if (values[0] == 0 && values[1] == 0) {
      // With no low or reference value, just the upper one can carry the recommendation. The loop
      // skips empty columns silently on the screen, so their two blanks are written here; the full
      // export gets them in the loop.
      r = 2;
      if (Screen()) line += " \t \t";
    }

    char recommendation_text[256] = {};
    const bool has_recommendation = !set.m_formula1.IsEmpty();
    const CString recommendation =
        has_recommendation ? KDGetHeskRecommendation(recommendation_text, &set, n, 1, 0, 0) : "";
    // Splits a range at its separator: "10 - 20" gives "10" and "20". Without one, before holds
    // the whole text and after is empty.
    const int dash = recommendation.Find(" - ");
    const CString before = dash >= 0 ? recommendation.Left(dash) : recommendation;
    const CString after = dash >= 0 ? recommendation.Mid(dash + 3) : CString();
    const CString unit = set.GetPresentationUnit(n);
    const char* eq = Screen() ? "" : "==";

    for (int t = 0; t < columns; ++t) {
      if (values[t] <= 0) {
        if (!Screen() && fuzzy) line += " \t";
        continue;
      }
      if (shown_all || t == r) line += "\t";
      const CString value = Formatted(values[t], t < 4 ? unit : CString());
      // For labels beginning with "q", columns 0 and 2 show the ends of the recommendation text
      // instead of the stored values; the short export writes the whole range once.
      if (range) {
        if (shown_all) {
          if (t == 0) {
            line += (Screen() ? "> " : ">> ") + before;
            ++result_.greater;
          } else if (t == 2) {
            line += (Screen() ? "< " : "<< ") + after;
            ++result_.less;
          } else {
            line += value;
          }
        } else if (t == r) {
          line += eq + recommendation;
        }
        continue;
      }
      if (t != r) {
        if (shown_all) line += value;
        continue;
      }
      if (r == 1) {
        line += eq + (has_recommendation ? recommendation : value);
        ++result_.equal;
      } else if (r == 2) {
        line += has_recommendation && !Screen() ? "<" + recommendation : (Screen() ? "<" : "<<") + value;
        ++result_.less;
      } else if (!limit) {
        line += has_recommendation && !Screen() ? ">" + recommendation : (Screen() ? ">" : ">>") + value;
        ++result_.greater;
      } else if (has_recommendation && !Screen()) {
        const char lead = recommendation.IsEmpty() ? 0 : recommendation[0];
        // Doubles a leading sign, so "<5" becomes "<<5" in line with the export's other marks; a
        // text without a sign stays as it is.
        line += (lead == '<' || lead == '>' ? CString(lead) : CString()) + recommendation;
      } else {
        line += (Screen() ? "<" : "<<") + value;
        ++result_.less;
      }
    }
    // The extra tab gives a set of four values as many tabs as one of five with a positive fifth
    // value.
    if (!Screen() && fuzzy && count == 4) line += "\t";
    return line;
  }

  void Couplings() {
    if (profile_.m_couplings.empty()) return;
    Out("");
    Out(T(2800002));
    for (const CKDCouple& couple : profile_.m_couplings)
      Out(couple.m_code1 + "\t" + NutrientName(couple.m_code1) + "\t\t" + couple.m_code2 + "\t" +
          NutrientName(couple.m_code2));
  }

  void Shifts() {
    if (profile_.m_shifts.empty()) return;
    Out("");
    Out(T(2800004));
    for (const CKDShift& shift : profile_.m_shifts)
      Out(shift.m_code + "\t" + NutrientName(shift.m_code) + "\t\t" + shift.m_text);
  }

  void Variables() {
    CEvaluatingSymbolTableWithEsser* table = profile_.SymbolTable();
    if (!table) return;
    std::vector<CString> texts;
    table->ForEachEntry([&](const CString& name, const CFormulaEntry& entry) {
      // Drops entries that evaluation added to the table, by comparing with the names noted at the
      // start of Build.
      if (std::find(variables_.begin(), variables_.end(), name) == variables_.end()) return;
      CFormulaEntry evaluated = entry;
      texts.push_back("\t" + name + "\t" + evaluated.Format(*table));
    });
    // Without variables the whole section is left out, the predefined PAL and the table dump
    // included.
    if (texts.empty()) return;
    Out("");
    Out(T(2800005));
    std::sort(texts.begin(), texts.end(), [](const CString& a, const CString& b) { return a.Compare(b) < 0; });
    for (const CString& text : texts) Out(text);
    Out("");
    CString pal;
    pal.Format("\tPAL (predefined):\t%d.%02d", person_.m_activity / 100, person_.m_activity % 100);
    Out(pal);
    Out("");
    // The cut at 30000 characters can fall inside a line, whose beginning is still shown.
    const CString dump = table->DumpTablesText().Left(30000);
    CString line;
    for (int i = 0; i <= dump.GetLength(); ++i) {
      // The loop goes one step past the end and reads a line break there, so a last line without
      // one is not lost. Carriage returns and empty lines are dropped: "a\r\n\r\nb" gives "a" and
      // "b".
      const char c = i < dump.GetLength() ? dump[i] : '\n';
      if (c == '\r') continue;
      if (c != '\n') {
        line += c;
        continue;
      }
      if (!line.IsEmpty()) Out(line);
      line.Empty();
    }
  }

  CKDEsser& profile_;
  CKDPersonInfo& person_;
  const char* selection_;
  const CRecommendationDisplaySettings& s_;
  int mode_;
  char decimal_ = ',';
  int digits_ = 3;
  bool indicators_in_export_ = false;
  bool has_pal_line_ = false;
  CString pal_line_;
  std::vector<CString> variables_;
  CRecommendationListing result_;
};

}  // namespace

CString ListingDateLine(std::time_t when) {
  std::tm local{};
  localtime_r(&when, &local);
  char text[32] = {};
  std::strftime(text, sizeof text, "%d.%m.%Y %H:%M", &local);
  return text;
}

CRecommendationListing BuildRecommendationListing(CKDEsser& profile, CKDPersonInfo& person, const char* selection,
                                                  const CRecommendationDisplaySettings& settings, int mode) {
  // The presentations' values are formulas of the profile: the definitions evaluate against it (a copied
  // profile's still name the original), and without the dialog's table it gets one for the build.
  for (const auto& definition : profile.m_definitions) definition->m_owner = &profile;
  // A table the caller has set up is used and left in place; one made here is removed after the
  // build, so the profile goes back without a table, as it came.
  const bool own_table = !profile.m_symbols;
  if (own_table) profile.m_symbols = std::make_unique<CEvaluatingSymbolTableWithEsser>(&profile.m_definitions);
  CRecommendationListing listing = Builder(profile, person, selection, settings, mode).Build();
  if (own_table) profile.m_symbols.reset();
  return listing;
}
