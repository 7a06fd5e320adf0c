#pragma once
// CKLRestore: the reader of a backup or exchange archive's text part back into the live tables. It
// routes each record to the reader of its tag and carries every renumbering in its maps to the records
// after it. A whole text part is read twice: a check pass reads every record by its reader's rules and
// writes nothing, so a broken file changes nothing; only then does the writing pass follow. It writes
// the records of one kind in units of work of many records, each record under a mark of its own, so
// that a failed or cancelled record leaves nothing half restored and the records before it stay.

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "backup/archive_format.h"
#include "backup/backup_helpers.h"
#include "backup/restore_maps.h"
#include "common/key/foodstuff_key.h"
#include "framework/cstring.h"
#include "framework/types.h"

namespace dbengine {
class UnitOfWork;
}

class CArtenRec;
class CBlsAendRec;
class CBlsAnmlRec;
class CBlsDensRec;
class CBlsExtIRec;
class CBlsExtSRec;
class CBlsKuRec;
class CBlsMuRec;
class CBlsSrvlRec;
class CBlsUetrRec;
class CBlsVuRec;
class CGrafikRec;
class CKundeRec;
class CProviderRec;
class CRezGrpRec;
class CRezRezRec;
class CRezZutRec;
class CSitzungRec;
class CStddPlanRec;
class CStddPosRec;
class CVerzehrRec;
class COutFile;

// A kitchen unit stored under another id than the file gives it.
struct KUMapEntry {
  LONG file_id = 0;
  LONG database_id = 0;
  CString singular;
};

// Tables the restore touches, by table id.
inline constexpr LONG kTableAend = 10100004;
inline constexpr LONG kTableProvider = 100006;
inline constexpr LONG kTableUetr = 10100011;
inline constexpr LONG kTableKu = 10100006;
inline constexpr LONG kTableSrvl = 10100009;
inline constexpr LONG kTableAnml = 10100010;
inline constexpr LONG kTableExtS = 100000;
inline constexpr LONG kTableExtI = 100001;
inline constexpr LONG kTableRezGrp = 100002;
inline constexpr LONG kTableRezRez = 100003;
inline constexpr LONG kTableRezZut = 100004;
inline constexpr LONG kTableGrafik = 100005;
inline constexpr LONG kTableStddPlan = 10100002;
inline constexpr LONG kTableStddPos = 10100003;
inline constexpr LONG kTableKunde = 10100000;
inline constexpr LONG kTableSitzung = 10100005;
inline constexpr LONG kTableVerzehr = 10100001;
inline constexpr LONG kTableZIndiSel = 10100018;
inline constexpr LONG kTableZIndiDat = 10100016;
// The temporary filter file the filter records are copied into.
inline constexpr LONG kFilterTempFile = 1300098;

// The decimal text of a number, for messages.
CString NumberText(LONG value);
// True when the text's length lies in [minimum, maximum].
bool CheckLength(const CString& text, int maximum, int minimum);
// A key of type "b" or "X" whose Art is "4" and Gruppe "9".
bool IsSpecialGroup49(const CFK& key);

// The full restore of a text part (RestoreAll) with its filters handed to the filter library; 1 when
// the whole text part was restored and the filters were read.
LONG RunFullRestore(HWND parent, LONG overwrite, const char* file_name, LONG pictures, LONG progress_start,
                    LONG progress_end, LONG* archive_version);

// The reader's check pass over a text part just written: true when every record reads by its reader's
// rules, those the tables hold already included. Nothing is written; otherwise finding names the record,
// its line and the reader's cause.
bool CheckTextPart(const char* file_name, CString& finding);

// While one lives, a restore of a whole text part reads it once, without its check pass: a copy of the
// folders it writes into (a complete restore's set-aside copy) puts them back when the reading fails, so
// that a broken file changes nothing either way.
class CopyGuardsRestore {
 public:
  CopyGuardsRestore() { ++Guards(); }
  ~CopyGuardsRestore() { --Guards(); }
  CopyGuardsRestore(const CopyGuardsRestore&) = delete;
  CopyGuardsRestore& operator=(const CopyGuardsRestore&) = delete;

  static bool Active() { return Guards() > 0; }

 private:
  static int& Guards() {
    static int guards = 0;
    return guards;
  }
};

class CKLRestore;
// The reader RestoreBegin made and RestoreEnd destroys, or null.
CKLRestore* CurrentRestoreReader();

