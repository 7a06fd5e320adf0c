// The restore reader itself: its tables, progress, head lines, the routing of records and the two
// passes over a text part, the takeover categories of level-1 archives and the maps.
#include "backup/restore.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "backup/record_lines.h"
#include "brunok/own_foods.h"
#include "brunok/recipe_editing.h"
#include "common/files/out_file.h"
#include "core/module_tag.h"
#include "dbengine/unit_of_work.h"
#include "extensions/nutrient_rows.h"
#include "framework/host_path.h"
#include "progress/progress.h"
#include "records/client_recs.h"
#include "records/food_extension_recs.h"
#include "records/protocol_recs.h"
#include "records/recipe_recs.h"
#include "records/search_recs.h"
#include "records/unit_recs.h"
#include "tables/table_definitions.h"
#include "tamsil/tamsil.h"

namespace {

const auto NameOf = record_lines::TableNameOf;

constexpr const char* kFunctionOpen = "CKLRestore::Open";
constexpr const char* kFunctionAll = "CKLRestore::SerInAll";

// The takeover categories of level-1 archives: type, provider, name text.
struct Takeover {
  const char* type;
  // True takes the provider from KTGetDefaultProviderBLS(), false takes the fixed provider "A0".
  bool food_table_provider;
  LONG name_text;
};
constexpr Takeover kTakeovers[6] = {{"B", true, 8000051},  {"X", false, 8000052}, {"R", false, 8000053},
                                    {"S", false, 8000054}, {"C", false, 8000055}, {"F", false, 8000056}};
// These values index both kTakeovers and takeover_pending_, so their order must stay that of the
// rows above: kTakeRecipe is 2 and finds the row {"R", false, 8000053}.
enum { kTakeFood, kTakeExt, kTakeRecipe, kTakeStdd, kTakeClient, kTakePlan };

std::string HostTablePath(LONG id) { return framework::HostPath(NameOf(id).c_str()); }

// A record that was made but is not open fails here just like a null one. Error 205 carries the
// name of the table, so every caller passes the id that belongs to its record.
template <typename T>
bool Opened(const std::unique_ptr<T>& table, LONG id) {
  if (table && table->IsOpen()) return true;
  E1(kBrunokModule, kFunctionOpen, 205, NameOf(id));
  return false;
}

// Binary search that also gives the place for a missing entry. A positive result of
// compare(list[mid], entry) sends the search to the right half, so the list must be kept in the
// order that this sign implies. With three entries and an entry belonging between the second and
// the third, mid 1 gives low 2, mid 2 gives high 2, and 2 is returned with found false, ready for
// an insert.
template <typename T>
int Bisect(const std::vector<T>& list, const T& entry, int (*compare)(const T&, const T&), bool& found) {
  int low = 0, high = static_cast<int>(list.size());
  while (low < high) {
    const int mid = (low + high) / 2;
    const int order = compare(list[mid], entry);
    if (order == 0) {
      found = true;
      return mid;
    }
    if (order > 0)
      low = mid + 1;
    else
      high = mid;
  }
  found = false;
  return low;
}

}  // namespace

CString NumberText(LONG value) {
  // The longest 32-bit value, -2147483648, takes 11 characters and the terminator, so 16 bytes
  // hold every result.
  char text[16];
  std::snprintf(text, sizeof text, "%d", static_cast<int>(value));
  return text;
}

bool CheckLength(const CString& text, int maximum, int minimum) {
  return text.GetLength() >= minimum && text.GetLength() <= maximum;
}

bool IsSpecialGroup49(const CFK& key) {
  const char type = key.GetTypeChar();
  return (type == 'b' || type == 'X') && key.GetArt() == "4" && key.GetGruppe() == "9";
}

// ---- Construction and tables ----

