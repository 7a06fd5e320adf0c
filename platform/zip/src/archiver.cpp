/*
 * Packs, lists, reads and writes zip archives through libzip, converting names between
 * Windows-1252 and what the archive stores. Pack splits its file spec, collects the matching files
 * in sorted order and queues them; only zip_close reads and compresses them. Unpack plans first:
 * the name, path and declared size of the entries are checked before CopyEntry writes the first
 * file. Handles are owned by smart pointers, and a discarded archive leaves its file on disk
 * untouched, so early returns rely on that. The functions share no state beyond their arguments.
 */
#include "zip_archive/archiver.h"

#include <zip.h>

#include <algorithm>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include "framework/ansi_literal.h"
#include "framework/host_path.h"
#include "win/codepage.h"

namespace zip_archive {
namespace {

namespace fs = std::filesystem;

// zip_discard drops pending changes without touching the file on disk, so a return before
// zip_close undoes the run. A successful zip_close frees the handle itself; the pointer must then
// be released, or the handle would be freed twice.
struct ArchiveCloser {
  void operator()(zip_t* archive) const { zip_discard(archive); }
};
using Archive = std::unique_ptr<zip_t, ArchiveCloser>;

// An EntryFile is declared after its Archive, so that it closes while the archive is still open.
struct FileCloser {
  void operator()(zip_file_t* file) const { zip_fclose(file); }
};
using EntryFile = std::unique_ptr<zip_file_t, FileCloser>;

struct Candidate {
  fs::path host;
  std::string entry_name;   // code page 850, "/" between folders
  std::string system_name;  // Windows-1252, for the listener
};

// Splits "folder\mask" into the folder and the mask; a file pattern without a separator is a mask in ".".
void SplitSpec(const std::string& pattern, std::string& folder, std::string& mask) {
  // "C:\X\*.JPG" gives "C:\X" and "*.JPG". "\*.JPG" leaves an empty folder, which becomes the root
  // "\", and "C:\X\" leaves an empty mask, which becomes "*.*".
  const auto at = pattern.find_last_of("\\/");
  folder = at == std::string::npos ? std::string(".") : pattern.substr(0, at);
  mask = at == std::string::npos ? pattern : pattern.substr(at + 1);
  if (folder.empty()) folder = "\\";
  if (mask.empty()) mask = "*.*";
}

// Appends to out, going down into subfolders as they come in the sorted order. The prefix is the
// path below the starting folder: empty at first, then closed with "\". Mask and filter test files
// only, so a subfolder is entered whatever its name.
void Collect(const fs::path& folder, const std::string& prefix, const std::string& mask, bool subfolders,
             const PackFilter& include, std::vector<Candidate>& out) {
  // With an error code, a folder that cannot be opened gives an empty listing instead of an
  // exception.
  std::error_code error;
  std::vector<fs::directory_entry> entries;
  for (const auto& entry : fs::directory_iterator(folder, error)) entries.push_back(entry);
  std::vector<std::pair<std::string, fs::directory_entry>> named;
  for (const auto& entry : entries) {
    std::string name;
    if (!framework::SystemName(entry.path().filename().string(), name)) continue;  // no name in the code page
    named.emplace_back(name, entry);
  }
  // A directory listing has no defined order; sorting by the folded name settles the order of the
  // entries and of the listener's calls. The unsigned comparison puts characters from 0x80 up
  // after the ASCII ones even where char is signed.
  std::sort(named.begin(), named.end(), [](const auto& a, const auto& b) {
    return std::lexicographical_compare(a.first.begin(), a.first.end(), b.first.begin(), b.first.end(),
                                        [](char x, char y) {
                                          return static_cast<unsigned char>(framework::AnsiFoldUpper(x)) <
                                                 static_cast<unsigned char>(framework::AnsiFoldUpper(y));
                                        });
  });
  for (const auto& [name, entry] : named) {
    if (entry.is_directory(error)) {
      if (subfolders) Collect(entry.path(), prefix + name + "\\", mask, subfolders, include, out);
    } else if (entry.is_regular_file(error) && framework::MatchesDosWildcard(name, mask) &&
               (!include || include(name))) {
      std::string entry_name = win::AnsiToOem(prefix + name);
      std::replace(entry_name.begin(), entry_name.end(), '\\', '/');
      out.push_back({entry.path(), entry_name, prefix + name});
    }
  }
}

// The system (Windows-1252) name of an entry: UTF-8 when the archive says so, else code page 850.
std::string EntrySystemName(zip_t* archive, zip_uint64_t index) {
  const char* raw = zip_get_name(archive, index, ZIP_FL_ENC_RAW);
  if (!raw) return {};
  const std::string bytes(raw);
  const bool ascii =
      std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  if (ascii) return bytes;
  // Strict reading gives UTF-8: a name marked as UTF-8 comes back unchanged, an unmarked one is
  // converted from code page 437. Equal bytes therefore show the mark. An unmarked "ü" is stored
  // as 0x81 and comes back as 0xC3 0xBC, so it differs and is read as code page 850.
  const char* strict = zip_get_name(archive, index, ZIP_FL_ENC_STRICT);
  if (strict && win::IsValidUtf8(bytes) && bytes == strict) return win::Utf8ToAnsi(bytes);
  return win::OemToAnsi(bytes);
}

// The path of an entry below the target, or false when its name would leave the target.
bool SafeRelativePath(const std::string& system_name, bool keep_folders, fs::path& out) {
  std::string name = system_name;
  std::replace(name.begin(), name.end(), '\\', '/');
  // Joining an absolute path to the target would replace the target, and a name with a drive, such
  // as "C:x", does not belong below it either.
  if (name.empty() || name[0] == '/' || (name.size() >= 2 && name[1] == ':')) return false;
  std::vector<std::string> parts;
  for (std::size_t start = 0; start <= name.size();) {
    std::size_t end = name.find('/', start);
    if (end == std::string::npos) end = name.size();
    const std::string part = name.substr(start, end - start);
    // ".." takes back the part before it: "a/../b.txt" becomes "b.txt", while "a/../../b.txt"
    // finds nothing left to take back and is refused.
    if (part == "..") {
      if (parts.empty()) return false;
      parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    start = end + 1;
  }
  // Names such as "." or "a/.." leave no file name.
  if (parts.empty()) return false;
  // Without folders only the last part stays: "a/b/c.txt" becomes "c.txt". Entries of equal last
  // part then share one target, and the later one replaces the earlier.
  if (!keep_folders) parts.erase(parts.begin(), parts.end() - 1);
  out.clear();
  for (const auto& part : parts) out /= win::AnsiToUtf8(part);
  return true;
}

// Writes the entry to a file beside the target and moves it into place when it is complete; an entry that
// holds more than its declared size is damaged (or made to fill the disk) and is stopped.
bool CopyEntry(zip_t* archive, zip_uint64_t index, std::uint64_t declared, const fs::path& target, RunResult& result,
               const std::string& name) {
  EntryFile entry(zip_fopen_index(archive, index, 0));
  if (!entry) {
    result = {kUnpackCannotRead, false, name};
    return false;
  }
  std::error_code error;
  // The error is not looked at here: if the folder is missing, opening the partial file fails and
  // reports it.
  fs::create_directories(target.parent_path(), error);
  fs::path partial = target;
  // Appends to the file name, so the partial file lies in the target's own folder and the rename
  // stays within it.
  partial += ".entpackt";
  std::ofstream out(partial, std::ios::binary | std::ios::trunc);
  if (!out) {
    result = {kUnpackCannotWrite, false, name};
    return false;
  }
  // The stream is closed before its file is removed. The result is set last and names the entry.
  const auto give_up = [&](int code) {
    out.close();
    fs::remove(partial, error);
    result = {code, false, name};
    return false;
  };
  char buffer[64 * 1024];
  std::uint64_t written = 0;
  for (zip_int64_t n; (n = zip_fread(entry.get(), buffer, sizeof buffer)) != 0;) {
    if (n < 0) return give_up(kUnpackCannotRead);
    written += static_cast<std::uint64_t>(n);
    // Tested before the write, so no more than the declared size reaches the disk; the free space
    // check in Unpack rests on that size.
    if (written > declared) return give_up(kUnpackCannotRead);
    out.write(buffer, n);
  }
  out.close();
  // A failed write leaves the stream in its failed state, and closing flushes the rest, so this
  // one test covers the whole copy.
  if (!out) return give_up(kUnpackCannotWrite);
  fs::rename(partial, target, error);
  if (error) return give_up(kUnpackCannotWrite);
  return true;
}

// The space free where the target folder is, or would be made.
std::uint64_t FreeSpace(fs::path folder) {
  // Climbs to the nearest folder that exists; a relative path with none ends empty and stands for
  // the current folder.
  std::error_code error;
  while (!folder.empty() && !fs::exists(folder, error)) folder = folder.parent_path();
  const fs::space_info space = fs::space(folder.empty() ? fs::path(".") : folder, error);
  // An unknown amount counts as none, so that only a plan of zero bytes goes ahead.
  return error ? 0 : space.available;
}

// Rounds up and groups the digits with dots from the right: 1,500,000 bytes are 1465 KB, shown as
// "1.465 KB".
std::string KiloBytes(std::uint64_t bytes) {
  std::string digits = std::to_string((bytes + 1023) / 1024);
  for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3) digits.insert(static_cast<std::size_t>(at), ".");
  return digits + " KB";
}

}  // namespace

// Deflate's fast end: a backup's text part packs six times faster than at libzip's default (the strongest
// level), into about twice the bytes, a few hundred kilobytes at a practice's size; photographs come out
// as small.
constexpr zip_uint32_t kPackLevel = 3;

RunResult Pack(const std::string& archive_path, const std::string& file_spec, bool subfolders,
               const PackListener& listener, const PackFilter& include) {
  std::string folder, mask;
  SplitSpec(file_spec, folder, mask);
  std::vector<Candidate> files;
  Collect(framework::HostPath(folder), "", mask, subfolders, include, files);
  // Nothing to pack is a success, and the archive is neither opened nor made.
  if (files.empty()) return {};

  int open_error = 0;
  Archive archive(zip_open(framework::HostPath(archive_path).c_str(), ZIP_CREATE, &open_error));
  if (!archive) return {kPackCannotOpen, false, archive_path};
  const int total = static_cast<int>(files.size());
  for (int i = 0; i < total; ++i) {
    const Candidate& file = files[static_cast<std::size_t>(i)];
    // Asked before the file is queued; stopping discards the files queued so far as well.
    if (listener && !listener({file.system_name, total, i})) return {kPackOk, true, file.system_name};
    zip_source_t* source = zip_source_file(archive.get(), file.host.c_str(), 0, -1);
    if (!source) return {kPackCannotRead, false, file.system_name};
    // The name is code page 850 already; the 437 flag makes libzip store its bytes as they are,
    // without the UTF-8 mark, which is how EntrySystemName recognises them.
    const zip_int64_t index =
        zip_file_add(archive.get(), file.entry_name.c_str(), source, ZIP_FL_OVERWRITE | ZIP_FL_ENC_CP437);
    // The archive owns the source only once the add succeeds; until then it must be freed here.
    if (index < 0) {
      zip_source_free(source);
      return {kPackCannotRead, false, file.system_name};
    }
    if (zip_set_file_compression(archive.get(), static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE, kPackLevel) != 0)
      return {kPackCannotWrite, false, file.system_name};
  }
  // The last chance to stop, with an empty name and done equal to total: the long work of
  // zip_close follows and does not ask the listener.
  if (listener && !listener({std::string(), total, total})) return {kPackOk, true, std::string()};
  // On failure the handle stays open, so its message can still be read before the archive is
  // discarded.
  if (zip_close(archive.get()) != 0) return {kPackCannotWrite, false, zip_strerror(archive.get())};
  archive.release();
  return {};
}

int CountEntries(const std::string& archive_path) {
  int open_error = 0;
  Archive archive(zip_open(framework::HostPath(archive_path).c_str(), ZIP_RDONLY, &open_error));
  if (!archive) return -1;
  int files = 0;
  const auto count = zip_get_num_entries(archive.get(), 0);
  for (zip_int64_t i = 0; i < count; ++i) {
    const char* name = zip_get_name(archive.get(), static_cast<zip_uint64_t>(i), ZIP_FL_ENC_RAW);
    if (name && *name && name[std::char_traits<char>::length(name) - 1] != '/') ++files;
  }
  return files;
}

bool EntryNames(const std::string& archive_path, std::vector<std::string>& names) {
  names.clear();
  int open_error = 0;
  Archive archive(zip_open(framework::HostPath(archive_path).c_str(), ZIP_RDONLY, &open_error));
  if (!archive) return false;
  const auto count = zip_get_num_entries(archive.get(), 0);
  // A name that cannot be read is kept as an empty string, so positions in the list match the
  // archive's indexes.
  for (zip_int64_t i = 0; i < count; ++i) names.push_back(EntrySystemName(archive.get(), static_cast<zip_uint64_t>(i)));
  return true;
}

bool ReadEntryStart(const std::string& archive_path, const std::string& entry_name, size_t max_bytes,
                    std::string& bytes) {
  bytes.clear();
  int open_error = 0;
  Archive archive(zip_open(framework::HostPath(archive_path).c_str(), ZIP_RDONLY, &open_error));
  if (!archive) return false;
  const std::string wanted = win::AnsiToOem(entry_name);
  // Both sides are compared as stored bytes, hence the conversion to code page 850 above.
  const zip_int64_t index = zip_name_locate(archive.get(), wanted.c_str(), ZIP_FL_NOCASE | ZIP_FL_ENC_RAW);
  if (index < 0) return false;
  EntryFile entry(zip_fopen_index(archive.get(), static_cast<zip_uint64_t>(index), 0));
  if (!entry) return false;
  bytes.resize(max_bytes);
  size_t filled = 0;
  // One read may give less than asked for, so reading goes on until the limit or the entry's end;
  // a shorter entry trims the buffer afterwards.
  while (filled < max_bytes) {
    const zip_int64_t n = zip_fread(entry.get(), bytes.data() + filled, max_bytes - filled);
    if (n < 0) return false;
    if (n == 0) break;
    filled += static_cast<size_t>(n);
  }
  bytes.resize(filled);
  return true;
}

RunResult Unpack(const std::string& archive_path, const std::string& target_folder, bool keep_folders,
                 const UnpackListener& listener) {
  int open_error = 0;
  Archive archive(zip_open(framework::HostPath(archive_path).c_str(), ZIP_RDONLY, &open_error));
  if (!archive) return {kUnpackCannotOpen, false, archive_path};
  const fs::path target = framework::HostPath(target_folder);
  const auto count = static_cast<zip_uint64_t>(zip_get_num_entries(archive.get(), 0));

  struct Planned {
    zip_uint64_t index;
    std::string name;
    fs::path path;
    std::uint64_t size;  // as the archive declares it
  };
  std::vector<Planned> plan;
  std::uint64_t needed = 0;
  for (zip_uint64_t i = 0; i < count; ++i) {
    const std::string name = EntrySystemName(archive.get(), i);
    // Folders are made from the paths of their files, so an empty folder of the archive does not
    // appear in the target.
    if (!name.empty() && (name.back() == '/' || name.back() == '\\')) continue;  // a folder entry
    fs::path relative;
    if (!SafeRelativePath(name, keep_folders, relative)) return {kUnpackUnsafeName, false, name};
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat_index(archive.get(), i, 0, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE))
      return {kUnpackCannotRead, false, name};
    // Stops at the largest value instead of wrapping round, since a wrapped sum would look small
    // and pass the space check.
    needed = stat.size > UINT64_MAX - needed ? UINT64_MAX : needed + stat.size;
    plan.push_back({i, name, target / relative, stat.size});
  }
  if (const std::uint64_t available = FreeSpace(target); needed > available)
    return {kUnpackNoSpace, false,
            "Nicht genügend freier Speicherplatz zum Entpacken: "_ansi + KiloBytes(needed) + " nötig, "_ansi +
                KiloBytes(available) + " frei."};
  RunResult result;
  for (const Planned& entry : plan) {
    if (!CopyEntry(archive.get(), entry.index, entry.size, entry.path, result, entry.name)) return result;
    // Called once the file is in place. Stopping here, like an error in a later entry, keeps the
    // files already unpacked.
    if (listener && !listener(entry.name)) return {kUnpackOk, true, entry.name};
  }
  return {};
}

