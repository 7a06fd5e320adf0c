#include "common/plan/col_nut.h"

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
  // Until the checks pass the archive holds what it read, and a refusal leaves the deleting to it.
  CArchive::ReadScope scope(ar);
  CObArray* read = nullptr;
  ar >> read;
  if (!read) return;
  for (CObject* element : *read)
    if (!element || !element->IsKindOf(RUNTIME_CLASS(CColNut))) AfxThrowArchiveException(CArchiveException::badClass);
  // The list owns its array and every column in it: what the archive cannot hand over (read before,
  // or repeated in the list) becomes a copy.
  std::unique_ptr<CObArray> array;
  if (ar.Adopt(read)) {
    array.reset(read);
  } else {
    array = std::make_unique<CObArray>();
    array->Append(*read);
  }
  for (CObject*& element : *array) {
    if (ar.Adopt(element)) continue;
    auto copy = std::make_unique<CColNut>();
    copy->copy(*static_cast<CColNut*>(element));
    element = copy.release();
  }
  m_pArray = std::move(array);
}
