/*
 * Writes database records into an archive, together with the table opening, progress percentages
 * and temporary-file clean-up this needs. SerOut chooses by mode: a full backup and the mode for
 * kPartExt walk their tables and write row by row, while the other modes first gather keys in
 * worklist_ and let SerOutWorklist write them through SerOutUniversal. SerDbOpen must run before a
 * table is used; for the newer layout it also puts the version line ahead of the records. Steps
 * return 0 to stop the chain, and the destructor closes whatever is still open.
 */
#include "backup/serialize.h"

#include <cmath>
#include <filesystem>
#include <set>
#include <string>
#include <system_error>
#include <utility>

#include "backup/record_lines.h"
#include "core/module_tag.h"
#include "framework/host_path.h"
#include "progress/progress.h"
#include "records/client_recs.h"
#include "records/food_extension_recs.h"
#include "records/indicator_recs.h"
#include "records/protocol_recs.h"
#include "records/recipe_recs.h"
#include "records/unit_recs.h"
#include "tables/table_definitions.h"
#include "tamsil/tamsil.h"
#include "win/file_find.h"

namespace {

// The same table id OpenPart uses for kPartServing; here only its path is looked up, without
// opening the table.
constexpr LONG kServingTable = 10100009;

// Adds the categories of the type that the table's rows carry; false when the range cannot be set.
template <typename Rec>
bool AddCategories(const char* type, Rec& rows, std::set<std::string>& codes) {
  // One value as both lower and upper bound limits the walk to rows whose first key column equals
  // the type.
  if (!rows.SetRange1(type, type)) return false;
  for (BOOL more = !rows.IsEmpty() && rows.First(); more; more = rows.Next()) codes.insert(rows.FKProvider.str());
  // The range has to go before the caller sets a narrower one on the same table, so a failed reset
  // counts as failure too.
  return rows.ResetRange() != 0;
}

// The categories of a type a full backup writes, in key order: each row of PROVIDER, and each category
// that rows of the tables carry without a row there, so that no record is left out with its category.
template <typename... Recs>
bool CategoriesOf(const char* type, std::vector<CString>& categories, CProviderRec& providers, Recs&... tables) {
  // The set sorts the codes and drops duplicates: with A and C in PROVIDER and rows carrying B and
  // C, the result is A, B, C. The first table that fails ends the collection, and categories stays
  // untouched.
  std::set<std::string> codes;
  if (!AddCategories(type, providers, codes) || !(AddCategories(type, tables, codes) && ...)) return false;
  for (const std::string& code : codes) categories.emplace_back(code.c_str());
  return true;
}

}  // namespace

// ---- Progress ----

void CProgressPhase::Grow(int category) {
  // A negative category would turn into a huge index after the cast, so it is refused before any
  // vector is touched.
  if (category < 0) throw std::out_of_range("progress category");
  const auto needed = static_cast<std::size_t>(category) + 1;
  // The three vectors grow together, so an index valid in one is valid in the others. Category 5
  // on an empty phase gives six entries each, the new ones zero.
  if (weights_.size() < needed) weights_.resize(needed), counts_.resize(needed), done_.resize(needed);
}

// Setting total_ to 0 marks the cached sum as stale; GetPosition rebuilds it at its next call.
// SetCount and AddCount do the same.
void CProgressPhase::SetWeight(int category, LONG weight) {
  Grow(category);
  weights_[category] = weight;
  total_ = 0;
}

void CProgressPhase::SetCount(int category, LONG count) {
  Grow(category);
  counts_[category] = count;
  total_ = 0;
}

void CProgressPhase::AddCount(int category, LONG count) {
  Grow(category);
  counts_[category] += count;
  total_ = 0;
}

// total_ is kept here because it depends on counts and weights only, not on what is done.
void CProgressPhase::CountDone(int category) {
  Grow(category);
  ++done_[category];
}

// Worked example: range 30 to 100, one category of weight 75, count 2, done 1. The total is 150
// and the done part 75, so the result is 30 + 70 * 75 / 150 = 65. Categories of weight 0 do not
// move the percentage, whatever their count.
LONG CProgressPhase::GetPosition() {
  if (total_ == 0)
    for (std::size_t i = 0; i < weights_.size(); ++i) total_ += counts_[i] * weights_[i];
  // Without weighted work the division below would be by zero, so the phase reports its end.
  if (total_ == 0) return m_end;
  double done = 0;
  for (std::size_t i = 0; i < weights_.size(); ++i) done += double(done_[i]) * weights_[i];
  const LONG position = m_start + LONG((m_end - m_start) * done / total_ + 0.5);
  // More rows can be counted as done than were announced, so the value is held inside the range.
  return position < m_start ? m_start : position > m_end ? m_end : position;
}

// With a range of 0 to 100 and fraction 0.3, the other phase gets 0 to 30 and this one keeps 30 to
// 100; with an end of 80 the split is at 24. Each further call splits what is left, so a run
// should allot once.
void CProgressPhase::Allot(double fraction, CProgressPhase& phase) {
  const LONG split = m_start + LONG((m_end - m_start) * fraction + 0.5);
  // The old start must be handed over before m_start is moved to the split.
  phase.m_start = m_start;
  phase.m_end = split;
  m_start = split;
}