bool ReadPackage(const std::string& archive_path, std::size_t max_total_bytes, std::vector<PackageEntry>& entries) {
  entries.clear();
  int open_error = 0;
  Archive archive(zip_open(framework::HostPath(archive_path).c_str(), ZIP_RDONLY, &open_error));
  if (!archive) return false;
  const auto count = static_cast<zip_uint64_t>(zip_get_num_entries(archive.get(), 0));
  std::size_t total = 0;
  for (zip_uint64_t i = 0; i < count; ++i) {
    const char* raw = zip_get_name(archive.get(), i, ZIP_FL_ENC_RAW);
    if (!raw) return false;
    PackageEntry entry{raw, {}};
    if (!entry.name.empty() && entry.name.back() == '/') continue;
    EntryFile file(zip_fopen_index(archive.get(), i, 0));
    if (!file) return false;
    char buffer[64 * 1024];
    for (zip_int64_t n; (n = zip_fread(file.get(), buffer, sizeof buffer)) != 0;) {
      if (n < 0) return false;
      // Counts unpacked bytes over all entries, not declared sizes, and tests before appending.
      // With a limit of 100,000, two full chunks of 65,536 make 131,072 and end the read.
      total += static_cast<std::size_t>(n);
      if (total > max_total_bytes) return false;
      entry.bytes.append(buffer, static_cast<std::size_t>(n));
    }
    entries.push_back(std::move(entry));
  }
  return true;
}