CKLRestore::CKLRestore(BOOL overwrite, const char* file_name, BOOL pictures, LONG progress_start, LONG progress_end)
    : m_file_name(file_name ? file_name : ""),
      overwrite_(overwrite),
      pictures_(pictures),
      progress_start_(progress_start),
      progress_end_(progress_end) {
  // A failure to open the archive is only remembered here; Open() and CheckAll() return 0 because
  // of it.
  opened_ = reader_.Open(m_file_name) != 0;
  char folder[261] = {};
  KTGetAliasPath(":TEMPDATEN:", folder);
  temp_folder_ = folder;
  // An own food gets a row of every nutrient a new one gets: the own foods' list, which the food extension
  // form offers, and the food extensions' list 2048 where the settings hold one.
  nutrient_codes_ = OwnFoodNutrientCodes(2048);
  // A failure is reported there; the filter records then fail.
  OpenFilterTempFile();
}

// The renumbering runs only when no unit of work is open any more and the writing pass collected
// keys in m_ExtKeys. The filter file and the picture folders are released in either case.
CKLRestore::~CKLRestore() {
  CloseFilterTempFile();
  picture_folders_.RemoveAllFolders();
  // Own foods restored under codes outside the own range move to free codes, with every use.
  if (!unit_ && !m_ExtKeys.empty()) {
    // The tables the key change writes are closed first.
    m_pBLSAEND.reset(), m_pArten.reset(), m_pBLSEXTS.reset(), m_pBLSEXTI.reset(), m_pRezZut.reset();
    m_pStddPos.reset(), m_pSitzung.reset(), m_pVerzehr.reset();
    for (const CFK& key : m_ExtKeys) {
      const CString type(key.GetTypeChar()), provider = key.GetProvider();
      char code[8] = {};
      // When no new code is given, the food keeps the code it was restored under and the loop goes
      // on with the next key.
      if (!KLGetNewFoodKey(type.c_str(), provider.c_str(), code, 0)) continue;
      CFK new_key;
      new_key.SetPartsChecked(type.c_str(), provider.c_str(), code, nullptr);
      KLChangeBLSExt(0, &key, &new_key, 0, nullptr, nullptr);
    }
  }
}

namespace {

// A table record of the reader opened anew for writing; one the reader has not opened stays closed.
template <typename T>
void Renew(std::unique_ptr<T>& table) {
  if (!table) return;
  // The old record must be destroyed before the new one is made. A plain assignment of make_unique
  // would construct the new one first, and for that moment the table would be open twice.
  table.reset();
  table = std::make_unique<T>(1);
}

}  // namespace

// Used on both edges of a unit of work: after it begins, so that the records write inside it, and
// after it ends, so that they no longer hang on it. References or pointers to the table records
// taken before this call are dangling afterwards.
void CKLRestore::ReopenTables(const Tables& ids) {
  for (LONG id : ids) {
    switch (id) {
      case kTableAend:
        Renew(m_pBLSAEND);
        break;
      case kTableProvider:
        Renew(m_pProvider);
        break;
      case kTableUetr:
        Renew(m_pBLSUETR);
        break;
      case kTableKu:
        Renew(m_pBLSKU);
        break;
      case kTableSrvl:
        Renew(m_pBLSSRVL);
        break;
      case kTableAnml:
        Renew(m_pBLSANML);
        break;
      case kTableExtS:
        Renew(m_pBLSEXTS);
        break;
      case kTableExtI:
        Renew(m_pBLSEXTI);
        break;
      case kTableRezGrp:
        Renew(m_pRezGrp);
        break;
      case kTableRezRez:
        Renew(m_pRezRez);
        break;
      case kTableRezZut:
        Renew(m_pRezZut);
        break;
      case kTableGrafik:
        Renew(m_pGrafik);
        break;
      case kTableStddPlan:
        Renew(m_pStddPlan);
        break;
      case kTableStddPos:
        Renew(m_pStddPos);
        break;
      case kTableKunde:
        Renew(m_pKunde);
        break;
      case kTableSitzung:
        Renew(m_pSitzung);
        break;
      case kTableVerzehr:
        Renew(m_pVerzehr);
        break;
      // Ids without a record in this class end here, such as kTableZIndiSel and kTableZIndiDat,
      // which TablesOf lists for "KD" so that their files join the unit.
      default:
        break;
    }
  }
}