// ---- Worklist ----

void CKeyWorklist::MoveToFront(const CFK& key) {
  // Two keys count as the same when the first 15 characters of their raw text agree. The index
  // holds list iterators, which stay valid in a std::list while other entries are added or erased.
  const std::string text = TextOf(key);
  if (auto found = index_.find(text); found != index_.end()) list_.erase(found->second);
  list_.push_front(key);
  // The old iterator died with the erase above, so the index entry must be pointed at the new
  // head.
  index_[text] = list_.begin();
}

bool CKeyWorklist::Contains(const CFK& key) const { return index_.count(TextOf(key)) != 0; }

// ---- Keys of rows ----

CFK RowKey(LONG layout, const CString& type, const CString& provider, const CString& art, const CString& gruppe,
           const CString& ident) {
  CFK key;
  const CString code = art + gruppe + ident;
  // Layout 2 keeps type and provider beside the code; otherwise the joined code alone makes a key
  // of type b.
  if (layout == 2)
    key.SetPartsChecked(type, provider, code, nullptr);
  else
    key.SetFromText(code, 'b');
  return key;
}

// ---- Writer ----

CKLSerialize::CKLSerialize(const char* path, BOOL pictures, LONG end_percent) : pictures_(pictures) {
  char folder[261] = {};
  KTGetAliasPath(":TEMPDATEN:", folder);
  temp_folder_ = folder;
  // With a null path has_output_ stays false, so the version line is not written and the
  // destructor has no file to close.
  if (path) {
    path_ = path;
    has_output_ = true;
    out_.Open(path);
  }
  // Indexed by SerCategory: a client moves the progress 75 times as far as a change record.
  // Pictures stand at 0 until SerOutAll raises them.
  const LONG weights[] = {75, 70, 50, 10, 1, 0, 1};
  for (int i = 0; i < 7; ++i) writing_.SetWeight(i, weights[i]);
  // Categories from kCatKitUnits on get entries but no weight, so counting them leaves the
  // percentage alone.
  for (int i = 7; i <= kCatAltNames; ++i) writing_.SetWeight(i, 0);
  writing_.m_end = end_percent;
  // Collecting has a single category, so its position is simply the share of keys or rows handled.
  collecting_.SetWeight(0, 1);
}

// Also the clean-up after a failed run, since SerOutAll closes a part early only when its step
// succeeded.
CKLSerialize::~CKLSerialize() {
  SerDbClose(kPartsAll);
  if (has_output_) out_.Close();
}

BOOL CKLSerialize::Message(const char* text, LONG percent) {
  CString trace;
  trace.Format("CKLSerialize::Message, Message=%s, %%=%d", text ? text : "", static_cast<int>(percent));
  J(kBrunokModule, trace);
  // A nonzero answer from the progress bar means cancel; callers take the returned 0 as a reason
  // to stop.
  if (KDProgressBarSet(percent, text)) {
    J(kBrunokModule, "CKLSerialize::Message:Canceled by user.");
    return 0;
  }
  return 1;
}

BOOL CKLSerialize::CheckOutput(const char* function) {
  if (!OutputFailed()) return 1;
  E1(kBrunokModule, function, 2303, path_);
  return 0;
}

void CKLSerialize::Line(const std::string& text) {
  out_.WriteText(text.c_str());
  out_ << NewLine;
}

void CKLSerialize::WriteVersionLine() {
  const LONG version =
      ChosenArchiveVersion(LowerVersion(), ArchiveVersionSetting(), KTIniGetSystemAfterSetup(), ServingTableExists());
  CString line;
  line.Format("Version=%d", static_cast<int>(version));
  if (has_output_) Line(line.str());
  // Set even without an output file, so that SerDbOpen does not come back here at each call.
  version_written_ = true;
}

BOOL CKLSerialize::ServingTableExists() {
  char path[261] = {};
  KTGetTrueTableName(kServingTable, path);
  // On a server installation the table is the server's, no file of the data folder.
  return path[0] && TableExists(framework::HostPath(path)) ? 1 : 0;
}

// -1 stands for not read yet, so the setting is fetched at the first call and the same value
// serves the rest of the run.
LONG CKLSerialize::LowerVersion() const {
  if (lower_version_ < 0) lower_version_ = KTSerOutLowerVersion();
  return lower_version_;
}

LONG CKLSerialize::ArchiveVersionSetting() const {
  if (archive_version_ < 0) archive_version_ = KTGetSerOutQLSVersion();
  return archive_version_;
}

// A lower version counts as the current format only when the archive version setting is 5 or 6.
BOOL CKLSerialize::SerOutCurrentFormat() const {
  if (!LowerVersion()) return 1;
  const LONG version = ArchiveVersionSetting();
  return version == 5 || version == 6;
}

// Takes exactly two characters of code, so a shorter code must not be passed. Blank text produces
// no line at all.
void CKLSerialize::WriteTaggedText(const char* code, const char* text) {
  if (IsBlankText(text)) return;
  Line(std::string(code, 2) + " " + BlankToUnderscore(text).str());
}

