/*
 * Grants the database-wide write lock by keeping entries in a shared text file, or by asking the
 * database server when one is in use. EnterForWorkstation picks the place and the wait loop
 * repeats one short attempt until it is taken, fails or is given up; LeaveForWorkstation makes the
 * same choice, so both need the same machine id and server setting. File entries are also noted in
 * a process-wide list, from which LeaveAll clears them at the end of the process.
 */
#include "core/multi_user_lock.h"

#include <fcntl.h>
#include <unistd.h>

#include <sstream>
#include <vector>

#include "dbengine/server.h"
#include "framework/ansi_literal.h"
#include "framework/file_descriptor.h"
#include "framework/host_path.h"
#include "progress/progress.h"
#include "tamsil/tamsil.h"
#include "win/process.h"

namespace {

constexpr LONG kLockFileText = 1300013;

struct Entry {
  std::string machine;
  long process = 0;  // 0: an entry without process id (older programs)
};

// The lock file, open and flocked exclusively for one test-and-change.
class LockedFile {
 public:
  // O_CREAT makes a missing file an empty one, which reads as a free lock. The descriptor is
  // declared before the flock, so on destruction the flock goes first and the file is closed after
  // it.
  explicit LockedFile(const std::string& path)
      : file_(framework::FileDescriptor::Open(path, O_RDWR | O_CREAT, 0666)),
        lock_(file_, framework::LockMode::exclusive, framework::FileLock::wait) {}

  bool ok() const { return lock_.held(); }

  // A line splits at its last space only when digits alone follow: "PC7 4211" gives machine "PC7"
  // and process 4211, while "PC7 A" stays whole as the machine with process 0.
  std::vector<Entry> Read() const {
    std::string text;
    if (file_.Seek(0, SEEK_SET) != 0) return {};
    file_.ReadToEnd(text);
    std::vector<Entry> entries;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (line.empty()) continue;
      Entry entry;
      const std::size_t space = line.rfind(' ');
      if (space != std::string::npos && space + 1 < line.size() &&
          line.find_first_not_of("0123456789", space + 1) == std::string::npos) {
        entry.machine = line.substr(0, space);
        entry.process = std::atol(line.c_str() + space + 1);
      } else {
        entry.machine = line;
      }
      entries.push_back(entry);
    }
    return entries;
  }

  // An entry with process 0 is written without a number, so lines of older programs survive a read
  // and rewrite unchanged.
  bool Write(const std::vector<Entry>& entries) const {
    std::string text;
    for (const Entry& entry : entries)
      text += entry.machine + (entry.process ? " " + std::to_string(entry.process) : std::string()) + "\n";
    return file_.Truncate(0) && file_.Seek(0, SEEK_SET) == 0 && file_.WriteAll(text);
  }

 private:
  framework::FileDescriptor file_;
  framework::FileLock lock_;
};

// The entries this process holds, for the fatal end.
struct HeldEntry {
  std::string path, machine;
  long process;
};
std::vector<HeldEntry>& Held() {
  static std::vector<HeldEntry> held;
  return held;
}

// Process 0 never counts as gone, because nothing can be asked about an entry without an id.
bool ProcessGone(long process) { return process > 0 && !win::ProcessExists(process); }

// Drops the entries of this machine whose program has ended; true when any went.
bool DropStale(std::vector<Entry>& entries, const std::string& machine_id) {
  // Only this machine's entries are tested, since a process id means nothing on another
  // workstation.
  const std::size_t before = entries.size();
  std::erase_if(entries, [&](const Entry& e) { return e.machine == machine_id && ProcessGone(e.process); });
  return entries.size() != before;
}

}  // namespace

namespace {

enum class Attempt { taken, busy, failed };

// Polls until the lock is taken (true) or an attempt failed or the user stopped the wait (false, both
// reported): the bar after six polls of 200 ms, one step a second.
template <typename Try>
bool WaitFor(Try try_once) {
  int polls = 0;
  // At scale 500 the position is a fifth of the polls: 7 polls give 1, 10 give 2, so five polls of
  // 200 ms make one step.
  int scale = 500;
  bool bar = false;
  for (;;) {
    const Attempt attempt = try_once();
    if (attempt != Attempt::busy) {
      if (bar) KDProgressBarDestroy();
      return attempt == Attempt::taken;
    }
    if (!bar && polls > 5) {
      KDProgressBarInit(KTGetPlanHwnd(), 0, "Bitte warten",
                        "Eine andere Arbeitsstation führt eine längeren Prozess, wahrscheinlich wird etwas "
                        "gelöscht oder umgenummert."_ansi);
      bar = true;
    }
    ++polls;
    if (bar) {
      const int position = static_cast<int>(100.0 / scale * polls);
      if (position >= scale) scale += 100;
      // A nonzero answer of the bar is the user's wish to stop. The bar is removed before the
      // error is reported.
      if (KDProgressBarSet(position, "")) {
        KDProgressBarDestroy();
        E1("Z_BDE", "CBDETCursor::EnterMultiUserLock", 200,
           "Das Warten auf die andere Arbeitsstation wurde abgebrochen; die Tabelle wurde nicht geöffnet."_ansi);
        return false;
      }
    }
    ::usleep(200 * 1000);
  }
}

}  // namespace