// Stops at the first table that does not open and leaves those opened before it in place. The
// table of food changes comes first because its layout decides which others are opened at all.
BOOL CKLRestore::Open() {
  if (!opened_) return 0;
  m_pBLSAEND = std::make_unique<CBlsAendRec>(1);
  if (!Opened(m_pBLSAEND, kTableAend)) return 0;
  // More than 12 fields mark the newer database. With an older one the records made in this block
  // stay null, and Renew leaves null records alone, so a unit begun later does not open them by
  // accident.
  const bool newer = m_pBLSAEND->FieldCount() > 12;
  if (newer) {
    m_pProvider = std::make_unique<CProviderRec>(1);
    if (!Opened(m_pProvider, kTableProvider)) return 0;
    m_pArten = std::make_unique<CArtenRec>(1);
    m_pBLSUETR = std::make_unique<CBlsUetrRec>(1);
    if (!Opened(m_pBLSUETR, kTableUetr)) return 0;
    m_pBLSKU = std::make_unique<CBlsKuRec>(1);
    if (!Opened(m_pBLSKU, kTableKu)) return 0;
    m_pBLSMU = std::make_unique<CBlsMuRec>(1);
    if (!Opened(m_pBLSMU, 10100007)) return 0;
    m_pBLSVU = std::make_unique<CBlsVuRec>(1);
    if (!Opened(m_pBLSVU, 10100008)) return 0;
    m_pBLSDENS = std::make_unique<CBlsDensRec>(1);
    if (!Opened(m_pBLSDENS, 10100012)) return 0;
    m_pBLSSRVL = std::make_unique<CBlsSrvlRec>(1);
    if (!Opened(m_pBLSSRVL, kTableSrvl)) return 0;
    m_pBLSANML = std::make_unique<CBlsAnmlRec>(1);
    if (!Opened(m_pBLSANML, kTableAnml)) return 0;
  }
  m_pBLSEXTS = std::make_unique<CBlsExtSRec>(1);
  if (!Opened(m_pBLSEXTS, kTableExtS)) return 0;
  m_pBLSEXTI = std::make_unique<CBlsExtIRec>(1);
  if (!Opened(m_pBLSEXTI, kTableExtI)) return 0;
  m_pRezGrp = std::make_unique<CRezGrpRec>(1);
  if (!Opened(m_pRezGrp, kTableRezGrp)) return 0;
  m_pRezRez = std::make_unique<CRezRezRec>(1);
  if (!Opened(m_pRezRez, kTableRezRez)) return 0;
  m_pRezZut = std::make_unique<CRezZutRec>(1);
  if (!Opened(m_pRezZut, kTableRezZut)) return 0;
  m_pStddPlan = std::make_unique<CStddPlanRec>(1);
  if (!Opened(m_pStddPlan, kTableStddPlan)) return 0;
  m_pStddPos = std::make_unique<CStddPosRec>(1);
  if (!Opened(m_pStddPos, kTableStddPos)) return 0;
  m_pKunde = std::make_unique<CKundeRec>(1);
  if (!Opened(m_pKunde, 10100000)) return 0;
  client_layout_ = m_pKunde->GetLayoutMode();
  // Only client layout 2 has the session record; with any other layout m_pSitzung stays null. The
  // same value also switches on the level-1 defaults in SerInHead and LevelOneTypeOf.
  if (client_layout_ == 2) {
    m_pSitzung = std::make_unique<CSitzungRec>(1);
    if (!Opened(m_pSitzung, 10100005)) return 0;
  }
  m_pVerzehr = std::make_unique<CVerzehrRec>(1);
  if (!Opened(m_pVerzehr, 10100001)) return 0;
  if (pictures_) {
    m_pGrafik = std::make_unique<CGrafikRec>(1);
    if (!Opened(m_pGrafik, kTableGrafik)) return 0;
  }
  return 1;
}

