/*
 * Writes the recommendation values as marked-up text files and then starts Word on a document. The
 * text begins with counts and goes on with history and tables, whose cells are separated by tabs.
 * The single export takes its body ready-made from the listing, while the export of the age groups
 * collects a holder of groups and lays it out by group or by nutrient. Both read the shared
 * settings first, and Word is started only after its file has been written without error.
 */
#include "modules/nabrel/word_export.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "common/arrays/growable_arrays.h"
#include "common/files/out_file.h"
#include "common/numbers/quantity.h"
#include "modules/nabrel/listing_text.h"
#include "morvax/morvax.h"
#include "tamsil/tamsil.h"
#include "win/interaction.h"
#include "win/profile.h"
#include "zentor/zentor.h"

namespace {

constexpr const char* kTag = "NABREL.GMO";
constexpr LONG kCannotWrite = 2303;
constexpr LONG kDigitsSetting = 10007;
constexpr int kFirstWordWithReturns = 8;

// Ends the path with a separator unless it has one, so callers can append a file name; an empty
// path stays empty and the name stands alone.
CString WordFolder() {
  char folder[261] = {};
  KTGetAliasPath("WORD", folder);
  CString path = folder;
  if (!path.IsEmpty() && path.Right(1) != "\\" && path.Right(1) != "/") path += "\\";
  return path;
}

// The fifth byte stays zero and ends the string, so a full four-letter code is handled as well as
// "GJ".
CString CodeOf(DWORD word) {
  char code[5] = {};
  std::memcpy(code, &word, 4);
  return code;
}

// How many cells were marked as upper bound, exact value or lower bound; the numbers go ahead of
// the table in CountsPiece.
struct Counters {
  int less = 0, equal = 0, greater = 0;
};

// Turns a presentation record into tab-separated cells. It keeps a reference to the settings, so
// it must not outlive them.
class Cells {
 public:
  explicit Cells(const CRecommendationDisplaySettings& s) : s_(s), decimal_(SettingsDecimal()) {
    // Three digits unless the stored setting says otherwise.
    LONG digits = 3;
    KTGetIniInteger(kDigitsSetting, &digits);
    digits_ = static_cast<int>(digits);
  }

  CString Value(const CKDReferencePresentation& p, int column) const {
    const CString code = CodeOf(p.m_code);
    // Fixed display takes 9 and ignores the digits setting; the no-zeros option then has no effect
    // either.
    CQuantity quantity(decimal_, s_.m_showFixed ? 9 : digits_, !s_.m_showFixed && s_.m_showNoZeros ? 1 : 0);
    if (s_.m_showFixed) quantity.m_allowed = static_cast<DWORD>(KNutGetDefUnitQuantityFromNut(code, &quantity));
    quantity.m_value = p.m_values[column];
    // The first four columns carry the unit; later ones are plain numbers.
    quantity.SetUnit(column < 4 ? p.m_unit.c_str() : "");
    char text[17] = {};
    return quantity.Format(text, sizeof text);
  }

  // The value columns of one presentation record.
  CString Columns(const CKDReferencePresentation& p, Counters& counters) const {
    const bool fuzzy = s_.m_fuzzySet != 0;
    const bool limit = p.m_kind != 0;
    // Keeps a wrong count within 0 to 7 before it is used as a loop bound.
    const int count = std::clamp(p.m_count, 0, 7);
    // A limit has two value columns fewer, 2 for a count of 4; with the whole set, two blank cells
    // stand before them instead.
    const int columns = limit ? std::max(0, count - 2) : count;
    const int r = p.m_mode;
    const CString& recommendation = p.m_recommendation;
    const bool has_recommendation = !recommendation.IsEmpty();
    const int dash = recommendation.Find(" - ");
    CString text;
    if (limit && fuzzy) text += " \t \t";
    for (int t = 0; t < columns; ++t) {
      // Without the whole set, just the column that the mode points at is written.
      if (!fuzzy && t != r) continue;
      text += "\t";
      // The tab is already there, so a value of zero or less leaves an empty cell and later
      // columns stay in place.
      if (p.m_values[t] <= 0) continue;
      if (p.m_q) {
        if (fuzzy && t == 0) {
          // A range is split between two cells: "80 - 120 mg" gives ">>80" in the low column and
          // "<<120 mg" in the upper one. Without a dash the whole text goes into the low column.
          text += ">>" + (dash >= 0 ? recommendation.Left(dash) : recommendation);
          ++counters.greater;
        } else if (fuzzy && t == 2) {
          text += "<<" + (dash >= 0 ? recommendation.Mid(dash + 3) : CString());
          ++counters.less;
        } else if (fuzzy) {
          text += Value(p, t);
        } else {
          text += "==" + recommendation;
        }
        continue;
      }
      if (t != r) {
        text += Value(p, t);
      } else if (r == 1) {
        // The column of the mode carries the mark: "==" for 1, "<" or "<<" for 2. The
        // recommendation's own words go before the number where there are some.
        text += "==" + (has_recommendation ? recommendation : Value(p, t));
        ++counters.equal;
      } else if (r == 2) {
        text += has_recommendation ? "<" + recommendation : "<<" + Value(p, t);
        ++counters.less;
      } else if (!limit) {
        text += has_recommendation ? ">" + recommendation : ">>" + Value(p, t);
        ++counters.greater;
      } else if (has_recommendation) {
        // The leading sign is doubled, so ">30 g" becomes ">>30 g"; a text without a sign stays as
        // it is. No counter is raised here.
        const char lead = recommendation[0];
        text += (lead == '<' || lead == '>' ? CString(lead) : CString()) + recommendation;
      } else {
        text += "<<" + Value(p, t);
        ++counters.less;
      }
    }
    // An empty cell after four values makes five, as many as the table of the whole set has beside
    // the name.
    if (fuzzy && count == 4) text += "\t";
    return text;
  }

