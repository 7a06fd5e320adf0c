/*
 * Runs the dialog that belongs to a pool modifier and carries its result into the modifier's data
 * buffer. RunPoolDialog picks the function by the handle; that function reads the stored state
 * from the buffer, fills the dialog, shows it and stores the answer after IDOK. Saving a block is
 * different: it writes the profile to a file and leaves the buffer alone. Missing arguments that a
 * dialog needs give kNoDialog instead of a dialog.
 */
#include "modules/pool/dialogs/pool_dialogs.h"

#include <ctime>
#include <optional>
#include <vector>

#include "common/allergy/al_flags.h"
#include "common/allergy/allergen_groups.h"
#include "common/files/out_file.h"
#include "framework/ansi_literal.h"
#include "framework/exceptions.h"
#include "gui/wnd.h"
#include "modules/pool/dialogs/energy_dlg.h"
#include "modules/pool/dialogs/further_nutrients_dlg.h"
#include "modules/pool/dialogs/presentation_dlg.h"
#include "modules/pool/dialogs/relation_dlg.h"
#include "modules/pool/dialogs/save_block_dlg.h"
#include "modules/pool/dialogs/switch_dlg.h"
#include "modules/pool/dialogs/work_leisure_dlg.h"
#include "modules/pool/nutrient_switches.h"
#include "modules/pool/pool_data.h"
#include "modules/pool/pool_display.h"
#include "modules/pool/pool_esser.h"
#include "modules/pool/pool_module.h"
#include "modules/pool/relation.h"
#include "modules/pool/save_block.h"
#include "pelgra/pelgra.h"
#include "tamsil/tamsil.h"
#include "win/file_find.h"
#include "zentor/zentor.h"

