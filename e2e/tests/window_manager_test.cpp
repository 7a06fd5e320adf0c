// The program under a window manager (openbox), at full HD and at a laptop's 1366x768: the frame opens
// maximised into the work area, the forms and the menu stay on the screen and above the frame, and the
// menu's minimise button takes the program away and the window manager's list brings it back whole.

#include <gtest/gtest.h>

#include <chrono>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "client_steps.h"
#include "control_names.h"
#include "driver.h"

namespace {

using namespace e2e;

struct ScreenSize {
  int width, height;
  Manager manager = Manager::kOpenbox;
};

std::string Hex(unsigned long window) {
  char text[32];
  std::snprintf(text, sizeof text, "0x%lx", window);
  return text;
}

class WindowManager : public ::testing::TestWithParam<ScreenSize> {
 protected:
  void SetUp() override {
    if (const std::string missing = MissingTools(GetParam().manager); !missing.empty())
      GTEST_SKIP() << "not installed: " << missing;
  }
  static std::string Size() { return std::to_string(GetParam().width) + "x" + std::to_string(GetParam().height); }
  // Waits until the X window's state (xprop) holds the text, or no longer holds it.
  static bool WaitForState(const XServer& x, unsigned long window, const std::string& text, bool present) {
    return Eventually([&] { return (x.Property(window, "_NET_WM_STATE").find(text) != std::string::npos) == present; },
                      Patience(10000));
  }
  // Waits until the window with its frame lies inside the screen.
  static bool WaitInside(const XServer& x, unsigned long window) {
    return Eventually([&] { return x.Screen().Contains(x.FrameGeometry(window)); }, Patience(5000));
  }
};

// The menu's visible buttons whose rectangles cross, named by their ids; the three window buttons share
// their one-pixel edges by their placement.
std::string OverlappingButtons(const Listing& listing) {
  std::vector<const Window*> shown;
  const Window* menu = listing.TopLevel("Menü");
  if (!menu) return "no menu";
  for (const Window& w : listing.Windows())
    if (&listing.TopOf(w) == menu && w.type == "BUTTON" && listing.Shown(w)) shown.push_back(&w);
  auto window_button = [](int id) { return id >= IDC_MENU_MINIMISE && id <= IDC_MENU_CLOSE; };
  std::string found;
  for (size_t i = 0; i < shown.size(); ++i)
    for (size_t j = i + 1; j < shown.size(); ++j) {
      const Rect& a = shown[i]->rect;
      const Rect& b = shown[j]->rect;
      if (window_button(shown[i]->id) && window_button(shown[j]->id)) continue;
      if (a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom)
        found += std::to_string(shown[i]->id) + "/" + std::to_string(shown[j]->id) + " ";
    }
  return found;
}

void PrintTo(const ScreenSize& size, std::ostream* out) {
  *out << (size.manager == Manager::kMetacity ? "metacity " : "") << size.width << "x" << size.height;
}

std::string SizeName(const ::testing::TestParamInfo<ScreenSize>& info) {
  return std::string(info.param.manager == Manager::kMetacity ? "Metacity" : "") + std::to_string(info.param.width) +
         "x" + std::to_string(info.param.height);
}

INSTANTIATE_TEST_SUITE_P(Screens, WindowManager,
                         ::testing::Values(ScreenSize{1920, 1080}, ScreenSize{1366, 768},
                                           ScreenSize{1366, 768, Manager::kMetacity}),
                         SizeName);

// With the start position setting at its default the frame opens maximised; the client management form
// opens inside the screen with its frame, below the menu's buttons, and its buttons on the screen.
TEST_P(WindowManager, TheFrameOpensMaximisedAndTheClientFormStaysOnTheScreen) {
  XServer x(GetParam().manager, Size());
  Quillar quillar(x, TestRoot("data"));
  const Listing menu = quillar.OpenMenu();
  const unsigned long frame = menu.TopLevel("Quillar")->x_window;
  EXPECT_TRUE(WaitForState(x, frame, "_NET_WM_STATE_MAXIMIZED_HORZ", true)) << x.Property(frame, "_NET_WM_STATE");
  EXPECT_EQ(GetParam().width, x.FrameGeometry(frame).Width());
  // The window model knows where the window manager put the frame: its rectangle is the frame's outer
  // one, caption and borders counted, as the menu and the forms are placed from it.
  const Listing placed = quillar.WaitFor(
      [&](const Listing& l) {
        const Window* f = l.TopLevel("Quillar");
        const Rect real = x.FrameGeometry(frame);
        return f && f->rect.left == real.left && f->rect.top == real.top && f->rect.right == real.right &&
               f->rect.bottom == real.bottom;
      },
      "the frame's real place in the listing");
  EXPECT_TRUE(WaitInside(x, menu.TopLevel("Menü")->x_window));
  quillar.ClickControl("Menü", IDC_MENU_CLIENTS);
  const Listing open = quillar.WaitForWindow("Klientenverwaltung");
  const unsigned long form = open.TopLevel("Klientenverwaltung")->x_window;
  EXPECT_TRUE(WaitInside(x, form)) << "the form's frame at " << x.FrameGeometry(form).left << ","
                                   << x.FrameGeometry(form).top << "," << x.FrameGeometry(form).right << ","
                                   << x.FrameGeometry(form).bottom;
  quillar.Settled();
  x.StillScreenshot(ShotName("form"));
  EXPECT_GE(x.Geometry(form).left, 0);
  EXPECT_TRUE(x.Screen().Contains(x.FrameGeometry(form)));
  EXPECT_TRUE(x.Screen().Contains(x.FrameGeometry(quillar.Current().TopLevel("Menü")->x_window)));
  // The menu stays above frame and form: the form's caption covers none of its buttons.
  const Listing now = quillar.Current();
  const Rect form_frame = x.FrameGeometry(form);
  for (const Window& w : now.Windows())
    if (&now.TopOf(w) == now.TopLevel("Menü") && w.type == "BUTTON" && now.Shown(w)) {
      const Rect& b = w.rect;
      EXPECT_FALSE(b.left < form_frame.right && form_frame.left < b.right && b.top < form_frame.bottom &&
                   form_frame.top < b.bottom)
          << "menu button " << w.id << " at " << Text(b) << " under the form's frame at " << Text(form_frame);
    }
  // The form's controls lie where the listing says: its client area is the X window's.
  const Rect client = x.Geometry(form);
  const Rect listed = now.TopLevel("Klientenverwaltung")->rect;
  EXPECT_TRUE(listed.Contains(client)) << Text(client) << " outside " << Text(listed);
  const Rect list_box = now.Control("Klientenverwaltung", IDC_CC_CLIENT_LIST)->rect;
  EXPECT_TRUE(client.Contains(list_box)) << Text(list_box) << " outside the form's client area " << Text(client);
  // So does its lowest row of buttons, whatever height the window manager's title bar takes: the form lays
  // its rows out in what its client area is, not in what the classic caption would leave.
  for (const int id : {IDC_CC_CUT_CLIENTS, IDC_CC_NEW_CLIENT, IDC_CC_CHANGE_CLIENT, IDC_CC_DELETE_CLIENT,
                       IDC_CC_NEW_SESSION, IDC_CC_DELETE_SESSION}) {
    const Window* button = now.Control("Klientenverwaltung", id);
    ASSERT_NE(nullptr, button) << id;
    EXPECT_TRUE(client.Contains(button->rect))
        << "button " << id << " at " << Text(button->rect) << " outside the form's client area " << Text(client);
    EXPECT_TRUE(x.Screen().Contains(button->rect)) << "button " << id << " at " << Text(button->rect);
  }
  const unsigned long menu_window = now.TopLevel("Menü")->x_window;
  EXPECT_TRUE(x.Above(menu_window, frame));
  EXPECT_TRUE(x.Above(form, frame));
  EXPECT_TRUE(Eventually([&] { return x.Above(menu_window, form); }, Patience(3000)));
  // A click into the form, which the window manager raises, leaves the menu above it: the manager raises
  // the form before it hands the program the click, which the program has handled once it settled.
  const Rect list = now.Control("Klientenverwaltung", IDC_CC_CLIENT_LIST)->rect;
  x.Click(list.CenterX(), list.CenterY());
  quillar.Settled();
  EXPECT_TRUE(Eventually([&] { return x.Above(menu_window, form); }, Patience(3000))) << "after a click into the form";
}

// A window manager may announce a window's frame after the configure that placed it (openbox does so for a
// maximised frame when the machine is busy): the frame's rectangle follows the extents announced last, so
// the menu and the forms are placed from the frame that is there.
TEST(WindowManagerFrame, TheFramesRectangleFollowsExtentsAnnouncedAfterItsPlace) {
  if (const std::string missing = MissingTools(); !missing.empty()) GTEST_SKIP() << "not installed: " << missing;
  XServer x(Manager::kOpenbox, "1366x768");
  Quillar quillar(x, TestRoot("data"));
  const Listing menu = quillar.OpenMenu();
  const unsigned long frame = menu.TopLevel("Quillar")->x_window;
  const auto listed_as_framed = [&](int left, int top, int right, int bottom) {
    return [&x, frame, left, top, right, bottom](const Listing& l) {
      const Window* f = l.TopLevel("Quillar");
      const Rect client = x.Geometry(frame);
      return f && f->rect.left == client.left - left && f->rect.top == client.top - top &&
             f->rect.right == client.right + right && f->rect.bottom == client.bottom + bottom;
    };
  };
  quillar.WaitFor(
      [&](const Listing& l) {
        const Window* f = l.TopLevel("Quillar");
        const Rect real = x.FrameGeometry(frame);
        return f && Text(f->rect) == Text(real);
      },
      "the frame's real place in the listing");
  // Other extents, set as the window manager sets them, with no configure after them.
  x.Client({"xprop", "-id", std::to_string(frame), "-f", "_NET_FRAME_EXTENTS", "32c", "-set", "_NET_FRAME_EXTENTS",
            "3,4,25,6"});
  quillar.WaitFor(listed_as_framed(3, 25, 4, 6), "the frame listed with the extents announced last");
}

// The window manager's maximise of a window: under openbox as a person asks for it, by its window menu
// (Alt+Space) and the menu's "Maximize" (x); under metacity as a task bar or a pager asks any manager,
// by the _NET_WM_STATE message (wmctrl). Waits until the program has taken it back: it heard of the
// maximise (its trace) and the manager has the window in its normal state again. A manager that allows no
// maximise of the window (metacity's of a window with no maximise button) does nothing.
void MaximiseByTheWindowManager(const XServer& x, Quillar& quillar, unsigned long window, Manager manager) {
  const std::string taken_back = "a window manager's maximise taken back: x=" + Hex(window);
  const int before = quillar.TraceCount(taken_back);
  ASSERT_TRUE(ActivateWindow(x, window));
  if (manager == Manager::kOpenbox) {
    const std::set<unsigned long> shown = x.ViewableTopLevels();
    x.Key("alt+space");
    x.WaitForNewTopLevel(shown, "the window manager's window menu");
    x.Key("x");
  } else {
    x.Client({"wmctrl", "-i", "-r", std::to_string(window), "-b", "add,maximized_vert,maximized_horz"});
    if (x.Property(window, "_NET_WM_ALLOWED_ACTIONS").find("_NET_WM_ACTION_MAXIMIZE_HORZ") == std::string::npos) return;
  }
  x.WaitUntil([&] { return quillar.TraceCount(taken_back) > before; }, "the maximise heard of");
  x.WaitUntil(
      [&] { return x.Property(window, "_NET_WM_STATE").find("_NET_WM_STATE_MAXIMIZED_HORZ") == std::string::npos; },
      "the maximise taken back");
}

// The window manager's maximise of the form is taken back: form, menu and frame stay where they were, and
// the listing has the form there too.
void ExpectTheMaximiseTakenBack(const XServer& x, Quillar& quillar, const std::string& caption, unsigned long form,
                                unsigned long menu, unsigned long frame, Manager manager, const std::string& shot) {
  SCOPED_TRACE(caption);
  // The places once the window manager and the program are done with the window's opening.
  quillar.Steady(
      [&] {
        return Text(x.FrameGeometry(form)) + " " + Text(x.FrameGeometry(menu)) + " " + Text(x.FrameGeometry(frame));
      },
      "the places of form, menu and frame");
  const Rect form_before = x.FrameGeometry(form), menu_before = x.FrameGeometry(menu),
             frame_before = x.FrameGeometry(frame);
  ASSERT_NO_FATAL_FAILURE(MaximiseByTheWindowManager(x, quillar, form, manager));
  Eventually([&] { return Text(x.FrameGeometry(form)) == Text(form_before); }, Patience(10000));
  x.Screenshot(ShotName(shot));
  EXPECT_EQ(Text(form_before), Text(x.FrameGeometry(form)));
  EXPECT_EQ(Text(menu_before), Text(x.FrameGeometry(menu)));
  EXPECT_EQ(Text(frame_before), Text(x.FrameGeometry(frame)));
  const Listing now = quillar.Current();
  ASSERT_NE(nullptr, now.TopLevel(caption));
  EXPECT_EQ(Text(form_before), Text(now.TopLevel(caption)->rect)) << "the listing has it there";
}

// The window closed by the window manager's close key, until the listing holds it no more.
void CloseByTheWindowManager(const XServer& x, Quillar& quillar, const std::string& caption, unsigned long window) {
  ASSERT_TRUE(ActivateWindow(x, window));
  x.Key("alt+F4");
  quillar.WaitFor([&](const Listing& l) { return !l.TopLevel(caption) && l.TopLevel("Menü"); },
                  "\"" + caption + "\" closed");
}

// Frame and menu inside the screen, "Sichern" of the third section and "Beenden" on it.
void ExpectFrameAndMenuWithinReach(const XServer& x, Quillar& quillar, unsigned long frame, unsigned long menu) {
  quillar.Steady([&] { return Text(x.FrameGeometry(frame)) + " " + Text(x.FrameGeometry(menu)); },
                 "the places of frame and menu");
  EXPECT_TRUE(x.Screen().Contains(x.FrameGeometry(frame))) << Text(x.FrameGeometry(frame));
  EXPECT_TRUE(x.Screen().Contains(x.FrameGeometry(menu))) << Text(x.FrameGeometry(menu));
  const Rect tab = quillar.Current().Control("Menü", IDC_MENU_TAB_3_CAPTION)->rect;
  x.Click(tab.left + 3, tab.top + 3);
  const Listing shown = quillar.WaitFor(
      [](const Listing& l) {
        const Window* backup = l.Control("Menü", IDC_MENU_BACKUP);
        return backup && l.Shown(*backup) && backup->enabled;
      },
      "\"Sichern\" shown");
  for (const int id : {IDC_MENU_BACKUP, IDC_MENU_EXIT}) {
    const Window* button = shown.Control("Menü", id);
    ASSERT_NE(nullptr, button) << id;
    EXPECT_TRUE(x.Screen().Contains(button->rect)) << id << " at " << Text(button->rect);
  }
}

// A form keeps the place the program gives it under the frame: the window manager's maximise is taken
// back, and frame and menu stay where they were. Closed by the window manager's close key it leaves frame
// and menu on the screen, "Sichern" and "Beenden" within reach.
TEST_P(WindowManager, AFormMaximisedByTheWindowManagerLeavesFrameAndMenuOnTheScreen) {
  XServer x(GetParam().manager, Size());
  Quillar quillar(x, TestRoot("data"));
  const Listing menu = quillar.OpenMenu();
  const unsigned long frame = menu.TopLevel("Quillar")->x_window;
  ASSERT_TRUE(WaitForState(x, frame, "_NET_WM_STATE_MAXIMIZED_HORZ", true));
  quillar.ClickControl("Menü", IDC_MENU_CLIENTS);
  const Listing open = quillar.WaitForWindow("Klientenverwaltung");
  const unsigned long form = open.TopLevel("Klientenverwaltung")->x_window;
  const unsigned long menu_window = open.TopLevel("Menü")->x_window;
  ASSERT_TRUE(WaitInside(x, form));
  ExpectTheMaximiseTakenBack(x, quillar, "Klientenverwaltung", form, menu_window, frame, GetParam().manager,
                             "maximise-taken-back");
  ASSERT_NO_FATAL_FAILURE(CloseByTheWindowManager(x, quillar, "Klientenverwaltung", form));
  x.Screenshot(ShotName("closed"));
  ExpectFrameAndMenuWithinReach(x, quillar, frame, menu_window);
}

// The analysis form and its result page, each maximised by the window manager and closed by it, leave
// frame and menu on the screen, "Sichern" and "Beenden" within reach.
TEST_P(WindowManager, TheAnalysisAndItsResultPageMaximisedAndClosedLeaveFrameAndMenuOnTheScreen) {
  constexpr const char* kAnalysis = "Ergebnis f\xC3\xBCr Verzehr von Klient";
  constexpr const char* kResultPage = "Ergebnis f\xC3\xBCr Analyse: Klient: ";
  XServer x(GetParam().manager, Size());
  Quillar quillar(x, TestRoot("data"));
  NewClientWithHerDiet(x, quillar, "15031990", "1");
  EnterFoodsByKey(x, quillar, {{"C100100", 125}, {"C100200", 150}});
  const unsigned long frame = quillar.Current().TopLevel("Quillar")->x_window;
  const unsigned long menu = quillar.Current().TopLevel("Menü")->x_window;
  ASSERT_TRUE(WaitForState(x, frame, "_NET_WM_STATE_MAXIMIZED_HORZ", true));
  // The window manager's maximise, never the host's. The manager frames a window before it maps it; until
  // the host had heard of that, it took the desktop for one without a manager and gave the frame the
  // program's own rectangle, which ended the maximise, and then asked for it again.
  EXPECT_EQ(0, quillar.TraceCount("maximised by the host: x=" + Hex(frame))) << quillar.Trace();

  quillar.ClickControl("Menü", IDC_MENU_ANALYSIS);
  const Listing analysed = quillar.WaitFor(
      [&](const Listing& l) {
        const Window* f = CaptionStarting(l, kAnalysis);
        return f && l.Control(*f, IDC_ANA_ANALYSIS_MARK) && !l.Control(*f, IDC_ANA_ANALYSIS_MARK)->text.empty();
      },
      "the analysis form with its mark");
  const Window& analysis = *CaptionStarting(analysed, kAnalysis);
  const std::string analysis_caption = analysis.text;
  const unsigned long analysis_window = analysis.x_window;
  ASSERT_TRUE(WaitInside(x, analysis_window));
  ExpectTheMaximiseTakenBack(x, quillar, analysis_caption, analysis_window, menu, frame, GetParam().manager,
                             "analysis-maximise-taken-back");

  // Ctrl+Page Down from the form's list: the result page.
  x.Click(quillar.Current().Control(analysis_caption, IDC_ANA_LIST)->rect);
  x.Key("ctrl+Next");
  const Listing paged =
      quillar.WaitFor([&](const Listing& l) { return CaptionStarting(l, kResultPage) != nullptr; }, "the result page");
  const std::string page_caption = CaptionStarting(paged, kResultPage)->text;
  const unsigned long page = CaptionStarting(paged, kResultPage)->x_window;
  ASSERT_TRUE(WaitInside(x, page));
  ExpectTheMaximiseTakenBack(x, quillar, page_caption, page, menu, frame, GetParam().manager,
                             "page-maximise-taken-back");

  ASSERT_NO_FATAL_FAILURE(CloseByTheWindowManager(x, quillar, page_caption, page));
  x.Screenshot(ShotName("page-closed"));
  if (quillar.Current().TopLevel(analysis_caption)) {
    ASSERT_NO_FATAL_FAILURE(CloseByTheWindowManager(x, quillar, analysis_caption, analysis_window));
  }
  x.Screenshot(ShotName("closed"));
  ExpectFrameAndMenuWithinReach(x, quillar, frame, menu);
  x.Screenshot(ShotName("third-section"));
  quillar.ClickControl("Menü", IDC_MENU_EXIT);
  EXPECT_EQ(0, quillar.WaitForExit());
}

// Forms and the menu are transient for the frame from their first map on; the menu's minimise button
// takes frame, menu and form away, and the window manager's activation (its list of windows, a task bar)
// brings all three back, the frame maximised as it was and the menu above it, the frame the program's one
// entry of a task bar throughout.
TEST_P(WindowManager, MinimiseAndRestoreCarryTheMenuAndTheForm) {
  XServer x(GetParam().manager, Size());
  Quillar quillar(x, TestRoot("data"));
  quillar.OpenMenu();
  quillar.ClickControl("Menü", IDC_MENU_CLIENTS);
  const Listing open = quillar.WaitForWindow("Klientenverwaltung");
  const unsigned long frame = open.TopLevel("Quillar")->x_window;
  const unsigned long form = open.TopLevel("Klientenverwaltung")->x_window;
  const unsigned long menu = open.TopLevel("Menü")->x_window;
  EXPECT_NE(std::string::npos, x.Property(form, "WM_TRANSIENT_FOR").find(Hex(frame)));
  EXPECT_NE(std::string::npos, x.Property(menu, "WM_TRANSIENT_FOR").find(Hex(frame)));
  ASSERT_TRUE(WaitForState(x, frame, "_NET_WM_STATE_MAXIMIZED_HORZ", true));

  quillar.ClickControl("Menü", IDC_MENU_MINIMISE);
  quillar.WaitFor([](const Listing& l) { return !l.TopLevel("Menü") && !l.TopLevel("Klientenverwaltung"); },
                  "menu and form gone with the frame");
  EXPECT_TRUE(WaitForState(x, frame, "_NET_WM_STATE_HIDDEN", true)) << x.Property(frame, "_NET_WM_STATE");
  x.Screenshot(ShotName("minimised"));
  // A task bar shows the program by its frame alone: menu and form ask to be left off it.
  EXPECT_EQ(std::vector<unsigned long>{frame}, x.TaskBarEntries());

  // The window manager's activation, as its list of windows or a task bar asks for it; asked again while
  // the manager declines it (it may take one request for a focus steal).
  const auto all_back = [](const Listing& l) {
    return l.TopLevel("Menü") && l.TopLevel("Klientenverwaltung") && l.TopLevel("Quillar");
  };
  for (int ask = 0; ask < 10 && !all_back(quillar.Current()); ++ask) {
    x.Client({"xdotool", "windowactivate", std::to_string(frame)});
    Eventually([&] { return all_back(quillar.Current()); }, Patience(1000));
  }
  const Listing back = quillar.WaitFor(all_back, "frame, menu and form back");
  EXPECT_TRUE(WaitForState(x, frame, "_NET_WM_STATE_HIDDEN", false));
  EXPECT_TRUE(WaitForState(x, frame, "_NET_WM_STATE_MAXIMIZED_HORZ", true)) << "the frame comes back maximised";
  quillar.Settled();
  x.StillScreenshot(ShotName("restored"));
  EXPECT_TRUE(x.Above(back.TopLevel("Menü")->x_window, frame));
  EXPECT_TRUE(x.Above(back.TopLevel("Klientenverwaltung")->x_window, frame));
  EXPECT_TRUE(x.Screen().Contains(x.FrameGeometry(back.TopLevel("Menü")->x_window)));
  EXPECT_EQ(std::vector<unsigned long>{frame}, x.TaskBarEntries());
}

// The menu's maximise button takes the frame out of its maximised state and back: each time frame and
// menu stay inside the screen, "Beenden" within reach, and a click on it ends the program.
TEST_P(WindowManager, TheFrameLeftMaximisedKeepsFrameAndMenuOnTheScreen) {
  XServer x(GetParam().manager, Size());
  Quillar quillar(x, TestRoot("data"));
  const Listing menu = quillar.OpenMenu();
  const unsigned long frame = menu.TopLevel("Quillar")->x_window;
  ASSERT_TRUE(WaitForState(x, frame, "_NET_WM_STATE_MAXIMIZED_HORZ", true));
  for (const bool maximised : {false, true}) {
    SCOPED_TRACE(maximised ? "maximised again" : "restored");
    quillar.ClickControl("Menü", IDC_MENU_MAXIMISE);
    EXPECT_TRUE(WaitForState(x, frame, "_NET_WM_STATE_MAXIMIZED_HORZ", maximised));
    EXPECT_TRUE(WaitInside(x, frame)) << Text(x.FrameGeometry(frame)) << " in " << quillar.Current().Text();
    const Listing now = quillar.WaitFor(
        [&](const Listing& l) {
          // Laid out for its place: the menu follows the frame in steps, its rectangle and its buttons apart.
          const Window* m = l.TopLevel("Menü");
          const Window* end = l.Control("Menü", IDC_MENU_EXIT);
          return m && end && x.Screen().Contains(x.FrameGeometry(m->x_window)) && m->rect.Contains(end->rect);
        },
        "the menu on the screen, laid out for its place");
    quillar.Settled();
    x.StillScreenshot(ShotName(maximised ? "maximised" : "restored"));
    EXPECT_TRUE(x.Screen().Contains(x.FrameGeometry(frame)));
    const Window* exit = now.Control("Menü", IDC_MENU_EXIT);
    ASSERT_NE(nullptr, exit);
    EXPECT_TRUE(x.Screen().Contains(exit->rect))
        << "Beenden at " << Text(exit->rect) << ", menu at " << Text(now.TopLevel("Menü")->rect) << ", frame at "
        << Text(x.FrameGeometry(frame)) << ", listed " << Text(now.TopLevel("Quillar")->rect);
    EXPECT_TRUE(x.Above(now.TopLevel("Menü")->x_window, frame));
    // Each tab's row lies inside the menu, no button over another, Beenden and Hilfe apart from the row.
    for (const int tab :
         {IDC_MENU_TAB_1_CAPTION, IDC_MENU_TAB_2_CAPTION, IDC_MENU_TAB_3_CAPTION, IDC_MENU_TAB_0_CAPTION}) {
      SCOPED_TRACE(tab);
      quillar.ClickMenuTab(tab);
      const Listing shown = quillar.WaitFor(
          [&](const Listing& l) {
            const Window* first = l.Control("Menü", tab == IDC_MENU_TAB_0_CAPTION   ? IDC_MENU_CLIENTS
                                                    : tab == IDC_MENU_TAB_1_CAPTION ? IDC_MENU_PLANS
                                                    : tab == IDC_MENU_TAB_2_CAPTION ? IDC_MENU_STANDARD_PROTOCOL
                                                                                    : IDC_MENU_SETTINGS);
            return first && l.Shown(*first);
          },
          "the row of tab " + std::to_string(tab));
      x.StillScreenshot(ShotName(std::string(maximised ? "maximised" : "restored") + "-tab-" + std::to_string(tab)));
      EXPECT_EQ("", OverlappingButtons(shown));
      const Rect menu_rect = shown.TopLevel("Menü")->rect;
      for (const Window& w : shown.Windows())
        if (&shown.TopOf(w) == shown.TopLevel("Menü") && w.type == "BUTTON" && shown.Shown(w)) {
          EXPECT_TRUE(menu_rect.Contains(w.rect))
              << "button " << w.id << " at " << Text(w.rect) << " outside the menu at " << Text(menu_rect);
        }
    }
  }
  quillar.ClickControl("Menü", IDC_MENU_EXIT);
  EXPECT_EQ(0, quillar.WaitForExit());
}

}  // namespace
