/*
 * Gives a message name, compared without case, one number for the life of the process; 0 means no
 * number.
 */
#include "gui_dialogs/registered_message.h"

#include <strings.h>

#include <map>
#include <string>

namespace {

struct NoCase {
  bool operator()(const std::string& a, const std::string& b) const { return strcasecmp(a.c_str(), b.c_str()) < 0; }
};

}  // namespace

UINT RegisterWindowMessage(LPCSTR name) {
  static std::map<std::string, UINT, NoCase> numbers;
  if (!name || !*name) return 0;
  const auto found = numbers.find(name);
  if (found != numbers.end()) return found->second;
  // Entries are never erased, so the map's size is the next free offset: the third name gets first
  // + 2.
  const UINT next = kFirstRegisteredMessage + static_cast<UINT>(numbers.size());
  if (next > kLastRegisteredMessage) return 0;
  numbers.emplace(name, next);
  return next;
}
