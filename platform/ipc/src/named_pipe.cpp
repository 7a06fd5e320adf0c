/*
 * Offers a Windows-style named pipe on top of Unix stream sockets, with a socket file in the
 * runtime folder standing for the pipe's name. After Create, m_hPipe is the listener and
 * connection_ the one accepted client; after Open, m_hPipe is the connection itself. Stream hides
 * that difference and accepts a client on demand, so reading and writing work without a prior
 * ConnectClient. Descriptors are non-blocking, and waiting is done with poll against a deadline.
 * Data is a plain byte stream: the message read mode is recorded and reported, but Read does not
 * look at it.
 */
#include "ipc/named_pipe.h"

#include <fcntl.h>
#include <linux/sockios.h>
#include <poll.h>
#include <pwd.h>
#include <strings.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

#include "win/folders.h"
#include "win/trace.h"

IMPLEMENT_DYNAMIC(CNamedPipe, CObject)

namespace {

// The full name is built in a buffer of 260 bytes: longer names are refused, as they were.
constexpr std::size_t kFullNameBytes = 260;

std::uint64_t NowMs() {
  return static_cast<std::uint64_t>(
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
          .count());
}

void Trace(const std::string& text) { win::Trace("Pipe", text.c_str()); }

bool SameText(const std::string& a, const char* b) { return strcasecmp(a.c_str(), b) == 0; }

// The runtime folder must be ours and closed to others before a socket goes into it.
bool PrivateFolder(const std::string& folder) {
  struct stat info {};
  // lstat does not follow a symbolic link, so a link in place of the folder is refused like a
  // folder of another user.
  if (lstat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != geteuid()) return false;
  // A folder of mode 0755 has 055 left after the mask and is narrowed to 0700; if that fails, so
  // does the check.
  return (info.st_mode & 077) == 0 || chmod(folder.c_str(), 0700) == 0;
}

// The path must fit sun_path with its terminating zero, which SocketPath guarantees for the paths
// it returns.
sockaddr_un Address(const std::string& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  return address;
}

// Waits until the descriptor is ready for the events or the deadline passes; false with errno.
bool WaitReady(int fd, short events, std::uint64_t deadline) {
  for (;;) {
    const std::uint64_t now = NowMs();
    const int wait = now >= deadline ? 0 : static_cast<int>(deadline - now);
    pollfd watch{fd, events, 0};
    const int ready = poll(&watch, 1, wait);
    if (ready > 0) return true;
    if (ready < 0 && errno == EINTR) continue;
    if (ready == 0) errno = ETIMEDOUT;
    return false;
  }
}

}  // namespace

CNamedPipe::~CNamedPipe() { Close(); }

// An empty result means the name cannot be used here; callers turn that into their own error.
std::string CNamedPipe::SocketPath(const char* server, const char* name) {
  if (!name || !*name) return {};
  if (server && std::strcmp(server, ".") != 0) return {};
  std::string text = name;
  // "\\.\pipe\NAME" names the same pipe as NAME; a name of another machine is none of ours.
  if (text.size() > 2 && text[0] == '\\' && text[1] == '\\') {
    const std::size_t host_end = text.find('\\', 2);
    if (host_end == std::string::npos || text.substr(2, host_end - 2) != ".") return {};
    const std::size_t pipe_end = text.find('\\', host_end + 1);
    if (pipe_end == std::string::npos || !SameText(text.substr(host_end + 1, pipe_end - host_end - 1), "pipe"))
      return {};
    // For "\\.\pipe\Plan" the host ends at index 3 and the word pipe at index 8, which leaves
    // "Plan".
    text = text.substr(pipe_end + 1);
  }
  // A separator or a dot name would lead out of the runtime folder.
  if (text.empty() || text.find('/') != std::string::npos || text.find('\\') != std::string::npos || text == "." ||
      text == "..")
    return {};
  const std::string path = win::RuntimeFolder() + "/" + text;
  if (path.size() >= sizeof(sockaddr_un{}.sun_path)) return {};
  return path;
}

// Returns FALSE so that a caller can store the error and leave in one statement.
BOOL CNamedPipe::Fail(int error) {
  m_dwLastError = static_cast<DWORD>(error);
  return FALSE;
}

