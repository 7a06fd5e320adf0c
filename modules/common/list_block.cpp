#include "modules/common/list_block.h"

#include <cstring>

#include "tamsil/tamsil.h"
#include "win/interaction.h"
#include "win/trace.h"

namespace {

DWORD ReadWord(const BYTE* at) {
  return static_cast<DWORD>(at[0]) | static_cast<DWORD>(at[1]) << 8 | static_cast<DWORD>(at[2]) << 16 |
         static_cast<DWORD>(at[3]) << 24;
}

}  // namespace

void ReportStoredDataMessage(const char* tag, const CString& text) {
  const CString message = CString(tag) + ": " + text;
  if (win::IsHeadless() || KTGetNTSQLSupressMessages() != 0)
    win::Trace(tag, message);
  else
    win::ShowMessageBox(0, message, "", MB_OK);
}

ListBlockRead ReadListBlock(const CByteBuffer& data, const char* tag, std::vector<ListBlockEntry>& entries) {
  entries.clear();
  const DWORD size = data.GetSize();
  if (size < kListBlockHeader + kListBlockEntry) return ListBlockRead::kDefaults;
  const BYTE* bytes = data.GetData();
  const DWORD version = ReadWord(bytes);
  if (version != 1) {
    CString text;
    text.Format("Unsupported version %ld in BLOB data!", static_cast<long>(static_cast<LONG>(version)));
    ReportStoredDataMessage(tag, text);
    return ListBlockRead::kRefused;
  }
  const DWORD room = (size - kListBlockHeader) / kListBlockEntry;
  const DWORD count = ReadWord(bytes + 4) < room ? ReadWord(bytes + 4) : room;
  for (DWORD i = 0; i < count; ++i) {
    const BYTE* entry = bytes + kListBlockHeader + kListBlockEntry * i;
    const char* code = reinterpret_cast<const char*>(entry);
    entries.push_back({CString(code, static_cast<int>(strnlen(code, 4))), static_cast<WORD>(entry[4] | entry[5] << 8)});
  }
  return ListBlockRead::kEntries;
}
