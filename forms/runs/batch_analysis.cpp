/*
 * Runs the planner over a list of sessions, one at a time, without blocking the menu dialog. A
 * menu code makes the single batch object and starts its first run. A timer then watches the
 * semaphore file, and once that is gone the result is taken over and a posted step code starts the
 * next run. A posted done code ends the batch: it shows the closing text, drops the object and
 * enables the windows again. StartNextRun and FinishRun have to alternate, since the common block
 * lives from one to the other. The last part hands a result's plot files to a workbook.
 */
#include "runs/batch_analysis.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "brunok/analysis_values.h"
#include "brunok/engine.h"
#include "brunok/planner.h"
#include "controls/client_allergy_flags.h"
#include "controls/form_button.h"
#include "framework/host_path.h"
#include "library/forms_state.h"
#include "library/menu_link.h"
#include "menu/client_sessions.h"
#include "menu/menu_dlg.h"
#include "morvax/morvax.h"
#include "progress/progress.h"
#include "saveno/saveno.h"
#include "tamsil/tamsil.h"
#include "win/interaction.h"
#include "win/process.h"
#include "window/message_loop.h"
#include "zentor/zentor.h"

namespace {

namespace fs = std::filesystem;

constexpr WPARAM KM_SHOW_PENDING_MESSAGE = 8;
constexpr WPARAM KM_BATCH_ANALYSIS = 122;
constexpr WPARAM KM_BATCH_STEP = 123;
constexpr WPARAM KM_BATCH_DONE = 124;
constexpr WPARAM KM_BATCH_SELECTED = 131;
// To the progress dialog: it rereads its clients' results.
constexpr WPARAM KM_PROGRESS_REREAD = 132;
constexpr LONG kSemaphoreFile = 1000013;  // ":OPT:QUILWAIT.TXT"
constexpr LONG kQuestionCaption = 9300000;
constexpr LONG kHintCaption = 19100000;
constexpr LONG kErrorCaption = 19000000;
constexpr LONG kPlannerTimeout = 84001005;
constexpr LONG kPlannerEndedBadly = 84001006;
// Five minutes, counted for each run from its own start and not for the batch as a whole.
constexpr std::uint64_t kRunTimeLimitMs = 300000;
// How long the planner's process may outlive its semaphore before it is terminated.
constexpr unsigned kScriptEndMs = 1000;
constexpr LONG kPlot2D = 1300061;
constexpr LONG kPlot3D = 1300062;
constexpr int kMaxWorkbooks = 1000;

// Set from the start command until OnBatchDone or a declined question. Both start commands refuse
// while it is set, and the step, done and timer handlers return early once it is empty, so a late
// message does no harm.
std::unique_ptr<CBatchAnalysis>& TheBatch() {
  static std::unique_ptr<CBatchAnalysis> batch;
  return batch;
}

// The closing text of a batch that ended while the frame was minimised. It is kept outside the
// batch because the batch is gone by the time the text is shown.
CString& Pending() {
  static CString pending;
  return pending;
}

// The open progress dialog of the dialogs library and the sessions it lists.
HWND ProgressDialogWindow() { return SavenoGetVerlaufCWnd(); }

// The keys are copied, so the batch does not depend on the dialog's list afterwards; null entries
// are skipped.
std::vector<CFK> ProgressDialogSessions() {
  std::vector<CFK> keys;
  if (const CPointerArray* list = SavenoGetVerlaufClients())
    for (int i = 0; i < list->GetCount(); ++i)
      if (const auto* key = static_cast<const CFK*>(list->GetAt(i))) keys.push_back(*key);
  return keys;
}

constexpr BatchSelectionSource kProgressDialog{ProgressDialogWindow, ProgressDialogSessions};

// Where a selected batch gets its sessions and which dialog it disables; the progress dialog
// unless SetBatchSelectionSource installed another one.
BatchSelectionSource& Source() {
  static BatchSelectionSource source = kProgressDialog;
  return source;
}

CString Decimal(long value) { return CString(std::to_string(value).c_str()); }

bool InPlanState() { return Forms().menu && Forms().menu->PlanState() == 2; }

// An empty path counts as missing, and so does one that cannot be examined: the error code
// overload answers false instead of throwing.
bool Exists(const char* system_path) {
  std::error_code ignored;
  return *system_path && fs::exists(framework::HostPath(system_path), ignored);
}

CString TrueFileName(LONG alias_text) {
  char path[261] = {};
  Zentor_Make_True_Filename(T(alias_text), path);
  return path;
}

// A semaphore that is already gone is no error, so the outcome is ignored.
void RemoveSemaphore() {
  const CString path = TrueFileName(kSemaphoreFile);
  std::error_code ignored;
  if (!path.IsEmpty()) fs::remove(framework::HostPath(path.c_str()), ignored);
}

// The owner of the batch's boxes: the first window there is.
HWND OwnerOf(std::initializer_list<HWND> windows) {
  // The order of the list is the order of preference; null handles and windows already destroyed
  // are passed over.
  for (const HWND window : windows)
    if (window && ::IsWindow(window)) return window;
  return 0;
}

// Only the shell's own menu dialog has a view to offer. Any other gives 0, which OwnerOf skips.
HWND ViewOf(MenuDialog& menu) {
  const auto* shell_menu = dynamic_cast<CMenuDlg*>(&menu);
  return shell_menu && shell_menu->View() ? shell_menu->View()->GetSafeHwnd() : 0;
}

// The caller passes the session count because it depends on the ending: entries less failed starts
// after a full pass, the index reached after an abort. The elapsed time is read here, so the text
// has to be built while the batch still exists.
CString DoneMessage(const CBatchAnalysis& batch, int sessions) {
  return Decimal(batch.ClientsAnalysed()) + " Klienten mit insgesamt " + Decimal(sessions) +
         " Terminen analysiert in " + batch.ElapsedText() + " min.";
}

// The first run of a batch that was just made: on its way with the bar and the timer, else ended at once.
void StartBatch(MenuDialog& menu) {
  // The caller has already filled TheBatch(). The clock and the progress bar start only after a
  // planner is under way; if none could be started, the done code is posted, so the batch is not
  // destroyed under the caller.
  CBatchAnalysis& batch = *TheBatch();
  if (batch.StartNextRun(&Forms().diet_holder)) {
    batch.start_time_ = CBatchAnalysis::NowSeconds();
    batch.OpenProgress();
    menu.SetTimer(kBatchTimer, kBatchTimerMs);
  } else {
    menu.PostMessage(WM_USER, KM_BATCH_DONE, 0);
  }
}

void OnBatchAllClients(MenuDialog& menu) {
  if (TheBatch()) return;
  // Made before the question is asked, because the counts in the question come from the collected
  // sessions. Without sessions, or on a No, it is dropped again below.
  TheBatch() = std::make_unique<CBatchAnalysis>(menu.ParentFrame());
  CBatchAnalysis& batch = *TheBatch();
  if (batch.CollectSessions() > 0) {
    EnableAllButWindowButtons(0);
    const CString question = "Analyse aller " + Decimal(batch.ClientCount()) + " Klienten mit insgesamt " +
                             Decimal(batch.EntryCount()) + " Terminen.";
    const HWND owner = OwnerOf({menu.ParentFrame(), ViewOf(menu), menu.GetSafeHwnd()});
    if (win::ShowMessageBox(owner, question.c_str(), T(kQuestionCaption), MB_YESNO | MB_ICONQUESTION) == IDYES) {
      // The windows stay disabled on this path; OnBatchDone enables them.
      StartBatch(menu);
      return;
    }
  } else {
    win::ShowMessageBox(menu.GetSafeHwnd(), "Es sind keine Klienten zum Analysieren vorhanden.", T(kHintCaption),
                        MB_OK);
  }
  TheBatch().reset();
  EnableAllButWindowButtons(1);
}

// 1 when a batch began (its end then tells the progress dialog).
LRESULT OnBatchSelected(MenuDialog& menu) {
  if (TheBatch() || !Source().chosen) return 0;
  const std::vector<CFK> chosen = Source().chosen();
  if (chosen.empty()) return 0;
  TheBatch() = std::make_unique<CBatchAnalysis>(menu.ParentFrame());
  CBatchAnalysis& batch = *TheBatch();
  for (const CFK& key : chosen) batch.AddSession(&key);
  EnableAllButWindowButtons(0);
  KLEmptyKUNDENUT(nullptr);
  // The dialog the sessions came from is disabled for the length of the batch, and OnBatchDone
  // enables it again.
  if (Source().window)
    if (const HWND dialog = Source().window(); dialog && ::IsWindow(dialog)) ::EnableWindow(dialog, FALSE);
  // Has to be set before the start, as StartNextRun copies it into the common block of each run.
  batch.selection_ = 1;
  StartBatch(menu);
  return 1;
}

void OnBatchStep(MenuDialog& menu) {
  if (!TheBatch()) return;
  if (TheBatch()->StartNextRun(&Forms().diet_holder)) {
    EnableMenuWindowButtons();
    // OnBatchTimer stopped the timer when the previous run ended, so each new run needs it set
    // again.
    menu.SetTimer(kBatchTimer, kBatchTimerMs);
  } else {
    menu.PostMessage(WM_USER, KM_BATCH_DONE, 0);
  }
}

void OnBatchDone(MenuDialog& menu) {
  if (!TheBatch()) return;
  menu.KillTimer(kBatchTimer);
  CBatchAnalysis& batch = *TheBatch();
  // An abort has already filled in its own text; an empty one means the list was worked through.
  // With 12 entries and 2 failed starts the text reports 10 sessions and adds a sentence about the
  // 2.
  if (batch.message_.IsEmpty()) {
    batch.message_ = DoneMessage(batch, batch.EntryCount() - batch.FailedStarts());
    if (batch.FailedStarts() > 0)
      batch.message_ += " " + Decimal(batch.FailedStarts()) + " Termine konnten nicht analysiert werden.";
  }
  const HWND frame = menu.ParentFrame();
  if (frame && ::IsIconic(frame)) Pending() = batch.message_;
  KLMessage(batch.message_.c_str());
  batch.FreeRemainingSessions();
  batch.CloseProgress();
  // Dropped before the dialog is enabled, since OnBatchSelected refuses a new selection as long as
  // a batch exists.
  TheBatch().reset();
  const HWND dialog = Source().window ? Source().window() : 0;
  if (dialog && ::IsWindow(dialog)) {
    ::EnableWindow(dialog, TRUE);
    ::BringWindowToTop(dialog);
    ::PostMessage(dialog, WM_USER, KM_PROGRESS_REREAD, 0);
  } else {
    EnableAllButWindowButtons(1);
  }
}

void ShowPendingMessage(MenuDialog& menu) {
  if (auto* shell_menu = dynamic_cast<CMenuDlg*>(&menu)) shell_menu->ToggleMaximize();
  if (Pending().IsEmpty()) return;
  KLMessage(Pending().c_str());
  // UpdateProgress writes a counter into the title while the frame is minimised; this puts the
  // program name back.
  if (const HWND frame = menu.ParentFrame()) ::SetWindowText(frame, KTGetProgName());
}

// The planner of the run under way ended without removing its semaphore, or ran out of time: its box
// once, the run passed without a result, and the batch ended with the windows back.
bool EndIfPlannerFailed(MenuDialog& menu) {
  // Called only while the semaphore still exists. A wait of 0 ms merely polls the process: a
  // nonzero answer means it has ended. Otherwise the time since run_started_ms_ decides, and a
  // planner over the limit is terminated first.
  CBatchAnalysis& batch = *TheBatch();
  const long child = batch.PlannerProcess();
  LONG code = 0;
  if (child > 0 && win::WaitForChild(child, 0) != 0) {
    code = kPlannerEndedBadly;
  } else if (window::TheClock().NowMs() - batch.run_started_ms_ >= kRunTimeLimitMs) {
    if (child > 0) win::TerminateChild(child);
    code = kPlannerTimeout;
  }
  if (!code) return false;
  // Stopped before the box opens, so that no tick reports the same failure again while the user
  // reads it.
  menu.KillTimer(kBatchTimer);
  // The planner can no longer remove its semaphore itself; left behind, it would make the next run
  // look busy.
  RemoveSemaphore();
  CString text;
  KZGetFError(code, &text);
  win::ShowMessageBox(OwnerOf({batch.GetProgressWindow(), menu.ParentFrame(), menu.GetSafeHwnd()}), text.c_str(),
                      T(kErrorCaption), MB_OK);
  // Read before FinishRun advances the index, so the failed run is not counted: a failure at index
  // 4 reports 4 sessions.
  const int finished = batch.CurrentIndex();
  batch.FinishRun(nullptr);
  batch.message_ = DoneMessage(batch, finished) + " Abbruch: " + text;
  menu.PostMessage(WM_USER, KM_BATCH_DONE, 0);
  return true;
}

}  // namespace

