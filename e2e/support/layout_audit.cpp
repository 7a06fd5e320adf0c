#include "layout_audit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <sstream>
#include <utility>

#include "control_names.h"

namespace e2e {

std::string Corners(const Rect& r) {
  return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
         std::to_string(r.bottom);
}

void ExpectLaidOut(const XServer& x, const Listing& listing, unsigned long window, const std::string& caption) {
  const Rect framed = x.FrameGeometry(window);
  EXPECT_TRUE(x.Screen().Contains(framed)) << caption << " at " << Corners(framed);
  const Window* top = listing.TopLevel(caption);
  if (!top) return;
  // The forms lay their lowest row out to the classic frame's bottom border: it may reach two pixels
  // into the window manager's border below the window's own area.
  Rect client = x.Geometry(window);
  client.bottom += 2;
  for (const Window& w : listing.Windows())
    if (&listing.TopOf(w) == top && &w != top && listing.Shown(w) && w.rect.Width() > 0 && w.rect.Height() > 0) {
      // A control's parent clips it: only what lies inside the window shows.
      const Rect& parent = listing.Windows()[static_cast<size_t>(w.parent)].rect;
      if (w.parent >= 0 && &listing.Windows()[static_cast<size_t>(w.parent)] != top && !parent.Contains(w.rect))
        continue;
      EXPECT_TRUE(client.Contains(w.rect)) << caption << ": control " << w.id << " \"" << w.text << "\" at "
                                           << Corners(w.rect) << " outside the window's area " << Corners(client);
      EXPECT_FALSE(w.cut) << caption << ": the caption of control " << w.id << " \"" << w.text << "\" is cut";
    }
  // Every text it shows is German and shows as it is meant.
  EXPECT_EQ(std::vector<std::string>{}, UntranslatedTexts(listing, *top)) << caption;
  // No two shown controls side by side overlap; one inside the other is a group box or frame round them,
  // and a static without text is a frame line the template draws over its neighbours (the menu's tabs).
  // Known overlaps, left as they are for now: the menu's window buttons stand 17 pixels apart at 18
  // pixels wide, and the BLS extension form's two counts overlap by two pixels. The client search's
  // template lets its street check box and field reach two dialog units below their group box's frame.
  const std::set<std::pair<int, int>> known = {{IDC_MENU_MINIMISE, IDC_MENU_MAXIMISE},
                                               {IDC_MENU_MAXIMISE, IDC_MENU_CLOSE},
                                               {IDC_EXT_TOTAL_COUNT, IDC_EXT_CATEGORY_COUNT},
                                               {4318, 4367},
                                               {4318, 4325},
                                               {4317, 4325}};
  std::vector<const Window*> shown;
  for (const Window& w : listing.Windows())
    if (&listing.TopOf(w) == top && &w != top && listing.Shown(w) && w.rect.Width() > 0 && w.rect.Height() > 0 &&
        !(w.type == "STATIC" && w.text.empty()))
      shown.push_back(&w);
  for (size_t i = 0; i < shown.size(); ++i)
    for (size_t j = i + 1; j < shown.size(); ++j) {
      const Rect& a = shown[i]->rect;
      const Rect& b = shown[j]->rect;
      if (shown[i]->parent != shown[j]->parent || a.Contains(b) || b.Contains(a) ||
          known.count({std::min(shown[i]->id, shown[j]->id), std::max(shown[i]->id, shown[j]->id)}))
        continue;
      const bool overlap = a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
      EXPECT_FALSE(overlap) << caption << ": controls " << shown[i]->id << " \"" << shown[i]->text << "\" at "
                            << Corners(a) << " and " << shown[j]->id << " \"" << shown[j]->text << "\" at "
                            << Corners(b) << " overlap";
    }
}

std::set<unsigned long> ViewableWindows(const XServer& x) { return x.ProgramWindows(); }

std::string NameOf(const XServer& x, unsigned long window) { return x.Name(window); }

unsigned long WaitForNewDialog(const XServer& x, const std::set<unsigned long>& before, const std::string& what) {
  unsigned long found = 0;
  const bool came = Eventually(
      [&] {
        for (const unsigned long id : ViewableWindows(x)) {
          if (before.count(id)) continue;
          if (x.FrameGeometry(id).top < x.Geometry(id).top) {
            found = id;
            return true;
          }
        }
        return false;
      },
      Patience(20000));
  if (came) return found;
  x.Screenshot(ShotName("failed"));
  std::string seen;
  for (const unsigned long id : ViewableWindows(x))
    seen += " \"" + NameOf(x, id) + "\"" + (before.count(id) ? "" : " new") + " at " + Corners(x.FrameGeometry(id)) +
            " own " + Corners(x.Geometry(id)) + ";";
  throw Timeout("waited in vain for the window of " + what + "; the windows:" + seen);
}

void WaitUntilClosed(const XServer& x, unsigned long window, const std::string& what) {
  x.WaitUntil([&] { return !ViewableWindows(x).count(window); }, what + " closed");
}

void ExpectCentredOn(const XServer& x, unsigned long dialog, unsigned long owner, const std::string& caption) {
  constexpr int kShift = 16;
  const Rect own = x.Geometry(dialog);
  const Rect screen = x.Screen();
  const Rect whole = x.Geometry(owner);
  const Rect around{std::max(whole.left, screen.left), std::max(whole.top, screen.top),
                    std::min(whole.right, screen.right), std::min(whole.bottom, screen.bottom)};
  const Rect framed = x.FrameGeometry(dialog);
  // Pushed towards the higher coordinates it touches the low edge, or the other way round.
  const auto centred = [](int centre, int owner_centre, int low, int high, int screen_low, int screen_high) {
    if (std::abs(centre - owner_centre) <= kShift) return true;
    return centre > owner_centre ? low <= screen_low + kShift : high >= screen_high - kShift;
  };
  EXPECT_TRUE(centred(own.CenterX(), around.CenterX(), framed.left, framed.right, screen.left, screen.right) &&
              centred(own.CenterY(), around.CenterY(), framed.top, framed.bottom, screen.top, screen.bottom))
      << caption << " at " << Corners(own) << " is not centred on its owner at " << Corners(around);
}

std::string OpenADialogOfTheForm(const XServer& x, Quillar& quillar, const std::string& form, const std::string& what,
                                 const std::function<void()>& open, unsigned long menu, const std::string& screen,
                                 Placement placement, const DialogCloser& close) {
  SCOPED_TRACE(form + ", " + what);
  const unsigned long form_window = x.WaitForNamed(form);
  const std::set<unsigned long> before = ViewableWindows(x);
  open();
  const unsigned long opened = WaitForNewDialog(x, before, what);
  // The window manager's placing and the program's answer to it.
  quillar.Steady([&] { return Corners(x.FrameGeometry(opened)); }, "the place of the window of " + what);
  const std::string caption = NameOf(x, opened);
  x.Screenshot(ShotName(screen + "-" + what));
  EXPECT_TRUE(x.Above(opened, form_window)) << caption;
  if (placement == Placement::kCentred) ExpectCentredOn(x, opened, form_window, caption);
  ExpectLaidOut(x, quillar.Current(), opened, caption);
  if (close)
    close(caption);
  else
    x.Key("Escape");
  WaitUntilClosed(x, opened, "\"" + caption + "\"");
  // The menu regains its place as soon as the form is active again.
  EXPECT_TRUE(Eventually([&] { return x.Above(menu, form_window); }, Patience(3000)))
      << "the menu above " << form << " after " << caption;
  return caption;
}

namespace {

// A click on the form's button once the form takes clicks again: after a dialog the form gives the windows
// back a moment later (its focus timer), and a click before that goes to a disabled form.
std::function<void()> ClickOnceEnabled(Quillar& quillar, const std::string& form, int id) {
  return [&quillar, form, id] {
    quillar.WaitFor([&](const Listing& l) { return l.TopLevel(form) && l.TopLevel(form)->enabled; }, form + " enabled");
    quillar.ClickControl(form, id);
  };
}

}  // namespace

DialogCloser AnswerNo(Quillar& quillar) {
  return [&quillar](const std::string& caption) { quillar.ClickControl(caption, IDNO); };
}

void OpenEachDialogOfTheForm(const XServer& x, Quillar& quillar, const std::string& form,
                             const std::vector<int>& buttons, unsigned long menu, const std::string& screen,
                             const std::set<int>& placed_by_the_form) {
  std::vector<DialogOpener> openers;
  for (const int id : buttons)
    openers.push_back({std::to_string(id), ClickOnceEnabled(quillar, form, id),
                       placed_by_the_form.count(id) ? Placement::kByTheForm : Placement::kCentred});
  OpenEachDialogOfTheFormBySteps(x, quillar, form, openers, menu, screen);
}

void OpenEachDataDialogOfTheForm(const XServer& x, Quillar& quillar, const std::string& form,
                                 const std::vector<int>& buttons, const std::set<int>& escaped, unsigned long menu,
                                 const std::string& screen, const DialogCloser& close) {
  std::vector<DialogOpener> openers;
  for (const int id : buttons)
    openers.push_back({std::to_string(id), ClickOnceEnabled(quillar, form, id), Placement::kCentred,
                       escaped.count(id) ? DialogCloser{} : close});
  OpenEachDialogOfTheFormBySteps(x, quillar, form, openers, menu, screen);
}

void ExpectTheStatusLineFree(const XServer& x, const Listing& listing, unsigned long window,
                             const std::string& caption) {
  constexpr int kStatusBar = 59393;
  const Window* status = listing.Control("Quillar", kStatusBar);
  if (!status || !listing.Shown(*status)) return;
  const Rect framed = x.FrameGeometry(window);
  const Rect& line = status->rect;
  const bool over =
      framed.left < line.right && line.left < framed.right && framed.top < line.bottom && line.top < framed.bottom;
  EXPECT_FALSE(over) << caption << " at " << Corners(framed) << " covers the frame's status line at " << Corners(line);
}

void OpenEachDialogOfTheFormBySteps(const XServer& x, Quillar& quillar, const std::string& form,
                                    const std::vector<DialogOpener>& openers, unsigned long menu,
                                    const std::string& screen) {
  const unsigned long form_window = x.WaitForNamed(form);
  quillar.Steady([&] { return Corners(x.FrameGeometry(form_window)); }, "the place of " + form);
  ExpectLaidOut(x, quillar.Current(), form_window, form);
  ExpectTheStatusLineFree(x, quillar.Current(), form_window, form);
  for (const DialogOpener& opener : openers)
    OpenADialogOfTheForm(x, quillar, form, opener.name, opener.open, menu, screen, opener.placement, opener.close);
}

void OpenTheDialogOfTheForm(const XServer& x, Quillar& quillar, const std::string& form, const std::string& name,
                            const std::function<void()>& open, unsigned long menu, const std::string& screen) {
  OpenEachDialogOfTheFormBySteps(x, quillar, form, {{name, open}}, menu, screen);
}

}  // namespace e2e
