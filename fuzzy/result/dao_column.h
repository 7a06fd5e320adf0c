#pragma once
// The configured columns of the result display: one column record, its stored text
// "%lx,%d,%d,%x,%x,%x,%d,%d" in the settings lists 20004 (analysis) and 20005 (optimisation), the
// entries the column dialogs show (a number column with the unit column that follows it), the catalogue
// of columns that can be chosen, the presets and the row-height list 22000.

#include <memory>
#include <optional>
#include <vector>

#include "framework/cstring.h"
#include "framework/types.h"

struct DAOColumn {
  DWORD kind = 0;
  int screen_width = 40;
  int printer_width = 40;
  DWORD flags = 0;
  DWORD heading_format = 2084;
  DWORD body_format = 2084;
  WORD heading_margin = 2;
  WORD body_margin = 2;

  CString ToText() const;
  // Tokens split at commas, blanks and tabs; a missing token keeps the value the column has.
  void ReadText(const char* text);
  // The name the dialogs list it under; "Fehler" for a kind without one.
  CString Name() const;
  bool operator==(const DAOColumn&) const = default;
};

struct DAOColumnEntry {
  DAOColumn column;
  std::optional<DAOColumn> unit;
  bool operator==(const DAOColumnEntry&) const = default;
};

using DAOColumnEntries = std::vector<DAOColumnEntry>;

// Each record read from the defaults.
std::vector<DAOColumn> ReadColumnList(LONG list_id);
// A record with flag value 1 becomes the unit column of the entry before it when that has none; each
// record starts from the one read before it.
DAOColumnEntries LoadColumnEntries(LONG list_id);
void StoreColumnEntries(const DAOColumnEntries& entries, LONG list_id);

// The catalogue of the display kind (20004 or 20005) less what the shown entries already hold, by kind.
DAOColumnEntries BuildAvailable(LONG list_id, const DAOColumnEntries& shown);
// Sorted by kind code; stable.
void SortByKind(DAOColumnEntries& entries);
// The presets "1999", "2000", "2003" and "2005" of the display kind; false for another name.
bool PresetEntries(const char* name, LONG list_id, DAOColumnEntries& entries, bool& large_rows);

// Entry 0 the screen row height, 1 the bitmap's, 2 the printout's in millimetres; 44, 44, 8 when missing.
int GetRowHeight(int index);
void SetRowHeightsCompact();
void SetRowHeightsLarge();