 private:
  const CRecommendationDisplaySettings& s_;
  char decimal_;
  int digits_ = 3;
};

CString HistoryPiece(const CKDReferenceHolder& holder, const CRecommendationDisplaySettings& s) {
  // The test for an empty header also guards the front() below.
  if (!s.m_history || holder.m_header.empty()) return CString();
  CString piece = holder.m_header.front() + "\n\n";
  if (s.m_tableOfContent) piece += "<Inhaltsverzeichnis>\n";
  if (s.m_pageNumbers) piece += "<Seitenzahlen>\n";
  if (s.m_tableOfContent || s.m_pageNumbers) piece += "\n";
  for (size_t i = 1; i < holder.m_header.size(); ++i) piece += holder.m_header[i] + "\n";
  return piece + "<HistoryEnd>\n\n";
}

// Writes the mark with the table's index from 0, then columns, rows and the three counters, one to
// a line.
CString CountsPiece(int index, int columns, int rows, const Counters& counters) {
  return "<Gruppe: " + DecimalText(index) + ">\n" + DecimalText(columns) + "\n" + DecimalText(rows) + "\n" +
         DecimalText(counters.less) + "\n" + DecimalText(counters.equal) + "\n" + DecimalText(counters.greater) + "\n";
}

// One table for each age group with a row per nutrient. The number of groups comes first in the
// text.
CString ByAgeGroups(const CKDReferenceHolder& holder, const CRecommendationDisplaySettings& s) {
  const Cells cells(s);
  CString text = DecimalText(static_cast<long>(holder.m_groups.size())) + "\n" + HistoryPiece(holder, s);
  CString header = s.m_fuzzySet ? T(2800001) : T(2800092);
  const CString label = T(2800021);
  // Puts a tab between the label and the rest of the header, whose first characters the label
  // replaces.
  header = label + "\t" + header.Mid(label.GetLength());
  // The name and five cells, or the name and one; the optional columns add to it, so the whole set
  // with the three of them on has 9.
  int columns = s.m_fuzzySet ? 6 : 2;
  for (const BOOL on : {s.m_blsName, s.m_shortName, s.m_typeFlag}) {
    if (!on) BlankFirstInnerTab(header);
    if (on) ++columns;
  }
  for (size_t i = 0; i < holder.m_groups.size(); ++i) {
    const CKDReferenceGroup& group = *holder.m_groups[i];
    Counters counters;
    CString rows;
    for (const CKDReferencePresentation& p : group.m_presentations) {
      CString row;
      if (s.m_blsName) row += CodeOf(p.m_code) + "\t";
      if (s.m_shortName) {
        // A nutrient without a short name gives a null pointer; its cell stays empty.
        const char* short_name = KNutShortNameLong(p.m_code);
        row += CString(short_name ? short_name : "") + "\t";
      }
      row += p.m_name;
      if (s.m_typeFlag) row += CString("\t") + (p.m_kind != 0 ? "L<" : "N");
      rows += row + cells.Columns(p, counters) + "\n";
    }
    CString titles;
    // A blank line follows the first title and another the last, if there are several: A and B
    // become "A", blank, "B", blank.
    for (size_t l = 0; l < group.m_lines.size(); ++l) titles += group.m_lines[l] + (l == 0 ? "\n\n" : "\n");
    if (group.m_lines.size() > 1) titles += "\n";
    // The one added to the rows is the header line.
    text += CountsPiece(static_cast<int>(i), columns, static_cast<int>(group.m_presentations.size()) + 1, counters) +
            titles + group.m_pal + "\n<NutTable>\n" + header + "\n" + rows + "<NutTable>\n";
  }
  return text;
}

// "PAL\t1,40" gives "1,40"; a text without a tab gives an empty cell.
CString PalValue(const CKDReferenceGroup& group) {
  const int tab = group.m_pal.Find('\t');
  return tab >= 0 ? group.m_pal.Mid(tab + 1) : CString();
}

CString FirstTitle(const CKDReferenceGroup& group) { return group.m_lines.empty() ? CString() : group.m_lines.front(); }

// One table for each nutrient with the age groups as rows. Nutrients are matched by position, not
// by code, so the groups have to hold them in the same order.
CString ByNutrients(const CKDReferenceHolder& holder, const CRecommendationDisplaySettings& s, BOOL catering) {
  const Cells cells(s);
  const bool fuzzy = s.m_fuzzySet != 0;
  const auto& groups = holder.m_groups;
  const bool male = std::any_of(groups.begin(), groups.end(), [](const auto& g) { return g->m_delivered.m_sex == 1; });
  size_t most = 0;
  for (const auto& group : groups) most = std::max(most, group->m_presentations.size());
  CString text = CString("Delete second column") + (fuzzy || male ? "=no" : "=yes") + "\n" +
                 DecimalText(static_cast<long>(most)) + "\n" + HistoryPiece(holder, s);
  // The first group that has values lends the nutrient names and codes. If there is none, the loop
  // below makes no table.
  const auto first =
      std::find_if(groups.begin(), groups.end(), [](const auto& g) { return !g->m_presentations.empty(); });
  CString last_title;
  for (size_t i = 0; i < most && first != groups.end(); ++i) {
    if (i >= (*first)->m_presentations.size()) continue;
    const CKDReferencePresentation& model = (*first)->m_presentations[i];
    const bool energy = CodeOf(model.m_code) == "GJ";
    CString header = T(energy ? (fuzzy ? 2800096 : 2800097) : (fuzzy ? 2800091 : 2800093));
    CString sexes = fuzzy ? CString() : CString(T(energy ? 2800098 : 2800094));
    for (CString* line : {&header, &sexes}) {
      if (line->IsEmpty()) continue;
      for (int n = 0; n < (s.m_typeFlag ? 2 : 3); ++n) BlankFirstInnerTab(*line);
    }
    // A name with a quotation mark in it takes over the last title without one.
    CString title = model.m_name;
    if (title.Find('"') >= 0)
      title = last_title;
    else
      last_title = title;
    Counters counters;
    CString rows;
    int row_count = 0;
    const auto set_of = [&](const CKDReferenceGroup& group) -> const CKDReferencePresentation* {
      return i < group.m_presentations.size() ? &group.m_presentations[i] : nullptr;
    };
    if (fuzzy) {
      for (const auto& group : groups) {
        CString row = FirstTitle(*group);
        if (energy) row += "\t" + PalValue(*group);
        const CKDReferencePresentation* set = set_of(*group);
        // A group with too few records gets dashes, five of them, to match the cells of the whole
        // set.
        row += set ? cells.Columns(*set, counters) : CString("\t-\t-\t-\t-\t-");
        rows += row + "\n";
        ++row_count;
      }
    } else {
      // Two neighbouring groups share a row, the sexes side by side; the bound keeps the second
      // index within the array.
      for (size_t g = 0; g + 1 < groups.size(); g += 2) {
        CString row = FirstTitle(*groups[g]);
        // The row stands for both sexes, so "25 bis unter 51 Jahre, weiblich" loses what follows
        // its last comma. Catering groups keep the full title.
        const int comma = row.ReverseFind(',');
        if (!catering && comma >= 0) row = row.Left(comma);
        for (size_t k = g; k < g + 2; ++k) {
          if (energy) row += "\t" + PalValue(*groups[k]);
          const CKDReferencePresentation* set = set_of(*groups[k]);
          row += set ? cells.Columns(*set, counters) : CString("\t-");
        }
        rows += row + "\n";
        ++row_count;
      }
    }
    // Energy has a PAL cell more with the whole set, and two more without it, one for each group
    // of the pair.
    const int columns = (fuzzy ? (energy ? 7 : 6) : (energy ? 5 : 3)) + (s.m_typeFlag ? 1 : 0);
    const int header_lines = fuzzy ? 1 : 2;
    text += CountsPiece(static_cast<int>(i), columns, header_lines + row_count, counters) + title + "\n\n\n" +
            "<NutTable>\n" + header + "\n" + (fuzzy ? CString() : sexes + "\n") + rows + "<NutTable>\n";
  }
  return text;
}

// The exports start the same document; the letter number is stored first and is what differs
// between them.
void StartWord(LONG letter) {
  KTWriteIniWordLetterNo(letter);
  ZentorStarteWord(0, WordFolder() + "K1REF.DOC", 0);
}

}  // namespace