int CNamedPipe::TimeoutMs() const { return static_cast<int>(timeout_ms_ ? timeout_ms_ : kDefaultPipeTimeoutMs); }

BOOL CNamedPipe::Create(const char* name, DWORD, DWORD pipe_mode, DWORD max_instances, DWORD out_buffer_size,
                        DWORD in_buffer_size, DWORD default_timeout_ms, const void*) {
  m_hPipe = INVALID_PIPE_HANDLE;
  // The prefix has 9 characters, so a name of 250 passes this test and one of 251 is refused.
  // SocketPath then applies the tighter limit of the socket address to the whole path.
  if (!name || std::strlen("\\\\.\\PIPE\\") + std::strlen(name) >= kFullNameBytes) return Fail(ENAMETOOLONG);
  const std::string path = SocketPath(".", name);
  if (path.empty()) return Fail(EINVAL);
  if (!PrivateFolder(win::RuntimeFolder())) {
    Trace("the runtime folder is not private: no pipe there");
    return Fail(EACCES);
  }
  const int listener = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (listener < 0) return Fail(errno);
  unlink(path.c_str());  // a stale socket of an earlier run
  const sockaddr_un address = Address(path);
  const mode_t old_mask = umask(0177);
  const int bound = bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address);
  umask(old_mask);
  if (bound != 0 || chmod(path.c_str(), 0600) != 0 || listen(listener, 4) != 0) {
    // Saved before close, which may change errno.
    const int error = errno;
    close(listener);
    return Fail(error);
  }
  m_hPipe = listener;
  server_ = true;
  socket_path_ = path;
  // Other bits are dropped; mode_ holds just the blocking and the read mode.
  mode_ = pipe_mode & (PIPE_NOWAIT | PIPE_READMODE_MESSAGE);
  max_instances_ = max_instances;
  out_buffer_size_ = out_buffer_size;
  in_buffer_size_ = in_buffer_size;
  timeout_ms_ = default_timeout_ms ? default_timeout_ms : kDefaultPipeTimeoutMs;
  return TRUE;
}

BOOL CNamedPipe::Open(const char* server, const char* name, DWORD, DWORD, const void*, DWORD) {
  m_hPipe = INVALID_PIPE_HANDLE;
  if (!server || !name || std::strlen(server) + std::strlen(name) + 8 >= kFullNameBytes) return Fail(ENAMETOOLONG);
  const std::string path = SocketPath(server, name);
  if (path.empty()) return Fail(ENOENT);
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return Fail(errno);
  const sockaddr_un address = Address(path);
  if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    // No server there is the missing file of the original, whatever the socket said.
    const int error = errno == ECONNREFUSED ? ENOENT : errno;
    close(fd);
    return Fail(error);
  }
  // Connecting may block, but afterwards Read and Write rely on EAGAIN to get to their deadline
  // wait.
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
  m_hPipe = fd;
  server_ = false;
  socket_path_.clear();
  mode_ = PIPE_READMODE_BYTE | PIPE_WAIT;
  timeout_ms_ = kDefaultPipeTimeoutMs;
  return TRUE;
}

// The object takes over the handle and will close it later. Attaching the handle it already has
// must not close it, hence the comparison.
BOOL CNamedPipe::Attach(int handle) {
  if (handle != m_hPipe) Close();
  m_hPipe = handle;
  return TRUE;
}

// The caller now owns the returned handle. An accepted client is closed, but the path is forgotten
// without unlinking, so a server's socket file stays.
int CNamedPipe::Detach() {
  const int handle = m_hPipe;
  m_hPipe = INVALID_PIPE_HANDLE;
  if (connection_ >= 0) close(connection_);
  connection_ = -1;
  socket_path_.clear();
  server_ = false;
  return handle;
}

BOOL CNamedPipe::Close() {
  if (!IsOpen()) return TRUE;
  if (connection_ >= 0) close(connection_);
  connection_ = -1;
  // On Linux the descriptor is gone even when close reports EINTR, so that counts as closed.
  if (close(m_hPipe) != 0 && errno != EINTR) return Fail(errno);
  m_hPipe = INVALID_PIPE_HANDLE;
  if (server_ && !socket_path_.empty()) unlink(socket_path_.c_str());
  socket_path_.clear();
  server_ = false;
  return TRUE;
}

