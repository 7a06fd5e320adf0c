// The diet composition without a window: loading, repairing, saving and listing a stored selection.

#include "diet/diet_dialog.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "common/arrays/growable_arrays.h"
#include "common/fuzzy/esser.h"
#include "common/fuzzy/module_records.h"
#include "diet/module_set.h"
#include "diet/selection_record.h"
#include "framework/exceptions.h"
#include "gui_display/input.h"
#include "library/module_tag.h"
#include "tamsil/tamsil.h"
#include "win/interaction.h"

namespace {

// Turns a stored diet selection into data buffers and module indices, builds a profile from them
// and writes them back as a record, with or without a window. PrepareGroups and PrepareModifiers
// set up the buffers, loading then fills them and empties selection_, and saving refills it. Two
// numberings run side by side: a position counts within offered_ and group_data_, while
// modifier_data_, sorted_ and shown_ go by the index in the module set. sorted_ serves the
// duplicate check, and shown_ gives the order in which modifiers are applied and saved.
constexpr int kTemplate = 110;
constexpr const char* kLoadFunction = "CKDDlg::LoadNoControls";

// Reports the error before throwing, so the text is recorded even if a caller swallows the
// exception.
[[noreturn]] void ThrowGenericException(const char* text) {
  E1(kMorvaxModule, "CKDDlg::ThrowGenericException", 2100, text);
  AfxThrowUserException();
}

// A length of 0 leaves the target empty and data unread, so data may be null then.
void CopyInto(CByteBuffer& target, const BYTE* data, DWORD length) {
  target.SetSize(0);
  target.SetSize(length);
  if (length) std::memcpy(target.GetData(), data, length);
}

// The modifiers of the diet that could not be applied, as the line before the question; none, no line.
CString FailingModifiersText(size_t count) {
  if (count == 0) return CString();
  CString text;
  if (count == 1)
    text = "1 Baustein der Di\xE4t l\xE4sst sich nicht anwenden.\n";
  else
    text.Format("%d Bausteine der Di\xE4t lassen sich nicht anwenden.\n", static_cast<int>(count));
  return text;
}

}  // namespace

CKDDlg::CKDDlg(CKDGMFunc& modules, const CKDPersonInfo& person, BOOL read_only, CWnd* parent)
    : CDialog(kTemplate, parent), modules_(modules), read_only_(read_only) {
  person_.CopyFrom(person);
}

CKDDlg::~CKDDlg() = default;

void CKDDlg::SetSelectionText(const char* text) {
  selection_.SetSize(0);
  if (text && *text) selection_.DecodeText(text);
}

CHeapText CKDDlg::GetSelectionText() { return selection_.EncodeText(); }

// Fills offered_, which maps a position to a group index, and gives each position a buffer. With
// offered groups 2, 5 and 7, position 1 means group index 5. If no group is offered both lists
// stay empty, and GroupAt then yields null.
void CKDDlg::PrepareGroups() {
  const int total = modules_.GetGroupCount();
  if (total == 0) ThrowGenericException("No group objects available!");
  std::vector<int> indices(static_cast<size_t>(total));
  // count goes in as the room in indices and comes back as the number of groups filled in.
  int count = total;
  if (!modules_.GetOfferedGroups(&person_, &count, indices.data())) count = 0;
  offered_.assign(indices.begin(), indices.begin() + count);
  group_data_.clear();
  for (int i = 0; i < count; ++i) group_data_.push_back(std::make_unique<CByteBuffer>());
}

// Gives every modifier of the module set a buffer, offered or not, so that a module index can be
// used directly as the buffer's index.
void CKDDlg::PrepareModifiers() {
  sorted_.clear();
  shown_.clear();
  available_.clear();
  const int total = modules_.GetModifierCount();
  if (total == 0) ThrowGenericException("No modifier objects available!");
  modifier_data_.clear();
  for (int i = 0; i < total; ++i) modifier_data_.push_back(std::make_unique<CByteBuffer>());
}

// Without message boxes the answer is IDNO, so callers have to make "no" the branch that is right
// for unattended use.
int CKDDlg::Ask(const char* text, const char* caption, UINT style) {
  if (KTGetNTSQLSupressMessages()) {
    J(kMorvaxModule, text);
    return IDNO;
  }
  return win::ShowMessageBox(m_hWnd, text, caption, style);
}

