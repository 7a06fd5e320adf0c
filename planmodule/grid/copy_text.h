#pragma once
// How the plan grid copies rows as a text table: the options stored by the copy dialog, and the table of
// cells the text is joined from.

#include <vector>

#include "framework/cstring.h"
#include "framework/types.h"

struct CCopyColumn {
  LONG id;  // 0 to 6 the fixed column, 7 all nutrient columns
  LONG user;
  LONG reserved;
};

struct CCopyOptions {
  int m_bWithHeading = 0;
  int m_bNutrientsHorizontal = 1;
  int m_bNumbers = 0;
  int m_bUnitRow = 0;
  int m_bCopyLevels = 1;
  // Until the copy dialog's choice is loaded, the columns it switches on by default: key or level, name,
  // count, unit, portion, amount and the nutrients.
  std::vector<CCopyColumn> m_Columns{{0, 0, 0}, {1, 0, 0}, {3, 0, 0}, {4, 0, 0}, {5, 0, 0}, {6, 0, 0}, {7, 0, 0}};

  // From the copy dialog's stored choice: option 0 "Zahlenwerte zum Rechnen", 1 "Mit Kopfzeile", 2
  // "Ebenen nicht mit kopieren", and the columns switched on.
  void Load();
};

// Lines of cells; a line ends after its last cell.
using CopyTable = std::vector<std::vector<CString>>;

// The limit of the text the desktop clipboard takes from the plan.
inline constexpr int kMaxCopyText = 32000;
