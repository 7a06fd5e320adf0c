#pragma once
// CKLFResultListEntry: one food of a filter result, or a group of foods summarised by BLS code or name.
// The database library creates entries through the filter library's callbacks and writes their values in
// place; the filter library groups, sorts and shows them. Both use this one declaration.

#include "common/arrays/growable_arrays.h"
#include "common/key/foodstuff_key.h"
#include "framework/cstring.h"
#include "framework/types.h"

class CKLFColumnWindow;

class CKLFResultListEntry {
 public:
  // Made and freed only through these two, so that every entry lives in the heap of its library.
  static CKLFResultListEntry* New(const CFK& key, const char* name);
  static void Delete(CKLFResultListEntry* entry);

  CKLFResultListEntry(const CKLFResultListEntry&) = delete;
  CKLFResultListEntry& operator=(const CKLFResultListEntry&) = delete;

  // count values of the value given (none for a count of 0 or less); values made becomes 1.
  void MakeValues(int count, double value);
  void CopyValuesToLower();
  // Values, lower values and members array; values made becomes -1 and no value is left.
  void FreeArrays();
  // A group of foods (level 0) or of groups (level 1), with an empty members array.
  void MakeGroupMembers(int level);
  // Key, name and values of a group from its members; only for a group of that level.
  void Summarise(int level);

  bool IsGroup() const { return m_food_group || m_group_of_groups; }
  int GetMemberCount() const { return m_members ? m_members->GetCount() : 0; }
  CKLFResultListEntry* GetMember(int index) const;
  // A group of at least two members whose values spread: shown with its range mark.
  bool ShowsRange(int value_index) const;

  // The leading whole words the two names share, ignoring case; empty when they share none.
  static CString EqualWords(const char* text1, const char* text2);
  // The name without trailing "*" and blanks.
  CString GetCleanName() const;
  // The key as shown and remembered: the display text of a complete key, else the seven code characters.
  CString GetKeyText() const;
  // A key from a text of blank-separated words (one word: the code; three: type, provider, code).
  void SetKeyFromText(const char* text, char type);

  // The tab-separated line of key, name and the visible values; kept unless forced.
  void BuildLine(const CKLFColumnWindow& window, const CPointerArray* columns, BOOL force);
  // Cell texts for printing and copying (code 0 key, 1 name, 2 + i column i): in display mode one text
  // (mark, blank, value), in export mode three (mark, export number, unit). 0 when a text was produced.
  LONG GetCellTexts(int code, BOOL export_mode, const CKLFColumnWindow& window, const CPointerArray* columns,
                    CString* texts) const;
  // The same for entries of the plain list, regardless of what the window shows.
  LONG GetPlainCellTexts(int code, BOOL export_mode, const CPointerArray* columns, CString* texts) const;

  // Stored members, in this order.
  CFK m_key;
  DWORD m_reserved[2] = {};
  CString m_name;
  LONG m_value_count = 0;
  double* m_values = nullptr;
  double* m_lower_values = nullptr;
  // 1 for a food of the search space or a food-table food with the restricted-space mark; the database
  // library writes it.
  LONG m_mark = 0;
  BOOL m_food_group = 0;
  BOOL m_group_of_groups = 0;
  CString m_display_line;
  CPointerArray* m_members = nullptr;
  LONG m_values_made = 0;

 private:
  CKLFResultListEntry() = default;
  ~CKLFResultListEntry();
  double ShownValue(int value_index, BOOL descending) const;
  CString RangeMark(int value_index, BOOL descending) const;
};
