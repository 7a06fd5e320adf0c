#pragma once
// Drives the built program as a person does: on a virtual X server of its own (Xvfb), by X input alone
// (xdotool), looking at the screen (screenshots, the X window stacking) and at the listing of windows
// with their places that the program's test switch keeps (QUILLAR_WINDOWS). A wait that runs out throws
// Timeout, after saving a screenshot and the last listing for the person who reads the failure.

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace e2e {

namespace fs = std::filesystem;

class XConnection;

struct Timeout : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The programs the suite needs that are not installed, blank-separated; empty when all are there.
std::string MissingTools();

// Scaled by the machine's load (see LoadFactor) and by QUILLAR_E2E_SLOW (a factor) for slow machines.
std::chrono::milliseconds Patience(int milliseconds);

// Looks at the condition until it holds or the time is up; answers whether it held.
bool Eventually(const std::function<bool()>& condition, std::chrono::milliseconds limit = Patience(20000));

struct Rect {
  int left = 0, top = 0, right = 0, bottom = 0;
  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
  int CenterX() const { return (left + right) / 2; }
  int CenterY() const { return (top + bottom) / 2; }
  bool Contains(const Rect& inner) const {
    return inner.left >= left && inner.top >= top && inner.right <= right && inner.bottom <= bottom;
  }
  friend bool operator==(const Rect&, const Rect&) = default;
};

// "left,top,right,bottom", as a failure shows a place.
std::string Text(const Rect& r);

// One line of the listing: a window with its place on screen.
struct Window {
  int depth = 0;
  int parent = -1;  // index in the listing, -1 for a top-level window
  std::string type;
  int id = 0;
  std::string text;
  bool visible = false, enabled = false, focus = false, foreground = false;
  bool cut = false;   // its caption does not fit its rectangle in its font
  std::string drawn;  // the last text it drew with an ampersand before a letter left in it
  Rect rect;
  unsigned long x_window = 0;  // top-level windows on screen only
};

class Listing {
 public:
  Listing() = default;
  explicit Listing(const std::string& text);

  const std::vector<Window>& Windows() const { return windows_; }
  const std::string& Text() const { return text_; }
  // The last input mark the program took (XServer::Mark); 0 before the first.
  long Mark() const { return mark_; }
  // The visible top-level window with this text (its caption); nullptr when none.
  const Window* TopLevel(std::string_view text) const;
  // The first window below the top-level window with this control id (or also this text when given).
  const Window* Control(const Window& top, int id, std::string_view text = {}) const;
  // A control of the visible top-level window with the caption.
  const Window* Control(std::string_view top, int id, std::string_view text = {}) const;
  const Window* Focus() const;
  // The pop-up menu the program shows (a top-level window of the class "#32768"), nullptr when none.
  const Window* PopUpMenu() const;
  const Window* Foreground() const;
  // The top-level window above a window of the listing.
  const Window& TopOf(const Window& window) const;
  // The window is shown: it and each window above it are visible.
  bool Shown(const Window& window) const;

 private:
  std::string text_;
  std::vector<Window> windows_;
  long mark_ = 0;
};

// "id: text (reason)" for each shown control of the top-level window whose text a German user should not
// read: an English word of the list beside quillar_test::TextFault, a "%" placeholder or a doubled "&"; a
// button's or static text's caption with an "&" that marks no letter; a text the control drew, or the
// window's title, with an "&" left before a letter.
std::vector<std::string> UntranslatedTexts(const Listing& listing, const Window& top);

// Runs a program to its end with extra environment entries ("NAME=value"; "NAME" alone removes one)
// and answers its standard output; throws when it cannot start or does not end in time (stretched on a
// loaded machine as every wait is).
std::string Run(const std::vector<std::string>& argv, const std::vector<std::string>& environment = {},
                std::chrono::milliseconds limit = Patience(20000), int* exit_code = nullptr);

// Whether the program is found on PATH.
bool Installed(const std::string& tool);

// The window manager on the X server: openbox, as a counsellor's desktop has one; metacity for the
// stacking, placement and minimise scenarios once more; none for what a bare X server shows. kWeston is
// no X server of Xvfb but a Wayland desktop: weston's headless back end with its X server (Xwayland).
enum class Manager { kNone, kOpenbox, kMetacity, kWeston };

// MissingTools(), and for metacity also metacity and wmctrl.
std::string MissingTools(Manager manager);

// A desktop the window manager matters on: openbox at full HD, metacity at a laptop's 1366x768.
struct Desktop {
  Manager manager;
  const char* screen;
};
inline constexpr Desktop kDesktops[] = {{Manager::kOpenbox, "1920x1080"}, {Manager::kMetacity, "1366x768"}};
// Its name in a test's name ("Metacity1366x768"), and as a test's parameter it is printed by what it is
// (GoogleTest would print its bytes, a pointer among them).
std::string DesktopName(const Desktop& desktop);
void PrintTo(const Desktop& desktop, std::ostream* out);

// An Xvfb on a free display (1920x1080 unless a size such as "1366x768" is given) with a window manager.
class XServer {
 public:
  explicit XServer(Manager manager = Manager::kOpenbox, const std::string& screen = "1920x1080");
  ~XServer();
  XServer(const XServer&) = delete;
  XServer& operator=(const XServer&) = delete;

  const std::string& Display() const { return display_; }
  // The Wayland display's name and its runtime folder under weston; empty otherwise.
  const std::string& Wayland() const { return wayland_; }
  const std::string& RuntimeFolder() const { return runtime_; }
  // Runs an X client on this display.
  std::string Client(const std::vector<std::string>& argv) const;
  // What a program of the desktop finds in its environment: DISPLAY, and the Wayland display under weston.
  std::vector<std::string> ClientEnvironment() const;
  // The viewable children of the root window: the top-level windows and the frames round them, a window
  // manager's menus too.
  std::set<unsigned long> ViewableTopLevels() const;
  // Waits for a viewable child of the root window that is not among those before (a pop-up menu, a window
  // manager's menu); answers it, throws Timeout.
  unsigned long WaitForNewTopLevel(const std::set<unsigned long>& before, const std::string& what,
                                   std::chrono::milliseconds limit = Patience(20000)) const;
  // The mapped top-level X windows, topmost first (the frames of a window manager stand for the
  // windows inside them).
  std::vector<unsigned long> Stacking() const;
  // True when the window (a top-level X window of the program) lies above the other one on screen.
  bool Above(unsigned long upper, unsigned long lower) const;
  // The viewable X windows that have a name, with it.
  struct Named {
    unsigned long id;
    std::string name;
  };
  std::vector<Named> NamedWindows() const;
  // The viewable X windows of a program (their WM_CLASS names a class), at every depth.
  std::set<unsigned long> ProgramWindows() const;
  // The name a desktop shows for the window (_NET_WM_NAME, else WM_NAME).
  std::string Name(unsigned long window) const;
  // Waits for a viewable X window with the name; answers it, throws Timeout.
  unsigned long WaitForNamed(const std::string& name, std::chrono::milliseconds limit = Patience(20000)) const;
  // Waits until no viewable X window has the name.
  void WaitUntilGone(const std::string& name, std::chrono::milliseconds limit = Patience(20000)) const;
  // Waits until the condition on what the X server shows holds; throws Timeout with `what` after a
  // screenshot.
  void WaitUntil(const std::function<bool()>& condition, const std::string& what,
                 std::chrono::milliseconds limit = Patience(20000)) const;
  // Sets the next input mark on the root window, after everything sent to the server so far: a program
  // takes it once it has handled all that (Quillar::Settled). Answers its number.
  long Mark() const;
  // The X window with the keyboard's focus (0 for none).
  unsigned long Focus() const;
  // The window the window manager has made the active one (_NET_ACTIVE_WINDOW; 0 for none).
  unsigned long ActiveWindow() const;
  // The window's place on screen (its own, without a window manager's frame).
  Rect Geometry(unsigned long window) const;
  // The window is mapped and so are the windows it lies in (a window manager's frame): it is on the screen
  // unless another covers it.
  bool Viewable(unsigned long window) const;
  // The window manager's list of the windows it manages (_NET_CLIENT_LIST): the mapped and the minimised ones.
  std::vector<unsigned long> ManagedWindows() const;
  // The windows a desktop's task bar shows: those managed that do not ask to be left off it
  // (_NET_WM_STATE_SKIP_TASKBAR), in the list's order.
  std::vector<unsigned long> TaskBarEntries() const;
  // The window manager keeps the window minimised (its WM_STATE is Iconic).
  bool Iconic(unsigned long window) const;
  // The place of the window with the window manager's frame around it (_NET_FRAME_EXTENTS).
  Rect FrameGeometry(unsigned long window) const;
  // The text of one property of the window as xprop shows it ("" when it has none).
  std::string Property(unsigned long window, const std::string& name) const;
  // The screen's size.
  Rect Screen() const { return Rect{0, 0, width_, height_}; }

  // Saves the whole screen as build/artifacts/e2e/<name>.png and answers the path; a window of its own
  // where the X server keeps no picture of its root (Xwayland).
  fs::path Screenshot(const std::string& name) const;
  fs::path Screenshot(const std::string& name, unsigned long window) const;
  // The screenshot once two taken one after the other are the same (a window manager's frame drawn, a
  // window's picture come): the last one taken when the screen is still changing after the time.
  fs::path StillScreenshot(const std::string& name, std::chrono::milliseconds limit = Patience(5000)) const;

  // Puts the text on the desktop's clipboard (xclip, which holds it until another program takes the
  // clipboard or the server ends), as a program that copied it would.
  void PutOnClipboard(const std::string& text) const;
  // The text on the desktop's clipboard once a program put one there; empty when none came in time.
  std::string ClipboardText() const;
  // Input: xdotool key names ("space", "ctrl+Tab", "Return"), typed text, clicks at screen points.
  void Key(const std::string& keys) const;
  void Type(const std::string& text) const;
  void Click(int x, int y, int button = 1) const;
  void DoubleClick(int x, int y) const;
  void Click(const Rect& rect) const { Click(rect.CenterX(), rect.CenterY()); }
  // The left button pressed at one point, the mouse moved in steps to the other, the button let go there;
  // `between` after the press and each step (a window manager's drag of a caption takes the steps in
  // their order as they come).
  void Drag(int from_x, int from_y, int to_x, int to_y, int steps = 4, const std::function<void()>& between = {}) const;
  // The mouse moved to the point with no button held, as a person points at something.
  void MoveTo(int x, int y) const { MovePointer(x, y); }
  // The window (a top-level X window) is the topmost one at the screen point, alone or in a window manager's
  // frame: a click there reaches it, not a window closing over it or the one beneath it.
  bool ShowsAt(unsigned long window, int x, int y) const;

 private:
  void StartWeston();
  void MapGermanLetters() const;
  void MovePointer(int x, int y) const;
  // The driver's own connection, made at the first question (under weston its X server starts with it).
  const XConnection& Connection() const;

  pid_t server_ = -1;
  pid_t window_manager_ = -1;
  mutable long marks_ = 0;
  std::string display_;
  std::string wayland_, runtime_;
  int width_ = 1920, height_ = 1080;
  mutable std::unique_ptr<XConnection> connection_;
};

// The shell on a data root of its own under an X server, with its window listing.
class Quillar {
 public:
  // A second program on the same root takes another listing name; the program is one of build/bin
  // (the plan module "velmo" as well), started with the arguments.
  Quillar(const XServer& x, const fs::path& root, const std::string& listing = "windows.txt",
          const std::string& program = "quillar", const std::vector<std::string>& arguments = {});
  // The listing of a program another one started, looked at as this object's own (the plan module the
  // shell's menu starts keeps its listing beside the shell's, its name with ".velmo"); this object
  // neither waits for nor ends that program.
  struct StartedElsewhere {};
  Quillar(const XServer& x, StartedElsewhere, const fs::path& listing);
  ~Quillar();  // ends the program when it still runs
  Quillar(const Quillar&) = delete;
  Quillar& operator=(const Quillar&) = delete;

  // The listing once the condition holds; throws Timeout with `what` otherwise.
  Listing WaitFor(const std::function<bool(const Listing&)>& condition, const std::string& what,
                  std::chrono::milliseconds limit = Patience(20000));
  // Waits for a visible top-level window with the caption.
  Listing WaitForWindow(std::string_view caption, std::chrono::milliseconds limit = Patience(20000));
  // Waits for the visible top-level window with the caption to have the keyboard: the X focus on it and
  // the program settled, so that typed keys go to it and not to the window before it.
  Listing WaitForKeyboard(std::string_view caption, std::chrono::milliseconds limit = Patience(20000));
  // The start has ended and the status line asks for a key (or the menu is up already).
  Listing WaitForStart();
  // Waits for the menu after a key on the logo screen.
  Listing OpenMenu();
  // Sets an input mark after the input sent so far and waits until the program took it: it has handled
  // that input, is idle and its windows' pictures are on the X server (a window manager's frame around a
  // new window may still come). Answers the listing it wrote then.
  Listing Settled(std::chrono::milliseconds limit = Patience(20000));
  // What the look (at the X server: places, stacking) answers once it answers the same before and after
  // the program settled: a window manager's work and the program's answer to it are done. Throws Timeout.
  std::string Steady(const std::function<std::string()>& look, const std::string& what,
                     std::chrono::milliseconds limit = Patience(10000));
  // The program's trace (QUILLAR_TRACE, which the plan module it starts shares), and how often the text
  // stands in it.
  std::string Trace() const;
  int TraceCount(const std::string& text) const;
  // Waits for one of Qt's own boxes or dialogs, which the listing does not hold: the viewable X window with
  // the name, with the keyboard's focus, its place standing still and the program settled in it. Answers
  // the window.
  unsigned long WaitForBox(const std::string& name, std::chrono::milliseconds limit = Patience(20000));
  // Does what opens a pop-up menu (a right click's, a menu bar's) and waits until the program shows it in
  // its listing, which it does from the menu's own loop, and settled: keys then go to the menu.
  void OpenPopUp(const std::function<void()>& open, const std::string& what);
  // A drag (XServer::Drag) in the program's window: each step once the program has settled after the one
  // before, so that it sees every one.
  void Drag(int from_x, int from_y, int to_x, int to_y, int steps = 4);
  // Clicks the control of the top-level window with the caption, once it is shown and enabled.
  void ClickControl(std::string_view caption, int id, std::string_view text = {});
  // A tab of the menu (its caption's control id), clicked near its corner once the X server has the menu,
  // enabled, where the listing has it: the menu follows the frame in steps, and a click at the listed
  // place before it stands there lands elsewhere in the menu.
  void ClickMenuTab(int tab);
  // The exit code once the program has ended; throws Timeout.
  int WaitForExit(std::chrono::milliseconds limit = Patience(20000));
  bool Running();
  Listing Current() const;
  pid_t Pid() const { return pid_; }

 private:
  const XServer& x_;
  fs::path listing_;
  fs::path trace_;
  pid_t pid_ = -1;
  bool ended_ = false;
  int exit_code_ = 0;
};

// Asks the window manager to activate the window (a top-level X window of the program) until it is the
// active one: a manager may decline a request while a starting program takes the focus for itself, and
// xdotool's --sync would then wait for ever. False when it never became active.
bool ActivateWindow(const XServer& x, unsigned long window, std::chrono::milliseconds limit = Patience(20000));

// Does what prints (a key or a click), takes the print dialog as it comes up (on a machine without a
// printer the PDF file it names in the print folder of the data root, which Return prints), saves the
// screenshot <shot> of it, and answers the new PDF once the program that prints has written it and
// settled; empty when none came.
fs::path PrintThroughTheDialog(const XServer& x, Quillar& program, const fs::path& data_root,
                               const std::function<void()>& print, const std::string& shot);

// The text of a word-processing document (.docx): each paragraph's text on a line, empty when it cannot
// be read.
std::string DocumentText(const fs::path& document);

// The test's own data root (QUILLAR_ROOT of the test process; a folder of its own there for each later
// test the process runs), or a named folder below it.
fs::path TestRoot(const std::string& below = {});
// A unique name for the running test's screenshots: "<suite>-<test>-<step>".
std::string ShotName(const std::string& step);

}  // namespace e2e
