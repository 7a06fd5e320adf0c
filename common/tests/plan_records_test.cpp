/*
 * Checks the exact bytes that fonts and column lists write to an archive, what they read back, and
 * how damaged or unusual lists are refused. Most tests store into a CMemFile, close the archive so
 * that its buffer reaches the file, rewind, and load through a second archive. The byte tables
 * rest on the archive's numbering: classes and objects share one count from 1, and a later mention
 * uses the number, with 0x8000 added for a class. An object read with >> belongs to the test,
 * while a column list owns its elements, so the failure tests also watch that nothing is freed
 * twice or left behind.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "common/plan/col_nut.h"
#include "common/plan/log_font.h"

namespace {

using Bytes = std::vector<BYTE>;

Bytes Join(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& part : parts) out.insert(out.end(), part.begin(), part.end());
  return out;
}

// Leaves out the terminating zero, because stored names and strings carry their length in front.
Bytes Text(const char* text) { return Bytes(text, text + std::strlen(text)); }

// The first character goes into the lowest byte, so the code can be read in the stored bytes:
// "ZUCK" becomes 0x4B43555A and is written as 5A 55 43 4B. At least four characters are needed.
DWORD NutrientId(const char* code) {
  return DWORD(BYTE(code[0])) | DWORD(BYTE(code[1])) << 8 | DWORD(BYTE(code[2])) << 16 | DWORD(BYTE(code[3])) << 24;
}

CLOGFONT ArialFont() {
  LOGFONT plain;
  plain.lfHeight = -13;
  plain.lfWeight = 400;
  plain.lfItalic = 1;
  plain.lfOutPrecision = 3;
  plain.lfClipPrecision = 2;
  plain.lfQuality = 1;
  plain.lfPitchAndFamily = 0x22;
  std::strcpy(plain.lfFaceName, "Arial");
  CLOGFONT font;
  font.SetFromLogFont(plain);
  // Has to follow SetFromLogFont, which sets the row height to 0.
  font.m_nRowHeight = 22;
  return font;
}

TEST(PlanRecords, FontAndColumnsWriteTheStoredBytesAndReadBackEqual) {
  const CLOGFONT font = ArialFont();
  CArrayColNut columns;
  columns.Append(CColNut(60, NutrientId("ZUCK")));
  columns.Append(CColNut(300, NutrientId("EPRO")));

  CMemFile file;
  {
    CArchive ar(&file, CArchive::store);
    // Each new class is written as FF FF, a schema of 0, the name length and the name. The second
    // column has only 07 80, class 7 again. Numbers go low byte first, so the width 300 is 2C 01.
    ar << &font << &columns;
    ar.Close();
  }
  // Indices: CLOGFONT class 1, font 2, CArrayColNut class 3, list 4, CObArray class 5, array 6,
  // CColNut class 7, columns 8 and 9.
  const Bytes expected = Join({
      {0xFF, 0xFF, 0x00, 0x00, 0x08, 0x00},
      Text("CLOGFONT"),
      {0xF3, 0xFF, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x90, 0x01},  // height -13 ... weight 400
      {0x01, 0x00, 0x00, 0x00, 0x03, 0x02, 0x01, 0x22},              // the eight byte fields
      {0x05},
      Text("Arial"),
      {0x16, 0x00},  // face name, row height 22
      {0xFF, 0xFF, 0x00, 0x00, 0x0C, 0x00},
      Text("CArrayColNut"),
      {0xFF, 0xFF, 0x00, 0x00, 0x08, 0x00},
      Text("CObArray"),
      {0x02, 0x00},
      {0xFF, 0xFF, 0x00, 0x00, 0x07, 0x00},
      Text("CColNut"),
      {0x3C, 0x00},
      Text("ZUCK"),
      {0x07, 0x80},
      {0x2C, 0x01},
      Text("EPRO"),
  });
  EXPECT_EQ(expected, file.Bytes());

  file.SeekToBegin();
  CArchive ar(&file, CArchive::load);
  CLOGFONT* font_read = nullptr;
  CArrayColNut* columns_read = nullptr;
  ar >> font_read >> columns_read;
  // Both objects were allocated by the archive while reading, and from here on these pointers free
  // them.
  std::unique_ptr<CLOGFONT> font_back(font_read);
  std::unique_ptr<CArrayColNut> columns_back(columns_read);
  const LOGFONT back = font_back->GetLogFont();
  EXPECT_EQ(-13, back.lfHeight);
  EXPECT_EQ(400, back.lfWeight);
  EXPECT_EQ(0x22, back.lfPitchAndFamily);
  EXPECT_STREQ("Arial", back.lfFaceName);
  EXPECT_EQ(22, font_back->m_nRowHeight);
  ASSERT_EQ(2, columns_back->GetSize());
  EXPECT_EQ(60, columns_back->GetAt(0)->m_nWidth);
  EXPECT_EQ(NutrientId("ZUCK"), columns_back->GetAt(0)->m_nNutId);
  EXPECT_EQ(300, columns_back->GetAt(1)->m_nWidth);
  EXPECT_EQ(NutrientId("EPRO"), columns_back->GetAt(1)->m_nNutId);
}

TEST(PlanRecords, WidthsBeyondSixteenBitsAreTruncatedOnWriting) {
  struct Case {
    LONG height, row_height;
    // Values expected after a round trip through 16 bits: 0x12345 keeps only 0x2345, and 40000
    // comes back as -25536 for the height.
    LONG height_back, row_height_back;
  };
  const Case cases[] = {
      {-13, 22, -13, 22},
      {0x12345, 0x10016, 0x2345, 0x16},
      {40000, 40000, 40000 - 65536, 40000},  // heights come back sign-extended, the row height unsigned
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.height);
    CLOGFONT font;
    LOGFONT plain;
    plain.lfHeight = c.height;
    font.SetFromLogFont(plain);
    font.m_nRowHeight = c.row_height;
    CMemFile file;
    {
      CArchive ar(&file, CArchive::store);
      // A direct call writes the fields alone, without the class name and index that << puts in
      // front.
      font.Serialize(ar);
      ar.Close();
    }
    file.SeekToBegin();
    CArchive ar(&file, CArchive::load);
    CLOGFONT back;
    back.Serialize(ar);
    EXPECT_EQ(c.height_back, back.GetLogFont().lfHeight);
    EXPECT_EQ(c.row_height_back, back.m_nRowHeight);
  }
}

TEST(PlanRecords, LongStoredFaceNameKeepsThirtyOneCharacters) {
  CMemFile file;
  {
    CArchive ar(&file, CArchive::store);
    // Writes the fields by hand in the order Serialize reads them: five words, eight bytes, the
    // face name and the row height.
    for (int i = 0; i < 5; ++i) ar << WORD(0);
    for (int i = 0; i < 8; ++i) ar << BYTE(0);
    ar << CString(std::string(40, 'F')) << WORD(7);
    ar.Close();
  }
  file.SeekToBegin();
  CArchive ar(&file, CArchive::load);
  CLOGFONT font;
  font.Serialize(ar);
  // The face name buffer has 32 places, one of them for the terminating zero.
  EXPECT_EQ(std::string(31, 'F'), font.GetLogFont().lfFaceName);
  // Shows that all 40 stored characters were consumed; otherwise the row height would be read from
  // the middle of the name.
  EXPECT_EQ(7, font.m_nRowHeight);
}

TEST(PlanRecords, FontCopyTakesEveryFieldAndSetFromLogFontResetsRowHeight) {
  const CLOGFONT font = ArialFont();
  CLOGFONT copy;
  copy = font;
  EXPECT_EQ(22, copy.m_nRowHeight);
  EXPECT_STREQ("Arial", copy.GetLogFont().lfFaceName);
  EXPECT_EQ(3, copy.GetLogFont().lfOutPrecision);
  copy.SetFromLogFont(font.GetLogFont());
  EXPECT_EQ(0, copy.m_nRowHeight);
  const CLOGFONT fresh;
  EXPECT_EQ(0, fresh.GetLogFont().lfHeight);
  EXPECT_STREQ("", fresh.GetLogFont().lfFaceName);
}

TEST(PlanRecords, CopyingColumnsMakesIndependentObjectsInOrder) {
  CArrayColNut source;
  for (LONG width : {10, 20, 30}) source.Append(CColNut(width, DWORD(width) + 1));
  CArrayColNut target;
  // Has to be gone after the copy, so the size below is 3 and not 4.
  target.Append(CColNut(99, 99));
  target.Copy(source);
  ASSERT_EQ(3, target.GetSize());
  for (INT_PTR i = 0; i < 3; ++i) {
    EXPECT_NE(source.GetAt(i), target.GetAt(i));
    EXPECT_EQ(source.GetAt(i)->m_nWidth, target.GetAt(i)->m_nWidth);
  }
  // Changing the source afterwards must not show in the copy.
  source.GetAt(0)->m_nWidth = 5;
  EXPECT_EQ(10, target.GetAt(0)->m_nWidth);
}

TEST(PlanRecords, ReadingColumnsReplacesTheArrayObject) {
  CArrayColNut stored;
  stored.Append(CColNut(1, 2));
  CMemFile file;
  {
    CArchive ar(&file, CArchive::store);
    stored.Serialize(ar);
    ar.Close();
  }
  CArrayColNut target;
  // The two columns here are dropped on loading, not kept in front of the stored one.
  target.Append(CColNut(7, 7));
  target.Append(CColNut(8, 8));
  file.SeekToBegin();
  CArchive ar(&file, CArchive::load);
  target.Serialize(ar);
  ASSERT_EQ(1, target.GetSize());
  EXPECT_EQ(1, target.GetAt(0)->m_nWidth);
}

TEST(PlanRecords, StoredColumnListOfForeignObjectsIsRefusedAndFreedOnce) {
  // Read after a font (class 1, object 2): list class 3, list 4, array class 5, array 6, column class 7.
  const Bytes list = Join({{0xFF, 0xFF, 0x00, 0x00, 0x0C, 0x00},
                           Text("CArrayColNut"),
                           {0xFF, 0xFF, 0x00, 0x00, 0x08, 0x00},
                           Text("CObArray")});
  const Bytes column = Join({{0xFF, 0xFF, 0x00, 0x00, 0x07, 0x00}, Text("CColNut"), {0x3C, 0x00}, Text("ZUCK")});
  // Names the column class by its number, so it can only stand behind a full column that has
  // introduced class 7.
  const Bytes again = Join({{0x07, 0x80, 0x2C, 0x01}, Text("EPRO")});
  struct Case {
    const char* what;
    Bytes bytes;
    int cause;
  };
  // Behind the list header comes the element count, then the elements. {0x01, 0x00}, {0x02, 0x00}
  // is one element that refers back to object 2, the font. 05 80 starts another array of class 5
  // inside the list, and the last case promises three columns but holds two.
  const Case cases[] = {
      {"the font read before", Join({list, {0x01, 0x00}, {0x02, 0x00}}), CArchiveException::badClass},
      {"the list itself", Join({list, {0x01, 0x00}, {0x04, 0x00}}), CArchiveException::badClass},
      {"the array itself", Join({list, {0x02, 0x00}, column, {0x06, 0x00}}), CArchiveException::badClass},
      {"a null element", Join({list, {0x02, 0x00}, column, {0x00, 0x00}}), CArchiveException::badClass},
      {"a nested array of columns", Join({list, {0x02, 0x00}, column, {0x05, 0x80, 0x01, 0x00}, again}),
       CArchiveException::badClass},
      {"columns, then the end of the file", Join({list, {0x03, 0x00}, column, again}), CArchiveException::endOfFile},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CMemFile file;
    {
      CArchive ar(&file, CArchive::store);
      const CLOGFONT font = ArialFont();
      ar << &font;
      ar.Close();
    }
    // The raw bytes go behind the stored font. Their numbers hold only if the same archive reads
    // that font first, giving it class 1 and object 2.
    file.Write(c.bytes.data(), UINT(c.bytes.size()));
    file.SeekToBegin();
    CArchive ar(&file, CArchive::load);
    CLOGFONT* font_read = nullptr;
    ar >> font_read;
    std::unique_ptr<CLOGFONT> font(font_read);
    CArrayColNut* columns = nullptr;
    try {
      ar >> columns;
      ADD_FAILURE() << "no exception";
      // Reached only when the expected exception did not come, and frees the list in that case.
      delete columns;
    } catch (const CArchiveException& e) {
      EXPECT_EQ(c.cause, e.m_cause);
    }
    // The refused list merely referred to the font, so dropping the list must leave it intact for
    // its own pointer to free.
    EXPECT_STREQ("Arial", font->GetLogFont().lfFaceName);
  }
}

TEST(PlanRecords, ColumnListNeverOwnsTheArrayBeingReadAroundIt) {
  // Array class 1, the outer array 2 holding a list (class 3, object 4) whose array is the outer one.
  const Bytes bytes = Join({{0xFF, 0xFF, 0x00, 0x00, 0x08, 0x00},
                            Text("CObArray"),
                            {0x02, 0x00},
                            {0xFF, 0xFF, 0x00, 0x00, 0x0C, 0x00},
                            Text("CArrayColNut"),
                            {0x02, 0x00},
                            {0x00, 0x00}});
  CMemFile file(bytes);
  CArchive ar(&file, CArchive::load);
  // The outer array has two elements, the list and a null. The list is read while the array around
  // it is still being filled.
  std::unique_ptr<CObArray> outer(static_cast<CObArray*>(ar.ReadObject(RUNTIME_CLASS(CObArray))));
  ASSERT_EQ(2, outer->GetSize());
  // A CObArray does not delete its elements, so the list needs an owner of its own.
  std::unique_ptr<CArrayColNut> list(static_cast<CArrayColNut*>(outer->GetAt(0)));
  // No exception here: the list ends up with an empty array of its own, and the two pointers free
  // different objects.
  EXPECT_NE(outer.get(), list->GetArray());
  EXPECT_EQ(0, list->GetSize());
}

TEST(PlanRecords, ColumnListReadAsAMemberLeavesNoColumnsWhenRefused) {
  CArrayColNut stored;
  // Added through the array itself, which accepts an object that is no column.
  stored.GetArray()->Add(new CLOGFONT);  // owned by stored from here on
  CMemFile file;
  {
    CArchive ar(&file, CArchive::store);
    stored.Serialize(ar);
    ar.Close();
  }
  file.SeekToBegin();
  CArchive ar(&file, CArchive::load);
  CArrayColNut target;
  target.Append(CColNut(1, 1));
  EXPECT_THROW(target.Serialize(ar), CArchiveException);
  // The column held before the load is gone as well; a failed read does not bring it back.
  EXPECT_EQ(0, target.GetSize());
}

TEST(PlanRecords, RepeatedStoredColumnBecomesACopy) {
  CColNut column(4, 5);
  CObArray array;
  array.Add(&column);
  // The same object again, so the archive stores a reference back to the first instead of a second
  // column.
  array.Add(&column);
  CMemFile file;
  {
    CArchive ar(&file, CArchive::store);
    // Stores the bare array; the list's own Serialize reads just such an array object, so the
    // bytes fit.
    ar << static_cast<const CObject*>(&array);
    ar.Close();
  }
  file.SeekToBegin();
  CArchive ar(&file, CArchive::load);
  CArrayColNut target;
  target.Serialize(ar);
  ASSERT_EQ(2, target.GetSize());
  // The list deletes every element, so the same pointer in two places would be freed twice.
  EXPECT_NE(target.GetAt(0), target.GetAt(1));
  EXPECT_EQ(4, target.GetAt(1)->m_nWidth);
}

TEST(PlanRecords, ClassesAreCreatedByName) {
  for (const char* name : {"CLOGFONT", "CColNut", "CArrayColNut"}) {
    SCOPED_TRACE(name);
    std::unique_ptr<CObject> object(CRuntimeClass::CreateObject(name));
    ASSERT_NE(nullptr, object);
    // The same 0 that stands as the schema in the stored bytes above.
    EXPECT_EQ(0u, object->GetRuntimeClass()->m_wSchema);
  }
  std::unique_ptr<CObject> list(CRuntimeClass::CreateObject("CArrayColNut"));
  EXPECT_EQ(0, static_cast<CArrayColNut*>(list.get())->GetSize());
  // A newly created list already has its array, so it can be used before anything is appended or
  // loaded.
  EXPECT_NE(nullptr, static_cast<CArrayColNut*>(list.get())->GetArray());
}

}  // namespace
