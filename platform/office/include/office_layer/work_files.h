#pragma once
// The work files a letter's main document reads, as the libraries above write them into the Word folder:
// the merge data file (a line of field names, a line of values), the value files (values chained by name)
// the form table (records of four lines) and the key lines of a client's data. Readers take the files' Windows-1252
// bytes and keep UTF-8, with the word-processor transcription of the merge data undone.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "office_layer/api.h"

namespace office {

// One record of a list: its named fields; which names it has says what kind of record it is.
struct OFFICE_API Record {
  std::vector<std::pair<std::string, std::string>> fields;
  const std::string* Field(std::string_view name) const;
  // A field a record holds once for each column of a list of columns: its occurrence from 0.
  const std::string* Field(std::string_view name, std::size_t occurrence) const;
};

// The records of one list file, and every field name its kinds of record can have. A list of columns
// describes the columns of a table rather than its rows: a cell with its fields repeats for each record. Its
// names also name the fields a row record holds once for each column, in the columns' order.
struct RecordList {
  std::vector<std::string> names;
  std::vector<Record> records;
  bool columns = false;
};

// Everything one merge reads. Names are compared without regard to ASCII letter case unless asked to respect
// it; the first match wins.
struct OFFICE_API WorkData {
  std::vector<std::pair<std::string, std::string>> blocks;               // merge data: name, value
  std::vector<std::pair<std::string, std::vector<std::string>>> values;  // value files: name, chain
  std::vector<RecordList> lists;                                         // one list a form table

  const std::string* Block(std::string_view name, bool exact_case = false) const;
  const std::vector<std::string>* Chain(std::string_view name, bool exact_case = false) const;
};

OFFICE_API bool SameName(std::string_view a, std::string_view b);

// The merge data file: false when it has no line of names.
OFFICE_API bool ReadMergeDataFile(std::string_view bytes, WorkData& data);
// The value files: the index names each variable with its first record in the data file, whose records
// link to the next of the same name. A link that does not lead forward ends its chain. The evaluated
// nutrients, each an intake STI + code with its recommendation STS + code after it (and "<" as STR + code
// after that for an upper limit), are also a list in file order: «Kürzel», «Zufuhr», «Empfehlung» ("höchstens"
// before an upper limit) and «Nährstoff», the document's passage N + code. False when the index holds a
// line that is not an index line.
OFFICE_API bool ReadValueFiles(std::string_view data_file, std::string_view index_file, WorkData& data);
// The form table: headings ("Überschrift"), the column heads after each heading ("Spalte1" to "Spalte4")
// and foods ("Lebensmittel", "Anzahl", "Summe", "Kücheneinheit"), one list in file order.
OFFICE_API void ReadFormTable(std::string_view bytes, WorkData& data);

// The client's data document: "key=value" lines (keys of two letters, their case telling them apart), the
// memo and diet texts running on to a line "@"; each key a block of its own.
OFFICE_API void ReadKeyLines(std::string_view bytes, WorkData& data);

// A recipe's work files (".ING", ".NUT", ".NTL", ".INF", ".TXT" of one stem), missing ones as empty: the
// blocks «Rezeptname», «Beschreibung», «Portion», «Gesamtmenge», «Personen», «Zubereitung», the ingredient
// list («Anzahl», «Einheit», «Zutat», «Menge»; a separator row has them empty) and the nutrient list
// («Stoff», «Gehalt»). A recipe scaled to a plan's uses gives its figures in words: «Portion» "200 g bis
// 300 g", «Gesamtmenge» the amount the plan needs, «Personen» "2 (laut Rezept 3)".
struct RecipeFiles {
  std::string_view ingredients, values, names, figures, text;
};
OFFICE_API void ReadRecipeFiles(const RecipeFiles& files, WorkData& data);

// The plan's text table (plan.TXT of the plan export: a head line naming the columns the export chose, a line
// of units when the values share their column's unit, a row a line, "[(n)]" marking a level's row and "Q" a
// food's) with its export file (.PEX: the client's name, the plan's description, the widest text of each
// column): the blocks «Klient» and «Planbeschreibung»; one list, a record a row, of «Bezeichnung», «Anzahl»,
// «Einheit», «Menge» (with its unit), «Nährwerte» (the nutrient columns in one text, "KH 45,0 g, Prot.
// 17,5 g") and a «Nährwert» for each nutrient column, a level's row with «Überschrift» and «Ebene», a food's
// with «Lebensmittel»; and the list of the nutrient columns, «Nährstoff» and «Nährstoffeinheit», each with the
// length of its widest text as «Breite».
OFFICE_API void ReadPlanTable(std::string_view table, std::string_view plan_export, WorkData& data);
// The plan's recipe list (K1REZLI.TXT, a recipe a line): the list of «Nummer» (from 1) and «Rezept».
OFFICE_API void ReadRecipeList(std::string_view bytes, WorkData& data);
// The shopping list (SHOPLIST.TXT: the document's name, the column count, the list's heading, a blank line,
// the column heads, a food a line): the block «Einkaufsliste» (the heading) and the list of «Lebensmittel»
// and «Einkaufsmenge»; a group's separator is a food without amount, with the group's name as «Gruppe».
OFFICE_API void ReadShopList(std::string_view bytes, WorkData& data);

// The transcription of texts for the word processor: with letters, the accented letters of Windows-1252
// become bracket codes ("ü" is "[[<ue>]]"); ";" always becomes "[[<kk>>]]". Works on Windows-1252 bytes.
OFFICE_API void TranscribeWordText(std::string& text, bool letters);
// The codes back to their characters, on Windows-1252 bytes; other text stays as it is.
OFFICE_API std::string UntranscribeWordText(std::string_view text);

}  // namespace office
