// The opening of the client progress dialog for a client of 50 sessions with stored analysis values of
// five nutrients, in a practice of 300 further clients of five sessions each: from the call to the table
// shown. Prints "ms client_progress_open_50 <median>". Runs on the data root its wrapper makes
// (saveno_bench_progress). (A .cc file, so that the library's source glob leaves it out.)

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "brunok/analysis_values.h"
#include "brunok/engine.h"
#include "brunok/startup.h"
#include "common/arrays/growable_arrays.h"
#include "gui_display/application.h"
#include "progress/client_progress_dialog.h"
#include "records/client_key.h"
#include "records/client_recs.h"
#include "saveno/saveno.h"
#include "tables/table_definitions.h"
#include "tamsil/tamsil.h"
#include "templates/template_folders.h"
#include "win/interaction.h"

namespace {

constexpr int kSessions = 50;
constexpr int kOtherClients = 300;
constexpr int kRuns = 7;
const char* const kNutrients[] = {"ZE", "ZF", "ZK", "GJ", "VC"};

CFK ClientKey(int number, const char* session = "    ") {
  char ident[9];
  std::snprintf(ident, sizeof ident, "%08d", number);
  CFK key;
  key.SetParts('C', "01", ident, session);
  return key;
}

bool AddClient(int number, int sessions, CKundeNutRec* results) {
  const ClientParts parts = ClientParts::Of(ClientKey(number));
  CKundeRec client(1);
  client.InitNew(parts.type, parts.provider, parts.number);
  client.Name = "Muster";
  client.Vorname = "Erika";
  client.Anrede = "Frau";
  if (!client.Insert()) return false;
  for (int s = 1; s <= sessions; ++s) {
    char session[5];
    std::snprintf(session, sizeof session, "%04d", s);
    CSitzungRec row(1);
    row.InitNew(parts.SessionKey(session));
    row.Datum = 1262304000 + s * 86400 * 7;
    row.Wert7 = static_cast<SHORT>(480 + s / 4);
    row.Groesse = 1.70;
    row.Gewicht = 80.0 - s * 0.2;
    row.Wert10 = 25.0;
    if (!row.Insert()) return false;
    if (results)
      for (const char* code : kNutrients)
        KLWriteToTableKundeNut(results, ClientKey(number, session), KNutMakeId(code), 100, 90 + s, 0, 0, 0, 0, 0);
  }
  return true;
}

bool MakeTables() {
  KTSetEndOnBDEError(0);
  if (KLBDEInit(1, 1) != 1 || !CreateEveryTable() || !CreateTemplateFolders()) return false;
  if (Brunok_SerClearDatabase(1, nullptr) != 0) return false;
  CKundeNutRec* results = KLOpenKUNDENUT();
  bool ok = AddClient(1, kSessions, results);
  KLCloseKUNDENUT(results);
  for (int c = 0; ok && c < kOtherClients; ++c) ok = AddClient(100 + c, 5, nullptr);
  return ok;
}

// Notes the time at which the dialog waits for its user with its table shown.
class TimingSink : public win::RecordingSink {
 public:
  int ModalDialog(const win::DialogRequest& request) override {
    shown = std::chrono::steady_clock::now();
    if (auto* dialog = dynamic_cast<CDlgClientProgress*>(CWnd::FromHandle(request.window)))
      rows = dialog->Waiting() ? 0 : dialog->Grid()->GetRowCount();
    return IDCANCEL;
  }
  std::chrono::steady_clock::time_point shown;
  int rows = 0;
};

}  // namespace

int main() {
  if (!std::getenv("QUILLAR_BENCH_ROOT")) {
    std::fprintf(stderr, "run saveno_bench_progress, which gives the benchmark a data root of its own\n");
    return 1;
  }
  gui::EnsureApplication();
  if (!MakeTables()) {
    std::fprintf(stderr, "the generated clients could not be written\n");
    return 1;
  }
  KNutSetFlagGlobal(4096, 0);
  for (const char* code : kNutrients) KNutSetFlagAt(code, 4096, 1);
  KTSetProgressSelection(1, 1, 1, 1, 1, 0, 0, 0);
  TimingSink sink;
  std::vector<double> times;
  {
    win::ScopedInteractionSink scoped(sink);
    for (int run = 0; run < kRuns; ++run) {
      CFK key = ClientKey(1);
      CFK previous = key;
      CPointerArray keys, rows;
      const auto begin = std::chrono::steady_clock::now();
      SavenoVerlauf(0, &key, &previous, &keys, &rows);
      if (sink.rows != kSessions) {
        std::fprintf(stderr, "the table showed %d sessions\n", sink.rows);
        return 1;
      }
      times.push_back(std::chrono::duration<double, std::milli>(sink.shown - begin).count());
    }
  }
  KLBDEExit();
  std::sort(times.begin(), times.end());
  std::printf("ms client_progress_open_50 %.2f\n", times[times.size() / 2]);
  return 0;
}
