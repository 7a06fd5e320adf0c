#pragma once
// The installed fonts behind the system's face names, and GDI's text metrics from them.

#include <QFont>
#include <QString>
#include <string_view>

#include "framework/gdi_types.h"
#include "gui/dc.h"

namespace gui {

// Makes the Qt application fonts need when the program has none yet (tools, tests).
void EnsureGuiApplication();
// The font for the description; height and width are lfHeight and lfWidth already in device pixels.
QFont QtFont(const LOGFONT& font, int device_height, int device_width, bool antialias);
// The family the face name maps to.
QString FamilyOf(const LOGFONT& font);
// Metrics in device pixels.
TEXTMETRIC MetricsOf(const QFont& font, const LOGFONT& logfont);
// Windows-1252 bytes as Qt text.
QString FromAnsi(std::string_view bytes);

}  // namespace gui
