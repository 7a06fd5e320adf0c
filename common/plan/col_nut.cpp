#include "common/plan/col_nut.h"

#include <algorithm>
#include <vector>

IMPLEMENT_SERIAL(CColNut, CObject, 0)
IMPLEMENT_SERIAL(CArrayColNut, CObject, 0)

void CColNut::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar << WORD(m_nWidth) << m_nNutId;
  } else {
    WORD width;
    ar >> width >> m_nNutId;
    m_nWidth = width;
  }
}

CArrayColNut::CArrayColNut() : m_pArray(std::make_unique<CObArray>()) {}

CArrayColNut::~CArrayColNut() {
  RemoveAll();
  DeleteArray();
}

void CArrayColNut::RemoveAll() {
  if (!m_pArray) return;
  for (CObject* element : *m_pArray) delete element;
  m_pArray->SetSize(0);
}

void CArrayColNut::DeleteArray() { m_pArray.reset(); }

void CArrayColNut::Append(const CColNut& column) {
  if (!m_pArray) m_pArray = std::make_unique<CObArray>();
  auto copy = std::make_unique<CColNut>();
  copy->copy(column);
  m_pArray->Add(copy.get());
  copy.release();
}

void CArrayColNut::Copy(const CArrayColNut& other) {
  if (&other == this) return;
  RemoveAll();
  if (!other.m_pArray) return;
  for (CObject* element : *other.m_pArray)
    if (element) Append(*static_cast<CColNut*>(element));
}

void CArrayColNut::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar << static_cast<const CObject*>(m_pArray.get());
    return;
  }
  RemoveAll();
  DeleteArray();
  CObArray* read = nullptr;
  ar >> read;
  std::unique_ptr<CObArray> array(read);
  if (!array) return;
  // The array owns its columns from here on: a repeated column becomes a copy, a foreign object is refused.
  std::vector<CObject*> seen;
  bool foreign = false;
  for (CObject*& element : *array) {
    if (!element) continue;
    if (!element->IsKindOf(RUNTIME_CLASS(CColNut))) {
      foreign = true;
      continue;
    }
    if (std::find(seen.begin(), seen.end(), element) != seen.end()) {
      auto copy = std::make_unique<CColNut>();
      copy->copy(*static_cast<CColNut*>(element));
      element = copy.release();
    }
    seen.push_back(element);
  }
  if (foreign) {
    std::vector<CObject*> owned;
    for (CObject* element : *array)
      if (element && element != array.get() && std::find(owned.begin(), owned.end(), element) == owned.end())
        owned.push_back(element);
    for (CObject* element : owned) delete element;
    throw CArchiveException(CArchiveException::badClass);
  }
  m_pArray = std::move(array);
}