std::uint64_t CBatchAnalysis::NowSeconds() { return window::TheClock().NowMs() / 1000; }

// Builds the key by which sessions of one client compare equal. The parts are used only with a
// nonblank type and a provider of exactly two nonblank characters, and the last part is blanked. A
// provider such as "A " fails the test, so the key is made from the ident alone with type b.
CFK ClientKeyOfSession(const CFK& session) {
  const char type = session.GetTypeChar();
  const CString provider = session.GetProvider();
  const bool has_parts = type != 0 && type != ' ' && provider.GetLength() == 2 && provider != "  " &&
                         provider[0] != ' ' && provider[1] != ' ';
  CFK client;
  if (has_parts)
    client.SetParts(type, provider, session.GetIdentTrimmed(), "    ");
  else
    client = CFK(session.GetIdentTrimmed().c_str(), 'b');
  return client;
}

CString RunNameOf(const CFK& key) { return key.GetDisplayTextWithIdent(); }

CBatchAnalysis::CBatchAnalysis(HWND owner) : owner_(owner) {}

// Releases the block of a run that was started but not finished.
CBatchAnalysis::~CBatchAnalysis() {
  if (block_) BrunokDeleteCommonBlock(block_);
}

// Stores a copy, so the caller keeps its key. The client count is set to 1 and not raised, however
// many sessions are added; a null key changes nothing and just gets the current count.
int CBatchAnalysis::AddSession(const CFK* key) {
  if (key) {
    entries_.push_back(std::make_unique<CFK>(*key));
    client_count_ = 1;
  }
  return EntryCount();
}

