// Starting Word with a document and Excel with a workbook: the scripts of ":WINWORD:" open their
// argument with the office program the settings name.

#include <strings.h>

#include <string>

#include "framework/cstring.h"
#include "framework/host_path.h"
#include "library/module_tag.h"
#include "office/program_start.h"
#include "tamsil/tamsil.h"
#include "win/export_guard.h"
#include "zentor/zentor.h"

namespace {

constexpr const char* kModule = "Zentor.DLL";
constexpr LONG kWordProgram = 11000000;  // ":WINWORD:WINWORD.EXE"
constexpr LONG kLanguage = 5000000;      // "GERMAN"
constexpr SHORT kFirstOpenXmlVersion = 12;

SHORT WordVersion() { return static_cast<SHORT>(KTGetWordVersion()); }

bool EndsWithNoCase(const std::string& text, const char* tail) {
  const std::size_t n = std::char_traits<char>::length(tail);
  return text.size() >= n && strcasecmp(text.c_str() + text.size() - n, tail) == 0;
}

// The alias's folder with a separator at its end.
std::string AliasFolder(const char* alias) {
  char buffer[260] = {};
  std::string folder = KTGetAliasPath(alias, buffer);
  if (!folder.empty() && folder.back() != '\\' && folder.back() != '/') folder += '\\';
  return folder;
}

}  // namespace

LONG ZentorWordOpensDocx() {
  return win::GuardExport(kZentorModule, __func__, LONG{0}, [&]() -> LONG {
    return std::string(T(kLanguage)) == "GERMAN" && WordVersion() >= kFirstOpenXmlVersion ? 1 : 0;
  });
}

LONG ZentorStarteWord(LONG /*unused1*/, const char* document, LONG /*unused2*/) {
  return win::GuardExport(kZentorModule, __func__, LONG{0}, [&]() -> LONG {
    J(kModule, "ZentorStarteWord:begin");
    char program[260] = {};
    Zentor_Make_True_Filename(T(kWordProgram), program);
    std::string path = document ? document : "";
    // Newer Word versions keep the document as ".DOCX" beside the name the callers know.
    if (ZentorWordOpensDocx() && EndsWithNoCase(path, ".DOC")) path += 'X';
    const LONG result = zentor::StartProgram(program, {framework::HostPath(path)});
    J(kModule, "ZentorStarteWord:end");
    return result;
  });
}

LONG ZentorStarteExcel(const char* base_name, const char* /*unused*/) {
  return win::GuardExport(kZentorModule, __func__, LONG{0}, [&]() -> LONG {
    const std::string program_folder = AliasFolder(":WINWORD:");
    const std::string workbook_folder = AliasFolder(":WORD:");
    if (program_folder.empty() || workbook_folder.empty()) return 2;
    const std::string workbook =
        workbook_folder + (base_name ? base_name : "") + (WordVersion() < kFirstOpenXmlVersion ? ".XLS" : "X.XLSM");
    return zentor::StartProgram(program_folder + "EXCEL.EXE", {framework::HostPath(workbook)});
  });
}
