/*
 * Turns the column records kept in the settings into columns and entries and back, and supplies
 * the columns, presets and row heights a user can choose. A stored list is flat: a unit column is
 * a record of its own behind its number column, marked by bit 0 of its flags. LoadColumnEntries
 * folds the two into one entry and StoreColumnEntries unfolds them again, while ReadColumnList
 * leaves them flat. BuildAvailable subtracts the shown entries from a fixed catalogue. Row heights
 * go through a list that holds numbers instead of texts.
 */
#include "result/dao_column.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <type_traits>

#include "common/arrays/growable_arrays.h"
#include "framework/ansi_literal.h"
#include "tamsil/tamsil.h"

namespace {

constexpr LONG kRowHeightList = 22000;

DAOColumn Column(DWORD kind, int screen, int printer, DWORD flags, DWORD heading, DWORD body, WORD heading_margin,
                 WORD body_margin) {
  return DAOColumn{kind, screen, printer, flags, heading, body, heading_margin, body_margin};
}

DAOColumnEntry Single(const DAOColumn& column) { return DAOColumnEntry{column, std::nullopt}; }
// The unit must carry bit 0 in its flags, as the presets below do; without it the pair would come
// back from the settings as two separate entries.
DAOColumnEntry Pair(const DAOColumn& number, const DAOColumn& unit) { return DAOColumnEntry{number, unit}; }

// Names a column by the low byte of its kind. Only kind 0, a bar without text, is named by its bar
// bits, the classic bar before the percent bar. Kinds such as 49 and 50, the unit halves of the
// amounts, have no name and give nullptr.
const char* KindName(const DAOColumn& c) {
  const int kind = static_cast<int>(c.kind & 0xFF);
  const DWORD classic = (c.kind >> 24) & 0xF, percent = (c.kind >> 16) & 0xF;
  switch (kind) {
    case 0:
      if (classic == 1) return "klassischer Fuzzybalken für Analyse"_ansi;
      if (classic == 2) return "klassischer Fuzzybalken für Optimierung"_ansi;
      if (percent == 1) return "Prozentbalken für Analyse"_ansi;
      if (percent == 2) return "Prozentbalken für Optimierung"_ansi;
      return nullptr;
    case 1:
      return "BLS-Feldname";
    case 2:
      return "Stoffname";
    case 3:
      return "Stoffname (Abkürzung)"_ansi;
    case 4:
      return "Hesk-Empfehlung (alt)";
    case 16:
    case 32:
    case 21:
    case 37:
      return "Referenzwert";
    case 17:
    case 33:
      return "Menge der Analyse";
    case 18:
    case 34:
      return "Menge der Optimierung";
    case 19:
    case 35:
      return "alle Parameter";
    case 20:
    case 36:
      return "intelligenter Referenzwert";
    case 22:
    case 38:
    case 54:
      return "Hesk-Empfehlung";
    case 65:
      return "Fuzzywert der Analyse";
    case 66:
      return "Fuzzywert der Optimierung";
    case 67:
      return "Fuzzybalken 2000 der Analyse";
    case 68:
      return "Fuzzybalken 2000 der Optimierung";
    case 69:
      return "Ana. % Tagesbedarf";
    case 70:
      return "Opt. % Tagesbedarf";
    case 81:
      return "Linguistischer Term in der Analyse";
    case 82:
      return "Linguistischer Term in der Optimierung";
    default:
      return nullptr;
  }
}

// Kinds whose name tells about colour or bars. The recommendation kinds 4, 22, 38 and 54 have a
// name but never a suffix.
bool TakesSuffix(int kind) {
  return (kind >= 1 && kind <= 3) || (kind >= 16 && kind <= 21) || (kind >= 32 && kind <= 37) ||
         (kind >= 65 && kind <= 70) || kind == 81 || kind == 82;
}

}  // namespace

// The field order must match the token order in ReadText. Kind, flags and formats are hexadecimal,
// widths and margins decimal: the classic bar column of the analysis rating gives
// "1000041,1,1,2,825,825,6,6". The longest text has 71 characters, so the buffer holds it whole.
CString DAOColumn::ToText() const {
  char text[96] = {};
  std::snprintf(text, sizeof text, "%lx,%d,%d,%lx,%lx,%lx,%d,%d", static_cast<unsigned long>(kind), screen_width,
                printer_width, static_cast<unsigned long>(flags), static_cast<unsigned long>(heading_format),
                static_cast<unsigned long>(body_format), heading_margin, body_margin);
  return text;
}

