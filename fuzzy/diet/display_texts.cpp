// The display texts of a selection's groups and modifiers, and the sports lists of the sport module.

#include "diet/display_texts.h"

#include <cstdlib>

#include "diet/module_set.h"
#include "diet/selection_record.h"
#include "library/module_tag.h"
#include "morvax/morvax.h"
#include "win/export_guard.h"

namespace {

// Capacity of the array that receives the offered groups. It is also passed as the starting count,
// so that the module set knows the room it has.
constexpr int kMostGroups = 256;
constexpr LONG kReleaseText = 91;

// Replaces the target's contents with a copy, so that the target no longer depends on the record's
// buffer. A length of 0 leaves it empty.
void CopyInto(CByteBuffer& target, const BYTE* data, DWORD length) {
  target.SetSize(length);
  for (DWORD i = 0; i < length; ++i) target.GetData()[i] = data[i];
}

}  // namespace

// Splits a selection text into one buffer per offered group and one per modifier, so that display
// functions can get at their data by id. The first entry of a record is the group, the rest are
// modifiers: a record with three entries holds one group and two modifiers. modules_ is a
// reference, so the module set must outlive this object.
CModGroupBlobBuffer::CModGroupBlobBuffer(CKDGMFunc& modules, const char* text, const CKDPersonInfo& person)
    : modules_(modules) {
  if (text && *text) m_selection.DecodeText(text);
  std::vector<selection::Entry> entries =
      selection::IsAcceptable(m_selection) ? selection::Entries(m_selection) : std::vector<selection::Entry>{};
  // A null, empty or unacceptable text ends up here without entries. The default record takes its
  // place, and m_default tells that it did.
  if (entries.empty()) {
    m_default = TRUE;
    modules_.MakeDefaultData(m_selection);
    entries = selection::Entries(m_selection);
  }
  m_entries = static_cast<int>(entries.size());
  m_groupCount = modules_.GetGroupCount();
  m_modifierCount = modules_.GetModifierCount();
  // GetOfferedGroups takes a pointer it can write through, so it is asked with a copy of the const
  // person.
  CKDPersonInfo asked = person;
  int offered[kMostGroups] = {};
  int count = kMostGroups;
  // count goes in as the capacity and comes out as the number of groups. On failure m_offered
  // stays empty, and GroupData then finds nothing.
  if (modules_.GetOfferedGroups(&asked, &count, offered)) m_offered.assign(offered, offered + count);
  // Every offered group and every modifier gets a buffer, even if the selection has no entry for
  // it. group_data_ runs parallel to m_offered, modifier_data_ parallel to the module set's
  // indexes.
  for (std::size_t i = 0; i < m_offered.size(); ++i) group_data_.push_back(std::make_unique<CByteBuffer>());
  for (int i = 0; i < m_modifierCount; ++i) modifier_data_.push_back(std::make_unique<CByteBuffer>());
  // Taken only now, since MakeDefaultData may have filled m_selection anew and the entries'
  // offsets count from this address.
  const BYTE* bytes = m_selection.GetData();
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const selection::Entry& entry = entries[i];
    if (i == 0) {
      // Only the group named by the selection receives data, and only if it is offered to this
      // person; the other groups' buffers stay empty.
      const int group = modules_.FindGroup(entry.code);
      for (std::size_t at = 0; at < m_offered.size(); ++at)
        if (m_offered[at] == group) CopyInto(*group_data_[at], bytes + entry.offset, entry.length);
      continue;
    }
    // Entries of modifiers the set lacks are skipped.
    const int modifier = modules_.FindModifier(entry.code);
    if (modifier >= 0)
      CopyInto(*modifier_data_[static_cast<std::size_t>(modifier)], bytes + entry.offset, entry.length);
  }
}

// Null for a group that is unknown or not offered; an offered group that was not selected gives an
// empty buffer. The buffer stays owned by this object.
CByteBuffer* CModGroupBlobBuffer::GroupData(LONG group_id) {
  const int group = modules_.FindGroup(group_id);
  for (std::size_t at = 0; at < m_offered.size(); ++at)
    if (group >= 0 && m_offered[at] == group) return group_data_[at].get();
  return nullptr;
}

// Null means the set lacks the modifier. A known modifier that is not in the selection gives an
// empty buffer instead.
CByteBuffer* CModGroupBlobBuffer::ModifierData(LONG modifier_id) {
  const int modifier = modules_.FindModifier(modifier_id);
  return modifier >= 0 ? modifier_data_[static_cast<std::size_t>(modifier)].get() : nullptr;
}

namespace {

// The text of a group's or modifier's display, with the holder's buffer or a temporary one.
template <typename Display>
char* DisplayText(CModGroupBlobBuffer** holder, const char* text, CKDPersonInfo* person, Display&& display) {
  CKDGMFunc& modules = morvax::ModuleSet();
  const CKDPersonInfo asked = person ? *person : CKDPersonInfo();
  std::unique_ptr<CModGroupBlobBuffer> temporary;
  // A filled holder wins and text is then not read at all, which saves decoding when many texts of
  // one selection are asked for. Otherwise a buffer is built from text for this one call and
  // destroyed when display returns.
  CModGroupBlobBuffer* buffer = holder ? *holder : nullptr;
  if (!buffer) {
    temporary = std::make_unique<CModGroupBlobBuffer>(modules, text, asked);
    buffer = temporary.get();
  }
  // display gets a fresh copy of the person, so what a module writes into it does not reach the
  // caller's record.
  CKDPersonInfo subject = asked;
  return display(modules, *buffer, &subject);
}

}  // namespace

