// The time of one typed ident character at the food level of the insert-by-key dialog, on a generated
// group of 15,000 foods: the request for the new prefix and the rows refilled. Prints
// "ms key_browser_keystroke <median>". Runs on the data root its wrapper makes (saveno_bench_keystroke).
// (A .cc file, so that the library's source glob leaves it out.)

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "brunok/engine.h"
#include "brunok/startup.h"
#include "framework/cstring.h"
#include "gui_display/application.h"
#include "records/recipe_recs.h"
#include "records/search_recs.h"
#include "saveno/saveno.h"
#include "selection/insert_by_key_dialog.h"
#include "selection/key_browser_grid.h"
#include "tables/table_definitions.h"
#include "tamsil/tamsil.h"
#include "templates/template_folders.h"
#include "win/interaction.h"
#include "window/message_loop.h"

namespace {

constexpr int kFoods = 15000;
constexpr int kKeystrokes = 20;

void Drain() {
  while (window::ProcessPendingWork() > 0) {
  }
}

bool MakeTables() {
  KTSetEndOnBDEError(0);
  if (KLBDEInit(1, 1) != 1 || !CreateEveryTable() || !CreateTemplateFolders()) return false;
  if (Brunok_SerClearDatabase(1, nullptr) != 0) return false;
  CProviderRec provider(1);
  provider.FKType = "B";
  provider.FKProvider = "LS";
  provider.ProviderName = "Lebensmittel";
  provider.Insert();
  CArtenRec kind(1);
  kind.FKType = "B", kind.FKProvider = "LS", kind.Art = "Z", kind.Name = "Erzeugt";
  if (!kind.Insert()) return false;
  CGruppenRec group(1);
  group.FKType = "B", group.FKProvider = "LS", group.Art = "Z", group.Gruppe = "1", group.Name = "Viele";
  if (!group.Insert()) return false;
  CBlsKurzRec search(1);
  for (int i = 0; i < kFoods; ++i) {
    char ident[8];
    std::snprintf(ident, sizeof ident, "%05d", i);
    search.FKType = "B", search.FKProvider = "LS", search.Art = "Z", search.Gruppe = "1", search.Ident = ident;
    search.Version = 3;
    search.ST = CString("Lebensmittel ") + ident;
    if (!search.Insert()) return false;
  }
  return true;
}

// Times the keystrokes while the dialog waits for its user: each an ident character at the food level
// and the step back, from the message to the refilled rows.
class TimingSink : public win::RecordingSink {
 public:
  int ModalDialog(const win::DialogRequest& request) override {
    auto* dialog = dynamic_cast<InsertByKeyDialog*>(CWnd::FromHandle(request.window));
    if (!dialog) return RecordingSink::ModalDialog(request);
    const HWND area = dialog->Grid()->Area().m_hWnd;
    for (const char c : std::string("BLSZ1")) {
      ::SendMessage(area, WM_CHAR, static_cast<unsigned char>(c), 1);
      Drain();
    }
    rows = dialog->Grid()->GetRowCount();
    for (int i = 0; i < kKeystrokes; ++i) {
      const auto begin = std::chrono::steady_clock::now();
      // "0" narrows to 10,000 foods, "1" to 5,000.
      ::SendMessage(area, WM_CHAR, static_cast<unsigned char>('0' + i % 2), 1);
      Drain();
      times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count());
      if (dialog->Grid()->TypedIdent().size() != 1) return IDCANCEL;
      ::SendMessage(area, WM_CHAR, '\b', 1);
      Drain();
    }
    return IDCANCEL;
  }
  std::vector<double> times;
  int rows = 0;
};

void Ignore(CPointerArray*, LPARAM) {}

}  // namespace

int main() {
  if (!std::getenv("QUILLAR_BENCH_ROOT")) {
    std::fprintf(stderr, "run saveno_bench_keystroke, which gives the benchmark a data root of its own\n");
    return 1;
  }
  gui::EnsureApplication();
  if (!MakeTables()) {
    std::fprintf(stderr, "the generated food table could not be written\n");
    return 1;
  }
  TimingSink sink;
  {
    win::ScopedInteractionSink scoped(sink);
    SavenoInsertLMByKeyED(0, nullptr, Ignore, 0);
  }
  KLBDEExit();
  if (sink.times.size() != kKeystrokes || sink.rows != kFoods) {
    std::fprintf(stderr, "the food level showed %d rows\n", sink.rows);
    return 1;
  }
  std::sort(sink.times.begin(), sink.times.end());
  std::printf("ms key_browser_keystroke %.2f\n", sink.times[sink.times.size() / 2]);
  return 0;
}
