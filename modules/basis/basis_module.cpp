/*
 * Resolves the loader's opaque handles in one object container and answers for the object found:
 * whether it suits a person and key, what it changes in a key, its profile or its help page.
 * IsOKWith and ModifyKey turn an exception into the answer 0.
 */
#include "modules/basis/basis_module.h"

#include "framework/exceptions.h"
#include "tamsil/tamsil.h"
#include "win/interaction.h"

namespace {

// What the framework's reports do not cover: a box with the entry point's name, or its trace line.
void ReportUnexpected(const char* text) {
  if (BasisIsHeadless())
    J(kBasisTag, text);
  else
    win::ShowMessageBox(0, text, "", MB_OK);
}

}  // namespace

GMOInfoRecord* CBasisModule::GetInfoBlock(const char* folder) {
  try {
    return container_.GetInfoBlock(folder);
  } catch (const CException& error) {
    // The objects and records completed before stay in use.
    ReportException(kBasisTag, "GetInfoBlock", &error);
    return container_.GetInfoBlock(folder);
  }
}

LONG CBasisModule::IsOKWith(void* handle, CKDPersonInfo* person, GMOKey* key) {
  try {
    const CDietObject* object = container_.FindObject(handle);
    // A group, m_modifier 0, is accepted when a section of it fits the person, and the key plays
    // no part. A null object goes on to TestModifier.
    if (object && object->m_modifier == 0) return container_.FindSection(handle, person) ? 1 : 0;
    return container_.TestModifier(handle, person, key) ? 1 : 0;
  } catch (const CException& error) {
    ReportException(kBasisTag, "IsOKWith", &error);
  } catch (...) {
    ReportUnexpected("BASIS::IsOKWith");
  }
  return 0;
}

LONG CBasisModule::ModifyKey(void* handle, CKDPersonInfo* person, GMOKey* key) {
  try {
    // TestModifier has to refuse unknown handles, as the next line dereferences FindObject's
    // result unchecked.
    if (!key || !container_.TestModifier(handle, person, key)) return 0;
    const CDietObject& object = *container_.FindObject(handle);
    key->m_words[0] |= object.m_exclude;
    // The reset comes last, so a bit in both masks ends cleared: a word of 1 with set 6 and reset
    // 2 gives (1 | 6) & ~2 = 5.
    key->m_words[1] = (key->m_words[1] | object.m_set) & ~object.m_reset;
    return 1;
  } catch (...) {
    ReportUnexpected("BASIS::ModifyKey");
  }
  return 0;
}

INT_PTR CBasisModule::Esser(void* handle, CKDPersonInfo* person, CByteBuffer* data, CKDEsser* profile) {
  return esser_.Esser(handle, person, data, profile);
}

LONG CBasisModule::GetHelpID(void* handle) const {
  const CDietObject* object = container_.FindObject(handle);
  return object && object->m_modifier != 0 ? object->m_helpId : -1;
}
