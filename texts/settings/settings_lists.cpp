/*
 * Moves numbered lists between the settings file and an array of pointers. Load and Save in the
 * base class walk the keys, while the derived Add and GetAt turn text into an entry and back. Text
 * entries are heap strings that the list must delete; colours and numbers sit in the pointer slot
 * itself and need no release.
 */
#include "settings/settings_lists.h"

#include <cstdio>
#include <cstdlib>

#include "common/numbers/c_number_conversion.h"
#include "common/text/string_helpers.h"
#include "settings/settings_store.h"

namespace tamsil {
namespace {

CString Cut(const CString& text) { return text.GetLength() > kMaxListEntry ? text.Left(kMaxListEntry) : text; }

const char* kBlanks = " \t\r\n";

// atoi of one comma-separated part: leading blanks, a sign, digits.
LONG LeadingNumber(const CString& text) { return TextToLong(text); }

}  // namespace

CString CIniList::KeyOf(int index) const { return AppendInt(CString(prefix_), LONG(index)); }

void CIniList::Load() {
  RemoveAll();
  for (int index = 0;; ++index) {
    // The buffer of 256 bytes yields at most 255 characters, which is kMaxListEntry.
    const CString value = ReadStringKey(section_, KeyOf(index), "", 256);
    if (value.IsEmpty()) break;
    Add(value);
  }
}

// Keys are numbered anew without gaps: "A", "", "B" become keys 0 and 1, and key 2 is deleted so
// that Load stops there.
bool CIniList::Save() const {
  bool written = true;
  // An empty text would end the list at the next load and hide every entry after it, so it is left out.
  int key = 0;
  for (int index = 0; index < GetCount(); ++index) {
    const CString text = GetAt(index);
    if (text.IsEmpty()) continue;
    // The write stands before the &&, so an earlier failure does not keep later entries from being
    // written.
    written = WriteString(section_, KeyOf(key++), text) && written;
  }
  written = WriteString(section_, KeyOf(key), nullptr) && written;
  return written;
}

int CIniStringList::Add(const CString& text) { return entries_.Add(std::make_unique<CString>(Cut(text)).release()); }

CString CIniStringList::GetAt(int index) const { return TextAt(index); }

// A null slot reads as a shared empty text.
const CString& CIniStringList::TextAt(int index) const {
  static const CString empty;
  const auto* text = static_cast<const CString*>(entries_.GetAt(index));
  return text ? *text : empty;
}

void CIniStringList::RemoveAll() {
  // The temporary unique_ptr deletes the string at the end of its statement.
  for (int index = 0; index < entries_.GetCount(); ++index)
    std::unique_ptr<CString>(static_cast<CString*>(entries_.GetAt(index)));
  entries_.RemoveAll();
}

void CIniStringList::InsertAt(int index, const CString& text) {
  entries_.InsertAt(index, std::make_unique<CString>(Cut(text)).release());
}

void CIniStringList::RemoveAt(int index) {
  std::unique_ptr<CString>(static_cast<CString*>(entries_.GetAt(index)));
  entries_.RemoveAt(index);
}

void CIniStringList::CopyFrom(const CPointerArray& source) {
  // The source may be this list's own array, handed back by a caller.
  CPointerArray copies;
  for (int index = 0; index < source.GetCount(); ++index) {
    const auto* text = static_cast<const CString*>(source.GetAt(index));
    copies.Add(std::make_unique<CString>(Cut(text ? *text : CString())).release());
  }
  RemoveAll();
  // Ownership of the copies passes to entries_ here.
  for (int index = 0; index < copies.GetCount(); ++index) entries_.Add(copies.GetAt(index));
}

int CIniColorList::Add(const CString& text) {
  CString rest = TrimRightSet(TrimLeftSet(text, kBlanks), kBlanks);
  LONG parts[3] = {0, 0, 0};
  for (LONG& part : parts) {
    if (rest.IsEmpty()) break;
    const int comma = rest.Find(',');
    // Keeps the low byte, so 300 becomes 44.
    part = LeadingNumber(comma < 0 ? rest : rest.Left(comma)) & 0xFF;
    rest = comma < 0 ? CString() : rest.Mid(comma + 1);
  }
  // Red is lowest: "255,128,0" gives 0x0080FF. Missing parts stay 0.
  const COLORREF color = COLORREF(parts[0]) | (COLORREF(parts[1]) << 8) | (COLORREF(parts[2]) << 16);
  return entries_.Add(reinterpret_cast<void*>(static_cast<UINT_PTR>(color)));
}

CString CIniColorList::GetAt(int index) const {
  const auto color = static_cast<COLORREF>(reinterpret_cast<UINT_PTR>(entries_.GetAt(index)));
  char text[40];
  std::snprintf(text, sizeof text, "%d,%d,%d", int(color & 0xFF), int((color >> 8) & 0xFF), int((color >> 16) & 0xFF));
  return text;
}

int CIniNumberList::Add(const CString& text) {
  // Widening through INT_PTR keeps the sign of negative numbers.
  return entries_.Add(reinterpret_cast<void*>(static_cast<INT_PTR>(TextToLong(text))));
}

CString CIniNumberList::GetAt(int index) const {
  return IntToString(static_cast<LONG>(reinterpret_cast<INT_PTR>(entries_.GetAt(index))));
}

// The detour through copies lets target and source be the same array.
void CopyValues(CPointerArray& target, const CPointerArray& source) {
  CPointerArray copies;
  for (int index = 0; index < source.GetCount(); ++index) copies.Add(source.GetAt(index));
  target.RemoveAll();
  for (int index = 0; index < copies.GetCount(); ++index) target.Add(copies.GetAt(index));
}

}  // namespace tamsil
