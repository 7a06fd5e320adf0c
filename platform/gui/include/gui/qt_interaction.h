#pragma once
// The Qt display of the window layer. This part shows the system's message boxes as Qt boxes with the
// German button texts, their texts converted from Windows-1252; the programs install it as the
// interaction sink when there is a display and the system is not headless. A box is centred on the part of
// its owner (else the window in front) inside the work area, with its caption there, and kept above it.

#include "gui/api.h"
#include "win/interaction.h"

class QWidget;

namespace gui {

// The property of the display's widgets that holds the window each shows.
inline constexpr const char* kWindowProperty = "quillar_window";
// The property of a box's or dialog's button that holds the answer it gives (IDOK, IDYES, ...), which the
// window listing names as its control id.
inline constexpr const char* kControlIdProperty = "quillar_control_id";
// The shown widget of the window's top-level window (the window in front for 0); nullptr when none.
GUI_API QWidget* ShownWidgetOf(HWND window);
// Moves a Qt dialog being shown (its size fixed) onto the part of its owner's top-level window inside the
// work area, caption and frame there too, as the boxes stand; Qt alone would centre its frame on the owner's
// widget, wherever that lies. Call it from the dialog's show event.
GUI_API void PlaceOnOwner(QWidget& dialog, HWND owner);

class GUI_API QtInteractionSink : public win::InteractionSink {
 public:
  int MessageBox(const win::MessageBoxRequest& request) override;
  // Dialog templates are shown by the dialog layer; until one runs here a dialog ends unattended.
  int ModalDialog(const win::DialogRequest& request) override;
};

}  // namespace gui
