// The planner is our own program in ":OPT:", started with an argument vector and never through a shell;
// the interactive run starts it through the installation's batch file and returns at once, the headless
// run starts it directly and waits for its end.

#include "run/optimisation_run.h"

#include <strings.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "brunok/engine.h"
#include "brunok/planner.h"
#include "brunok/plot_values.h"
#include "common/fuzzy/person_info.h"
#include "diet/client_diets.h"
#include "diet/esser_assembly.h"
#include "framework/ansi_literal.h"
#include "framework/host_path.h"
#include "library/module_tag.h"
#include "morvax/morvax.h"
#include "tamsil/tamsil.h"
#include "win/export_guard.h"
#include "win/interaction.h"
#include "win/process.h"
#include "zentor/zentor.h"

namespace {

constexpr LONG kErrorTitle = 9000000;       // "Fehler"
constexpr LONG kQuestionTitle = 9300000;    // "Frage"
constexpr LONG kSingleFood = 9609001;       // the question on a protocol of one food
constexpr LONG kSingleRecipe = 9609002;     // ... of one recipe
constexpr LONG kHelpHint = 9609003;         // ... and the help hint after either
constexpr LONG kGeneratingFile = 19933000;  // "Generierung der Datei "
constexpr LONG kPlannerWorking = 19933001;  // "Berechnungsmodul arbeitet. Bitte Warten..."
constexpr LONG kPlannerBatch = 1000011;     // ":OPT:VM_BAT.BAT"
constexpr LONG kSemaphore = 1000013;        // ":OPT:QUILWAIT.TXT"
constexpr LONG kMenuPlanFile = 1300001;     // ":OPT:MENPLAN.MPL"
constexpr LONG kMenuFile = 1300002;         // ":OPT:MENU.MEN"
constexpr LONG kEaterFile = 1300005;        // ":OPT:ESSER.ESS"
constexpr LONG kResultFile = 1300006;       // ":OPT:ESSER.BO"
constexpr LONG kFoodTable = 103003;         // ":BLSSTAMM:BLSDAT.DBF"
constexpr LONG kAnalysisHelpTopic = 9000000;

std::string TrueName(LONG id) {
  char path[261] = {};
  Zentor_Make_True_Filename(T(id), path);
  return path;
}

void DeleteFile(LONG id) {
  const std::string path = TrueName(id);
  if (path.empty()) return;
  std::error_code ignored;
  std::filesystem::remove(framework::HostPath(path), ignored);
}

bool Headless() { return KTGetNTSQLSupressMessages() != 0; }

}  // namespace

namespace morvax {

void Stop(const CString& text, bool quiet) {
  if (Headless()) {
    J(kMorvaxModule, (CString(T(kErrorTitle)) + ": " + text).c_str());
    return;
  }
  if (!quiet) KAMsgStop(T(kErrorTitle), text.c_str());
}

// The key as every other text shows one: its display text, parts separated by blanks, with the session of a
// client's or plan's key.
CString StatusPrefix(const CFK& key) { return CString("Klient: ") + key.GetDisplayTextWithIdent() + ": "; }

}  // namespace morvax

