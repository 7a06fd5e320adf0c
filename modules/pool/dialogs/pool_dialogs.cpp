#include "modules/pool/dialogs/pool_dialogs.h"

#include <ctime>

#include "common/allergy/al_flags.h"
#include "common/allergy/allergen_groups.h"
#include "common/files/out_file.h"
#include "framework/ansi_literal.h"
#include "framework/exceptions.h"
#include "gui/wnd.h"
#include "modules/pool/dialogs/relation_dlg.h"
#include "modules/pool/dialogs/save_block_dlg.h"
#include "modules/pool/pool_data.h"
#include "modules/pool/pool_module.h"
#include "modules/pool/relation.h"
#include "modules/pool/save_block.h"
#include "pelgra/pelgra.h"
#include "tamsil/tamsil.h"
#include "win/file_find.h"
#include "zentor/zentor.h"

namespace {

constexpr LONG kNoDialog = 3;
constexpr LONG kFileNameSetting = 2;
constexpr LONG kBlockNameSetting = 3;
constexpr LONG kClientAllergies = 1;

LONG Result(INT_PTR answer) { return answer < 0 ? kNoDialog : static_cast<LONG>(answer); }

LONG RelationDialog(CByteBuffer* data, CKDEsser* profile, HWND parent) {
  if (!data || !profile) return kNoDialog;
  CKDRelationCalc calculator(*profile);
  CKDRelation relation = calculator.Current();
  CKDRelation stored;
  if (data->GetSize() != 0 && stored.Read(*data)) relation = stored;
  LONG result;
  {
    CKDRelationDlg dialog(CWnd::FromHandle(parent));
    dialog.SetCalculator(&calculator);
    dialog.SetRelation(&relation);
    result = Result(dialog.DoModal());
  }
  if (result == IDOK) relation.Write(*data);
  if (CKDFuzzy* protein = profile->FindDefinition("ZE")) {
    profile->AddCouplings(FALSE);
    protein->SelectPresentation(0);
  }
  return result;
}

CString Setting(LONG id) {
  char text[260] = {};
  KTGetIniString(id, text, sizeof text);
  return text;
}

// The C run time's texts of now: MM/DD/YY and HH:MM:SS.
void Now(CString& date, CString& time) {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[16] = {};
  std::strftime(text, sizeof text, "%m/%d/%y", &local);
  date = text;
  std::strftime(text, sizeof text, "%H:%M:%S", &local);
  time = text;
}

LONG SaveBlockDialog(const CKDPersonInfo* person, const CKDEsser* profile, HWND parent) {
  if (!profile) return kNoDialog;
  CString name;
  {
    CSaveBlockDlg dialog(CWnd::FromHandle(parent));
    dialog.m_name = Setting(kBlockNameSetting);
    const LONG result = Result(dialog.DoModal());
    if (result != IDOK) return result;
    name = dialog.m_name;
  }
  KTSetIniString(kBlockNameSetting, name);
  const CString file_name = Setting(kFileNameSetting);
  KTSetIniString(kFileNameSetting, file_name);
  const char* caption = T(2200000);
  if (IsReservedBlockFile(file_name)) {
    KAMsgStop(caption, "Der Block wird nicht gesichert: \"" + file_name +
                           "\" ist der Name einer Datei, die ein Modul liest. Bitte w\xE4hlen Sie in den Einstellungen "
                           "(GMO:Save, filename) einen anderen Dateinamen.");
    return IDCANCEL;
  }
  char folder[261] = {};
  KTGetAliasPath(":GMO:", folder);
  const CString path = CString(folder) + file_name + ".F";
  if (!win::FindFiles(folder, std::string(file_name.c_str()) + ".F").empty() &&
      KAMsgQuestion0(caption, "Die Datei " + path + " besteht bereits.\n\nSoll sie ersetzt werden?") != IDYES)
    return IDCANCEL;
  CString date, time;
  Now(date, time);
  COutFile file;
  file.Open(path);
  if (!file.error) WriteProfileBlock(file, *profile, person ? *person : CKDPersonInfo(), name, date, time);
  const bool failed = file.error != 0;
  file.Close();
  if (failed || file.error) {
    KAMsgStop(caption, "Die Datei " + path + " kann nicht geschrieben werden.");
    return IDCANCEL;
  }
  return IDOK;
}

LONG AllergyDialog(CByteBuffer* data, HWND parent) {
  if (!data) return kNoDialog;
  CAlFlags flags;
  flags.SetSelectorBits();
  const std::array<DWORD, 4> words = ReadAllergyWords(data);
  for (int k = 0; k < 4; ++k) flags.m_contains[k] = words[static_cast<size_t>(k)];
  MarkAllergenGroups(flags.m_contains);
  const LONG result = SavenoAlFlagsEx(parent, nullptr, &flags, nullptr, 0, 0, kClientAllergies, 0, 0, 0, 0, -1);
  if (result != IDOK) return result;
  ClearAllergenGroups(flags.m_contains);
  WriteAllergyWords({flags.m_contains[0], flags.m_contains[1], flags.m_contains[2], flags.m_contains[3]}, *data);
  return IDOK;
}

}  // namespace

LONG RunPoolDialog(void* handle, CKDPersonInfo* person, CByteBuffer* data, CKDEsser* profile, HWND parent) {
  try {
    switch (PoolModifierOf(handle)) {
      case NutrientRelation:
        return RelationDialog(data, profile, parent);
      case SaveBlock:
        return SaveBlockDialog(person, profile, parent);
      case Allergies:
        return AllergyDialog(data, parent);
      default:
        return kNoDialog;
    }
  } catch (const CException& error) {
    ReportException(kPoolTag, "DoDialog", &error);
    return kNoDialog;
  }
}
