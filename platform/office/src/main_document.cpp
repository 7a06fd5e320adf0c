// The merge of a main document: its package read, its work files read, its body merged, the finished
// package written beside the others in the export folder.

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "document_merge.h"
#include "framework/host_path.h"
#include "office_layer/office.h"
#include "package_files.h"
#include "win/codepage.h"
#include "win/folders.h"
#include "xml_tree.h"
#include "zip_archive/archiver.h"

namespace office {
namespace {

namespace fs = std::filesystem;

// A package without this part fails as damaged, and so does one whose part cannot be parsed; it is
// not passed back as an ordinary document.
constexpr const char* kDocumentPart = "word/document.xml";

// Text from the document's XML is UTF-8, while the message texts and file names here are ANSI
// bytes. Names from the declaration and the fields that name the finished document go through this
// before they are joined to such text.
std::string Windows1252(std::string_view utf8) { return win::Utf8ToAnsi(utf8); }

// One entry of the declaration. The kind is in lower case and the file names are still UTF-8.
// ParseWorkFiles lets an entry through only with the number of files its kind needs, and
// ReadWorkFiles indexes files without checking because of that.
struct WorkFileUse {
  std::string kind;
  std::vector<std::string> files;
  std::vector<long> letters;  // the letters that read the files; empty: every letter
};

// The declaration's kinds and files; an empty problem when it is sound.
std::vector<WorkFileUse> ParseWorkFiles(const std::string& declaration, std::string& problem) {
  std::vector<WorkFileUse> uses;
  std::size_t start = 0;
  // The last entry needs no semicolon: its end is clamped to the size, so start becomes size + 1
  // and the loop stops. An empty declaration makes one pass without words and gives no uses and no
  // problem.
  while (start <= declaration.size()) {
    const std::size_t end = std::min(declaration.find(';', start), declaration.size());
    std::vector<std::string> words = Words(std::string_view(declaration).substr(start, end - start));
    start = end + 1;
    if (words.empty()) continue;
    // "9,12: kind files" names the letters of a shared document that read these files, so that one
    // letter never takes another's leftovers (a shopping list named after the last plan's client).
    std::vector<long> letters;
    // The numbers have to be one word that ends in a colon. In "9, 12: plan" the first word is
    // "9,", which is then taken for a kind and refused.
    if (words.front().back() == ':') {
      const std::string numbers = words.front().substr(0, words.front().size() - 1);
      // For "9,12" the passes start at 0 and 2, then from is 5 and the loop ends. A lone ":" or a
      // trailing comma yields an empty number, which is refused below.
      for (std::size_t from = 0; from <= numbers.size();) {
        const std::size_t comma = std::min(numbers.find(',', from), numbers.size());
        const std::string number = numbers.substr(from, comma - from);
        from = comma + 1;
        char* end = nullptr;
        // Six digits at most keep the value within a long. An empty or longer number never reaches
        // strtol and leaves end null, so the test of letter must come first on the next line. "0"
        // and "-3" fail on their value, "12a" on the character left over.
        const long letter = number.empty() || number.size() > 6 ? 0 : std::strtol(number.c_str(), &end, 10);
        if (letter <= 0 || *end != '\0') {
          problem = "Die Vorlage nennt zu einer Arbeitsdatei keine g\xFCltige Briefnummer: " +
                    Quoted(Windows1252(words.front())) + ".";
          return {};
        }
        letters.push_back(letter);
      }
      // With the numbers gone, the kind is the first word again, as in an entry without letters.
      words.erase(words.begin());
      if (words.empty()) {
        problem = "Die Vorlage nennt zu einer Briefnummer keine Arbeitsdatei.";
        return {};
      }
    }
    // The words are copied, not moved, because the messages below still quote the kind as the
    // document spells it, before it is put in lower case.
    WorkFileUse use{words.front(), std::vector<std::string>(words.begin() + 1, words.end()), std::move(letters)};
    for (char& c : use.kind) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const bool one_file = use.kind == "seriendaten" || use.kind == "formular" || use.kind == "kundendaten" ||
                          use.kind == "rezeptliste" || use.kind == "einkaufsliste";
    // The number of files each kind takes: "werte" and "plan" two, "rezept" none since the request
    // names its recipe, and -1 for an unknown kind. The -1 must be turned away before the
    // comparison below, where the cast to an unsigned type would make it a huge count.
    const int wanted = one_file ? 1 : use.kind == "werte" || use.kind == "plan" ? 2 : use.kind == "rezept" ? 0 : -1;
    if (wanted < 0) {
      problem = "Die Vorlage nennt eine unbekannte Art von Arbeitsdatei: " + Quoted(Windows1252(words.front())) + ".";
      return {};
    }
    if (use.files.size() != static_cast<std::size_t>(wanted)) {
      problem = "Die Vorlage nennt zur Arbeitsdatei " + Quoted(Windows1252(words.front())) +
                " nicht die richtige Zahl von Dateien.";
      return {};
    }
    // Only files of the work folder: a document must not read a file elsewhere into a letter.
    for (const std::string& file : use.files)
      if (file.find_first_of("/\\:") != std::string::npos || file == "." || file == "..") {
        problem = "Die Vorlage nennt die Arbeitsdatei " + Quoted(Windows1252(file)) +
                  " au\xDF"
                  "erhalb ihres Ordners.";
        return {};
      }
    uses.push_back(std::move(use));
  }
  return uses;
}

// The recipe's files are named after the recipe the settings name; a name that leaves the folder reads none.
void ReadRecipe(const std::string& folder, const std::string& stem, WorkData& data) {
  // The order of the extensions is the order in which ReadRecipeFiles takes the texts. It is
  // called even when no file was read.
  std::string files[5];
  const char* extensions[] = {".ING", ".NUT", ".NTL", ".INF", ".TXT"};
  // This stem comes from the request or from a line of a recipe list, so ParseWorkFiles has not
  // checked it and the folder test is made again here.
  const bool inside = !stem.empty() && stem.find_first_of("/\\:") == std::string::npos && stem != "." && stem != "..";
  for (int i = 0; i < 5 && inside; ++i) ReadFile(folder + "/" + stem + extensions[i], kMaxWorkFileBytes, files[i]);
  ReadRecipeFiles({files[0], files[1], files[2], files[3], files[4]}, data);
}

// Each recipe of the list with the name, portion, amount and persons of its recipe document, empty
// where its files are missing.
void AddRecipeDocuments(const std::string& folder, WorkData& data) {
  // The list meant is the last one in data, so this has to run straight after ReadRecipeList,
  // before another reader adds a list.
  RecordList& list = data.lists.back();
  const char* fields[] = {"Rezeptname", "Portion", "Gesamtmenge", "Personen"};
  // The list's names grow by the same four fields as each record below, so that both keep
  // agreeing.
  list.names.insert(list.names.end(), std::begin(fields), std::end(fields));
  for (Record& record : list.records) {
    // A fresh WorkData for each record keeps one recipe's blocks out of the next record and out of
    // the letter's own data.
    WorkData recipe;
    const std::string* line = record.Field("Rezept");
    // The line is read before the fields are appended, as growing them could move the text it
    // points to. A record without "Rezept" gives an empty stem, which reads no files.
    ReadRecipe(folder, line ? Windows1252(*line) : std::string(), recipe);
    for (const char* name : fields) {
      const std::string* value = recipe.Block(name);
      record.fields.emplace_back(name, value ? *value : std::string());
    }
  }
}

WorkData ReadWorkFiles(const std::vector<WorkFileUse>& uses, const std::string& folder, const std::string& recipe,
                       long letter) {
  WorkData data;
  // Letter 9 gets the block "@ <Brief 9>", so a field «Briefteil» takes the passage of that name.
  // Without a letter number there is no such block.
  if (letter > 0) data.blocks.emplace_back("Briefteil", "@ <Brief " + std::to_string(letter) + ">");
  const auto path = [&](const std::string& name) { return folder + "/" + Windows1252(name); };
  for (const WorkFileUse& use : uses) {
    // A letter of 0 matches no list, since the declaration's numbers are above 0; it reads only
    // the entries that name no letters.
    if (!use.letters.empty() && std::find(use.letters.begin(), use.letters.end(), letter) == use.letters.end())
      continue;
    // This kind has no files, so it must be dealt with before files[0] is touched below.
    if (use.kind == "rezept") {
      ReadRecipe(folder, recipe, data);
      continue;
    }
    std::string first, second;
    const bool have = ReadFile(path(use.files[0]), kMaxWorkFileBytes, first);
    if (use.kind == "seriendaten") {
      if (have) ReadMergeDataFile(first, data);
    } else if (use.kind == "werte") {
      // Both files are needed here: if one cannot be read, neither is used.
      if (have && ReadFile(path(use.files[1]), kMaxWorkFileBytes, second)) ReadValueFiles(first, second, data);
    } else if (use.kind == "kundendaten") {
      if (have) ReadKeyLines(first, data);
    } else if (use.kind == "plan") {
      // The export file only names the client and the plan: without it the table still goes in.
      if (have) {
        ReadFile(path(use.files[1]), kMaxWorkFileBytes, second);
        ReadPlanTable(first, second, data);
      }
    } else if (use.kind == "rezeptliste") {
      if (have) {
        ReadRecipeList(first, data);
        AddRecipeDocuments(folder, data);
      }
    } else if (use.kind == "einkaufsliste") {
      if (have) ReadShopList(first, data);
    } else {
      // Only "formular" is left, as unknown kinds were refused earlier. Its reader runs even
      // without the file, on an empty text.
      ReadFormTable(have ? first : std::string(), data);
    }
  }
  return data;
}

// Empty parts take no separator with them: "12345" and "" joined by a blank give "12345", not
// "12345 ".
std::string Joined(std::initializer_list<std::string> parts, const char* separator) {
  std::string text;
  for (const std::string& part : parts)
    if (!part.empty()) text += (text.empty() ? "" : separator) + part;
  return text;
}

// The practice's fields, in UTF-8, after the work files' blocks: a letter's own data may name them too.
void AddPracticeBlocks(const Practice& given, const std::string& date, WorkData& data) {
  const auto trimmed = [](const std::string& text) {
    const std::size_t start = text.find_first_not_of(" \t");
    return start == std::string::npos ? std::string()
                                      : win::AnsiToUtf8(text.substr(start, text.find_last_not_of(" \t") - start + 1));
  };
  // The values are set by position, so their order has to follow the members of Practice. A field
  // of blanks and tabs only becomes empty and counts as not given.
  Practice practice{trimmed(given.company), trimmed(given.title),    trimmed(given.first_name), trimmed(given.name),
                    trimmed(given.street),  trimmed(given.postcode), trimmed(given.town)};
  std::string contact;
  // The fixed values below apply only when all seven fields are empty. With just a town given, the
  // rest stays empty, and so does the contact.
  if (Joined({practice.company, practice.title, practice.first_name, practice.name, practice.street, practice.postcode,
              practice.town},
             "")
          .empty()) {
    practice.company = "Ern\xC3\xA4hrungsberatung Muster";
    practice.street =
        "Musterstra\xC3\x9F"
        "e 1";
    practice.postcode = "12345";
    practice.town = "Musterstadt";
    contact = "Telefon 01234 567890 \xC2\xB7 beratung@example.org";
  }
  const std::string owner = Joined({practice.title, practice.first_name, practice.name}, " ");
  const std::string place = Joined({practice.postcode, practice.town}, " ");
  const std::string address = Joined({practice.street, place}, " \xC2\xB7 ");
  // Without a company the owner is the sender. "PraxisInhaber" is then left empty, or the same
  // name would stand in the letter twice.
  const std::string sender = practice.company.empty() ? owner : practice.company;
  const std::pair<const char*, std::string> blocks[] = {
      {"Praxis", sender},
      {"PraxisInhaber", practice.company.empty() ? std::string() : owner},
      {"PraxisAnschrift", address},
      {"PraxisStrasse", practice.street},
      {"PraxisPostleitzahl", practice.postcode},
      {"PraxisOrt", practice.town},
      {"PraxisKontakt", contact},
      {"Absender", Joined({sender, address}, " \xC2\xB7 ")},
      {"Briefdatum", practice.town.empty() ? date : practice.town + ", den " + date},
      {"Unterschrift", !owner.empty()             ? owner
                       : practice.company.empty() ? std::string()
                                                  : "Ihre " + practice.company},
  };
  // A block the work files brought stays as it is. The others are added even when empty, so that
  // their fields count as answered instead of staying visible.
  for (const auto& [name, value] : blocks)
    if (!data.Block(name)) data.blocks.emplace_back(name, value);
}

std::string Today() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[16] = {};
  std::strftime(text, sizeof text, "%d.%m.%Y", &local);
  return text;
}

MergeResult Failed(const MergeRequest& request, std::string problem) {
  return {MergeResult::Outcome::failed, request.main_document, std::move(problem)};
}

}  // namespace