namespace {

using morvax::StatusPrefix;
using morvax::Stop;

void StatusForFile(const CFK& key, LONG file_id) {
  KLMessage((StatusPrefix(key) + T(kGeneratingFile) + TrueName(file_id).c_str()).c_str());
}

// The block's checks, in order; the first that fails shows its message and gives its code.
LONG CheckBlock(HWND owner, CommonBlock& block, LONG plan_flag, bool analysis) {
  const bool quiet = block.spare4 != 0;
  const bool group = block.key.GetTypeChar() == 'F';
  if (!BrunokDoesClientExist(static_cast<LONG>(owner), &block)) {
    Stop("Der Klient wurde nicht gefunden, w\xE4hlen Sie bitte ein anderen.", quiet);
    return morvax::kNoClient;
  }
  const CString form = group ? "Geben Sie bitte im Formular 'Plan-, GV-daten' einen "
                             : "Geben Sie bitte im Formular 'Klientendaten' einen ";
  if (!plan_flag && block.name.IsEmpty()) {
    Stop(form + (group ? "Namen f\xFCr den Plan an." : "Namen f\xFCr den Klienten an."), quiet);
    return morvax::kClientDataInvalid;
  }
  if (block.days <= 0) {
    Stop(form + "Zeitraum f\xFCr die " + (analysis ? "Analyse" : "Optimierung") + " an.", quiet);
    return morvax::kClientDataInvalid;
  }
  if (!block.hasAmount) {
    const CString what = plan_flag ? "Der Plan" : group ? "Die GV-Lebensmittelhilfsliste" : "Das Verzehrsprotokoll";
    Stop(what + " ist leer und kann deshalb nicht " + (analysis ? "analysiert" : "optimiert") + " werden.", quiet);
    return morvax::kNothingToRun;
  }
  return 0;
}

// The variation's 2D count when the foodstuff variation applies to the client; negative when it does not.
LONG VariationCount(const CFK& key, bool& applies) {
  applies = false;
  if (KTGetAllowFSVariationMode() == 0) return -1;
  PlotValues values;
  LONG count = -1;
  if (BrunokGetActualPlotValues(&values) && (values.Count2D > 0 || (values.LM1 && values.LM2))) {
    const CFK client = key;
    if (BrunokGetSetAOVDZPEClientMenu(&client)) {
      const LONG choice_3d = BrunokGet3DChecked(nullptr);
      count = BrunokGet2DChecked(nullptr);
      applies = choice_3d == 2 || count > 0;
    }
  }
  delete values.LM1;
  delete values.LM2;
  return count;
}

// The eater profile of the block's selection and person as the planner's ESSER.ESS; the holder keeps the
// profile written. A refused profile is repaired once (the repaired selection goes into the session and the
// block); what still fails is recorded and ends the run: the planner must not read an older one.
LONG WriteEaterProfile(HWND owner, CommonBlock& block, CKDEsserHolder** holder) {
  StatusForFile(block.key, kEaterFile);
  char folder[261] = {};
  KTGetAliasPath(":GMO:", folder);
  const std::string path = TrueName(kEaterFile);
  const auto write = [&] {
    return KDFuzzyDietFile(folder, block.diet.c_str(), path.c_str(), block.sex, block.age, block.height, block.weight,
                           -1, 0, holder);
  };
  const LONG written = write();
  if (written == 0) return 0;
  // A file that cannot be written says nothing against the selection: the client's stays as it is.
  if (written == morvax::kCannotWrite) {
    E1(kMorvaxModule, "Optimierung1", written, path.c_str());
    return morvax::kEaterProfileFailed;
  }
  const CKDPersonInfo person(block.sex, block.age, block.height, block.weight, -1, 1, nullptr);
  if (morvax::RepairClientSelection(owner, block.key, person, block.diet)) {
    const LONG again = write();
    return again == 0 ? 0 : static_cast<SHORT>(again);
  }
  E1(kMorvaxModule, "Optimierung1", written, path.c_str());
  return morvax::kEaterProfileFailed;
}

// The planner's start: its code, 0 once it runs (interactive) or has ended (headless).
LONG StartPlanner(CommonBlock& block, const morvax::PlannerCommand& command, unsigned wait_ms) {
  // A result left by an earlier run must not pass for this run's.
  DeleteFile(kResultFile);
  std::string program = framework::HostPath(command.program);
  if (!win::IsRegularFile(program) && program.size() > 4 &&
      strcasecmp(program.c_str() + program.size() - 4, ".exe") == 0 &&
      win::IsRegularFile(program.substr(0, program.size() - 4)))
    program.resize(program.size() - 4);
  const long child = win::StartChild(program, command.arguments, framework::HostPath(command.working_folder));
  if (child <= 0) {
    DeleteFile(kSemaphore);
    return morvax::kPlannerStartFailed;
  }
  // The interactive planner goes to the watch unlooked at: a look would reap one that ended at once (on a
  // busy machine it may be done before the look), and the watch, left with no process, would wait out
  // the time limit for a semaphore no one removes.
  if (wait_ms == 0) {
    block.plannerProcess = static_cast<LONG>(child);
    return 0;
  }
  const int ended = win::WaitForChild(child, wait_ms);
  if (ended < 0) {
    DeleteFile(kSemaphore);
    return morvax::kPlannerWaitFailed;
  }
  if (ended == 0) {
    // A planner left running would write its result into a later run.
    win::TerminateChild(child);
    DeleteFile(kResultFile);
    return morvax::kPlannerTimeout;
  }
  block.plannerProcess = 0;
  return 0;
}

// The code of the preparation and start; reported when the step has shown its own message.
LONG Prepare(HWND owner, CommonBlock& block, LONG plan_flag, bool analysis, CKDEsserHolder** holder, LONG intermediate,
             bool& reported) {
  const SHORT limits = analysis ? 0 : 1;
  morvax::SwitchInputs in;
  in.allow_lp = KTGetAllowLPOperator() != 0;
  in.op = block.column35;
  in.curve = block.column43;
  in.lp = block.lp;
  in.sw3 = block.sw3;
  in.analysis = analysis;
  if (plan_flag) {
    const LONG written = KLWriteIntermediateFilesForPLANModul(owner, &block.key, limits, block.spare3);
    if (written == 1) {
      Stop("Noch keine Lebensmittel mit einer Menge > 0 im Plan erfasst.");
      reported = true;
      return morvax::kNothingToRun;
    }
    if (written != 0 && written != 5) return morvax::ConsumptionResultCode(owner, written);
    block.personDays = double(KLGetRecoDaysForActualPlan()) * block.persons;
  }
  StatusForFile(block.key, kMenuPlanFile);
  if (const LONG code = ZentorSchreibe_Menuplan_Datei(block.personDays, block.strengthDistance)) return code;
  if (!plan_flag) {
    StatusForFile(block.key, kMenuFile);
    const LONG written =
        KLWriteIntermediateFilesForTarvolinModul(owner, &block.key, limits, block.spare3, intermediate);
    if (const LONG code = morvax::ConsumptionResultCode(owner, written)) return code;
  }
  if (const LONG code = WriteEaterProfile(owner, block, holder)) return code;
  KLMessage((StatusPrefix(block.key) + T(kPlannerWorking)).c_str());
  in.variation_count = VariationCount(block.key, in.variation);
  const std::vector<std::string> switches = morvax::PlannerSwitches(in);
  const std::string batch = TrueName(kPlannerBatch);
  const std::string food_table = TrueName(kFoodTable);
  if (Headless())
    return StartPlanner(block, morvax::DirectCommand(batch, switches, food_table), morvax::kHeadlessWaitMs);
  if (const LONG code = ZentorSchreibe_Semaphor_Datei(0)) return code;
  return StartPlanner(block, morvax::BatchCommand(batch, switches, food_table), 0);
}

LONG AufrufOptModul(HWND owner, CommonBlock* block, LONG plan_flag, LONG analysis_flag, CKDEsserHolder** holder,
                    LONG intermediate) {
  if (!block) return 0;
  const bool analysis = analysis_flag != 0;
  block->plannerProcess = 0;
  if (const LONG code = CheckBlock(owner, *block, plan_flag, analysis)) return code;
  bool reported = false;
  const LONG code = Prepare(owner, *block, plan_flag, analysis, holder, intermediate, reported);
  if (code != 0 && !reported) {
    const CString text = morvax::RunErrorText(code);
    if (Headless())
      J(kMorvaxModule, text.c_str());
    else
      win::ShowMessageBox(owner, text.c_str(), kMorvaxModule, MB_OK);
  }
  return code;
}

// The folder part of a path with its trailing separator, and the drive in front of it.
struct PathParts {
  std::string drive, folder, name;
};
PathParts SplitPath(const std::string& path) {
  PathParts parts;
  std::string rest = path;
  if (rest.size() >= 2 && rest[1] == ':') {
    parts.drive = rest.substr(0, 2);
    rest = rest.substr(2);
  }
  const std::size_t last = rest.find_last_of("\\/");
  parts.folder = last == std::string::npos ? std::string() : rest.substr(0, last + 1);
  parts.name = last == std::string::npos ? rest : rest.substr(last + 1);
  return parts;
}

std::string WithoutTrailingSeparators(std::string folder) {
  while (folder.size() > 1 && (folder.back() == '\\' || folder.back() == '/')) folder.pop_back();
  return folder;
}

std::string BoundedSwitch(const char* name, double value) {
  const double bounded = std::clamp(value, double(0.1f), double(99.9f));
  char text[32];
  std::snprintf(text, sizeof text, "%s%.2f", name, bounded);
  return text;
}

}  // namespace