void DAOColumn::ReadText(const char* text) {
  // strtok writes into its input, so it works on a copy; a null text gives no tokens and changes
  // nothing.
  std::string copy(text ? text : "");
  std::vector<std::string> tokens;
  // strtok takes neighbouring separators as one, so an empty field doesn't keep its place: in
  // "1,,5" the 5 becomes the screen width, not the printer width.
  for (char* token = std::strtok(copy.data(), ", \t"); token; token = std::strtok(nullptr, ", \t"))
    tokens.emplace_back(token);
  const auto hex = [&](std::size_t i, DWORD& value) {
    if (i < tokens.size()) value = static_cast<DWORD>(std::strtoul(tokens[i].c_str(), nullptr, 16));
  };
  // The target's type is deduced because widths are int and margins WORD. A token that is no
  // number gives 0, not the former value.
  const auto dec = [&](std::size_t i, auto& value) {
    if (i < tokens.size()) value = static_cast<std::remove_reference_t<decltype(value)>>(std::atoi(tokens[i].c_str()));
  };
  hex(0, kind);
  dec(1, screen_width);
  dec(2, printer_width);
  hex(3, flags);
  hex(4, heading_format);
  hex(5, body_format);
  dec(6, heading_margin);
  dec(7, body_margin);
}

// Only one suffix is added even when several bit groups are set: colour comes before the classic
// bar, and that before the percent bar. Kind 0x1000041 becomes "Fuzzywert der Analyse mit klass.
// Fuzzybalken".
CString DAOColumn::Name() const {
  const char* name = KindName(*this);
  if (!name) return "Fehler";
  CString text = CString(name);
  const int k = static_cast<int>(kind & 0xFF);
  if (TakesSuffix(k)) {
    if ((kind >> 20) & 0xF)
      text += " (koloriert)";
    else if ((kind >> 24) & 0xF)
      text += " mit klass. Fuzzybalken";
    else if ((kind >> 16) & 0xF)
      text += " mit Prozentbalken";
  }
  return text.GetLength() > 62 ? text.Left(62) : text;
}

namespace {

// The list's entries are pointers to CString; the texts are copied out and null entries skipped. A
// list that can't be read gives the same empty result as an empty one.
std::vector<CString> StoredTexts(LONG list_id) {
  CPointerArray* entries = nullptr;
  std::vector<CString> texts;
  if (KTGetIniList(list_id, &entries) != 0 || !entries) return texts;
  for (int i = 0; i < entries->GetSize(); ++i)
    if (const auto* text = static_cast<const CString*>(entries->GetAt(i))) texts.push_back(*text);
  return texts;
}

}  // namespace

// Gives a flat sequence in which a unit column directly follows its number column, in the preset
// case as well as from the settings.
std::vector<DAOColumn> ReadColumnList(LONG list_id) {
  std::vector<DAOColumn> columns;
  const std::vector<CString> texts = StoredTexts(list_id);
  for (const CString& text : texts) {
    DAOColumn column;
    column.ReadText(text.c_str());
    columns.push_back(column);
  }
  // A display never configured shows the newest preset rather than names alone.
  DAOColumnEntries preset;
  bool large_rows = false;
  // Decided by the stored texts alone, and only for the two display lists; any other list stays
  // empty. The row size the preset reports is not used here.
  if (texts.empty() && (list_id == 20004 || list_id == 20005) && PresetEntries("2005", list_id, preset, large_rows))
    for (const DAOColumnEntry& entry : preset) {
      columns.push_back(entry.column);
      if (entry.unit) columns.push_back(*entry.unit);
    }
  return columns;
}

DAOColumnEntries LoadColumnEntries(LONG list_id) {
  DAOColumnEntries entries;
  // Lives outside the loop on purpose: a short record takes its missing fields from the record
  // before it, so moving the declaration inside would change what such lists mean.
  DAOColumn column;
  for (const CString& text : StoredTexts(list_id)) {
    column.ReadText(text.c_str());
    // A marked record at the start of the list, or behind an entry that already has its unit,
    // finds no partner and becomes an entry of its own.
    if ((column.flags & 1) && !entries.empty() && !entries.back().unit)
      entries.back().unit = column;
    else
      entries.push_back(Single(column));
  }
  return entries;
}

