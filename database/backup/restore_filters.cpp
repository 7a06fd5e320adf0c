// The filter records of an archive: each is copied line by line into the temporary filter file, which
// the filter library reads when the restore ends; the restore never reads the filter lines itself.
#include <memory>
#include <string>

#include "backup/restore.h"
#include "common/files/out_file.h"
#include "core/module_tag.h"
#include "tamsil/tamsil.h"

BOOL CKLRestore::OpenFilterTempFile() {
  if (filter_file_) return 1;
  char path[261] = {};
  KTGetTrueTableName(kFilterTempFile, path);
  filter_path_ = path;
  auto file = std::make_unique<COutFile>();
  file->Open(path);
  if (file->error || !file->IsOpen()) {
    E1(kBrunokModule, "CKLRestore::OpenFilterTempFile", 2302, path);
    return 0;
  }
  filter_file_ = std::move(file);
  return 1;
}

BOOL CKLRestore::CloseFilterTempFile() {
  if (!filter_file_) return 0;
  filter_file_->Flush();
  const BOOL ok = !filter_file_->error;
  filter_file_->Close();
  filter_file_.reset();
  return ok;
}

BOOL CKLRestore::SerInBulkFilter(const char* head) {
  constexpr const char* kFunction = "CKLRestore::SerInBulkFilter";
  const CString progress = CString(T(19990005)) + (head ? head : "");
  const BOOL go_on = Message(progress);
  if (!filter_file_ || filter_file_->error) {
    E1(kBrunokModule, kFunction, 2303, filter_path_);
    return 0;
  }
  // The record is written only once it is complete, so that the file never holds a broken filter.
  std::string copy = std::string(head ? head : "") + "\r\n";
  CString first;
  bool ended = false;
  while (reader_.GetLine(first)) {
    if (first.Left(1) == "@") {
      ended = true;
      break;
    }
    copy += first.str() + " " + reader_.RestAfterFirstToken().str() + "\r\n";
  }
  if (!ended) {
    reader_.ReportIncomplete(kFunction, CString("\"") + (head ? head : "") + "\"");
    return 0;
  }
  copy += "@\r\n";
  if (writing_) {
    filter_file_->Write(copy.data(), copy.size());
    if (filter_file_->error) {
      E1(kBrunokModule, kFunction, 2303, filter_path_);
      return 0;
    }
  }
  if (!go_on) return 0;
  return Message(progress);
}
