// The server's password comes from libpq's password file or its environment only: a "password=" line in
// the settings file is never sent to the server, written to the trace or shown. A stand-in server on a
// Unix socket asks every client for its password in clear and keeps all it was sent.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "core/bde_database.h"
#include "tamsil/tamsil.h"
#include "win/interaction.h"
#include "win/process.h"
#include "win/profile.h"

namespace {

namespace fs = std::filesystem;

// Checks that a password line in the settings file stays unused: the parent test writes one there,
// then runs this same binary as a child once per case, with different password sources in the
// environment. A small server thread speaks just enough of the PostgreSQL protocol to ask for a
// password, record it and refuse the login. The child writes its result and message boxes to
// shown.txt. The parent then compares that file, the trace and the server's mutex-guarded records
// with what the case allows.
constexpr const char* kSecret = "Geheim-im-INI-4711";

std::string Root() { return std::getenv("QUILLAR_ROOT"); }

std::string Contents(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Each of the upper bytes is widened before its shift, since a byte of 0x80 or more shifted by 24
// would overflow a signed int.
std::uint32_t BigEndian(const unsigned char* bytes) {
  return (std::uint32_t{bytes[0]} << 24) | (std::uint32_t{bytes[1]} << 16) | (std::uint32_t{bytes[2]} << 8) | bytes[3];
}

// Appends the highest byte first, so 8 becomes 00 00 00 08.
void PutBigEndian(std::string& out, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((value >> shift) & 0xFF);
}

// Asks each client for its password in clear, then refuses it; keeps every byte and each password sent.
class PasswordAskingServer {
 public:
  explicit PasswordAskingServer(const fs::path& folder) : folder_(folder) {
    fs::create_directories(folder_);
    listener_ = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // When its host is a directory, libpq looks there for a socket of this name, with the port as
    // the ending.
    const std::string path = (folder_ / ".s.PGSQL.5432").string();
    // copy() adds no terminator; the zeroed address and the byte held back provide it.
    path.copy(address.sun_path, sizeof address.sun_path - 1);
    bound_ =
        ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 && ::listen(listener_, 4) == 0;
    // Started last, because Serve() uses the listening socket and the members declared after the
    // thread.
    thread_ = std::thread([this] { Serve(); });
  }
  // The join comes before the close, so Serve() never polls a closed descriptor. An idle thread
  // sees the flag within 50 ms; one inside Talk() finishes with its client first.
  ~PasswordAskingServer() {
    stop_ = true;
    thread_.join();
    ::close(listener_);
  }
  bool bound() const { return bound_; }
  std::string received() {
    std::lock_guard<std::mutex> lock(mutex_);
    return received_;
  }
  std::vector<std::string> passwords() {
    std::lock_guard<std::mutex> lock(mutex_);
    return passwords_;
  }

 private:
  void Serve() {
    while (!stop_) {
      pollfd waiting{listener_, POLLIN, 0};
      // The short timeout brings the loop back to check stop_ even when no client comes.
      if (::poll(&waiting, 1, 50) != 1) continue;
      const int client = ::accept(listener_, nullptr, nullptr);
      if (client < 0) continue;
      Talk(client);
      ::close(client);
    }
  }
  // A client that went away is no signal to this process.
  static ssize_t Send(int client, const std::string& bytes) {
    return ::send(client, bytes.data(), bytes.size(), MSG_NOSIGNAL);
  }
  // Returns true only once exactly size bytes have arrived, looping over partial reads. Five
  // seconds of silence, an error or a closed connection gives false, but the bytes read until then
  // are already in received_.
  bool Read(int client, unsigned char* bytes, std::size_t size) {
    while (size > 0) {
      pollfd readable{client, POLLIN, 0};
      if (::poll(&readable, 1, 5000) != 1) return false;
      const ssize_t got = ::read(client, bytes, size);
      if (got <= 0) return false;
      {
        std::lock_guard<std::mutex> lock(mutex_);
        received_.append(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(got));
      }
      bytes += got;
      size -= static_cast<std::size_t>(got);
    }
    return true;
  }
  void Talk(int client) {
    // The start-up packet; a request for encryption first is declined.
    for (;;) {
      unsigned char head[8];
      if (!Read(client, head, 8)) return;
      // The length counts itself and the code after it, both already in head: a packet of length 8
      // leaves nothing more to read.
      std::vector<unsigned char> rest(BigEndian(head) - 8);
      if (!rest.empty() && !Read(client, rest.data(), rest.size())) return;
      const std::uint32_t code = BigEndian(head + 4);
      if (code != 80877103 && code != 80877104) break;
      // After the refusal the client may go on in clear on the same connection, so the loop reads
      // its next packet.
      if (Send(client, "N") != 1) return;
    }
    std::string ask = "R";
    // The length covers itself and the four-byte code but not the leading type letter: 8
    // announced, 9 bytes sent.
    PutBigEndian(ask, 8);
    PutBigEndian(ask, 3);  // a password in clear
    if (Send(client, ask) != static_cast<ssize_t>(ask.size())) return;
    unsigned char head[5];
    // A client without a password hangs up here, so nothing is added to passwords_.
    if (Read(client, head, 5) && head[0] == 'p') {
      std::vector<unsigned char> body(BigEndian(head + 1) - 4);
      if (Read(client, body.data(), body.size())) {
        std::lock_guard<std::mutex> lock(mutex_);
        // The password message ends in a zero byte, at which this string stops.
        passwords_.emplace_back(reinterpret_cast<const char*>(body.data()));
      }
    }
    // The zero bytes are added as single characters because a literal would be cut at the first
    // one. Each ends a field, and the last ends the list.
    const std::string fields = std::string("SFATAL") + '\0' + "VFATAL" + '\0' + "C28P01" + '\0' +
                               "Mpassword authentication failed" + '\0' + '\0';
    std::string refusal = "E";
    PutBigEndian(refusal, static_cast<std::uint32_t>(fields.size() + 4));
    refusal += fields;
    if (Send(client, refusal) < 0) return;
  }

  fs::path folder_;
  int listener_ = -1;
  bool bound_ = false;
  std::atomic<bool> stop_{false};
  std::thread thread_;
  std::mutex mutex_;
  std::string received_;
  std::vector<std::string> passwords_;
};

}  // namespace

// The child half of the test below: the workstation's start on these settings, its boxes and the error
// report written down.
TEST(ServerPassword, OpensTheDatabaseChild) {
  if (!std::getenv("QUILLAR_PASSWORD_CHILD")) GTEST_SKIP() << "runs only as the child of the password test";
  win::RecordingSink boxes;
  const win::ScopedInteractionSink recording(boxes);
  KTSetEndOnBDEError(0);
  const BOOL opened = CBDEDatabase::Instance().Open(1, 1, nullptr);
  // The parent expects "opened 0" at the very start of this file, so that line has to stay first.
  std::ofstream shown(Root() + "/shown.txt", std::ios::binary);
  shown << "opened " << opened << "\n" << KTGetLastErrText() << "\n";
  for (const win::MessageBoxRequest& box : boxes.boxes())
    shown << box.caption.c_str() << ": " << box.text.c_str() << "\n";
  CBDEDatabase::Instance().Close();
}

TEST(ServerPassword, APasswordLineInTheSettingsIsNeverSentTracedOrShown) {
  const fs::path temporary = fs::temp_directory_path() / "pw";
  PasswordAskingServer server(temporary / "socket");
  ASSERT_TRUE(server.bound());
  const fs::path password_file = temporary / "pgpass";
  // The stars match any host, port and database; only the user must be raum1, as in the settings
  // below.
  std::ofstream(password_file) << "*:*:*:raum1:AusDerDatei\n";
  // libpq ignores a password file that group or others can access.
  fs::permissions(password_file, fs::perms::owner_read | fs::perms::owner_write);
  const char* ini = KTGetLocalProfileFile();
  WritePrivateProfileString("general", "machine Id", "A", ini);
  WritePrivateProfileString("server", "host", (temporary / "socket").c_str(), ini);
  WritePrivateProfileString("server", "database", "praxis", ini);
  WritePrivateProfileString("server", "user", "raum1", ini);
  WritePrivateProfileString("server", "password", kSecret, ini);
  // Without the secret really in the settings, the later checks for its absence would prove
  // nothing.
  ASSERT_NE(std::string::npos, Contents(ini).find(kSecret));

  struct Case {
    const char* what;
    std::vector<std::string> environment;
    std::vector<std::string> sent;
  };
  // The person's own password file never counts: PGPASSFILE always names one of the test's.
  const std::string no_file = "PGPASSFILE=" + (temporary / "keine").string();
  const Case cases[] = {
      {"no password anywhere", {no_file, "PGPASSWORD="}, {}},
      {"the environment's", {no_file, "PGPASSWORD=AusDerUmgebung"}, {"AusDerUmgebung"}},
      {"the password file's", {"PGPASSFILE=" + password_file.string(), "PGPASSWORD="}, {"AusDerDatei"}},
  };
  std::size_t passwords_before = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path trace = temporary / "trace.txt";
    // Leftovers of the previous case would otherwise be taken for this child's output.
    fs::remove(trace);
    fs::remove(Root() + "/shown.txt");
    std::vector<std::string> environment = c.environment;
    environment.push_back("QUILLAR_TRACE=" + trace.string());
    environment.push_back("QUILLAR_PASSWORD_CHILD=1");
    const long child = win::StartChild(fs::read_symlink("/proc/self/exe"),
                                       {"--gtest_filter=ServerPassword.OpensTheDatabaseChild"}, {}, environment);
    ASSERT_GT(child, 0);
    int status = -1;
    // Once the child has ended its files are complete, and the server has recorded any password,
    // which it does before sending the refusal.
    ASSERT_EQ(child, ::waitpid(static_cast<pid_t>(child), &status, 0));
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    const std::string shown = Contents(Root() + "/shown.txt");
    EXPECT_EQ(0u, shown.find("opened 0\n")) << shown;
    EXPECT_NE(std::string::npos, shown.find("praxis")) << "the failure names the database: " << shown;
    const std::vector<std::string> passwords = server.passwords();
    // The server's list grows over all cases, so only the new tail is compared: the third case
    // starts at index 1, after the one password of the second. A password sent twice would fail
    // too.
    EXPECT_EQ(c.sent,
              std::vector<std::string>(passwords.begin() + static_cast<long>(passwords_before), passwords.end()));
    passwords_before = passwords.size();
    EXPECT_EQ(std::string::npos, shown.find(kSecret)) << shown;
    EXPECT_TRUE(fs::exists(trace));
    EXPECT_EQ(std::string::npos, Contents(trace).find(kSecret)) << "the trace";
  }
  // The user name travels in the start-up packet; finding it shows that received() really holds
  // the traffic searched next.
  EXPECT_NE(std::string::npos, server.received().find("raum1")) << "the server was asked";
  EXPECT_EQ(std::string::npos, server.received().find(kSecret)) << "never sent";
}
