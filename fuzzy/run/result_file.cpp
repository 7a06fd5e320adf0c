// The planner's answer is read line by line and every line handed on at once: nutrient and food lines to
// the database's batch reader, nutrient and mark lines also to the result model. Reading stops at the first
// failure; the rows stored before it stay, and the model, the summary and the tables are still finished.

#include "run/result_file.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "brunok/analysis_values.h"
#include "brunok/engine.h"
#include "brunok/planner.h"
#include "brunok/results.h"
#include "framework/host_path.h"
#include "library/module_tag.h"
#include "morvax/morvax.h"
#include "result/result_exports.h"
#include "run/optimisation_run.h"
#include "tamsil/tamsil.h"
#include "win/export_guard.h"
#include "win/interaction.h"
#include "win/profile.h"
#include "zentor/zentor.h"

namespace {

// Texts are fetched through T() with these numbers. kResultFile yields an alias path, which
// TrueName has to resolve before the file can be opened.
constexpr LONG kResultFile = 1300006;       // ":OPT:ESSER.BO"
constexpr LONG kNoteTitle = 19100000;       // "Hinweis"
constexpr LONG kUnknownTag = 19509000;      // "Achtung! Unbekanntes Schlüsselwort "
constexpr LONG kInFile = 19509001;          // " in Datei "
constexpr LONG kFound = 19509002;           // " gefunden!"
constexpr LONG kReadingResults = 19933002;  // "Ergebnisse des Moduls lesen."
constexpr LONG kFuzzyDigits = 10006;
constexpr LONG kQuantityDigits = 10007;
constexpr LONG kAnalysisBitmap = 10060;
constexpr LONG kDisplayEnergyDensity = 10061;
// Both minimum lengths are compared after the trailing blanks are cut, so a line that is merely
// padded to the width is refused too.
constexpr int kShortestNutrientLine = 72;
constexpr int kShortestFoodLine = 36;
constexpr std::size_t kNutrientCodeLength = 4;

bool Headless() { return KTGetNTSQLSupressMessages() != 0; }

std::string TrueName(const char* alias_path) {
  char path[261] = {};
  Zentor_Make_True_Filename(alias_path, path);
  return path;
}

void Note(const CString& text) {
  if (Headless())
    J(kMorvaxModule, text.c_str());
  else
    KAMsgStop(T(kNoteTitle), text.c_str());
}

// The cause of a failed open in the words the file layer gives its causes.
const char* OpenFailureCause(int error) {
  switch (error) {
    case ENOENT:
      return "The file could not be located.";
    case ENOTDIR:
    case ENAMETOOLONG:
      return "All or part of the path is invalid.";
    case EMFILE:
    case ENFILE:
      return "The permitted number of open files was exceeded.";
    case EACCES:
    case EPERM:
    case EISDIR:
      return "The file could not be accessed.";
    case EIO:
      return "There was a hardware error.";
    default:
      return "An unspecified error occurred.";
  }
}

// Columns count from 0, so (line, 3, 12) covers the characters 3 to 14. A field starting beyond
// the end gives an empty text, where substr would throw once first exceeds the size.
CString TrimmedColumns(const std::string& line, std::size_t first, std::size_t count) {
  CString field(first < line.size() ? line.substr(first, count).c_str() : "");
  return field.Trim();
}

// An ER line's number: 0 goes on, 1 to 255 end the reading with its negative, anything else is a bad line.
LONG PlannerErrorCode(const std::string& line) {
  // "ER 12" gives -12 and "ER 0" gives 0, while "ER 12x" and "ER 256" are bad lines. The sign
  // keeps the planner's numbers apart from the positive kResult codes.
  const CString field = TrimmedColumns(line, 3, 12);
  char* end = nullptr;
  // strtol sets errno on overflow but does not reset it, so an older ERANGE would condemn a good
  // number.
  errno = 0;
  const long value = std::strtol(field.c_str(), &end, 10);
  // The empty field needs its own test: strtol returns 0 for it with end at the terminator, which
  // would read as "go on".
  if (field.IsEmpty() || *end != '\0' || errno == ERANGE || value < 0 || value > 255) return morvax::kResultBadLine;
  return -static_cast<LONG>(value);
}

void CutTrailing(std::string& line, const char* characters) {
  const std::size_t last = line.find_last_not_of(characters);
  line.erase(last == std::string::npos ? 0 : last + 1);
}

// What one reading carries from line to line. ReadResultFile initialises it by position, so a
// field added or moved here must be added or moved there as well.
struct Reading {
  CommonBlock& block;
  LONG plan_flag;
  LONG reserved;
  LONG quantity_digits = 3;
  LONG fuzzy_digits = 2;
  CString file_name;
  bool seen_marks = false;
  bool seen_nutrient = false;
  bool seen_food = false;
  LONG food_number = 0;
  CString marks[2];

