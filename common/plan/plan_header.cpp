#include "common/plan/plan_header.h"

#include <cstring>

namespace {

// The number after the marker, read as far as its digits go; -1 without one.
int VersionNumber(const CString& marker) {
  const char* digits = marker.c_str() + std::strlen(CPlanHeader::kVersionMarker);
  if (*digits < '0' || *digits > '9') return -1;
  int version = 0;
  for (; *digits >= '0' && *digits <= '9'; ++digits) {
    version = version * 10 + (*digits - '0');
    if (version > 9999) return -1;
  }
  return version;
}

template <typename Step>
void Guarded(const char* failure, Step step) {
  try {
    step();
  } catch (...) {
    throw CMyExecption(failure);
  }
}

// The object belongs to the header from now on; one the archive cannot hand over becomes a copy, so
// that nothing is owned twice.
template <typename T>
std::unique_ptr<T> Take(CArchive& ar, T* read) {
  if (!read) return nullptr;
  if (ar.Adopt(read)) return std::unique_ptr<T>(read);
  auto copy = std::make_unique<T>();
  if constexpr (std::is_same_v<T, CArrayColNut>)
    copy->Copy(*read);
  else
    *copy = *read;
  return copy;
}

}  // namespace

CPlanHeader::CPlanHeader() : m_pFont(std::make_unique<CLOGFONT>()), m_pColumns(std::make_unique<CArrayColNut>()) {}

CPlanHeader::~CPlanHeader() = default;

void CPlanHeader::Exchange(CPlanArchiveContext& context) {
  if (context.m_bStop) return;
  if (context.Archive().IsStoring())
    Write(context.Archive());
  else
    Read(context.Archive());
}

void CPlanHeader::Write(CArchive& ar) {
  m_strVersion = kCurrentVersion;
  ar.WriteString(m_strVersion);
  ar << m_nValue2 << m_nValue1;
  for (const CString& text : m_strTexts) ar.WriteString(text);
  ar.WriteObject(m_pFont.get());
  ar.WriteObject(m_pColumns.get());
  ar << m_wWord1 << m_wWord2;
  m_person.Serialize(ar);
}

void CPlanHeader::Read(CArchive& ar) {
  m_pFont.reset();
  m_pColumns.reset();
  // Font and columns stay the archive's until taken, so that a failure later frees them once.
  CArchive::ReadScope scope(ar);
  const CString first = ar.ReadCString();
  const bool marked = first.GetLength() >= 10 && std::strncmp(first.c_str(), kVersionMarker, 9) == 0;
  if (!marked) {
    m_strVersion.Empty();
    Text(1) = first;
    Guarded("CArchiv My Error 1", [&] {
      for (int n = 2; n < kTexts; ++n) Text(n) = ar.ReadCString();
    });
    m_person.Serialize(ar);
    Guarded("CArchiv My Error 4", [&] { ar >> m_wWord1 >> m_wWord2; });
    return;
  }
  switch (VersionNumber(first)) {
    case 3:
      ar >> m_nValue2 >> m_nValue1;
      break;
    case 2:
      ar >> m_nValue1;
      break;
    case 1:
      break;
    default:
      // A version this reader does not know is a header it cannot read, not items.
      AfxThrowArchiveException(CArchiveException::badSchema);
  }
  m_strVersion = first;
  Guarded("CArchiv My Error 1", [&] {
    for (CString& text : m_strTexts) text = ar.ReadCString();
  });
  Guarded("CArchiv My Error 2 - plf",
          [&] { m_pFont = Take(ar, static_cast<CLOGFONT*>(ar.ReadObject(RUNTIME_CLASS(CLOGFONT)))); });
  Guarded("CArchiv My Error 3 - pacn",
          [&] { m_pColumns = Take(ar, static_cast<CArrayColNut*>(ar.ReadObject(RUNTIME_CLASS(CArrayColNut)))); });
  Guarded("CArchiv My Error 4", [&] { ar >> m_wWord1 >> m_wWord2; });
  m_person.Serialize(ar);
}

void CPlanHeader::Assign(const CPlanHeader& other) {
  if (&other == this) return;
  m_strVersion = other.m_strVersion;
  for (int i = 0; i < kTexts; ++i) m_strTexts[i] = other.m_strTexts[i];
  m_person.CopyFrom(other.m_person);
  if (other.m_pFont) {
    if (m_pFont)
      *m_pFont = *other.m_pFont;
    else
      m_pFont = std::make_unique<CLOGFONT>(*other.m_pFont);
  }
  m_wWord1 = other.m_wWord1;
  m_wWord2 = other.m_wWord2;
  m_nValue1 = other.m_nValue1;
  m_nValue2 = other.m_nValue2;
  m_nShort1 = other.m_nShort1;
  m_nShort2 = other.m_nShort2;
  m_fFuzzy1 = other.m_fFuzzy1;
  m_fFuzzy2 = other.m_fFuzzy2;
  m_fFuzzy3 = other.m_fFuzzy3;
  m_fFuzzy4 = other.m_fFuzzy4;
}
