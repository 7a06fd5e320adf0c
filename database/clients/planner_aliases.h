#pragma once
// The planner's own numbering of one hand-off: a food-table food keeps its code, recipes count from
// "0000000" and own foods from "2000000", each key keeping the alias it got first. One map per library,
// reset by every run, so aliases hold within one run's three files only.

#include <map>
#include <string>

#include "common/key/foodstuff_key.h"
#include "framework/cstring.h"

class PlannerAliasMap {
 public:
  PlannerAliasMap() { Reset(); }
  void Reset();
  // The alias of the key by its type letter (B, R, X); empty for any other letter.
  CString GetAlias(const CFK& key);
  // The alias the key's text was given, or null.
  const CString* AliasOf(const CFK& key) const;
  // The key text an alias was given for, or null (a food-table food keeps its code and has none).
  const CString* KeyOf(const CString& alias) const;

 private:
  CString NextAlias(CString& counter, const CFK& key);

  CString recipe_counter_;
  CString extension_counter_;
  std::map<std::string, CString> alias_to_key_;
  std::map<std::string, CString> key_to_alias_;
};

PlannerAliasMap& ThePlannerAliasMap();

// The value with up to 8 decimals, trailing zeros and a bare point dropped, point as decimal character.
CString FormatDouble8(double value);
// A name for a planner line: every blank and control character becomes "_", so that it stays one word
// on its line.
CString PlannerName(const CString& name);
