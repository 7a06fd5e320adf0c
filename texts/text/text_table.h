#pragma once
// The constant text table of the whole system and the catalogue of the types that have texts. The
// table itself is generated data (text_table_data.cpp), sorted by id.

#include <span>

#include "framework/types.h"

namespace tamsil {

struct TextEntry {
  LONG id;
  const char* text;
};

// Every text with an id, in ascending id order.
std::span<const TextEntry> TextTable();

// The one empty text that every index without a text gives.
inline constexpr const char* kEmptyText = "";

// Whether a project has a text function for the type (types without texts included).
bool HasTextFunction(int project, int type);

// The text stored under the id, or the empty text.
const char* FindText(LONG id);

}  // namespace tamsil
