/*
 * Builds the allergen rows and the named allergen sets from one constant source table, each on
 * first use and then kept for the life of the program. Rows get their texts from the texts library
 * in Table, and AllergenRows fills the gaps once before handing them out. The sets take their
 * constants directly from the source table, so they do not depend on the rows being built. They
 * refer to rows by position, so moving, inserting or removing a source row means adapting the
 * index lists and ranges below.
 */
#include "common/allergy/allergen_table.h"

#include <algorithm>

#include "tamsil/tamsil.h"

namespace {

// The word counts from 1 here, while the word arrays of a set count from 0.
struct RowSource {
  int word;  // 1 to 4; 0 for the separator row
  int bit;
  LONG name_text;
  LONG set_text;  // a text of its own when the allergen is set, else 0
  LONG help_code;
  LONG picture;
};

// The position in this table is the row index used by state arrays, diet-form groups and umbrella
// ranges. Row 33 is the separator, rows 27 to 32 are the cereal members and rows 34 to 41 the nut
// members; their headings stand apart, at rows 0 and 7.
constexpr RowSource kRows[kAllergenRowCount] = {
    {1, 4, 8025560, 0, 30250, 142},       {2, 19, 8026000, 0, 31110, 143},
    {1, 7, 8025630, 0, 31070, 152},       {2, 6, 8025840, 0, 31110, 141},
    {1, 25, 8025750, 0, 31090, 154},      {2, 12, 8025900, 0, 31120, 138},
    {1, 5, 8025620, 0, 31060, 145},       {2, 20, 8026010, 0, 31110, 146},
    {1, 29, 8025790, 0, 31100, 148},      {2, 21, 8026020, 0, 31110, 149},
    {2, 22, 8026030, 0, 31120, 150},      {2, 23, 8026040, 0, 31120, 156},
    {2, 24, 8026050, 0, 31120, 155},      {2, 5, 8025830, 0, 31110, 136},
    {1, 9, 8025570, 0, 31000, -1},        {1, 10, 8025580, 0, 31010, -1},
    {1, 11, 8025590, 0, 31020, -1},       {1, 12, 8025600, 0, 31030, -1},
    {1, 16, 8025660, 0, 31090, -1},       {1, 17, 8025670, 0, 31090, -1},
    {1, 15, 8025650, 0, 31090, -1},       {1, 20, 8025700, 0, 31090, -1},
    {1, 22, 8025720, 0, 31090, -1},       {1, 21, 8025710, 0, 31090, -1},
    {1, 23, 8025730, 0, 31090, -1},       {2, 13, 8025910, 0, 31120, -1},
    {1, 13, 8025610, 0, 31050, -1},       {2, 11, 8025890, 0, 31120, 142},
    {2, 25, 8026060, 0, 31120, 142},      {2, 26, 8026070, 0, 31120, 142},
    {2, 27, 8026080, 0, 31120, 142},      {2, 28, 8026090, 0, 31120, 142},
    {2, 29, 8026100, 0, 31120, 142},      {0, 0, 0, 0, -1, -1},
    {1, 18, 8025680, 0, 31090, 146},      {1, 14, 8025640, 0, 31090, 146},
    {1, 19, 8025690, 0, 31090, 146},      {2, 30, 8026110, 0, 31090, 146},
    {2, 31, 8026120, 0, 31090, 146},      {1, 24, 8025740, 0, 31090, 146},
    {3, 4, 8026130, 0, 31090, 146},       {3, 5, 8026140, 0, 31090, 146},
    {1, 27, 8025770, 0, 31090, -1},       {1, 28, 8025780, 0, 31090, -1},
    {1, 30, 8025800, 0, 31100, -1},       {1, 31, 8025810, 0, 31110, -1},
    {2, 4, 8025820, 0, 31110, -1},        {2, 7, 8025850, 0, 31110, -1},
    {2, 8, 8025860, 0, 31110, -1},        {2, 10, 8025880, 0, 31110, -1},
    {2, 9, 8025870, 0, 31110, -1},        {2, 14, 8025930, 8025932, 31200, -1},
    {2, 15, 8025940, 8025942, 31210, -1}, {2, 16, 8025950, 8025952, 31220, -1},
};

// Word 2, bit 19 gives (1 << 1) | (1 << 19) = 0x80002. The unsigned 1u keeps the shift valid for
// bit 31.
constexpr DWORD ConstantOf(const RowSource& row) {
  return row.word == 0 ? 0 : (1u << (row.word - 1)) | (1u << row.bit);
}

// Returns the rows as built, perhaps with empty display texts; CompleteAllergenNames works on this
// function because calling AllergenRows from there would re-enter its static initialisation.
std::array<AllergenRow, kAllergenRowCount>& Table() {
  static std::array<AllergenRow, kAllergenRowCount> rows = [] {
    std::array<AllergenRow, kAllergenRowCount> built;
    for (int i = 0; i < kAllergenRowCount; ++i) {
      const RowSource& source = kRows[i];
      AllergenRow& row = built[i];
      row.allergen = ConstantOf(source);
      row.name_text = source.name_text;
      row.help_code = source.help_code;
      row.picture = source.picture;
      if (source.name_text) row.name = T(source.name_text);
      if (source.set_text) row.text_when_set = T(source.set_text);
      // A blank is not empty, so CompleteAllergenNames leaves it in place.
      if (row.allergen == 0) row.text_when_free = " ";  // the separator row shows one blank
    }
    return built;
  }();
  return rows;
}

DWORD ConstantOfRow(int row) { return ConstantOf(kRows[row]); }

// An entry whose members are the constants of table rows.
void AddRows(CAllergenEntry& entry, std::initializer_list<int> rows) {
  for (int row : rows) entry.m_members.Add(ConstantOfRow(row));
  entry.SortMembers();
}

// Set appends members rather than replacing them, so an entry must be built only once; the static
// flags in the accessors see to that.
void BuildGroup(CAllergenEntry& entry, LONG number, LONG sort_key, LONG help_code, LONG text,
                std::initializer_list<int> rows) {
  entry.Set(number, sort_key, help_code, T(text), {});
  AddRows(entry, rows);
}

void BuildDietFormGroups(std::array<CAllergenEntry, kDietFormGroupCount>& groups) {
  BuildGroup(groups[0], 1, 10, 30999, 8025200, {0, 2, 3, 7, 11, 14, 15, 16, 17, 29, 34, 44});
  // Every allergen: all rows but the separator and the three aversions at the end.
  BuildGroup(groups[1], 2, 20, 31040, 8025210, {});
  // Rows 0 to 50 without row 33 give 50 members. A new row before the last three needs a higher
  // limit here.
  for (int row = 0; row < 51; ++row)
    if (row != 33) groups[1].m_members.Add(ConstantOfRow(row));
  groups[1].SortMembers();
  BuildGroup(groups[2], 3, 30, 31090, 8025220,
             {4, 5, 7, 8, 18, 19, 20, 21, 22, 23, 24, 34, 35, 36, 39, 42, 43, 44, 46, 47, 49});
  BuildGroup(groups[3], 4, 40, 31100, 8025230, {4, 5, 8, 9, 11, 23, 24, 44, 46, 47, 48});
  BuildGroup(groups[4], 5, 50, 31110, 8025240, {3, 7, 8, 13, 18, 20, 21, 23, 24, 36, 42, 44, 45, 46, 47, 50});
  BuildGroup(groups[5], 6, 60, 31120, 8025250, {0, 2, 3, 4, 5, 6, 8, 11, 18, 24, 25, 27, 28, 44, 47, 49});
  BuildGroup(groups[6], 7, 70, 31140, 8025260, {2, 3, 4, 5, 6, 7, 8, 18, 19, 20, 23, 34, 35, 36, 44, 45});
}

// Umbrella entries hold the rows, each constant replaced by the first row that has it.
void BuildUmbrella(CAllergenEntry& entry, LONG text, int first_row, int last_row) {
  entry.Set(0, 0, -1, T(text), {});
  for (int row = first_row; row <= last_row; ++row) entry.m_members.Add(ConstantOfRow(row));
  // Sorting comes first, while the members are still constants, so the row indices end up in
  // constant order. For the nuts that is 40, 41, 35, 34, 36, 39, 37, 38: row 40 has the smallest
  // constant, 0x14.
  entry.SortMembers();
  for (DWORD& member : entry.m_members)
    for (int row = 0; row < kAllergenRowCount; ++row)
      if (ConstantOfRow(row) == member) {
        member = static_cast<DWORD>(row);
        break;
      }
}

}  // namespace

