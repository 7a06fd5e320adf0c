// The bus after the handshake: what the other program sends once its token was accepted. Each run connects
// as the plan module would, presents the token, and sends the input as its frames to the shell's windows.
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <memory>
#include <string>
#include <thread>

#include "fuzz_target.h"
#include "ipc/bus.h"
#include "window/message_loop.h"

namespace {

// Serve expects this token and the hello carries the same one, so the handshake succeeds and the
// input reaches the code behind it.
constexpr const char* kToken = "0f1e2d3c4b5a69788796a5b4c3d2e1f0";
constexpr std::size_t kHeaderBytes = 44;  // ten 32-bit fields and the text length
constexpr std::uint32_t kHelloFrame = 1, kWelcomeFrame = 2, kReplyFrame = 7;

struct Shell {
  HWND frame = 0;
  HWND child = 0;
};

const RECT kHome{0, 0, 640, 480};

// The shell's windows, made once: a frame answering one code, and a child in it.
const Shell& Windows() {
  // Built on the first call and kept for the life of the process, so the handles stay the same
  // from run to run.
  static const Shell shell = [] {
    window::SetProcessSlot(1);
    Shell made;
    const auto answer = [](HWND, UINT message, WPARAM, LPARAM) -> LRESULT { return message == WM_USER + 1 ? 42 : 0; };
    made.frame = window::CreateWindowModel({"Afx:400000:8", "Velmo", 0, 0, WS_VISIBLE, kHome}, answer);
    made.child =
        window::CreateWindowModel({"Button", "OK", made.frame, 0, WS_CHILD | WS_VISIBLE, {10, 10, 90, 30}, 1}, answer);
    return made;
  }();
  return shell;
}

// Fills only the kind (field 0), the sequence (field 1) and the text length (field 10), in the
// machine's own byte order. The caller appends the text itself.
std::string Header(std::uint32_t kind, std::uint32_t sequence, std::size_t text_length) {
  std::uint32_t words[11] = {kind, sequence, 0, 0, 0, 0, 0, 0, 0, 0, static_cast<std::uint32_t>(text_length)};
  return std::string(reinterpret_cast<const char*>(words), sizeof words);
}

// The connect completes once the listener has queued it, so one thread can connect first and let
// the bus accept afterwards.
int Connected() {
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string path = ipc::BusPath();
  // The extra byte is the terminating null; path and null together must fit into sun_path.
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) std::abort();
  return fd;
}

void SendAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    // MSG_NOSIGNAL turns a write to a closed connection into an error instead of a fatal SIGPIPE.
    // The rest of the bytes is then dropped, since the bus may end the connection in the middle of
    // an input.
    const ssize_t sent = send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (sent <= 0) return;
    bytes.remove_prefix(static_cast<std::size_t>(sent));
  }
}

// Whatever the bus answered so far.
void Drain(int fd) {
  char buffer[65536];
  while (recv(fd, buffer, sizeof buffer, MSG_DONTWAIT) > 0) {
  }
}

// Where the peer's moves left the frame: "clamped" at the coordinate limit, "beyond" outside it (a fault).
const char* Placement(const RECT& rect) {
  // Widened to 64 bits before subtracting, so that a right edge far from the left one cannot
  // overflow the difference.
  const std::int64_t values[] = {rect.left, rect.top, std::int64_t(rect.right) - rect.left,
                                 std::int64_t(rect.bottom) - rect.top};
  const char* placement = fuzz::kAccepted;
  for (std::int64_t value : values) {
    // Ends the search at once, so one value outside outweighs a clamped one: left 32767 with width
    // 40000 gives "beyond".
    if (value < -32767 || value > 32767) return "beyond";
    if (value == -32767 || value == 32767) placement = "clamped";
  }
  return placement;
}