// The tables that a record of this tag may write, which become the members of its unit of work.
// The first id is the one named in error 207, so the main table of the tag stands first. A table
// that a reader writes but that is missing from its list would not be rolled back with the record.
CKLRestore::Tables CKLRestore::TablesOf(const char* tag) {
  const CString t(tag ? tag : "");
  if (t == "UT") return {kTableUetr};
  if (t == "KU") return {kTableKu};
  if (t == "SL") return {kTableSrvl};
  if (t == "AN") return {kTableAnml};
  if (t == "AE") return {kTableAend, kTableProvider};
  if (t == "PR") return {kTableProvider};
  if (t == "RG") return {kTableRezGrp, kTableProvider};
  if (t == "SP") return {kTableStddPlan, kTableStddPos, kTableProvider};
  if (t == "ER") return {kTableExtS, kTableExtI, kTableProvider};
  if (t == "RR") return {kTableRezRez, kTableRezZut, kTableGrafik, kTableProvider};
  if (t == "KD") return {kTableKunde, kTableSitzung, kTableVerzehr, kTableZIndiSel, kTableZIndiDat, kTableProvider};
  // An empty list, as for "F0", makes InRecordUnit run the reader without a unit. BeginUnit and
  // EndUnit rely on this, since they call ids.front().
  return {};
}

BOOL CKLRestore::BeginUnit(const Tables& ids) {
  std::vector<std::string> paths;
  // A table an older database does not have stays out of the unit; a write to it fails on its own. A
  // table of the server is asked of the server: the workstation's data folder holds no file of it.
  for (LONG id : ids)
    if (TableExists(HostTablePath(id))) paths.push_back(HostTablePath(id));
  std::unique_ptr<dbengine::UnitOfWork> unit;
  stored_pictures_.clear();
  // On failure unit_ stays empty and the tables are not reopened, so the caller must not go on to
  // write the record.
  if (dbengine::UnitOfWork::Begin(paths, unit) != 0 || !unit) {
    E1(kBrunokModule, kFunctionAll, 207, NameOf(ids.front()));
    return 0;
  }
  unit_ = std::move(unit);
  // The record's tables are opened anew inside the unit, so that every write of the record is in it.
  ReopenTables(ids);
  return 1;
}

BOOL CKLRestore::EndUnit(const Tables& ids, BOOL ok) {
  // Ownership leaves the member at once, so unit_ is null on every way out and the next record can
  // begin a new unit.
  std::unique_ptr<dbengine::UnitOfWork> unit = std::move(unit_);
  if (unit) {
    // A failed commit turns ok into 0, which also keeps the picture files below from being
    // deleted.
    if (ok && unit->Commit() != 0) {
      E1(kBrunokModule, kFunctionAll, 207, NameOf(ids.front()));
      ok = 0;
    } else if (!ok) {
      unit->Rollback();
    }
    // The unit has to be gone before the tables are reopened, or the new table records would still
    // be opened inside it.
    unit.reset();
  }
  ReopenTables(ids);
  // Picture files are deleted only once the rows holding them are committed. After a rollback they
  // stay on disk, since nothing else would have the pictures.
  if (ok)
    for (const std::string& file : stored_pictures_) KLKillFile(file.c_str());
  stored_pictures_.clear();
  return ok;
}

namespace {

// Records of one unit of the writing pass: few enough that another program's write waits well within
// its retry time, enough that the commits cost little beside the records.
constexpr int kRecordsPerUnit = 50;

// True when every id of the record is already in the unit. A "PR" record after a recipe needs only
// kTableProvider, which the recipe's unit holds, so it joins; an "RG" record needs kTableRezGrp as
// well and forces a new unit.
bool Covers(const std::vector<LONG>& unit, const std::vector<LONG>& ids) {
  for (LONG id : ids)
    if (std::find(unit.begin(), unit.end(), id) == unit.end()) return false;
  return true;
}

}  // namespace