void StoreColumnEntries(const DAOColumnEntries& entries, LONG list_id) {
  std::vector<CString> texts;
  for (const DAOColumnEntry& entry : entries) {
    texts.push_back(entry.column.ToText());
    if (entry.unit) texts.push_back(entry.unit->ToText());
  }
  CPointerArray list;
  // The list takes the addresses of the strings, so texts must be complete before this loop, since
  // a push_back could move them, and must live until KTSetIniList has returned.
  for (CString& text : texts) list.Add(&text);
  KTSetIniList(list_id, &list);
}

namespace {

// The full choice for a display, each column with its default widths, formats and margins. Bars
// have width 1 and flag 2, the value of CPlotLayout::kRelative. The optimisation list gets the
// analysis columns too, and its own behind them.
DAOColumnEntries Catalogue(LONG list_id) {
  DAOColumnEntries c = {
      Single(Column(1, 42, 11, 0, 2084, 2084, 2, 2)),       Single(Column(2, 200, 52, 0, 2084, 2084, 2, 2)),
      Single(Column(19, 150, 39, 0, 2084, 2084, 2, 2)),     Single(Column(20, 66, 17, 0, 2084, 2084, 2, 2)),
      Single(Column(21, 66, 17, 0, 2084, 2084, 2, 2)),      Single(Column(22, 66, 17, 0, 2084, 2084, 2, 2)),
      Single(Column(0x1000000, 1, 1, 2, 2084, 2084, 6, 6)), Single(Column(0x10000, 1, 1, 2, 2085, 2084, 6, 6)),
      Single(Column(17, 66, 17, 0, 2084, 2084, 2, 2)),      Single(Column(0x1000011, 1, 1, 2, 2084, 2084, 6, 6)),
      Single(Column(65, 42, 11, 0, 2085, 2085, 2, 2)),      Single(Column(69, 46, 12, 0, 2085, 2085, 2, 2)),
      Single(Column(0x1000041, 1, 1, 2, 2085, 2085, 6, 6)), Single(Column(0x10045, 1, 1, 2, 2085, 2085, 6, 6)),
      Single(Column(67, 1, 1, 2, 2084, 2084, 2, 2)),
  };
  if (list_id == 20005) {
    for (const DAOColumn& column :
         {Column(0x2000000, 1, 1, 2, 2084, 2084, 6, 6), Column(0x20000, 1, 1, 2, 2085, 2084, 6, 6),
          Column(18, 66, 17, 0, 2084, 2084, 2, 2), Column(0x2000012, 1, 1, 2, 2084, 2084, 6, 6),
          Column(66, 42, 11, 0, 2085, 2085, 2, 2), Column(70, 46, 12, 0, 2085, 2085, 2, 2),
          Column(0x2000042, 1, 1, 2, 2085, 2085, 6, 6), Column(0x20046, 1, 1, 2, 2085, 2085, 6, 6),
          Column(68, 1, 1, 2, 2084, 2084, 2, 2)})
      c.push_back(Single(column));
  }
  return c;
}

}  // namespace

void SortByKind(DAOColumnEntries& entries) {
  // Compares the whole code, bar bits included, so columns with bars sort behind all plain kinds:
  // 65, then 0x10045, then 0x1000041.
  std::stable_sort(entries.begin(), entries.end(),
                   [](const DAOColumnEntry& a, const DAOColumnEntry& b) { return a.column.kind < b.column.kind; });
}

// Works in two passes: catalogue columns whose exact code is shown are left out first, then those
// that are shown split into number and unit.
DAOColumnEntries BuildAvailable(LONG list_id, const DAOColumnEntries& shown) {
  DAOColumnEntries available;
  for (const DAOColumnEntry& entry : Catalogue(list_id)) {
    const bool held = std::any_of(shown.begin(), shown.end(),
                                  [&](const DAOColumnEntry& s) { return s.column.kind == entry.column.kind; });
    if (!held) available.push_back(entry);
  }
  SortByKind(available);
  // A split pair stands for its whole kind.
  const auto remove_kind = [&](DWORD kind) {
    available.erase(std::remove_if(available.begin(), available.end(),
                                   [&](const DAOColumnEntry& a) { return a.column.kind == kind; }),
                    available.end());
  };
  for (const DAOColumnEntry& entry : shown) {
    for (const DAOColumn* column : {&entry.column, entry.unit ? &*entry.unit : nullptr}) {
      if (!column) continue;
      const DWORD code = column->kind;
      const DWORD k = code & 0xFF;
      // Number halves lie 16 and unit halves 32 above the undivided kind: the pair 38 and 54 both
      // lead to 22, and 33 and 49 to 17. The subtraction leaves the bar bits alone, so only the
      // column with the same bars is removed.
      if ((k >= 32 && k <= 34) || (k >= 36 && k <= 38))
        remove_kind(code - 16);
      else if ((k >= 48 && k <= 50) || (k >= 52 && k <= 54))
        remove_kind(code - 32);
      else
        remove_kind(code);
    }
  }
  return available;
}