int CBatchAnalysis::CollectSessions() {
  EnableAllWindows(0);
  CPointerArray found;
  int clients = 0;
  CollectClientSessions(&found, true, &clients);
  // The entries take ownership of the collected keys; the list must not free them as well.
  for (int i = 0; i < found.GetCount(); ++i) entries_.emplace_back(static_cast<CFK*>(found.GetAt(i)));
  client_count_ = clients;
  EnableAllWindows(1);
  return EntryCount();
}

// Entries before current_ were freed as their runs passed. The slots stay in the vector, so
// EntryCount keeps its value.
void CBatchAnalysis::FreeRemainingSessions() {
  for (std::size_t i = static_cast<std::size_t>(current_); i < entries_.size(); ++i) entries_[i].reset();
}

long CBatchAnalysis::PlannerProcess() const { return block_ ? block_->plannerProcess : 0; }

// Answers 1 with a planner under way, leaving block_ and current_ in place for FinishRun. An entry
// whose start fails is counted, freed and skipped within the loop, so one call may pass several.
// It answers 0 at the end of the list or when no common block can be had.
int CBatchAnalysis::StartNextRun(CKDEsserHolder** diet) {
  while (current_ < EntryCount()) {
    const CFK entry = *entries_[static_cast<std::size_t>(current_)];
    block_ = BrunokGetCommonBlock(&entry);
    if (!block_) return 0;
    const LONG plan_state = InPlanState() ? 1 : 0;
    block_->planMode = plan_state;
    InitClientAllergyFlags(entry);
    const CFK client = ClientKeyOfSession(entry);
    // Compares with the previous entry only, so the sessions of a client have to be adjacent: A A
    // B counts two clients, A B A three.
    if (client != last_client_) {
      ++clients_analysed_;
      last_client_ = client;
    }
    block_->spare4 = selection_;
    // Taken before the start call, so time spent in that call counts towards the run's limit.
    run_started_ms_ = window::TheClock().NowMs();
    const LONG started = KZAufrufOptModul(owner_, block_, plan_state, run_kind_, diet, 0);
    if (started == 0) return 1;
    // A planner that did not start leaves an older result behind: nothing is read for this entry.
    CString error;
    KZGetFError(started, &error);
    if (!error.IsEmpty()) J("Lintra.DLL", (CString("Batch Analysis Error: ") + error).c_str());
    ++failed_;
    BrunokDeleteCommonBlock(block_);
    block_ = nullptr;
    entries_[static_cast<std::size_t>(current_)].reset();
    ++current_;
  }
  return 0;
}

