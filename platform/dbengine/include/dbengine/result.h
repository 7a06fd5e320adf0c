#pragma once
// Result codes of the engine: 0 for success, else a 16-bit code whose meaning callers rely on, with a
// message text and the error stack of the last failed call.

#include <cstdint>
#include <string>

#include "dbengine/api.h"
#include "framework/types.h"

namespace dbengine {

using Result = std::uint16_t;

namespace code {
inline constexpr Result ok = 0;
inline constexpr Result begin_of_table = 0x2201;  // before the first record
inline constexpr Result end_of_table = 0x2202;    // past the last record
inline constexpr Result no_current_record = 0x2205;
inline constexpr Result record_not_found = 0x2206;  // no record with this key
inline constexpr Result table_not_found = 0x2401;
inline constexpr Result file_error = 0x2402;
inline constexpr Result corrupt_table = 0x2301;
inline constexpr Result key_violation = 0x2601;
inline constexpr Result invalid_parameter = 0x2702;
inline constexpr Result invalid_field = 0x2703;
inline constexpr Result invalid_field_type = 0x2704;
inline constexpr Result index_not_found = 0x2705;
inline constexpr Result blob_not_open = 0x2706;
inline constexpr Result invalid_query = 0x2E01;
inline constexpr Result locked = 0x2801;             // the file stayed busy beyond the retry time
inline constexpr Result sharing_violation = 0x2802;  // an exclusive use of the file is in the way
inline constexpr Result read_only = 0x2901;
inline constexpr Result not_initialised = 0x2A01;
inline constexpr Result already_initialised = 0x2A02;
inline constexpr Result too_many_files = 0x2A03;
inline constexpr Result no_more_errors = 0x2A06;  // the entry after the last of the error stack
inline constexpr Result cancelled = 0x2A07;       // the caller gave up; never reported
}  // namespace code

// The message text of a code, Windows-1252, at most 127 bytes.
DBENGINE_API std::string Message(Result result);

struct ErrorEntry {
  Result code = 0;
  std::int32_t native = 0;  // the storage library's own code, 0 when none
  std::string context;      // what the failure concerned: a file, a field, a statement
};

// Entry n (from 1) of the last failed call's stack; past the stack the entry holds no_more_errors, and
// code 0 once that was given (at once while nothing failed).
DBENGINE_API ErrorEntry ErrorStackEntry(int n);

struct ErrorInfo {
  Result code = 0;
  std::string text;
  std::string context[4];
};
// The last failure's code, text and up to four contexts; not_initialised when nothing failed yet.
DBENGINE_API Result GetErrorInfo(ErrorInfo& info);

// Records a failure as the new error stack and returns its code (for the engine's own parts).
DBENGINE_API Result Fail(Result result, std::string context, std::int32_t native = 0);

}  // namespace dbengine
