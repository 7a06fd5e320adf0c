// Starting Word with a document and Excel with a workbook: the scripts of ":WINWORD:" open their
// argument with the office program the settings name. A main document of a letter is first merged with its
// work files by the office layer, a workbook with its data file, and the finished document is what the
// office program gets.

#include <strings.h>

#include <string>

#include "framework/cstring.h"
#include "framework/host_path.h"
#include "library/module_tag.h"
#include "office/program_start.h"
#include "office_layer/office.h"
#include "office_layer/workbook.h"
#include "tamsil/tamsil.h"
#include "win/export_guard.h"
#include "win/interaction.h"
#include "win/process.h"
#include "win/profile.h"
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

// The folder a document lies in, where its work files are.
std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? std::string(".") : path.substr(0, slash + 1);
}

// The recipe whose work files the recipe document reads, as the recipe document wrote it.
std::string CurrentRecipe() {
  char text[64] = {};
  GetPrivateProfileString("working parameters", "recipe", "", text, sizeof text, KTGetLocalProfileFile());
  return text;
}

// The letter the caller set before the start: a main document several letters share chooses its text by it.
long CurrentLetter() {
  return static_cast<long>(
      GetPrivateProfileInt("working parameters", "word letter number", 0, KTGetLocalProfileFile()));
}

// The practice as its owner data hold it (Konfiguration, "Benutzer-, Firmendaten"); "surname" is the first
// name, as the dialog stores it.
office::Practice OwnerData() {
  const auto read = [](const char* key) {
    char text[1024] = {};
    GetPrivateProfileString("owner data", key, "", text, sizeof text, KTGetLocalProfileFile());
    return std::string(text);
  };
  return {read("company"), read("title"), read("surname"), read("name"), read("street"), read("PLZ"), read("city")};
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
    // Newer Word versions keep the document as ".DOCX" beside the name the callers know; the shipped main
    // documents keep the names the callers know.
    if (ZentorWordOpensDocx() && EndsWithNoCase(path, ".DOC")) {
      path += 'X';
      if (!win::IsRegularFile(framework::HostPath(path)) && win::IsRegularFile(framework::HostPath(document)))
        path.pop_back();
    }
    const office::MergeResult merged = office::MergeMainDocument(
        {path, FolderOf(path), AliasFolder(":EXPORT:"), {}, CurrentRecipe(), CurrentLetter(), OwnerData()});
    LONG result = 0;
    if (merged.outcome == office::MergeResult::Outcome::failed)
      win::ShowMessageBox(0, merged.problem.c_str(), "Dokument zusammenf\xFChren", MB_OK | MB_ICONSTOP);
    else
      result = zentor::OpenWithProgram(program, merged.document);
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
    // The shipped workbooks read the data file their caller wrote: the spreadsheet program gets the finished
    // workbook of the export folder.
    const office::MergeResult merged = office::MergeWorkbook({workbook, FolderOf(workbook), AliasFolder(":EXPORT:")});
    if (merged.outcome == office::MergeResult::Outcome::failed) {
      win::ShowMessageBox(0, merged.problem.c_str(), "Arbeitsmappe zusammenf\xFChren", MB_OK | MB_ICONSTOP);
      return 0;
    }
    return zentor::OpenWithProgram(program_folder + "EXCEL.EXE", merged.document);
  });
}