// The plan module's side for the writers' seeds: a stand-in shell answers every call with 1 and keeps
// the bytes the bus wrote after its hello.
std::string WrittenByTheBus(const Shell& shell) {
  const std::string path = ipc::BusPath();
  const int listener = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  // A socket file left by an earlier process would make bind fail.
  unlink(path.c_str());
  if (bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 || listen(listener, 1) != 0)
    std::abort();
  std::string written;
  // Needs its own thread, because Connect blocks until the welcome and each call that wants a
  // reply blocks until it arrives.
  std::thread stand_in([&] {
    const int fd = accept(listener, nullptr, nullptr);
    std::string input;
    char buffer[4096];
    bool welcomed = false;
    for (ssize_t got; (got = recv(fd, buffer, sizeof buffer, 0)) > 0;) {
      input.append(buffer, static_cast<std::size_t>(got));
      while (input.size() >= kHeaderBytes) {
        std::uint32_t words[11];
        std::memcpy(words, input.data(), sizeof words);
        // A stream does not keep frame borders: a frame with 5 bytes of text needs 44 + 5 = 49
        // bytes, and a shorter rest stays in input until the next recv completes it.
        if (input.size() < kHeaderBytes + words[10]) break;
        const std::string frame = input.substr(0, kHeaderBytes + words[10]);
        input.erase(0, frame.size());
        if (!welcomed) {
          // The hello is answered but not recorded, so the kept bytes begin with the first call.
          welcomed = words[0] == kHelloFrame;
          SendAll(fd, Header(kWelcomeFrame, 0, 0));
          continue;
        }
        written += frame;
        if (words[0] == 3 || words[0] == 5 || words[0] == 6) {
          // Carries the sequence of the call, by which the waiting side recognises its reply.
          std::string reply = Header(kReplyFrame, words[1], 0);
          // Byte 24 is the lowest byte of field 6 on a little-endian machine, so that field reads
          // as 1.
          reply[24] = 1;
          SendAll(fd, reply);
        }
      }
    }
    close(fd);
  });
  {
    // Lives only in this block: its end closes the connection, recv then returns 0, and the thread
    // can be joined.
    auto bus = ipc::Bus::Connect(kToken);
    if (!bus) std::abort();
    // The order of these eleven calls must match the names in WriterSeeds, which labels the
    // recorded frames by position.
    bus->Post(shell.frame, WM_USER + 1, 7, -3);
    bus->Send(shell.frame, WM_USER + 1, 0xFFFFFFFFu, 0x7FFFFFFF);
    bus->Find("Afx:400000:8", "Velmo");
    bus->Find(nullptr, "OK");
    bus->Request(window::RemoteRequest::kMove, shell.frame, 20, 30, 800, 600);
    bus->Request(window::RemoteRequest::kMove, shell.child, -5, 4, 50, 20);
    bus->Request(window::RemoteRequest::kShow, shell.child, SW_HIDE, 0, 0, 0);
    bus->Request(window::RemoteRequest::kEnable, shell.frame, FALSE, 0, 0, 0);
    bus->Request(window::RemoteRequest::kSetForeground, shell.frame, 0, 0, 0, 0);
    bus->Request(window::RemoteRequest::kIsWindow, shell.child, 0, 0, 0, 0);
    bus->Request(window::RemoteRequest::kStyle, shell.frame, 0, 0, 0, 0);
  }
  // Only after the join may written be read here, since the thread appends to it without a lock.
  stand_in.join();
  close(listener);
  unlink(path.c_str());
  return written;
}

}  // namespace

namespace fuzz {

const char* Run(const std::uint8_t* data, std::size_t size) {
  const Shell& shell = Windows();
  static const std::unique_ptr<ipc::Bus> bus = ipc::Bus::Serve(kToken);
  if (!bus) std::abort();
  // The windows outlive a run, so whatever the last input moved, disabled or hid is put back
  // first. The right and bottom edges serve as width and height because kHome starts at 0,0.
  MoveWindow(shell.frame, kHome.left, kHome.top, kHome.right, kHome.bottom, TRUE);
  EnableWindow(shell.frame, TRUE);
  ShowWindow(shell.child, SW_SHOW);

  const int peer = Connected();
  SendAll(peer, Header(kHelloFrame, 0, std::strlen(kToken)) + kToken);
  bus->ServePending();
  char welcome[kHeaderBytes];
  // The welcome is a bare header of 44 bytes. Anything else means the handshake failed and the
  // input would test nothing, so the run aborts.
  if (recv(peer, welcome, sizeof welcome, MSG_DONTWAIT) != static_cast<ssize_t>(sizeof welcome)) std::abort();

  SendAll(peer, std::string_view(reinterpret_cast<const char*>(data), size));
  bus->ServePending();
  // Read before the peer closes, because afterwards HasPeer is false for every input.
  const bool heard = bus->HasPeer();
  // Delivers what the frames posted, so that its effect on the frame is included in the rectangle
  // read next.
  window::DispatchPostedMessages();
  RECT rect{};
  GetWindowRect(shell.frame, &rect);
  // Closing a Unix socket with unread bytes would show the bus a reset instead of an orderly end.
  Drain(peer);
  close(peer);
  bus->ServePending();  // the bus notices the peer leave
  if (bus->HasPeer()) std::abort();
  if (!heard) return kRefused;
  return Placement(rect);
}

// Takes over the socket path of the bus and removes it at the end, so it must not run between two
// calls of Run in one process.
std::vector<Seed> WriterSeeds() {
  const std::string written = WrittenByTheBus(Windows());
  std::vector<Seed> seeds{{"session", written}};
  // Each frame on its own too.
  const char* const names[] = {"post", "send",    "find-class", "find-title", "move-frame", "move-child",
                               "hide", "disable", "foreground", "is-window",  "style"};
  std::size_t at = 0;
  for (const char* name : names) {
    // Stops when no whole header is left, so the copy below stays inside the recorded bytes.
    if (written.size() < at + kHeaderBytes) break;
    std::uint32_t words[11];
    std::memcpy(words, written.data() + at, sizeof words);
    const std::size_t length = kHeaderBytes + words[10];
    seeds.push_back({std::string("frame-") + name, written.substr(at, length)});
    at += length;
  }
  return seeds;
}

}  // namespace fuzz