// Writes one coded line for each line of the text: "a\r\nb" with code XY gives two lines, each
// starting with "XY ". A final line break adds no extra line, while an empty line in the middle
// still gets its code.
void CKLSerialize::WriteTextLines(const char* code, const char* text) {
  const std::string all = text ? text : "";
  for (std::size_t start = 0; start < all.size();) {
    std::size_t end = all.find('\n', start);
    if (end == std::string::npos) end = all.size();
    std::string piece = all.substr(start, end - start);
    std::erase(piece, '\r');
    Line(std::string(code, 2) + " " + BlankToUnderscore(piece.c_str()).str());
    // Steps over the line break; at the end of the text start passes the size and the loop ends.
    start = end + 1;
  }
}

// Unlike WriteTaggedText, this leaves out only null and empty text; text made of blanks is
// written.
void CKLSerialize::WriteOneLineText(const char* code, const char* text) {
  if (!text || !*text) return;
  Line(std::string(code, 2) + " " + BlankToUnderscore(text).str());
}

// ---- Opening and closing the parts ----

namespace {

template <typename Rec>
bool OpenTable(std::unique_ptr<Rec>& table, LONG id) {
  // A table already open is kept with its position and range, which lets callers ask for a part
  // again.
  if (table) return true;
  auto opened = std::make_unique<Rec>();
  if (!opened->IsOpen()) {
    char name[261] = {};
    KTGetTrueTableName(id, name);
    E1(kBrunokModule, "CKLSerialize::SerDbOpen", 205, name);
    return false;
  }
  // Ownership passes only after a successful open, so a non-null table pointer means an open
  // table.
  table = std::move(opened);
  return true;
}

}  // namespace

// The part's bit is set only when all its tables opened. If the second table fails, the first
// stays in its pointer without the bit, and SerDbOpen's closing by flags removes it.
bool CKLSerialize::OpenPart(DWORD part) {
  bool ok = true;
  switch (part) {
    case kPartCustomer:
      ok = OpenTable(m_kunde, 10100000) && OpenTable(m_verzehr, 10100001);
      // m_layout is shared by several parts and holds the layout of the one opened last; that is
      // why some walks also ask their own table for its layout.
      if (ok) m_layout = m_kunde->GetLayoutMode();
      break;
    case kPartStdd:
      ok = OpenTable(m_stdd_plan, 10100002) && OpenTable(m_stdd_pos, 10100003);
      if (ok) m_layout = m_stdd_plan->GetLayoutMode();
      break;
    case kPartRecipe:
      ok = OpenTable(m_rez_grp, 100002) && OpenTable(m_rez_rez, 100003) && OpenTable(m_rez_zut, 100004);
      if (ok) m_layout = m_rez_grp->GetLayoutMode();
      break;
    case kPartExt:
      ok = OpenTable(m_ext_s, 100000) && OpenTable(m_ext_i, 100001);
      if (ok) m_layout = m_ext_s->GetLayoutMode();
      break;
    case kPartChange:
      ok = OpenTable(m_aend, 10100004);
      if (ok) m_layout = m_aend->GetLayoutMode();
      break;
    case kPartGrafik:
      ok = OpenTable(m_grafik, 100005);
      break;
    case kPartUeTr:
      ok = OpenTable(m_uetr, 10100011);
      break;
    case kPartKitUnit:
      ok = OpenTable(m_ku, 10100006);
      break;
    case kPartMassUnit:
      ok = OpenTable(m_mu, 10100007);
      break;
    case kPartVolUnit:
      ok = OpenTable(m_vu, 10100008);
      break;
    case kPartDensity:
      ok = OpenTable(m_dens, 10100012);
      break;
    case kPartAltrName:
      ok = OpenTable(m_anml, 10100010);
      break;
    case kPartServing:
      ok = OpenTable(m_srvl, 10100009);
      break;
    default:
      break;
  }
  if (ok) open_ |= part;
  return ok;
}

// Works on the pointers rather than the open bit, so it also clears a part that was opened
// halfway. Closing a closed part does nothing.
void CKLSerialize::ClosePart(DWORD part) {
  switch (part) {
    case kPartCustomer:
      m_kunde.reset(), m_verzehr.reset(), m_sitzung.reset(), m_indi_sel.reset(), m_indi_dat.reset();
      break;
    case kPartStdd:
      m_stdd_plan.reset(), m_stdd_pos.reset();
      break;
    case kPartRecipe:
      m_rez_grp.reset(), m_rez_rez.reset(), m_rez_zut.reset();
      break;
    case kPartExt:
      m_ext_s.reset(), m_ext_i.reset();
      break;
    case kPartChange:
      m_aend.reset();
      break;
    case kPartGrafik:
      m_grafik.reset();
      break;
    case kPartUeTr:
      m_uetr.reset();
      break;
    case kPartKitUnit:
      m_ku.reset();
      break;
    case kPartMassUnit:
      m_mu.reset();
      break;
    case kPartVolUnit:
      m_vu.reset();
      break;
    case kPartDensity:
      m_dens.reset();
      break;
    case kPartAltrName:
      m_anml.reset();
      break;
    case kPartServing:
      m_srvl.reset();
      break;
    default:
      break;
  }
  open_ &= ~part;
}