// The order is fixed: columns, lines, less, equal, greater, then the history and the body, with a
// line feed after each number.
CString SingleExportText(const CRecommendationListing& listing) {
  return DecimalText(listing.columns) + "\n" + DecimalText(listing.counted_lines) + "\n" + DecimalText(listing.less) +
         "\n" + DecimalText(listing.equal) + "\n" + DecimalText(listing.greater) + "\n" + listing.history +
         listing.body;
}

CString AllGroupsExportText(const CKDReferenceHolder& holder, const CRecommendationDisplaySettings& settings,
                            BOOL catering) {
  return settings.m_sortForNutrients ? ByNutrients(holder, settings, catering) : ByAgeGroups(holder, settings);
}

// A missing version counts as 8. One character replaces one, so the length does not change.
CString ForWord(const CString& text) {
  const int version =
      static_cast<int>(GetPrivateProfileInt("general", "WORD VERSION", kFirstWordWithReturns, KTGetLocalProfileFile()));
  CString changed = text;
  if (version >= kFirstWordWithReturns) changed.Replace('\n', '\r');
  return changed;
}

bool WriteWordFile(const char* name, const CString& text) {
  const CString path = WordFolder() + name;
  const CString bytes = ForWord(text);
  COutFile file;
  // Binary, so the line ends chosen by ForWord reach the file as they are.
  file.binary = FileMode::binary;
  file.Open(path);
  if (file.IsOpen()) file.Write(bytes.c_str(), static_cast<std::size_t>(bytes.GetLength()));
  const bool written = file.IsOpen() && !file.error;
  if (file.IsOpen()) file.Close();
  // The error is looked at again after closing, since the last bytes may be written only then.
  if (written && !file.error) return true;
  // Comes before the box, which shows the text of the last error.
  E1(kTag, "WriteWordFile", kCannotWrite, path);
  // Nobody could answer a box in the headless mode: the report's trace line stands for it there.
  if (!win::IsHeadless() && !KTGetNTSQLSupressMessages()) win::ShowMessageBox(0, KTGetLastErrText(), "", MB_OK);
  return false;
}

