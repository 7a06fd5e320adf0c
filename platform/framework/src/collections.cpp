/*
 * Stores and loads four collections in one layout: a count, then that many elements in order. Each
 * Serialize serves both directions and asks the archive which one applies, so its two branches
 * must keep matching. On loading, the arrays drop their old contents before adding elements, while
 * the list appends to what it already holds.
 */
#include "framework/collections.h"

#include "framework/archive.h"

IMPLEMENT_SERIAL(CDWordArray, CObject, 0)
IMPLEMENT_SERIAL(CStringArray, CObject, 0)
IMPLEMENT_SERIAL(CObArray, CObject, 0)
IMPLEMENT_SERIAL(CObList, CObject, 0)

void CDWordArray::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar.WriteCount(std::size_t(GetSize()));
    for (DWORD value : *this) ar << value;
  } else {
    RemoveAll();
    const std::size_t count = ar.ReadCount();
    // Grown as read, so that a damaged count ends at the end of the archive, not in memory.
    for (std::size_t i = 0; i < count; ++i) {
      DWORD value;
      ar >> value;
      Add(value);
    }
  }
}

void CStringArray::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar.WriteCount(std::size_t(GetSize()));
    for (const CString& text : *this) ar << text;
  } else {
    RemoveAll();
    const std::size_t count = ar.ReadCount();
    for (std::size_t i = 0; i < count; ++i) Add(ar.ReadCString());
  }
}

void CObArray::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar.WriteCount(std::size_t(GetSize()));
    for (CObject* object : *this) ar << object;
  } else {
    RemoveAll();
    const std::size_t count = ar.ReadCount();
    for (std::size_t i = 0; i < count; ++i) Add(ar.ReadObject(nullptr));
  }
}

void CObList::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar.WriteCount(std::size_t(GetCount()));
    // GetNext returns the object at pos and moves pos on; past the tail pos becomes null, which
    // ends the loop.
    for (POSITION pos = GetHeadPosition(); pos;) ar << GetNext(pos);
  } else {
    const std::size_t count = ar.ReadCount();
    for (std::size_t i = 0; i < count; ++i) AddTail(ar.ReadObject(nullptr));
  }
}
