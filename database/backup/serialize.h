#pragma once
// CKLSerialize: the writer of backup and exchange archives. It opens the part tables of the database as
// sources, writes the version line once, and then, by its mode, the whole database in the fixed part
// order or the keys its worklist collected, each record through the record writers. The entry of
// backup_exports.cpp builds one writer per archive; the text part's format is archive_format.h's.

#include <list>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "backup/archive_format.h"
#include "common/files/out_file.h"
#include "common/key/foodstuff_key.h"
#include "framework/cstring.h"
#include "framework/types.h"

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
class CTableRec;
class CVerzehrRec;
class CZIndiDatRec;
class CZIndiSelRec;

// The parts of the database as SerDbOpen and SerDbClose select them.
enum SerPart : DWORD {
  kPartCustomer = 0x0001,
  kPartStdd = 0x0002,
  kPartRecipe = 0x0004,
  kPartExt = 0x0008,
  kPartChange = 0x0010,
  kPartGrafik = 0x0020,
  kPartUeTr = 0x0080,
  kPartKitUnit = 0x0100,
  kPartMassUnit = 0x0200,
  kPartVolUnit = 0x0400,
  kPartDensity = 0x0800,
  kPartAltrName = 0x1000,
  kPartServing = 0x2000,
  kPartsAll = 0x3FBF,
  kPartsWithoutPictures = 0x3F9F,
  kPartsNewer = 0x3F80,
};

// Writer modes.
enum SerMode : LONG {
  kModeAll = 0,
  kModeAllExt = 10,
  kModeAllRecipes = 30,
  kModeAllStdd = 40,
  kModeAllClients = 50,
  kModeKeys = 100,
  kModeGroups = 200,
};

// Progress categories of the writing phase.
enum SerCategory : int {
  kCatClients = 0,
  kCatStdd = 1,
  kCatRecipes = 2,
  kCatExt = 3,
  kCatChanges = 4,
  kCatPictures = 5,
  kCatHeadings = 6,
  kCatKitUnits = 7,
  kCatMassUnits = 8,
  kCatVolUnits = 9,
  kCatDensities = 10,
  kCatServings = 11,
  kCatAltNames = 12,
};

// One progress range with weighted categories.
class CProgressPhase {
 public:
  void SetWeight(int category, LONG weight);
  void SetCount(int category, LONG count);
  void AddCount(int category, LONG count);
  void CountDone(int category);
  // The percent of the range by the weighted done counts; the end while there is no work.
  LONG GetPosition();
  // Gives the other phase the range from this start to start + fraction of this range, and starts this
  // phase there.
  void Allot(double fraction, CProgressPhase& phase);

  LONG m_start = 0;
  LONG m_end = 100;

 private:
  void Grow(int category);
  std::vector<LONG> weights_, counts_, done_;
  LONG total_ = 0;
};

// The keys an exchange file is to hold, head first; adding a key again moves it to the head.
class CKeyWorklist {
 public:
  void MoveToFront(const CFK& key);
  // The keys from head to end.
  std::vector<CFK> Keys() const { return {list_.begin(), list_.end()}; }
  bool Contains(const CFK& key) const;
  std::size_t Count() const { return list_.size(); }

 private:
  static std::string TextOf(const CFK& key) { return std::string(key.RawText(), 15); }
  std::list<CFK> list_;
  std::unordered_map<std::string, std::list<CFK>::iterator> index_;
};

class CKLSerialize {
 public:
  // path null: no output file (the open test). The end percent is 80 when pictures follow.
  CKLSerialize(const char* path, BOOL pictures, LONG end_percent);
  virtual ~CKLSerialize();
  CKLSerialize(const CKLSerialize&) = delete;
  CKLSerialize& operator=(const CKLSerialize&) = delete;

  // Progress text and percent; 0 when the user cancelled.
  virtual BOOL Message(const char* text, LONG percent);

  BOOL SerOut(HWND owner, LONG mode, const std::vector<CFK>& keys, LONG diary_kind);
  BOOL SerDbOpen(DWORD flags);
  void SerDbClose(DWORD flags);
  BOOL SerOutAll(HWND owner);
  BOOL SerOutAllUeTr();
  BOOL SerOutAllKU();
  BOOL SerOutAllSvrl();
  BOOL SerOutAllAnml();
  BOOL SerOutAllOrgChange();
  BOOL SerOutAllExt();
  BOOL SerOutAllRG();
  BOOL SerOutAllRecipe(const char* type, const CString& provider, const CString& art, const CString& group);
  BOOL SerOutAllStdd(BOOL collect);
  BOOL SerOutAllCust(HWND owner, BOOL collect);
  BOOL SerOutUniversal(CFK key, LONG diary_kind);
  BOOL SerOutWorklist(LONG diary_kind);

  // Worklist builders.
  void AddToWorklist(const CFK& key) { worklist_.MoveToFront(key); }
  BOOL SerOutToWorklistUniversal(HWND owner, const CFK& key);
  BOOL SerOutToWorklistRecipe(const CFK& key);
  BOOL SerOutToWorklistStdd(const CFK& key);
  BOOL SerOutToWorklistCust(HWND owner, const CFK& key);
  // The recipes and own foods of the plans of the client key's session, or of all its sessions.
  static std::vector<CFK> PlannedFoods(HWND owner, const CFK& key);
  BOOL WithPlannedFoods(const std::vector<CFK>& planned, BOOL running);
  BOOL SerOutToWorklistOneRG(const CString& provider, char group);
  BOOL SerOutToWorklistAllRecipe();

