/*
 * Turns a stored block into entries and back with the same layout on both sides, so a change to
 * one function needs the matching change in the other. Reading yields no entries unless the size
 * and version tests pass.
 */
#include "modules/common/list_block.h"

#include <cstring>

#include "modules/common/stored_fields.h"
#include "tamsil/tamsil.h"
#include "win/interaction.h"
#include "win/trace.h"

using stored::ReadWord;

void ReportStoredDataMessage(const char* tag, const CString& text) {
  const CString message = CString(tag) + ": " + text;
  if (win::IsHeadless() || KTGetNTSQLSupressMessages() != 0)
    win::Trace(tag, message);
  else
    win::ShowMessageBox(0, message, "", MB_OK);
}

ListBlockRead ReadListBlock(const CByteBuffer& data, const char* tag, std::vector<ListBlockEntry>& entries,
                            DWORD* claimed) {
  entries.clear();
  if (claimed) *claimed = 0;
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
  if (claimed) *claimed = ReadWord(bytes + 4);
  const DWORD room = (size - kListBlockHeader) / kListBlockEntry;
  // A block of 25 bytes has room for (25 - 8) / 6 = 2 entries; if it claims 5, two are read and
  // the caller still gets 5 in claimed.
  const DWORD count = ReadWord(bytes + 4) < room ? ReadWord(bytes + 4) : room;
  for (DWORD i = 0; i < count; ++i) {
    const BYTE* entry = bytes + kListBlockHeader + kListBlockEntry * i;
    const char* code = reinterpret_cast<const char*>(entry);
    // A code of four characters has no NUL after it, so its length is bounded at 4. The command
    // lies low byte first.
    entries.push_back({CString(code, static_cast<int>(strnlen(code, 4))), static_cast<WORD>(entry[4] | entry[5] << 8)});
  }
  return ListBlockRead::kEntries;
}

void WriteListBlock(const std::vector<ListBlockEntry>& entries, CByteBuffer& data) {
  data.SetSize(0);
  if (entries.empty()) return;
  const auto count = static_cast<DWORD>(entries.size());
  data.SetSize(kListBlockHeader + kListBlockEntry * count);
  BYTE* out = data.GetData();
  stored::PutWord(out, 1);
  stored::PutWord(out + 4, count);
  for (DWORD i = 0; i < count; ++i) {
    BYTE* entry = out + kListBlockHeader + kListBlockEntry * i;
    // At most 4 bytes are copied, since the command follows directly; a longer code is cut.
    std::memcpy(entry, entries[i].code.c_str(), strnlen(entries[i].code.c_str(), 4));
    stored::PutWord16(entry + 4, entries[i].command);
  }
}
