#pragma once
// CNamedPipe: one end of a named pipe "\\.\pipe\NAME", kept as the socket NAME in the runtime folder. The
// server end (Create) makes the socket, owner-only in the owner-only runtime folder, and takes one
// connection at its first read or write, of this user and, when named, of the one process it expects;
// any other is closed. The client end (Open) connects. Reads and writes wait at most the pipe's time-out
// and fail as a broken pipe when the other end is gone. Failures keep the errno in m_dwLastError; a
// success never clears it. The shell's menu dialog holds the server end, the plan module the client end.

#include <string>

#include "framework/object.h"
#include "ipc/api.h"

// The handle of a closed pipe.
inline constexpr int INVALID_PIPE_HANDLE = -1;

inline constexpr DWORD PIPE_ACCESS_INBOUND = 0x1;
inline constexpr DWORD PIPE_ACCESS_OUTBOUND = 0x2;
inline constexpr DWORD PIPE_ACCESS_DUPLEX = 0x3;
inline constexpr DWORD PIPE_WAIT = 0x0;
inline constexpr DWORD PIPE_NOWAIT = 0x1;
inline constexpr DWORD PIPE_READMODE_BYTE = 0x0;
inline constexpr DWORD PIPE_READMODE_MESSAGE = 0x2;
inline constexpr DWORD PIPE_TYPE_BYTE = 0x0;
inline constexpr DWORD PIPE_SERVER_END = 0x1;
inline constexpr DWORD GENERIC_READ = 0x80000000u;
inline constexpr DWORD GENERIC_WRITE = 0x40000000u;
inline constexpr DWORD FILE_SHARE_READ = 0x1;
inline constexpr DWORD FILE_SHARE_WRITE = 0x2;
inline constexpr DWORD FILE_SHARE_DELETE = 0x4;
// The time-out of a pipe made without one.
inline constexpr DWORD kDefaultPipeTimeoutMs = 5000;

class IPC_API CNamedPipe : public CObject {
  DECLARE_DYNAMIC(CNamedPipe)

 public:
  CNamedPipe() = default;
  ~CNamedPipe() override;
  CNamedPipe(const CNamedPipe&) = delete;
  CNamedPipe& operator=(const CNamedPipe&) = delete;

  // The server end "\\.\PIPE\" + name. The security argument is not used: the socket is always the
  // owner's alone. TRUE when the end exists.
  BOOL Create(const char* name, DWORD open_mode, DWORD pipe_mode, DWORD max_instances, DWORD out_buffer_size,
              DWORD in_buffer_size, DWORD default_timeout_ms, const void* security = nullptr);
  // The client end "\\server\PIPE\name"; only the server "." exists here. Access, sharing, security and
  // flags are not used.
  BOOL Open(const char* server, const char* name, DWORD access = GENERIC_READ | GENERIC_WRITE,
            DWORD share_mode = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, const void* security = nullptr,
            DWORD flags = 0);
  BOOL Attach(int handle);
  int Detach();
  BOOL Close();

  // The server end takes a connection only from this process (0: any process of this user).
  void SetExpectedClient(long process_id) { expected_client_ = process_id; }

  // Waits for and takes the one connection (TRUE at once when it has one); DisconnectClient drops it.
  BOOL ConnectClient(void* overlapped = nullptr);
  BOOL DisconnectClient();
  // Waits until the other end has read everything written.
  BOOL Flush();
  // Writes all bytes, or fails; a record that travels in pieces is read whole: Read waits for count
  // bytes (in the not-blocking mode it takes what is there). A read that got part of the bytes when the
  // time ran out drops the connection, so that no later read starts inside a record.
  BOOL Write(const void* buffer, DWORD count, DWORD* written, void* overlapped = nullptr);
  BOOL Read(void* buffer, DWORD count, DWORD* read, void* overlapped = nullptr);
  // Looks at what waits without taking it; every out pointer may be null.
  BOOL Peek(void* buffer, DWORD size, DWORD* read, DWORD* available, DWORD* left_in_message);
  // Writes the input, then reads what the other end answers (at most out_size bytes).
  BOOL Transact(const void* in, DWORD in_size, void* out, DWORD out_size, DWORD* read, void* overlapped = nullptr);

  BOOL IsBlocking(BOOL& blocking) const;
  BOOL IsMessageReadMode(BOOL& message) const;
  BOOL IsServerPipe(BOOL& server) const;
  BOOL IsClientPipe(BOOL& client) const;
  DWORD GetCurrentInstances() const;
  // Both ends are always on this machine, where the collection values do not exist: 0.
  DWORD GetMaxCollectionCount() const;
  DWORD GetCollectionTimeout() const;
  DWORD GetOutboundBufferSize() const;
  DWORD GetInboundBufferSize() const;
  DWORD GetMaxInstances() const;
  // The user of the connected client, on the server end; empty otherwise.
  std::string GetClientUserName() const;

  BOOL SetMode(BOOL byte_mode, BOOL blocking);
  // Fail with EINVAL: the collection values exist only between two machines.
  BOOL SetMaxCollectionCount(DWORD count);
  BOOL SetCollectionTimeout(DWORD milliseconds);

  // Opens, transacts and closes in one call.
  static BOOL Call(const char* server, const char* name, const void* in, DWORD in_size, void* out, DWORD out_size,
                   DWORD* read, DWORD timeout_ms);
  // Waits until the server end exists (without taking its connection).
  static BOOL WaitAvailable(const char* server, const char* name, DWORD timeout_ms);

  // The socket of a pipe name ("\\.\pipe\X" or "X"); empty when the name is no pipe name of this machine.
  static std::string SocketPath(const char* server, const char* name);

  int m_hPipe = INVALID_PIPE_HANDLE;
  DWORD m_dwLastError = 0;

 private:
  BOOL Fail(int error);
  bool IsOpen() const { return m_hPipe != INVALID_PIPE_HANDLE; }
  // The descriptor the bytes travel through: the client's socket, or the server's connection, taken
  // first when wait_ms allows. -1 with errno when there is none.
  int Stream(int wait_ms);
  bool AcceptOne(int wait_ms);
  int TimeoutMs() const;

  bool server_ = false;
  int connection_ = -1;
  long expected_client_ = 0;
  std::string socket_path_;
  DWORD mode_ = PIPE_READMODE_BYTE | PIPE_WAIT;
  DWORD max_instances_ = 1;
  DWORD out_buffer_size_ = 0;
  DWORD in_buffer_size_ = 0;
  DWORD timeout_ms_ = kDefaultPipeTimeoutMs;
};