class CKLRestore {
 public:
  CKLRestore(BOOL overwrite, const char* file_name, BOOL pictures, LONG progress_start, LONG progress_end);
  virtual ~CKLRestore();
  CKLRestore(const CKLRestore&) = delete;
  CKLRestore& operator=(const CKLRestore&) = delete;

  // 1 when every table record the restore needs is open; else error 205 names the first that is not.
  BOOL Open();
  // Progress: 1 to go on, 0 when the user cancelled.
  virtual BOOL Message(const char* text);
  // 1 when a head line was read; 0 at the end of the text part (at_end) or after a reported error.
  BOOL SerInHead(CString& tag, CString& type, CString& provider, CString& code, LONG& number);
  // The check pass, then the writing pass; 1 when the whole text part was read and written. A broken
  // record fails the check pass with its error and line, and nothing is written. Under a
  // CopyGuardsRestore the writing pass alone.
  BOOL SerInAll();
  // The check pass alone, for a restore that then reads record by record through SerInHead: 1 when the
  // whole text part reads by its readers' rules. Nothing is written; after a pass reading starts again at
  // the top, after a failure Line() is the line it failed at.
  BOOL CheckAll();
  // The record of the head line just read, routed as the whole-file restore routes it.
  BOOL SerInRouted(const CFK& key) {
    return InRecordUnit(head_.tag.c_str(), [&] { return RouteRecord(key); });
  }

  // The record readers: 1 when the record was read (and written where due) and the user did not cancel.
  BOOL SerInBulkKU(LONG id);
  BOOL SerInBulkSvrl(const CFK& key, BOOL new_keys);
  BOOL SerInBulkANML(const CFK& key);
  BOOL SerInBulkChange(const CFK& key, DWORD policy);
  BOOL SerInBulkEG(const char* type, const char* provider, const char* text);
  BOOL SerInBulkUetr(const CFK& key);
  BOOL SerInBulkRG(const char* type, const char* provider, char group);
  BOOL SerInBulkProvider(const char* type, const char* provider);
  BOOL SerInBulkStdd(const CFK& key);
  BOOL SerInBulkExt(const CFK& key);
  BOOL SerInBulkRecipe(const CFK& key, const char* picture_name);
  // A client with its sessions, consumption lines and indicator values. created, when given, collects
  // the keys of the sessions made for level-1 files (the client key with the session number).
  BOOL SerInBulkCust2(const CFK& key, std::vector<CFK>* created = nullptr);
  // A client record by the client table's layout: the newer one is read, the older one refused.
  BOOL RouteClient(const CFK& key, std::vector<CFK>* created);
  // A filter record ("F0" and its name) copied into the temporary filter file.
  BOOL SerInBulkFilter(const char* head);
  // 1 when the temporary filter file is open; it is created empty when the reader is built.
  BOOL OpenFilterTempFile();
  // The catering-group clients of a level-1 archive become catering-group plans, each in one unit of
  // work; 1 when all were converted or there was nothing to convert.
  BOOL SerInCust2GV();
  // The key-change map applied to the plans stored in the client's sessions.
  void SerInBulkCustChangeBLSCodes(LONG context, const CFK& key);
  // At level 1 a session of unknown kind takes its client's kind.
  void SetSessionKindFromClient();
  // The temporary filter file's path; CloseFilterTempFile flushes and closes it (0 after a write error).
  const CString& FilterFileName() const { return filter_path_; }
  BOOL CloseFilterTempFile();

  // One record read and written whole or not at all: in one unit of work of its own (the import under
  // new keys), or in the writing pass of the whole text part under a mark in the unit it shares with
  // the records of the same tables before it.
  template <typename Read>
  BOOL InRecordUnit(const char* tag, Read read);

  void MapKey(const CFK& old_key, const CFK& new_key);
  CFK MapChangedFoodKey(const CFK& key) const;

  LONG ArchiveVersion() const { return reader_.m_version; }
  // The head line of the record read last.
  const ArchiveHead& Head() const { return head_; }
  LONG Level() const { return reader_.m_level; }
  LONG Line() const { return reader_.m_line; }
  LONG ClientLayout() const { return client_layout_; }
  bool AtEnd() const { return at_end_; }

