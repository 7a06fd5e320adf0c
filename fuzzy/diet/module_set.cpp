/*
 * Loads the calculation modules of a folder and keeps each accepted info record together with its
 * module's function pointers, so that callers reach a module through its entry alone. Init finds
 * the files, AddDLL loads one and walks its records, LinkAtom fills m_linked, and Register copies
 * that into a new or an older entry. Sorting comes last, so list indices are meaningful only after
 * Init. One set serves the process through ModuleSet; entries and names taken from it are invalid
 * once it is freed or dropped.
 */
#include "diet/module_set.h"

#include <algorithm>
#include <cstring>

#include "common/fuzzy/person_info.h"
#include "diet/selection_record.h"
#include "tamsil/tamsil.h"
#include "win/file_find.h"
#include "win/folders.h"
#include "win/library.h"

namespace {

constexpr const char* kLoaderTag = "KDFDGM";

// An empty folder stays empty, because a separator alone would point at the root of the drive.
// "C:\mods" becomes "C:\mods\".
std::string WithSeparator(const std::string& folder) {
  if (folder.empty() || folder.back() == '\\' || folder.back() == '/') return folder;
  return folder + "\\";
}

bool IsCateringGroup(LONG id) {
  for (LONG group : {10001, 10016, 10017, 20000, 20036, 20037})
    if (id == group) return true;
  return false;
}

// The cast makes negative ids very large, so -1 counts as 4294967295 and passes the lower bound of
// 60000.
bool ServesCatering(LONG id) { return id == 20021 || id == 20060 || id == 20061 || static_cast<DWORD>(id) >= 60000; }

CKDGMEntry* Clamped(const std::vector<std::unique_ptr<CKDGMEntry>>& list, int index) {
  // With three entries, index -1 gives the first and 7 the third. A caller that must recognise an
  // unknown id has to test the result of the Find call before coming here.
  if (list.empty()) return nullptr;
  return list[std::clamp<size_t>(index < 0 ? 0 : static_cast<size_t>(index), 0, list.size() - 1)].get();
}

// Register keeps ids unique within a list, so the first match is the only one.
int Find(const std::vector<std::unique_ptr<CKDGMEntry>>& list, LONG id) {
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i]->m_id == id) return static_cast<int>(i);
  return -1;
}

}  // namespace

void CKDGMFunc::Init(const std::string& folder) {
  m_folder = folder;
  for (const win::FoundFile& file : win::FindFiles(folder, "*.N32")) {
    if (file.directory) continue;
    // Set before AddDLL, because it and LinkAtom take the path from here for loading and for their
    // reports.
    m_current = WithSeparator(folder) + file.name;
    AddDLL();
  }
  m_current.clear();
  // The sort is stable, so entries with equal keys keep the order in which their codes were first
  // registered.
  const auto by_sort = [](const auto& a, const auto& b) { return a->m_sort < b->m_sort; };
  std::stable_sort(m_groups.begin(), m_groups.end(), by_sort);
  std::stable_sort(m_modifiers.begin(), m_modifiers.end(), by_sort);
}

BOOL CKDGMFunc::AddDLL() {
  // The module folder is written into by the modules themselves: only the program's own files are run.
  std::string why;
  // The place is tested before loading, because loading a library already runs its start code.
  if (!win::RealPathLiesIn(m_current, win::LibraryFolder(), &why)) {
    E1(kLoaderTag, "CKDGMFunc::AddDLL", 2000, m_current.c_str());
    J(kLoaderTag, ("Modul " + m_current + " nicht geladen: " + why).c_str());
    return FALSE;
  }
  const HMODULE module = win::LoadLibrary(m_current);
  if (!module) {
    E1(kLoaderTag, "CKDGMFunc::AddDLL", 2000, m_current.c_str());
    J(kLoaderTag, ("Modul " + m_current + " nicht geladen: " + win::LibraryErrorText()).c_str());
    return FALSE;
  }
  // The handle is kept before binding, so a module that lacks an entry point stays loaded but is
  // still unloaded by FreeModules.
  m_handles.push_back(module);
  if (!LinkAtom(module)) return FALSE;
  for (const GMOInfoRecord* record = m_linked.m_getInfoBlock(WithSeparator(m_folder).c_str()); record;
       record = record->m_next) {
    // A record of another kind ends the walk, but the records before it are already registered and
    // stay usable.
    if (record->m_kind != kGMOInfoKind) {
      E3(kLoaderTag, "CKDGMFunc::AddDLL", 2104, m_current.c_str(), std::to_string(record->m_kind).c_str(),
         std::to_string(kGMOInfoKind).c_str());
      return FALSE;
    }
    Register(*record);
  }
  return TRUE;
}