// Keeps sorted_ ascending and free of duplicates, which the binary search relies on. Inserting 5
// into 2, 7 gives 2, 5, 7; inserting 7 again returns false and changes nothing.
bool CKDDlg::InsertChosen(int index) {
  const auto at = std::lower_bound(sorted_.begin(), sorted_.end(), index);
  if ((at != sorted_.end() && *at == index) || sorted_.size() >= modifier_data_.size()) {
    // Without a window there is nobody to hear it.
    if (m_hWnd) ::MessageBeep(MB_ICONERROR);
    return false;
  }
  sorted_.insert(at, index);
  return true;
}

int CKDDlg::LoadNoControls(int* group_index, std::vector<int>* modifiers) {
  int result = -1;
  const DWORD size = selection_.GetSize();
  // The size test comes first because the total length is read from the header's first bytes.
  if (size < selection::kHeaderSize) {
    selection_.SetSize(0);
    return -1;
  }
  DWORD total = 0;
  std::memcpy(&total, selection_.GetData(), sizeof total);
  std::vector<selection::Entry> entries;
  // Up to two bytes beyond the stated total are accepted: for a total of 100, sizes 100 to 102
  // pass, while 99 and 103 raise the question. Without message boxes the answer is never IDOK, so
  // such a record is dropped.
  if (size < total || size > total + 2) {
    if (Ask("Fehler beim Laden der Daten. Weiter laden?", "Frage", MB_OKCANCEL | MB_ICONQUESTION) != IDOK) {
      selection_.SetSize(0);
      return -1;
    }
  }
  if (size < total) {
    // A record cut short: only what lies wholly inside the decoded bytes is taken.
    entries = selection::EntriesWithin(selection_);
  } else if (!selection::TestChecksum(selection_)) {
    // After a checksum or length error entries stays empty, so nothing is loaded and the result is
    // -1.
    E1(kMorvaxModule, kLoadFunction, 2100, "Checksum error");
  } else if (!selection::TestLength(selection_)) {
    E1(kMorvaxModule, kLoadFunction, 2100, "Secondary length error");
  } else {
    entries = selection::EntriesWithin(selection_);
  }
  // This pointer stays valid through the loop because selection_ is not resized until the loop is
  // over.
  const BYTE* bytes = selection_.GetData();
  for (size_t i = 0; i < entries.size(); ++i) {
    const selection::Entry& entry = entries[i];
    // The first entry is the group and the rest are modifiers. A group not offered to this person
    // is passed over, leaving result at -1 and group_index untouched, but the modifiers are still
    // loaded.
    if (i == 0) {
      const int group = modules_.FindGroup(entry.code);
      const auto at = std::find(offered_.begin(), offered_.end(), group);
      if (group >= 0 && at != offered_.end()) {
        result = static_cast<int>(at - offered_.begin());
        CopyInto(GroupData(result), bytes + entry.offset, entry.length);
        if (group_index) *group_index = group;
      }
      continue;
    }
    // A code without a module is skipped, so it is missing from the next saved record.
    const int modifier = modules_.FindModifier(entry.code);
    if (modifier < 0) continue;
    CopyInto(*modifier_data_[static_cast<size_t>(modifier)], bytes + entry.offset, entry.length);
    // Takes the stored order, duplicates included, whereas sorted_ drops them; callers that need
    // unique indices have to filter this list.
    if (modifiers) modifiers->push_back(modifier);
    InsertChosen(modifier);
  }
  selection_.SetSize(0);
  return result;
}

// Positions outside the list share one spare buffer, so callers get a valid reference even when no
// group is offered.
CByteBuffer& CKDDlg::GroupData(int position) {
  if (position < 0 || position >= static_cast<int>(group_data_.size())) return no_group_data_;
  return *group_data_[static_cast<size_t>(position)];
}

// Clamps the position into the offered groups: with three of them, -1 gives the first and 9 the
// last. With none it returns 0, which is why GroupAt tests for an empty list itself.
int CKDDlg::GroupIndexAt(int position) const {
  if (offered_.empty()) return 0;
  return offered_[static_cast<size_t>(std::clamp(position, 0, static_cast<int>(offered_.size()) - 1))];
}

// None when no group is offered to the person: there is nothing to save then.
const CKDGMEntry* CKDDlg::GroupAt(int position) const {
  return offered_.empty() ? nullptr : modules_.GetGroup(GroupIndexAt(position));
}

