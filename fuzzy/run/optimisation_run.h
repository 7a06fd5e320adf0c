#pragma once
// The run of the outside planner for one client: the checks of the common block, the hand-off files in
// their order, the planner's argument vector and its start, and the texts of the run's error codes.

#include <string>
#include <vector>

#include "framework/cstring.h"
#include "framework/types.h"

struct CommonBlock;
class CFK;

namespace morvax {

// The codes of the run that callers and tests name.
inline constexpr LONG kPlannerTimeout = 84001005;
inline constexpr LONG kPlannerWaitFailed = 84001006;
inline constexpr LONG kPlannerStartFailed = 84001007;
inline constexpr LONG kNoClient = 84001008;
inline constexpr LONG kClientDataInvalid = 84001012;
inline constexpr LONG kNothingToRun = 84001003;
inline constexpr LONG kEaterProfileFailed = 84000121;
// The headless run's wait for the planner.
inline constexpr unsigned kHeadlessWaitMs = 10000;

// The switch words of the planner, each without its trailing blank, in the order operator, variation,
// curve, run kind. The variation count is the 2D count when the variation applies, else negative.
struct SwitchInputs {
  bool allow_lp = false;
  SHORT op = 0;
  SHORT curve = 0;
  double lp = 0;
  double sw3 = 0;
  bool analysis = false;
  bool variation = false;
  LONG variation_count = 0;
};
std::vector<std::string> PlannerSwitches(const SwitchInputs& in);

// A program to start: its system path, its argument vector and its working folder.
struct PlannerCommand {
  std::string program;
  std::vector<std::string> arguments;
  std::string working_folder;
};
// The interactive start through the batch file, or the headless start of the planner in its folder.
PlannerCommand BatchCommand(const std::string& batch_path, const std::vector<std::string>& switches,
                            const std::string& food_table);
PlannerCommand DirectCommand(const std::string& batch_path, const std::vector<std::string>& switches,
                             const std::string& food_table);

// The consumption step's result as the run's code: questions for a single recipe (2) or food (5), whose
// Yes ends the run; 1, 3, 4 and 11 to 14 become the run's own codes.
LONG ConsumptionResultCode(HWND owner, LONG result);

// The text of a run's code: its words, ", Nr.: " and the code.
CString RunErrorText(LONG code);

// A stop box titled "Fehler", or its trace line headless; quiet shows nothing.
void Stop(const CString& text, bool quiet = false);
// "Klient: C A0 00000001 0001: ", the prefix of every status line of the run.
CString StatusPrefix(const CFK& key);

}  // namespace morvax
