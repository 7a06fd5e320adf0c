// The plan export with the texts a user types: the input's texts (a byte of length, then its bytes) are a
// client's first name and surname, a catering group's plan name, then headline titles and the foods' own
// names of both plans, and its first byte's lowest bit chooses the text table's direction. The plans go out
// by list for Word, then as the text table. Whatever the texts hold, each row of the export file and of the
// text table has the cells of the first, the description keeps its eight lines, and no line is cut.
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "brunok/exports.h"
#include "common/arrays/growable_arrays.h"
#include "common/plan/velmo_main.h"
#include "core/bde_database.h"
#include "export/plan_text_export.h"
#include "framework/archive.h"
#include "framework/file.h"
#include "fuzz_target.h"
#include "plans/session_key.h"
#include "records/client_recs.h"
#include "tables/table_definitions.h"
#include "tamsil/tamsil.h"
#include "win/interaction.h"

namespace {

constexpr std::size_t kTexts = 12;
constexpr LONG kClients = 10100000, kSessions = 10100005;

CFK Key(char type, const char* number) {
  CFK key;
  key.SetParts(type, "A0", number, "0001");
  return key;
}

bool Ready() {
  static const bool ready = [] {
    KTSetEndOnBDEError(0);
    return CBDEDatabase::Instance().Open(1, 1, nullptr) && CreateEveryTable();
  }();
  return ready;
}

std::vector<std::string> Texts(const std::uint8_t* data, std::size_t size) {
  std::vector<std::string> texts = fuzz::LengthPrefixedTexts(data, size, 1, kTexts);
  texts.resize(std::max<std::size_t>(texts.size(), 3));
  return texts;
}

CString Text(const std::string& text) { return CString(std::string_view(text)); }

// The client or group with its session and its stored plan; false when a table refused a row.
bool Store(char type, const char* number, const CString& first_name, const CString& name, const CVelmoMain& plan) {
  const CFK key = Key(type, number);
  CKundeRec client(1);
  client.InitNew(CString(type), "A0", number);
  client.Vorname = first_name;
  client.Name = name;
  if (client.Insert() != 1) return false;
  CSitzungRec session(1);
  session.InitNew(key);
  session.Planname = name;
  session.KW_Von = "12";
  session.KW_Bis = "14";
  CMemFile file;
  {
    CArchive ar(&file, CArchive::store);
    ar << static_cast<const CObject*>(&plan);
    ar.Close();
  }
  CMemFile bytes(file.Bytes());
  session.Plan.ReadFromFile(bytes);
  return session.Insert() == 1;
}

std::string Contents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The lines of a text, each without its end; an end other than the file's own breaks a line.
std::vector<std::string> Lines(const std::string& text, const std::string& end) {
  std::vector<std::string> lines;
  std::size_t at = 0;
  for (std::size_t found; (found = text.find(end, at)) != std::string::npos; at = found + end.size())
    lines.push_back(text.substr(at, found - at));
  if (at != text.size()) std::abort();  // a last line without its end
  for (const std::string& line : lines)
    if (line.find_first_of(std::string("\r\n\0", 3)) != std::string::npos) std::abort();
  return lines;
}

std::size_t Cells(const std::string& line) {
  std::size_t cells = 1;
  for (char c : line) cells += c == '\t' ? 1 : 0;
  return cells;
}

std::string Input(bool vertical, const std::vector<std::string>& texts) {
  return std::string(1, vertical ? '\1' : '\0') + fuzz::LengthPrefixed(texts);
}

}  // namespace

namespace fuzz {

const char* Run(const std::uint8_t* data, std::size_t size) {
  static win::HeadlessSink unattended;
  win::ScopedInteractionSink boxes(unattended);
  if (!Ready() || size < 1) return kRefused;
  const bool vertical = (data[0] & 1) != 0;
  const std::vector<std::string> texts = Texts(data, size);
  for (const LONG table : {kClients, kSessions})
    if (!CreateTableFromDefinition(table, true)) std::abort();
  CVelmoMain plan;
  CFK flour;
  flour.SetParts('B', "LS", "B101001", nullptr);
  for (std::size_t n = 3; n < texts.size(); ++n) {
    if (n % 2 == 1) {
      plan.AppendChain(new CPlanHeadlineItem(1 + static_cast<int>(n % 3), Text(texts[n]), 0, 1));
    } else {
      auto* food = new CPlanFoodItem(flour);
      food->Text(2) = Text(texts[n]);
      food->m_dAmount = 50;
      plan.AppendChain(food);
    }
  }
  if (!Store('C', "00000001", Text(texts[0]), Text(texts[1]), plan) ||
      !Store('F', "00000009", "", Text(texts[2]), plan))
    return kRefused;  // a text the tables do not take

  ExportOptions options = DefaultExportOptions();
  options.plan_to_word_features = 1;
  options.foodstuffs = 1;
  options.key = options.number = options.portion_unit = options.portion_size = 1;
  options.denotation_numbers_only = 0;
  options.remove_zero_sets = 0;
  options.values_horizontal = vertical ? 0 : 1;
  for (LONG& level : options.level) level = 1;
  const std::string folder = ScratchFolder("plan_export");
  const std::string file = folder + "/PLAN.EXP";
  CPointerArray keys;
  CFK client = Key('C', "00000001"), group = Key('F', "00000009");
  keys.Add(&client);
  keys.Add(&group);
  if (KLExportPlansByListForWord(0, file.c_str(), &options, 1, 0, &keys, 1) != 0) std::abort();

  const std::string exported = Contents(file);
  const std::string section = "[Data Section]\n";
  const std::size_t data_at = exported.find(section);
  if (data_at == std::string::npos) std::abort();
  const std::vector<std::string> rows = Lines(exported.substr(data_at + section.size()), "\r\n");
  if (rows.size() != 2 + 2 * (texts.size() - 3)) std::abort();  // heading, units, each plan's rows
  for (const std::string& row : rows)
    if (Cells(row) != Cells(rows[0])) std::abort();
  if (Lines(Contents(WithExtension(file.c_str(), ".PEX").str()), "\r\n").size() != 8) std::abort();

  if (KLExportToTxtFile(0, file.c_str(), 0) != 0) std::abort();
  const std::vector<std::string> table = Lines(Contents(WithExtension(file.c_str(), ".TXT").str()), "\n");
  if (table.size() != (vertical ? Cells(rows[0]) : rows.size())) std::abort();
  for (const std::string& line : table)
    if (Cells(line) != (vertical ? rows.size() : Cells(rows[0]))) std::abort();
  return kAccepted;
}

std::vector<Seed> WriterSeeds() {
  return {
      {"client-and-group", Input(false, {"Anna", "Muster", "Kantine Nord", "Woche 1", "M\xFCsli", "Montag", ""})},
      {"vertical", Input(true, {"Berta", "Beispiel", "Mensa", "Tag 1", "Apfel", "Abend", "Brot"})},
      {"names-only", Input(false, {"", "", ""})},
  };
}

}  // namespace fuzz