LONG CBatchAnalysis::FinishRun(CKDEsserHolder** diet) {
  LONG result = 0;
  // Needs the block, so it comes before the block is deleted. With a null diet the result is not
  // read, which is how a failed run is passed over.
  if (diet) result = KZAufrufNachOptModul(block_, run_kind_, diet, 0);
  if (block_) BrunokDeleteCommonBlock(block_);
  block_ = nullptr;
  if (current_ < EntryCount()) entries_[static_cast<std::size_t>(current_)].reset();
  ++current_;
  KDDAOClose();
  return result;
}

// Minutes are not split into hours: 125 seconds give "2:05", 3725 give "62:05". A clock behind the
// start time gives "0:00".
CString CBatchAnalysis::ElapsedText() const {
  const std::uint64_t now = NowSeconds();
  const std::uint64_t seconds = now > start_time_ ? now - start_time_ : 0;
  char text[32];
  std::snprintf(text, sizeof text, "%llu:%02llu", static_cast<unsigned long long>(seconds / 60),
                static_cast<unsigned long long>(seconds % 60));
  return text;
}

// Has to run before FinishRun, which frees the entry named here. The percentage counts the runs
// before this one, cut to a whole number: index 3 of 8 shows 37 percent and "Nr.: 4". The answer
// is the progress bar's, nonzero when the user asked to cancel.
LONG CBatchAnalysis::UpdateProgress() {
  const int n = EntryCount();
  if (n == 0) return 0;
  const int i = current_;
  const int j = i < n - 1 ? i : n - 1;
  const LONG percent = static_cast<LONG>(static_cast<double>(i) / n * 100.0);
  CString name;
  if (const CFK* entry = entries_[static_cast<std::size_t>(j)].get()) name = RunNameOf(*entry);
  const CString text = name + "   Nr.: " + Decimal(j + 1) + " in " + ElapsedText() + " min.";
  const LONG answer = KDProgressBarSet(percent, text.c_str());
  if (owner_ && ::IsWindow(owner_)) {
    const CString title = ::IsIconic(owner_) ? CString(KTGetProgName()) + " - " + Decimal(j + 1) + " / " + Decimal(n)
                                             : CString(KTGetProgName());
    ::SetWindowText(owner_, title.c_str());
  }
  return answer;
}