BOOL CKDGMFunc::LinkAtom(HMODULE module) {
  // Cleared first, so a failed binding cannot leave the previous module's pointers behind.
  m_linked = CKDGMEntry{};
  void* found[std::size(kGMOEntryNames)] = {};
  BOOL all = TRUE;
  for (size_t i = 0; i < std::size(kGMOEntryNames); ++i) {
    found[i] = reinterpret_cast<void*>(win::GetProcAddress(module, kGMOEntryNames[i]));
    // The loop goes on after a missing name, so one load reports all the names that are missing.
    if (!found[i]) {
      E2(kLoaderTag, "CKDGMFunc::LinkAtom", 2050, m_current.c_str(), kGMOEntryNames[i]);
      all = FALSE;
    }
  }
  if (!all) return FALSE;
  // The positions must match the order of kGMOEntryNames; the casts would hide a mix-up from the
  // compiler.
  m_linked.m_getInfoBlock = reinterpret_cast<GMOGetInfoBlockFunc>(found[0]);
  m_linked.m_isOKWith = reinterpret_cast<GMOIsOKWithFunc>(found[1]);
  m_linked.m_modifyKey = reinterpret_cast<GMOModifyKeyFunc>(found[2]);
  m_linked.m_getDisplay = reinterpret_cast<GMOGetDisplayFunc>(found[3]);
  m_linked.m_doDialog = reinterpret_cast<GMODoDialogFunc>(found[4]);
  m_linked.m_esser = reinterpret_cast<GMOEsserFunc>(found[5]);
  m_linked.m_getHelpID = reinterpret_cast<GMOGetHelpIDFunc>(found[6]);
  return TRUE;
}

void CKDGMFunc::Register(const GMOInfoRecord& record) {
  auto& list = record.m_modifier == 0 ? m_groups : m_modifiers;
  const int at = Find(list, record.m_code);
  // With version 3 on file, another 3 is ignored and a 4 replaces it in place, so among equal
  // versions the first one loaded stays.
  if (at >= 0 && record.m_version <= list[at]->m_version) return;
  if (at < 0) list.push_back(std::make_unique<CKDGMEntry>());
  CKDGMEntry& entry = *(at < 0 ? list.back() : list[at]);
  // Copies the whole entry, so the pointers and the record's fields come from the same module. The
  // fields must be set after this line, or they would be wiped.
  entry = m_linked;
  entry.m_sort = record.m_sort;
  entry.m_version = record.m_version;
  entry.m_id = record.m_code;
  entry.m_data = record.m_handle;
  entry.m_hasDialog = record.m_hasDialog;
  entry.m_needsProfile = record.m_needsProfile;
  // A name without its terminator is cut to the room of one.
  std::memcpy(entry.m_name, record.m_name, strnlen(record.m_name, kGMONameSize - 1));
  std::memset(entry.m_name + strnlen(record.m_name, kGMONameSize - 1), 0,
              kGMONameSize - strnlen(record.m_name, kGMONameSize - 1));
  entry.m_key = record.m_key;
}

int CKDGMFunc::FindGroup(LONG id) const { return Find(m_groups, id); }
int CKDGMFunc::FindModifier(LONG id) const { return Find(m_modifiers, id); }
CKDGMEntry* CKDGMFunc::GetGroup(int index) const { return Clamped(m_groups, index); }
CKDGMEntry* CKDGMFunc::GetModifier(int index) const { return Clamped(m_modifiers, index); }

BOOL CKDGMFunc::GetOfferedGroups(CKDPersonInfo* person, int* count, int* indices) const {
  int found = 0;
  for (size_t i = 0; i < m_groups.size(); ++i) {
    const CKDGMEntry& group = *m_groups[i];
    if (!group.m_isOKWith(group.m_data, person, nullptr)) continue;
    // count comes in as the room in indices and goes out as the number found. With room for 2 and
    // a third group accepted, the answer is FALSE: count keeps its old value, though two indices
    // are already written.
    if (found == *count) return FALSE;
    indices[found++] = static_cast<int>(i);
  }
  *count = found;
  return TRUE;
}