// Parts already open are kept; the provider and session tables, which a close may have dropped while
// their parts stayed open, are opened again whenever a newer-layout table is open.
BOOL CKLSerialize::SerDbOpen(DWORD flags) {
  bool ok = true;
  for (DWORD part : {kPartExt, kPartRecipe, kPartGrafik, kPartCustomer, kPartStdd, kPartChange})
    if (ok && (flags & part) && !IsOpen(part)) ok = OpenPart(part);
  const bool newer_layout =
      (m_kunde && m_kunde->GetLayoutMode() == 2) || (m_stdd_plan && m_stdd_plan->GetLayoutMode() == 2) ||
      (m_rez_rez && m_rez_rez->GetLayoutMode() == 2) || (m_ext_s && m_ext_s->GetLayoutMode() == 2);
  if (ok && newer_layout) {
    if (!m_provider) {
      auto provider = std::make_unique<CProviderRec>();
      if (provider->IsOpen()) m_provider = std::move(provider);
    }
    // In the newer layout the provider table is required, so without it the open fails.
    ok = m_provider != nullptr;
    // Written here, before the caller can write a record; version_written_ keeps later opens from
    // repeating it.
    if (ok && !version_written_ && !OutputFailed()) WriteVersionLine();
    // A session table that does not open is no error, but the newer parts below then stay closed.
    if (ok && !m_sitzung) {
      auto sessions = std::make_unique<CSitzungRec>();
      if (sessions->IsOpen()) m_sitzung = std::move(sessions);
    }
  }
  // The newer tables are opened only beside a session table of at least 45 fields. If it has
  // fewer, the call still succeeds and their pointers stay null, so users of these tables must
  // test for null.
  if (ok && m_sitzung && m_sitzung->FieldCount() >= 45) {
    for (DWORD part : {kPartUeTr, kPartKitUnit, kPartMassUnit, kPartVolUnit, kPartDensity, kPartServing, kPartAltrName})
      if (ok && (flags & part) && !IsOpen(part)) ok = OpenPart(part);
  }
  if (ok) return 1;
  // A failure closes every part named in flags, including those that were open before the call.
  SerDbClose(flags);
  return 0;
}

// Besides the parts in flags this drops the session table each time; the next SerDbOpen brings it
// back when a newer-layout table is open.
void CKLSerialize::SerDbClose(DWORD flags) {
  if (flags & kPartCustomer) ClosePart(kPartCustomer);
  if (flags & kPartStdd) ClosePart(kPartStdd);
  const bool closes_owner = (flags & (kPartRecipe | kPartExt)) != 0;
  // Closing the recipe or kPartExt tables takes the provider table along unless the other of the
  // two stays open. SerOutAll shows both: closing kPartExt keeps it for the recipes, and closing
  // the recipes afterwards drops it until the next SerDbOpen.
  const bool keeps_owner = (IsOpen(kPartRecipe) && !(flags & kPartRecipe)) || (IsOpen(kPartExt) && !(flags & kPartExt));
  if (closes_owner && !keeps_owner) m_provider.reset();
  for (DWORD part : {kPartRecipe, kPartGrafik, kPartExt, kPartChange, kPartUeTr, kPartKitUnit, kPartMassUnit,
                     kPartVolUnit, kPartDensity, kPartServing, kPartAltrName})
    if (flags & part) ClosePart(part);
  if (!m_kunde && !m_stdd_plan && !m_rez_rez && !m_ext_s) m_provider.reset();
  m_sitzung.reset();
}

// ---- Modes ----

BOOL CKLSerialize::SerOut(HWND owner, LONG mode, const std::vector<CFK>& keys, LONG diary_kind) {
  BOOL ok = 0;
  switch (mode) {
    case kModeAll:
      ok = SerOutAll(owner);
      break;
    case kModeAllExt:
      ok = SerDbOpen(kPartExt);
      if (ok) {
        // The number of change records is not known beforehand, so one per row is assumed for the
        // progress.
        const LONG count = m_ext_s->GetRecordCount();
        writing_.SetCount(kCatExt, count);
        writing_.SetCount(kCatChanges, count);
        ok = SerOutAllExt();
      }
      break;
    case kModeAllRecipes:
      ok = SerOutToWorklistAllRecipe() && SerOutWorklist(0);
      break;
    case kModeAllStdd:
      ok = SerOutAllStdd(1) && SerOutWorklist(0);
      break;
    case kModeAllClients:
      ok = SerOutAllCust(owner, 1) && SerOutWorklist(0);
      break;
    case kModeKeys:
    case kModeGroups: {
      // Collecting takes the first 30 percent of the range and writing the rest.
      writing_.Allot(0.3, collecting_);
      collecting_.SetCount(0, static_cast<LONG>(keys.size()));
      ok = 1;
      for (const CFK& key : keys) {
        CString text = "Vorbereiten: ";
        if (mode == kModeKeys) {
          text += key.GetKeyText();
        } else if (key.GetKeyTail().GetLength() > 1) {
          text += CString(key.RawText()[9]);
        }
        if (!Message(text, collecting_.GetPosition())) {
          ok = 0;
          break;
        }
        // In group mode the group is character 9 of the raw key text; a key with a tail of at most
        // one character passes a blank instead.
        ok = mode == kModeKeys
                 ? SerOutToWorklistUniversal(owner, key)
                 : SerOutToWorklistOneRG(key.GetProvider(), key.GetKeyTail().GetLength() > 1 ? key.RawText()[9] : ' ');
        collecting_.CountDone(0);
        if (!ok) break;
      }
      // The diary kind applies only to a choice of single keys; group exports pass 0.
      if (ok) ok = SerOutWorklist(mode == kModeKeys ? diary_kind : 0);
      break;
    }
    default:
      ok = 0;
      break;
  }
  // Shows the final position with no text; a cancel at this point no longer changes the result.
  Message("", writing_.GetPosition());
  return ok;
}