  const std::vector<KUMapEntry>& KUMap() const { return m_KUMap; }
  const std::vector<SrvlMapEntry>& SrvlMap() const { return m_SrvlMap; }
  const std::vector<AnmlMapEntry>& AnmlMap() const { return m_AnmlMap; }
  const std::vector<KeyPairEntry>& UeTrMap() const { return m_UeTrMap; }
  const std::vector<CFK>& ExtKeys() const { return m_ExtKeys; }

 private:
  using Tables = std::vector<LONG>;

  BOOL ReadAllRecords();
  BOOL RouteRecord(const CFK& key);
  // Reads the rest of a record to its end line without effect; a one-character line other than "@"
  // is an error of the function.
  BOOL SkipRecord(const char* function, const char* section);
  void ResetForPass();
  void EnsureTakeoverCategory(int category);
  // Type and provider of a level-1 code (recipes, own foods, food-table foods); false when the archive
  // and the client table do not call for it.
  bool LevelOneTypeOf(const CString& code, CString& type, CString& provider);
  static Tables TablesOf(const char* tag);
  void ReopenTables(const Tables& ids);
  BOOL BeginUnit(const Tables& ids);
  BOOL EndUnit(const Tables& ids, BOOL ok);
  // The shared unit of the writing pass: a record's mark in it (a new unit when the open one lacks one
  // of the record's tables or holds enough records), the record kept or taken back, and the unit
  // committed at the end of the pass.
  BOOL BeginSharedRecord(const Tables& ids);
  BOOL EndSharedRecord(BOOL ok);
  BOOL EndSharedUnit();
  bool UserCategory(const CString& provider) const;

  // Map entries: a lookup by file key and number gives the database number, else the number itself.
  LONG MappedServing(const CFK& key, LONG number) const;
  LONG MappedAltName(const CFK& key, LONG number) const;
  void AddServingEntry(const SrvlMapEntry& entry);
  void AddAltNameEntry(const AnmlMapEntry& entry);

  // A two-character code a record's reader does not know: passed over, or a syntax error.
  enum class Unknown { ignore, error };
  // The body lines of a record up to its end line "@". Each two-character line goes to field, which
  // answers 1 when it took the line, 0 when the record fails and -1 for a code it does not know.
  template <typename Field>
  BOOL ReadLines(const char* function, const CString& section, Unknown unknown, Field field);
  // GetString without its cut: a text longer than maximum (or shorter than minimum) is error 4002.
  BOOL GetText(CString& text, BOOL trim_left, int maximum, const char* allowed = nullptr, int minimum = 0);

  // Reader parts.
  void DecideServing(const CFK& key, LONG number, LONG unit, double size);
  void WriteServing(const CFK& key, LONG file_number, LONG number, LONG unit, double size);
  void DecideAltName(const CFK& key, LONG number, const CString& name);
  BOOL StddPosition(const CFK& plan, LONG& position, bool& pending);
  BOOL ReadExtBody(const CFK& key, bool existed);
  BOOL ReadRecipeBody(const CFK& key);
  BOOL StorePicture(const CFK& key, const char* picture_name);
  // The client reader's parts: one line of a client record, the session start and the old session
  // deleted, the "so" line, and the record's end.
  struct ClientState;
  int ClientLine(ClientState& state, const CString& code);
  int SessionLine(ClientState& state, const CString& code);
  int ConsumptionLine(ClientState& state, const CString& code);
  BOOL StartSession(ClientState& state, const CString& number);
  // Clears an existing client's session of that number and makes the new row pending; 0 when the old one stays.
  BOOL PrepareSession(ClientState& state, const CString& number, CFK* session_key);
  BOOL ReadSessionData(ClientState& state);
  BOOL InsertPendingLine(ClientState& state);
  BOOL WriteHeldLines(ClientState& state);
  void InsertPendingSession(ClientState& state);
  BOOL DeleteSession(const ClientState& state, const CString& number, bool session_row);
  BOOL EndClient(ClientState& state);
  // One catering-group client converted (Kunden_Nr of type "C" and provider) in its own unit of work.
  BOOL ConvertGroupClient(const CString& provider, const CString& number);