  LONG Line(std::string line);
  LONG Nutrient(std::string line);
};

// Serves the IS lines of the file and the density line computed after them, so both pass the same
// checks. Anything but 0 ends the reading.
LONG Reading::Nutrient(std::string line) {
  CutTrailing(line, " \t\r\n");
  if (static_cast<int>(line.size()) < kShortestNutrientLine) return morvax::kResultBadLine;
  // The code field alone is translated, so that the value columns stay where they are.
  std::string code = TrimmedColumns(line, 3, 5).str();
  // The pushed byte gives the translation one more writable place. size() still counts it
  // afterwards, which is why the length is taken with strlen.
  code.push_back('\0');
  KNutTranslateCalcNutrientsFormula2Code(code.data());
  // A nutrient code has at most four characters: a longer one names no nutrient, and the result tables
  // would take it for the one its first four name.
  if (std::strlen(code.c_str()) > kNutrientCodeLength) return morvax::kResultBadLine;
  // The result model goes first because its answer is an argument of the batch reader's call. Both
  // get the line with its code as written; the translated code travels separately.
  const LONG off_definition = KDDAOReadBOLine(line.c_str());
  if (!KLBOErgSetNutrient(code.c_str(), line.c_str(), quantity_digits, fuzzy_digits, off_definition))
    return KLBOReadingGetError();
  seen_nutrient = true;
  return 0;
}

LONG Reading::Line(std::string line) {
  // Too short for a tag, so passed over, but already counted: a file of blank lines is not
  // reported as kResultEmpty.
  if (line.size() < 2) return 0;
  const std::string tag = line.substr(0, 2);
  if (tag == "ER") return PlannerErrorCode(line);
  if (tag == "DI") {
    KLBOSetHammingDistanceInAnazus(std::atof(TrimmedColumns(line, 3, 12).c_str()));
    return 0;
  }
  if (tag == "PW") {
    KDDAOReadBOLine(line.c_str());
    // The first mark fills the characters 3 to 14, the second runs from 16 to the end. Their
    // formatted texts go to the batch reader and are kept for the closing row; a later PW line
    // replaces them.
    CString texts[2] = {TrimmedColumns(line, 3, 12), TrimmedColumns(line, 16, std::string::npos)};
    for (int i = 0; i < 2; ++i) {
      char formatted[32] = {};
      KTFormatKestil(formatted, texts[i].c_str());
      marks[i] = formatted;
    }
    KLBOSetKdNrAndKestilInAnazus(&block.key, marks[0].c_str(), marks[1].c_str());
    seen_marks = true;
    return 0;
  }
  if (tag == "IS") return Nutrient(line);
  if (tag == "SP") {
    // Blanks alone are cut here, so the length test relies on ReadResultFile having removed the
    // carriage return.
    CutTrailing(line, " ");
    ++food_number;
    if (static_cast<int>(line.size()) < kShortestFoodLine) return morvax::kResultBadLine;
    if (!KLBOErgSetFoodstuff(food_number, TrimmedColumns(line, 3, 7).c_str(), line.c_str(), plan_flag, reserved))
      return KLBOReadingGetError();
    seen_food = true;
    return 0;
  }
  Note(CString(T(kUnknownTag)) + tag.c_str() + T(kInFile) + file_name + T(kFound));
  return morvax::kResultBadLine;
}

// The mark of a PW line as a number: its decimal comma read as a point.
double MarkValue(CString text) {
  // "12,5" becomes 12.5; with the comma left in, atof in the C locale would stop there and give
  // 12. An empty mark gives 0.
  text.Replace(',', '.');
  return std::atof(text.c_str());
}

// One display text of the session's diet selection (display code 2 or 3), copied out of the diet library's
// buffer.
CString DietDisplay(const CString& diet, const BOPersonData& person, LONG code) {
  char folder[261] = {};
  KTGetAliasPath(":GMO:", folder);
  BOOL found = FALSE;
  char* text = KDFuzzyDietDisp(folder, diet.c_str(), person.Sex, person.Age, person.Height, person.Weight, -1, 0, code,
                               nullptr, &found);
  // The text is freed right after, so the copy has to come first. A null answer becomes an empty
  // text.
  const CString copy(text ? text : "");
  std::free(text);
  return copy;
}

// The result as a bitmap beside the client's documents. A result without rows has nothing to draw; a file
// that cannot be written is recorded.
void WriteResultBitmap(const CFK& key) {
  constexpr LONG kNoRows = 12;
  const CString path = morvax::ResultBitmapPath(key);
  const LONG written = KDDAOWriteBitmap(path.c_str());
  if (written != 0 && written != kNoRows) E1(kMorvaxModule, "KDDAOWriteBitmap", written, path.c_str());
}

bool EnergyDensityShown() {
  LONG shown = 0;
  KTGetIniInteger(kDisplayEnergyDensity, &shown);
  return shown != 0 || std::strcmp(T(5000000), "ENGLISH") == 0;
}

// A file that cannot be opened returns early, before the batch is opened. From there on the first
// failure is kept in code and later steps test it, so that the closing calls still run after a
// failure. lines_read is the caller's variable and stands at the last line read, which on a bad
// line is that line.
LONG ReadResultFile(SHORT interactive, CommonBlock& block, LONG& lines_read, LONG plan_flag, LONG reserved) {
  Reading reading{block, plan_flag, reserved, 3, 2, CString(), false, false, false, 0, {}};
  KTGetIniInteger(kFuzzyDigits, &reading.fuzzy_digits);
  KTGetIniInteger(kQuantityDigits, &reading.quantity_digits);
  const std::string path = TrueName(T(kResultFile));
  reading.file_name = path.c_str();
  std::ifstream file(framework::HostPath(path), std::ios::binary);
  if (!file) {
    const CString text = CString(path.c_str()) + "\n" + OpenFailureCause(errno);
    if (Headless())
      J(kMorvaxModule, text.c_str());
    else
      win::ShowMessageBox(0, text.c_str(), kMorvaxModule, MB_OK | MB_ICONERROR);
    return morvax::kResultUnreadable;
  }

  LONG code = 0;
  // The buffer is handed over full of blanks. c_str() ends at the first terminator and TrimRight
  // takes the padding that may stand before it.
  std::string plan_name(127, ' ');
  const LONG diet_length = KLBOOpenKunde(&block.key, plan_name.data());
  if (diet_length < 0)
    code = KLBOGetNumberOfFieldsKunde() < 0 ? morvax::kResultClientUnopened : KLBOReadingGetError();
  else
    code = KLBOReadingGetError();
  CString plan(plan_name.c_str());
  plan.TrimRight();

  LONG days = 1;
  std::string client_text(32, ' ');
  CString diet_text;
  BOPersonData person;
  if (code == 0) {
    // Sized by the length that KLBOOpenKunde returned, so that call has to come first.
    std::string diet(static_cast<std::size_t>(diet_length) + 1, ' ');
    days = KLBOGetKundeDataAndDiet(diet.data(), client_text.data(), &person);
    diet_text = CString(diet.c_str()).TrimRight();
    code = KLBOReadingGetError();
    if (code == 0 && KLBOGetNumberOfFieldsKunde() >= 26) KDDAOMakeShiftSetSex(person.Sex);
  }
  // days divides the totals further down and must be at least 1; a client with 0 days is treated
  // as having one.
  if (code != 0 || days < 1) days = 1;
  CString shown[2];
  if (!interactive) {
    CString client(client_text.c_str());
    // This changes the name shown in notes, not the source: the stream is already open on the true
    // path.
    reading.file_name = CString(":OPT:") + client.TrimRight() + ".BO";
  } else if (code == 0) {
    shown[0] = DietDisplay(diet_text, person, 2);
    shown[1] = DietDisplay(diet_text, person, 3);
  }
  if (code == 0) {
    // The display's nutrient rows go into the reading's one unit of work (one commit, not one a row): its
    // table is opened again once the unit is open.
    CKundeNutRec* table = KDDAOGetKundeNut();
    if (table) {
      // The model's pointer is cleared before the table is closed, so it does not point to a
      // closed table while the unit is opened.
      KDDAOSetKundeNut(nullptr);
      KLCloseKUNDENUT(table);
    }
    KLBOOpen2();
    code = KLBOReadingGetError();
    if (table) KDDAOSetKundeNut(KLOpenKUNDENUT());
  }
  if (code == 0) {
    KLBOSetDispInAnazus(interactive, shown[0].c_str(), shown[1].c_str());
    code = KLBOReadingGetError();
    KLBOResetGesamtMenge();
  }

  std::string line;
  // code is tested before getline, so nothing is read past a failing line and the count still
  // names it.
  while (code == 0 && std::getline(file, line)) {
    ++lines_read;
    // The stream is binary and keeps the carriage return of a CR LF ending.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    code = reading.Line(line);
  }
  // This row is written after a failure as well, with 0 for both marks if no PW line came. The
  // table then leaves the model, before the density line is added.
  if (CKundeNutRec* table = KDDAOGetKundeNut()) {
    KLWriteToTableKundeNut(table, block.key, KNutMakeId("YPW"), 0, 0, 0, MarkValue(reading.marks[0]),
                           MarkValue(reading.marks[1]), 0, 0);
    KLCloseKUNDENUT(table);
    KDDAOSetKundeNut(nullptr);
  }
  file.close();
  if (code == 0 && lines_read == 0) code = morvax::kResultEmpty;

  if (code == 0 && EnergyDensityShown()) {
    // Both totals are taken before the added line passes through the readers, so the line and the
    // rows work from the same figures. A total of 3500 g over 7 days enters the line as 500.0.
    const double totals[2] = {KLBOGetGesamtAnalyse(), KLBOGetGesamtOptimierung()};
    code = reading.Nutrient(morvax::EnergyDensityLine(totals[0] / days, totals[1] / days).str());
    morvax::ComputeEnergyDensityRows(days, PeriodTotals{totals[0], totals[1]});
  }
  // Has to follow the density line, which is still added data, and precede the bitmap drawn from
  // the finished model.
  KDDAOFinishAddingData();
  LONG bitmap = 0;
  KTGetIniInteger(kAnalysisBitmap, &bitmap);
  if (bitmap) WriteResultBitmap(block.key);

  char malvik[33] = {};
  GetProfileString("output options", "malvik", "no", malvik, sizeof malvik);
  if (CString(malvik).CompareNoCase("yes") == 0) KLBOSpecialSettingsForMalvik();
  // The first kind lacking decides: without marks and without foods the code is 11305, not 11307.
  // An earlier failure keeps its code.
  if (code == 0 && !reading.seen_marks) code = morvax::kResultNoMarks;
  if (code == 0 && !reading.seen_nutrient) code = morvax::kResultNoNutrient;
  if (code == 0 && !reading.seen_food) code = morvax::kResultNoFood;

  std::string name(140, ' ');
  KLBOCheckAndGetName(name.data());
  CString shown_name(name.c_str());
  shown_name.TrimRight();
  KDDAOSetFoot(block.key.GetDisplayText().c_str(), plan.IsEmpty() ? shown_name.c_str() : plan.c_str());
  KLBOClose();
  // The error is asked for once more after closing, and counts if nothing failed before.
  if (code == 0) code = KLBOReadingGetError();
  return code;
}

// Answers 1 when the result was read and also when there is nothing to read (no block or no
// amount), and 0 once an error was shown. KZBO_Lesen works the other way round: its 0 is success.
LONG AufrufNachOptModul(CommonBlock* block, LONG analysis_flag, CKDEsserHolder** holder, LONG reserved) {
  if (!block || !block->hasAmount) return 1;
  KLMessage((morvax::StatusPrefix(block->key) + T(kReadingResults)).c_str());
  KDDAOClose();
  KDDAOInit(analysis_flag ? 20004 : 20005, block, holder);
  // KZBO_Lesen is not told the size; it writes at most eight digits and the terminator.
  char line_number[9] = {};
  const LONG code = KZBO_Lesen(1, block, line_number, holder, block->planMode, reserved);
  if (code == 0) return 1;
  CString number;
  number.Format("%ld", code);
  // PlannerErrorCode makes negative codes. For these the model is closed again and the number
  // alone is shown; after a positive code the model stays open.
  if (code < 0) {
    KDDAOClose();
    morvax::Stop(number);
    return 0;
  }
  // A file that could not be opened leaves the count at 0, and then no line is named.
  if (std::atol(line_number) > 0)
    morvax::Stop(CString("in Zeile ") + line_number + " der Datei: " + TrueName(T(kResultFile)).c_str());
  morvax::Stop(number);
  return 0;
}

}  // namespace