BOOL CKDGMFunc::GetOfferedModifiers(CKDPersonInfo* person, int* count, int* indices, GMOKey* key, int selected_count,
                                    const int* selected, LONG group_id) const {
  int found = 0;
  int next_selected = 0;
  // The person is read here only for one of the catering group ids, and must not be null then.
  const bool catering = IsCateringGroup(group_id) && person->m_sex == kSexGV;
  for (size_t i = 0; i < m_modifiers.size(); ++i) {
    // One forward pass compares against a single cursor, so selected must be in ascending order:
    // {1, 4} leaves out both, while {4, 1} would leave out only 4.
    if (next_selected < selected_count && selected[next_selected] == static_cast<int>(i)) {
      ++next_selected;
      continue;
    }
    const CKDGMEntry& modifier = *m_modifiers[i];
    if (!modifier.m_isOKWith(modifier.m_data, person, key)) continue;
    if (catering && !ServesCatering(modifier.m_id)) continue;
    if (found == *count) return FALSE;
    indices[found++] = static_cast<int>(i);
  }
  *count = found;
  return TRUE;
}

int CKDGMFunc::KeepModifiersOfKey(CKDPersonInfo* person, GMOKey* key, int selected_count, int* selected) const {
  int kept = 0;
  for (int i = 0; i < selected_count; ++i) {
    const CKDGMEntry* modifier = GetModifier(selected[i]);
    // The kept indices are moved forward in the same array. kept never overtakes i, so no unread
    // index is lost: {2, 5, 7} with 5 refused becomes {2, 7, 7} and the answer is 2.
    if (modifier && modifier->m_modifyKey(modifier->m_data, person, key)) selected[kept++] = selected[i];
  }
  return kept;
}

char* CKDGMFunc::GetGroupDisplay(int index, CKDPersonInfo* person, CByteBuffer* buffer, LONG code) const {
  const CKDGMEntry* group = GetGroup(index);
  return group ? group->m_getDisplay(group->m_data, person, buffer, code) : nullptr;
}

char* CKDGMFunc::GetAllSports(void* list, LONG code) const {
  const int at = FindModifier(kSportModifier);
  if (at < 0 || !list || (code != 99 && code != 91)) return nullptr;
  CKDPersonInfo person;
  // The list travels to the module inside a neutral person made for this call.
  person.m_info = list;
  const CKDGMEntry& sport = *m_modifiers[at];
  return sport.m_getDisplay(sport.m_data, &person, nullptr, code);
}

char* CKDGMFunc::GetClientSports(CKDPersonInfo* person, void* list, CByteBuffer* buffer, LONG code) const {
  const int at = FindModifier(kSportModifier);
  if (at < 0 || !list || !person || (code != 98 && code != 91)) return nullptr;
  // The list stays in the caller's person after the call, so it should live as long as that person
  // is used.
  person->m_info = list;
  const CKDGMEntry& sport = *m_modifiers[at];
  return sport.m_getDisplay(sport.m_data, person, buffer, code);
}

void CKDGMFunc::MakeDefaultData(CByteBuffer& record) const {
  // Without any group the record is made with id 0.
  selection::MakeDefaultData(m_groups.empty() ? 0 : m_groups.front()->m_id, record);
}

void CKDGMFunc::ForgetModules() {
  m_groups.clear();
  m_modifiers.clear();
  m_linked = CKDGMEntry{};
  m_handles.clear();
}

void CKDGMFunc::FreeModules() {
  // The entries hold pointers into the modules, so they go first; the modules follow in reverse
  // order of loading. With the handles cleared, a second run, such as the destructor's, does
  // nothing.
  m_groups.clear();
  m_modifiers.clear();
  m_linked = CKDGMEntry{};
  for (auto handle = m_handles.rbegin(); handle != m_handles.rend(); ++handle) win::FreeLibrary(*handle);
  m_handles.clear();
}

namespace morvax {

namespace {

// No static destructor: the library's end decides whether the modules are unloaded.
CKDGMFunc* module_set = nullptr;

}  // namespace

CKDGMFunc& ModuleSet(const char* folder) {
  if (module_set) return *module_set;
  std::string path = folder ? folder : "";
  if (path.empty()) {
    char alias[261] = {};
    KTGetAliasPath(":GMO:", alias);
    path = alias;
  }
  // The pointer is set before Init, so a call to ModuleSet during loading gets the set being
  // filled instead of starting a second load.
  module_set = new CKDGMFunc;
  module_set->Init(path);
  return *module_set;
}

CKDGMFunc* ExistingModuleSet() { return module_set; }

void FreeModuleSet() {
  if (!module_set) return;
  module_set->FreeModules();
  delete module_set;
  module_set = nullptr;
}

void DropModuleSet() {
  if (!module_set) return;
  // Must come before the delete: it empties the handle list, so the destructor's FreeModules finds
  // nothing to unload.
  module_set->ForgetModules();
  delete module_set;
  module_set = nullptr;
}

}  // namespace morvax
