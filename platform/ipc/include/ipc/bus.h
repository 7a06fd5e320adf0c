#pragma once
// The bus between the two programs: the shell owns the socket "bus" in the runtime folder, the plan module
// connects and presents the session token the shell handed it. Through it each program reaches the other's
// windows: sends (that nest both ways, since a waiting sender serves incoming sends), posts, finding a
// window, and requests its owner carries out. Only 32-bit parameters cross; pointers stay in-process.
// Above the window model, which it serves as its remote windows and as a work source of the message loop.

#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "framework/file_descriptor.h"
#include "ipc/api.h"
#include "window/window_model.h"

namespace ipc {

// Where the shell's bus socket lives.
IPC_API std::string BusPath();
// A fresh random session token (hex), for the shell to hand to the plan module.
IPC_API std::string MakeSessionToken();

inline constexpr int kDefaultProbeTimeoutMs = 10000;
// The variable of the plan module's environment that carries the session token (never its command line).
inline constexpr const char* kSessionTokenVariable = "QUILLAR_BUS_TOKEN";

class IPC_API Bus : public window::RemoteWindows {
 public:
  // The shell's side: makes the socket (owner-only) and accepts one peer of the same user with the token.
  // nullptr when the socket cannot be made or another shell serves it.
  static std::unique_ptr<Bus> Serve(const std::string& token);
  // The plan module's side: connects, presents the token and waits for the welcome.
  static std::unique_ptr<Bus> Connect(const std::string& token, int timeout_ms = 5000);
  ~Bus() override;
  Bus(const Bus&) = delete;
  Bus& operator=(const Bus&) = delete;

  // A second shell's side: asks the shell serving the bus to come to the front. True once it confirmed.
  static bool SendActivate(int timeout_ms = 2000);
  // What the serving shell does on such a request (bring its main window to the front).
  void SetActivateHandler(std::function<void()> handler) { activate_handler_ = std::move(handler); }

  // The token of the bus this process serves, for the plan module it starts; empty when it serves none.
  static std::string ServedToken();

  bool HasPeer() const { return peer_.fd.valid(); }
  // How long a send waits for an answer or a probe from the peer before it gives up with 0.
  void SetProbeTimeout(int milliseconds) { probe_timeout_ms_ = milliseconds; }
  // One loop pass: accepts, reads and answers what arrived. Answers how much it did.
  int ServePending();

  LRESULT Send(HWND window, UINT message, WPARAM wparam, LPARAM lparam) override;
  BOOL Post(HWND window, UINT message, WPARAM wparam, LPARAM lparam) override;
  HWND Find(const char* class_prefix, const char* title) override;
  LONG Request(window::RemoteRequest request, HWND window, LONG a, LONG b, LONG c, LONG d) override;

  struct Frame;

 private:
  struct Connection {
    framework::FileDescriptor fd;
    std::vector<std::uint8_t> input;
  };
  Bus(framework::FileDescriptor listener, std::string token);
  void Install();
  void AcceptPending();
  void DropConnection(int fd);
  void HandleFromPeer(const Frame& frame);
  bool WriteFrame(int fd, const Frame& frame);
  // Sends a call and waits for its reply, serving the peer's calls meanwhile; false on time-out or loss.
  bool Call(Frame frame, std::int32_t& result);
  bool WaitForReply(std::uint32_t sequence, const Frame& frame, std::int32_t& result);
  // The peer closed its end: its last frames are handled, then it is dropped.
  void PeerLeft();
  // A write to the peer failed, as one does once it has ended: what it sent before is read and handled
  // too, then it is dropped.
  void WriteFailed();
  int ServePeer();

  framework::FileDescriptor listener_;
  framework::FileDescriptor epoll_;
  std::string token_;
  std::function<void()> activate_handler_;
  std::vector<Connection> candidates_;  // connected, not yet accepted
  Connection peer_;
  // Frames of the peer read but not yet handled, oldest first: a handler that waits on its own send takes
  // the next ones from here, so nothing is handled out of order.
  std::list<Frame> pending_;
  std::uint32_t next_sequence_ = 1;
  std::map<std::uint32_t, std::int32_t> replies_;
  // The sequences of the calls in progress (they nest): only these take a reply.
  std::set<std::uint32_t> waiting_;
  int probe_timeout_ms_ = kDefaultProbeTimeoutMs;
  int source_id_ = 0;
  window::RemoteWindows* previous_remote_ = nullptr;
};

}  // namespace ipc
