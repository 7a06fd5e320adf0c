#include "win/profile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <ctime>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "framework/file_descriptor.h"
#include "framework/host_path.h"
#include "profile_file.h"
#include "win/codepage.h"
#include "win/folders.h"

namespace {

constexpr const char* kDefaultProfile = "WIN.INI";

// Identity of one version of a file: every write replaces the file, so a new version has a new inode.
struct Version {
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  timespec modified{};
  bool operator==(const Version& other) const {
    return device == other.device && inode == other.inode && size == other.size &&
           modified.tv_sec == other.modified.tv_sec && modified.tv_nsec == other.modified.tv_nsec;
  }
};

Version VersionOf(const struct stat& info) { return {info.st_dev, info.st_ino, info.st_size, info.st_mtim}; }

struct CachedFile {
  Version version;
  timespec read_at{};
  win::ProfileFile file;
};

timespec Now() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  return now;
}

// A file changed in place keeps its inode and maybe its size, and its time stamp is coarse: the cached
// text counts only when the file was last changed well before it was read.
bool StillCurrent(const CachedFile& cached, const Version& version) {
  constexpr time_t kTimeStampSlack = 2;
  return cached.version == version && version.modified.tv_sec + kTimeStampSlack < cached.read_at.tv_sec;
}

std::mutex cache_mutex;
std::map<std::string, CachedFile>& Cache() {
  static std::map<std::string, CachedFile> cache;
  return cache;
}

std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

std::string BaseName(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

struct Location {
  std::string path;
  bool in_config_folder = false;
};

// A profile named without a folder lies in the configuration folder, the Windows directory.
Location Locate(LPCSTR file) {
  const std::string name = file && *file ? file : kDefaultProfile;
  if (name.find_first_of("\\/:") == std::string::npos)
    return {framework::HostPath(win::Utf8ToAnsi(win::ConfigFolder()) + "/" + name), true};
  return {framework::HostPath(name), false};
}

// The file as it is now; a missing or unreadable file reads as empty.
win::ProfileFile Load(const std::string& path) {
  std::lock_guard guard(cache_mutex);
  const framework::FileDescriptor fd = framework::FileDescriptor::Open(path, O_RDONLY);
  struct stat info {};
  if (!fd.valid() || fstat(fd.get(), &info) != 0) {
    Cache().erase(path);
    return {};
  }
  const Version version = VersionOf(info);
  auto found = Cache().find(path);
  if (found != Cache().end() && StillCurrent(found->second, version)) return found->second.file;
  const timespec read_at = Now();
  std::string bytes;
  if (!fd.ReadToEnd(bytes)) return {};
  win::ProfileFile parsed(bytes);
  Cache()[path] = {version, read_at, parsed};
  return parsed;
}

// Writers of one file take turns through a lock file beside it: the file itself is replaced by every
// write, so a lock on it would not hold across writers.
class WriterLock {
 public:
  explicit WriterLock(const std::string& path)
      : file_(
            framework::FileDescriptor::Open(FolderOf(path) + "/." + BaseName(path) + ".lock", O_RDWR | O_CREAT, 0600)),
        lock_(file_, framework::LockMode::exclusive, framework::FileLock::wait) {}
  bool locked() const { return lock_.held(); }

 private:
  framework::FileDescriptor file_;
  framework::FileLock lock_;
};

// Writes the new text to a temporary file and renames it over the old one, so that a reader never sees
// half a file.
bool Replace(const std::string& path, const std::string& bytes) {
  std::string temporary = FolderOf(path) + "/." + BaseName(path) + ".XXXXXX";
  framework::FileDescriptor fd(mkostemp(temporary.data(), O_CLOEXEC));
  if (!fd.valid()) return false;
  struct stat old {};
  mode_t mode = 0;
  if (stat(path.c_str(), &old) == 0) {
    mode = old.st_mode & 07777;
  } else {
    const mode_t mask = umask(0);
    umask(mask);
    mode = 0666 & ~mask;
  }
  const bool written = fd.WriteAll(bytes) && fchmod(fd.get(), mode) == 0;
  if (!fd.Close() || !written || rename(temporary.c_str(), path.c_str()) != 0) {
    unlink(temporary.c_str());
    return false;
  }
  return true;
}

using Edit = std::function<bool(win::ProfileFile&)>;

// The files a write batch of this thread has changed: the text its reads see, and the edits to replay
// on the file as it is when the batch ends.
struct PendingFile {
  win::ProfileFile text;
  std::vector<Edit> edits;
};

}  // namespace

struct win::detail::ProfileWrites {
  std::map<std::string, PendingFile> files;
};

