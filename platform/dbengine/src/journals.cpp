#include "journals.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string_view>
#include <vector>

#include "dbengine/cursor.h"
#include "framework/file_descriptor.h"
#include "sqlite_table.h"

namespace dbengine {

namespace {

constexpr std::string_view kJournal = "-journal";
constexpr std::string_view kSuper = "-mj";
constexpr std::size_t kSuperDigits = 9;  // SQLite names a super-journal "<main file>-mj" and nine hex digits

bool IsSuperJournalName(std::string_view name) {
  const std::size_t at = name.rfind(kSuper);
  if (at == std::string_view::npos || at == 0 || name.size() != at + kSuper.size() + kSuperDigits) return false;
  for (char c : name.substr(at + kSuper.size()))
    if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'))) return false;
  return true;
}

// The file name of the super-journal a rollback journal names at its end (the name, its big-endian length,
// a checksum and the journal's eight magic bytes), or empty when it names none.
std::string NamedSuperJournal(const std::string& journal) {
  static constexpr std::array<unsigned char, 8> kMagic = {0xd9, 0xd5, 0x05, 0xf9, 0x20, 0xa1, 0x63, 0xd7};
  std::ifstream in(journal, std::ios::binary | std::ios::ate);
  if (!in) return {};
  const std::streamoff size = in.tellg();
  if (size < 16) return {};
  std::array<unsigned char, 16> tail{};
  in.seekg(size - 16);
  if (!in.read(reinterpret_cast<char*>(tail.data()), tail.size())) return {};
  if (!std::equal(kMagic.begin(), kMagic.end(), tail.begin() + 8)) return {};
  const std::uint32_t length = std::uint32_t(tail[0]) << 24 | std::uint32_t(tail[1]) << 16 |
                               std::uint32_t(tail[2]) << 8 | std::uint32_t(tail[3]);
  if (length == 0 || length > 4096 || length > size - 16) return {};
  std::string name(length, '\0');
  in.seekg(size - 16 - length);
  if (!in.read(name.data(), length)) return {};
  return std::filesystem::path(name.c_str()).filename().string();
}

// Whether another process holds the table file for writing (SQLite's reserved lock byte). A file this
// process has open cannot be asked: closing a second descriptor of it would drop the process's own locks.
bool HeldForWriting(const std::string& path) {
  if (detail::TableFile::IsOpenInProcess(path)) return true;
  const framework::FileDescriptor file = framework::FileDescriptor::Open(path, O_RDONLY);
  if (!file.valid()) return false;
  struct flock lock {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  lock.l_start = 0x40000001;
  lock.l_len = 1;
  return ::fcntl(file.get(), F_GETLK, &lock) != 0 || lock.l_type != F_UNLCK;
}

// A super-journal is still needed while a journal it lists names it (the next open of that file rolls
// back with it) and while its unit of work may be committing, when its files are held for writing.
bool IsLeftover(const std::string& super) {
  const std::string name = std::filesystem::path(super).filename().string();
  if (HeldForWriting(super.substr(0, super.rfind(kSuper)))) return false;
  std::ifstream in(super, std::ios::binary);
  const std::string listed((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  for (std::size_t start = 0; start < listed.size();) {
    std::size_t end = listed.find('\0', start);
    if (end == std::string::npos) end = listed.size();
    const std::string journal = listed.substr(start, end - start);
    start = end + 1;
    if (journal.empty()) continue;
    if (NamedSuperJournal(journal) == name) return false;
    if (journal.ends_with(kJournal) && HeldForWriting(journal.substr(0, journal.size() - kJournal.size())))
      return false;
  }
  return true;
}

}  // namespace

bool IsJournalFile(const std::string& name) {
  return std::string_view(name).ends_with(kJournal) || IsSuperJournalName(name);
}

namespace detail {

void RemoveLeftoverSuperJournals(const std::string& folder) {
  std::vector<std::string> supers;
  if (DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str())) {
    while (const dirent* entry = ::readdir(dir))
      if (IsSuperJournalName(entry->d_name)) supers.push_back((std::filesystem::path(folder) / entry->d_name).string());
    ::closedir(dir);
  }
  for (const std::string& super : supers)
    if (IsLeftover(super)) ::unlink(super.c_str());
}

}  // namespace detail

}  // namespace dbengine
