#pragma once
// The archiver: packs files into zip archives and unpacks them, on libzip. Paths are the system's
// (Windows-1252, "\" allowed); entry names are stored in code page 850 with "/" between folders.
// A run reports each file to its caller, who may ask it to stop. Unpacking never writes outside the target.
// It sits on the win layer (code pages, paths, listings); the services library's backup uses it.

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "framework/types.h"
#include "zip_archive/api.h"

namespace zip_archive {

// Error numbers of a run (0: none); the services add them to their code ranges.
enum PackError { kPackOk = 0, kPackCannotOpen = 1, kPackCannotRead = 2, kPackCannotWrite = 3 };
enum UnpackError {
  kUnpackOk = 0,
  kUnpackCannotOpen = 1,
  kUnpackCannotRead = 2,
  kUnpackCannotWrite = 3,
  kUnpackUnsafeName = 4,
  kUnpackNoSpace = 5
};

struct RunResult {
  int error = 0;         // PackError or UnpackError
  bool stopped = false;  // the caller asked to stop: a pack leaves the archive as it was
  std::string detail;    // the name or message that goes with the error
};

struct PackStep {
  std::string file;  // system name of the file being packed
  int total = 0;     // files of the run
  int done = 0;      // files packed before this one
};

// Answer false to stop the run.
using PackListener = std::function<bool(const PackStep&)>;
// Answers whether a file (its system name, without folder) belongs in the archive; empty: every file.
using PackFilter = std::function<bool(const std::string& name)>;
using UnpackListener = std::function<bool(const std::string& entry)>;

// Adds every file of the folder that matches the mask ("C:\\X\\*.JPG") to the archive, made when missing;
// entries of the same name are replaced. With subfolders, matching files below the folder come too. A
// filter leaves out the files it refuses.
ZIP_API RunResult Pack(const std::string& archive, const std::string& file_spec, bool subfolders,
                       const PackListener& listener, const PackFilter& include = {});
// The number of file entries (folders not counted), or -1 when the archive cannot be read.
ZIP_API int CountEntries(const std::string& archive);
// The system (Windows-1252) names of every entry as stored, folder entries with their closing "/";
// false when the archive cannot be read.
ZIP_API bool EntryNames(const std::string& archive, std::vector<std::string>& names);
// The first bytes (at most max_bytes) of the entry of that name (Windows-1252, compared without case);
// false when the archive or the entry cannot be read.
ZIP_API bool ReadEntryStart(const std::string& archive, const std::string& entry_name, size_t max_bytes,
                            std::string& bytes);
// One entry of a package (an Office Open XML document, say): its name as the archive stores it ("/"
// between folders, no code page conversion) and its bytes.
struct PackageEntry {
  std::string name;
  std::string bytes;
};
// Every file entry of the archive in stored order; false when the archive cannot be read, an entry is
// damaged, or the entries would hold more than max_total_bytes together (a package is small; this keeps a
// crafted archive from filling memory).
ZIP_API bool ReadPackage(const std::string& archive, std::size_t max_total_bytes, std::vector<PackageEntry>& entries);
// Writes the entries in the given order as a new archive (deflated, every entry dated 1 January 1980 so
// that the same entries give the same bytes), beside the target first and then moved in place whole: an
// existing file of that name is replaced only by a complete archive. False when it cannot be written.
ZIP_API bool WritePackage(const std::string& archive, const std::vector<PackageEntry>& entries);
// Writes every entry below the target folder, replacing files there. Entries are checked first: one whose
// name leaves the folder refuses the whole archive, and so do entries whose declared sizes exceed the free
// space (kUnpackNoSpace, with a German message). An entry that holds more than it declares, or cannot be
// read, stops the run as unreadable; each file is written beside its place and moved there whole, so
// nothing is left half-written. Without folders, entries land flat in the target.
ZIP_API RunResult Unpack(const std::string& archive, const std::string& target_folder, bool keep_folders,
                         const UnpackListener& listener);

}  // namespace zip_archive
