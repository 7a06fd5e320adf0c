/*
 * Carries window traffic between two programs as frames of eleven 32-bit words plus a short text
 * over a Unix stream socket. Serve and Connect build a Bus, and Install hooks it into the message
 * loop, whose passes enter through ServePending: it takes in connections, then ServePeer handles
 * the peer's frames in HandleFromPeer. Outgoing requests that need an answer go through Call and
 * WaitForReply, which keep handling the peer's frames until the reply comes. Both paths share
 * pending_, waiting_ and replies_, so calls may nest, and DropConnection empties all three when
 * the peer goes.
 */
#include "ipc/bus.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <limits>

#include "win/folders.h"
#include "win/trace.h"
#include "window/message_loop.h"
#include "window/messages.h"

namespace ipc {

// The numbers travel as the first word of a frame, so both programs must agree on them: a new kind
// belongs at the end. kWelcome answers a hello and an activate request alike.
enum class Kind : std::uint32_t {
  kHello = 1,
  kWelcome,
  kSend,
  kPost,
  kFind,
  kRequest,
  kReply,
  kProbe,
  kProbeAck,
  kActivate
};

// One layout serves all kinds. A request puts its RemoteRequest code in message, a hello its token
// in text, a find its encoded names in text. The sequence stays 0 on frames that are not calls, as
// Call numbers from 1.
struct Bus::Frame {
  Kind kind = Kind::kProbe;
  std::uint32_t sequence = 0;
  std::uint32_t window = 0;
  std::uint32_t message = 0;
  std::uint32_t wparam = 0;
  std::int32_t lparam = 0;
  std::int32_t a = 0, b = 0, c = 0, d = 0;  // request arguments, or a reply's result in a
  std::string text;
};

namespace {

constexpr std::size_t kHeaderWords = 11;  // ten fields and the text length
// 11 words of 4 bytes: each frame starts with 44 bytes, so a hello with a 32-digit token is 76
// bytes long.
constexpr std::size_t kHeaderBytes = kHeaderWords * sizeof(std::uint32_t);
// The receiving end takes a longer text for garbage and gives up the connection, so a sender has
// to check the length itself, as Find does.
constexpr std::uint32_t kMaxText = 4096;
constexpr int kProbeIntervalMs = 1000;

// The steady clock does not jump when the system time is set, so deadlines and probe intervals
// computed from it hold.
std::uint64_t NowMs() {
  const auto since = std::chrono::steady_clock::now().time_since_epoch();
  return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(since).count());
}

void Trace(const std::string& text) { win::Trace("Bus", text.c_str()); }

// Codes whose parameters are plain numbers (a command's control is a handle, a system command's a
// point); the others may carry a pointer and stay in-process.
bool CrossesProcesses(UINT message) {
  // Every code from WM_USER up passes, so a private message sent to the other program must not
  // carry a pointer. Sender and receiver both apply this test; a code added here has to be known
  // to both.
  return message >= WM_USER || message == WM_NULL || message == WM_CLOSE || message == WM_COMMAND ||
         message == WM_SYSCOMMAND;
}

bool Fits32(WPARAM wparam, LPARAM lparam) {
  // The lparam may be read as signed or unsigned, so -2147483648 to 4294967295 is accepted. It is
  // widened from a signed 32-bit value on arrival: -1 and 4294967295 share the same bits and both
  // arrive as -1.
  return wparam <= std::numeric_limits<std::uint32_t>::max() && lparam >= std::numeric_limits<std::int32_t>::min() &&
         lparam <= static_cast<LPARAM>(std::numeric_limits<std::uint32_t>::max());
}

bool SameToken(const std::string& a, const std::string& b) {
  // An empty token matches nothing, not even another empty one.
  if (a.size() != b.size() || a.empty()) return false;
  unsigned char difference = 0;
  // Differences are gathered over the whole length instead of stopping at the first, so the time
  // taken does not tell how many leading characters were right.
  for (std::size_t i = 0; i < a.size(); ++i) difference |= static_cast<unsigned char>(a[i] ^ b[i]);
  return difference == 0;
}

bool SameUser(int fd) {
  ucred credentials{};
  socklen_t size = sizeof credentials;
  // The kernel fills in these credentials for the process that connected; the other side does not
  // supply them in its data.
  if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0) return false;
  return credentials.uid == geteuid();
}