// Returns false with the reason in errno; ETIMEDOUT means nobody suitable came before the
// deadline.
bool CNamedPipe::AcceptOne(int wait_ms) {
  const std::uint64_t deadline = NowMs() + static_cast<std::uint64_t>(wait_ms > 0 ? wait_ms : 0);
  for (;;) {
    const int fd = accept4(m_hPipe, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd >= 0) {
      ucred peer{};
      socklen_t size = sizeof peer;
      // The client must run under the same user and, when expected_client_ is not 0, be exactly
      // that process.
      const bool known = getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peer.uid == geteuid() &&
                         (expected_client_ == 0 || peer.pid == expected_client_);
      if (known) {
        connection_ = fd;
        return true;
      }
      Trace("refused a connection of process " + std::to_string(peer.pid));
      close(fd);
      m_dwLastError = EACCES;
      // A refused connection does not end the wait; the next one is tried under the same deadline.
      continue;
    }
    if (errno == EINTR) continue;
    if (errno != EAGAIN && errno != EWOULDBLOCK) return false;
    if (!WaitReady(m_hPipe, POLLIN, deadline)) return false;
  }
}

// Gives the descriptor that data flows through, or -1 with errno set. It stays owned by the
// object, so callers must not close it.
int CNamedPipe::Stream(int wait_ms) {
  if (!IsOpen()) {
    errno = EBADF;
    return -1;
  }
  if (!server_) return m_hPipe;
  if (connection_ < 0 && !AcceptOne(wait_ms)) {
    if (errno == ETIMEDOUT || errno == EAGAIN) errno = EPIPE;  // nobody came: as a pipe nobody listens on
    return -1;
  }
  return connection_;
}

// Succeeds at once when a client is there already, for instance one that Stream accepted during a
// read.
BOOL CNamedPipe::ConnectClient(void*) {
  if (!IsOpen() || !server_) return Fail(EINVAL);
  if (connection_ >= 0) return TRUE;
  if (!AcceptOne(TimeoutMs())) return Fail(errno == EAGAIN ? ETIMEDOUT : errno);
  return TRUE;
}

// The listener stays open, so the next ConnectClient or Stream can accept another client.
BOOL CNamedPipe::DisconnectClient() {
  if (!IsOpen() || !server_) return Fail(EINVAL);
  if (connection_ >= 0) close(connection_);
  connection_ = -1;
  return TRUE;
}