LONG KDFuzzyGetGroupCode(const char* text) {
  return win::GuardExport(kMorvaxModule, __func__, LONG{0}, [&] { return selection::GroupCodeOfText(text); });
}

// Fills the holder once for a series of display calls. A holder that is already filled stays as it
// is, even if text differs, so KDFuzzyDisplayReset must come before a change of selection.
void KDFuzzyDisplayInit(CModGroupBlobBuffer** holder, const char* text, CKDPersonInfo* person) {
  win::GuardExport(kMorvaxModule, __func__, [&] {
    if (!holder || *holder) return;
    *holder = new CModGroupBlobBuffer(morvax::ModuleSet(), text, person ? *person : CKDPersonInfo());
  });
}

// Ends a series of display calls: frees the holder's buffers and a text obtained from them. Both
// pointers are set to null, so a second call is harmless. The text must come from the C heap, as
// it goes to std::free.
void KDFuzzyDisplayReset(CModGroupBlobBuffer** holder, char** text) {
  win::GuardExport(kMorvaxModule, __func__, [&] {
    if (holder) {
      delete *holder;
      *holder = nullptr;
    }
    if (text) {
      std::free(*text);
      *text = nullptr;
    }
  });
}

// Gives the description of a group, chosen or not. An unknown id gives null.
char* KDFuzzyGroupDisplay(CModGroupBlobBuffer** holder, LONG group_id, const char* text, CKDPersonInfo* person,
                          LONG code) {
  return win::GuardExport(kMorvaxModule, __func__, static_cast<char*>(nullptr), [&]() -> char* {
    return DisplayText(holder, text, person, [&](CKDGMFunc& modules, CModGroupBlobBuffer& buffer, CKDPersonInfo* who) {
      const int index = modules.FindGroup(group_id);
      if (index < 0) return static_cast<char*>(nullptr);
      // A group that is not offered has no buffer, so its display function is handed an empty one
      // instead of null.
      CByteBuffer empty;
      CByteBuffer* data = buffer.GroupData(group_id);
      return modules.GetGroupDisplay(index, who, data ? data : &empty, code);
    });
  });
}

char* KDFuzzyModifierDisplay(CModGroupBlobBuffer** holder, LONG modifier_id, const char* text, CKDPersonInfo* person,
                             LONG code) {
  return win::GuardExport(kMorvaxModule, __func__, static_cast<char*>(nullptr), [&]() -> char* {
    return DisplayText(holder, text, person, [&](CKDGMFunc& modules, CModGroupBlobBuffer& buffer, CKDPersonInfo* who) {
      // The index is checked before the entry is used. Once it is valid, ModifierData finds a
      // buffer too, empty if the selection lacks this modifier.
      const int index = modules.FindModifier(modifier_id);
      const CKDGMEntry* modifier = index >= 0 ? modules.GetModifier(index) : nullptr;
      if (!modifier) return static_cast<char*>(nullptr);
      return modifier->m_getDisplay(modifier->m_data, who, buffer.ModifierData(modifier_id), code);
    });
  });
}

// Gives the stored data of one modifier. Unlike KDFuzzyDisplayInit it rebuilds the holder on each
// call, so the data fits the text just passed, and pointers from earlier calls become invalid. The
// returned buffer belongs to the holder and must not be deleted by the caller.
CByteBuffer* KDFuzzyGetBlobSport(LONG modifier_id, const char* text, CKDPersonInfo* person,
                                 CModGroupBlobBuffer** holder) {
  return win::GuardExport(kMorvaxModule, __func__, static_cast<CByteBuffer*>(nullptr), [&]() -> CByteBuffer* {
    if (!holder) return nullptr;
    delete *holder;
    *holder = new CModGroupBlobBuffer(morvax::ModuleSet(), text, person ? *person : CKDPersonInfo());
    // m_entries counts the group too, so 1 means a selection without modifiers. The holder stays
    // filled even then and still has to be released.
    if ((*holder)->m_entries <= 1) return nullptr;
    return (*holder)->ModifierData(modifier_id);
  });
}

// Releases the holder, and with it the buffer that KDFuzzyGetBlobSport returned.
void KDFuzzyRemoveBlobSport(CModGroupBlobBuffer** holder) {
  win::GuardExport(kMorvaxModule, __func__, [&] {
    if (!holder) return;
    delete *holder;
    *holder = nullptr;
  });
}

char* KDFuzzyDietAllSportsDisp(void* list) {
  return win::GuardExport(kMorvaxModule, __func__, static_cast<char*>(nullptr),
                          [&] { return morvax::ModuleSet().GetAllSports(list, 99); });
}

// Takes the same list as KDFuzzyDietAllSportsDisp and goes through the same module function; only
// the code differs, 91 here and 99 there.
char* KDFuzzyDietRemoveAllSportsDisp(void* list) {
  return win::GuardExport(kMorvaxModule, __func__, static_cast<char*>(nullptr),
                          [&] { return morvax::ModuleSet().GetAllSports(list, kReleaseText); });
}

// Mind the order: data comes before list here, but GetClientSports takes list before data.
char* KDFuzzyDietGetSportsForCD(CKDPersonInfo* person, CByteBuffer* data, void* list) {
  return win::GuardExport(kMorvaxModule, __func__, static_cast<char*>(nullptr),
                          [&] { return morvax::ModuleSet().GetClientSports(person, list, data, 98); });
}