void CBatchAnalysis::OpenProgress() {
  const CString text =
      "Analyse f\xFCr " + Decimal(client_count_) + " Klienten mit insgesamt " + Decimal(EntryCount()) + " Terminen.";
  KDProgressBarInit(owner_, 1, text.c_str(), "Analysieren...");
}

void CBatchAnalysis::ResetCancel() { KDProgressBarResetAbort(); }

HWND CBatchAnalysis::GetProgressWindow() const { return KDGetProgressBarWindowHandle(); }

void CBatchAnalysis::CloseProgress() { KDProgressBarDestroy(); }

int CBatchAnalysis::IsPlannerRunning() const { return ZentorTeste_Semaphor_Datei(0) ? 1 : 0; }

// A source with neither function brings the progress dialog back.
void SetBatchSelectionSource(const BatchSelectionSource& source) {
  Source() = source.window || source.chosen ? source : kProgressDialog;
}

// Null when no batch is running. The pointer is good only until the batch ends, so it should not
// be kept.
const CBatchAnalysis* RunningBatch() { return TheBatch().get(); }

const CString& PendingBatchMessage() { return Pending(); }

// False leaves the code to the caller. Only the selected batch sets a result other than 0.
bool HandleBatchCode(MenuDialog& menu, WPARAM code, LPARAM, LRESULT& result) {
  result = 0;
  switch (code) {
    case KM_SHOW_PENDING_MESSAGE:
      ShowPendingMessage(menu);
      return true;
    case KM_BATCH_ANALYSIS:
      OnBatchAllClients(menu);
      return true;
    case KM_BATCH_SELECTED:
      result = OnBatchSelected(menu);
      return true;
    case KM_BATCH_STEP:
      OnBatchStep(menu);
      return true;
    case KM_BATCH_DONE:
      OnBatchDone(menu);
      return true;
    default:
      return false;
  }
}