// An unknown group, or one not offered, gives position 0, so the result alone does not show
// whether the group was found.
int CKDDlg::GroupPosition(LONG group_id) const {
  const int group = modules_.FindGroup(group_id);
  const auto at = std::find(offered_.begin(), offered_.end(), group);
  return group >= 0 && at != offered_.end() ? static_cast<int>(at - offered_.begin()) : 0;
}

namespace {

// The group has to come first, because loading takes entry 0 as the group. The modifiers follow in
// the order of chosen.
std::vector<selection::Choice> ChoicesOf(const CKDGMEntry& group, const CByteBuffer& group_data,
                                         const CKDGMFunc& modules, const std::vector<int>& chosen,
                                         const std::vector<std::unique_ptr<CByteBuffer>>& data) {
  std::vector<selection::Choice> choices{{group.m_id, group_data.GetData(), group_data.GetSize()}};
  for (const int index : chosen) {
    const CByteBuffer& bytes = *data[static_cast<size_t>(index)];
    choices.push_back({modules.GetModifier(index)->m_id, bytes.GetData(), bytes.GetSize()});
  }
  return choices;
}

}  // namespace

BOOL CKDDlg::SaveNoControls(int position) {
  const CKDGMEntry* group = GroupAt(position);
  if (!group) return FALSE;
  // Written to a local buffer first, so a failed write leaves selection_ as it was.
  CByteBuffer record;
  if (!selection::Write(ChoicesOf(*group, GroupData(position), modules_, shown_, modifier_data_), record)) return FALSE;
  selection_.Copy(record);
  return TRUE;
}

BOOL CKDDlg::PreSave(CHeapText* text) const {
  const int position = m_hWnd ? CurrentPosition() : 0;
  const CKDGMEntry* group = GroupAt(position);
  if (!group || !text) return FALSE;
  // The non-const GroupData cannot be called from this const method, hence the same fallback to
  // the spare buffer here.
  const CByteBuffer& group_data =
      position < static_cast<int>(group_data_.size()) ? *group_data_[static_cast<size_t>(position)] : no_group_data_;
  CByteBuffer record;
  if (!selection::Write(ChoicesOf(*group, group_data, modules_, shown_, modifier_data_), record)) return FALSE;
  *text = record.EncodeText();
  return TRUE;
}

// Creates the profile from the group, then lets each modifier in shown_ change it in turn, so
// their order matters. A modifier fails if its module refuses or the profile's check fails
// afterwards. With stop_at_first the first failure is the last one handled; otherwise the loop
// goes on to collect them all. In both cases a failure gives null.
std::unique_ptr<CKDEsser> CKDDlg::BuildEsser(int group_index, int position, int limit, BOOL all,
                                             std::vector<int>* failing, bool stop_at_first) {
  const CKDGMEntry* group = modules_.GetGroup(group_index);
  if (!group) return nullptr;
  // Called with no profile, m_esser returns a new one as an integer, which is owned from here on.
  // Called with a profile, as in the loop, it returns nonzero for a refusal.
  std::unique_ptr<CKDEsser> profile(
      reinterpret_cast<CKDEsser*>(group->m_esser(group->m_data, &person_, &GroupData(position), nullptr)));
  if (!profile) return nullptr;
  profile->m_group = group->m_id;
  // limit counts only when all is not set: with five modifiers shown, 2 applies two, -1 none and 9
  // all five.
  const int count = all ? static_cast<int>(shown_.size()) : std::clamp(limit, 0, static_cast<int>(shown_.size()));
  bool failed = false;
  for (int i = 0; i < count; ++i) {
    const CKDGMEntry& modifier = *modules_.GetModifier(shown_[static_cast<size_t>(i)]);
    const CKDGMEntry& first = *modules_.GetGroup(0);
    CKDPersonInfo neutral;
    // The returned text is not needed; the temporary frees it at once, as does the one two lines
    // below.
    CHeapText(first.m_getDisplay(first.m_data, &neutral, profile.get(), 100));
    // The length is bounded because a name may fill its whole field without a terminating zero.
    profile->m_dietName = CString(modifier.m_name, static_cast<int>(strnlen(modifier.m_name, kGMONameSize)));
    CHeapText(first.m_getDisplay(first.m_data, &neutral, profile.get(), 101));
    CByteBuffer& data = *modifier_data_[static_cast<size_t>(shown_[static_cast<size_t>(i)])];
    const bool refused = modifier.m_esser(modifier.m_data, &person_, &data, profile.get()) != 0;
    if (refused && stop_at_first) {
      const CString status = profile->GetStatusText();
      if (KTGetNTSQLSupressMessages())
        J(kMorvaxModule, status);
      else
        win::ShowMessageBox(m_hWnd, status, T(9100000), MB_OK | MB_ICONWARNING);
    }
    const bool unchecked = !profile->Check();
    // failing gets the position within shown_, not the module index. A modifier that is refused
    // and also fails the check is entered twice.
    if (refused && failing) failing->push_back(i);
    if (unchecked && failing) failing->push_back(i);
    profile->m_modifiers.push_back(static_cast<DWORD>(modifier.m_id));
    failed = failed || refused || unchecked;
    if (failed && stop_at_first) return nullptr;
  }
  if (failed) return nullptr;
  return profile;
}

