/*
 * Sends each report to the texts library and to the innermost open log; logs chain through outer_,
 * so they must close in reverse order of opening.
 */
#include "files/filter_errors.h"

#include "tamsil/tamsil.h"

namespace {

FilterErrorLog* g_open_log = nullptr;

}  // namespace

FilterErrorLog::FilterErrorLog() : outer_(g_open_log) { g_open_log = this; }

FilterErrorLog::~FilterErrorLog() { g_open_log = outer_; }

void RecordFilterError(const char* function, LONG code, const CString& info) {
  E1(kKulbraModule, function, code, info);
  if (g_open_log != nullptr) g_open_log->codes_.push_back(code);
}

void TraceFilter(const CString& text) { J(kKulbraModule, text); }
