#pragma once
// The error reports: a message pattern chosen by the error code, formatted with the code and three texts
// into a bounded message, and a title naming the module and the function.

#include "framework/cstring.h"
#include "framework/types.h"

namespace tamsil {

// The longest message a report keeps; longer ones are cut.
inline constexpr int kMaxErrorMessage = 1023;

struct MessagePattern {
  CString text;
  bool with_code = false;  // the code is the first value, before the three texts
};

struct ErrorReport {
  CString message;
  CString title;
};

MessagePattern ErrorPattern(LONG code, const char* text1, const char* text2, const char* text3);
ErrorReport ComposeErrorReport(const char* module, const char* function, LONG code, const char* text1,
                               const char* text2, const char* text3);

}  // namespace tamsil