void OnBatchTimer(MenuDialog& menu) {
  if (!TheBatch()) {
    // A tick can still arrive after the batch has ended; it switches the timer off.
    menu.KillTimer(kBatchTimer);
    return;
  }
  CBatchAnalysis& batch = *TheBatch();
  if (batch.IsPlannerRunning()) {
    EndIfPlannerFailed(menu);
    return;
  }
  // The run is over. The timer stays off through the takeover and a possible question, until
  // OnBatchStep starts another run.
  menu.KillTimer(kBatchTimer);
  // The script removes the semaphore as its last step; its process is reaped here.
  if (const long child = batch.PlannerProcess(); child > 0 && win::WaitForChild(child, kScriptEndMs) == 0)
    win::TerminateChild(child);
  const LONG cancel = batch.UpdateProgress();
  // The result is taken over even when the user cancelled, so this run counts as finished.
  batch.FinishRun(&Forms().diet_holder);
  if (!cancel) {
    menu.PostMessage(WM_USER, KM_BATCH_STEP, 0);
    return;
  }
  // FinishRun has advanced the index, so it now equals the number of runs passed: a cancel during
  // the third entry reads 3.
  const int finished = batch.CurrentIndex();
  const CString question = "Abbruch bei Nummer " + Decimal(finished) + " von " + Decimal(batch.EntryCount());
  const HWND owner = OwnerOf({batch.GetProgressWindow(), menu.ParentFrame(), ViewOf(menu), menu.GetSafeHwnd()});
  if (win::ShowMessageBox(owner, question.c_str(), T(kQuestionCaption), MB_YESNO | MB_ICONQUESTION) == IDYES) {
    batch.message_ = DoneMessage(batch, finished) + " analysiert, Abbruch auf Wunsch des Benutzers.";
    menu.PostMessage(WM_USER, KM_BATCH_DONE, 0);
  } else {
    // Clears the bar's cancel state; otherwise the next run would end in the same question.
    batch.ResetCancel();
    batch.message_.Empty();
    menu.PostMessage(WM_USER, KM_BATCH_STEP, 0);
  }
}

// Keeps ASCII letters, digits and hyphens and turns each other character into a hyphen, so the
// length stays the same: "AB 12/3" becomes "AB-12-3". Different run names can end up alike; the
// counter in the workbook name keeps their workbooks apart.
CString PlotFileName(const CString& run_name) {
  std::string name = run_name.c_str();
  for (char& c : name) {
    const bool kept = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '-';
    if (!kept) c = '-';
  }
  return name.c_str();
}

