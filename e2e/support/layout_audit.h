#pragma once
// The layout audit's checks of a window on the desktop: on the screen with its caption, its controls inside
// it, none cut or overlapping another; and the round of a form's buttons, each opening its dialog.

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "driver.h"

namespace e2e {

std::string Corners(const Rect& r);

// The window on the screen with the window manager's frame, its caption included, and each shown control
// of it (when the program's listing holds it) inside the window and on the screen, no caption cut and no
// two side by side overlapping, and each of its texts one a German user should read (UntranslatedTexts).
void ExpectLaidOut(const XServer& x, const Listing& listing, unsigned long window, const std::string& caption);

// The form, the window manager's frame around it included, leaves the shell frame's status line free, so
// that its prompts and hints can be read.
void ExpectTheStatusLineFree(const XServer& x, const Listing& listing, unsigned long window,
                             const std::string& caption);

// The viewable X windows of the desktop's programs, named or not (a box without a caption has no name).
std::set<unsigned long> ViewableWindows(const XServer& x);
std::string NameOf(const XServer& x, unsigned long window);
// The window a button of a form opened: a viewable X window that was not there before and has the window
// manager's frame round it (a tip or a drop list has none).
unsigned long WaitForNewDialog(const XServer& x, const std::set<unsigned long>& before, const std::string& what);
void WaitUntilClosed(const XServer& x, unsigned long window, const std::string& what);

// The dialog's centre at its owner's, the part of the owner on the screen, within a window manager's
// shift; where the screen pushed it aside, it touches the edge it was pushed from.
void ExpectCentredOn(const XServer& x, unsigned long dialog, unsigned long owner, const std::string& caption);

// How the dialog is placed: centred on the form, or by the form on purpose (at a cell, beside a list).
enum class Placement { kCentred, kByTheForm };

// How a dialog is closed again, given its caption; none given: Escape.
using DialogCloser = std::function<void(const std::string& caption)>;
// A question's "Nein", for a box that Escape does not answer (a yes/no question of a deletion).
DialogCloser AnswerNo(Quillar& quillar);

// What `open` does (a click on a button, an entry of a pop-up menu) opens a dialog or box laid out on the
// screen above the form, centred on it unless the form places it, the menu above the form still once Escape
// (or `close`) has closed it again; its screenshot is named by the screen and `what`. Answers the dialog's
// caption.
std::string OpenADialogOfTheForm(const XServer& x, Quillar& quillar, const std::string& form, const std::string& what,
                                 const std::function<void()>& open, unsigned long menu, const std::string& screen,
                                 Placement placement = Placement::kCentred, const DialogCloser& close = {});

// What opens one dialog of a form where no button of its own does (a menu entry, a list's entry): the
// steps, the name its screenshot takes and how the dialog is placed.
struct DialogOpener {
  std::string name;
  std::function<void()> open;
  Placement placement = Placement::kCentred;
  DialogCloser close = {};
};

// Each button of the form opens its dialog or box laid out on the screen above the form, centred on it
// unless the button is among those whose dialog the form places, the menu above the form still; Escape
// closes it again and changes nothing. Screenshots are named by the screen and the button.
void OpenEachDialogOfTheForm(const XServer& x, Quillar& quillar, const std::string& form,
                             const std::vector<int>& buttons, unsigned long menu, const std::string& screen,
                             const std::set<int>& placed_by_the_form = {});
// The same for the buttons whose dialog would change data (a deletion's question, an export's file dialog):
// each is closed by `close` (a question's "Nein") or, for the buttons in `escaped`, by Escape. Run on a data
// root of its own: a button of them may still write.
void OpenEachDataDialogOfTheForm(const XServer& x, Quillar& quillar, const std::string& form,
                                 const std::vector<int>& buttons, const std::set<int>& escaped, unsigned long menu,
                                 const std::string& screen, const DialogCloser& close);
// The same for dialogs that the steps open.
void OpenEachDialogOfTheFormBySteps(const XServer& x, Quillar& quillar, const std::string& form,
                                    const std::vector<DialogOpener>& openers, unsigned long menu,
                                    const std::string& screen);
// The same for one dialog that no button opens but the action (a double click, a key); the name stands for
// the button in the messages and the screenshot's name.
void OpenTheDialogOfTheForm(const XServer& x, Quillar& quillar, const std::string& form, const std::string& name,
                            const std::function<void()>& open, unsigned long menu, const std::string& screen);

}  // namespace e2e
