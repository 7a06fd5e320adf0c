#pragma once
// The batch analysis: one planner run after the other for many sessions, with a progress bar the user
// can cancel between runs and a status message at the end; driven by the menu's codes 122 (all clients),
// 131 (the sessions chosen in the progress dialog), 123 (the next run), 124 (the end) and its timer 123.
// And the plot export of the foodstuff variation mode, which hands a run's plot results to the
// spreadsheet's workbook.

#include <cstdint>
#include <memory>
#include <vector>

#include "common/key/foodstuff_key.h"
#include "framework/cstring.h"
#include "framework/types.h"

struct CommonBlock;
class CKDEsserHolder;
class MenuDialog;

class CBatchAnalysis {
 public:
  explicit CBatchAnalysis(HWND owner);
  ~CBatchAnalysis();
  CBatchAnalysis(const CBatchAnalysis&) = delete;
  CBatchAnalysis& operator=(const CBatchAnalysis&) = delete;

  // A copy of the session key (null only counts); the client count becomes 1. The entry count.
  int AddSession(const CFK* key);
  // Every session of every client whose consumption protocol holds more than one entry.
  int CollectSessions();
  void FreeRemainingSessions();
  // 1 when a run was begun; 0 when no entry is left or no block could be made. An entry whose planner
  // does not start is traced, counted as failed and passed over without reading a result.
  int StartNextRun(CKDEsserHolder** diet);
  // The planner's result read for the run under way, the entry passed.
  LONG FinishRun(CKDEsserHolder** diet);
  // Non-zero when the user asked to cancel.
  LONG UpdateProgress();
  // Minutes since the start and the seconds as two digits ("12:05").
  CString ElapsedText() const;
  void OpenProgress();
  void ResetCancel();
  HWND GetProgressWindow() const;
  void CloseProgress();
  int IsPlannerRunning() const;

  int EntryCount() const { return static_cast<int>(entries_.size()); }
  int CurrentIndex() const { return current_; }
  int ClientsAnalysed() const { return clients_analysed_; }
  int ClientCount() const { return client_count_; }
  int FailedStarts() const { return failed_; }
  const CommonBlock* CurrentBlock() const { return block_; }
  // The run under way's planner, 0 without one.
  long PlannerProcess() const;
  // Seconds, of the window layer's clock.
  static std::uint64_t NowSeconds();

  HWND owner_ = 0;
  int run_kind_ = 1;
  std::uint64_t start_time_ = 0;
  // When the run under way began, for the time limit.
  std::uint64_t run_started_ms_ = 0;
  CString message_;
  int selection_ = 0;

 private:
  std::vector<std::unique_ptr<CFK>> entries_;
  CommonBlock* block_ = nullptr;
  int current_ = 0;
  int clients_analysed_ = 0;
  int client_count_ = 0;
  int failed_ = 0;
  CFK last_client_{nullptr, 'b'};
};

// The client key of a session key: its type, provider and ident with an empty version; else of type b.
CFK ClientKeyOfSession(const CFK& session);
// The run's name of a key: its readable text with the session number.
CString RunNameOf(const CFK& key);

// The progress dialog as the batch sees it: its window and the sessions chosen there. The dialogs
// library's open progress dialog unless a test installs another; an empty source gives that back.
struct BatchSelectionSource {
  HWND (*window)() = nullptr;
  std::vector<CFK> (*chosen)() = nullptr;
};
void SetBatchSelectionSource(const BatchSelectionSource& source);

// The menu's codes and timer of the batch; false for others.
inline constexpr UINT_PTR kBatchTimer = 123;
inline constexpr UINT kBatchTimerMs = 25;
bool HandleBatchCode(MenuDialog& menu, WPARAM code, LPARAM argument, LRESULT& result);
void OnBatchTimer(MenuDialog& menu);
// The batch under way, null without one.
const CBatchAnalysis* RunningBatch();
// The message the code 8 shows while the frame was minimised at the batch's end.
const CString& PendingBatchMessage();

// The plot results of the run to the workbook, with the foodstuff variation mode on.
void ExportPlotData(const CommonBlock* block);
// The file name made of a run's name: its blanks and every character but 0-9, A-Z, a-z and "-" as "-".
CString PlotFileName(const CString& run_name);
// The workbook name after this one: counted up from its last character in 0 to 9, then A to Z, a character
// past Z becoming 0 and carrying to the left (PL0009 gives PL000A, PL000Z gives PL0010).
CString NextPlotName(const CString& name);