namespace {

void PlotBox(const CString& text) { win::ShowMessageBox(Forms().menu_window, text.c_str(), "", MB_OK); }

// The export's steps between disabling and enabling the windows.
void WritePlotFiles(const CommonBlock& block) {
  const CString two_d = TrueFileName(kPlot2D);
  const CString three_d = TrueFileName(kPlot3D);
  const CString run_name = RunNameOf(block.key);
  const bool has_2d = Exists(two_d.c_str());
  const bool has_3d = Exists(three_d.c_str());
  // One of the two plots is enough; the absent one is marked with 0 in the hand-over file.
  if (!has_2d && !has_3d) return;
  const CString file_name = PlotFileName(run_name);
  CString base = file_name + "-PL0000";
  char word[261] = {};
  KTGetAliasPath(":WORD:", word);
  // Trailing blanks and separators are cut so that the folder name can be appended with exactly
  // one backslash.
  std::string folder = word;
  while (!folder.empty() && (folder.back() == ' ' || folder.back() == '\\' || folder.back() == '/')) folder.pop_back();
  folder += "\\Plot";
  const fs::path host_folder = framework::HostPath(folder.c_str());
  std::error_code error;
  // Creates just the last level, so the folder behind the alias has to exist already.
  if (!fs::is_directory(host_folder, error) && !fs::create_directory(host_folder, error)) {
    PlotBox("Fehler beim Plot Verzeichnis anlegen.");
    return;
  }
  CString workbook = CString(folder.c_str()) + "\\" + base + ".xls";
  // Looks for the first workbook name not yet taken, starting at PL0000. After 1000 steps it has
  // reached PL00RS, and if that is taken too the export gives up.
  for (int made = 0; Exists(workbook.c_str()); ++made) {
    if (made == kMaxWorkbooks) {
      PlotBox(CString("Fehler beim Plot ausgeben, die maximale Anzahl von Dateien ist erreicht: ") + "1000" +
              "\nletzter g\xFCltiger Dateiname: " + workbook);
      return;
    }
    base = NextPlotName(base);
    workbook = CString(folder.c_str()) + "\\" + base + ".xls";
  }
  const CString hand_over = CString(folder.c_str()) + "\\" + file_name + ".txt";
  const fs::path host_hand_over = framework::HostPath(hand_over.c_str());
  if (fs::exists(host_hand_over, error) && !fs::remove(host_hand_over, error)) {
    PlotBox("Kann Datei " + hand_over + " nicht l\xF6schen / neu anlegen, Verzeichnis schreibgesch\xFCtzt?");
    return;
  }
  {
    // The inner block closes the stream, so the file is complete before it is copied below. Binary
    // mode keeps the written line ends as they are.
    std::ofstream out(host_hand_over, std::ios::binary | std::ios::trunc);
    if (!out) {
      PlotBox("Kann die Datei " + hand_over + " nicht anlegen, Verzeichnis schreibgesch\xFCtzt?");
      return;
    }
    out << run_name.c_str() << "\r\n" << workbook.c_str() << "\r\n";
    // Tab-separated: the label, 1 or 0 for present or absent, and the path only when present.
    out << (has_2d ? std::string("2D:\t1\t") + two_d.c_str() : std::string("2D:\t0")) << "\r\n";
    out << (has_3d ? std::string("3D:\t1\t") + three_d.c_str() : std::string("3D:\t0")) << "\r\n";
    out << "Zeitraum:\t" << block.days << "\r\n";
  }
  // The workbook reads the fixed name; one it cannot read must not start it on an older file.
  const CString prepared = CString(folder.c_str()) + "\\PREPPLOTDATA.TXT";
  const fs::path host_prepared = framework::HostPath(prepared.c_str());
  fs::remove(host_prepared, error);
  if (!fs::copy_file(host_hand_over, host_prepared, fs::copy_options::overwrite_existing, error)) {
    PlotBox("Kann die Datei " + prepared + " nicht anlegen, Verzeichnis schreibgesch\xFCtzt?");
    return;
  }
  ZentorStarteExcel("PLOTDATA", "PLOT\\PREPPLOTDATA.TXT");
}

}  // namespace

// Counts up from the right with the digits 0 to 9 followed by A to Z: PL0009 becomes PL000A, and
// PL000Z becomes PL0010 because Z turns to 0 and carries to the left. Any other character reached
// by a carry is simply raised by one. An empty name comes back unchanged.
CString NextPlotName(const CString& name) {
  std::string next = name.str();
  for (std::size_t i = next.size(); i-- > 0;) {
    char& c = next[i];
    if (c == '9') {
      c = 'A';
      return next.c_str();
    }
    if (c == 'Z') {
      c = '0';
      continue;
    }
    ++c;
    return next.c_str();
  }
  return next.c_str();
}

// Does nothing without a block or when the variation mode is not allowed. WritePlotFiles leaves
// early at several points, so the windows are disabled and enabled here, around the call.
void ExportPlotData(const CommonBlock* block) {
  if (!block || !KTGetAllowFSVariationMode()) return;
  EnableAllWindows(0);
  WritePlotFiles(*block);
  EnableAllWindows(1);
}