BOOL CKLSerialize::SerOutAll(HWND owner) {
  if (OutputFailed()) return CheckOutput("CKLSerialize::SerOutAll");
  if (!SerDbOpen(pictures_ ? kPartsAll : kPartsWithoutPictures)) return 0;
  // Tables of the newer parts may be null after a successful open, and those count as 0 rows.
  auto count = [](CTableRec* table) { return table ? table->GetRecordCount() : 0; };
  writing_.SetCount(kCatClients, count(m_kunde.get()));
  writing_.SetCount(kCatStdd, count(m_stdd_plan.get()));
  writing_.SetCount(kCatRecipes, count(m_rez_rez.get()));
  writing_.SetCount(kCatExt, count(m_ext_s.get()));
  writing_.SetCount(kCatChanges, count(m_aend.get()));
  writing_.SetCount(kCatHeadings, count(m_uetr.get()));
  writing_.SetCount(kCatKitUnits, count(m_ku.get()));
  writing_.SetCount(kCatMassUnits, count(m_mu.get()));
  writing_.SetCount(kCatVolUnits, count(m_vu.get()));
  writing_.SetCount(kCatDensities, count(m_dens.get()));
  writing_.SetCount(kCatServings, count(m_srvl.get()));
  writing_.SetCount(kCatAltNames, count(m_anml.get()));
  if (pictures_) {
    // Pictures enter the percentage only when they are written; otherwise their weight stays 0.
    writing_.SetWeight(kCatPictures, 35);
    writing_.SetCount(kCatPictures, count(m_grafik.get()));
  }
  // The chain stops at the first step that fails, and the steps after it are not run.
  BOOL ok =
      SerOutAllUeTr() && SerOutAllKU() && SerOutAllSvrl() && SerOutAllAnml() && SerOutAllOrgChange() && SerOutAllExt();
  if (ok) SerDbClose(kPartExt);
  ok = ok && SerOutAllRG();
  if (ok) SerDbClose(kPartRecipe | kPartChange);
  ok = ok && SerOutAllStdd(0);
  // 0x3F82 is kPartStdd with kPartsNewer. The newer tables close here as well, and SerOutAllCust
  // opens them again through 0x3F81, which is kPartCustomer with kPartsNewer.
  if (ok) SerDbClose(0x3F82);
  ok = ok && SerOutAllCust(owner, 0);
  if (ok) SerDbClose(0x3F81);
  return ok;
}

// Runs over whatever range is set on the table, calling write with the row current. Next continues
// from the table's position, so write must leave this table on the same row. An empty range is a
// success.
template <typename Write>
BOOL CKLSerialize::Walk(CTableRec& table, Write write) {
  if (OutputFailed()) return 0;
  if (table.IsEmpty()) return 1;
  for (BOOL more = table.First(); more; more = table.Next())
    if (!write()) return 0;
  // Next also gives 0 when reading fails, so the end of the loop alone does not prove that all
  // rows were seen.
  return table.ReadFailed() ? 0 : 1;
}

BOOL CKLSerialize::SerOutAllUeTr() {
  if (OutputFailed()) return 0;
  // A part that was not opened has nothing to write, which is a success and lets the backup go on.
  if (!m_uetr) return 1;
  CFK key;
  return Walk(*m_uetr, [&] { return SerOutUeTr(key, 1); });
}

BOOL CKLSerialize::SerOutAllKU() {
  if (OutputFailed()) return 0;
  if (!m_ku) return 1;
  // With actual set the current row is written, so the number 0 is not a search value.
  return Walk(*m_ku, [&] { return SerOutKU(0, 1); });
}

BOOL CKLSerialize::SerOutAllSvrl() {
  if (OutputFailed()) return 0;
  if (!m_srvl) return 1;
  CFK key;
  return Walk(*m_srvl, [&] { return SerOutSrvl(key, 1); });
}

BOOL CKLSerialize::SerOutAllAnml() {
  if (OutputFailed()) return 0;
  if (!m_anml) return 1;
  CFK key;
  return Walk(*m_anml, [&] { return SerOutAnml(key, 1); });
}

