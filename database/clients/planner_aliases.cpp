/*
 * Gives recipes and own foods seven-character aliases and looks them up in both directions.
 * GetAlias chooses by type letter between a food's own code and one of two counters; NextAlias
 * then reuses the alias recorded for the key, or takes the counter's value and enters the pair in
 * both maps. Reset restarts the counters and empties the maps together, since a restarted counter
 * over old entries would give out aliases already taken.
 */
#include "clients/planner_aliases.h"

#include "common/numbers/format_number.h"
#include "common/text/increment_code.h"

namespace {

constexpr const char* kFirstRecipe = "0000000";
constexpr const char* kFirstExtension = "2000000";
constexpr int kAliasWidth = 7;

std::string KeyTextOf(const CFK& key) { return std::string(key.RawText()); }

}  // namespace

void PlannerAliasMap::Reset() {
  recipe_counter_ = kFirstRecipe;
  extension_counter_ = kFirstExtension;
  alias_to_key_.clear();
  key_to_alias_.clear();
}

const CString* PlannerAliasMap::AliasOf(const CFK& key) const {
  const auto found = key_to_alias_.find(KeyTextOf(key));
  // The pointer aims into the map, so it outlives later insertions but not a Reset.
  return found == key_to_alias_.end() ? nullptr : &found->second;
}

const CString* PlannerAliasMap::KeyOf(const CString& alias) const {
  const auto found = alias_to_key_.find(alias.str());
  return found == alias_to_key_.end() ? nullptr : &found->second;
}

CString PlannerAliasMap::NextAlias(CString& counter, const CFK& key) {
  if (const CString* alias = AliasOf(key)) return *alias;
  const CString alias = counter;
  key_to_alias_[KeyTextOf(key)] = alias;
  alias_to_key_[alias.str()] = CString(key.RawText());
  // The counter holds the next free alias, so the first recipe gets "0000000" itself.
  counter = IncrementIdent(counter, kAliasWidth);
  return alias;
}

CString PlannerAliasMap::GetAlias(const CFK& key) {
  switch (key.GetTypeChar()) {
    case 'B': {
      const CString* alias = AliasOf(key);
      return alias ? *alias : key.GetKeyTail();
    }
    case 'R':
      return NextAlias(recipe_counter_, key);
    case 'X':
      return NextAlias(extension_counter_, key);
    default:
      return CString();
  }
}

PlannerAliasMap& ThePlannerAliasMap() {
  static PlannerAliasMap map;
  return map;
}

CString FormatDouble8(double value) { return FormatNumber(value, 8, 0, kFormatDropTrailingZeros); }

CString PlannerName(const CString& name) {
  std::string text = name.str();
  for (char& c : text)
    if (static_cast<unsigned char>(c) <= 0x20) c = '_';
  return CString(text.c_str());
}