std::unique_ptr<CKDEsser> CKDDlg::GetEsserNoControls(int group_index, int position, int limit, BOOL all,
                                                     std::vector<int>* failing) {
  return BuildEsser(group_index, position, limit, all, failing, false);
}

LONG CKDDlg::MakeValidDiet() {
  PrepareGroups();
  PrepareModifiers();
  int group_index = -1;
  std::vector<int> loaded;
  // Loading empties selection_, so from here on the buffer stays empty unless the save below
  // succeeds.
  int position = LoadNoControls(&group_index, &loaded);
  if (position < 0) position = 0;
  shown_ = loaded;
  // A modifier stored twice is kept once, as the sorted list took it.
  shown_.erase(std::remove_if(shown_.begin(), shown_.end(),
                              [&, seen = std::vector<int>()](int index) mutable {
                                // The first occurrence stays, in stored order: 8, 3, 8 becomes 8,
                                // 3.
                                if (std::find(seen.begin(), seen.end(), index) != seen.end()) return true;
                                seen.push_back(index);
                                return false;
                              }),
               shown_.end());
  std::vector<int> failing;
  std::unique_ptr<CKDEsser> profile = GetEsserNoControls(group_index, position, -1, TRUE, &failing);
  if (!profile) {
    const CString question = FailingModifiersText(failing.size()) + T(9747001);
    // Yes ends here with an empty selection. Any other answer goes on to the save, and so does use
    // without message boxes, where Ask returns IDNO.
    if (Ask(question, T(9300000), MB_YESNO | MB_ICONQUESTION) == IDYES) return 1;
  }
  if (!SaveNoControls(position)) {
    const CString question = FailingModifiersText(failing.size()) + T(9747002);
    Ask(question, T(9300000), MB_YESNO | MB_ICONQUESTION);
  }
  return 1;
}

// The record is allocated for the host, which gets the module index back through m_handle. The
// dialog and profile flags are passed on for modifiers and are 0 for groups.
GMOInfoRecord* CKDDlg::Descriptor(const CKDGMEntry& entry, int index, bool modifier) const {
  auto* record = new GMOInfoRecord{};
  record->m_kind = 0;
  record->m_version = 0;
  record->m_code = entry.m_id;
  record->m_sort = entry.m_sort;
  record->m_handle = reinterpret_cast<void*>(static_cast<INT_PTR>(index));
  record->m_modifier = 1;
  record->m_hasDialog = modifier ? entry.m_hasDialog : 0;
  record->m_needsProfile = modifier ? entry.m_needsProfile : 0;
  record->m_key = entry.m_key;
  std::memcpy(record->m_name, entry.m_name, kGMONameSize);
  return record;
}

void CKDDlg::GetBaseGroups(CPointerArray& groups) {
  PrepareGroups();
  for (const int index : offered_) groups.Add(Descriptor(*modules_.GetGroup(index), index, false));
}

// Trims sorted_ to the modifiers that fit the group's key, then asks which further ones can be
// offered. The order counts, because the second call takes the key and the kept list as the first
// one left them.
void CKDDlg::BringListsUpToDate(int position) {
  const CKDGMEntry* group = GroupAt(position);
  // A copy, because both calls below get its address and the group's own key must not change.
  GMOKey key = group ? group->m_key : GMOKey{};
  const int kept = modules_.KeepModifiersOfKey(&person_, &key, static_cast<int>(sorted_.size()), sorted_.data());
  sorted_.resize(static_cast<size_t>(kept));
  int count = modules_.GetModifierCount();
  std::vector<int> offered(static_cast<size_t>(count));
  if (!modules_.GetOfferedModifiers(&person_, &count, offered.data(), &key, static_cast<int>(sorted_.size()),
                                    sorted_.data(), group ? group->m_id : 0))
    count = 0;
  offered.resize(static_cast<size_t>(count));
  available_ = offered;
}

