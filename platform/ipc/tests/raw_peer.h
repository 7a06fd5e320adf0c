#pragma once
// A connection that speaks the bus's frames by hand, as a stranger, or a peer caught at a chosen moment,
// could. For the tests of the bus and of its users.

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "ipc/bus.h"
#include "window/message_loop.h"

namespace ipc_test {

// The frame kinds as they are on the wire.
inline constexpr std::uint32_t kHelloFrame = 1, kWelcomeFrame = 2, kSendFrame = 3, kPostFrame = 4, kReplyFrame = 7;

class RawPeer {
 public:
  RawPeer() {
    fd_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string path = ipc::BusPath();
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    connected_ = connect(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  }
  ~RawPeer() { Close(); }
  RawPeer(const RawPeer&) = delete;
  RawPeer& operator=(const RawPeer&) = delete;
  void Close() {
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
  }
  bool connected() const { return connected_; }

  void Write(std::uint32_t kind, std::uint32_t sequence, HWND window, UINT message, const std::string& text = "",
             std::uint32_t result = 0, std::uint32_t wparam = 5) {
    std::uint32_t words[11] = {
        kind, sequence, window, message, wparam, 6, result, 0, 0, 0, static_cast<std::uint32_t>(text.size())};
    std::vector<char> bytes(sizeof words + text.size());
    std::memcpy(bytes.data(), words, sizeof words);
    std::memcpy(bytes.data() + sizeof words, text.data(), text.size());
    ASSERT_EQ(static_cast<ssize_t>(bytes.size()), send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL));
  }

  // Serves the bus until a frame comes back; false when the bus closed the connection instead.
  bool Read(std::uint32_t words[11]) {
    std::size_t got = 0;
    for (int pass = 0; pass < 2000 && got < 44; ++pass) {
      window::ProcessPendingWork();
      pollfd watch{fd_, POLLIN, 0};
      if (poll(&watch, 1, 1) <= 0) continue;
      const ssize_t n = recv(fd_, reinterpret_cast<char*>(words) + got, 44 - got, 0);
      if (n <= 0) return false;
      got += static_cast<std::size_t>(n);
    }
    return got == 44;
  }

 private:
  int fd_ = -1;
  bool connected_ = false;
};

}  // namespace ipc_test