namespace morvax {

std::vector<std::string> PlannerSwitches(const SwitchInputs& in) {
  std::string op, curve, variation;
  if (in.allow_lp) {
    static const char* const kOperators[] = {"", "-j", "-h", "-n", "-g", "-o", "-e"};
    if (in.op >= 1 && in.op <= 6) op = kOperators[in.op];
    if (in.curve == 1) curve = "-q";
    if (in.curve == 2) curve = "-p";
  }
  if (op == "-o") op = BoundedSwitch("-o", in.lp);
  if (op == "-e") op = BoundedSwitch("-e", in.sw3);
  if (in.variation) variation = "-v" + std::to_string(std::max<LONG>(in.variation_count, 0));
  std::vector<std::string> words;
  for (const std::string& word : {op, variation, curve, std::string(in.analysis ? "-a" : "-b")})
    if (!word.empty()) words.push_back(word);
  return words;
}

PlannerCommand BatchCommand(const std::string& batch_path, const std::vector<std::string>& switches,
                            const std::string& food_table) {
  const PathParts parts = SplitPath(batch_path);
  PlannerCommand command;
  command.program = batch_path;
  command.arguments = {parts.drive, WithoutTrailingSeparators(parts.folder)};
  command.arguments.insert(command.arguments.end(), switches.begin(), switches.end());
  command.arguments.push_back(food_table);
  command.working_folder = parts.drive + WithoutTrailingSeparators(parts.folder);
  return command;
}

PlannerCommand DirectCommand(const std::string& batch_path, const std::vector<std::string>& switches,
                             const std::string& food_table) {
  const PathParts parts = SplitPath(batch_path);
  PlannerCommand command;
  command.program = parts.drive + parts.folder + "Tarvolin.exe";
  command.arguments = switches;
  command.arguments.push_back(food_table);
  command.working_folder = parts.drive + WithoutTrailingSeparators(parts.folder);
  return command;
}

LONG ConsumptionResultCode(HWND owner, LONG result) {
  switch (result) {
    case 1:
      return 11402;
    case 3:
      return 84000113;
    case 4:
      return 84000114;
    case 2:
    case 5: {
      const CString text = CString(T(result == 2 ? kSingleRecipe : kSingleFood)) + T(kHelpHint);
      if (Headless()) {
        // Nobody answers headless: the run goes on as after "Nein".
        J(kMorvaxModule, text.c_str());
        return 0;
      }
      if (KAMsgQuestion0(T(kQuestionTitle), text.c_str()) != IDYES) return 0;
      KTAufrufHilfe(owner, kAnalysisHelpTopic);
      return result == 2 ? 84000111 : 84000112;
    }
    default:
      return result >= 11 && result <= 14 ? result + 14000 : result;
  }
}

CString RunErrorText(LONG code) {
  struct Entry {
    LONG code;
    const char* text;
  };
  static const Entry kTexts[] = {
      {0, "Kein Fehler"},
      {84000121, "Fehler bei Fuzzy Diet File (ESSER.ESS)"},
      {84001001, "Unbekannter Fehler"},
      {84001002, "Der Verzehr enth\xE4lt keine Eintr\xE4ge und kann nicht optimiert werden"},
      {84001003, "Der Verzehr ist leer und kann nicht optimiert werden"},
      {84001004, "Initialisieren (der Allergene) fehlgeschlagen"},
      {84001005, "Timeout (Tarvolin.exe)"},
      {84001006, "Process Wait Error (Tarvolin.exe)"},
      {84001007, "Process Start Error (Tarvolin.exe)"},
      {84001008, "Klient nicht vorhanden"},
      {84001009, "Empfehlungsgruppe nicht vorhanden"},
      {84001010, "Modifier bzw. Di\xE4t nicht vorhanden"},
      {84001011, "Modifier bzw. Di\xE4t passt nicht zu den Vorg\xE4ngern"},
      {84001012,
       "Klientendaten ung\xFCltig (Alter, Geschlecht, Gr\xF6\xDF"
       "e und Gewicht)"},
      {89000121, "Ser in Bulk (Fehler beim Sichern)"},
  };
  const char* text = "Fehler noch ohne Text";
  for (const Entry& entry : kTexts)
    if (entry.code == code) text = entry.text;
  CString result;
  result.Format("%s, Nr.: %ld", text, code);
  return result;
}

}  // namespace morvax

MORVAX_API LONG KZAufrufOptModul(HWND owner, CommonBlock* block, LONG plan_flag, LONG analysis_flag,
                                 CKDEsserHolder** holder, LONG intermediate) {
  return win::GuardExport(kMorvaxModule, __func__, LONG{84001001},
                          [&] { return AufrufOptModul(owner, block, plan_flag, analysis_flag, holder, intermediate); });
}

MORVAX_API LONG KZGetFError(LONG code, CString* text) {
  return win::GuardExport(kMorvaxModule, __func__, LONG{0}, [&]() -> LONG {
    const CString message = morvax::RunErrorText(code);
    if (text) *text = message;
    return message.IsEmpty() ? 0 : 1;
  });
}
