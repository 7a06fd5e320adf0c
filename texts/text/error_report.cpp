/*
 * Turns an error code and up to three texts into the title and message of an error report.
 * ErrorPattern picks a pattern by the code's range, and the helper for that range builds it from
 * text ids and the tables here. The pattern also says whether the code itself is one of its
 * values. ComposeErrorReport then adds missing placeholders, formats the pattern and cuts the
 * message to its maximum length. The texts must not be null; E3 replaces null with an empty text
 * before calling.
 */
#include "text/error_report.h"

#include <array>

#include "framework/exceptions.h"
#include "tamsil/tamsil.h"

namespace tamsil {
namespace {

// Database table operations of the codes 1 to 74.
constexpr std::array<const char*, 75> kTableOperations = {
    nullptr,
    "add",
    "attach",
    "attachToKeyViol",
    "cancelEdit",
    "close",
    "compact",
    "copy",
    "copyFromArray",
    "copyRecord",
    "copyToArray",
    "createIndex",
    "currRecord",
    "deleteRecord",
    "dmAttach",
    "dropGenFilter",
    "dropIndex",
    "edit",
    "empty",
    "end",
    "endEdit",
    "enumFieldNames",
    "enumFieldNamesInIndex",
    "enumFieldStruct",
    "enumIndexStruct",
    "enumLocks",
    "enumRefIntStruct",
    "enumSecStruct",
    "enumTableProperties",
    "fieldValue",
    "forceRefresh",
    "getGenFilter",
    "getIndexName",
    "getRange",
    "home",
    "initRecord",
    "insertAfterRecord",
    "insertBeforeRecord",
    "insertRecord",
    "instantiateView",
    "locate",
    "locateNext",
    "locateNextPattern",
    "locatePattern",
    "locatePrior",
    "locatePriorPattern",
    "lock",
    "lockRecord",
    "lockStatus",
    "moveToReNo",
    "moveToRecord",
    "nextRecord",
    "open",
    "postRecord",
    "priorRecord",
    "qLocate",
    "reIndex",
    "reIndexAll",
    "setBatchOff",
    "setBatchOn",
    "setFieldValue",
    "setFlyAwayControll",
    "setGenFilter",
    "setRange",
    "setShowDeleted",
    "skip",
    "sortTo",
    "subtract",
    "switchIndex",
    "undeleteRecord",
    "unlock",
    "unlockRecord",
    "update",
    "updateRecord",
    "closeIndex",
};

// Indexed by code minus 100, so 101 is "close" and 107 is "writeString". Entry 0 only keeps the
// index aligned and is never read, since FilePattern starts at 101.
constexpr std::array<const char*, 8> kFileOperations = {nullptr,     "close",    "create",    "open",
                                                        "readChars", "readLine", "writeLine", "writeString"};

// Pairs a code with its text for lists with gaps, where indexing by code would not work.
struct CodeText {
  LONG code;
  const char* text;
};

// The framework exceptions' texts, by the codes ReportException gives them.
constexpr std::array kExceptionTexts = {
    CodeText{1000, "Unspecified"},
    CodeText{1100, "Out-of-memory"},
    CodeText{1200, "Request for an unsupported operation"},
    CodeText{1300, "Serialization: Unknown cause"},
    CodeText{1301, "Serialization: No error occurred."},
    CodeText{1302, "Serialization: Unspecified error."},
    CodeText{1303, "Serialization: Tried to write into an archive opened for loading."},
    CodeText{1304, "Serialization: Reached end of file while reading an object."},
    CodeText{1305, "Serialization: Tried to read from an archive opened for storing."},
    CodeText{1306, "Serialization: Invalid file format."},
    CodeText{1307, "Serialization: Tried to read an object into an object of the wrong type."},
    CodeText{1308, "Serialization: Tried to read an object with a different version of the class."},
    CodeText{1400, "File: Unknown cause"},
    CodeText{1401, "File: No error occurred."},
    CodeText{1402, "File: An unspecified error occurred."},
    CodeText{1403, "File: The file could not be located."},
    CodeText{1404, "File: All or part of the path is invalid."},
    CodeText{1405, "File: The permitted number of open files was exceeded."},
    CodeText{1406, "File: The file could not be accessed."},
    CodeText{1407, "File: There was an attempt to use an invalid file handle."},
    CodeText{1408, "File: The current working directory cannot be removed."},
    CodeText{1409, "File: There are no more directory entries."},
    CodeText{1410, "File: There was an error trying to set the file pointer."},
    CodeText{1411, "File: There was a hardware error."},
    CodeText{1412, "File: SHARE.EXE was not loaded, or a shared region was locked."},
    CodeText{1413, "File: There was an attempt to lock a region that was already locked."},
    CodeText{1414, "File: The disk is full."},
    CodeText{1415, "File: The end of file was reached."},
    CodeText{1500, "Windows resource not found or not createable"},
    CodeText{1600, "Test: %s Code=%s"},
};

// Error returns of loading a library or starting a program.
constexpr std::array kLoadMessages = {
    CodeText{0, "System was out of memory, executable file was corrupt, or relocations were invalid."},
    CodeText{2, "File was not found."},
    CodeText{3, "Path was not found."},
    CodeText{5, "Attempt was made to dynamically link to a task, or there was a sharing or network-protection error."},
    CodeText{6, "Library required separate data segments for each task."},
    CodeText{8, "There was insufficient memory to start the application."},
    CodeText{10, "Windows version was incorrect."},
    CodeText{11,
             "Executable file was invalid. Either it was not a Windows application or there was an error in the "
             ".EXE image."},
    CodeText{12, "Application was designed for a different operating system."},
    CodeText{13, "Application was designed for MS-DOS 4.0."},
    CodeText{14, "Type of executable file was unknown."},
    CodeText{15, "Attempt was made to load a real-mode application (developed for an earlier version of Windows)."},
    CodeText{16,
             "Attempt was made to load a second instance of an executable file containing multiple data segments "
             "that were not marked read-only."},
    CodeText{19,
             "Attempt was made to load a compressed executable file. The file must be decompressed before it can be "
             "loaded."},
    CodeText{20,
             "Dynamic-link library (DLL) file was invalid. One of the DLLs required to run this application was "
             "corrupt."},
    CodeText{21, "Application requires Microsoft Windows 32-bit extensions."},
};

// Searches from the front and returns null for a code that is not listed. Callers must test for
// null, because 0 is itself a listed code in kLoadMessages. The size is a template parameter so
// that both lists can use it.
template <std::size_t N>
const char* FindCodeText(const std::array<CodeText, N>& texts, LONG code) {
  for (const CodeText& entry : texts)
    if (entry.code == code) return entry.text;
  return nullptr;
}

bool IsEmpty(const char* text) { return text[0] == '\0'; }

// For a pattern whose placeholders take only the texts, beginning with text1.
MessagePattern Plain(CString text) { return {std::move(text), false}; }
// For a pattern that shows the code: ComposeErrorReport passes the number ahead of the texts, so
// its conversion must come before any "%s".
MessagePattern WithCode(CString text) { return {std::move(text), true}; }
MessagePattern Unlisted() { return WithCode(T(9009000)); }

// Joins an opening text, the operation's name and a closing text. Negative codes arrive here too,
// and like 75 to 99 they get the general text 9009120 in place of a name, so the table is never
// read outside 1 to 74.
MessagePattern DatabasePattern(LONG code, const char* text2, const char* text3) {
  CString pattern = T(9009100);
  pattern += code >= 1 && code < LONG(kTableOperations.size()) ? kTableOperations[code] : T(9009120);
  pattern += T(9009101);
  // Codes 68 (switchIndex) and 55 (qLocate) carry an extra piece of text, which moves the position
  // from text2 to text3. The position piece is added only if that text is not empty.
  if (code == 68) pattern += T(9009102);
  if (code == 55) pattern += T(9009103);
  const char* position = code == 68 || code == 55 ? text3 : text2;
  if (!IsEmpty(position)) pattern += T(9009110);
  return Plain(pattern);
}

// Code 108 has its own opening text and no entry in the table. Codes 101 to 107 name their
// operation; 100 and 109 to 199 get the general text 9009220.
MessagePattern FilePattern(LONG code, const char* text2) {
  CString pattern;
  if (code == 108) {
    pattern = T(9009202);
  } else {
    pattern = T(9009200);
    pattern += code >= 101 && code < 100 + LONG(kFileOperations.size()) ? kFileOperations[code - 100] : T(9009220);
  }
  pattern += T(9009201);
  if (!IsEmpty(text2)) pattern += T(9009210);
  return Plain(pattern);
}

MessagePattern EnginePattern(LONG code) {
  // The text ids run parallel to the codes: 203 gives 9009303. Code 207 and the others not handled
  // here fall back to the general text 9009300.
  if (code >= 201 && code <= 206) return Plain(T(9009300 + code - 200));
  if (code == 208) return Plain("Index schließen"_ansi);
  return Plain(T(9009300));
}

// The names contain placeholders of their own: a copy (301) uses text1 and text2, a delete (302)
// only text1. Codes from 303 on leave the quotes empty.
MessagePattern FileSystemPattern(LONG code) {
  CString pattern = "Fehler des 'fileSystem' bei '";
  if (code == 300) pattern += "clearDirLock";
  if (code == 301) pattern += "copy from %s to %s";
  if (code == 302) pattern += "delete %s";
  pattern += "'";
  return Plain(pattern);
}

// The listed text becomes part of the pattern, so its placeholders are filled later; 1600 contains
// two of them. A code without an entry gets 9009420 between the same opening and closing texts.
MessagePattern ExceptionPattern(LONG code) {
  const char* text = FindCodeText(kExceptionTexts, code);
  CString pattern = T(9009400);
  pattern += text != nullptr ? text : T(9009420);
  pattern += T(9009401);
  return Plain(pattern);
}

// Takes the loader's own error number, not the report code, and the id of the text naming the kind
// of load. Code 2002 and code 2026 both arrive as number 2, "File was not found.", but with
// different kind texts.
MessagePattern LoadPattern(LONG number, LONG kind_text) {
  const char* message = FindCodeText(kLoadMessages, number);
  // Numbers in the gaps of the list, such as 1 or 4, are reported as unlisted codes.
  if (message == nullptr) return Unlisted();
  return Plain(CString(T(9009500)) + T(kind_text) + message);
}

MessagePattern ArchiverPattern(LONG code) {
  // Single codes with a text of their own must be handled before the ranges below, which would
  // otherwise claim them: 3002 would end up in the group under 3300.
  switch (code) {
    case 3002:
      return Plain(T(9009807));
    case 3014:
      return Plain(T(9009806));
    case 3255:
      return Plain(T(9009808));
    case 3450:
      return Plain(T(9009804));
    case 3715:
      return Plain("CRC-Fehler");
    case 3800:
      return Plain(T(9009805));
    default:
      break;
  }
  // The remaining codes share one text per range, so the number is shown to tell them apart: 3100
  // uses 9009800 and 3750 uses 9009803. ErrorPattern passes only 2600 to 3999.
  if (code < 3300) return WithCode(T(9009800));
  if (code < 3400) return WithCode(T(9009801));
  if (code < 3700) return WithCode(T(9009802));
  return WithCode(T(9009803));
}

// A run of codes first..last whose pattern texts are consecutive ids from first_id.
MessagePattern RunPattern(LONG code, LONG first, LONG last, LONG first_id) {
  // With first 2300 and first_id 9009600, code 2302 gives text 9009602. A code outside the run,
  // such as 2350, becomes an unlisted one, so lengthening a run needs its texts at the following
  // ids.
  if (code >= first && code <= last) return Plain(T(first_id + code - first));
  return Unlisted();
}

int CountStringPlaceholders(const CString& pattern) {
  int count = 0;
  // The search resumes behind the two characters just found, which guarantees progress; a negative
  // position ends it.
  for (int at = pattern.Find("%s"); at >= 0; at = pattern.Find("%s", at + 2)) ++count;
  return count;
}

}  // namespace

// The ranges are tested in ascending order, and several tests give only an upper bound, so they
// rely on the earlier ones having returned. Moving a test can send codes to the wrong helper.
MessagePattern ErrorPattern(LONG code, const char* text1, const char* text2, const char* text3) {
  // With no texts at all, code 0 still gets a message that is given the number. With a text, the
  // pattern is empty and the placeholders added later make the message just the texts joined
  // together.
  if (code == 0) {
    if (IsEmpty(text1) && IsEmpty(text2) && IsEmpty(text3)) return WithCode(T(9009001));
    return Plain("");
  }
  if (code < 100) return DatabasePattern(code, text2, text3);
  if (code < 200) return FilePattern(code, text2);
  if (code < 300) return EnginePattern(code);
  if (code < 400) return FileSystemPattern(code);
  if (code < 1000) return Unlisted();
  if (code < 2000) return ExceptionPattern(code);
  // Two blocks use the same list of load errors: 2000 to 2023 count from 2000, 2024 to 2049 from
  // 2024. The block decides the kind text.
  if (code <= 2023) return LoadPattern(code - 2000, 9009501);
  if (code <= 2049) return LoadPattern(code - 2024, 9009504);
  if (code == 2050) return Plain(CString(T(9009500)) + T(9009502));
  if (code == 2051) return Plain(CString(T(9009500)) + T(9009503));
  if (code >= 2100 && code <= 2199) {
    switch (code) {
      case 2100:
        return Plain(T(9009510));
      case 2110:
        return Plain(T(9009518));
      case 2120:
        return Plain(T(9009519));
      default:
        // Codes 2104 to 2107 map to 9009514 to 9009517; the ids after them belong to 2110 and 2120
        // above.
        return RunPattern(code, 2104, 2107, 9009514);
    }
  }
  if (code >= 2200 && code <= 2299) return RunPattern(code, 2200, 2200, 9009550);
  if (code >= 2300 && code <= 2399) return RunPattern(code, 2300, 2304, 9009600);
  if (code >= 2400 && code <= 2499) return RunPattern(code, 2400, 2402, 9009700);
  if (code >= 2500 && code <= 2599) return RunPattern(code, 2500, 2509, 9009720);
  if (code >= 2600 && code <= 3999) return ArchiverPattern(code);
  if (code >= 4000 && code <= 4999) return RunPattern(code, 4000, 4008, 9009900);
  // These two codes lie far outside the other ranges and map to 9090000 and 9090001.
  if (code == 9000000 || code == 9000001) return Plain(T(9090000 + code - 9000000));
  return Unlisted();
}

ErrorReport ComposeErrorReport(const char* module, const char* function, LONG code, const char* text1,
                               const char* text2, const char* text3) {
  MessagePattern pattern = ErrorPattern(code, text1, text2, text3);
  // Fills the pattern up to three placeholders so that no text is lost. A pattern with one "%s"
  // gets two more at its end, where text2 and text3 appear directly after the message; empty texts
  // add nothing.
  for (int count = CountStringPlaceholders(pattern.text); count < 3; ++count) pattern.text += "%s";

  // Only the pattern is interpreted; the texts go in as they are. A pattern never holds more than three
  // "%s", and the extra empty values keep a faulty one from reading past the arguments.
  const std::string formatted = pattern.with_code ? FormatText(pattern.text, code, text1, text2, text3, "", "", "")
                                                  : FormatText(pattern.text, text1, text2, text3, "", "", "");
  ErrorReport report;
  // The limit applies to the finished message, so long texts are cut at the end. A shorter message
  // is kept whole, and the title is not cut.
  report.message = CString(std::string_view(formatted).substr(0, kMaxErrorMessage));
  report.title = CString(T(9000000)) + " in " + module + "::" + function;
  return report;
}

}  // namespace tamsil
