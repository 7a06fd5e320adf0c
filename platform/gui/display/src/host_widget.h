#pragma once
// The widget showing one top-level window of the model: it paints the window's surfaces composed and
// turns its Qt events into the window's messages.

#include <QWidget>

#include "framework/types.h"
#include "gui/surface.h"

namespace gui::detail {

class HostWidget : public QWidget {
 public:
  explicit HostWidget(HWND window);
  ~HostWidget() override;

  HWND window() const { return window_; }
  // Repaints what changed in the window's picture.
  void ShowChanges();

  // Moves and sizes the widget to the window's rectangle without telling the window back.
  void ApplyGeometry(const QRect& rect);

 protected:
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void ReportGeometry();

  HWND window_;
  WindowPicture picture_;
  bool applying_ = false;
};

}  // namespace gui::detail
