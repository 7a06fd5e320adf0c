// The files the cover letters merge: the block file (names line and values line) and the value files, a
// data file of chained records and an index of the names' first records.

#include <fcntl.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "export/text_helpers.h"
#include "export/word_letter.h"
#include "frame/status_text.h"
#include "framework/ansi_literal.h"
#include "framework/file_descriptor.h"
#include "framework/host_path.h"

namespace {

constexpr int kLongestValue = 253;
constexpr long kLastRecordStart = 999998;
constexpr std::size_t kIndexNameWidth = 10;

std::string SixDigits(long number) {
  char text[32] = {};
  std::snprintf(text, sizeof text, "%06ld", number);
  return text;
}

struct ValueName {
  std::string name;
  long first = -1, last = -1;
};

}  // namespace

PrivateWrite WritePrivateFile(const char* path, const std::string& bytes) {
  if (!path || !*path) return PrivateWrite::not_opened;
  const std::string host = framework::HostPath(path);
  framework::FileDescriptor file =
      framework::FileDescriptor::Open(host, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (!file.valid()) return PrivateWrite::not_opened;
  // A file left by an earlier run keeps its mode on truncation: personal data are the owner's alone.
  std::error_code error;
  std::filesystem::permissions(host, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write, error);
  if (!file.WriteAll(bytes) || !file.Close()) return PrivateWrite::not_written;
  return PrivateWrite::done;
}

LONG WriteMergeDataFile(const LetterList& blocks, const char* path) {
  ShowStatusText("Voraussetzungen werden geprüft."_ansi);
  // One record of one line: a line break in a value (a client's field) or a ";" in a block's name (from
  // K1DEF.TXT) would end the line or add a field. Each break is written as a blank, and a name's ";" as
  // the values' own is.
  std::string bytes;
  for (int i = 0; i < blocks.Count(); ++i) {
    CString name = OneField(blocks.names[i]);
    name.Replace(";", "[[<kk>>]]");
    bytes += (i ? "; " : "") + name.str();
  }
  bytes += "\r\n";
  for (int i = 0; i < blocks.Count(); ++i) {
    CString value = OneField(blocks.values[i]);
    TranscribeForWord(value);
    bytes += (i ? "; " : "") + value.str();
  }
  switch (WritePrivateFile(path, bytes)) {
    case PrivateWrite::not_opened:
      return 11014;
    case PrivateWrite::not_written:
      return 11012;
    case PrivateWrite::done:
      break;
  }
  return 0;
}

LONG WriteLetterValueFiles(const LetterList& values, const char* data_path, const char* index_path) {
  std::vector<ValueName> names;
  const auto find = [&names](const CString& name) {
    return std::find_if(names.begin(), names.end(),
                        [&](const ValueName& n) { return name.CompareNoCase(n.name.c_str()) == 0; });
  };
  for (const CString& name : values.names)
    if (find(name) == names.end()) names.push_back({name.str()});

  std::string data;
  LONG result = 0;
  for (int i = 0; i < values.Count() && result == 0; ++i) {
    const long position = static_cast<long>(data.size());
    // Six-digit links reach no further.
    if (position > kLastRecordStart) {
      result = 11012;
      break;
    }
    const auto name = find(values.names[i]);
    if (name == names.end()) {
      result = 11017;
      break;
    }
    // A value is one record of one line: a break inside it (a client number typed with one) is a blank.
    CString value = values.values[i];
    value.Trim(" \t\r\n");
    data += "000000" + OneField(value).str().substr(0, kLongestValue) + "\r\n";
    if (name->last >= 0) data.replace(static_cast<std::size_t>(name->last), 6, SixDigits(position + 1));
    if (name->first < 0) name->first = position;
    name->last = position;
  }
  switch (WritePrivateFile(data_path, data)) {
    case PrivateWrite::not_opened:
      return 11015;
    case PrivateWrite::not_written:
      return 11012;
    case PrivateWrite::done:
      break;
  }
  if (result != 0) return result;

  std::stable_sort(names.begin(), names.end(), [](const ValueName& a, const ValueName& b) { return a.name < b.name; });
  std::string index;
  for (const ValueName& name : names) {
    std::string padded = name.name.substr(0, kIndexNameWidth);
    padded.resize(kIndexNameWidth, ' ');
    index += padded + SixDigits(name.first + 1) + "\r\n";
  }
  switch (WritePrivateFile(index_path, index)) {
    case PrivateWrite::not_opened:
      return 11016;
    case PrivateWrite::not_written:
      return 11012;
    case PrivateWrite::done:
      break;
  }
  return 0;
}