BOOL CKLRestore::BeginSharedRecord(const Tables& ids) {
  // The open unit is committed when it does not suit the record or is full: with 50 records
  // counted, the 51st closes it and starts the next one at zero. If that commit fails, the record
  // is not begun.
  if (unit_ && (!Covers(shared_tables_, ids) || shared_records_ >= kRecordsPerUnit) && !EndSharedUnit()) return 0;
  if (!unit_) {
    if (!BeginUnit(ids)) return 0;
    shared_tables_ = ids;
    shared_records_ = 0;
  }
  // Without a mark a failing record could not be taken back alone, so a failed Mark gives up the
  // whole unit, including the records already in it.
  if (unit_->Mark() != 0) {
    E1(kBrunokModule, kFunctionAll, 207, NameOf(shared_tables_.front()));
    EndUnit(shared_tables_, 0);
    return 0;
  }
  ++shared_records_;
  // Remembers how many picture files belong to the earlier records, so that EndSharedRecord can
  // drop just those of this record.
  pictures_before_record_ = stored_pictures_.size();
  return 1;
}

// Closes what BeginSharedRecord opened and passes on the reader's result. Each failure returns 0
// and leaves no unit open, which ends the pass in ReadAllRecords.
BOOL CKLRestore::EndSharedRecord(BOOL ok) {
  if (!unit_) return 0;
  if (ok) {
    if (unit_->KeepMark() == 0) return 1;
    E1(kBrunokModule, kFunctionAll, 207, NameOf(shared_tables_.front()));
    EndUnit(shared_tables_, 0);
    return 0;
  }
  // The record goes, with its pictures' deletion; the records before it stay.
  stored_pictures_.resize(std::min(stored_pictures_.size(), pictures_before_record_));
  if (unit_->BackToMark() != 0) {
    E1(kBrunokModule, kFunctionAll, 207, NameOf(shared_tables_.front()));
    EndUnit(shared_tables_, 0);
    return 0;
  }
  // The records before the failed one are committed right away: if the 30th record of a unit
  // fails, the other 29 are kept. The result is 0 even when this commit succeeds, because the
  // record itself was not restored.
  EndSharedUnit();
  return 0;
}

BOOL CKLRestore::EndSharedUnit() {
  if (!unit_) return 1;
  // A copy is needed because the member is cleared before EndUnit uses the ids to reopen the
  // tables.
  const Tables ids = shared_tables_;
  shared_tables_.clear();
  shared_records_ = 0;
  return EndUnit(ids, 1);
}

// ---- Progress ----

BOOL CKLRestore::Message(const char* text) {
  const double size = reader_.m_size;
  LONG percent = progress_end_;
  // The position within the text part becomes a share of all passes and then of the caller's
  // range. Halfway through the second of two passes, done is (1 + 0.5) / 2 = 0.75, which in a
  // range from 20 to 60 gives 50. An empty file has no share to compute and shows the end value.
  if (size > 0) {
    const double done = (pass_ + reader_.m_position / size) / pass_count_;
    percent = static_cast<LONG>(std::floor(progress_start_ + (progress_end_ - progress_start_) * done + 0.5));
  }
  // std::clamp needs its lower bound first, so the bounds are sorted in case the start lies above
  // the end.
  percent = std::clamp(percent, std::min(progress_start_, progress_end_), std::max(progress_start_, progress_end_));
  char trace[64];
  std::snprintf(trace, sizeof trace, ", %%=%d", static_cast<int>(percent));
  J(kBrunokModule, CString("CKLRestore::Message, Message=") + (text ? text : "") + trace);
  // A nonzero answer means the user cancelled. The flag lets ReadAllRecords tell this from a
  // failed record and leave out its error message.
  if (KDProgressBarSet(percent, text)) {
    J(kBrunokModule, "CKLRestore::Message:Canceled by user.");
    cancelled_ = true;
    return 0;
  }
  return 1;
}

// ---- Takeover categories and level-1 codes ----

void CKLRestore::EnsureTakeoverCategory(int category) {
  // Runs once per category and pass, when the first record that needs the category turns up. The
  // check pass clears the flag too, without inserting anything, so ResetForPass has to set it
  // again or the writing pass would skip the insert.
  if (!takeover_pending_[category]) return;
  const Takeover& t = kTakeovers[category];
  const char* provider = t.food_table_provider ? KTGetDefaultProviderBLS() : "A0";
  CProviderRec table(writing_ ? 1 : 0);
  // A category that exists already is left as it is, so a name the user gave it is not replaced.
  if (table.IsOpen() && (table.IsEmpty() || !table.FindKey2(t.type, provider))) {
    table.FKType = t.type, table.FKProvider = provider, table.ProviderName = T(t.name_text);
    if (writing_) table.Insert();
  }
  takeover_pending_[category] = false;
}