std::vector<std::uint8_t> Encode(const Bus::Frame& frame) {
  // The words are in the machine's own byte order, which is enough because a Unix socket joins
  // processes of one machine. The order must match the indexes in Decode.
  const std::uint32_t words[kHeaderWords] = {static_cast<std::uint32_t>(frame.kind),
                                             frame.sequence,
                                             frame.window,
                                             frame.message,
                                             frame.wparam,
                                             static_cast<std::uint32_t>(frame.lparam),
                                             static_cast<std::uint32_t>(frame.a),
                                             static_cast<std::uint32_t>(frame.b),
                                             static_cast<std::uint32_t>(frame.c),
                                             static_cast<std::uint32_t>(frame.d),
                                             static_cast<std::uint32_t>(frame.text.size())};
  std::vector<std::uint8_t> bytes(kHeaderBytes + frame.text.size());
  std::memcpy(bytes.data(), words, kHeaderBytes);
  std::memcpy(bytes.data() + kHeaderBytes, frame.text.data(), frame.text.size());
  return bytes;
}

// Takes the complete frames off the front of the input; false when the input is no frame at all.
bool Decode(std::vector<std::uint8_t>& input, std::list<Bus::Frame>& frames) {
  std::size_t used = 0;
  // Stream reads do not follow frame borders. With 100 bytes waiting and a first frame of 76, that
  // frame is taken and the other 24 stay in the input until the rest of their header arrives.
  while (input.size() - used >= kHeaderBytes) {
    std::uint32_t words[kHeaderWords];
    // Copied out rather than read in place, since a frame after one with a text may start at an
    // unaligned byte.
    std::memcpy(words, input.data() + used, kHeaderBytes);
    // Tested before waiting for the text, so a nonsense length ends the connection at once instead
    // of letting the input grow towards it.
    if (words[10] > kMaxText) return false;
    if (input.size() - used < kHeaderBytes + words[10]) break;
    Bus::Frame frame;
    // The number is not checked here; a kind that HandleFromPeer does not know falls into its
    // default case and is ignored.
    frame.kind = static_cast<Kind>(words[0]);
    frame.sequence = words[1];
    frame.window = words[2];
    frame.message = words[3];
    frame.wparam = words[4];
    frame.lparam = static_cast<std::int32_t>(words[5]);
    frame.a = static_cast<std::int32_t>(words[6]);
    frame.b = static_cast<std::int32_t>(words[7]);
    frame.c = static_cast<std::int32_t>(words[8]);
    frame.d = static_cast<std::int32_t>(words[9]);
    const char* text = reinterpret_cast<const char*>(input.data() + used + kHeaderBytes);
    frame.text.assign(text, words[10]);
    frames.push_back(std::move(frame));
    used += kHeaderBytes + words[10];
  }
  input.erase(input.begin(), input.begin() + static_cast<std::ptrdiff_t>(used));
  return true;
}

// With closed, the frames read before the end are still valid and were added to the list; with
// broken, the caller drops the connection.
enum class ReadState { open, closed, broken };

// Reads what is there without blocking. A peer that closed its end still has its last frames decoded (a
// post sent just before it ended is not lost); garbage breaks the connection.
ReadState ReadFrames(int fd, std::vector<std::uint8_t>& input, std::list<Bus::Frame>& frames) {
  std::uint8_t buffer[16384];
  ReadState state = ReadState::open;
  for (;;) {
    // The loop ends only when the socket has nothing more, so the descriptor must be non-blocking,
    // or this would hang after the last byte.
    const ssize_t got = recv(fd, buffer, sizeof buffer, 0);
    if (got > 0) {
      input.insert(input.end(), buffer, buffer + got);
      continue;
    }
    if (got < 0 && errno == EINTR) continue;
    if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
    state = got == 0 ? ReadState::closed : ReadState::broken;
    break;
  }
  if (state == ReadState::broken || !Decode(input, frames)) return ReadState::broken;
  return state;
}

// Where only an open connection is of use: false when the peer is gone or sent garbage.
bool ReadAvailable(int fd, std::vector<std::uint8_t>& input, std::list<Bus::Frame>& frames) {
  return ReadFrames(fd, input, frames) == ReadState::open;
}

sockaddr_un AddressOf(const std::string& path, bool& fits) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // Strictly less, to leave room for the terminating null: with the 108 bytes Linux gives
  // sun_path, a path may have at most 107 characters.
  fits = path.size() < sizeof address.sun_path;
  if (fits) std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  return address;
}