BOOL CNamedPipe::Flush() {
  const int fd = Stream(TimeoutMs());
  if (fd < 0) return Fail(errno);
  const std::uint64_t deadline = NowMs() + static_cast<std::uint64_t>(TimeoutMs());
  for (;;) {
    int queued = 0;
    // On a Unix socket bytes count as queued until the other end has read them, so success means
    // the reader took everything. The queue is looked at again every millisecond.
    if (ioctl(fd, SIOCOUTQ, &queued) != 0) return Fail(errno);
    if (queued == 0) return TRUE;
    if (NowMs() >= deadline) return Fail(ETIMEDOUT);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

BOOL CNamedPipe::Write(const void* buffer, DWORD count, DWORD* written, void*) {
  if (written) *written = 0;
  const int fd = Stream(TimeoutMs());
  if (fd < 0) return Fail(errno);
  const auto* bytes = static_cast<const char*>(buffer);
  // One deadline covers the whole buffer, not each piece. After a timeout *written tells how much
  // went out.
  const std::uint64_t deadline = NowMs() + static_cast<std::uint64_t>(TimeoutMs());
  DWORD sent = 0;
  while (sent < count) {
    // MSG_NOSIGNAL turns a write to a closed connection into EPIPE instead of a signal that would
    // end the process.
    const ssize_t done = send(fd, bytes + sent, count - sent, MSG_NOSIGNAL);
    if (done > 0) {
      sent += static_cast<DWORD>(done);
      if (written) *written = sent;
      continue;
    }
    if (done < 0 && errno == EINTR) continue;
    if (done < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      if (!WaitReady(fd, POLLOUT, deadline)) return Fail(errno);
      continue;
    }
    return Fail(errno == ECONNRESET ? EPIPE : errno);
  }
  return TRUE;
}

// Blocking mode wants all count bytes, non-blocking mode takes what is there. With count 100 and
// 60 bytes waiting, PIPE_NOWAIT succeeds with 60, while blocking mode waits for the other 40 until
// the deadline.
BOOL CNamedPipe::Read(void* buffer, DWORD count, DWORD* read, void*) {
  if (read) *read = 0;
  const bool blocking = (mode_ & PIPE_NOWAIT) == 0;
  const int fd = Stream(blocking ? TimeoutMs() : 0);
  if (fd < 0) return Fail(errno);
  auto* bytes = static_cast<char*>(buffer);
  const std::uint64_t deadline = NowMs() + static_cast<std::uint64_t>(TimeoutMs());
  DWORD got = 0;
  while (got < count) {
    const ssize_t done = recv(fd, bytes + got, count - got, 0);
    if (done > 0) {
      got += static_cast<DWORD>(done);
      if (read) *read = got;
      continue;
    }
    if (done == 0) return Fail(EPIPE);  // the other end closed
    if (errno == EINTR) continue;
    if (errno != EAGAIN && errno != EWOULDBLOCK) return Fail(errno == ECONNRESET ? EPIPE : errno);
    if (!blocking) {
      if (got > 0) return TRUE;
      return Fail(EAGAIN);
    }
    if (!WaitReady(fd, POLLIN, deadline)) {
      const int error = errno;
      // A half-read block cannot be resumed: its late remainder would be taken for the start of
      // the next read. The server therefore drops its client and a client closes its pipe, while
      // with nothing read the connection is kept.
      if (got > 0 && server_) DisconnectClient();
      if (got > 0 && !server_) {
        close(m_hPipe);
        m_hPipe = INVALID_PIPE_HANDLE;
      }
      return Fail(error);
    }
  }
  return TRUE;
}

BOOL CNamedPipe::Peek(void* buffer, DWORD size, DWORD* read, DWORD* available, DWORD* left_in_message) {
  const int fd = Stream(0);
  if (fd < 0) return Fail(errno);
  int waiting = 0;
  if (ioctl(fd, FIONREAD, &waiting) != 0) return Fail(errno);
  ssize_t looked = 0;
  // Skipped when nothing waits, because looking into an empty socket would fail with EAGAIN; an
  // empty pipe is a success with 0 bytes.
  if (buffer && size > 0 && waiting > 0) {
    looked = recv(fd, buffer, size, MSG_PEEK | MSG_DONTWAIT);
    if (looked < 0) return Fail(errno);
  }
  if (read) *read = static_cast<DWORD>(looked);
  if (available) *available = static_cast<DWORD>(waiting);
  if (left_in_message) *left_in_message = 0;
  return TRUE;
}

// Writes the request, then waits for the first bytes of the answer and takes what a single recv
// gives, at most out_size. Anything more stays in the socket for later reads.
BOOL CNamedPipe::Transact(const void* in, DWORD in_size, void* out, DWORD out_size, DWORD* read, void*) {
  if (read) *read = 0;
  if (!Write(in, in_size, nullptr)) return FALSE;
  const int fd = Stream(0);
  if (fd < 0) return Fail(errno);
  if (!WaitReady(fd, POLLIN, NowMs() + static_cast<std::uint64_t>(TimeoutMs()))) return Fail(errno);
  const ssize_t got = recv(fd, out, out_size, MSG_DONTWAIT);
  if (got == 0) return Fail(EPIPE);
  if (got < 0) return Fail(errno);
  if (read) *read = static_cast<DWORD>(got);
  return TRUE;
}

// On a closed pipe this and the next three queries return FALSE and leave the argument unchanged.
BOOL CNamedPipe::IsBlocking(BOOL& blocking) const {
  if (!IsOpen()) return FALSE;
  blocking = (mode_ & PIPE_NOWAIT) == 0;
  return TRUE;
}

BOOL CNamedPipe::IsMessageReadMode(BOOL& message) const {
  if (!IsOpen()) return FALSE;
  message = (mode_ & PIPE_READMODE_MESSAGE) != 0;
  return TRUE;
}

BOOL CNamedPipe::IsServerPipe(BOOL& server) const {
  if (!IsOpen()) return FALSE;
  server = server_;
  return TRUE;
}

BOOL CNamedPipe::IsClientPipe(BOOL& client) const {
  if (!IsOpen()) return FALSE;
  client = !server_;
  return TRUE;
}

DWORD CNamedPipe::GetCurrentInstances() const { return IsOpen() ? 1 : 0; }

DWORD CNamedPipe::GetMaxCollectionCount() const { return 0; }

DWORD CNamedPipe::GetCollectionTimeout() const { return 0; }

// A server reports the size it was given in Create, which is not applied to the socket; a client
// asks the socket itself.
DWORD CNamedPipe::GetOutboundBufferSize() const {
  if (!IsOpen()) return 0;
  if (server_) return out_buffer_size_;
  int size = 0;
  socklen_t length = sizeof size;
  return getsockopt(m_hPipe, SOL_SOCKET, SO_SNDBUF, &size, &length) == 0 ? static_cast<DWORD>(size) : 0;
}

DWORD CNamedPipe::GetInboundBufferSize() const {
  if (!IsOpen()) return 0;
  if (server_) return in_buffer_size_;
  int size = 0;
  socklen_t length = sizeof size;
  return getsockopt(m_hPipe, SOL_SOCKET, SO_RCVBUF, &size, &length) == 0 ? static_cast<DWORD>(size) : 0;
}

DWORD CNamedPipe::GetMaxInstances() const {
  if (!IsOpen()) return 0;
  return server_ ? max_instances_ : 1;
}

std::string CNamedPipe::GetClientUserName() const {
  if (!IsOpen() || !server_ || connection_ < 0) return {};
  ucred peer{};
  socklen_t size = sizeof peer;
  if (getsockopt(connection_, SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0) return {};
  passwd entry{};
  passwd* found = nullptr;
  char buffer[1024];
  // A user without an entry is named by the number, such as "1000".
  if (getpwuid_r(peer.uid, &entry, buffer, sizeof buffer, &found) != 0 || !found) return std::to_string(peer.uid);
  return found->pw_name;
}

// Replaces both modes at once. The descriptor stays non-blocking either way; Read looks at mode_
// on its next call.
BOOL CNamedPipe::SetMode(BOOL byte_mode, BOOL blocking) {
  if (!IsOpen()) return Fail(EBADF);
  mode_ = (byte_mode ? PIPE_READMODE_BYTE : PIPE_READMODE_MESSAGE) | (blocking ? PIPE_WAIT : PIPE_NOWAIT);
  return TRUE;
}

// Not supported on either end: EINVAL on an open pipe, EBADF on a closed one.
BOOL CNamedPipe::SetMaxCollectionCount(DWORD) { return Fail(IsOpen() ? EINVAL : EBADF); }

BOOL CNamedPipe::SetCollectionTimeout(DWORD) { return Fail(IsOpen() ? EINVAL : EBADF); }

// One request and answer on a connection of its own, which the destructor of the local pipe closes
// on every way out.
BOOL CNamedPipe::Call(const char* server, const char* name, const void* in, DWORD in_size, void* out, DWORD out_size,
                      DWORD* read, DWORD timeout_ms) {
  if (!WaitAvailable(server, name, timeout_ms)) return FALSE;
  CNamedPipe pipe;
  if (!pipe.Open(server, name)) return FALSE;
  // Set after Open, which resets the timeout to the default.
  if (timeout_ms) pipe.timeout_ms_ = timeout_ms;
  return pipe.Transact(in, in_size, out, out_size, read);
}

// Looks every 10 ms for the socket file, and a timeout of 0 means the default. Whether somebody
// listens behind the file shows when it is opened.
BOOL CNamedPipe::WaitAvailable(const char* server, const char* name, DWORD timeout_ms) {
  const std::string path = SocketPath(server, name);
  if (path.empty()) return FALSE;
  const std::uint64_t deadline = NowMs() + (timeout_ms ? timeout_ms : kDefaultPipeTimeoutMs);
  for (;;) {
    struct stat info {};
    if (stat(path.c_str(), &info) == 0 && S_ISSOCK(info.st_mode)) return TRUE;
    if (NowMs() >= deadline) return FALSE;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}