  CArchiveFieldReader reader_;
  CString m_file_name;
  BOOL overwrite_ = 0;
  BOOL pictures_ = 0;
  LONG progress_start_ = 0;
  LONG progress_end_ = 100;
  LONG client_layout_ = 2;
  bool opened_ = false;
  bool at_end_ = false;
  // Set once the user stopped the restore in its progress bar.
  bool cancelled_ = false;
  // False in the check pass: the readers decide and check as they would, and write nothing.
  bool writing_ = true;
  int pass_ = 0;
  int pass_count_ = 1;
  std::unique_ptr<dbengine::UnitOfWork> unit_;
  // The writing pass of the whole text part shares units between records; the tables of the open one
  // and how many records it holds.
  bool sharing_units_ = false;
  Tables shared_tables_;
  int shared_records_ = 0;
  std::size_t pictures_before_record_ = 0;

  bool takeover_pending_[6] = {true, true, true, true, true, true};
  // The last head line and the token state of the routing.
  ArchiveHead head_;
  CArchiveKeyRule rule_;

  std::unordered_map<std::string, CFK> m_KeyMap;
  std::vector<CFK> m_ExtKeys;
  std::vector<KeyPairEntry> m_UeTrMap;
  std::vector<KUMapEntry> m_KUMap;
  std::vector<SrvlMapEntry> m_SrvlMap;
  std::vector<AnmlMapEntry> m_AnmlMap;
  PictureFolderList picture_folders_;
  // Picture files stored by the record in work, deleted once its unit is committed.
  std::vector<std::string> stored_pictures_;
  // Providers whose pictures the archive carries (a folder of the provider in the temporary folder).
  CString temp_folder_;

  std::vector<CString> nutrient_codes_;
  std::unique_ptr<COutFile> filter_file_;
  CString filter_path_;

  std::unique_ptr<CBlsAendRec> m_pBLSAEND;
  std::unique_ptr<CProviderRec> m_pProvider;
  std::unique_ptr<CArtenRec> m_pArten;
  std::unique_ptr<CBlsUetrRec> m_pBLSUETR;
  std::unique_ptr<CBlsKuRec> m_pBLSKU;
  std::unique_ptr<CBlsMuRec> m_pBLSMU;
  std::unique_ptr<CBlsVuRec> m_pBLSVU;
  std::unique_ptr<CBlsDensRec> m_pBLSDENS;
  std::unique_ptr<CBlsSrvlRec> m_pBLSSRVL;
  std::unique_ptr<CBlsAnmlRec> m_pBLSANML;
  std::unique_ptr<CBlsExtSRec> m_pBLSEXTS;
  std::unique_ptr<CBlsExtIRec> m_pBLSEXTI;
  std::unique_ptr<CRezGrpRec> m_pRezGrp;
  std::unique_ptr<CRezRezRec> m_pRezRez;
  std::unique_ptr<CRezZutRec> m_pRezZut;
  std::unique_ptr<CStddPlanRec> m_pStddPlan;
  std::unique_ptr<CStddPosRec> m_pStddPos;
  std::unique_ptr<CKundeRec> m_pKunde;
  std::unique_ptr<CSitzungRec> m_pSitzung;
  std::unique_ptr<CVerzehrRec> m_pVerzehr;
  std::unique_ptr<CGrafikRec> m_pGrafik;
};

// The five key texts of a food key as the tables keep them.
struct StoredKeyParts {
  explicit StoredKeyParts(const CFK& key);
  CString type, provider, art, gruppe, ident;
};

// The name of the food of a key: the food table's, the recipe's or the own food's; empty when unknown.
CString GetFoodNameByKey(const CFK& key);

template <typename Field>
BOOL CKLRestore::ReadLines(const char* function, const CString& section, Unknown unknown, Field field) {
  CString first;
  for (;;) {
    if (!reader_.GetLine(first)) {
      reader_.ReportIncomplete(function, CString("\"") + section + "\"");
      return 0;
    }
    if (first == "@") return 1;
    if (first.GetLength() == 2) {
      const int taken = field(first);
      if (taken == 0) return 0;
      if (taken > 0 || unknown == Unknown::ignore) continue;
    }
    reader_.ReportSyntax(function, first);
    return 0;
  }
}

template <typename Read>
BOOL CKLRestore::InRecordUnit(const char* tag, Read read) {
  const Tables ids = TablesOf(tag);
  if (!writing_ || ids.empty()) return read();
  if (sharing_units_) {
    if (!BeginSharedRecord(ids)) return 0;
    return EndSharedRecord(read());
  }
  if (!BeginUnit(ids)) return 0;
  return EndUnit(ids, read());
}
