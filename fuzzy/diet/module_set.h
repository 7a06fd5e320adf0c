#pragma once
// The calculation modules of the diet model: every .n32 plug-in of the module folder loaded, its seven
// entry points bound by name, its info records filed into one list of groups and one of modifiers
// (a higher version of a code replaces the lower), both sorted by their sort keys. The lists answer the
// diet dialog and the profile assembly.

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "common/fuzzy/module_records.h"
#include "framework/module_state.h"
#include "framework/types.h"

class CByteBuffer;
class CKDPersonInfo;

// The loader's copy of an accepted info record with the entry points of the module that offered it.
struct CKDGMEntry {
  DWORD m_sort = 0;
  DWORD m_version = 0;
  LONG m_id = 0;
  void* m_data = nullptr;
  LONG m_hasDialog = 0;
  LONG m_needsProfile = 0;
  char m_name[kGMONameSize] = {};
  GMOKey m_key = {};
  GMOGetInfoBlockFunc m_getInfoBlock = nullptr;
  GMOIsOKWithFunc m_isOKWith = nullptr;
  GMOModifyKeyFunc m_modifyKey = nullptr;
  GMOGetDisplayFunc m_getDisplay = nullptr;
  GMODoDialogFunc m_doDialog = nullptr;
  GMOEsserFunc m_esser = nullptr;
  GMOGetHelpIDFunc m_getHelpID = nullptr;
};

class CKDGMFunc {
 public:
  CKDGMFunc() = default;
  CKDGMFunc(const CKDGMFunc&) = delete;
  CKDGMFunc& operator=(const CKDGMFunc&) = delete;
  ~CKDGMFunc() { FreeModules(); }

  // Loads every module of the folder; a module that fails is reported and skipped.
  void Init(const std::string& folder);
  // Loads the current file; 1 when it was loaded, bound and its chain read to the end.
  BOOL AddDLL();
  // Binds the entry points of the module just loaded; 1 when all seven were found.
  BOOL LinkAtom(HMODULE module);

  int FindGroup(LONG id) const;
  int FindModifier(LONG id) const;
  int GetGroupCount() const { return static_cast<int>(m_groups.size()); }
  int GetModifierCount() const { return static_cast<int>(m_modifiers.size()); }
  // Clamped to the list; null only for an empty list.
  CKDGMEntry* GetGroup(int index) const;
  CKDGMEntry* GetModifier(int index) const;

  BOOL GetOfferedGroups(CKDPersonInfo* person, int* count, int* indices) const;
  BOOL GetOfferedModifiers(CKDPersonInfo* person, int* count, int* indices, GMOKey* key, int selected_count,
                           const int* selected, LONG group_id) const;
  // Hands the key to ModifyKey of every chosen modifier in selection order, the same buffer each time
  // (neither copied nor restored between the calls); a modifier that answers 0 leaves the selection.
  // The number of modifiers kept, which stay in order at the front of selected.
  int KeepModifiersOfKey(CKDPersonInfo* person, GMOKey* key, int selected_count, int* selected) const;
  char* GetGroupDisplay(int index, CKDPersonInfo* person, CByteBuffer* buffer, LONG code) const;
  // The sport modifier's lists: code 99 fills the caller's list with every sport, 98 with the client's
  // from the buffer, 91 empties it.
  char* GetAllSports(void* list, LONG code) const;
  char* GetClientSports(CKDPersonInfo* person, void* list, CByteBuffer* buffer, LONG code) const;

  // The record of a client without a usable selection, naming the first group.
  void MakeDefaultData(CByteBuffer& record) const;

  void FreeModules();
  // At the library's end: the entries go, the modules stay loaded (they may be unloading themselves).
  void ForgetModules();

  const std::string& GetFolder() const { return m_folder; }

 private:
  void Register(const GMOInfoRecord& record);

  std::string m_folder;
  std::string m_current;  // the file being loaded, during Init only
  std::vector<HMODULE> m_handles;
  std::vector<std::unique_ptr<CKDGMEntry>> m_groups;
  std::vector<std::unique_ptr<CKDGMEntry>> m_modifiers;
  // The entry points bound by the last LinkAtom.
  CKDGMEntry m_linked;
};

inline constexpr LONG kSportModifier = 81000;

namespace morvax {

// The process's module set, made and loaded at its first use from the folder given (":GMO:" when it is
// null or empty); a later folder is not looked at.
CKDGMFunc& ModuleSet(const char* folder = nullptr);
// The set when it was made, else null.
CKDGMFunc* ExistingModuleSet();
// Unloads the modules and deletes the set; the next use loads them afresh.
void FreeModuleSet();
// At the library's end: deletes the set without unloading.
void DropModuleSet();

}  // namespace morvax
