#pragma once
// CSerIn: one restore of a backup or exchange file. A zip archive is checked entry by entry and unpacked
// into the temporary folder, its text part read back either whole under the archive's own keys or record
// by record under new keys where a key is taken already, and whatever was unpacked goes again after the
// restore, good or failed. The delivered data of ":ORIGINAL:" and the names of new backup files are here
// as well.

#include <ctime>
#include <functional>
#include <memory>

#include "framework/cstring.h"
#include "framework/types.h"

class CBlsExtSRec;
class CKundeRec;
class CPointerArray;
class CRezGrpRec;
class CRezRezRec;
class CStddPlanRec;

// Result codes of the driver beside those of the reader's steps.
namespace serin {
inline constexpr LONG kUnreadableHeader = 30011;   // the reader refused a header line (its line is kept)
inline constexpr LONG kEndOfData = 30010;          // the record loop reached the end of the text part
inline constexpr LONG kKeyTooLong = 30006;         // a group key not of one character, a recipe key not of five
inline constexpr LONG kUnknownTag = 30007;         // the tag is the failure detail
inline constexpr LONG kUnknownAnswer = 30014;      // the question box gave neither yes, no nor cancel
inline constexpr LONG kNoFreeGroup = 30015;        // the failure detail holds the message
inline constexpr LONG kNoFreeKey = 30016;          // a category's key space is full; the detail names it
inline constexpr LONG kCancelled = 30099;          // the user cancelled a question
inline constexpr LONG kCannotDelete = 30906;       // the detail names the file
inline constexpr LONG kFilterFileMissing = 30907;  // ":ORIGINAL:org.qlf" is not there
inline constexpr LONG kNewerArchive = 111;
inline constexpr LONG kFullFailed = 89000011;
inline constexpr LONG kUnpackFailed = 89000021;
inline constexpr LONG kArchiveRefused = 89000022;  // an entry outside what a backup holds; nothing unpacked
inline constexpr LONG kReaderNotOpened = 89000031;
inline constexpr LONG kNoReader = 89000039;
inline constexpr LONG kFilterImportFailed = 89000201;
inline constexpr LONG kFilterSaveFailed = 89000202;
}  // namespace serin

class CSerIn {
 public:
  CSerIn();
  ~CSerIn();
  CSerIn(const CSerIn&) = delete;
  CSerIn& operator=(const CSerIn&) = delete;

  LONG SerIn(HWND owner, LONG protected_switch, const char* file_name, LONG full, LONG conflict_word, LONG change_mode,
             LONG* version, CPointerArray* restored_keys);
  LONG SerInFull(HWND owner, LONG protected_switch, const char* part_file, LONG* version);
  LONG SerInAllAlternateKey(HWND owner, LONG protected_switch, const char* part_file, LONG conflict_word,
                            LONG change_mode, LONG* version, CPointerArray* restored_keys);
  LONG SerInOrgFilter(HWND owner, LONG protected_switch);
  LONG SerInOriginal(HWND owner, LONG protected_switch, LONG* version);

  // The next free key of the category (type letter and provider), counted up from its last key; empty
  // when the category's key space holds none.
  CString NewClientKey(const CString& type, const CString& provider);
  CString NewStddKey(const CString& type, const CString& provider);
  CString NewRecipeGroupKey(const CString& type, const CString& provider);
  CString NewRecipeKey(const CString& type, const CString& provider, const CString& kind, const CString& group);
  CString NewExtensionKey(const CString& type, const CString& provider, bool upper_range);

 private:
  struct Run;
  void OpenTables();
  void CloseTables();

  LONG archive_ = 0;
  LONG tables_open_ = 0;
  std::unique_ptr<CKundeRec> clients_;
  std::unique_ptr<CStddPlanRec> stdd_plans_;
  std::unique_ptr<CRezGrpRec> groups_;
  std::unique_ptr<CRezRezRec> recipes_;
  std::unique_ptr<CBlsExtSRec> extensions_;
};

// True when the provider is two letters: delivered data, whose records always keep their keys.
bool IsLetterProvider(const char* provider);

// The failure detail and line that BrunokSer_get_Error_Info hands out.
void SetRestoreFailureDetail(const CString& text, LONG line = -1);
void SetRestoreLine(LONG line);

// A text part of a format level this version cannot read (above 2: version 7 and later) is shown in a
// box and refused: true then.
bool RefuseNewerLevel(HWND owner, LONG level);

// Imports the filters the reader collected in ":TEMPDATEN:~QLF.TMP" in the mode of the conflict word's
// filter field, saves the pool and deletes the file: 0, kCancelled, or a failure code. Without a filter
// file there is nothing to import.
LONG ImportCollectedFilters(LONG conflict_word);

// The local time backup names are made of; null gives the system's clock back.
void SetBackupNameClock(std::function<std::tm()> clock);