// The LockedFile lives inside the attempt, so its flock is released before the loop sleeps; held
// longer, it would keep the owner from removing its entry. Only the machine of the first entry
// decides: with "A 10" in the file, a second writable table on A appends another line, while B
// stays busy until A's lines are gone.
bool MultiUserLock::Enter(const std::string& host_path, const std::string& machine_id, long process_id) {
  return WaitFor([&] {
    LockedFile file(host_path);
    if (!file.ok()) {
      E1("Z_BDE", "CBDETCursor::EnterMultiUserLock", 200, host_path.c_str());
      return Attempt::failed;
    }
    std::vector<Entry> entries = file.Read();
    const bool dropped = DropStale(entries, machine_id);
    if (entries.empty() || entries.front().machine == machine_id) {
      entries.push_back({machine_id, process_id});
      if (!file.Write(entries)) {
        E1("Z_BDE", "CBDETCursor::EnterMultiUserLock", 200, host_path.c_str());
        return Attempt::failed;
      }
      // Noted only after the file was written, so LeaveAll has no entry to remove that never got
      // there.
      Held().push_back({host_path, machine_id, process_id});
      return Attempt::taken;
    }
    // The stale lines are taken out even though the lock stays with another machine.
    if (dropped) file.Write(entries);
    return Attempt::busy;
  });
}

// Nothing is put into Held() here: the server drops the share with the session, so LeaveAll has
// only file entries to clear.
bool MultiUserLock::EnterServer(const std::string& machine_id) {
  return WaitFor([&] {
    bool entered = false;
    if (const dbengine::Result result = dbengine::TryEnterServerLock(machine_id, entered)) {
      dbengine::ErrorInfo info;
      dbengine::GetErrorInfo(info);
      E1("Z_BDE", "CBDETCursor::EnterMultiUserLock", 200, (dbengine::Message(result) + " " + info.context[0]).c_str());
      return Attempt::failed;
    }
    return entered ? Attempt::taken : Attempt::busy;
  });
}

void MultiUserLock::LeaveServer(const std::string& machine_id) { dbengine::LeaveServerLock(machine_id); }

bool MultiUserLock::EnterForWorkstation() {
  char machine[256] = {};
  if (!KTGetMachineId(machine) || !machine[0]) return false;
  return dbengine::ServerInUse() ? EnterServer(machine) : Enter(File(), machine, getpid());
}

void MultiUserLock::LeaveForWorkstation() {
  char machine[256] = {};
  KTGetMachineId(machine);
  if (dbengine::ServerInUse())
    LeaveServer(machine);
  else
    Leave(File(), machine, getpid());
}

// The note in Held() is erased before the file is opened. LeaveAll loops until that list is empty
// and would never end if an unusable file kept the note.
void MultiUserLock::Leave(const std::string& host_path, const std::string& machine_id, long process_id) {
  auto& held = Held();
  for (auto it = held.rbegin(); it != held.rend(); ++it)
    if (it->path == host_path && it->machine == machine_id && it->process == process_id) {
      // The search runs from the back, so the newest matching entry goes. std::next(it).base() is
      // the forward iterator to the same element that the reverse one points to.
      held.erase(std::next(it).base());
      break;
    }
  LockedFile file(host_path);
  if (!file.ok()) return;
  std::vector<Entry> entries = file.Read();
  DropStale(entries, machine_id);
  for (auto it = entries.rbegin(); it != entries.rend(); ++it)
    if (it->machine == machine_id && (it->process == process_id || it->process == 0)) {
      entries.erase(std::next(it).base());
      break;
    }
  file.Write(entries);
}

void MultiUserLock::LeaveAll() {
  while (!Held().empty()) {
    // A copy, because Leave erases this very element from the list while it still uses the
    // strings.
    const HeldEntry entry = Held().back();
    Leave(entry.path, entry.machine, entry.process);
  }
}

// The second colon ends the alias: in ":SEMAPHORE:DB_LOCK.SEM" it stands at index 10, so the first
// 11 characters are looked up and "DB_LOCK.SEM" is appended directly to the folder found. A text
// without this form is taken as a plain path.
std::string MultiUserLock::File() {
  const std::string text = T(kLockFileText);  // ":SEMAPHORE:DB_LOCK.SEM"
  const std::size_t end = text.size() > 1 ? text.find(':', 1) : std::string::npos;
  if (text.empty() || text[0] != ':' || end == std::string::npos) return framework::HostPath(text);
  char folder[261] = {};
  KTGetAliasPath(text.substr(0, end + 1).c_str(), folder);
  if (!folder[0]) return {};
  return framework::HostPath(std::string(folder) + text.substr(end + 1));
}