// Relies on offered_ from an earlier PrepareGroups. The chosen list follows sorted_, so it comes
// out in module order and not in the stored order.
void CKDDlg::GetBaseModifiers(int position, CPointerArray& available, CPointerArray& chosen) {
  PrepareModifiers();
  // The stored selection is read silently: what is not acceptable loads nothing.
  if (selection::IsAcceptable(selection_)) {
    const std::vector<selection::Entry> entries = selection::Entries(selection_);
    const BYTE* bytes = selection_.GetData();
    for (size_t i = 0; i < entries.size(); ++i) {
      if (i == 0) {
        const int group = modules_.FindGroup(entries[i].code);
        if (group >= 0 && std::find(offered_.begin(), offered_.end(), group) != offered_.end())
          CopyInto(GroupData(position), bytes + entries[i].offset, entries[i].length);
        continue;
      }
      const int modifier = modules_.FindModifier(entries[i].code);
      if (modifier < 0) continue;
      CopyInto(*modifier_data_[static_cast<size_t>(modifier)], bytes + entries[i].offset, entries[i].length);
      const auto at = std::lower_bound(sorted_.begin(), sorted_.end(), modifier);
      if (at == sorted_.end() || *at != modifier) sorted_.insert(at, modifier);
    }
  }
  selection_.SetSize(0);
  BringListsUpToDate(position);
  shown_ = sorted_;
  for (const int index : available_) available.Add(Descriptor(*modules_.GetModifier(index), index, true));
  for (const int index : shown_) chosen.Add(Descriptor(*modules_.GetModifier(index), index, true));
}

BOOL CKDDlg::SaveInitialisedGroups(int position) { return SaveNoControls(position); }

// Loads the old text first so that modifiers staying in the diet keep their parameters. With 12
// and 40 stored and ids 40 and 55 given, 40 keeps its bytes, 55 is added with an empty buffer and
// 12 is left out.
BOOL CKDDlg::SaveWithDietsNoControls(int position, int count, const LONG* ids, char** text) {
  if (!text) return FALSE;
  SetSelectionText(*text);
  PrepareModifiers();
  LoadNoControls(nullptr, nullptr);
  std::vector<int> wanted;
  // An id no module has cannot name its bytes: it is skipped.
  for (int i = 0; i < count && ids; ++i) {
    const int index = modules_.FindModifier(ids[i]);
    if (index < 0 || std::find(wanted.begin(), wanted.end(), index) != wanted.end()) continue;
    InsertChosen(index);
    wanted.push_back(index);
  }
  // The save goes by shown_, so the order of ids becomes the stored order, and stored modifiers
  // that were not asked for drop out even though sorted_ still holds them.
  shown_ = wanted;
  if (!SaveNoControls(position)) return FALSE;
  CHeapText encoded = GetSelectionText();
  // The old text is freed after the save has succeeded; on FALSE *text is still the caller's
  // unchanged text.
  std::free(*text);
  *text = encoded.release();
  return TRUE;
}

CKDEsser* CKDDlg::GetEsserAndSave(int position, int* failing) {
  std::vector<int> failed;
  std::unique_ptr<CKDEsser> profile = BuildEsser(GroupIndexAt(position), position, -1, TRUE, &failed, true);
  // If the group itself gives no profile, no position has failed: the result is null and failing
  // is -1.
  if (failing) *failing = failed.empty() ? -1 : failed.front();
  // The save is reached only with a valid profile, so a failed one leaves selection_ alone. On
  // success the caller takes over the profile.
  const bool saved = profile && SaveInitialisedGroups(position);
  if (saved) return profile.release();
  // A profile that still exists here means that the save failed, which selects the text. The
  // answer is not used.
  Ask(CString("Abfrage sinnlos: ") + T(profile ? 9747002 : 9747001), T(9300000), MB_YESNO | MB_ICONQUESTION);
  return nullptr;
}
