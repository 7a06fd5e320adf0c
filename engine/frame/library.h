#pragma once
// The engine interface's application object, its trace line, its boxes (trace lines in the headless
// mode) and the one guard every export runs in.

#include <utility>

#include "framework/types.h"
#include "win/export_guard.h"

inline constexpr const char kOrvenalModule[] = "Orvenal";

class COrvenalApp {
 public:
  BOOL InitInstance();
  int ExitInstance();
};

COrvenalApp& TheApp();

// A trace line under the library's tag, between the two semaphore calls.
void OrvenalTrace(const char* text);
// 1 in the headless mode ("sql supress messages and procedure bar").
bool Headless();
// A box with the style's buttons, or in the headless mode a trace line of the text and the unattended
// answer (No, else Cancel, else OK).
int OrvenalBox(const char* text, UINT style);

// 1, -1 or 0 comparing the packed ids as signed 32-bit numbers.
int CompareNutrientIds(LONG a, LONG b);
// A code of one to four characters packed into one word, the first character lowest.
LONG PackNutrientId(const char* code);

template <typename Result, typename Work>
Result RunExport(const char* name, Result failure, Work&& work) {
  return win::GuardExport(kOrvenalModule, name, failure, std::forward<Work>(work));
}

template <typename Work>
void RunExport(const char* name, Work&& work) {
  win::GuardExport(kOrvenalModule, name, std::forward<Work>(work));
}
