#include "driver.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>
#include <zip.h>

#include <QImage>
#include <QString>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <ostream>
#include <sstream>
#include <thread>

#include "shown_text_faults.h"
#include "test_paths.h"
#include "x_connection.h"

extern char** environ;

namespace e2e {
namespace {

using Clock = std::chrono::steady_clock;

std::string Read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// The process's environment with the changes: "NAME=value" sets, "NAME" removes.
std::vector<std::string> Environment(const std::vector<std::string>& changes) {
  std::map<std::string, std::string> entries;
  for (char** entry = environ; *entry; ++entry) {
    const std::string line = *entry;
    entries[line.substr(0, line.find('='))] = line;
  }
  for (const std::string& change : changes) {
    const size_t equals = change.find('=');
    if (equals == std::string::npos)
      entries.erase(change);
    else
      entries[change.substr(0, equals)] = change;
  }
  std::vector<std::string> out;
  for (auto& [name, line] : entries) out.push_back(line);
  return out;
}

// Starts the program with its output to the descriptor (or /dev/null for -1) and an extra descriptor
// handed on as number 3 (-1: none), at the niceness given where the system lets it (a negative one needs
// the right to it; without it the program runs at the usual one).
pid_t Start(const std::vector<std::string>& argv, const std::vector<std::string>& environment, int output,
            int handed_on = -1, int niceness = 0) {
  std::vector<std::string> env = Environment(environment);
  std::vector<char*> args, envp;
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  for (std::string& entry : env) envp.push_back(entry.data());
  envp.push_back(nullptr);
  const pid_t child = fork();
  if (child != 0) return child;
  // The child: its own process group, so that ending it ends what it started.
  setpgid(0, 0);
  const int null = open("/dev/null", O_RDWR);
  dup2(null, 0);
  dup2(output >= 0 ? output : null, 1);
  dup2(output >= 0 ? output : null, 2);
  if (handed_on >= 0) {
    dup2(handed_on, 3);
  }
  for (int fd = handed_on >= 0 ? 4 : 3; fd < 256; ++fd) close(fd);
  if (niceness != 0) setpriority(PRIO_PROCESS, 0, niceness);
  execvpe(args[0], args.data(), envp.data());
  _exit(127);
}

// Ends a process group: politely, then for good.
void End(pid_t child) {
  if (child <= 0) return;
  kill(-child, SIGTERM);
  for (int i = 0; i < 100; ++i) {
    if (waitpid(child, nullptr, WNOHANG) == child) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  kill(-child, SIGKILL);
  waitpid(child, nullptr, 0);
}

bool Visible(const std::vector<Window>& windows, const Window& window) {
  for (const Window* w = &window;; w = &windows[static_cast<size_t>(w->parent)]) {
    if (!w->visible) return false;
    if (w->parent < 0) return true;
  }
}

fs::path Artifacts() { return fs::path(quillar_test::kArtifacts) / "e2e"; }

// The scenarios this process has started, a repeat of one counted anew.
int& ScenarioRunCount() {
  static int runs = 0;
  return runs;
}

class ScenarioStarts : public ::testing::EmptyTestEventListener {
  void OnTestStart(const ::testing::TestInfo&) override { ++ScenarioRunCount(); }
};

[[maybe_unused]] const bool kStartsCounted = [] {
  ::testing::UnitTest::GetInstance()->listeners().Append(new ScenarioStarts);
  return true;
}();

}  // namespace

bool Installed(const std::string& tool) {
  const char* path = std::getenv("PATH");
  std::istringstream folders(path ? path : "/usr/bin");
  for (std::string folder; std::getline(folders, folder, ':');)
    if (access((fs::path(folder) / tool).c_str(), X_OK) == 0) return true;
  return false;
}

std::string MissingTools() {
  std::string missing;
  for (const char* tool : {"Xvfb", "xdotool", "xwininfo", "xprop", "import", "openbox", "xclip", "wmctrl"})
    if (!Installed(tool)) missing += std::string(missing.empty() ? "" : " ") + tool;
  return missing;
}

std::string MissingTools(Manager manager) {
  std::string missing = MissingTools();
  if (manager == Manager::kMetacity)
    for (const char* tool : {"metacity", "wmctrl"})
      if (!Installed(tool)) missing += std::string(missing.empty() ? "" : " ") + tool;
  return missing;
}

std::string DesktopName(const Desktop& desktop) {
  return std::string(desktop.manager == Manager::kMetacity ? "Metacity" : "Openbox") + desktop.screen;
}

void PrintTo(const Desktop& desktop, std::ostream* out) {
  *out << (desktop.manager == Manager::kMetacity ? "metacity " : "openbox ") << desktop.screen;
}

// On a machine busier than its cores every wait is longer by that much (up to four times), by the
// highest load the scenario has seen so far, looked at again at most once a second: a test run starts its
// scenarios first, before the other tests load the machine, and a factor read once then stayed at one for
// waits that came under the full load. QUILLAR_E2E_SLOW asks for more.
static double LoadFactor() {
  static double factor = 1.0;
  static Clock::time_point looked;
  const Clock::time_point now = Clock::now();
  if (looked == Clock::time_point() || now - looked >= std::chrono::seconds(1)) {
    looked = now;
    std::ifstream load("/proc/loadavg");
    double one_minute = 0;
    load >> one_minute;
    // The cores this process may run on: a run confined to two (taskset) is as loaded as its two are.
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    const int usable = sched_getaffinity(0, sizeof allowed, &allowed) == 0 ? CPU_COUNT(&allowed) : 0;
    const double cores = std::max(1, usable > 0 ? usable : static_cast<int>(std::thread::hardware_concurrency()));
    factor = std::max(factor, std::clamp(one_minute / cores, 1.0, 4.0));
  }
  return factor;
}

std::chrono::milliseconds Patience(int milliseconds) {
  double factor = LoadFactor();
  if (const char* slow = std::getenv("QUILLAR_E2E_SLOW")) factor = std::max(factor, std::atof(slow));
  return std::chrono::milliseconds(static_cast<long long>(milliseconds * factor));
}

bool Eventually(const std::function<bool()>& condition, std::chrono::milliseconds limit) {
  const auto deadline = Clock::now() + limit;
  for (;;) {
    if (condition()) return true;
    if (Clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

// ---- Listing ----

Listing::Listing(const std::string& text) : text_(text) {
  std::istringstream lines(text);
  std::vector<int> open;  // the last window at each depth
  for (std::string line; std::getline(lines, line);) {
    if (line.empty()) continue;
    if (line.rfind("mark\t", 0) == 0) {
      mark_ = std::atol(line.c_str() + 5);
      continue;
    }
    Window window;
    size_t at = line.find_first_not_of(' ');
    window.depth = static_cast<int>(at / 2);
    std::vector<std::string> fields;
    std::string field;
    std::istringstream cells(line.substr(at));
    while (std::getline(cells, field, '\t')) fields.push_back(field);
    if (fields.size() < 6) continue;
    window.type = fields[0];
    window.id = std::atoi(fields[1].c_str());
    window.text = fields[2].size() >= 2 ? fields[2].substr(1, fields[2].size() - 2) : fields[2];
    window.visible = fields[3] == "visible";
    window.enabled = fields[4] == "enabled";
    std::sscanf(fields[5].c_str(), "%d,%d,%d,%d", &window.rect.left, &window.rect.top, &window.rect.right,
                &window.rect.bottom);
    for (size_t i = 6; i < fields.size(); ++i) {
      if (fields[i] == "focus") window.focus = true;
      if (fields[i] == "foreground") window.foreground = true;
      if (fields[i] == "cut") window.cut = true;
      if (fields[i].rfind("drawn=", 0) == 0) window.drawn = fields[i].substr(6);
      if (fields[i].rfind("x=", 0) == 0) window.x_window = std::strtoul(fields[i].c_str() + 2, nullptr, 16);
    }
    open.resize(static_cast<size_t>(window.depth));
    window.parent = window.depth > 0 && !open.empty() ? open.back() : -1;
    open.push_back(static_cast<int>(windows_.size()));
    windows_.push_back(window);
  }
}

const Window* Listing::TopLevel(std::string_view text) const {
  for (const Window& window : windows_)
    if (window.parent < 0 && window.visible && window.text == text) return &window;
  return nullptr;
}

const Window* Listing::Control(const Window& top, int id, std::string_view text) const {
  const auto begin = windows_.begin() + (&top - windows_.data());
  for (auto it = begin + 1; it != windows_.end() && it->depth > 0; ++it)
    if (it->id == id && (text.empty() || it->text == text)) return &*it;
  return nullptr;
}

const Window* Listing::Control(std::string_view top, int id, std::string_view text) const {
  const Window* window = TopLevel(top);
  return window ? Control(*window, id, text) : nullptr;
}

const Window* Listing::PopUpMenu() const {
  for (const Window& window : windows_)
    if (window.parent < 0 && window.visible && window.type == "#32768") return &window;
  return nullptr;
}

const Window* Listing::Focus() const {
  for (const Window& window : windows_)
    if (window.focus) return &window;
  return nullptr;
}

const Window* Listing::Foreground() const {
  for (const Window& window : windows_)
    if (window.foreground) return &window;
  return nullptr;
}

const Window& Listing::TopOf(const Window& window) const {
  const Window* w = &window;
  while (w->parent >= 0) w = &windows_[static_cast<size_t>(w->parent)];
  return *w;
}

bool Listing::Shown(const Window& window) const { return Visible(windows_, window); }

std::vector<std::string> UntranslatedTexts(const Listing& listing, const Window& top) {
  std::vector<std::string> found;
  if (const std::string fault = quillar_test::ShownAmpersandFault(top.text); !fault.empty())
    found.push_back("title: " + top.text + " (" + fault + ")");
  for (const Window& w : listing.Windows()) {
    if (&listing.TopOf(w) != &top || !listing.Shown(w)) continue;
    if (const std::string fault = quillar_test::ShownAmpersandFault(w.drawn); !fault.empty())
      found.push_back(std::to_string(w.id) + ": " + w.text + " drew " + w.drawn + " (" + fault + ")");
    if (&w == &top) continue;
    std::string type = w.type;
    for (char& c : type) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const bool label = type == "button" || type == "static";
    if (const std::string fault = label ? quillar_test::CaptionFault(w.text) : quillar_test::TextFault(w.text);
        !fault.empty())
      found.push_back(std::to_string(w.id) + ": " + w.text + " (" + fault + ")");
  }
  return found;
}

// ---- processes ----

std::string Run(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
                std::chrono::milliseconds limit, int* exit_code) {
  int pipe_ends[2];
  if (pipe2(pipe_ends, O_CLOEXEC) != 0) throw std::runtime_error("no pipe");
  const pid_t child = Start(argv, environment, pipe_ends[1]);
  close(pipe_ends[1]);
  std::string out;
  const auto deadline = Clock::now() + limit;
  for (;;) {
    pollfd readable{pipe_ends[0], POLLIN, 0};
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) {
      close(pipe_ends[0]);
      End(child);
      throw Timeout(argv[0] + " did not end in time");
    }
    if (poll(&readable, 1, static_cast<int>(left)) <= 0) continue;
    char buffer[4096];
    const ssize_t got = read(pipe_ends[0], buffer, sizeof buffer);
    if (got <= 0) break;
    out.append(buffer, static_cast<size_t>(got));
  }
  close(pipe_ends[0]);
  int status = 0;
  waitpid(child, &status, 0);
  if (exit_code) *exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return out;
}

std::string Text(const Rect& r) {
  return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
         std::to_string(r.bottom);
}

// ---- XServer ----

XServer::XServer(Manager manager, const std::string& screen) {
  std::sscanf(screen.c_str(), "%dx%d", &width_, &height_);
  if (manager == Manager::kWeston) {
    StartWeston();
    return;
  }
  // Xvfb writes the number of the display it found free to the descriptor it is given.
  int pipe_ends[2];
  if (pipe(pipe_ends) != 0) throw std::runtime_error("no pipe");
  server_ = Start({"Xvfb", "-displayfd", "3", "-screen", "0", screen + "x24", "-nolisten", "tcp", "-noreset"}, {}, -1,
                  pipe_ends[1]);
  close(pipe_ends[1]);
  std::string number;
  const auto deadline = Clock::now() + Patience(15000);
  while (number.find('\n') == std::string::npos && Clock::now() < deadline) {
    pollfd readable{pipe_ends[0], POLLIN, 0};
    if (poll(&readable, 1, 100) <= 0) continue;
    char c = 0;
    if (read(pipe_ends[0], &c, 1) != 1) break;
    number += c;
  }
  close(pipe_ends[0]);
  if (number.find('\n') == std::string::npos) {
    End(server_);
    throw Timeout("Xvfb reported no display");
  }
  display_ = ":" + number.substr(0, number.find('\n'));
  MapGermanLetters();
  // The first key xdotool sends in a session switches the server's keyboard to xdotool's device, and the
  // key map clients see changes with it: a window manager running then grabs its keys anew, and a key
  // sent meanwhile passed its grabs (seen with Alt+F4 under openbox: the program got Alt and F4, and
  // openbox closed nothing). A key no program answers makes that switch before the window manager starts.
  Client({"xdotool", "key", "shift"});
  if (manager == Manager::kNone) return;
  const std::vector<std::string> argv = manager == Manager::kMetacity
                                            ? std::vector<std::string>{"metacity", "--sm-disable"}
                                            : std::vector<std::string>{"openbox", "--sm-disable"};
  window_manager_ = Start(argv,
                          {"DISPLAY=" + display_, "HOME=" + TestRoot("home").string(),
                           "TMPDIR=" + TestRoot("tmp").string(), "XDG_RUNTIME_DIR=" + TestRoot("run").string()},
                          -1);
  // The window manager is there once it names itself on the root window.
  const auto until = Clock::now() + Patience(15000);
  while (Connection().Read(Connection().Root(), "_NET_SUPPORTING_WM_CHECK").type != "WINDOW") {
    if (Clock::now() > until) throw Timeout("the window manager did not start");
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  // It names itself early in its start and may still be setting itself up: a window mapped meanwhile is
  // stacked otherwise (seen with the plan window under metacity). It is ready once it answers a request
  // from its event loop: the desktop shown and hidden again, with no window yet to hide. A request sent
  // before it listens is lost (most starts lose the first), so it is sent again soon while no answer
  // comes; once it listens it answers within a few milliseconds, and a request twice does no harm.
  for (const bool showing : {true, false}) {
    const auto answered = [&] {
      const std::vector<std::uint32_t> shown = Connection().Read(Connection().Root(), "_NET_SHOWING_DESKTOP").items;
      return shown.size() == 1 && shown[0] == (showing ? 1u : 0u);
    };
    WaitUntil(
        [&] {
          Client({"wmctrl", "-k", showing ? "on" : "off"});
          return Eventually(answered, Patience(100));
        },
        "the window manager's answer");
  }
}

// The German letters get keys of their own in the server's map. Without them xdotool types "ü" on a spare
// key it maps for the moment and maps back at once, and a program busy on a loaded machine reads that key
// after the change back and gets no letter. The keys are named ones without symbols in Xvfb's map; the map
// is changed through XKB, as the server takes no core keyboard mapping request (xmodmap's keys stay empty).
void XServer::MapGermanLetters() const {
  if (!Installed("xkbcomp")) return;
  const fs::path map = TestRoot("run") / "keymap.xkb";
  Client({"xkbcomp", "-w0", display_, map.string()});
  std::string text = Read(map);
  const size_t symbols = text.find("xkb_symbols");
  const size_t open = symbols == std::string::npos ? symbols : text.find('{', symbols);
  if (open == std::string::npos) return;
  text.insert(open + 1,
              "\n    key <I149> { [ adiaeresis, Adiaeresis ] };\n    key <AB11> { [ odiaeresis, Odiaeresis ] };"
              "\n    key <JPCM> { [ udiaeresis, Udiaeresis ] };\n    key <I120> { [ ssharp, section ] };"
              "\n    key <AE13> { [ EuroSign, degree ] };\n");
  std::ofstream(map, std::ios::binary | std::ios::trunc) << text;
  Client({"xkbcomp", "-w0", map.string(), display_});
}

// Weston names the X display it listens on in its log; its X server starts with the first X client.
void XServer::StartWeston() {
  runtime_ = TestRoot("run").string();
  fs::permissions(runtime_, fs::perms::owner_all, fs::perm_options::replace);
  // Xwayland's socket folder, which an X server of Xvfb's would have made.
  std::error_code error;
  if (!fs::exists("/tmp/.X11-unix")) {
    fs::create_directories("/tmp/.X11-unix", error);
    fs::permissions("/tmp/.X11-unix", fs::perms::all | fs::perms::sticky_bit, error);
  }
  wayland_ = "wayland-e2e";
  const fs::path log = TestRoot("run") / "weston.log";
  // Its X server writes to weston's own output, kept beside the log for a failure's reader.
  const int output =
      open((TestRoot("run") / "weston-output.txt").c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
  // Weston runs ahead of the load, as a desktop's compositor does, and so does the X server it starts:
  // an X server that sends the compositor more than 28 buffers' descriptors before it reads them ends
  // ("request could not be marshaled: can't send file descriptor"), and a compositor of the machine's
  // share on a loaded one lags that far behind a program's start.
  server_ = Start({"weston", "--backend=headless-backend.so", "--xwayland", "--socket=" + wayland_,
                   "--width=" + std::to_string(width_), "--height=" + std::to_string(height_), "--idle-time=0",
                   "--log=" + log.string()},
                  {"XDG_RUNTIME_DIR=" + runtime_, "HOME=" + TestRoot("home").string(), "DISPLAY", "WAYLAND_DISPLAY"},
                  output, -1, -10);
  if (output >= 0) close(output);
  const auto deadline = Clock::now() + Patience(15000);
  for (;;) {
    const std::string text = Read(log);
    const size_t at = text.find("xserver listening on display ");
    if (at != std::string::npos) {
      display_ = text.substr(at + 29, text.find_first_of("\r\n", at) - at - 29);
      break;
    }
    if (Clock::now() > deadline) {
      End(server_);
      throw Timeout("weston started no X server: " + text.substr(text.size() > 2000 ? text.size() - 2000 : 0));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

XServer::~XServer() {
  connection_.reset();
  End(window_manager_);
  End(server_);
}

std::string XServer::Client(const std::vector<std::string>& argv) const { return Run(argv, {"DISPLAY=" + display_}); }

std::vector<std::string> XServer::ClientEnvironment() const {
  if (wayland_.empty()) return {"DISPLAY=" + display_};
  return {"DISPLAY=" + display_, "WAYLAND_DISPLAY=" + wayland_, "XDG_RUNTIME_DIR=" + runtime_};
}

const XConnection& XServer::Connection() const {
  if (!connection_ || !connection_->Usable()) connection_ = std::make_unique<XConnection>(display_);
  return *connection_;
}

// The root is among them: a caller looks for one that was not there before, which the root always was.
std::set<unsigned long> XServer::ViewableTopLevels() const {
  const XConnection& x = Connection();
  std::set<unsigned long> ids;
  if (x.Viewable(x.Root())) ids.insert(x.Root());
  for (const unsigned long child : x.Children(x.Root()))
    if (x.Viewable(child)) ids.insert(child);
  return ids;
}

unsigned long XServer::WaitForNewTopLevel(const std::set<unsigned long>& before, const std::string& what,
                                          std::chrono::milliseconds limit) const {
  unsigned long found = 0;
  WaitUntil(
      [&] {
        for (const unsigned long id : ViewableTopLevels())
          if (!before.count(id)) {
            found = id;
            return true;
          }
        return false;
      },
      what, limit);
  return found;
}

std::vector<unsigned long> XServer::Stacking() const {
  // The server lists the root's children lowest first.
  std::vector<unsigned long> order = Connection().Children(Connection().Root());
  std::reverse(order.begin(), order.end());
  return order;
}

bool XServer::Above(unsigned long upper, unsigned long lower) const {
  if (!upper || !lower) return false;
  // A window inside a window manager's frame is stacked as its frame.
  const XConnection& x = Connection();
  auto frame_of = [&x](unsigned long window) {
    for (int depth = 0; depth < 8; ++depth) {
      const unsigned long parent = x.Parent(window);
      if (parent == x.Root() || parent == 0) return window;
      window = parent;
    }
    return window;
  };
  const std::vector<unsigned long> order = Stacking();
  const auto up = std::find(order.begin(), order.end(), frame_of(upper));
  const auto low = std::find(order.begin(), order.end(), frame_of(lower));
  return up != order.end() && low != order.end() && up < low;
}

// The viewable windows with a WM_NAME, each window's children before their children, the lowest first;
// each with the name a desktop shows.
std::vector<XServer::Named> XServer::NamedWindows() const {
  const XConnection& x = Connection();
  std::vector<Named> named;
  const std::function<void(unsigned long, int)> look = [&](unsigned long window, int depth) {
    const std::vector<unsigned long> children = x.Children(window);
    for (const unsigned long child : children)
      if (x.Viewable(child) && !x.Read(child, "WM_NAME").bytes.empty()) named.push_back({child, Name(child)});
    // A window that is not viewable has no viewable one inside it.
    if (depth < 32)
      for (const unsigned long child : children)
        if (x.Viewable(child)) look(child, depth + 1);
  };
  look(x.Root(), 0);
  return named;
}

std::set<unsigned long> XServer::ProgramWindows() const {
  const XConnection& x = Connection();
  std::set<unsigned long> found;
  const std::function<void(unsigned long, int)> look = [&](unsigned long window, int depth) {
    for (const unsigned long child : x.Children(window)) {
      if (!x.Viewable(child)) continue;
      // WM_CLASS holds the instance's name and then the class's, each ended by a zero byte.
      const std::string names = x.Read(child, "WM_CLASS").bytes;
      const std::size_t end = names.find('\0');
      if (end != std::string::npos && end + 1 < names.size() && names[end + 1] != '\0') found.insert(child);
      if (depth < 32) look(child, depth + 1);
    }
  };
  look(x.Root(), 0);
  return found;
}

std::string XServer::Name(unsigned long window) const {
  std::string name = Connection().Name(window);
  while (!name.empty() && name.back() == '\n') name.pop_back();
  return name;
}

unsigned long XServer::WaitForNamed(const std::string& name, std::chrono::milliseconds limit) const {
  const auto deadline = Clock::now() + limit;
  for (;;) {
    for (const Named& window : NamedWindows())
      if (window.name == name) return window.id;
    if (Clock::now() > deadline) {
      Screenshot(ShotName("failed"));
      throw Timeout("waited in vain for the X window \"" + name + "\"");
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

void XServer::WaitUntilGone(const std::string& name, std::chrono::milliseconds limit) const {
  const auto deadline = Clock::now() + limit;
  for (;;) {
    const std::vector<Named> windows = NamedWindows();
    if (std::none_of(windows.begin(), windows.end(), [&](const Named& w) { return w.name == name; })) return;
    if (Clock::now() > deadline) {
      Screenshot(ShotName("failed"));
      throw Timeout("the X window \"" + name + "\" stays");
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

void XServer::WaitUntil(const std::function<bool()>& condition, const std::string& what,
                        std::chrono::milliseconds limit) const {
  if (Eventually(condition, limit)) return;
  Screenshot(ShotName("failed"));
  throw Timeout("waited in vain for " + what);
}

long XServer::Mark() const {
  const long mark = ++marks_;
  Connection().SetCardinal(Connection().Root(), "_QUILLAR_MARK_" + std::to_string(mark), mark);
  return mark;
}

unsigned long XServer::Focus() const { return Connection().Focus(); }

unsigned long XServer::ActiveWindow() const {
  const std::vector<std::uint32_t> active = Connection().Read(Connection().Root(), "_NET_ACTIVE_WINDOW").items;
  return active.empty() ? 0 : active[0];
}

Rect XServer::Geometry(unsigned long window) const {
  const std::optional<XConnection::Place> place = Connection().Geometry(window);
  if (!place) return Rect{};
  return Rect{place->x, place->y, place->x + place->width, place->y + place->height};
}

bool XServer::Viewable(unsigned long window) const { return Connection().Viewable(window); }

namespace {

std::string HexId(std::uint32_t id) {
  char text[32];
  std::snprintf(text, sizeof text, "0x%x", id);
  return text;
}

}  // namespace

// Written as xprop writes the types the scenarios read: atoms by name, numbers, windows, WM_STATE's
// fields and texts.
std::string XServer::Property(unsigned long window, const std::string& name) const {
  const XConnection& x = Connection();
  const XConnection::Property property = x.Read(window, name);
  if (property.type.empty()) return "";
  std::string text = name + "(" + property.type + ")";
  if (property.type == "WM_STATE" && property.items.size() >= 2) {
    static const char* const kStates[] = {"Withdrawn", "Normal", "Zoomed", "Iconic", "Inactive"};
    const std::uint32_t state = property.items[0];
    return text + ":\n\t\twindow state: " + (state < 5 ? std::string(kStates[state]) : std::to_string(state)) +
           "\n\t\ticon window: " + HexId(property.items[1]) + "\n";
  }
  if (property.type == "WINDOW" && property.items.size() == 1)
    return text + ": window id # " + HexId(property.items[0]) + "\n";
  if (property.format == 8) return text + " = \"" + property.bytes + "\"\n";
  const auto item_text = [&](std::uint32_t item) {
    if (property.type == "ATOM") return x.AtomName(item);
    if (property.type == "WINDOW") return HexId(item);
    if (property.type == "INTEGER") return std::to_string(static_cast<std::int32_t>(item));
    return std::to_string(item);
  };
  text += " = ";
  for (std::size_t i = 0; i < property.items.size(); ++i) text += (i ? ", " : "") + item_text(property.items[i]);
  return text + "\n";
}

std::vector<unsigned long> XServer::ManagedWindows() const {
  const std::vector<std::uint32_t> list = Connection().Read(Connection().Root(), "_NET_CLIENT_LIST").items;
  return std::vector<unsigned long>(list.begin(), list.end());
}

std::vector<unsigned long> XServer::TaskBarEntries() const {
  const XConnection& x = Connection();
  const std::uint32_t skip = x.Atom("_NET_WM_STATE_SKIP_TASKBAR");
  std::vector<unsigned long> entries;
  for (const unsigned long window : ManagedWindows()) {
    const std::vector<std::uint32_t> states = x.Read(window, "_NET_WM_STATE").items;
    if (!skip || std::find(states.begin(), states.end(), skip) == states.end()) entries.push_back(window);
  }
  return entries;
}

bool XServer::Iconic(unsigned long window) const {
  const XConnection::Property state = Connection().Read(window, "WM_STATE");
  return state.type == "WM_STATE" && !state.items.empty() && state.items[0] == 3;  // IconicState
}

Rect XServer::FrameGeometry(unsigned long window) const {
  Rect rect = Geometry(window);
  const std::vector<std::uint32_t> extents = Connection().Read(window, "_NET_FRAME_EXTENTS").items;
  if (extents.size() < 4) return rect;
  const auto extent = [&](std::size_t i) { return static_cast<int>(extents[i]); };
  return Rect{rect.left - extent(0), rect.top - extent(2), rect.right + extent(1), rect.bottom + extent(3)};
}

namespace {

// The drawable's picture (0: the root's, the screen) saved as PNG, asked of the X server itself: ImageMagick's
// import takes a tenth of a second and more to start, some 500 times a run. False where the server's
// pictures are not the 32-bit pixels Qt reads (the caller falls back to import).
bool SavePicture(const XConnection& x, unsigned long drawable, const fs::path& path) {
  xcb_connection_t* connection = x.Handle();
  if (!x.Usable()) return false;
  const xcb_setup_t* setup = xcb_get_setup(connection);
  const auto window = drawable ? static_cast<xcb_drawable_t>(drawable) : xcb_setup_roots_iterator(setup).data->root;
  const auto geometry = Answer(connection, xcb_get_geometry(connection, window), xcb_get_geometry_reply);
  if (!geometry || setup->image_byte_order != XCB_IMAGE_ORDER_LSB_FIRST) return false;
  int bits = 0;
  for (auto formats = xcb_setup_pixmap_formats_iterator(setup); formats.rem; xcb_format_next(&formats))
    if (formats.data->depth == geometry->depth) bits = formats.data->bits_per_pixel;
  if (bits != 32 || (geometry->depth != 24 && geometry->depth != 32)) return false;
  const auto image =
      Answer(connection,
             xcb_get_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, window, 0, 0, geometry->width, geometry->height, ~0u),
             xcb_get_image_reply);
  const int width = geometry->width, height = geometry->height;
  if (!image || xcb_get_image_data_length(image.get()) < width * height * 4) return false;
  // Blue, green, red and a byte of no meaning, as Qt's RGB32 holds them; the saved copy is Qt's own.
  const QImage picture(xcb_get_image_data(image.get()), width, height, width * 4, QImage::Format_RGB32);
  return picture.save(QString::fromStdString(path.string()), "PNG");
}

}  // namespace

bool XServer::ShowsAt(unsigned long window, int x, int y) const {
  const XConnection& connection = Connection();
  if (!window || !connection.Usable()) return false;
  const auto root = static_cast<xcb_window_t>(connection.Root());
  // The root's viewable child at the point, the topmost there.
  const auto at = Answer(
      connection.Handle(),
      xcb_translate_coordinates(connection.Handle(), root, root, static_cast<int16_t>(x), static_cast<int16_t>(y)),
      xcb_translate_coordinates_reply);
  if (!at || at->child == XCB_NONE) return false;
  // The window itself, or a window it lies in (a frame) up to that child.
  unsigned long inside = window;
  for (int depth = 0; depth < 8; ++depth) {
    if (inside == at->child) return true;
    const unsigned long parent = connection.Parent(inside);
    if (parent == root || parent == XCB_NONE) return false;
    inside = parent;
  }
  return false;
}

fs::path XServer::Screenshot(const std::string& name) const {
  fs::create_directories(Artifacts());
  const fs::path path = Artifacts() / (name + ".png");
  if (!SavePicture(Connection(), 0, path)) Client({"import", "-window", "root", path.string()});
  return path;
}

fs::path XServer::Screenshot(const std::string& name, unsigned long window) const {
  fs::create_directories(Artifacts());
  const fs::path path = Artifacts() / (name + ".png");
  if (!SavePicture(Connection(), window, path)) Client({"import", "-window", std::to_string(window), path.string()});
  return path;
}

fs::path XServer::StillScreenshot(const std::string& name, std::chrono::milliseconds limit) const {
  fs::create_directories(Artifacts());
  const fs::path path = Artifacts() / (name + ".png");
  // A PNG holds no time stamp here (import's without them), so the same screen gives the same bytes.
  const auto shoot = [&] {
    if (!SavePicture(Connection(), 0, path)) Client({"import", "-window", "root", "-strip", path.string()});
    return Read(path);
  };
  std::string last = shoot();
  Eventually(
      [&] {
        std::string now = shoot();
        const bool same = now == last;
        last = std::move(now);
        return same;
      },
      limit);
  return path;
}

void XServer::Key(const std::string& keys) const { Client({"xdotool", "key", "--delay", "30", keys}); }

void XServer::PutOnClipboard(const std::string& text) const {
  const fs::path file = TestRoot() / "clipboard.txt";
  {
    std::ofstream out(file, std::ios::binary);
    out << text;
  }
  // xclip stays behind to serve the clipboard; its first process ends once it did.
  const pid_t child = Start({"xclip", "-selection", "clipboard", "-i", file.string()}, {"DISPLAY=" + display_}, -1);
  int status = 0;
  waitpid(child, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) throw std::runtime_error("xclip did not take the text");
}

std::string XServer::ClipboardText() const {
  const auto deadline = Clock::now() + Patience(5000);
  for (;;) {
    int exit_code = 0;
    const std::string text =
        Run({"xclip", "-selection", "clipboard", "-o"}, {"DISPLAY=" + display_}, std::chrono::seconds(20), &exit_code);
    if ((exit_code == 0 && !text.empty()) || Clock::now() > deadline) return exit_code == 0 ? text : std::string();
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
}

void XServer::Type(const std::string& text) const { Client({"xdotool", "type", "--delay", "30", text}); }

// xdotool's --sync waits until the pointer has moved, so a move to where it already is would wait out
// xdotool's own 15 s: a second click at the same point (the same menu twice) skips the move.
void XServer::MovePointer(int x, int y) const {
  if (Connection().Pointer() == std::pair<int, int>(x, y)) return;
  Client({"xdotool", "mousemove", "--sync", std::to_string(x), std::to_string(y)});
}

void XServer::Click(int x, int y, int button) const {
  MovePointer(x, y);
  Client({"xdotool", "click", std::to_string(button)});
}

void XServer::DoubleClick(int x, int y) const {
  MovePointer(x, y);
  Client({"xdotool", "click", "--repeat", "2", "--delay", "80", "1"});
}

void XServer::Drag(int from_x, int from_y, int to_x, int to_y, int steps, const std::function<void()>& between) const {
  MovePointer(from_x, from_y);
  Client({"xdotool", "mousedown", "1"});
  if (between) between();
  for (int step = 1; step <= steps; ++step) {
    const int x = from_x + (to_x - from_x) * step / steps, y = from_y + (to_y - from_y) * step / steps;
    Client({"xdotool", "mousemove", std::to_string(x), std::to_string(y)});
    if (between) between();
  }
  Client({"xdotool", "mouseup", "1"});
}

// ---- Quillar ----

Quillar::Quillar(const XServer& x, const fs::path& root, const std::string& listing, const std::string& program,
                 const std::vector<std::string>& arguments)
    : x_(x), listing_(root / listing), trace_(root / "trace.txt") {
  fs::create_directories(root);
  fs::remove(listing_);
  const int output = open((root / "output.txt").c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
  std::vector<std::string> argv = {(fs::path(quillar_test::kBinDir) / program).string()};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  std::vector<std::string> environment = {"QT_QPA_PLATFORM=xcb",
                                          "QUILLAR_ROOT=" + root.string(),
                                          "TZ=Europe/Berlin",
                                          "TMPDIR=" + TestRoot("tmp").string(),
                                          "HOME=" + TestRoot("home").string(),
                                          "QUILLAR_WINDOWS=" + listing_.string(),
                                          "QUILLAR_TRACE=" + trace_.string(),
                                          "QUILLAR_SNAPSHOT"};
  // A Wayland desktop asks for its own platform.
  if (!x.Wayland().empty()) environment[0] = "QT_QPA_PLATFORM=wayland";
  for (const std::string& entry : x.ClientEnvironment()) environment.push_back(entry);
  pid_ = Start(argv, environment, output);
  close(output);
}

Quillar::Quillar(const XServer& x, StartedElsewhere, const fs::path& listing)
    : x_(x), listing_(listing), trace_(listing.parent_path() / "trace.txt") {}

Quillar::~Quillar() {
  if (!ended_) End(pid_);
}

bool Quillar::Running() {
  if (ended_) return false;
  if (pid_ < 0) return true;  // not this object's to know
  int status = 0;
  if (waitpid(pid_, &status, WNOHANG) != pid_) return true;
  ended_ = true;
  exit_code_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return false;
}

Listing Quillar::Current() const { return Listing(Read(listing_)); }

Listing Quillar::WaitFor(const std::function<bool(const Listing&)>& condition, const std::string& what,
                         std::chrono::milliseconds limit) {
  const auto deadline = Clock::now() + limit;
  Listing listing;
  for (;;) {
    listing = Current();
    if (condition(listing)) return listing;
    const bool running = Running();
    if (!running || Clock::now() > deadline) {
      const std::string shot = ShotName("failed");
      x_.Screenshot(shot);
      std::ofstream(Artifacts() / (shot + ".txt")) << listing.Text();
      throw Timeout("waited in vain for " + what + (running ? "" : " (the program ended)") + "; see " +
                    (Artifacts() / shot).string() + ".png and .txt");
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

Listing Quillar::Settled(std::chrono::milliseconds limit) {
  const long mark = x_.Mark();
  return WaitFor([mark](const Listing& l) { return l.Mark() >= mark; },
                 "the input mark " + std::to_string(mark) + " taken", limit);
}

std::string Quillar::Steady(const std::function<std::string()>& look, const std::string& what,
                            std::chrono::milliseconds limit) {
  const auto deadline = Clock::now() + limit;
  std::string before = look();
  for (;;) {
    Settled();
    std::string after = look();
    if (after == before) return after;
    if (Clock::now() > deadline) {
      x_.Screenshot(ShotName("failed"));
      throw Timeout(what + " does not stand still: " + before + " and then " + after);
    }
    before = std::move(after);
  }
}

unsigned long Quillar::WaitForBox(const std::string& name, std::chrono::milliseconds limit) {
  const unsigned long box = x_.WaitForNamed(name, limit);
  x_.WaitUntil([&] { return x_.Focus() == box; }, "the keyboard's focus on \"" + name + "\"", limit);
  Steady(
      [&] {
        const Rect r = x_.Geometry(box);
        return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
               std::to_string(r.bottom);
      },
      "the place of \"" + name + "\"", limit);
  return box;
}

void Quillar::Drag(int from_x, int from_y, int to_x, int to_y, int steps) {
  x_.Drag(from_x, from_y, to_x, to_y, steps, [this] { Settled(); });
}

void Quillar::OpenPopUp(const std::function<void()>& open, const std::string& what) {
  open();
  WaitFor([](const Listing& l) { return l.PopUpMenu() != nullptr; }, what);
  Settled();
}

std::string Quillar::Trace() const { return Read(trace_); }

int Quillar::TraceCount(const std::string& text) const {
  const std::string trace = Trace();
  int count = 0;
  for (std::size_t at = trace.find(text); at != std::string::npos; at = trace.find(text, at + 1)) ++count;
  return count;
}

Listing Quillar::WaitForWindow(std::string_view caption, std::chrono::milliseconds limit) {
  return WaitFor([caption](const Listing& l) { return l.TopLevel(caption) != nullptr; },
                 "the window \"" + std::string(caption) + "\"", limit);
}

Listing Quillar::WaitForKeyboard(std::string_view caption, std::chrono::milliseconds limit) {
  const std::string name(caption);
  const Listing shown = WaitFor([&](const Listing& l) { return l.TopLevel(caption) && l.TopLevel(caption)->x_window; },
                                "the window \"" + name + "\" on the screen", limit);
  const unsigned long window = shown.TopLevel(caption)->x_window;
  x_.WaitUntil([&] { return x_.Focus() == window; }, "the keyboard's focus on \"" + name + "\"", limit);
  return Settled(limit);
}

Listing Quillar::WaitForStart() {
  // The status line asks for a key once the start has ended.
  return WaitFor(
      [](const Listing& l) {
        for (const Window& w : l.Windows())
          if (w.text.find("Drücken Sie eine Taste") != std::string::npos || (w.parent < 0 && w.text == "Menü"))
            return w.visible;
        return false;
      },
      "the end of the start", Patience(60000));
}

Listing Quillar::OpenMenu() {
  WaitForStart();
  x_.Key("space");
  return WaitForWindow("Menü");
}

void Quillar::ClickControl(std::string_view caption, int id, std::string_view text) {
  const Listing listing = WaitFor(
      [&](const Listing& l) {
        const Window* control = l.Control(caption, id, text);
        if (!control || !l.Shown(*control) || !control->enabled) return false;
        // The program lists a window as shown as soon as it shows it, and its X window once the host has
        // put it on the X server; the window manager maps it later still, and a click before that reaches
        // the window beneath. A window the program has just closed over it may still stand there too, in
        // the frame the window manager takes away later.
        const unsigned long top = l.TopOf(*control).x_window;
        return top && x_.ShowsAt(top, control->rect.CenterX(), control->rect.CenterY());
      },
      "control " + std::to_string(id) + " of \"" + std::string(caption) + "\"");
  x_.Click(listing.Control(caption, id, text)->rect);
}

void Quillar::ClickMenuTab(int tab) {
  const Listing listing = WaitFor(
      [&](const Listing& l) {
        const Window* menu = l.TopLevel("Men\xC3\xBC");
        return menu && menu->x_window && menu->enabled && l.Control("Men\xC3\xBC", tab) &&
               x_.Geometry(menu->x_window) == menu->rect;
      },
      "the menu on the X server where it is listed, for tab " + std::to_string(tab));
  const Rect rect = listing.Control("Men\xC3\xBC", tab)->rect;
  x_.Click(rect.left + 3, rect.top + 3);
}

int Quillar::WaitForExit(std::chrono::milliseconds limit) {
  const auto deadline = Clock::now() + limit;
  while (Running()) {
    if (Clock::now() > deadline) {
      x_.Screenshot(ShotName("still-running"));
      throw Timeout("the program did not end");
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
  }
  return exit_code_;
}

bool ActivateWindow(const XServer& x, unsigned long window, std::chrono::milliseconds limit) {
  const std::string id = std::to_string(window);
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < deadline) {
    x.Client({"xdotool", "windowactivate", id});
    for (int look = 0; look < 20; ++look) {
      if (x.ActiveWindow() == window) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
  }
  return false;
}

fs::path PrintThroughTheDialog(const XServer& x, Quillar& program, const fs::path& data_root,
                               const std::function<void()>& print, const std::string& shot) {
  const fs::path folder = data_root / "data" / "PRINT";
  const auto pdfs = [&] {
    std::vector<fs::path> found;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error))
      if (entry.path().extension() == ".pdf") found.push_back(entry.path());
    return found;
  };
  const std::vector<fs::path> before = pdfs();
  print();
  program.WaitForBox("Drucken");
  x.Screenshot(shot);
  x.Key("Return");
  x.WaitUntilGone("Drucken");
  // The program writes the document after the dialog and is idle again once its last page is done.
  program.Settled();
  fs::path written;
  Eventually(
      [&] {
        for (const fs::path& path : pdfs())
          if (std::find(before.begin(), before.end(), path) == before.end()) {
            written = path;
            return true;
          }
        return false;
      },
      Patience(10000));
  return written;
}

std::string DocumentText(const fs::path& document) {
  int error = 0;
  zip_t* archive = zip_open(document.c_str(), ZIP_RDONLY, &error);
  if (!archive) return {};
  std::string xml;
  if (zip_file_t* part = zip_fopen(archive, "word/document.xml", 0)) {
    char buffer[65536];
    for (zip_int64_t n; (n = zip_fread(part, buffer, sizeof buffer)) > 0;) xml.append(buffer, std::size_t(n));
    zip_fclose(part);
  }
  zip_discard(archive);
  // The text of the w:t elements, a line for each paragraph's end; entities of the text decoded.
  std::string text;
  bool in_text = false;
  for (std::size_t at = 0; at < xml.size();) {
    if (xml[at] == '<') {
      const std::size_t end = xml.find('>', at);
      if (end == std::string::npos) break;
      const std::string tag = xml.substr(at, end - at + 1);
      if (tag.rfind("<w:t>", 0) == 0 || tag.rfind("<w:t ", 0) == 0)
        in_text = tag.back() == '>' && tag[tag.size() - 2] != '/';
      if (tag == "</w:t>") in_text = false;
      if (tag == "</w:p>") text += "\n";
      if (tag == "<w:tab/>") text += "\t";
      at = end + 1;
    } else if (in_text && xml[at] == '&') {
      const std::size_t end = xml.find(';', at);
      const std::string entity = xml.substr(at, end - at + 1);
      text += entity == "&amp;"    ? "&"
              : entity == "&lt;"   ? "<"
              : entity == "&gt;"   ? ">"
              : entity == "&quot;" ? "\""
                                   : "";
      at = end + 1;
    } else {
      if (in_text) text += xml[at];
      ++at;
    }
  }
  return text;
}

fs::path TestRoot(const std::string& below) {
  const char* root = std::getenv("QUILLAR_ROOT");
  fs::path path = root && *root ? fs::path(root) : fs::temp_directory_path();
  // The launcher gives each test process a root; when one process runs several scenarios (a filter, a
  // shuffled run, or one scenario repeated), each run after the first gets a folder of its own there, so
  // that none finds the clients, plans, settings or backups another left.
  if (::testing::UnitTest::GetInstance()->current_test_info() && ScenarioRunCount() > 1)
    path /= "test-" + std::to_string(ScenarioRunCount());
  if (!below.empty()) path /= below;
  fs::create_directories(path);
  return path;
}

std::string ShotName(const std::string& step) {
  const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = test ? std::string(test->test_suite_name()) + "-" + test->name() : "e2e";
  name += "-" + step;
  std::replace(name.begin(), name.end(), '/', '_');
  return name;
}

}  // namespace e2e
