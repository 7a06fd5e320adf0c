#pragma once
// The widget showing one top-level window of the model: it paints the window's surfaces composed and
// turns its Qt events into the window's messages.

#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

#include "framework/types.h"
#include "gui/surface.h"

namespace gui::detail {

class HostWidget : public QWidget {
 public:
  explicit HostWidget(HWND window);
  ~HostWidget() override;

  HWND window() const { return window_; }
  // Whether the window takes input: the model's enabled state, kept apart from Qt's, which would pass a
  // disabled window's state on to the boxes and dialogs shown over it (their Qt parent).
  bool TakesInput() const { return takes_input_; }
  void SetTakesInput(bool takes) { takes_input_ = takes; }
  // Repaints what changed in the window's picture.
  void ShowChanges();
  // Draws the changes ShowChanges asked for at once, rather than in the toolkit's next pass.
  void PaintChangesNow();

  // Moves and sizes the widget to the window's rectangle without telling the window back.
  void ApplyGeometry(const QRect& rect);
  // The model's place of the window the host last saw or set: a new one is the program's.
  const QRect& LastModelRect() const { return last_model_rect_; }
  void SetLastModelRect(const QRect& rect) { last_model_rect_ = rect; }
  // The place the program last asked for, and the place the host last gave the widget.
  const QRect& LastRequest() const { return last_request_; }
  void SetLastRequest(const QRect& rect) { last_request_ = rect; }
  const QRect& Applied() const { return applied_; }
  // The window manager's frame the host reckoned with when it last kept the window's place.
  const QMargins& MarginsUsed() const { return margins_used_; }
  void SetMarginsUsed(const QMargins& margins) { margins_used_ = margins; }
  // Minimises, maximises or restores the widget as the model has it; the window manager's reports of
  // the change on its way are not taken for the user's.
  void ShowInState(Qt::WindowStates state, bool map = false);
  // A change of state the host asked of the shown widget is on its way: the window manager has not yet
  // announced the frame it gives the widget in the new state (a restored window has the maximised one's
  // until then).
  bool StateChangeOnItsWay() const;
  // The state the host last asked for, and whether the window manager reported the window minimised or
  // restored against it while that change was on its way: that report is looked at once the change is done
  // (it may be the user's), and the host does not ask for the state again meanwhile.
  Qt::WindowStates AskedState() const { return state_asked_for_; }
  bool MinimiseReportAwaited() const {
    return report_awaited_ && ((windowState() ^ state_asked_for_) & Qt::WindowMinimized);
  }
  // The model's state of the window as the host's last pass saw it: the window system's reports are
  // weighed against it.
  void SetStateSeen(Qt::WindowStates state) { state_seen_ = state; }
  // The window system placed the widget since it was last mapped: until then its geometry is what Qt kept
  // of its place before it was hidden.
  bool PlacedSinceMapped() const { return placed_since_mapped_; }

 protected:
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void ReportGeometry();
  void ReportState();
  bool TakingBack();
  // A take-back begins (the window manager maximised the window), or begins again.
  void StartTakingBack();
  // Asks the window system for the host's place again.
  void AskForPlace();
  void LookAtTakeBack();
  void AskPopupPlaceAgainSoon();

  HWND window_;
  WindowPicture picture_;
  QRegion unpainted_;  // asked for by ShowChanges, not drawn yet
  bool takes_input_ = true;
  bool mapping_ = false;
  bool placed_since_mapped_ = true;
  bool applying_ = false;
  QRect last_model_rect_;
  QRect last_request_;
  QRect applied_;
  QMargins margins_used_;
  QElapsedTimer state_asked_;
  Qt::WindowStates state_asked_for_;  // the state of the last ask
  Qt::WindowStates state_seen_;       // the model's state at the host's last pass
  bool report_awaited_ = false;       // a report came during the change asked, looked at once it is done
  bool reassert_pending_ = false;     // a pop-up's place is to be asked again once its configures have come
  int reasserted_ = 0;                // times the place now applied was asked again
  bool taking_back_ = false;
  QTimer take_back_look_;            // once the manager's places have stopped coming
  QElapsedTimer take_back_started_;  // at the manager's last maximise
  QElapsedTimer place_kept_since_;   // the manager's place last changed
  QRect place_seen_;                 // the manager's place seen last
  bool place_confirmed_ = false;     // the last look found the host's place, and no report came since
  bool state_change_shown_ = false;  // the change was asked of a shown widget
  unsigned frames_announced_ = 0;    // the window manager's announcements of its frame before the change
};

}  // namespace gui::detail