std::span<const AllergenRow> AllergenRows() {
  // The static initialiser runs the completion on the first call only; later calls go straight to
  // the table.
  static const bool completed = (CompleteAllergenNames(), true);
  (void)completed;
  return Table();
}

// Fills only empty texts, so a second call changes nothing and the rows with a text of their own
// when set keep it.
void CompleteAllergenNames() {
  for (AllergenRow& row : Table()) {
    if (row.text_when_set.IsEmpty()) row.text_when_set = row.name;
    if (row.text_when_free.IsEmpty()) row.text_when_free = row.name;
  }
}

// Unsigned order puts 0x80000002 after 0x40000002; a signed comparison would put it first.
int CompareAllergenConstants(DWORD first, DWORD second) {
  if (first > second) return 1;
  return first < second ? -1 : 0;
}

CAllergenEntry::CAllergenEntry(LONG number, LONG sort_key, LONG help_code, const char* text,
                               std::initializer_list<DWORD> members) {
  Set(number, sort_key, help_code, text, members);
  SortMembers();
}

void CAllergenEntry::Set(LONG number, LONG sort_key, LONG help_code, const char* text,
                         std::initializer_list<DWORD> members) {
  m_number = number;
  m_sort_key = sort_key;
  m_help_code = help_code;
  m_text = text ? text : "";
  for (DWORD member : members) m_members.Add(member);
}

