// The simple optimisation of a stored client's consumption through the planner hand-off of the diet
// library, and the client's allergies that filter its foods.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>

#include "brunok/allergy.h"
#include "brunok/clients.h"
#include "brunok/nutrients.h"
#include "brunok/planner.h"
#include "brunok/results.h"
#include "common/allergy/al_flags.h"
#include "frame/library.h"
#include "morvax/morvax.h"
#include "pelgra/pelgra.h"
#include "store/client_store.h"
#include "tamsil/tamsil.h"
#include "win/process.h"
#include "zentor/zentor.h"

namespace {

constexpr LONG kEmptyConsumption = 84001002;
constexpr LONG kUnknownFailure = 84001001;
constexpr LONG kPlannerTimeout = 84001005;
constexpr LONG kPlannerEndedBadly = 84001006;
constexpr LONG kSemaphore = 0;
constexpr auto kPlannerTimeLimit = std::chrono::seconds(300);
constexpr unsigned kWatchStepMs = 100;
constexpr unsigned kScriptEndMs = 1000;

std::unique_ptr<CAlFlags>& CurrentAllergies() {
  static std::unique_ptr<CAlFlags>& flags = *new std::unique_ptr<CAlFlags>;
  return flags;
}

void RemoveAllergysForAnaOpt() {
  // The bad-flag test keeps the set by pointer: it lets go of it first.
  if (CurrentAllergies()) BrunokSetClientAllergie(nullptr);
  CurrentAllergies().reset();
}

LONG InitAllergysForAnaOpt(const CFK& key) {
  RemoveAllergysForAnaOpt();
  CurrentAllergies() = std::make_unique<CAlFlags>();
  const LONG found = SavenoAlGetClientAllergie(&key, CurrentAllergies().get());
  OrvenalTrace("SavenoAlGetClientAllergie");
  if (found) {
    OrvenalTrace("SavenoAlGetClientAllergie returns TRUE");
    BrunokSetClientAllergie(CurrentAllergies().get());
    OrvenalTrace("nach BrunokSetClientAllergie");
  }
  return found;
}

// Waits for the planner the interactive start left running, as the menu's run watch does: the script
// removes the semaphore as its last step; a planner gone with the semaphore left failed; one past the time
// limit is ended.
LONG WaitForPlanner(CommonBlock& block) {
  const long child = block.plannerProcess;
  block.plannerProcess = 0;
  if (child <= 0) return 0;
  const auto deadline = std::chrono::steady_clock::now() + kPlannerTimeLimit;
  for (;;) {
    if (!ZentorTeste_Semaphor_Datei(kSemaphore)) {
      if (win::WaitForChild(child, kScriptEndMs) == 0) win::TerminateChild(child);
      return 0;
    }
    if (win::WaitForChild(child, kWatchStepMs) != 0) {
      // It may have removed the semaphore just before it ended.
      if (!ZentorTeste_Semaphor_Datei(kSemaphore)) return 0;
      return kPlannerEndedBadly;
    }
    if (std::chrono::steady_clock::now() >= deadline) {
      win::TerminateChild(child);
      return kPlannerTimeout;
    }
  }
}

void RemoveSemaphore() {
  char path[261] = {};
  Zentor_Make_True_Filename(":OPT:QUILWAIT.TXT", path);
  std::remove(path);
}

struct BlockDeleter {
  void operator()(CommonBlock* block) const {
    OrvenalTrace("vor BrunokDeleteCommonBlock");
    BrunokDeleteCommonBlock(block);
    OrvenalTrace("nach BrunokDeleteCommonBlock");
  }
};

void ReadEvaluation(const CFK& key, double& first, double& second) {
  AnalyseErgebnis* result = BrunokGetAnalyseErgebnisPtr(&key);
  if (!result) return;
  if (BrunokGetAnalyseErgebnis(result) == 1) {
    first = result->kestil1;
    second = result->kestil2;
  }
  BrunokDeleteAnalyseErgebnisPtr(result);
}

LONG RunSimpleOptimisation(StoredClient& client, double& first, double& second) {
  LONG distances[3] = {};
  KTGetHammingDistance(distances, 3);
  const CFK& key = client.host.m_key;
  const DatabaseBracket bracket;
  ClientDataRecord record;
  BrunokClientGetData(&key, &record);
  const LONG chosen = std::clamp<LONG>(client.host.m_distanceSwitch, 0, 2);
  record.HammingDistance = static_cast<SHORT>(distances[chosen]);
  record.HammingDistanceChanged = 1;
  BrunokClientPutData(&key, &record, 2);
  if (KLGetNumberOfConsumEntries(&key) == 0) return kEmptyConsumption;
  std::unique_ptr<CommonBlock, BlockDeleter> block(BrunokGetCommonBlock(&key));
  if (!block) return 0;
  block->spare3 = 0;
  CKDEsserHolder* holder = nullptr;
  KLFoodstuffDirtyFK(&key);
  OrvenalTrace("nach InitAllergysForAnaOpt");
  // A client without allergy records is optimised without the allergy filter.
  if (InitAllergysForAnaOpt(key))
    OrvenalTrace("nach InitAllergysForAnaOpt returns TRUE");
  else
    OrvenalTrace("nach InitAllergysForAnaOpt returns FALSE");
  OrvenalTrace("warten auf das Opt Modul...");
  LONG result = KZAufrufOptModul(0, block.get(), 0, 0, &holder, 1);
  if (result == 0) result = WaitForPlanner(*block);
  if (result != 0 && !Headless()) RemoveSemaphore();
  CString ended;
  ended.Format("Modul hat beendet mit %d.", result);
  OrvenalTrace(ended);
  if (result == 0) {
    // A result file that could not be read leaves the tables of an earlier run: nothing is handed out.
    if (KZAufrufNachOptModul(block.get(), 0, &holder, 1) == 1)
      ReadEvaluation(key, first, second);
    else
      result = kUnknownFailure;
  }
  block.reset();
  KDFuzzyDietFreeDAO(0);
  OrvenalTrace("nach KDFuzzyDietFreeDAO");
  BrunokAlClearBadFlagList();
  OrvenalTrace("nach BrunokAlClearBadFlagList");
  KDDAOClose();
  OrvenalTrace("nach KDDAOClose");
  KDFuzzyDietFileRemEsser(&holder);
  OrvenalTrace("nach KDFuzzyDietFileRemEsser");
  RemoveAllergysForAnaOpt();
  OrvenalTrace("nach RemoveAllergysForAnaOpt");
  return result;
}

}  // namespace

ORVENAL_API LONG KZClientVerzehrOptSimple(LONG id, double* first, double* second) {
  return RunExport(__func__, LONG{0}, [&]() -> LONG {
    double values[2] = {0, 0};
    if (first) *first = 0;
    if (second) *second = 0;
    LONG result = 0;
    if (StoredClient* client = FindClient(id)) {
      result = RunSimpleOptimisation(*client, values[0], values[1]);
      OrvenalTrace("nach KX_Hier_DB_Zugriff_Freigeben");
    }
    OrvenalTrace("EinfacheOptimierung ist zu Ende");
    if (first) *first = values[0];
    if (second) *second = values[1];
    return result;
  });
}