namespace {

thread_local win::detail::ProfileWrites* current_batch = nullptr;

// The file as this thread's reads see it: with the edits of its batch.
win::ProfileFile Current(const std::string& path) {
  if (current_batch)
    if (const auto pending = current_batch->files.find(path); pending != current_batch->files.end())
      return pending->second.text;
  return Load(path);
}

// Applies the edits to the file as it is now, under the writers' lock, and replaces it once.
bool WriteEdits(const std::string& path, const std::vector<Edit>& edits) {
  WriterLock lock(path);
  if (!lock.locked()) return false;
  win::ProfileFile profile = Load(path);
  bool changed = false;
  for (const Edit& edit : edits) changed = edit(profile) || changed;
  return !changed || Replace(path, profile.Bytes());
}

BOOL Modify(LPCSTR file, Edit edit) {
  const Location location = Locate(file);
  if (location.in_config_folder && !win::EnsureFolder(FolderOf(location.path))) return FALSE;
  if (!current_batch) return WriteEdits(location.path, {std::move(edit)}) ? TRUE : FALSE;
  auto [pending, added] = current_batch->files.try_emplace(location.path);
  if (added) pending->second.text = Load(location.path);
  if (edit(pending->second.text)) pending->second.edits.push_back(std::move(edit));
  return TRUE;
}

DWORD CopyOut(const std::string& text, LPSTR out, DWORD size) {
  if (!out || size == 0) return 0;
  const DWORD count = text.size() < size ? static_cast<DWORD>(text.size()) : size - 1;
  std::memcpy(out, text.data(), count);
  out[count] = '\0';
  return count;
}

// Names or lines, each with its NUL and one NUL more at the end; a list cut short answers size - 2.
DWORD CopyList(const std::vector<std::string>& items, LPSTR out, DWORD size) {
  if (!out || size == 0) return 0;
  std::string joined;
  for (const std::string& item : items) joined += item + '\0';
  if (joined.size() + 1 <= size) {
    std::memcpy(out, joined.data(), joined.size());
    out[joined.size()] = '\0';
    if (joined.empty() && size > 1) out[1] = '\0';
    return static_cast<DWORD>(joined.size());
  }
  if (size < 2) {
    out[0] = '\0';
    return 0;
  }
  std::memcpy(out, joined.data(), size - 2);
  out[size - 2] = out[size - 1] = '\0';
  return size - 2;
}

std::string TrimmedDefault(LPCSTR default_value) {
  std::string text = default_value ? default_value : "";
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.pop_back();
  return text;
}

// Leading digits of a signed decimal, as the Windows function reads them; 32 bits wrap.
UINT ParseProfileInt(const std::string& text) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  UINT value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) value = value * 10 + UINT(text[i] - '0');
  return negative ? 0u - value : value;
}

}  // namespace

DWORD GetPrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR default_value, LPSTR out, DWORD size, LPCSTR file) {
  const win::ProfileFile profile = Current(Locate(file).path);
  if (!section) return CopyList(profile.SectionNames(), out, size);
  if (!key) return CopyList(profile.KeyNames(section), out, size);
  const auto value = profile.Value(section, key);
  return CopyOut(value ? *value : TrimmedDefault(default_value), out, size);
}

UINT GetPrivateProfileInt(LPCSTR section, LPCSTR key, int default_value, LPCSTR file) {
  if (!section || !key) return static_cast<UINT>(default_value);
  const auto value = Current(Locate(file).path).Value(section, key);
  if (!value || value->empty()) return static_cast<UINT>(default_value);
  return ParseProfileInt(*value);
}

BOOL WritePrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR file) {
  // All three null asks to flush a cache; every write reaches the file at once anyway.
  if (!section) return !key && !value ? TRUE : FALSE;
  // The edit owns its texts: a batch replays it when it ends.
  return Modify(file, [section = std::string(section), key = key ? std::optional<std::string>(key) : std::nullopt,
                       value = value ? std::optional<std::string>(value) : std::nullopt](win::ProfileFile& profile) {
    if (!key) return profile.DeleteSection(section);
    if (!value) return profile.DeleteKey(section, *key);
    return profile.SetValue(section, *key, *value);
  });
}

DWORD GetPrivateProfileSection(LPCSTR section, LPSTR out, DWORD size, LPCSTR file) {
  if (!section) return CopyList({}, out, size);
  return CopyList(Current(Locate(file).path).SectionLines(section), out, size);
}

DWORD GetPrivateProfileSectionNames(LPSTR out, DWORD size, LPCSTR file) {
  return CopyList(Current(Locate(file).path).SectionNames(), out, size);
}

DWORD GetProfileString(LPCSTR section, LPCSTR key, LPCSTR default_value, LPSTR out, DWORD size) {
  return GetPrivateProfileString(section, key, default_value, out, size, kDefaultProfile);
}

UINT GetProfileInt(LPCSTR section, LPCSTR key, int default_value) {
  return GetPrivateProfileInt(section, key, default_value, kDefaultProfile);
}

BOOL WriteProfileString(LPCSTR section, LPCSTR key, LPCSTR value) {
  return WritePrivateProfileString(section, key, value, kDefaultProfile);
}

namespace win {

ProfileWriteBatch::ProfileWriteBatch() {
  if (current_batch) return;  // an inner batch joins the outer one
  writes_ = std::make_unique<detail::ProfileWrites>();
  current_batch = writes_.get();
}

ProfileWriteBatch::~ProfileWriteBatch() { Finish(); }

bool ProfileWriteBatch::Finish() {
  if (!writes_) return true;
  const std::unique_ptr<detail::ProfileWrites> writes = std::move(writes_);
  current_batch = nullptr;
  bool written = true;
  for (const auto& [path, pending] : writes->files)
    if (!pending.edits.empty()) written = WriteEdits(path, pending.edits) && written;
  return written;
}

}  // namespace win