void CAllergenEntry::SortMembers() {
  std::sort(m_members.begin(), m_members.end(), [](DWORD a, DWORD b) { return CompareAllergenConstants(a, b) < 0; });
}

// Needs members in ascending order, as SortMembers leaves them. The nut umbrella's row indices are
// not ascending, so this search does not suit them. An empty list starts with high at -1 and gives
// -1 at once.
INT_PTR CAllergenEntry::FindMember(DWORD member) const {
  INT_PTR low = 0;
  INT_PTR high = m_members.GetSize() - 1;
  while (low <= high) {
    const INT_PTR middle = low + (high - low) / 2;
    const int order = CompareAllergenConstants(m_members[middle], member);
    if (order == 0) return middle;
    if (order < 0)
      low = middle + 1;
    else
      high = middle - 1;
  }
  return -1;
}

// Entries cannot be copied, so the array is created empty and filled in place by the second
// static.
const std::array<CAllergenEntry, kDietFormGroupCount>& DietFormGroups() {
  static std::array<CAllergenEntry, kDietFormGroupCount> groups;
  static const bool built = (BuildDietFormGroups(groups), true);
  (void)built;
  return groups;
}

const CAllergenEntry& CerealUmbrella() {
  static CAllergenEntry entry;
  static const bool built = (BuildUmbrella(entry, kCerealHeadingText, 27, 32), true);
  (void)built;
  return entry;
}

const CAllergenEntry& NutUmbrella() {
  static CAllergenEntry entry;
  static const bool built = (BuildUmbrella(entry, kNutHeadingText, 34, 41), true);
  (void)built;
  return entry;
}