  // Record writers; key writers search the key unless actual, then set it to the row's key.
  BOOL SerOutUeTr(CFK& key, BOOL actual);
  BOOL SerOutAnml(CFK& key, BOOL actual);
  BOOL SerOutKU(LONG number, BOOL actual);
  BOOL SerOutSrvl(CFK& key, BOOL actual);
  BOOL SerOutChange(CFK& key, BOOL actual);
  BOOL SerOutExt(CFK& key, BOOL actual);
  BOOL SerOutRecipe(CFK& key, BOOL actual);
  BOOL SerOutRG(BOOL actual, const CString& provider, const CString& art, const CString& group);
  BOOL SerOutProvider(BOOL actual, char type, const CString& provider);
  BOOL SerOutStdd(CFK& key, BOOL actual);
  BOOL SerOutDiaries(const CFK& key, BOOL actual, LONG diary_kind);
  BOOL SerOutCust(CFK& key, BOOL actual, LONG diary_kind);

  // Helpers of the record writers.
  static CString FormatValue(int digits, int decimals, double value) { return ::FormatValue(digits, decimals, value); }
  void WriteTaggedText(const char* code, const char* text);
  void WriteTextLines(const char* code, const char* text);
  // A one-line field the reader takes once: its line breaks become blanks, so it stays one line.
  void WriteOneLineText(const char* code, const char* text);
  BOOL SerOutCurrentFormat() const;
  // The settings of the archive version to write, read at the first need and kept for the backup: every
  // client and session asks for them.
  LONG LowerVersion() const;
  LONG ArchiveVersionSetting() const;
  LONG GetProgressPosition() { return writing_.GetPosition(); }
  static BOOL ServingTableExists();

  LONG GetLayoutMode() const { return m_layout; }
  const std::vector<CString>& PictureFolders() const { return m_picture_folders; }
  COutFile& Output() { return out_; }
  const CKeyWorklist& Worklist() const { return worklist_; }

  LONG m_layout = 0;
  CString LastProviderType;
  CString LastProvider;
  char LastGroup = 0;

 private:
  // Opens one part's tables; false when one fails (reported).
  bool OpenPart(DWORD part);
  void ClosePart(DWORD part);
  bool IsOpen(DWORD part) const { return (open_ & part) != 0; }
  bool OutputFailed() const { return out_.error != 0; }
  // Reports 2303 for the output and gives 0 when the output is in error.
  BOOL CheckOutput(const char* function);
  void WriteVersionLine();
  void Line(const std::string& text);
  // The walk over the current range of a table, one writer call a row.
  template <typename Write>
  BOOL Walk(CTableRec& table, Write write);
  bool CountsUnwritten() const { return worklist_writing_; }
  void WritePicture(const CFK& key, CGrafikRec& grafik);

  COutFile out_;
  bool has_output_ = false;
  CString path_;
  CString temp_folder_;
  BOOL pictures_ = 0;
  bool version_written_ = false;
  bool worklist_writing_ = false;
  bool picture_failed_ = false;
  DWORD open_ = 0;
  USHORT depth_ = 0;
  CKeyWorklist worklist_;
  CProgressPhase collecting_;
  CProgressPhase writing_;
  std::vector<CString> m_picture_folders;
  mutable LONG lower_version_ = -1;
  mutable LONG archive_version_ = -1;

 public:
  // Source tables, null while closed.
  std::unique_ptr<CKundeRec> m_kunde;
  std::unique_ptr<CVerzehrRec> m_verzehr;
  std::unique_ptr<CSitzungRec> m_sitzung;
  // The indicator tables of the clients, opened at their first client and closed with the part.
  std::unique_ptr<CZIndiSelRec> m_indi_sel;
  std::unique_ptr<CZIndiDatRec> m_indi_dat;
  std::unique_ptr<CStddPlanRec> m_stdd_plan;
  std::unique_ptr<CStddPosRec> m_stdd_pos;
  std::unique_ptr<CRezGrpRec> m_rez_grp;
  std::unique_ptr<CRezRezRec> m_rez_rez;
  std::unique_ptr<CRezZutRec> m_rez_zut;
  std::unique_ptr<CBlsExtSRec> m_ext_s;
  std::unique_ptr<CBlsExtIRec> m_ext_i;
  std::unique_ptr<CBlsAendRec> m_aend;
  std::unique_ptr<CGrafikRec> m_grafik;
  std::unique_ptr<CBlsUetrRec> m_uetr;
  std::unique_ptr<CBlsKuRec> m_ku;
  std::unique_ptr<CBlsMuRec> m_mu;
  std::unique_ptr<CBlsVuRec> m_vu;
  std::unique_ptr<CBlsDensRec> m_dens;
  std::unique_ptr<CBlsAnmlRec> m_anml;
  std::unique_ptr<CBlsSrvlRec> m_srvl;
  std::unique_ptr<CProviderRec> m_provider;
};

// The key of a row from its key columns: the parts in layout 2 when type and provider are given, else a
// key of type b from Art + Gruppe + Ident.
CFK RowKey(LONG layout, const CString& type, const CString& provider, const CString& art, const CString& gruppe,
           const CString& ident);

// Removes the text part, the pictures of the temporary folder and those of the listed subfolders with
// the subfolders; false with error 2301 naming a file that could not be removed.
BOOL KLKillTempFiles(const char* text_path, const char* temp_folder, const std::vector<CString>* folders);
// Deletes the files of the folder matching the pattern (DOS wildcards, any case); the first file the
// system refused goes to refused.
BOOL DeleteMatchingFiles(const char* folder, const char* pattern, CString* refused = nullptr);