namespace {

// Differs from IDOK (1) and IDCANCEL (2), so the caller can tell a dialog that did not run from
// one the user cancelled.
constexpr LONG kNoDialog = 3;
constexpr LONG kFileNameSetting = 2;
constexpr LONG kBlockNameSetting = 3;
constexpr LONG kClientAllergies = 1;
constexpr LONG kCaloriesSetting = 10000;
constexpr LONG kPresentationSetting = 10200;
// As parent of PresentationsDialog this value means: apply the stored presentations without
// asking.
const HWND kNoWindow = static_cast<HWND>(-1);

// DoModal returns -1 when the dialog could not be made; that becomes kNoDialog.
LONG Result(INT_PTR answer) { return answer < 0 ? kNoDialog : static_cast<LONG>(answer); }

CString Setting(LONG id) {
  char text[260] = {};
  KTGetIniString(id, text, sizeof text);
  return text;
}

// The dialog edits the switches vector through a pointer, and the data buffer changes only when
// StoreSwitches runs after IDOK. The person matters for kLogo alone, where a missing one is passed
// as age -1.
LONG SwitchDialog(SwitchKind kind, const CKDPersonInfo* person, CByteBuffer* data, CKDEsser* profile,
                  HWND parent) {
  if (!data || !profile || profile->m_definitions.empty()) return kNoDialog;
  std::vector<NutrientSwitch> switches = BuildSwitches(kind, *profile, data);
  LONG result;
  if (kind == SwitchKind::kLogo) {
    CNutrientSwitchDlg dialog(CWnd::FromHandle(parent), person ? person->m_age : SHORT{-1}, profile->m_group);
    dialog.SetSwitches(&switches);
    result = Result(dialog.DoModal());
  } else {
    CNutrientSwitchDlg dialog(CWnd::FromHandle(parent));
    dialog.SetSwitches(&switches);
    result = Result(dialog.DoModal());
  }
  if (result == IDOK) StoreSwitches(kind, switches, *profile, *data);
  return result;
}

// Needs a GJZB definition in the profile, whose m_ref is the requirement shown. The unit is read
// once, so the start value, the dialog and the stored value all use the same one even if the
// setting changes meanwhile.
LONG EnergyChangeDialog(CByteBuffer* data, CKDEsser* profile, HWND parent) {
  const CKDFuzzy* energy = profile ? profile->FindDefinition("GJZB") : nullptr;
  if (!energy || !data) return kNoDialog;
  const bool calories = KTGetIniIntegerSimple(kCaloriesSetting) != 0;
  const EnergyChangeStart start = EnergyChangeStartOf(data, energy->m_ref, calories);
  CEnergyChangeDlg dialog(CWnd::FromHandle(parent));
  dialog.m_requirement = EnergyDisplayText(energy->m_ref);
  dialog.m_calories = calories;
  dialog.m_choice = start.choice;
  dialog.m_value = start.value;
  const LONG result = Result(dialog.DoModal());
  if (result == IDOK) StoreEnergyChange(dialog.m_choice, dialog.m_value, start, calories, *data);
  return result;
}

LONG WorkLeisureDialog(const CKDPersonInfo* person, CByteBuffer* data, CKDEsser* profile, HWND parent) {
  if (!person || !profile || !data) return kNoDialog;
  CWorkLeisureDlg dialog(CWnd::FromHandle(parent), person, ReferenceEnergy(*person, *profile));
  // Without readable stored data the dialog keeps its own starting values.
  if (const std::optional<WorkLeisureData> stored = ReadWorkLeisure(data)) {
    dialog.m_pal = stored->pal;
    dialog.m_sport = stored->sport;
  }
  const LONG result = Result(dialog.DoModal());
  if (result == IDOK) WriteWorkLeisure({dialog.m_pal, dialog.m_sport}, *data);
  return result;
}

LONG FurtherNutrientsDialog(CByteBuffer* data, CKDEsser* profile, HWND parent) {
  if (!data || !profile || profile->m_definitions.empty()) return kNoDialog;
  // Declared before the dialog, which holds a reference to it. The dialog only reports
  // differences; Add and Remove carry them out after IDOK.
  CFurtherNutrientSets sets(*data, *profile);
  CFurtherNutrientsDlg dialog(CWnd::FromHandle(parent), sets);
  const LONG result = Result(dialog.DoModal());
  if (result != IDOK) return result;
  sets.Add(dialog.Added());
  sets.Remove(dialog.Removed());
  return result;
}

// Loads the stored presentation blocks into the profile, lets the user change them and saves the
// result as a difference. With kNoWindow as parent no dialog appears and the result stays IDOK, so
// the stored blocks are applied and written anew. After a cancel the data buffer stays as it was,
// but the profile has the loaded blocks and its couplings are still added.
LONG PresentationsDialog(CByteBuffer* data, CKDEsser* profile, HWND parent) {
  if (!data || !profile) return kNoDialog;
  SortBySortNumber(*profile);
  // Taken after sorting and before the stored blocks are loaded: it is the state the saved
  // difference is measured against.
  const CKDEsser kept(*profile);
  // A block whose entry runs past its end changes nothing.
  if (CKDEsser trial(*profile); trial.LoadPresentationBlocks(*data)) profile->LoadPresentationBlocks(*data);
  LONG result = IDOK;
  CString code = Setting(kPresentationSetting);
  if (parent != kNoWindow) {
    CPDlg dialog(CWnd::FromHandle(parent), profile->m_definitions);
    dialog.m_code = code;
    result = Result(dialog.DoModal());
    code = dialog.m_code;
  }
  if (result == IDOK) {
    // The old blocks can go, because their effect is already in the profile and so is part of the
    // difference from kept.
    data->SetSize(0);
    profile->SavePresentationsDiff(kept, *data);
  }
  KTSetIniString(kPresentationSetting, code);
  profile->AddCouplings(FALSE);
  return result;
}

// Starts from the stored relation if the buffer holds a readable one, otherwise from the profile's
// current shares. The separate variable stored keeps a failed Read from touching relation.
LONG RelationDialog(CByteBuffer* data, CKDEsser* profile, HWND parent) {
  if (!data || !profile) return kNoDialog;
  CKDRelationCalc calculator(*profile);
  CKDRelation relation = calculator.Current();
  CKDRelation stored;
  if (data->GetSize() != 0 && stored.Read(*data)) relation = stored;
  LONG result;
  {
    // The inner block ends the dialog's life before the relation is written and the profile's
    // couplings are added again.
    CKDRelationDlg dialog(CWnd::FromHandle(parent));
    dialog.SetCalculator(&calculator);
    dialog.SetRelation(&relation);
    result = Result(dialog.DoModal());
  }
  if (result == IDOK) relation.Write(*data);
  // Runs after any answer, a cancel included, but only for a profile that has a ZE definition.
  if (CKDFuzzy* protein = profile->FindDefinition("ZE")) {
    profile->AddCouplings(FALSE);
    protein->SelectPresentation(0);
  }
  return result;
}

// The C run time's texts of now: MM/DD/YY and HH:MM:SS.
void Now(CString& date, CString& time) {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  // Both texts take 8 characters and the end mark.
  char text[16] = {};
  std::strftime(text, sizeof text, "%m/%d/%y", &local);
  date = text;
  std::strftime(text, sizeof text, "%H:%M:%S", &local);
  time = text;
}

// Asks for the block's name only; the file name comes from the settings and the folder from the
// alias GMO. The name is remembered as soon as the dialog is confirmed, even if the file is not
// written afterwards. A reserved file name, a refused replacement and a write error all return
// IDCANCEL, so IDOK means the file was written and closed without an error.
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
  // Tested before the path is built, so a file that a module reads is never offered for
  // replacement.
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
  // The error is noted before Close and looked at again after it, so a failure in opening, writing
  // or closing leads to the message.
  const bool failed = file.error != 0;
  file.Close();
  if (failed || file.error) {
    KAMsgStop(caption, "Die Datei " + path + " kann nicht geschrieben werden.");
    return IDCANCEL;
  }
  return IDOK;
}

// Turns the four stored words into allergen flags, shows them and writes them back after IDOK.
// MarkAllergenGroups runs before the dialog and ClearAllergenGroups after it, so the group marks
// serve the display and are taken out before the words are stored.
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

// The handle is resolved inside the try block too, so a CException from there or from a dialog is
// reported and ends as kNoDialog. Exceptions of other types pass through to the caller. An unknown
// modifier also gives kNoDialog.
LONG RunPoolDialog(void* handle, CKDPersonInfo* person, CByteBuffer* data, CKDEsser* profile, HWND parent) {
  try {
    switch (PoolModifierOf(handle)) {
      case OnOff:
        return SwitchDialog(SwitchKind::kOnOff, person, data, profile, parent);
      case WorkLeisure:
        return WorkLeisureDialog(person, data, profile, parent);
      case EnergyChange:
        return EnergyChangeDialog(data, profile, parent);
      case FurtherNutrients:
        return FurtherNutrientsDialog(data, profile, parent);
      case Presentations:
        return PresentationsDialog(data, profile, parent);
      case HeskLogo:
        return SwitchDialog(SwitchKind::kLogo, person, data, profile, parent);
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
