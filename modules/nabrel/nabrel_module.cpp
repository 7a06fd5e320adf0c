/*
 * Fills the module's information record and runs its dialog through an installed function pointer.
 * DoDialog lends the profile a symbol table for the length of the call and takes it away again on
 * success and on a caught CException.
 */
#include "modules/nabrel/nabrel_module.h"

#include <cstring>

#include "framework/exceptions.h"
#include "modules/nabrel/recommendation_settings.h"
#include "tamsil/tamsil.h"
#include "zentor/zentor.h"

namespace {

RecommendationDialogRunner& DialogRunner() {
  static RecommendationDialogRunner runner = nullptr;
  return runner;
}

}  // namespace

void SetRecommendationDialogRunner(RecommendationDialogRunner runner) { DialogRunner() = runner; }

CNabrelModule::CNabrelModule() {
  record_.m_kind = kGMOInfoKind;
  record_.m_version = 1;
  record_.m_code = kNabrelModifierId;
  record_.m_sort = 0x7FFFFFFF;
  record_.m_modifier = 1;
  record_.m_hasDialog = 1;
  record_.m_needsProfile = 1;
  // The copy stops one short of the field, and the zero-initialised record supplies the terminator
  // for a long name.
  std::strncpy(record_.m_name, T(2800000), kGMONameSize - 1);
  RecommendationSettings().Read();
}

void GiveSymbolTable(CKDEsser& profile) {
  profile.m_symbols = std::make_unique<CEvaluatingSymbolTableWithEsser>(&profile.m_definitions);
  if (!profile.m_symbolDefinitions) return;
  for (const CKDSymbolRecord& record : profile.m_symbolDefinitions->records)
    profile.m_symbols->AddEntry(record.name, record.formula, record.value);
  // The value tables are moved, not copied, so the profile's symbol definitions hold none
  // afterwards; clear() makes that state definite.
  profile.m_symbols->SetTables(std::move(profile.m_symbolDefinitions->tables));
  profile.m_symbolDefinitions->tables.clear();
}

LONG CNabrelModule::DoDialog(CKDPersonInfo* person, CByteBuffer* buffer, CKDEsser* profile, const char* selection,
                             HWND parent) {
  if (!profile) return 3;
  try {
    GiveSymbolTable(*profile);
    // Without an installed runner the answer is 3, as for a missing profile.
    const LONG result = DialogRunner() ? DialogRunner()(*profile, person, buffer, selection, parent) : 3;
    profile->m_symbols.reset();
    return result;
  } catch (const CException& error) {
    profile->m_symbols.reset();
    ReportException(kNabrelTag, "DoDialog", &error);
    return 3;
  }
}
