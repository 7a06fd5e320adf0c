#pragma once
// A test driver for modal dialogs: when a dialog waits for its user (after OnInitDialog, in an unattended
// run), the next script queued for its template id runs against it: typed keys, clicks, selections and
// commands go to its controls as a person's input would, and the dialog ends with the code its own handlers
// give. A script that leaves the dialog open ends it with the script's answer (IDCANCEL unless told).
// Boxes are recorded and answered as by win::RecordingSink; a dialog no script expects counts as unexpected.

#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "framework/types.h"
#include "gui_controls/api.h"
#include "win/interaction.h"

namespace gui {

class GUI_CONTROLS_API DialogScript {
 public:
  using Step = std::function<void(HWND dialog)>;

  // Focuses the control and types the characters (Windows-1252) one WM_CHAR each.
  DialogScript& Type(int control_id, std::string text);
  // A key pressed and released on the control (focused first), through the dialog's navigation.
  DialogScript& Key(int control_id, UINT virtual_key);
  // A left click in the middle of the control.
  DialogScript& Click(int control_id);
  // A double click on a list box's item (index) or in the middle of another control (index -1).
  DialogScript& DoubleClick(int control_id, int index = -1);
  // Selects the item of a list box (by a click on it) or a combo box (as its drop-down list does).
  DialogScript& Select(int control_id, int index);
  // WM_COMMAND to the dialog as a menu or accelerator sends it.
  DialogScript& Command(int id);
  // Any other step: reading the controls, a check, a screenshot.
  DialogScript& Then(Step step);
  // Saves the dialog's image to the file (its folders are made).
  DialogScript& Screenshot(std::string path);
  DialogScript& AnswerIfOpen(int answer);

  // Runs the steps until the dialog's handlers end it; answers the script's answer.
  int Run(const win::DialogRequest& request) const;

 private:
  std::vector<Step> steps_;
  int answer_ = IDCANCEL;
};

class GUI_CONTROLS_API DialogDriver : public win::RecordingSink {
 public:
  // Queues a script for the next run of the template; runs of one template take their scripts in order.
  gui::DialogScript& Expect(int template_id);
  int ModalDialog(const win::DialogRequest& request) override;
  // Template ids of scripts queued but never run.
  std::vector<int> Unused() const;

 private:
  std::map<int, std::deque<gui::DialogScript>> scripts_;
};

}  // namespace gui