BOOL CKLSerialize::SerOutAllOrgChange() {
  if (OutputFailed() || !SerDbOpen(kPartChange)) return 0;
  CBlsAendRec& table = *m_aend;
  // Layout 2 selects the rows by type B; the other layout selects by the first key column, from
  // "6" to "Z".
  const BOOL ranged = table.GetLayoutMode() == 2 ? table.SetRange1("B", "B") : table.SetRange1("6", "Z");
  auto restriction_failed = [&] {
    E1(kBrunokModule, "CKLSerialize::SerOutAllOrgChange", 207, record_lines::TableNameOf(10100004));
    return 0;
  };
  if (!ranged) return restriction_failed();
  CFK key;
  const BOOL ok = Walk(table, [&] { return SerOutChange(key, 1); });
  // The range is removed even after a failed walk, because later SerOutChange calls search this
  // table by key and would miss rows outside it.
  if (!table.ResetRange()) return restriction_failed();
  return ok;
}

BOOL CKLSerialize::SerOutAllExt() {
  if (OutputFailed() || !SerDbOpen(kPartExt)) return 0;
  CBlsExtSRec& ext = *m_ext_s;
  BOOL ok = 1;
  // Writes one row and what hangs on its key. SerOutExt fills the key from the current row, so it
  // must come first; the calls after it search their tables with that key.
  auto one = [&](bool newer) {
    CFK key;
    BOOL done = SerOutExt(key, 1);
    if (newer) done = done && SerOutSrvl(key, 0) && SerOutAnml(key, 0);
    return done && SerOutChange(key, 0);
  };
  if (m_layout == 2 && ext.GetLayoutMode() == 2) {
    std::vector<CString> categories;
    if (!CategoriesOf("X", categories, *m_provider, ext)) return 0;
    for (const CString& name : categories) {
      // The category's own record goes out before its rows.
      if (!SerOutProvider(0, 'X', name) || !ext.SetRange2("X", name.c_str(), name.c_str())) {
        ok = 0;
        break;
      }
      ok = Walk(ext, [&] { return one(true); });
      ext.ResetRange();
      if (!ok) break;
    }
  } else {
    ok = Walk(ext, [&] {
      // Outside layout 2 the row has only its code, so type and provider are derived by building a
      // key from it.
      CFK key = RowKey(1, "", "", "", "", ext.Code);
      SerOutProvider(0, key.GetTypeChar(), key.GetProvider());
      return one(false);
    });
  }
  // Emptied so that the last category of this walk is not carried over into the next part.
  LastProviderType.Empty(), LastProvider.Empty();
  return ok;
}

BOOL CKLSerialize::SerOutAllRG() {
  if (OutputFailed() || !SerDbOpen(kPartRecipe)) return 0;
  CRezGrpRec& groups = *m_rez_grp;
  BOOL ok = 1;
  if (m_layout == 2 && m_provider) {
    CRezRezRec& recipes = *m_rez_rez;
    const bool keyed_recipes = recipes.GetLayoutMode() == 2;
    std::vector<CString> categories;
    if (!(keyed_recipes ? CategoriesOf("R", categories, *m_provider, groups, recipes)
                        : CategoriesOf("R", categories, *m_provider, groups)))
      return 0;
    for (const CString& name : categories) {
      // The category's groups, and the groups its recipes name without a row of their own.
      std::set<std::pair<std::string, std::string>> kinds_and_groups;
      if (!groups.SetRange2("R", name.c_str(), name.c_str())) {
        ok = 0;
        break;
      }
      for (BOOL more = !groups.IsEmpty() && groups.First(); more; more = groups.Next())
        kinds_and_groups.emplace(groups.Art.str(), groups.Gruppe.str());
      groups.ResetRange();
      if (keyed_recipes) {
        // The recipes are limited to type R, this category and art "0"; a group found only here is
        // added under art "0". The set keeps a group named by many recipes once.
        if (!recipes.SetRange3("R", name.c_str(), "0", "0")) {
          ok = 0;
          break;
        }
        for (BOOL more = !recipes.IsEmpty() && recipes.First(); more; more = recipes.Next())
          kinds_and_groups.emplace("0", recipes.Gruppe.str());
        recipes.ResetRange();
      }
      // A category without groups and recipes still gets its own record.
      if (kinds_and_groups.empty()) ok = SerOutProvider(0, 'R', name);
      for (const auto& [art, group] : kinds_and_groups) {
        if (!ok) break;
        ok = SerOutAllRecipe("R", name, art.c_str(), group.c_str());
      }
      if (!ok) break;
    }
  } else {
    ok = Walk(groups, [&] {
      // Copied because SerOutAllRecipe takes references and reads the group table itself, which
      // could change the row's fields during the call.
      const CString provider = groups.FKProvider, art = groups.Art, group = groups.Gruppe;
      return SerOutAllRecipe("b", provider, art, group);
    });
  }
  LastProviderType.Empty(), LastProvider.Empty();
  return ok;
}

