/*
 * Turns result codes into German message texts and remembers the latest failure for later
 * questions. Fail replaces the one process-wide record and hands its code back, so a caller can
 * report and return in one statement. ErrorStackEntry and GetErrorInfo read that record without
 * clearing it, so a success in between leaves the old failure readable.
 */
#include "dbengine/result.h"

#include <utility>
#include <vector>

#include "framework/ansi_literal.h"

namespace dbengine {

namespace {

struct LastFailure {
  bool any = false;
  std::vector<ErrorEntry> stack;
};

LastFailure& Last() {
  static LastFailure last;
  return last;
}

}  // namespace

std::string Message(Result result) {
  switch (result) {
    case code::ok:
      return "Erfolgreich";
    case code::begin_of_table:
      return "Anfang der Tabelle";
    case code::end_of_table:
      return "Ende der Tabelle";
    case code::no_current_record:
      return "Kein aktueller Datensatz";
    case code::record_not_found:
      return "Datensatz nicht gefunden";
    case code::table_not_found:
      return "Tabelle nicht gefunden";
    case code::file_error:
      return "Fehler beim Zugriff auf die Datei";
    case code::corrupt_table:
      return "Die Tabellendatei ist beschädigt"_ansi;
    case code::key_violation:
      return "Schlüsselverletzung"_ansi;
    case code::invalid_parameter:
      return "Ungültiger Parameter"_ansi;
    case code::invalid_field:
      return "Ungültige Feldnummer"_ansi;
    case code::invalid_field_type:
      return "Ungültiger Feldtyp"_ansi;
    case code::index_not_found:
      return "Index nicht gefunden";
    case code::blob_not_open:
      return "BLOB-Feld ist nicht geöffnet"_ansi;
    case code::invalid_query:
      return "Fehler in der Abfrage";
    case code::locked:
      return "Die Tabelle ist gesperrt";
    case code::sharing_violation:
      return "Die Datei wird von einem anderen Programm benutzt";
    case code::read_only:
      return "Die Tabelle ist schreibgeschützt"_ansi;
    case code::not_initialised:
      return "Die Datenbank-Engine ist nicht gestartet";
    case code::already_initialised:
      return "Die Datenbank-Engine ist bereits gestartet";
    case code::too_many_files:
      return "Zu viele Dateien in einem Arbeitsschritt";
    case code::no_more_errors:
      return "Keine weiteren Fehler";
    case code::cancelled:
      return "Abgebrochen";
    // A code without a case of its own gets the general text, so the result is never empty.
    default:
      return "Unbekannter Fehler";
  }
}

// The record holds one entry at a time: the old stack is cleared before the new entry goes in. A
// context longer than 127 bytes is cut to 127.
Result Fail(Result result, std::string context, std::int32_t native) {
  LastFailure& last = Last();
  last.any = true;
  last.stack.clear();
  if (context.size() > 127) context.resize(127);
  last.stack.push_back({result, native, std::move(context)});
  return result;
}

// Entries count from 1. After one failure, n = 1 gives it, n = 2 gives no_more_errors as the end
// mark, and other numbers give a default entry.
ErrorEntry ErrorStackEntry(int n) {
  const LastFailure& last = Last();
  if (n >= 1 && n <= static_cast<int>(last.stack.size())) return last.stack[n - 1];
  if (!last.stack.empty() && n == static_cast<int>(last.stack.size()) + 1) return {code::no_more_errors, 0, {}};
  return {};
}

Result GetErrorInfo(ErrorInfo& info) {
  info = ErrorInfo();
  const LastFailure& last = Last();
  // Before the first failure the stack is empty, and front() below needs an entry.
  if (!last.any) return code::not_initialised;
  info.code = last.stack.front().code;
  info.text = Message(info.code);
  for (std::size_t i = 0; i < last.stack.size() && i < 4; ++i) info.context[i] = last.stack[i].context;
  return code::ok;
}

}  // namespace dbengine
