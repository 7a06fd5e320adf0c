#pragma once
// The layer's watches of the X connection Qt holds: one filter of a kind for the running application.

#include <QGuiApplication>
#include <memory>

namespace gui::detail {

// The filter of the kind on the X connection of the application that runs, made anew for a new
// application; nullptr on the other platforms, or when the filter finds the connection unusable. The
// filter is made from the connection and tells whether it can work (Usable()).
template <typename Filter>
Filter* XEventFilter() {
  static std::unique_ptr<Filter> filter;
  static const QGuiApplication* made_for = nullptr;
  QGuiApplication* application = qGuiApp;
  if (application != made_for) {
    filter.reset();
    made_for = application;
    auto* x11 = application ? application->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (x11 && x11->connection()) {
      filter = std::make_unique<Filter>(x11->connection());
      if (filter->Usable())
        application->installNativeEventFilter(filter.get());
      else
        filter.reset();
    }
  }
  return filter.get();
}

}  // namespace gui::detail