// Any list id but 20005 gets the analysis columns. For an unknown name the entries are already
// emptied when false comes back, while large_rows keeps its value; a caller must not pass entries
// it still needs.
bool PresetEntries(const char* name, LONG list_id, DAOColumnEntries& entries, bool& large_rows) {
  const std::string preset(name ? name : "");
  const bool optimisation = list_id == 20005;
  const DAOColumnEntry stoff52 = Single(Column(2, 200, 52, 0, 2084, 2084, 2, 2));
  const DAOColumnEntry recommendation =
      Pair(Column(38, 54, 12, 0, 2084, 2086, 2, 0), Column(54, 55, 13, 1, 2084, 2084, 2, 0));
  const DAOColumnEntry analysed =
      Pair(Column(33, 48, 12, 0, 2084, 2086, 2, 0), Column(49, 50, 13, 1, 2084, 2084, 2, 0));
  const DAOColumnEntry optimised =
      Pair(Column(34, 48, 12, 0, 2084, 2086, 2, 0), Column(50, 50, 13, 1, 2084, 2084, 2, 0));
  const DAOColumnEntry bar_a = Single(Column(67, 1, 1, 2, 2084, 2084, 2, 2));
  const DAOColumnEntry bar_o = Single(Column(68, 1, 1, 2, 2084, 2084, 2, 2));
  const DAOColumnEntry classic_a = Single(Column(0x1000041, 1, 1, 2, 2085, 2085, 6, 6));
  const DAOColumnEntry classic_o = Single(Column(0x2000042, 1, 1, 2, 2085, 2085, 6, 6));
  entries.clear();
  if (preset == "1999") {
    entries = {Single(Column(2, 200, 43, 0, 2084, 2084, 2, 2)), recommendation, analysed, classic_a};
    if (optimisation) entries.insert(entries.end(), {optimised, classic_o});
    large_rows = false;
  } else if (preset == "2000") {
    entries = {stoff52, bar_a};
    if (optimisation) entries.push_back(bar_o);
    large_rows = true;
  } else if (preset == "2003" || preset == "2005") {
    // Both names share the same text columns; 2003 goes with the 2000 bars and large rows, 2005
    // with the classic bars and compact rows.
    const bool classic = preset == "2005";
    entries = {stoff52, recommendation, analysed, classic ? classic_a : bar_a};
    if (optimisation) entries.insert(entries.end(), {optimised, classic ? classic_o : bar_o});
    large_rows = !classic;
  } else {
    return false;
  }
  return true;
}

// Falls back to the default of its own index when the list is missing, too short or holds 0 or
// less there. An index outside 0 to 2 gives 0.
int GetRowHeight(int index) {
  static constexpr int kDefaults[] = {44, 44, 8};
  if (index < 0 || index > 2) return 0;
  CPointerArray* entries = nullptr;
  if (KTGetIniLongList(kRowHeightList, &entries) == 0 && entries && index < entries->GetSize()) {
    // The pointer slot holds the number itself, not an address, so it is cast and never
    // dereferenced; SetRowHeights writes it the same way.
    const auto value = static_cast<LONG>(reinterpret_cast<INT_PTR>(entries->GetAt(index)));
    if (value > 0) return value;
  }
  return kDefaults[index];
}

namespace {

// Writes the three heights together, in the index order GetRowHeight reads them.
void SetRowHeights(LONG screen, LONG bitmap, LONG print) {
  CPointerArray values;
  for (LONG value : {screen, bitmap, print}) values.Add(reinterpret_cast<void*>(static_cast<INT_PTR>(value)));
  KTSetIniLongList(kRowHeightList, &values);
}

}  // namespace

void SetRowHeightsCompact() { SetRowHeights(25, 25, 5); }
void SetRowHeightsLarge() { SetRowHeights(44, 44, 8); }