namespace morvax {

// Built to the column layout that Nutrient reads: "XGP" lies within the code field at 3 to 7, and
// 11 + 12 + 13 + 13 + 13 + 13 gives 75 characters, above the minimum of 72. A change of a width
// shifts the columns behind it.
CString EnergyDensityLine(double analysis_per_day, double optimisation_per_day) {
  CString line;
  line.Format("IS   XGP   %9.1f%-3s %9.1f%-3s %12.4f %9.1f%-3s %12.4f", analysis_per_day, "g", analysis_per_day, "g",
              1.0, optimisation_per_day, "g", 1.0);
  return line;
}

CString ResultBitmapPath(const CFK& key) {
  std::string name;
  // Held in a variable so that the text outlives the loop over it.
  const CString shown = key.GetDisplayText();
  // A display text "C A0 00000001 0001" gives "CA0000000010001.BMP". Letters outside ASCII are
  // dropped, so keys that differ in nothing else share a path.
  for (const char c : shown.str())
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_')
      name.push_back(c);
  char folder[261] = {};
  KTGetAliasPath(":WORD:", folder);
  const char* alias = folder[0] ? ":WORD:" : ":EXPORT:";
  return TrueName((alias + name + ".BMP").c_str()).c_str();
}

}  // namespace morvax