BOOL CKLSerialize::SerOutAllRecipe(const char* type, const CString& provider, const CString& art,
                                   const CString& group) {
  // Category and group records come before the recipes that belong to them. The group is tried
  // even if the category failed, but then no recipe follows.
  BOOL ok = SerOutProvider(0, type[0], provider);
  ok = SerOutRG(0, provider, art, group) && ok;
  if (!ok || !SerDbOpen(kPartRecipe)) return 0;
  CRezRezRec& recipes = *m_rez_rez;
  // The last two arguments are the lower and upper bound of the last column; passing the group
  // twice selects exactly that group.
  const BOOL ranged = recipes.GetLayoutMode() == 2
                          ? recipes.SetRange4(type, provider.c_str(), "0", group.c_str(), group.c_str())
                          : recipes.SetRange2("0", group.c_str(), group.c_str());
  if (!ranged) {
    E1(kBrunokModule, "CKLSerialize::SerOutAllRecipe", 207, record_lines::TableNameOf(100003));
    return 0;
  }
  const bool newer = recipes.GetLayoutMode() == 2;
  ok = Walk(recipes, [&] {
    CFK key;
    BOOL done = SerOutRecipe(key, 1);
    if (newer) done = done && SerOutSrvl(key, 0) && SerOutAnml(key, 0);
    return done && SerOutChange(key, 0);
  });
  recipes.ResetRange();
  return ok;
}

// With collect set, the plans only go to the worklist, for SerOutWorklist to write; without it
// they are written at once, each category ahead of its plans.
BOOL CKLSerialize::SerOutAllStdd(BOOL collect) {
  if (OutputFailed() || !SerDbOpen(0x3F82)) return 0;
  CStddPlanRec& plans = *m_stdd_plan;
  if (collect) {
    writing_.Allot(0.3, collecting_);
    collecting_.SetCount(0, plans.GetRecordCount());
  }
  auto one = [&]() -> BOOL {
    CFK key;
    // Layout 2 takes the parts from the row; otherwise a key of type g is built from the last 14
    // characters of Ident.
    if (plans.GetLayoutMode() == 2)
      key.SetPartsChecked(plans.FKType, plans.FKProvider, plans.Ident, nullptr);
    else
      key.SetParts('g', nullptr, plans.Ident.Right(14), nullptr);
    if (collect && !Message(CString("Vorbereiten: ") + plans.Ident, collecting_.GetPosition())) return 0;
    const BOOL ok = collect ? SerOutToWorklistStdd(key) : SerOutStdd(key, 1);
    collecting_.CountDone(0);
    return ok;
  };
  BOOL ok = 1;
  if (m_layout == 2 && plans.GetLayoutMode() == 2 && m_provider) {
    std::vector<CString> categories;
    if (!CategoriesOf("S", categories, *m_provider, plans)) return 0;
    for (const CString& name : categories) {
      if (!collect) ok = SerOutProvider(0, 'S', name);
      if (ok && plans.SetRange2("S", name.c_str(), name.c_str())) {
        ok = Walk(plans, one);
        plans.ResetRange();
      }
      if (!ok) break;
    }
  } else {
    ok = Walk(plans, one);
  }
  LastProviderType.Empty(), LastProvider.Empty();
  return ok;
}

BOOL CKLSerialize::SerOutAllCust(HWND owner, BOOL collect) {
  if (OutputFailed() || !SerDbOpen(0x3F81)) return 0;
  CKundeRec& clients = *m_kunde;
  if (collect) {
    writing_.Allot(0.3, collecting_);
    // With a count of 0 the position is the end of the collecting range, for example 30 of 100,
    // until counts are added.
    collecting_.SetCount(0, 0);
  }
  auto one = [&]() -> BOOL {
    CFK key;
    // As with the plans, but the key outside layout 2 has type d and the last 8 characters of the
    // number.
    if (clients.GetLayoutMode() == 2)
      key.SetPartsChecked(clients.FKType, clients.FKProvider, clients.Kunden_Nr, nullptr);
    else
      key.SetParts('d', nullptr, clients.Kunden_Nr.Right(8), nullptr);
    if (collect) {
      if (!Message(CString("Vorbereiten: ") + clients.Kunden_Nr, collecting_.GetPosition())) return 0;
      return SerOutToWorklistCust(owner, key);
    }
    return SerOutCust(key, 1, 0);
  };
  BOOL ok = 1;
  if (clients.GetLayoutMode() == 2 && m_provider) {
    // Clients are stored under two types, and each has its own list of categories.
    for (const char* type : {"C", "F"}) {
      std::vector<CString> categories;
      if (!CategoriesOf(type, categories, *m_provider, clients)) return 0;
      for (const CString& name : categories) {
        if (!collect) ok = SerOutProvider(0, type[0], name);
        if (ok && clients.SetRange2(type, name.c_str(), name.c_str())) {
          ok = Walk(clients, one);
          clients.ResetRange();
        }
        if (!ok) break;
      }
      if (!ok) break;
    }
  } else {
    ok = Walk(clients, one);
  }
  LastProviderType.Empty(), LastProvider.Empty();
  return ok;
}

