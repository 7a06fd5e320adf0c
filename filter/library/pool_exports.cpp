// The exports that save, clear, import and export the filter pool.

#include "common/files/in_file.h"
#include "common/files/out_file.h"
#include "kulbra/kulbra.h"
#include "library/export_frame.h"
#include "library/library_state.h"

// The pool is loaded first, so saving before any other use writes back what the file held. A
// failed save is recorded by SavePoolFile and does not change the answer.
KULBRA_API LONG KDFoodStuffFilterSavePool() {
  return TracedExport("KDFoodStuffFilterSavePool", LONG(0), [] {
    EnsurePool();
    SavePoolFile();
    return LONG(0);
  });
}

KULBRA_API LONG KDFoodStuffFilterClearPool() {
  return TracedExport("KDFoodStuffFilterClearPool", LONG(0), [] {
    // A pool not made yet is not loaded just to be emptied. One that was made stays in place
    // without filters, so the next save writes it empty.
    if (Globals().pool) Globals().pool->RemoveAll();
    return LONG(0);
  });
}

KULBRA_API LONG KDFoodStuffFilterReadFromAscFile(const char* path, LONG mode) {
  LONG result = 0;
  TracedExport("KDFoodStuffFilterReadFromAscFile", [&] {
    CKLFFilterPool& pool = EnsurePool();
    CInFile in;
    in.Open(path);
    if (!in.IsOpen()) {
      RecordFilterError("KDFoodStuffFilterReadFromAscFile", kCannotRead, path);
      result = 1;
      return;
    }
    // Only the low 16 bits choose the mode: 0x10002 counts as 2.
    result = pool.AscRead(in, int(mode & 0xFFFF));
    in.Close();
  });
  return result;
}

KULBRA_API LONG KDFoodStuffFilterAppendToAscFile(const char* path) {
  LONG result = 0;
  TracedExport("KDFoodStuffFilterAppendToAscFile", [&] {
    CKLFFilterPool& pool = EnsurePool();
    COutFile out;
    out.Open(path, COutFile::kAppend);
    if (!out.error) {
      pool.AscWriteAll(out);
      // Flushed before the check below, so that an error which shows only when the buffered text
      // is written still counts.
      out.Flush();
    }
    // A file that could not be opened or written fully is a failure, never a success.
    if (out.error) {
      RecordFilterError("KDFoodStuffFilterAppendToAscFile", kCannotWrite, path);
      result = 1;
    }
    out.Close();
  });
  return result;
}

KULBRA_API LONG KDFoodStuffFilterAscWriteToWRITECLASS(COutFile* file) {
  LONG result = 0;
  TracedExport("KDFoodStuffFilterAscWriteToWRITECLASS", [&] {
    CKLFFilterPool& pool = EnsurePool();
    if (file != nullptr && !file->error) pool.AscWriteAll(*file);
    // The error state is tested again because AscWriteAll may have set it.
    if (file == nullptr || file->error) {
      RecordFilterError("KDFoodStuffFilterAscWriteToWRITECLASS", kCannotWrite);
      result = 1;
    }
  });
  return result;
}
