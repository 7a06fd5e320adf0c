/*
 * Holds the key, name and values of one result row and turns them into list lines and cell texts.
 * A group is built in a fixed order: MakeGroupMembers creates the array, and once it has been
 * filled, Summarise derives key, name and values from the entries in it. The display methods then
 * read ranges from the two value arrays, while the window decides which columns appear and which
 * end of a range is shown. Members are plain pointers that the group does not free.
 */
#include "common/filter/result_list_entry.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "common/filter/column_window.h"
#include "common/filter/compare_value.h"
#include "tamsil/tamsil.h"
#include "win/codepage.h"

namespace {

constexpr int kMaxShownName = 100;
constexpr const char* kWordDelimiters = " \t\n\r.,;:/-";

bool IsWhite(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
// Bytes beyond '~', such as umlauts in an ANSI name, are not punctuation and so belong to a word.
bool IsAsciiPunctuation(char c) {
  return (c >= '!' && c <= '/') || (c >= ':' && c <= '@') || (c >= '[' && c <= '`') || (c >= '{' && c <= '~');
}
// The end of a text, white space or punctuation closes a word.
bool ClosesWord(char c) { return c == '\0' || IsWhite(c) || IsAsciiPunctuation(c); }

bool HasKeyTail(LONG type) {
  return type == '?' || type == 'B' || type == 'R' || type == 'U' || type == 'X' || type == 'b';
}

CString FirstWord(CString name) {
  // Trimmed first so that a leading delimiter does not yield an empty word: " Apfel, roh" gives
  // "Apfel".
  name.Trim(kWordDelimiters);
  const int end = name.FindOneOf(kWordDelimiters);
  return end < 0 ? name : name.Left(end);
}

// Every single blank separates, so two blanks in a row yield an empty word, which SetKeyFromText
// relies on. Words are cut to nine characters, and the result holds at least one word, even for an
// empty text.
std::vector<CString> SplitAtBlanks(const CString& text) {
  std::vector<CString> words;
  int start = 0;
  for (int at = text.Find(' '); at >= 0; at = text.Find(' ', start)) {
    words.push_back(text.Mid(start, at - start).Left(9));
    start = at + 1;
  }
  words.push_back(text.Mid(start).Left(9));
  return words;
}

const CKLFCompareValue* ColumnAt(const CPointerArray* columns, int index) {
  if (columns == nullptr || index < 0 || index >= columns->GetCount()) return nullptr;
  return static_cast<const CKLFCompareValue*>(columns->GetAt(index));
}

CString ExportNumber(double value) {
  char text[64] = {};
  KTExportFormat(text, value);
  return text;
}

}  // namespace

CKLFResultListEntry* CKLFResultListEntry::New(const CFK& key, const char* name) {
  auto* entry = new CKLFResultListEntry;
  entry->m_key = key;
  entry->m_name = name != nullptr ? name : "";
  return entry;
}

void CKLFResultListEntry::Delete(CKLFResultListEntry* entry) { delete entry; }

CKLFResultListEntry::~CKLFResultListEntry() { FreeArrays(); }

// Replaces the main values only. Where lower values are wanted, CopyValuesToLower has to follow,
// because the lower array keeps its former length until then.
void CKLFResultListEntry::MakeValues(int count, double value) {
  delete[] m_values;
  m_values = nullptr;
  m_value_count = count > 0 ? count : 0;
  if (m_value_count > 0) {
    m_values = new double[std::size_t(m_value_count)];
    std::fill(m_values, m_values + m_value_count, value);
  }
  m_values_made = 1;
}

void CKLFResultListEntry::CopyValuesToLower() {
  delete[] m_lower_values;
  m_lower_values = nullptr;
  if (m_values == nullptr || m_value_count <= 0) return;
  m_lower_values = new double[std::size_t(m_value_count)];
  std::copy(m_values, m_values + m_value_count, m_lower_values);
}

// Deletes the array of members but not the entries in it, which have to be freed through Delete.
// The cleared pointers make a second call harmless, as when the destructor runs later.
void CKLFResultListEntry::FreeArrays() {
  delete[] m_values;
  delete[] m_lower_values;
  delete m_members;
  m_values = m_lower_values = nullptr;
  m_members = nullptr;
  m_value_count = 0;
  m_values_made = -1;
}

void CKLFResultListEntry::MakeGroupMembers(int level) {
  if (level == 0)
    m_food_group = 1;
  else
    m_group_of_groups = 1;
  delete m_members;
  m_members = new CPointerArray;
}

CKLFResultListEntry* CKLFResultListEntry::GetMember(int index) const {
  if (m_members == nullptr || index < 0 || index >= m_members->GetCount()) return nullptr;
  return static_cast<CKLFResultListEntry*>(m_members->GetAt(index));
}

void CKLFResultListEntry::Summarise(int level) {
  if ((level == 0 && !m_food_group) || (level == 1 && !m_group_of_groups) || GetMemberCount() == 0) return;
  const CKLFResultListEntry* first = GetMember(0);
  if (first == nullptr) return;

  CString key_text = first->GetKeyText();
  CString name = first->GetCleanName();
  MakeValues(first->m_value_count, 0);
  if (first->m_values != nullptr) std::copy(first->m_values, first->m_values + m_value_count, m_values);
  CopyValuesToLower();
  for (int m = 0; m < GetMemberCount(); ++m) {
    const CKLFResultListEntry* member = GetMember(m);
    if (member == nullptr) continue;
    if (m > 0) {
      const CString other = member->GetKeyText();
      // The key turns into a pattern: C131000 and C132000 give C13?000. A position that the other
      // key lacks also becomes a question mark, while the length stays that of the first key.
      for (int i = 0; i < key_text.GetLength(); ++i)
        if (i >= other.GetLength() || other[i] != key_text[i]) key_text.SetAt(i, '?');
      name = EqualWords(name, member->GetCleanName());
      // For foods with 3, 7 and 5 in a column, the value ends as 7 and the lower value as 3.
      for (int i = 0; member->m_values != nullptr && i < m_value_count && i < member->m_value_count; ++i) {
        m_values[i] = std::max(m_values[i], member->m_values[i]);
        const double low =
            member->m_food_group && member->m_lower_values ? member->m_lower_values[i] : member->m_values[i];
        m_lower_values[i] = std::min(m_lower_values[i], low);
      }
    }
    // Seven characters are taken as a bare code; other lengths go through the splitting into type,
    // provider and code.
    if (key_text.GetLength() == 7)
      m_key.SetFromText(key_text, 'b');
    else
      SetKeyFromText(key_text, 'b');
  }

  // Without a shared beginning the name lists the differing first words: Apfel, Birne and Apfel
  // again give "Apfel/Birne".
  if (name.IsEmpty()) {
    for (int m = 0; m < GetMemberCount(); ++m) {
      const CKLFResultListEntry* member = GetMember(m);
      if (member == nullptr) continue;
      const CString word = FirstWord(member->GetCleanName());
      if (word.IsEmpty() || name.Find(word) >= 0) continue;
      if (!name.IsEmpty()) name += "/";
      name += word;
    }
  }
  m_name = name;
}

bool CKLFResultListEntry::ShowsRange(int value_index) const {
  return IsGroup() && GetMemberCount() >= 2 && m_lower_values != nullptr && value_index >= 0 &&
         value_index < m_value_count && m_lower_values[value_index] != m_values[value_index];
}

// Checks neither m_values nor the index for the plain case, so callers must have done both.
double CKLFResultListEntry::ShownValue(int value_index, BOOL descending) const {
  if (ShowsRange(value_index) && !descending) return m_lower_values[value_index];
  return m_values[value_index];
}

// Matches the end chosen by ShownValue: for values from 3 to 7, descending order shows "<" with 7
// and ascending order ">" with 3.
CString CKLFResultListEntry::RangeMark(int value_index, BOOL descending) const {
  if (!ShowsRange(value_index)) return CString();
  return descending ? "<" : ">";
}

CString CKLFResultListEntry::EqualWords(const char* text1, const char* text2) {
  const char* a = text1 != nullptr ? text1 : "";
  const char* b = text2 != nullptr ? text2 : "";
  int word_end = 0;
  for (int k = 0; a[k] != '\0' && b[k] != '\0'; ++k) {
    if (win::UpperAnsi(a[k]) != win::UpperAnsi(b[k])) break;
    // A word counts only if it closes in both texts at the same place. "Milch fettarm" and "MILCH
    // frisch" give "Milch", in the first text's spelling; "Apfel" and "Apfelsaft" give nothing.
    if (!IsWhite(a[k]) && ClosesWord(a[k + 1]) && ClosesWord(b[k + 1])) word_end = k + 1;
  }
  const CString result(a, word_end);
  J("KLFIGEN", CString("CKLFResultListEntry::EqualWords: psz1=") + a + ", psz2=" + b + ", csReturn=" + result);
  return result;
}

CString CKLFResultListEntry::GetCleanName() const {
  CString name = m_name;
  name.TrimRight(" *");
  return name;
}

CString CKLFResultListEntry::GetKeyText() const {
  if (KTTestIfNewFK(CString(m_key.GetTypeChar()), m_key.GetProvider())) return m_key.GetDisplayText();
  // The code is read from offset 8 and bounded at seven characters, so it needs no terminator
  // behind it.
  if (HasKeyTail(m_key.GetType())) return CString(m_key.m_text + 8, int(strnlen(m_key.m_text + 8, 7)));
  return CString();
}

void CKLFResultListEntry::SetKeyFromText(const char* text, char type) {
  if (text == nullptr || *text == '\0') return;
  const std::vector<CString> words = SplitAtBlanks(text);
  if (words.size() == 1) {
    m_key.SetFromText(words[0], type);
  } else if (words.size() >= 3) {
    // Two leading blanks make the first two words empty and leave a bare code in the third.
    // Otherwise the text itself supplies type and provider. A text of exactly two words leaves the
    // key unchanged.
    if (!words[0].IsEmpty() && !words[1].IsEmpty())
      m_key.SetParts(words[0][0], words[1], words[2], "    ");
    else
      m_key.SetFromText(words[2], 'b');
  }
}

void CKLFResultListEntry::BuildLine(const CKLFColumnWindow& window, const CPointerArray* columns, BOOL force) {
  // A line built earlier is reused, so force is needed after the window, the columns or the values
  // have changed.
  if (!m_display_line.IsEmpty() && !force) return;
  CString line;
  if (window.m_show_key) line = GetKeyText();
  if (window.m_show_name) {
    if (!line.IsEmpty()) line += '\t';
    const CString name = GetCleanName();
    line += name.GetLength() > kMaxShownName ? name.Left(kMaxShownName) + "..." : name;
  }
  if (columns != nullptr) {
    for (int i = 0; i < m_value_count && i < window.m_column_count && m_values; ++i) {
      if (!window.IsVisible(i)) continue;
      if (!line.IsEmpty()) line += '\t';
      line += RangeMark(i, window.m_descending);
      // Tab and mark have already been added, so a missing condition leaves its cell without a
      // number and later cells keep their places.
      if (const CKLFCompareValue* column = ColumnAt(columns, i))
        line += column->FormatValue(ShownValue(i, window.m_descending));
    }
  }
  m_display_line = line;
}

LONG CKLFResultListEntry::GetCellTexts(int code, BOOL export_mode, const CKLFColumnWindow& window,
                                       const CPointerArray* columns, CString* texts) const {
  if (texts == nullptr) return 1;
  if (code == 0) {
    if (window.m_show_key) texts[0] = GetKeyText();
    return 0;
  }
  if (code == 1) {
    if (!window.m_show_name) return 1;
    texts[0] = GetCleanName();
    return 0;
  }
  const int i = code - 2;
  const CKLFCompareValue* column = ColumnAt(columns, i);
  if (column == nullptr || !window.IsVisible(i) || i >= m_value_count || m_values == nullptr) return 1;
  // RangeMark returns an empty text for a single value, so "=" takes its place in the cell.
  const CString mark = ShowsRange(i) ? RangeMark(i, window.m_descending) : CString("=");
  const double value = ShownValue(i, window.m_descending);
  // The caller must supply room for three texts here, but for only one in display mode.
  if (export_mode) {
    texts[0] = mark;
    texts[1] = ExportNumber(value);
    texts[2] = column->GetUnitText();
  } else {
    texts[0] = mark + " " + column->FormatValue(value);
  }
  return 0;
}

LONG CKLFResultListEntry::GetPlainCellTexts(int code, BOOL export_mode, const CPointerArray* columns,
                                            CString* texts) const {
  if (texts == nullptr) return 1;
  if (code == 0) {
    texts[0] = GetKeyText();
    return 0;
  }
  if (code == 1) {
    // Unlike GetCellTexts, this keeps trailing asterisks and blanks of the name.
    texts[0] = m_name;
    return 0;
  }
  const int i = code - 2;
  const CKLFCompareValue* column = ColumnAt(columns, i);
  if (column == nullptr || i >= m_value_count || m_values == nullptr) return 1;
  if (export_mode) {
    texts[0] = "=";
    texts[1] = ExportNumber(m_values[i]);
    texts[2] = column->GetUnitText();
  } else {
    texts[0] = "= " + column->FormatValue(m_values[i]);
  }
  return 0;
}
