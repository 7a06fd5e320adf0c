#pragma once
// The nutrient columns of a plan view: CColNut is one column (its width and its nutrient), CArrayColNut
// the list of them. Both are stored in plan files and the client's plan data (schema 0).

#include <memory>

#include "framework/archive.h"
#include "framework/collections.h"
#include "framework/object.h"

class CColNut : public CObject {
  DECLARE_SERIAL(CColNut)
 public:
  CColNut() = default;
  CColNut(LONG width, DWORD nutrient_id) : m_nWidth(width), m_nNutId(nutrient_id) {}
  void copy(const CColNut& other) {
    m_nWidth = other.m_nWidth;
    m_nNutId = other.m_nNutId;
  }
  // The width as a 16-bit word (read back unsigned), the nutrient id as 32 bits.
  void Serialize(CArchive& ar) override;

  LONG m_nWidth = 0;   // pixels
  DWORD m_nNutId = 0;  // the nutrient code's first four characters, little-endian
};

// Owns its array and the columns in it.
class CArrayColNut : public CObject {
  DECLARE_SERIAL(CArrayColNut)
 public:
  CArrayColNut();
  ~CArrayColNut() override;
  CArrayColNut(const CArrayColNut&) = delete;
  CArrayColNut& operator=(const CArrayColNut&) = delete;

  // Deletes the columns and empties the array; the array itself stays.
  void RemoveAll();
  // Deletes the array object (emptied first by RemoveAll) and leaves no array.
  void DeleteArray();
  // Replaces the columns by independent copies of the other's, in order.
  void Copy(const CArrayColNut& other);
  // Appends a new copy of the column; an object without its array gets a new one first.
  void Append(const CColNut& column);

  // The array as one object of the archive. Reading replaces the array object entirely. An element
  // that is not a column refuses the list (badClass); a column the archive repeats becomes a copy, so
  // that every column has one owner.
  void Serialize(CArchive& ar) override;

  CObArray* GetArray() const { return m_pArray.get(); }
  INT_PTR GetSize() const { return m_pArray ? m_pArray->GetSize() : 0; }
  CColNut* GetAt(INT_PTR index) const { return static_cast<CColNut*>(m_pArray->GetAt(index)); }

 private:
  std::unique_ptr<CObArray> m_pArray;
};
