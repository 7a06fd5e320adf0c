// The exports of the eater profile: the profile of a selection, its description, and the files written
// from profiles.

#include <cstdlib>
#include <cstring>

#include "common/arrays/growable_arrays.h"
#include "common/fuzzy/esser.h"
#include "common/fuzzy/person_info.h"
#include "common/text/html_entities.h"
#include "diet/esser_assembly.h"
#include "diet/module_set.h"
#include "diet/reference_values.h"
#include "library/module_tag.h"
#include "morvax/morvax.h"
#include "win/export_guard.h"
#include "win/interaction.h"

namespace {

// With these two display codes the extra pointer of KDFuzzyDietDisp is also the list to be filled.
constexpr LONG kListCatering = 99, kListGroup = 98;

// Age, height, fat and level are narrowed to SHORT, so they must lie within -32768 to 32767. The
// age is passed on unscaled and is therefore expected in months.
CKDPersonInfo Person(LONG sex, LONG age, LONG height, LONG weight, LONG fat, LONG level, void* info) {
  return CKDPersonInfo(sex, static_cast<SHORT>(age), static_cast<SHORT>(height), weight, static_cast<SHORT>(fat),
                       static_cast<SHORT>(level), info);
}

// The block comes from malloc and belongs to the caller, who has to free it. One byte more than
// the length takes the terminator along, so "abc" needs 4 bytes; without memory the answer is
// null.
char* HeapCopy(const CString& text) {
  char* copy = static_cast<char*>(std::malloc(static_cast<size_t>(text.GetLength()) + 1));
  if (copy) std::memcpy(copy, text.c_str(), static_cast<size_t>(text.GetLength()) + 1);
  return copy;
}

// The pointer returned lies inside the set's own entry. It is not a copy, must not be freed, and
// ends with the module set.
const char* EntryName(const CKDGMFunc* set, bool group, LONG id) {
  if (!set) return nullptr;
  const int at = group ? set->FindGroup(id) : set->FindModifier(id);
  const CKDGMEntry* entry = group ? set->GetGroup(at) : set->GetModifier(at);
  return entry ? entry->m_name : nullptr;
}

}  // namespace

MORVAX_API CKDEsser* GetEsser(CKDPersonInfo* person, const char* selection) {
  return win::GuardExport(kMorvaxModule, __func__, static_cast<CKDEsser*>(nullptr), [&]() -> CKDEsser* {
    const CKDGMFunc& set = morvax::ModuleSet();
    CByteBuffer record;
    morvax::DecodeSelection(set, selection, record);
    CKDPersonInfo neutral;
    // A null person is replaced by a default one that lives only for this call. release() hands
    // the profile to the caller, who must delete it.
    return morvax::GetEsser(set, person ? person : &neutral, record, nullptr).release();
  });
}

MORVAX_API char* KDFuzzyDietDisp(const char* folder, const char* selection, LONG sex, LONG age, LONG height,
                                 LONG weight, LONG fat, LONG level, LONG code, void* extra, BOOL* found) {
  return win::GuardExport(kMorvaxModule, __func__, static_cast<char*>(nullptr), [&] {
    const CKDGMFunc& set = morvax::ModuleSet(folder);
    CKDPersonInfo person = Person(sex, age, height, weight, fat, level, extra);
    // The list modes fill the caller's array, handed over in the pointer argument.
    if (code == kListCatering || code == kListGroup) person.m_list = extra;
    CByteBuffer record;
    bool defaulted = false;
    morvax::DecodeSelection(set, selection, record, &defaulted);
    // The box appears only when a text was given and refused; a null or empty text takes the
    // default silently.
    if (defaulted && selection && *selection)
      win::ShowMessageBox(0, "hier den Ersatzgruppencode das einführen"_ansi, "", MB_OK);
    CString text = morvax::SelectionDisplay(set, &person, record, code, found);
    return HeapCopy(CleanText(text));
  });
}