// The first character of the code decides: "0" gives a recipe (R, A0), "2" to "4" an own food (X,
// A0), and anything else, an empty code included, a food-table food (B with the default provider).
// A code beginning with "3" thus yields X and A0. On false, type and provider are left untouched.
bool CKLRestore::LevelOneTypeOf(const CString& code, CString& type, CString& provider) {
  if (reader_.m_level != 1 || client_layout_ != 2) return false;
  const char first = code.IsEmpty() ? 0 : code[0];
  if (first == '0') {
    type = "R", provider = "A0";
    EnsureTakeoverCategory(kTakeRecipe);
  } else if (first == '2' || first == '3' || first == '4') {
    type = "X", provider = "A0";
    EnsureTakeoverCategory(kTakeExt);
  } else {
    type = "B", provider = KTGetDefaultProviderBLS();
    EnsureTakeoverCategory(kTakeFood);
  }
  return true;
}

bool CKLRestore::UserCategory(const CString& provider) const {
  return KTCatogoryRangeInUserData(provider.c_str()) != 0;
}

// ---- Head lines and routing ----

BOOL CKLRestore::SerInHead(CString& tag, CString& type, CString& provider, CString& code, LONG& number) {
  // type and provider are both input and output: they change only where the head line or a level-1
  // default supplies a value. ReadAllRecords passes the fields of rule_, so a value set by an
  // earlier line stays in force. number is set for "KU" alone.
  code.Empty();
  at_end_ = false;
  bool at_end = false;
  if (!reader_.ReadHead(head_, at_end)) {
    tag.Empty();
    at_end_ = at_end;
    return 0;
  }
  tag = head_.tag;
  code = head_.code;
  const bool level_one = reader_.m_level == 1 && client_layout_ == 2;
  auto set_default = [&](const char* t, int category) {
    if (!level_one) return;
    type = t, provider = "A0";
    EnsureTakeoverCategory(category);
  };
  if (tag == "KD") {
    set_default("C", kTakeClient);
  } else if (tag == "AE" || tag == "AN" || tag == "SL" || tag == "UT") {
    // The type derived from the code comes first, so that a type or provider written in the head
    // line overrides it.
    if (tag == "AE") LevelOneTypeOf(head_.code, type, provider);
    if (head_.has_type) type = head_.type;
    if (head_.has_provider) provider = head_.provider;
  } else if (tag == "ER") {
    set_default("X", kTakeExt);
  } else if (tag == "RR" || tag == "RG") {
    set_default("R", kTakeRecipe);
  } else if (tag == "SP") {
    set_default("S", kTakeStdd);
  } else if (tag == "PR") {
    type = head_.type, provider = head_.provider;
    code.Empty();
  } else if (tag == "KU") {
    number = head_.number;
  } else if (tag == "F0") {
    code = CString("F0 ") + head_.code;
  } else if (tag == "EG") {
    // This record is read completely here, body included, and its result becomes the result of the
    // head. That is why ReadAllRecords goes straight on to the next head after an "EG".
    return SerInBulkEG(type, provider, "");
  }
  return 1;
}

BOOL CKLRestore::SkipRecord(const char* function, const char* section) {
  CString first;
  // Lines that are neither "@" nor a single character are passed over, empty ones included.
  // Running out of lines before "@" is an error, as the record was cut short.
  while (reader_.GetLine(first)) {
    if (first == "@") return 1;
    if (first.GetLength() == 1) {
      reader_.ReportSyntax(function, first);
      return 0;
    }
  }
  reader_.ReportIncomplete(function, CString("\"") + section + "\"");
  return 0;
}