bool WritePackage(const std::string& archive_path, const std::vector<PackageEntry>& entries) {
  const fs::path target = framework::HostPath(archive_path);
  fs::path partial = target;
  partial += ".entsteht";
  std::error_code error;
  fs::remove(partial, error);
  int open_error = 0;
  Archive archive(zip_open(partial.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &open_error));
  if (!archive) return false;
  std::tm first_day{};
  // tm_year counts from 1900 and the month stays 0, January. mktime takes the date as local time,
  // as the zip format's own date field does.
  first_day.tm_year = 80;
  first_day.tm_mday = 1;
  first_day.tm_isdst = -1;
  const std::time_t dated = std::mktime(&first_day);
  for (const PackageEntry& entry : entries) {
    // libzip does not copy the buffer, so the entries must stay unchanged until zip_close has
    // written them.
    zip_source_t* source = zip_source_buffer(archive.get(), entry.bytes.data(), entry.bytes.size(), 0);
    if (!source) return false;
    const bool ascii =
        std::all_of(entry.name.begin(), entry.name.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    // Without the overwrite flag a second entry of the same name fails. A name beyond ASCII is
    // marked as UTF-8 and has to be valid UTF-8.
    const zip_int64_t index =
        zip_file_add(archive.get(), entry.name.c_str(), source, ascii ? ZIP_FL_ENC_RAW : ZIP_FL_ENC_UTF_8);
    if (index < 0) {
      zip_source_free(source);
      return false;
    }
    const auto at = static_cast<zip_uint64_t>(index);
    if (zip_set_file_compression(archive.get(), at, ZIP_CM_DEFLATE, 0) != 0 ||
        zip_file_set_mtime(archive.get(), at, dated, 0) != 0)
      return false;
  }
  // The partial file is written only here, so the returns above leave none behind.
  if (zip_close(archive.get()) != 0) {
    fs::remove(partial, error);
    return false;
  }
  archive.release();
  fs::rename(partial, target, error);
  if (!error) return true;
  fs::remove(partial, error);
  return false;
}

}  // namespace zip_archive
