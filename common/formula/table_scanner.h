#pragma once
// The value-table parser's token and scanner state: a token keeps its text, kind and where it stood, so
// that a message can point at it; the scanner starts at the beginning with no error and no tokens.

#include <list>

#include "framework/cstring.h"
#include "framework/types.h"

struct CTableToken {
  CString text;
  LONG kind = 0;
  LONG line = 0;
  LONG column = 0;
};

struct CTableScanner {
  LONG position = 0;
  LONG error = 0;
  std::list<CTableToken> tokens;  // read ahead, oldest first
  CString text;                   // the current token's text
};