// Relies on head_ still being the head line that key was built from, so no other head may be read
// in between. A tag not handled here returns 1 without reading a body.
BOOL CKLRestore::RouteRecord(const CFK& key) {
  const CString& tag = head_.tag;
  if (tag == "UT") return SerInBulkUetr(key);
  if (tag == "AN") return SerInBulkANML(key);
  if (tag == "SL") return SerInBulkSvrl(key, 0);
  if (tag == "AE") return SerInBulkChange(key, 0x1111);
  if (tag == "KU") return SerInBulkKU(head_.number);
  if (tag == "PR") return SerInBulkProvider(head_.type, head_.provider);
  if (tag == "RG") {
    // A recipe group has no food key. Its type and provider come from the category in force, or
    // are "R" and "A0" when there is none.
    const bool category = rule_.m_has_category && !rule_.m_category_type.IsEmpty();
    return SerInBulkRG(category ? rule_.m_category_type.c_str() : "R",
                       category ? rule_.m_category_provider.c_str() : "A0", head_.code.IsEmpty() ? 0 : head_.code[0]);
  }
  if (tag == "RR") return SerInBulkRecipe(key, "");
  if (tag == "ER") {
    // Own foods of codes outside the own range get free codes once the restore has ended.
    const char first = head_.code.IsEmpty() ? 0 : head_.code[0];
    // Keys are collected in the writing pass only, because the destructor changes them in the live
    // tables. A code starting with "5" is collected, one starting with "3" is not.
    if (writing_ && first != '2' && first != '3' && first != '4') m_ExtKeys.push_back(key);
    return SerInBulkExt(key);
  }
  if (tag == "SP") return SerInBulkStdd(key);
  if (tag == "KD") return RouteClient(key, nullptr);
  if (tag == "F0") return SerInBulkFilter(CString("F0 ") + head_.code);
  return 1;
}

// Puts the reader back to the top and drops what the check pass built up. The map entries of that
// pass belong to decisions that were never written, and the writing pass makes them afresh.
void CKLRestore::ResetForPass() {
  opened_ = reader_.Open(m_file_name) != 0;
  rule_.Reset();
  head_ = ArchiveHead();
  at_end_ = false;
  m_ExtKeys.clear(), m_UeTrMap.clear(), m_KUMap.clear(), m_SrvlMap.clear(), m_AnmlMap.clear();
  std::fill(std::begin(takeover_pending_), std::end(takeover_pending_), true);
}

// The loop of both passes; writing_ decides whether the readers store anything. It ends with 1
// only at the proper end of the text part; a bad head line, a key that cannot be built or a failed
// record ends it with 0.
BOOL CKLRestore::ReadAllRecords() {
  for (;;) {
    CString tag, code;
    LONG number = 0;
    if (!SerInHead(tag, rule_.m_type, rule_.m_provider, code, number)) return at_end_ ? 1 : 0;
    // These tags have no record to route: "EG" was already read by SerInHead, and after the others
    // the next head line follows.
    if (tag == "EG" || tag == "KM" || tag == "DS" || tag == "KV") continue;
    CFK key;
    if (!rule_.Apply(head_, key)) {
      reader_.ReportSyntax(kFunctionAll, tag);
      return 0;
    }
    // The last error text is noted before the record is read. If it is unchanged after a failure,
    // it stems from something earlier and must not be given as the cause.
    const CString reported = KTGetLastErrText();
    const BOOL ok = InRecordUnit(tag, [&] { return RouteRecord(key); });
    if (!ok) {
      // The check pass read the record: what stopped the writing one was a table, and the user learns
      // which record did not come back.
      if (writing_ && !cancelled_) {
        const CString cause = reported == KTGetLastErrText() ? CString() : CString(KTGetLastErrText());
        // The text is split after \xFC because a hex escape takes every hex digit that follows it,
        // and the next letter, "c", is one.
        E1(kBrunokModule, kFunctionAll, 0,
           CString("Der Eintrag \"") + tag + " " + code + "\" (" + key.GetLogText() + ") in Zeile " +
               NumberText(reader_.m_line) +
               " konnte nicht zur\xFC"
               "ckgesichert werden" +
               (cause.IsEmpty() ? CString(".") : ": " + cause));
      }
      return 0;
    }
    // Without a category in force the provider holds for this one record, so the next head line
    // does not inherit it. The type is kept.
    if ((tag == "RG" || tag == "RR" || tag == "ER" || tag == "SP" || tag == "KD") && !rule_.m_has_category)
      rule_.m_provider.Empty();
  }
}

