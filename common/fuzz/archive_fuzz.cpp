// The archive through every stored class: plan files and the client's plan data are archives that a
// client may bring. The first byte chooses the reader: 0 objects by class name (the second byte says how
// many), 1 a column list read as a member, 2 a person and a font read as fields; the archive follows.
#include <cstring>
#include <memory>

#include "common/fuzzy/person_info.h"
#include "common/plan/col_nut.h"
#include "common/plan/log_font.h"
#include "framework/archive.h"
#include "framework/collections.h"
#include "fuzz_target.h"

namespace {

// A class the program creates by name but never stores, as the backup's file lists.
class CFuzzNotStored : public CObject {
  DECLARE_DYNCREATE(CFuzzNotStored)
};

}  // namespace

IMPLEMENT_DYNCREATE(CFuzzNotStored, CObject)

namespace {

enum Reader : char { kObjects = 0, kMemberColumns = 1, kFields = 2 };

// Every class an archive may name, so that each is linked in and registered.
const CRuntimeClass* const kStoredClasses[] = {
    RUNTIME_CLASS(CColNut),      RUNTIME_CLASS(CArrayColNut), RUNTIME_CLASS(CLOGFONT), RUNTIME_CLASS(CDWordArray),
    RUNTIME_CLASS(CStringArray), RUNTIME_CLASS(CObArray),     RUNTIME_CLASS(CObList),  RUNTIME_CLASS(CFuzzNotStored)};

// Ends a read on purpose, so that the archive deletes everything it created.
struct Discard {};

void ReadObjects(CArchive& ar, int count) {
  try {
    CArchive::ReadScope scope(ar);
    for (int i = 0; i < count; ++i) ar.ReadObject(nullptr);
    throw Discard{};
  } catch (const Discard&) {
  }
}

void ReadFields(CArchive& ar) {
  CKDPersonInfo person;
  person.Serialize(ar);
  CLOGFONT font;
  font.Serialize(ar);
}

template <typename Writer>
fuzz::Seed Stored(const char* name, std::string header, Writer write) {
  CMemFile file;
  {
    CArchive ar(&file, CArchive::store);
    write(ar);
    ar.Close();
  }
  const std::vector<BYTE>& bytes = file.Bytes();
  return {name, header + std::string(bytes.begin(), bytes.end())};
}

CLOGFONT ArialFont() {
  LOGFONT plain;
  plain.lfHeight = -13;
  plain.lfWeight = 700;
  std::strcpy(plain.lfFaceName, "Arial");
  CLOGFONT font;
  font.SetFromLogFont(plain);
  font.m_nRowHeight = 22;
  return font;
}

}  // namespace

namespace fuzz {

const char* Run(const std::uint8_t* data, std::size_t size) {
  (void)kStoredClasses;
  if (size < 2) return kRefused;
  CMemFile file(std::vector<BYTE>(data + 2, data + size));
  CArchive ar(&file, CArchive::load);
  try {
    switch (data[0]) {
      case kObjects:
        ReadObjects(ar, data[1]);
        break;
      case kMemberColumns: {
        CArrayColNut columns;
        columns.Serialize(ar);
        break;
      }
      case kFields:
        ReadFields(ar);
        break;
      default:
        return kRefused;
    }
  } catch (const CArchiveException&) {
    return kRefused;
  }
  return kAccepted;
}

std::vector<Seed> WriterSeeds() {
  CLOGFONT font = ArialFont();
  CArrayColNut columns;
  columns.Append(CColNut(60, 0x4B43555A));   // "ZUCK"
  columns.Append(CColNut(300, 0x4F525045));  // "EPRO"
  CColNut column(40, 0x46464142);
  CDWordArray numbers;
  for (DWORD n : {1u, 0xFFFFFFFFu, 70000u}) numbers.Add(n);
  CStringArray texts;
  texts.Add("M\xFCsli");
  texts.Add(CString(std::string(300, 'x')));
  CObArray objects;
  objects.Add(&column);
  objects.Add(&column);
  objects.Add(nullptr);
  CObList list;
  list.AddTail(&font);
  list.AddTail(&column);
  std::vector<Seed> seeds;
  seeds.push_back(Stored("objects-font-and-columns", {kObjects, 2}, [&](CArchive& ar) { ar << &font << &columns; }));
  seeds.push_back(Stored("objects-collections", {kObjects, 4},
                         [&](CArchive& ar) { ar << &numbers << &texts << &objects << &list; }));
  seeds.push_back(Stored("member-columns", {kMemberColumns, 0}, [&](CArchive& ar) { columns.Serialize(ar); }));
  seeds.push_back(Stored("fields-person-and-font", {kFields, 0}, [&](CArchive& ar) {
    CKDPersonInfo person(kSexMale, 408, 180, 80000, 200, 1, nullptr);
    person.Serialize(ar);
    font.Serialize(ar);
  }));
  return seeds;
}

}  // namespace fuzz
