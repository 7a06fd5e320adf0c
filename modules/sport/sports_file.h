#pragma once
// The sports file (":GMO:SPORT.S"): statements of the definition-file reader, each a keyword and its
// words, that build the catalogue's sports, their variants, formulas, speed ranges and display units.

#include <memory>
#include <vector>

#include "framework/cstring.h"
#include "modules/sport/sport_catalogue.h"

using SportCatalogue = std::vector<std::unique_ptr<CSport>>;

// Appends the file's sports to the catalogue. A statement the reader refuses is reported and reading
// goes on; a missing file throws CFileException and a sport statement before the first ID1 a
// CUserException, both to the caller. A sport number, or a variant number of one sport, given twice
// refuses the file: it is reported with its line and the catalogue is left empty.
void ReadSportsFile(const char* path, SportCatalogue& catalogue);

// A statement that makes the whole file unusable, with the reason.
struct CSportsFileRefusal {
  CString text;
};

// One statement, as the file's loop applies it; the state carries over between statements.
class CSportsFileParser {
 public:
  explicit CSportsFileParser(SportCatalogue& catalogue) : catalogue_(catalogue) {}
  void Apply(const CString& statement);

 private:
  enum class State { kTop, kSpeed, kDisplay };
  CSport& Current();
  void ApplyTop(const CString& keyword, const std::vector<CString>& words);
  void ApplySpeed(const CString& keyword, const std::vector<CString>& words);
  void ApplyDisplay(const CString& keyword, const std::vector<CString>& words);

  SportCatalogue& catalogue_;
  State state_ = State::kTop;
};