// line_number may be null, else it needs 9 bytes. It is filled on failure too, and a null block
// answers kResultUnreadable with "0" lines.
MORVAX_API LONG KZBO_Lesen(SHORT interactive, CommonBlock* block, char* line_number, CKDEsserHolder** /*holder*/,
                           LONG plan_flag, LONG reserved) {
  LONG lines_read = 0;
  const LONG code = win::GuardExport(kMorvaxModule, __func__, LONG{morvax::kResultUnreadable}, [&] {
    return block ? ReadResultFile(interactive, *block, lines_read, plan_flag, reserved) : morvax::kResultUnreadable;
  });
  if (line_number) {
    const std::string count = std::to_string(lines_read);
    // A count of more than eight digits keeps its first eight: 123456789 becomes "12345678".
    std::memcpy(line_number, count.c_str(), std::min<std::size_t>(count.size(), 8));
    line_number[std::min<std::size_t>(count.size(), 8)] = '\0';
  }
  return code;
}

MORVAX_API LONG KZAufrufNachOptModul(CommonBlock* block, LONG analysis_flag, CKDEsserHolder** holder, LONG reserved) {
  return win::GuardExport(kMorvaxModule, __func__, LONG{0},
                          [&] { return AufrufNachOptModul(block, analysis_flag, holder, reserved); });
}