// Everything up to the missing declaration gives the document back as an ordinary one, except a
// ZIP file that cannot be read. Once a declaration is found, each problem is a failure with a
// message. The changes are made in the entries in memory and written to a path in the export
// folder. The two entry pointers stay valid because no entry is added or removed.
MergeResult MergeMainDocument(const MergeRequest& request) {
  const MergeResult plain{MergeResult::Outcome::not_a_main_document, request.main_document, {}};
  std::string head;
  // The four bytes open a ZIP package. Checking them first tells a document of another format,
  // which is left alone, from a damaged package, which is reported.
  if (!ReadFile(request.main_document, kMaxPackageBytes, head) || head.compare(0, 4, "PK\3\4") != 0) return plain;
  const std::string name = Quoted(request.main_document.substr(request.main_document.find_last_of("/\\") + 1));

  std::vector<zip_archive::PackageEntry> entries;
  if (!zip_archive::ReadPackage(request.main_document, kMaxPackageBytes, entries))
    return Failed(request, "Die Vorlage " + name +
                               " ist besch\xE4"
                               "digt: sie l\xE4\xDF"
                               "t sich nicht lesen.");
  zip_archive::PackageEntry* properties_entry = Entry(entries, kPropertiesPart);
  if (!properties_entry) return plain;
  std::optional<std::vector<XmlNode>> properties = ParseXml(properties_entry->bytes);
  if (!properties) return plain;
  const std::optional<std::string> declaration = Property(*properties, kWorkFilesProperty);
  if (!declaration) return plain;

  std::string problem;
  const std::vector<WorkFileUse> uses = ParseWorkFiles(*declaration, problem);
  if (!problem.empty()) return Failed(request, problem);
  WorkData data = ReadWorkFiles(uses, WithoutTrailingSeparator(request.work_folder), request.recipe, request.letter);

  zip_archive::PackageEntry* document_entry = Entry(entries, kDocumentPart);
  std::optional<std::vector<XmlNode>> document =
      document_entry ? ParseXml(document_entry->bytes) : std::optional<std::vector<XmlNode>>();
  const std::string date = request.date.empty() ? Today() : request.date;
  // The practice's blocks come after the work files, whose blocks take precedence, and before the
  // merge, which keeps a reference to data.
  AddPracticeBlocks(request.practice, date, data);
  DocumentMerge merge(data, date);
  if (!document || !merge.MergeDocumentPart(*document))
    return Failed(request, "Die Vorlage " + name +
                               " ist besch\xE4"
                               "digt: ihr Text l\xE4\xDF"
                               "t sich nicht lesen.");
  document_entry->bytes = WriteXml(*document);

  // The finished document is no main document any more.
  std::string person;
  // The naming property is read before the main document's properties are dropped below. Each
  // value that is not empty brings its own blank in front, so "Brief" with the values "Muster" and
  // "" becomes "Brief Muster".
  if (const std::optional<std::string> naming = Property(*properties, kNameProperty))
    for (const std::string& field : Words(*naming))
      if (const std::string text = merge.PeekText(field); !text.empty()) person += " " + text;
  DropMainDocumentProperties(*properties);
  properties_entry->bytes = WriteXml(*properties);

  const std::string folder = WithoutTrailingSeparator(request.export_folder);
  if (!win::EnsureFolder(framework::HostPath(folder)))
    return Failed(request, "Der Ordner " + Quoted(folder) +
                               " f\xFCr das fertige Dokument l\xE4\xDF"
                               "t sich nicht anlegen.");
  const std::string finished =
      UnusedPath(folder, SafeFileName(BaseName(request.main_document) + Windows1252(person)), ".docx");
  // The message names the file without its folder by cutting the folder's length and one separator
  // from the path.
  if (!zip_archive::WritePackage(finished, entries))
    return Failed(request, "Das Dokument " + Quoted(finished.substr(folder.size() + 1)) +
                               " l\xE4\xDF"
                               "t sich im Ordner " +
                               Quoted(folder) + " nicht schreiben.");
  return {MergeResult::Outcome::merged, finished, {}};
}

}  // namespace office