// Writes all records of one key, chosen by its type. The key is passed by value because the record
// writers may replace it with the key of the row found, and the caller's list must stay as it is.
BOOL CKLSerialize::SerOutUniversal(CFK key, LONG diary_kind) {
  const char type = key.GetTypeChar();
  switch (type) {
    case 'C':
    case 'D':
    case 'E':
    case 'F':
    case 'G':
    case 'H':
      SerOutProvider(0, type, key.GetProvider());
      return SerOutCust(key, 0, diary_kind);
    case 'd':
      return SerOutCust(key, 0, diary_kind);
    case 'S':
      SerOutProvider(0, type, key.GetProvider());
      return SerOutStdd(key, 0);
    case 'g':
      return SerOutStdd(key, 0);
    case 'U':
      // Without layout 2 there is nothing to write for this type, so the key is skipped as a
      // success.
      return m_layout == 2 ? SerOutUeTr(key, 0) : 1;
    case 'R':
    case 'X':
      if (!SerOutProvider(0, type, key.GetProvider())) return 0;
      [[fallthrough]];
    case 'A':
    case 'B':
    case 'b': {
      BOOL ok = 1;
      // The art decides the table: "0" is a recipe, written after its group, and "2" to "4" go to
      // SerOutExt. Other arts, like type A, get only the records below.
      if (type != 'A') {
        const char art = key.GetArtChar();
        if (art == '0') {
          if (!SerDbOpen(kPartRecipe)) return 0;
          ok = SerOutRG(0, key.GetProvider(), "0", key.GetGruppe()) && SerOutRecipe(key, 0);
        } else if (art >= '2' && art <= '4') {
          ok = SerOutExt(key, 0);
        }
      }
      ok = ok && SerOutChange(key, 0);
      if (ok && m_layout == 2) ok = SerOutSrvl(key, 0) && SerOutAnml(key, 0);
      return ok;
    }
    default:
      return 0;
  }
}

BOOL CKLSerialize::SerOutWorklist(LONG diary_kind) {
  // A copy, so keys added to worklist_ during writing do not disturb the loops. The head comes
  // first, so the key added last is written first.
  const std::vector<CFK> keys = worklist_.Keys();
  // All keys are counted before the first is written, so the total is known from the start. A key
  // with art "0" adds one recipe and one change, weighing 50 + 1 = 51.
  for (const CFK& key : keys) {
    switch (key.GetTypeChar()) {
      case 'A':
        writing_.AddCount(kCatChanges, 1);
        break;
      case 'B':
      case 'R':
      case 'X':
      case 'b': {
        const char art = key.GetArtChar();
        if (art == '0') writing_.AddCount(kCatRecipes, 1);
        if (art >= '2' && art <= '4') writing_.AddCount(kCatExt, 1);
        writing_.AddCount(kCatChanges, 1);
        break;
      }
      case 'C':
      case 'D':
      case 'E':
      case 'd':
        writing_.AddCount(kCatClients, 1);
        break;
      case 'S':
      case 'g':
        writing_.AddCount(kCatStdd, 1);
        break;
      case 'U':
        if (m_layout == 2) writing_.AddCount(kCatHeadings, 1);
        break;
      default:
        break;
    }
  }
  worklist_writing_ = true;
  // The tables of kPartKitUnit and kPartServing are written whole, ahead of the keys. If the
  // database has no such tables, both calls succeed without output.
  if (!SerDbOpen(kPartKitUnit | kPartServing) || !SerOutAllKU() || !SerOutAllSvrl()) return 0;
  for (const CFK& key : keys)
    if (!SerOutUniversal(key, diary_kind)) return 0;
  return 1;
}

// ---- Temporary files ----

namespace {

bool RemoveFile(const char* path) {
  std::error_code error;
  const std::string host = framework::HostPath(path);
  std::filesystem::remove(host, error);
  // Removing a file that does not exist gives no error, so a missing file counts as removed; what
  // matters is that nothing is left at the path.
  return !error && !std::filesystem::exists(host, error);
}

}  // namespace

// Goes on after a refusal so that as many files as possible are deleted; only the first refused
// path is reported. Subfolders are left alone, even if their name matches.
BOOL DeleteMatchingFiles(const char* folder, const char* pattern, CString* refused) {
  BOOL ok = 1;
  for (const win::FoundFile& file : win::FindFiles(folder, pattern)) {
    if (file.directory) continue;
    const std::string path = std::string(folder) + "/" + file.name;
    if (!RemoveFile(path.c_str()) && ok) {
      ok = 0;
      if (refused) *refused = path.c_str();
    }
  }
  return ok;
}

BOOL KLKillTempFiles(const char* text_path, const char* temp_folder, const std::vector<CString>* folders) {
  // If the text part cannot be removed, the function ends here and the pictures stay. A null path
  // skips this step.
  if (text_path && !RemoveFile(text_path)) {
    E1(kBrunokModule, "KLKillFile", 2301, text_path);
    return 0;
  }
  CString refused;
  BOOL ok = DeleteMatchingFiles(temp_folder, "*.BMP", &refused);
  if (folders) {
    for (const CString& name : *folders) {
      const std::string sub = std::string(temp_folder) + "/" + name.str();
      CString sub_refused;
      // The deletion stands before the test of ok, so each subfolder is cleared even after an
      // earlier refusal, while refused keeps the first path.
      if (!DeleteMatchingFiles(sub.c_str(), "*.BMP", &sub_refused) && ok) ok = 0, refused = sub_refused;
      std::error_code error;
      // Removes the folder only when it is empty. A folder that still holds other files stays, and
      // this does not affect the result.
      std::filesystem::remove(framework::HostPath(sub), error);
    }
  }
  if (!ok) E1(kBrunokModule, "KLKillTempFiles", 2301, refused);
  return ok;
}
