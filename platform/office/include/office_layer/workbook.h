#pragma once
// The spreadsheet program's part. A workbook of the Word folder (":WORD:") is an Office Open XML package
// (whatever its name's extension: the shipped ones keep the names their callers open, VERLAUF.XLS and
// VERLAUFX.XLSM) whose custom property "Arbeitsdateien" names the data file it reads. The merge fills its
// data sheets from that file and draws its charts from them: the finished workbook goes into the export
// folder, named after the workbook and what its property "Dokumentname" names of the data. No macro runs.

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "office_layer/api.h"
#include "office_layer/office.h"

namespace office {

struct WorkbookRequest {
  std::string workbook;       // system path (Windows-1252)
  std::string work_folder;    // where its data file is (system path)
  std::string export_folder;  // where the finished workbook goes (system path), made when missing
};

// A workbook that is none (missing, not a package, naming no data file) is left to be opened as it is. A
// missing data file gives the workbook with its sheets empty; nothing is ever overwritten: a finished
// workbook of the same name gets a number.
OFFICE_API MergeResult MergeWorkbook(const WorkbookRequest& request);

// The kinds of data file a workbook can name in "Arbeitsdateien", each with its file: "verlauf FILE" (the
// progress table of the progress dialog), "plotdaten FILE" (the plot export's hand-over file with the two
// plot files it names). A file is named from the work folder; a folder below it may come first
// ("Plot/PREPPLOTDATA.TXT").

// One cell of a data table: a text, or a number with the text it was read from.
struct DataCell {
  std::string text;  // UTF-8
  bool number = false;
  double value = 0;
};

// The table a data sheet of that name shows: title lines above it, then its rows, the heading row first.
// Its first column names the points of its charts, each further column is a curve.
struct DataTable {
  std::string sheet;
  std::vector<std::string> title;
  std::vector<std::vector<DataCell>> rows;
};

struct WorkbookData {
  std::vector<DataTable> tables;
  std::vector<std::pair<std::string, std::string>> fields;  // what "Dokumentname" can name
};

// The progress table (VERLAUF.TXT): the client's number ("Klient") and the curves' title in its first two
// lines, the table from the line the third names, as many columns as the fourth and rows as the fifth
// says; numbers with a decimal comma. The table "VERLAUF". False when the head lines are missing.
OFFICE_API bool ReadProgressTable(std::string_view bytes, WorkbookData& data);
// The plot hand-over file (PREPPLOTDATA.TXT): the run ("Lauf"), the plot files it names, the period. The
// 2D plot (amount and mark a line) is the table "Plot 2D", the 3D plot (two amounts and the mark a line) the
// table "Plot 3D" of the first food's amounts down and the second's across; numbers with a decimal point.
// read reads a plot file by its system path. False when the hand-over file's lines are missing.
using ReadPlotFile = std::function<bool(const std::string& system_path, std::string& bytes)>;
OFFICE_API bool ReadPlotHandOver(std::string_view bytes, WorkbookData& data, const ReadPlotFile& read);

}  // namespace office