// Returns false without a message when the Word option is off. The settings are read again at each
// export, so stored changes take effect.
bool ExportSingle(CKDEsser& profile, CKDPersonInfo& person, const char* selection) {
  if (!KTGetWordOption()) return false;
  RecommendationSettings().Read();
  const CRecommendationListing listing =
      BuildRecommendationListing(profile, person, selection, RecommendationSettings(), kExportListing);
  if (!WriteWordFile("K1REF.TXT", SingleExportText(listing))) return false;
  StartWord(kSingleLetter);
  return true;
}

// The profile may be null; the groups are then asked for with -1 in place of its group number.
bool ExportAllGroups(CKDEsser* profile, CKDPersonInfo& person, const char* selection) {
  if (!KTGetWordOption()) return false;
  CRecommendationDisplaySettings& settings = RecommendationSettings();
  settings.Read();
  const BOOL catering = person.m_sex == kSexGV;
  CKDReferenceOptions options;
  options.m_header = 1;
  options.m_modifierIds = settings.m_codes;
  options.m_catering = catering;
  CKDReferenceHolder* holder = KDMakePointerForEsserAllGroups(&options, nullptr);
  if (!holder) return false;
  CPointerArray profiles;
  KDGetEsserAllGroups(&profiles, selection, nullptr, holder, nullptr, profile ? profile->m_group : -1, catering, 1);
  // The text is finished before the profiles and the holder go, and both are released before the
  // file is written, so a failed write leaves nothing behind.
  const CString text = AllGroupsExportText(*holder, settings, catering);
  for (int i = 0; i < profiles.GetSize(); ++i) delete static_cast<CKDEsser*>(profiles[i]);
  KDMakePointerForEsserAllGroups(nullptr, holder);
  if (!WriteWordFile("K1REFALL.TXT", text)) return false;
  // The letter number tells the two layouts apart.
  StartWord(settings.m_sortForNutrients ? kNutrientLetter : kAgeGroupLetter);
  return true;
}
