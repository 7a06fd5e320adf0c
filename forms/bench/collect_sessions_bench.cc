// The time of the batch analysis's scan over 1,000 clients of three sessions with two consumption entries
// each, the median of five scans: "ms collect_sessions_1000" (target under 1500). Runs on the data root its
// wrapper makes (lintra_bench_collect_sessions). (A .cc file, so that the library's source glob leaves it
// out.)

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "brunok/clients.h"
#include "brunok/consumption.h"
#include "brunok/engine.h"
#include "brunok/sessions.h"
#include "brunok/startup.h"
#include "gui_display/application.h"
#include "menu/client_sessions.h"
#include "records/recipe_recs.h"
#include "tamsil/tamsil.h"
#include "win/interaction.h"

namespace {

constexpr int kClients = 1000;
constexpr int kSessions = 3;
constexpr int kScans = 5;

// Returns true only when the write reports 1. The list holds pointers into kept, so kept gets its
// full size first and must live until the write returns.
bool Eat(const CFK& session) {
  CPointerArray rows;
  std::vector<OrderedVerzehrDatenSatz> kept(2);
  const char* const foods[] = {"C100100", "C100200"};
  for (std::size_t i = 0; i < kept.size(); ++i) {
    kept[i].Row.Key.SetParts('B', "LS", foods[i], nullptr);
    kept[i].Row.Amount = 100;
    // Order counts from 1, so the two rows get 1 and 2.
    kept[i].Order = static_cast<LONG>(i + 1);
    rows.Add(&kept[i]);
  }
  return BrunokWriteVerzehr(&session, &rows) == 1;
}

bool Build() {
  CProviderRec category(1);
  category.FKType = "C";
  category.FKProvider = "A0";
  category.ProviderName = "Praxis";
  if (!category.Insert()) return false;
  // The key is passed on as each call left it: Eat and BrunokNewSession work with what
  // BrunokNewClient put there.
  for (int c = 0; c < kClients; ++c) {
    CFK key;
    key.SetParts('C', "A0", nullptr, nullptr);
    if (BrunokNewClient(&key, 1) != 1 || !Eat(key)) return false;
    // Starts at 1 because the new client already counts as its first session: 1 + 2 more gives 3.
    for (int s = 1; s < kSessions; ++s)
      if (BrunokNewSession(&key) != 1 || !Eat(key)) return false;
  }
  return true;
}

}  // namespace

int main() {
  // Checked before the database is opened, so a direct start writes no clients anywhere.
  if (!std::getenv("QUILLAR_BENCH_ROOT")) {
    std::fprintf(stderr, "run lintra_bench_collect_sessions, which gives the benchmark a data root of its own\n");
    return 1;
  }
  gui::EnsureApplication();
  win::RecordingSink sink;
  // Declared after the sink it refers to, so it is destroyed first.
  win::ScopedInteractionSink scoped(sink);
  KTSetEndOnBDEError(0);
  if (KLBDEInit(1, 1) != 1 || BrunokInstallTemplates() != 1 || BrunokCreateMissingTables() != 1) return 1;
  if (!Build()) {
    std::fprintf(stderr, "the clients could not be written\n");
    return 1;
  }
  std::vector<double> times;
  int found = 0;
  for (int i = 0; i < kScans; ++i) {
    CPointerArray sessions;
    int clients = 0;
    const auto begin = std::chrono::steady_clock::now();
    found = CollectClientSessions(&sessions, false, &clients);
    times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count());
    // The scan hands over heap-allocated keys that the caller must delete; this happens after the
    // time is taken, so it does not count.
    for (int s = 0; s < sessions.GetCount(); ++s) delete static_cast<CFK*>(sessions.GetAt(s));
  }
  KLBDEExit();
  // Expects 1000 * 3 = 3000. Only the last scan's count is checked, and a wrong one prints no
  // time.
  if (found != kClients * kSessions) {
    std::fprintf(stderr, "the scan found %d sessions\n", found);
    return 1;
  }
  std::sort(times.begin(), times.end());
  // With five sorted times the index is 5 / 2 = 2, the middle one; an even kScans would give the
  // upper of the two middle times.
  std::printf("ms collect_sessions_1000 %.2f\n", times[times.size() / 2]);
  return 0;
}