BOOL CKLRestore::SerInAll() {
  // While a CopyGuardsRestore lives, the check pass is left out, and pass_count_ is still 1, so
  // the one pass covers the whole progress range.
  if (!CopyGuardsRestore::Active() && !CheckAll()) {
    pass_count_ = 1, pass_ = 0;
    return 0;
  }
  sharing_units_ = true;
  BOOL ok = ReadAllRecords();
  sharing_units_ = false;
  // The last unit is still open here after a good pass, and also when a bad head line ended the
  // pass. Committing it in both cases keeps the complete records before the fault. Sharing is
  // switched off beforehand, so a record routed later gets a unit of its own.
  if (!EndSharedUnit()) ok = 0;
  pass_count_ = 1, pass_ = 0;
  return ok;
}

// A passed check leaves the reader at the top again and the progress at the start of the second pass; a
// failed one keeps the line it failed at.
BOOL CKLRestore::CheckAll() {
  if (!opened_) return 0;
  pass_count_ = 2;
  pass_ = 0;
  writing_ = false;
  const BOOL checked = ReadAllRecords();
  // Restored before the result is looked at, so the reader does not stay in its non-writing state
  // after a failed check.
  writing_ = true;
  if (!checked) return 0;
  ResetForPass();
  pass_ = 1;
  return opened_;
}

// ---- Maps ----

void CKLRestore::MapKey(const CFK& old_key, const CFK& new_key) {
  // A pair whose types differ is not recorded. A second pair for the same old key replaces the
  // first.
  if (old_key.GetTypeChar() != new_key.GetTypeChar()) return;
  m_KeyMap[std::string(old_key.RawText())] = new_key;
}

CFK CKLRestore::MapChangedFoodKey(const CFK& key) const {
  // Asked for every consumption line and ingredient: most archives change no key.
  if (m_KeyMap.empty()) return key;
  // The lookup goes one step only: with A mapped to B and B mapped to C, A gives B.
  const auto it = m_KeyMap.find(std::string(key.RawText()));
  return it == m_KeyMap.end() ? key : it->second;
}

LONG CKLRestore::MappedServing(const CFK& key, LONG number) const {
  SrvlMapEntry probe;
  probe.file_key = key, probe.file_number = number;
  // Entries stand in the order they were added, so the list is searched from the front and the
  // first match counts. A serving that was not renumbered has no match and keeps its number.
  for (const SrvlMapEntry& entry : m_SrvlMap)
    if (CompareLookup(entry, probe) == 0) return entry.database_number;
  return number;
}

LONG CKLRestore::MappedAltName(const CFK& key, LONG number) const {
  AnmlMapEntry probe;
  probe.file_key = key, probe.file_number = number;
  // The list is sorted by CompareAltNameEntries, while the search uses CompareLookup, so it is
  // read through in full instead of bisected.
  for (const AnmlMapEntry& entry : m_AnmlMap)
    if (CompareLookup(entry, probe) == 0) return entry.database_number;
  return number;
}

// An entry equal to a known one by CompareServingEntries is dropped and the first one stays, so
// repeated servings do not lengthen the list that each lookup walks through.
void CKLRestore::AddServingEntry(const SrvlMapEntry& entry) {
  for (const SrvlMapEntry& known : m_SrvlMap)
    if (CompareServingEntries(known, entry) == 0) return;
  m_SrvlMap.push_back(entry);
}

void CKLRestore::AddAltNameEntry(const AnmlMapEntry& entry) {
  bool found = false;
  // Bisect works only as long as every insert goes to the place it returns; appending at the end
  // would break the order for all later searches.
  const int at = Bisect<AnmlMapEntry>(m_AnmlMap, entry, CompareAltNameEntries, found);
  if (!found) m_AnmlMap.insert(m_AnmlMap.begin() + at, entry);
}