MORVAX_API LONG KDFuzzyDietFile(const char* folder, const char* selection, const char* path, LONG sex, LONG age,
                                LONG height, LONG weight, LONG fat, LONG level, CKDEsserHolder** holder) {
  return win::GuardExport(kMorvaxModule, __func__, morvax::kNoProfile, [&] {
    CKDPersonInfo person = Person(sex, age, height, weight, fat, level, nullptr);
    // The holder address may be null when only the file is wanted. Otherwise the profile stays in
    // the holder until KDFuzzyDietFileRemEsser or the next call with the same holder deletes it.
    return morvax::WriteProfileFile(morvax::ModuleSet(folder), selection, path, person, holder);
  });
}

MORVAX_API void KDFuzzyDietFileRemEsser(CKDEsserHolder** holder) {
  win::GuardExport(kMorvaxModule, __func__, [&] {
    if (!holder || !*holder) return;
    // The profile is deleted on its own before the holder. The caller's pointer is then nulled, so
    // a second call finds nothing to do.
    delete (*holder)->m_esser;
    delete *holder;
    *holder = nullptr;
  });
}

MORVAX_API LONG KDFuzzyDietAllFiles(const char* path) {
  // The bool is turned round for the callers: 0 means everything was written, 1 means it was not.
  return win::GuardExport(kMorvaxModule, __func__, LONG{1},
                          [&] { return morvax::WriteAllEsserFiles(morvax::ModuleSet(), path) ? LONG{0} : LONG{1}; });
}

MORVAX_API const char* KDFuzzyGroupName(LONG id) {
  // Asking for a name never loads modules: until some other call has made the set, the answer is
  // null.
  return win::GuardExport(kMorvaxModule, __func__, static_cast<const char*>(nullptr),
                          [&] { return EntryName(morvax::ExistingModuleSet(), true, id); });
}

MORVAX_API const char* KDFuzzyModifierName(LONG id) {
  // Groups and modifiers are filed in separate lists, so one number may name an entry in both, and
  // the flag decides which is searched.
  return win::GuardExport(kMorvaxModule, __func__, static_cast<const char*>(nullptr),
                          [&] { return EntryName(morvax::ExistingModuleSet(), false, id); });
}

MORVAX_API CKDReferenceHolder* KDMakePointerForEsserAllGroups(const CKDReferenceOptions* options,
                                                              CKDReferenceHolder* holder) {
  return win::GuardExport(kMorvaxModule, __func__, static_cast<CKDReferenceHolder*>(nullptr),
                          [&]() -> CKDReferenceHolder* {
                            // One export both makes and frees. With options it returns a new
                            // holder, which the caller owns, and leaves the holder argument alone;
                            // without options it deletes that holder, where null is allowed, and
                            // returns null.
                            if (options) {
                              auto* made = new CKDReferenceHolder;
                              made->m_options = *options;
                              return made;
                            }
                            delete holder;
                            return nullptr;
                          });
}

MORVAX_API LONG KDGetEsserAllGroups(CPointerArray* profiles, const char* client_selection, void**,
                                    CKDReferenceHolder* holder, const char* group_selection, LONG group_selector,
                                    BOOL catering, BOOL keep) {
  return win::GuardExport(kMorvaxModule, __func__, LONG{1}, [&] {
    // This array takes the profiles when the caller gives none, and they are deleted below. With a
    // caller's array it stays empty, the loop does nothing, and the profiles are left to the
    // caller.
    CPointerArray own;
    morvax::ReferenceRequest request;
    request.clientSelection = client_selection;
    request.groupSelection = group_selection;
    request.groupSelector = group_selector;
    request.catering = catering;
    request.keep = keep;
    const BOOL every = morvax::GetEsserAllGroups(morvax::ModuleSet(), profiles ? *profiles : own, holder, request);
    for (int i = 0; i < own.GetCount(); ++i) delete static_cast<CKDEsser*>(own[i]);
    return every ? LONG{0} : LONG{1};
  });
}
