#pragma once
// The numbered lists of the settings file: one section, keys prefix + index from 0, loaded up to the first
// empty or missing key. Entries live in a CPointerArray that the exports hand out: heap CStrings for text
// lists, the values themselves for colour and number lists.

#include <memory>

#include "common/arrays/growable_arrays.h"
#include "framework/cstring.h"
#include "framework/types.h"

namespace tamsil {

// Entries are stored through a 256-byte buffer: longer texts are cut to this many bytes.
inline constexpr int kMaxListEntry = 255;

class CIniList {
 public:
  CIniList(const char* section, const char* prefix) : section_(section), prefix_(prefix) {}
  virtual ~CIniList() = default;
  CIniList(const CIniList&) = delete;
  CIniList& operator=(const CIniList&) = delete;

  virtual int Add(const CString& text) = 0;
  virtual CString GetAt(int index) const = 0;
  int GetCount() const { return entries_.GetCount(); }
  virtual void RemoveAll() = 0;

  void Load();
  // Writes every entry and deletes the key after the last; false when a write failed.
  bool Save() const;

  const char* section() const { return section_; }
  CPointerArray& entries() { return entries_; }

 protected:
  CString KeyOf(int index) const;

  const char* section_;
  const char* prefix_;
  CPointerArray entries_;
};

class CIniStringList : public CIniList {
 public:
  using CIniList::CIniList;
  ~CIniStringList() override { RemoveAll(); }
  int Add(const CString& text) override;
  CString GetAt(int index) const override;
  void RemoveAll() override;
  // The entry array takes ownership; a text beyond the entry limit is cut.
  void InsertAt(int index, const CString& text);
  void RemoveAt(int index);
  // Replaces every entry with copies of the source's texts.
  void CopyFrom(const CPointerArray& source);
  const CString& TextAt(int index) const;
};

class CIniColorList : public CIniList {
 public:
  using CIniList::CIniList;
  int Add(const CString& text) override;
  CString GetAt(int index) const override;
  void RemoveAll() override { entries_.RemoveAll(); }
};

class CIniNumberList : public CIniList {
 public:
  using CIniList::CIniList;
  int Add(const CString& text) override;
  CString GetAt(int index) const override;
  void RemoveAll() override { entries_.RemoveAll(); }
};

// Copies the values of a colour or number source, in order.
void CopyValues(CPointerArray& target, const CPointerArray& source);

}  // namespace tamsil
