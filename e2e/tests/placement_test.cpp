// Drop lists and dialogs under a window manager (openbox, and metacity on the laptop's screen), on a full-HD
// screen and on a laptop's: a combo box's list is a pop-up the window manager neither frames nor manages;
// dialogs and their boxes open inside the screen with their title bar on it, centred on their window.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ostream>
#include <string>

#include "control_names.h"
#include "driver.h"

namespace {

using namespace e2e;

struct Screen {
  const char* name;
  const char* size;
  int width, height;
  Manager manager = Manager::kOpenbox;
};

void PrintTo(const Screen& screen, std::ostream* out) { *out << screen.size; }

const Screen kScreens[] = {{"FullHd", "1920x1080", 1920, 1080},
                           {"Laptop", "1366x768", 1366, 768},
                           {"MetacityLaptop", "1366x768", 1366, 768, Manager::kMetacity}};

const char kEditor[] = "Lebensmittelfilter: Editor: ";
const char kResult[] = "Lebensmittelfilter: Ergebnis";
const char kRestore[] = "Datenimport, Rücksicherung";

std::string Id(unsigned long window) { return std::to_string(window); }

bool OverrideRedirect(const XServer& x, unsigned long window) {
  return x.Client({"xwininfo", "-id", Id(window)}).find("Override Redirect State: yes") != std::string::npos;
}

// Its parent is the root window: no window manager's frame holds it.
bool Unframed(const XServer& x, unsigned long window) {
  const std::string tree = x.Client({"xwininfo", "-tree", "-id", Id(window)});
  const size_t at = tree.find("Parent window id:");
  return at != std::string::npos && tree.find("(the root window)", at) < tree.find('\n', at);
}

bool Managed(const XServer& x, unsigned long window) {
  return x.Client({"xprop", "-id", Id(window), "WM_STATE"}).find("WM_STATE(WM_STATE)") != std::string::npos;
}

// The window with the window manager's frame around it (_NET_FRAME_EXTENTS: left, right, top, bottom).
Rect Framed(const XServer& x, unsigned long window) {
  const Rect own = x.Geometry(window);
  const std::string extents = x.Client({"xprop", "-id", Id(window), "_NET_FRAME_EXTENTS"});
  int left = 0, right = 0, top = 0, bottom = 0;
  if (const size_t at = extents.find('='); at != std::string::npos)
    std::sscanf(extents.c_str() + at + 1, " %d, %d, %d, %d", &left, &right, &top, &bottom);
  return Rect{own.left - left, own.top - top, own.right + right, own.bottom + bottom};
}

const Window* TopStarting(const Listing& listing, const std::string& start) {
  for (const Window& w : listing.Windows())
    if (w.depth == 0 && w.visible && w.text.rfind(start, 0) == 0) return &w;
  return nullptr;
}

// A new client from the management form by its key (F4): its buttons may lie beyond the screen's edge.
void NewClientByKey(const XServer& x, Quillar& quillar) {
  quillar.OpenMenu();
  quillar.ClickControl("Menü", IDC_MENU_CLIENTS);
  // The click lands where the listing has the list once the window manager has put the form at its listed
  // place: before that, it reached another window, and the key after it went elsewhere.
  const Listing open = quillar.WaitFor(
      [&](const Listing& l) {
        const Window* form = l.TopLevel("Klientenverwaltung");
        return form && form->x_window && l.Control("Klientenverwaltung", IDC_CC_CATEGORY_LIST) &&
               x.FrameGeometry(form->x_window) == form->rect;
      },
      "the client management form where it is listed");
  const Rect list = open.Control("Klientenverwaltung", IDC_CC_CATEGORY_LIST)->rect;
  x.Click(list.left + 40, list.bottom - 20);  // the category list takes the keyboard
  x.Key("F4");
  quillar.WaitFor(
      [](const Listing& l) {
        const Window* remove = l.Control("Klientenverwaltung", IDC_CC_DELETE_CLIENT);
        return remove && remove->enabled;
      },
      "the new client in the list");
}

// A new client's consumption form, and the food filter opened from it (F5).
Listing OpenTheFoodFilter(const XServer& x, Quillar& quillar) {
  NewClientByKey(x, quillar);
  quillar.ClickControl("Menü", IDC_MENU_CONSUMPTION);
  quillar.WaitFor([](const Listing& l) { return TopStarting(l, "Verzehrsprotokoll: Klient: ") != nullptr; },
                  "the consumption form");
  x.Key("F5");
  return quillar.WaitFor([](const Listing& l) { return TopStarting(l, kEditor) != nullptr; }, "the filter dialog");
}

// A combo box's list that is dropped, on the screen.
const Window* DroppedList(const Listing& listing) {
  for (const Window& w : listing.Windows())
    if (w.depth == 0 && w.type == "ComboLBox" && w.visible && w.x_window) return &w;
  return nullptr;
}

class Placement : public ::testing::TestWithParam<Screen> {
 protected:
  void SetUp() override {
    if (const std::string missing = MissingTools(); !missing.empty()) GTEST_SKIP() << "not installed: " << missing;
    if (GetParam().manager == Manager::kMetacity && !Installed("metacity")) GTEST_SKIP() << "not installed: metacity";
  }
  Rect ScreenRect() const { return Rect{0, 0, GetParam().width, GetParam().height}; }
  // The window is on the screen with its frame, its title bar included.
  void ExpectOnScreen(const XServer& x, unsigned long window, const std::string& what) const {
    const Rect framed = Framed(x, window);
    EXPECT_TRUE(ScreenRect().Contains(framed)) << what << " at " << Text(framed);
  }
};

// A combo box's drop list (the filter's pattern history) comes up as a pop-up: override-redirect, outside
// any frame, not managed, right below its field; a second click on the arrow closes it.
TEST_P(Placement, AComboBoxsListIsAPopUpAndNoManagedWindow) {
  XServer x(GetParam().manager, GetParam().size);
  Quillar quillar(x, TestRoot("data"));
  const Listing editor = OpenTheFoodFilter(x, quillar);
  const Window* combo = editor.Control(*TopStarting(editor, kEditor), IDC_FILTER_PATTERN);
  ASSERT_NE(combo, nullptr);
  ASSERT_TRUE(editor.Shown(*combo)) << editor.Text();
  x.Click(combo->rect.right - 6, combo->rect.CenterY());  // its arrow
  const Listing dropped = quillar.WaitFor([](const Listing& l) { return DroppedList(l) != nullptr; }, "the list");
  const unsigned long list = DroppedList(dropped)->x_window;
  x.Screenshot(ShotName("dropped"));
  EXPECT_TRUE(OverrideRedirect(x, list));
  EXPECT_TRUE(Unframed(x, list));
  EXPECT_FALSE(Managed(x, list));
  const Rect place = x.Geometry(list);
  EXPECT_EQ(combo->rect.left, place.left);
  EXPECT_EQ(combo->rect.bottom, place.top);

  // Another point of the arrow: the pointer has to move for the click to be sent at once.
  x.Click(combo->rect.right - 8, combo->rect.CenterY());
  quillar.WaitFor([](const Listing& l) { return DroppedList(l) == nullptr; }, "the list closed");
  x.Screenshot(ShotName("closed"));
}

// The food filter's result dialog, as high as the screen at its right edge, stands inside the screen with
// its title bar and its row of buttons; its search conditions open centred on it.
TEST_P(Placement, TheFilterResultAndItsConditionsOpenInsideTheScreen) {
  XServer x(GetParam().manager, GetParam().size);
  Quillar quillar(x, TestRoot("data"));
  const Listing editor = OpenTheFoodFilter(x, quillar);
  x.Screenshot(ShotName("editor"));
  ExpectOnScreen(x, TopStarting(editor, kEditor)->x_window, "the filter dialog");
  x.Type("Mango");
  quillar.ClickControl(TopStarting(editor, kEditor)->text, IDC_FILTER_SEARCH);
  const Listing result = quillar.WaitForWindow(kResult);
  x.Screenshot(ShotName("result"));
  const Window& dialog = *result.TopLevel(kResult);
  ExpectOnScreen(x, dialog.x_window, "the result dialog");
  for (const int id : {IDC_RESULT_EDITOR, IDCANCEL, IDC_RESULT_TAKE, IDC_RESULT_CONDITIONS, IDC_RESULT_HELP}) {
    const Window* button = result.Control(dialog, id);
    ASSERT_NE(button, nullptr) << id;
    EXPECT_TRUE(ScreenRect().Contains(button->rect)) << id << " at " << Text(button->rect);
    EXPECT_TRUE(dialog.rect.Contains(button->rect)) << id << " at " << Text(button->rect);
  }

  quillar.ClickControl(kResult, IDC_RESULT_CONDITIONS);
  const Listing conditions = quillar.WaitFor(
      [](const Listing& l) {
        const Window* front = l.Foreground();
        return front && front->depth == 0 && front->text.rfind(kResult, 0) != 0 && front->x_window;
      },
      "the conditions dialog");
  x.Screenshot(ShotName("conditions"));
  const Window& box = *conditions.Foreground();
  ExpectOnScreen(x, box.x_window, "the conditions dialog");
  const Rect owner = conditions.TopLevel(kResult)->rect;
  EXPECT_NEAR(owner.CenterX(), box.rect.CenterX(), 2) << Text(box.rect) << " on " << Text(owner);
  EXPECT_NEAR(owner.CenterY(), box.rect.CenterY(), 2) << Text(box.rect) << " on " << Text(owner);
}

// With the frame moved down to the screen's lower right corner, most of it beyond the edges, the restore
// dialog of the menu's third section, centred over it, still opens inside the screen with its title bar.
TEST_P(Placement, TheRestoreDialogOverAFrameBeyondTheEdgesOpensInsideTheScreen) {
  XServer x(GetParam().manager, GetParam().size);
  Quillar quillar(x, TestRoot("data"));
  const Listing menu = quillar.OpenMenu();
  // The frame opens maximised, and a maximised frame keeps its place: take it out of that state first.
  const unsigned long frame = menu.TopLevel("Quillar")->x_window, frame_window = frame;
  quillar.ClickControl("Menü", IDC_MENU_MAXIMISE);
  Eventually(
      [&] { return x.Property(frame, "_NET_WM_STATE").find("_NET_WM_STATE_MAXIMIZED_HORZ") == std::string::npos; },
      Patience(10000));
  // A small frame, so that its menu's right end stays on the screen past the corner.
  x.Client({"xdotool", "windowsize", Id(menu.TopLevel("Quillar")->x_window), "640", "480"});
  const int left = GetParam().width - 620, top = GetParam().height - 230;
  if (GetParam().manager == Manager::kMetacity) {
    // Metacity keeps a window that a program moves inside the screen until the user has moved it beyond
    // the edges: the window manager's keyboard move (Alt+F7) takes it there by the pointer first. The move
    // begins once metacity has the pointer, which it puts into the window; the pointer's moves, Return and
    // the program's move after them reach metacity in their order.
    quillar.Steady([&] { return Text(x.Geometry(frame_window)); }, "the frame's size");
    ASSERT_TRUE(ActivateWindow(x, frame_window));
    const Rect before = x.Geometry(frame_window);
    const auto pointer_at_corner = [&] { return x.Client({"xdotool", "getmouselocation"}).rfind("x:1 y:1 ", 0) == 0; };
    x.Client({"xdotool", "mousemove", "1", "1"});
    x.WaitUntil(pointer_at_corner, "the pointer in the corner");
    x.Key("alt+F7");
    x.WaitUntil([&] { return !pointer_at_corner(); }, "metacity's keyboard move with the pointer");
    const int steps = 4;
    for (int step = 0; step < steps; ++step)
      x.Client({"xdotool", "mousemove_relative", "--", std::to_string((left - before.left) / steps),
                std::to_string((top - before.top) / steps)});
    x.WaitUntil([&] { return x.Geometry(frame_window).left > before.left; }, "the frame moved by the pointer");
    x.Key("Return");
  }
  x.Client(
      {"xdotool", "windowmove", Id(menu.TopLevel("Quillar")->x_window), std::to_string(left), std::to_string(top)});
  // The frame's rectangle in the listing counts the window manager's frame around its X window. On a busy
  // machine the frame's own restore can land after the size and the move and put it back to its restored
  // place and size: both are asked again.
  quillar.WaitFor(
      [&](const Listing& l) {
        const Window* frame = l.TopLevel("Quillar");
        const Window* menu = l.TopLevel("Menü");
        const Rect real = x.Geometry(frame_window);
        if (real.Width() > 700) x.Client({"xdotool", "windowsize", Id(frame_window), "640", "480"});
        if (real.left < left || real.top < top || real.Width() > 700)
          x.Client({"xdotool", "windowmove", Id(frame_window), std::to_string(left), std::to_string(top)});
        return frame && menu && real.left >= left && real.top >= top && real.Width() <= 700 &&
               frame->rect.Contains(real) && menu->rect.top >= frame->rect.top &&
               menu->rect.Width() <= frame->rect.Width() + 40;
      },
      "the frame and its menu moved");
  // The menu lays itself out anew for the smaller frame after the move: a click on the tab before that
  // lands beside it, so the tab is clicked again at its current place until its row shows.
  auto last_click = std::chrono::steady_clock::now() - std::chrono::hours(1);
  quillar.WaitFor(
      [&](const Listing& l) {
        const Window* restore = l.Control("Menü", IDC_MENU_RESTORE);
        if (restore && l.Shown(*restore) && restore->enabled) return true;
        const Window* tab = l.Control("Menü", IDC_MENU_TAB_3_CAPTION);
        if (tab && std::chrono::steady_clock::now() - last_click > Patience(1500)) {
          x.Click(tab->rect.left + 3, tab->rect.top + 3);
          last_click = std::chrono::steady_clock::now();
        }
        return false;
      },
      "the menu's third tab open");
  quillar.ClickControl("Menü", IDC_MENU_RESTORE);
  const Listing open = quillar.WaitForWindow(kRestore);
  x.Screenshot(ShotName("restore"));
  ExpectOnScreen(x, open.TopLevel(kRestore)->x_window, "the restore dialog");
  // The dialog reaches over the menu here; the menu, disabled meanwhile, stays below it.
  EXPECT_TRUE(x.Above(open.TopLevel(kRestore)->x_window, open.TopLevel("Menü")->x_window));
  quillar.ClickControl(kRestore, IDCANCEL);
  quillar.WaitFor([](const Listing& l) { return !l.TopLevel(kRestore); }, "the restore dialog closed");
}

// A box over the client management form (Strg+F6 asks whether to delete the new client) is centred on
// the part of the form on the screen, inside the screen with its title bar; No keeps the client.
TEST_P(Placement, ABoxIsCentredOnThePartOfItsFormOnTheScreen) {
  XServer x(GetParam().manager, GetParam().size);
  Quillar quillar(x, TestRoot("data"));
  NewClientByKey(x, quillar);
  const Rect form = quillar.Current().TopLevel("Klientenverwaltung")->rect;
  x.Key("ctrl+F6");
  const unsigned long box = quillar.WaitForBox("Frage");
  x.Screenshot(ShotName("box"));
  ExpectOnScreen(x, box, "the box");
  const Rect shown{std::max(form.left, 0), std::max(form.top, 0), std::min(form.right, GetParam().width),
                   std::min(form.bottom, GetParam().height)};
  const Rect place = x.Geometry(box);
  EXPECT_NEAR(shown.CenterX(), place.CenterX(), 20) << Text(place) << " over " << Text(form);
  EXPECT_NEAR(shown.CenterY(), place.CenterY(), 20) << Text(place) << " over " << Text(form);
  x.Key("Tab");  // from Ja to Nein
  x.Key("space");
  x.WaitUntilGone("Frage");
  quillar.WaitFor(
      [](const Listing& l) {
        const Window* remove = l.Control("Klientenverwaltung", IDC_CC_DELETE_CLIENT);
        return remove && remove->enabled;
      },
      "the client kept");
}

INSTANTIATE_TEST_SUITE_P(Screens, Placement, ::testing::ValuesIn(kScreens),
                         [](const ::testing::TestParamInfo<Screen>& info) { return std::string(info.param.name); });

}  // namespace
