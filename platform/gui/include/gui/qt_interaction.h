#pragma once
// The Qt display of the window layer. This part shows the system's message boxes as Qt boxes with the
// German button texts, their texts converted from Windows-1252; the programs install it as the
// interaction sink when there is a display and the system is not headless.

#include "gui/api.h"
#include "win/interaction.h"

namespace gui {

class GUI_API QtInteractionSink : public win::InteractionSink {
 public:
  int MessageBox(const win::MessageBoxRequest& request) override;
  // Dialog templates are shown by the dialog layer; until one runs here a dialog ends unattended.
  int ModalDialog(const win::DialogRequest& request) override;
};

}  // namespace gui