framework::FileDescriptor ConnectTo(const std::string& path) {
  bool fits = false;
  const sockaddr_un address = AddressOf(path, fits);
  if (!fits) return {};
  framework::FileDescriptor socket_file(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (!socket_file.valid() ||
      connect(socket_file.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
    return {};
  // Switched to non-blocking only after connecting, so that connect itself can wait when the
  // listener's queue is full. ReadFrames and the write loops rely on the flag.
  fcntl(socket_file.get(), F_SETFL, fcntl(socket_file.get(), F_GETFL) | O_NONBLOCK);
  return socket_file;
}

std::string EncodeFind(const char* class_prefix, const char* title) {
  // The first byte tells a null argument from an empty string: bit 1 for the prefix, bit 2 for the
  // title. The prefix "Pad" without a title becomes byte 1, "Pad" and a null byte.
  std::string text(1, static_cast<char>((class_prefix ? 1 : 0) | (title ? 2 : 0)));
  text += class_prefix ? class_prefix : "";
  text += '\0';
  text += title ? title : "";
  return text;
}

HWND FindFromText(const std::string& text) {
  if (text.empty()) return 0;
  const int flags = text[0];
  const std::string rest = text.substr(1);
  // The first null ends the prefix, as neither part can hold one: both came from C strings. A text
  // without it is malformed and finds nothing.
  const std::size_t split = rest.find('\0');
  if (split == std::string::npos) return 0;
  const std::string class_prefix = rest.substr(0, split);
  const std::string title = rest.substr(split + 1);
  return window::FindLocalWindow(flags & 1 ? class_prefix.c_str() : nullptr, flags & 2 ? title.c_str() : nullptr);
}

// The bus this process serves: the token is handed to the plan module it starts.
const Bus* g_served = nullptr;
// Goes with g_served: Serve sets both, and the destructor of that same bus clears both.
std::string g_served_token;

}  // namespace

std::string Bus::ServedToken() { return g_served ? g_served_token : std::string(); }

std::string BusPath() { return win::RuntimeFolder() + "/bus"; }

// Sixteen bytes make 32 hexadecimal digits; a byte 10 is written "0a", so the length never varies,
// which SameToken compares first.
std::string MakeSessionToken() {
  std::ifstream random("/dev/urandom", std::ios::binary);
  unsigned char bytes[16] = {};
  random.read(reinterpret_cast<char*>(bytes), sizeof bytes);
  std::string token;
  char hex[3];
  for (unsigned char byte : bytes) {
    std::snprintf(hex, sizeof hex, "%02x", byte);
    token += hex;
  }
  return token;
}

// Only stores its arguments; Install must follow once the descriptors are in place.
Bus::Bus(framework::FileDescriptor listener, std::string token)
    : listener_(std::move(listener)), token_(std::move(token)) {}

std::unique_ptr<Bus> Bus::Serve(const std::string& token) {
  if (token.empty()) return nullptr;
  win::EnsureFolder(win::RuntimeFolder());
  const std::string path = BusPath();
  bool fits = false;
  const sockaddr_un address = AddressOf(path, fits);
  if (!fits) return nullptr;
  // A successful connect proves that a live process listens. Only when it fails is the path
  // unlinked, which is needed because bind refuses an existing path even if its process has ended.
  if (ConnectTo(path).valid()) return nullptr;  // another shell serves it
  unlink(path.c_str());                         // a stale socket of a shell that ended
  framework::FileDescriptor listener(socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
  if (!listener.valid()) return nullptr;
  const mode_t old_mask = umask(0177);  // owner-only from the start, no window for others
  const int bound = bind(listener.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address);
  // The mask belongs to the whole process, so it is put back right after bind, the one call that
  // creates the socket file.
  umask(old_mask);
  if (bound != 0 || chmod(path.c_str(), 0600) != 0 || listen(listener.get(), 4) != 0) return nullptr;
  std::unique_ptr<Bus> bus(new Bus(std::move(listener), token));
  bus->Install();
  g_served = bus.get();
  g_served_token = token;
  return bus;
}

std::unique_ptr<Bus> Bus::Connect(const std::string& token, int timeout_ms) {
  Connection connection{ConnectTo(BusPath()), {}};
  const int fd = connection.fd.get();
  if (fd < 0) return nullptr;
  std::unique_ptr<Bus> bus(new Bus({}, token));
  Frame hello;
  hello.kind = Kind::kHello;
  hello.text = token;
  // One deadline covers the whole wait, so an answer that trickles in does not extend it.
  const std::uint64_t deadline = NowMs() + static_cast<std::uint64_t>(std::max(timeout_ms, 0));
  if (!bus->WriteFrame(fd, hello)) return nullptr;
  std::list<Frame> frames;
  while (frames.empty()) {
    const std::uint64_t now = NowMs();
    pollfd watch{fd, POLLIN, 0};
    if (now >= deadline || poll(&watch, 1, static_cast<int>(deadline - now)) <= 0 ||
        !ReadAvailable(fd, connection.input, frames))
      return nullptr;  // refused, or no answer
  }
  if (frames.front().kind != Kind::kWelcome) return nullptr;
  frames.pop_front();
  // Frames that arrived together with the welcome are kept for handling, and bytes of a
  // half-received one move along in connection.input.
  bus->pending_ = std::move(frames);
  // Must come before Install, which registers the peer's descriptor with epoll and skips an
  // invalid one.
  bus->peer_ = std::move(connection);
  bus->Install();
  return bus;
}

bool Bus::SendActivate(int timeout_ms) {
  const framework::FileDescriptor fd = ConnectTo(BusPath());
  if (!fd.valid()) return false;
  Frame activate;
  activate.kind = Kind::kActivate;
  const std::vector<std::uint8_t> bytes = Encode(activate);
  const std::uint64_t deadline = NowMs() + static_cast<std::uint64_t>(std::max(timeout_ms, 0));
  // Writes by itself because WriteFrame needs a Bus, and this process has none. Both loops here
  // share the one deadline.
  for (std::size_t sent = 0; sent < bytes.size();) {
    const ssize_t done = send(fd.get(), bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (done > 0) {
      sent += static_cast<std::size_t>(done);
      continue;
    }
    pollfd watch{fd.get(), POLLOUT, 0};
    const std::uint64_t now = NowMs();
    if ((done < 0 && errno != EAGAIN && errno != EINTR) || now >= deadline ||
        poll(&watch, 1, static_cast<int>(deadline - now)) < 0)
      return false;
  }
  std::vector<std::uint8_t> input;
  std::list<Frame> frames;
  while (frames.empty()) {
    const std::uint64_t now = NowMs();
    pollfd watch{fd.get(), POLLIN, 0};
    if (now >= deadline || poll(&watch, 1, static_cast<int>(deadline - now)) <= 0) return false;
    // The serving shell closes right after its answer: a frame read with the end still counts.
    if (!ReadAvailable(fd.get(), input, frames) && frames.empty()) return false;
  }
  return frames.front().kind == Kind::kWelcome;
}

void Bus::Install() {
  epoll_ = framework::FileDescriptor(epoll_create1(EPOLL_CLOEXEC));
  // The serving side has only the listener at this point, the connecting side only the peer; the
  // missing one is negative and skipped. Later connections are added by AcceptPending.
  for (int fd : {listener_.get(), peer_.fd.get()}) {
    if (fd < 0) continue;
    epoll_event event{};
    event.events = EPOLLIN;
    event.data.fd = fd;
    epoll_ctl(epoll_.get(), EPOLL_CTL_ADD, fd, &event);
  }
  source_id_ = window::AddWorkSource(epoll_.get(), [this] { return ServePending(); });
  // The former remote windows are remembered so the destructor can put them back; buses that
  // overlap in one process therefore have to be destroyed in reverse order.
  previous_remote_ = window::SetRemoteWindows(this);
}

Bus::~Bus() {
  if (g_served == this) {
    g_served = nullptr;
    g_served_token.clear();
  }
  // The work source calls into this object, so it is removed before the members go.
  window::RemoveWorkSource(source_id_);
  window::SetRemoteWindows(previous_remote_);
  // Only the serving side has a listener, so a plan module that ends leaves the shell's socket
  // file alone.
  if (listener_.valid()) {
    listener_.Close();
    unlink(BusPath().c_str());
  }
}

void Bus::AcceptPending() {
  if (!listener_.valid()) return;
  for (;;) {
    framework::FileDescriptor accepted(accept4(listener_.get(), nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC));
    if (!accepted.valid()) return;
    // Checked before the connection is registered, so nothing another user sends is read.
    if (!SameUser(accepted.get())) {
      Trace("refused a connection of another user");
      continue;
    }
    epoll_event event{};
    event.events = EPOLLIN;
    event.data.fd = accepted.get();
    epoll_ctl(epoll_.get(), EPOLL_CTL_ADD, accepted.get(), &event);
    // Only a candidate so far: ServePending makes it the peer once its first frame is a hello with
    // the right token.
    candidates_.push_back({std::move(accepted), {}});
  }
}

void Bus::DropConnection(int fd) {
  // Taken out of epoll while the descriptor is still open, since the lines below close it.
  epoll_ctl(epoll_.get(), EPOLL_CTL_DEL, fd, nullptr);
  if (fd == peer_.fd.get()) {
    peer_ = {};
    pending_.clear();
    // Calls still waiting find no peer afterwards and end with false. The sequence counter is not
    // reset, so a new peer's calls do not reuse the old numbers.
    replies_.clear();
    waiting_.clear();
    return;
  }
  std::erase_if(candidates_, [&](const Connection& c) { return c.fd.get() == fd; });
}

// False can leave a frame half written, after which the stream cannot be used. Callers with a peer
// then go to WriteFailed, which drops it.
bool Bus::WriteFrame(int fd, const Frame& frame) {
  const std::vector<std::uint8_t> bytes = Encode(frame);
  std::size_t sent = 0;
  while (sent < bytes.size()) {
    const ssize_t done = send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (done > 0) {
      sent += static_cast<std::size_t>(done);
      continue;
    }
    if (done < 0 && errno == EINTR) continue;
    if (done < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      // Both sides may write at once: keep reading while waiting, so neither waits on a full socket forever.
      pollfd watch{fd, static_cast<short>(POLLOUT | (fd == peer_.fd.get() ? POLLIN : 0)), 0};
      if (poll(&watch, 1, probe_timeout_ms_) <= 0) return false;
      // What is read here is only queued in pending_, not handled, so no window procedure runs in
      // the middle of a half-written frame.
      if ((watch.revents & POLLIN) && !ReadAvailable(fd, peer_.input, pending_)) return false;
      continue;
    }
    return false;
  }
  return true;
}

int Bus::ServePending() {
  int work = 0;
  AcceptPending();
  // The index moves on only past a candidate that has not sent a whole frame yet; the other
  // outcomes remove the entry, and the next one slides into its place.
  for (std::size_t i = 0; i < candidates_.size();) {
    Connection& candidate = candidates_[i];
    std::list<Frame> frames;
    if (!ReadAvailable(candidate.fd.get(), candidate.input, frames)) {
      DropConnection(candidate.fd.get());
      continue;
    }
    if (frames.empty()) {
      ++i;
      continue;
    }
    ++work;
    const Frame& hello = frames.front();
    if (hello.kind == Kind::kActivate) {
      // A second shell of this user asks us to come to the front, and ends; it gets no further.
      Frame ack;
      ack.kind = Kind::kWelcome;
      WriteFrame(candidate.fd.get(), ack);
      DropConnection(candidate.fd.get());
      // Runs last, after the answer is sent and the candidate removed, as the handler may take
      // long and the second shell is waiting with a time-out.
      if (activate_handler_) activate_handler_();
      continue;
    }
    // One peer at a time: a hello with the right token is also refused while a peer is connected.
    if (hello.kind != Kind::kHello || !SameToken(hello.text, token_) || HasPeer()) {
      Trace("refused a connection without the session token");
      DropConnection(candidate.fd.get());
      continue;
    }
    Frame welcome;
    welcome.kind = Kind::kWelcome;
    // Moves the unread input along with the descriptor, whose epoll registration from
    // AcceptPending stays in force. Frames sent right behind the hello are queued below, so none
    // is lost.
    peer_ = std::move(candidate);
    candidates_.erase(candidates_.begin() + static_cast<std::ptrdiff_t>(i));
    frames.pop_front();
    pending_.splice(pending_.end(), frames);
    if (!WriteFrame(peer_.fd.get(), welcome)) WriteFailed();
  }
  return work + ServePeer();
}

int Bus::ServePeer() {
  if (!HasPeer()) return 0;
  switch (ReadFrames(peer_.fd.get(), peer_.input, pending_)) {
    case ReadState::open:
      break;
    case ReadState::closed:
      PeerLeft();
      return 1;
    case ReadState::broken:
      Trace("the peer sent garbage");
      DropConnection(peer_.fd.get());
      return 1;
  }
  int work = 0;
  // Both conditions are tested anew each round, because a handler may make a call of its own that
  // takes frames from the queue or loses the peer.
  while (HasPeer() && !pending_.empty()) {
    const Frame frame = std::move(pending_.front());
    pending_.pop_front();
    HandleFromPeer(frame);
    ++work;
  }
  return work;
}

void Bus::PeerLeft() {
  Trace("the peer is gone");
  // Taken out first because DropConnection clears pending_. Handling follows the drop, so a
  // handler that tries to send to the peer fails at once instead of writing to a dead socket.
  std::list<Frame> last = std::move(pending_);
  DropConnection(peer_.fd.get());
  for (const Frame& frame : last) HandleFromPeer(frame);  // with no peer left, nothing is answered
}

void Bus::WriteFailed() {
  if (!HasPeer()) return;
  // A peer that wrote and then ended may have left posts in the socket; they are collected before
  // PeerLeft handles them.
  if (ReadFrames(peer_.fd.get(), peer_.input, pending_) == ReadState::broken) {
    DropConnection(peer_.fd.get());
    return;
  }
  PeerLeft();
}

void Bus::HandleFromPeer(const Frame& frame) {
  Frame reply;
  reply.kind = Kind::kReply;
  reply.sequence = frame.sequence;
  const HWND target = frame.window;
  // Each handle carries the slot of its process. Sends, posts and requests for a window outside
  // this one are not carried out; a send or request is still answered with 0, so the caller does
  // not wait in vain.
  const bool ours = window::SlotOfHandle(target) == window::ProcessSlot();
  switch (frame.kind) {
    case Kind::kSend:
      if (ours && CrossesProcesses(frame.message)) {
        // The window procedure may itself call the peer, which then serves that call inside its
        // own WaitForReply; this is how sends nest both ways.
        reply.a = static_cast<std::int32_t>(::SendMessage(target, frame.message, frame.wparam, frame.lparam));
      } else {
        Trace("ignored a send of code " + std::to_string(frame.message));
      }
      break;
    case Kind::kPost:
      if (ours && CrossesProcesses(frame.message))
        ::PostMessage(target, frame.message, frame.wparam, frame.lparam);
      else
        Trace("ignored a post of code " + std::to_string(frame.message));
      return;
    case Kind::kFind:
      reply.a = static_cast<std::int32_t>(FindFromText(frame.text));
      break;
    case Kind::kRequest:
      if (ours)
        reply.a = window::CarryOutRequest(static_cast<window::RemoteRequest>(frame.message), target, frame.a, frame.b,
                                          frame.c, frame.d);
      break;
    case Kind::kReply:
      // Only a call still waiting takes a reply: a late one, or one in advance, is dropped.
      if (waiting_.count(frame.sequence))
        replies_[frame.sequence] = frame.a;
      else
        Trace("ignored a reply nobody waits for");
      return;
    case Kind::kProbe:
      // The acknowledgement needs no handling at the other end: taking any frame from the queue
      // already renews the time it last heard from us.
      reply.kind = Kind::kProbeAck;
      break;
    default:
      return;  // a welcome or an acknowledgement: nothing to do
  }
  // Tested again, since the peer may have been lost while the message or request was carried out.
  if (HasPeer() && !WriteFrame(peer_.fd.get(), reply)) WriteFailed();
}

bool Bus::Call(Frame frame, std::int32_t& result) {
  if (!HasPeer()) return false;
  const std::uint32_t sequence = next_sequence_++;
  frame.sequence = sequence;
  // Entered before the frame is written, because HandleFromPeer drops a reply whose sequence is
  // not listed. Both entries go afterwards, so a reply that comes after a time-out is dropped.
  waiting_.insert(sequence);
  const bool answered = WaitForReply(sequence, frame, result);
  waiting_.erase(sequence);
  replies_.erase(sequence);
  return answered;
}

bool Bus::WaitForReply(std::uint32_t sequence, const Frame& frame, std::int32_t& result) {
  if (!WriteFrame(peer_.fd.get(), frame)) {
    WriteFailed();
    return false;
  }
  std::uint64_t last_probe = NowMs();
  std::uint64_t heard = NowMs();
  for (;;) {
    // The reply may have been stored by an inner call. While call 5 waits, it may serve a send
    // whose handler makes call 6; if the answer to 5 comes in meanwhile, it stays in replies_
    // until call 6 has returned.
    if (const auto it = replies_.find(sequence); it != replies_.end()) {
      result = it->second;
      return true;
    }
    if (!HasPeer()) return false;
    if (!pending_.empty()) {
      const Frame next = std::move(pending_.front());
      pending_.pop_front();
      heard = NowMs();
      HandleFromPeer(next);  // the peer's own sends are served while we wait
      continue;
    }
    const std::uint64_t now = NowMs();
    // Any frame counts as a sign of life, so a slow handler at the other end is waited for as long
    // as that end still serves probes. Giving up ends only this call; the connection stays.
    if (now - heard >= static_cast<std::uint64_t>(probe_timeout_ms_)) {
      Trace("the peer missed its probes");
      return false;
    }
    // A quarter of the time-out, at most one second: the default 10000 gives 1000, a time-out of
    // 2000 gives 500, so several probes fit in before the wait ends.
    const int interval = std::min(kProbeIntervalMs, std::max(probe_timeout_ms_ / 4, 1));
    if (now - last_probe >= static_cast<std::uint64_t>(interval)) {
      Frame probe;
      probe.kind = Kind::kProbe;
      if (!WriteFrame(peer_.fd.get(), probe)) {
        WriteFailed();
        return false;
      }
      last_probe = now;
    }
    pollfd watch{peer_.fd.get(), POLLIN, 0};
    if (poll(&watch, 1, interval) > 0) {
      switch (ReadFrames(peer_.fd.get(), peer_.input, pending_)) {
        case ReadState::open:
          break;
        case ReadState::closed: {
          // The answer may have come just before the peer ended.
          const auto reply = std::find_if(pending_.begin(), pending_.end(), [&](const Frame& f) {
            return f.kind == Kind::kReply && f.sequence == sequence;
          });
          // The reply has to be taken out before PeerLeft, which empties waiting_ and would then
          // ignore it. The frames left over are still handled there.
          const bool answered = reply != pending_.end();
          if (answered) {
            result = reply->a;
            pending_.erase(reply);
          }
          PeerLeft();
          return answered;
        }
        case ReadState::broken:
          DropConnection(peer_.fd.get());
          return false;
      }
    }
  }
}

// Incoming messages are served before this returns, so the caller's windows may have changed by
// then. An answer of 0 can also mean that the message was not sent or no reply came.
LRESULT Bus::Send(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (!CrossesProcesses(message) || !Fits32(wparam, lparam)) {
    Trace("kept a send with a pointer in-process: code " + std::to_string(message));
    return 0;
  }
  Frame frame;
  frame.kind = Kind::kSend;
  frame.window = window;
  frame.message = message;
  frame.wparam = static_cast<std::uint32_t>(wparam);
  frame.lparam = static_cast<std::int32_t>(lparam);
  std::int32_t result = 0;
  return Call(frame, result) ? result : 0;
}

BOOL Bus::Post(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (!HasPeer() || !CrossesProcesses(message) || !Fits32(wparam, lparam)) return FALSE;
  Frame frame;
  frame.kind = Kind::kPost;
  frame.window = window;
  frame.message = message;
  frame.wparam = static_cast<std::uint32_t>(wparam);
  frame.lparam = static_cast<std::int32_t>(lparam);
  // TRUE means that the frame was written to the socket, not that the window has received the
  // message; no reply follows a post.
  if (WriteFrame(peer_.fd.get(), frame)) return TRUE;
  WriteFailed();
  return FALSE;
}

HWND Bus::Find(const char* class_prefix, const char* title) {
  Frame frame;
  frame.kind = Kind::kFind;
  frame.text = EncodeFind(class_prefix, title);
  // The flag byte and the separator count too, so prefix and title may have 4094 bytes together.
  if (frame.text.size() > kMaxText) return 0;
  std::int32_t result = 0;
  return Call(frame, result) ? static_cast<HWND>(result) : 0;
}

LONG Bus::Request(window::RemoteRequest request, HWND window, LONG a, LONG b, LONG c, LONG d) {
  Frame frame;
  frame.kind = Kind::kRequest;
  frame.window = window;
  // The code travels in the message word and is turned back into a RemoteRequest at the other end,
  // so both programs need the same numbering.
  frame.message = static_cast<std::uint32_t>(request);
  frame.a = a;
  frame.b = b;
  frame.c = c;
  frame.d = d;
  std::int32_t result = 0;
  return Call(frame, result) ? result : 0;
}

}  // namespace ipc
