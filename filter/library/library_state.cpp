/*
 * Holds the process-wide state of the library and moves the filter pool between memory and its
 * file. EnsurePool makes the pool once and fills it from the file, and SavePoolFile writes it back
 * by way of a second file. Both find the path through PoolFilePath, and a failure is recorded, not
 * thrown.
 */
#include "library/library_state.h"

#include <string>

#include "common/files/in_file.h"
#include "common/files/low_level_file.h"
#include "common/files/out_file.h"
#include "files/filter_errors.h"
#include "tamsil/tamsil.h"

namespace {

constexpr LONG kPoolFileId = 1300130;
constexpr int kMaxDamagedCopies = 99;

CString PoolFilePath() {
  char path[260] = {};
  return KTGetTrueTableName(kPoolFileId, path);
}

void KeepDamagedPoolFile(const CString& path) {
  const CString copy = DamagedPoolCopyPath(path);
  if (lowfile::Copy(path, copy)) {
    TraceFilter("InitAndReadFromBinFile: the damaged pool file is kept as " + copy);
  } else {
    TraceFilter("InitAndReadFromBinFile: the damaged pool file could not be kept as " + copy);
  }
  RecordFilterError("InitAndReadFromBinFile", kCannotRead, path);
}

}  // namespace

KulbraGlobals& Globals() {
  static KulbraGlobals globals;
  return globals;
}

// With ".defekt" taken it tries ".defekt2", then ".defekt3", up to ".defekt99"; that last path is
// returned even if it exists.
CString DamagedPoolCopyPath(const CString& pool_path) {
  CString copy = pool_path + ".defekt";
  for (int n = 2; n <= kMaxDamagedCopies && lowfile::Exists(copy); ++n)
    copy = pool_path + ".defekt" + CString(std::to_string(n));
  return copy;
}

CKLFFilterPool& EnsurePool() {
  KulbraGlobals& globals = Globals();
  TraceFilter("InitAndReadFromBinFile:begin");
  if (!globals.pool) {
    globals.pool = std::make_unique<CKLFFilterPool>();
    const CString path = PoolFilePath();
    CInFile in;
    in.Open(path);
    // Taken before BinRead consumes the input. A missing file, or one exhausted right after
    // opening, simply gives a new pool and no damaged copy.
    const bool there = in.IsOpen() && !in.exhausted;
    const BOOL complete = globals.pool->BinRead(in);
    in.Close();
    if (there && !complete) KeepDamagedPoolFile(path);
  }
  TraceFilter("InitAndReadFromBinFile:end");
  return *globals.pool;
}

BOOL SavePoolFile() {
  KulbraGlobals& globals = Globals();
  if (!globals.pool) return 1;
  const CString path = PoolFilePath();
  if (path.IsEmpty()) {
    RecordFilterError("Save", kCannotWrite, path);
    return 0;
  }
  // The pool file stays untouched until everything is written and flushed without error.
  const CString temporary = path + ".neu";
  COutFile out;
  out.Open(temporary);
  if (!out.error) {
    globals.pool->BinWrite(out);
    out.Flush();
  }
  const bool written = !out.error;
  out.Close();
  if (written && lowfile::Replace(temporary, path)) return 1;
  lowfile::Remove(temporary);
  RecordFilterError("Save", kCannotWrite, path);
  return 0;
}
