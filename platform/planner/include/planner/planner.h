#pragma once
// The planner stand-in: reads the hand-off files of one run (MENPLAN.MPL, MENU.MEN, REZEPT.REZ,
// SPEISEN.EXT, ESSER.ESS) from its folder and the food table, rates the intake per day under the eater
// profile's fuzzy definitions, optimises the amounts on request and writes ESSER.BO. A run's errors are
// its result, the file's single "ER" line; only a file that cannot be written fails the run.

#include <string>
#include <vector>

#define PLANNER_API __attribute__((visibility("default")))

namespace planner {

// How the ratings join into the mark.
enum class Mark { min_harmonic, harmonic, minimum, geometric, power, swiss };

struct Options {
  bool optimise = false;  // -b; -a analyses
  Mark mark = Mark::min_harmonic;
  double parameter = 0;  // of -o and -e
  short curve = 0;       // -q 1, -p 2, -y 4 with the slopes
  double start_slope = 0, end_slope = 0;
  std::string food_table;  // the last argument
};

// The switches as the run passes them; false with a German message for a word it does not know.
PLANNER_API bool ParseArguments(const std::vector<std::string>& words, Options& options, std::string& message);

// The run's error codes, the "ER" line.
enum Error { kNone = 0, kFileMissing = 1, kUnknownFood = 2, kBadLine = 3, kNothingSwitchedOn = 4 };

inline constexpr double kNoMaximum = 100000;

// A nutrient the intake is rated on: its code (a formula for a derived code), the on/off switch, the limit
// kind and REF, LOW, UPPER, BAD and NULL.
struct Criterion {
  std::string code;
  bool on = false;
  bool limit = false;
  double limits[5] = {};
};

// A food's amounts in g over all days: IST, STEP, HDS, MIN and MAX; its content per 100 g, one value per
// criterion in their order.
struct Portion {
  double ist = 0, step = 0, hds = 0, minimum = 0, maximum = kNoMaximum;
  std::vector<double> content;
};

// A run over foods held in memory: the mark before and after, the distance moved (in HDS, else STEP, per
// day), the amounts after, and per criterion the intake per day and its rating before and after.
struct Rated {
  double mark_before = 0, mark_after = 0, distance = 0;
  std::vector<double> amounts;
  std::vector<double> intake_before, intake_after, rating_before, rating_after;
};

// Rates the foods' amounts (and optimises them within MIN and MAX when options.optimise) as a run over
// hand-off files does; days below 1 count as 1. Throws std::invalid_argument when a food's content does not
// give one value per criterion or no criterion is switched on.
PLANNER_API Rated Rate(const std::vector<Criterion>& criteria, const std::vector<Portion>& foods, double days,
                       const Options& options);

// The text of ESSER.BO for the files in folder; CR LF line ends.
PLANNER_API std::string Plan(const std::string& folder, const Options& options);

// A run's files: ESSER.BO, and the plots of a menu that varies foods. Foods with a "V2 lower upper step"
// line are set together to each amount from lower to upper in steps (both ends when the step is 0), the
// others keep their amounts, and each line of ESSER2D.DAT is the amount and the mark it gives; exactly two
// foods with "V3" lines span a grid, each over its own range, and each line of ESSER3D.DAT is the two
// amounts and the mark. The first line names the varied foods by their aliases ("2D" or "3D" and the
// aliases); fields part by tabs, numbers with a decimal point, CR LF line ends. A plot that is not asked
// for is empty; a range of more than 1000 amounts (3D: 100 a food) takes larger steps.
struct RunFiles {
  std::string result;
  std::string plot_2d, plot_3d;
};
PLANNER_API RunFiles PlanRun(const std::string& folder, const Options& options);
// Writes the plots that are not empty, then ESSER.BO as WriteResult does; false when a file failed.
PLANNER_API bool WriteRunFiles(const std::string& folder, const RunFiles& files);

// Writes folder/ESSER.BO complete under another name and renames it into place; false when it could not.
PLANNER_API bool WriteResult(const std::string& folder, const std::string& text);

// Makes the planner folder ready for runs: the script "VM_BAT.BAT" (drive, folder, the switches and the
// food table; it runs "Tarvolin" in the folder and removes QUILWAIT.TXT only when the planner ended with 0)
// and "Tarvolin", a link to the program. A script or a program file already there stays; a link is
// pointed at the program again. False when the folder could not be made ready.
PLANNER_API bool InstallInto(const std::string& folder, const std::string& program);

// Bounds of the optimisation: a move must gain this much, and no run makes more moves.
constexpr double kLeastGain = 1e-9;
constexpr int kMostMoves = 10000;

}  // namespace planner
