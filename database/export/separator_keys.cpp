/*
 * Tests for a food code that starts with "49", either in a key whose type letter is accepted first
 * or in plain text.
 */
#include "export/separator_keys.h"

#include "common/key/foodstuff_key.h"

namespace {

bool CodeBeginsWith49(const CFK& key) { return key.RawText()[8] == '4' && key.RawText()[9] == '9'; }

}  // namespace

LONG IsRecipeKeyWithPrefix49(const CFK* key) {
  if (!key) return 0;
  const char type = key->GetTypeChar();
  return (type == 'X' || type == 'b') && CodeBeginsWith49(*key) ? 1 : 0;
}

LONG IsKeyWithPrefix49(const CFK* key) {
  if (!key) return 0;
  switch (key->GetTypeChar()) {
    case '?':
    case 'B':
    case 'R':
    case 'U':
    case 'X':
    case 'b':
      return CodeBeginsWith49(*key) ? 1 : 0;
    default:
      return 0;
  }
}

// The second character is read after the first matched, so "" and "4" end at their terminator.
LONG HasPrefix49(const char* text) { return text && text[0] == '4' && text[1] == '9' ? 1 : 0; }
