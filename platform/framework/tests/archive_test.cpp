/*
 * Pins down the archive format byte by byte and the behaviour of the reader on damaged input. Most
 * tests store values into a memory file, compare the bytes with a hand-written sequence and load
 * them again. Others feed crafted bytes to the reader and expect a given exception cause. Objects
 * and classes share one running index that starts at 1, and the expected tags follow from counting
 * it. Small serializable classes, one with a count of its living instances, show what was created
 * and released.
 */
#include "framework/archive.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "framework/collections.h"

namespace {

using Bytes = std::vector<BYTE>;

// Stored as a LONG and a WORD, six bytes in all. Every constructor counts up and the destructor
// counts down, so live shows leaks as well as double deletion.
class CTestPoint : public CObject {
  DECLARE_SERIAL(CTestPoint)
 public:
  CTestPoint() { ++live; }
  CTestPoint(LONG x, WORD y) : x_(x), y_(y) { ++live; }
  // The copy needs its own count, since a compiler-made copy constructor would leave live one
  // short at each destruction.
  CTestPoint(const CTestPoint& other) : CObject(), x_(other.x_), y_(other.y_) { ++live; }
  ~CTestPoint() override { --live; }
  static inline int live = 0;  // points in existence
  void Serialize(CArchive& ar) override {
    if (ar.IsStoring()) {
      ar << x_ << y_;
    } else {
      ar >> x_ >> y_;
    }
  }
  LONG x_ = 0;
  WORD y_ = 0;
};

class CTestOther : public CObject {
  DECLARE_SERIAL(CTestOther)
};

// Creatable by name, but not storable.
class CTestDynamic : public CObject {
  DECLARE_DYNCREATE(CTestDynamic)
};

}  // namespace

// The last argument is the schema that goes into the class record, so the byte sequences below
// depend on the 0 and the 1 given here.
IMPLEMENT_SERIAL(CTestPoint, CObject, 0)
IMPLEMENT_SERIAL(CTestOther, CObject, 1)
IMPLEMENT_DYNCREATE(CTestDynamic, CObject)

namespace {

Bytes operator+(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

Bytes Text(const char* text) { return Bytes(text, text + std::strlen(text)); }

Bytes Repeat(const Bytes& part, std::size_t times) {
  Bytes out;
  for (std::size_t i = 0; i < times; ++i) out.insert(out.end(), part.begin(), part.end());
  return out;
}

// A new class is written as the WORD 0xFFFF, the schema, the length of the name and the name
// without a terminator.
const Bytes kArrayClass = Bytes{0xFF, 0xFF, 0x00, 0x00, 0x08, 0x00} + Text("CObArray");
const Bytes kPointClass = Bytes{0xFF, 0xFF, 0x00, 0x00, 0x0A, 0x00} + Text("CTestPoint");

// Arrays of one element nested to the depth, the innermost holding null.
Bytes NestedArrays(std::size_t depth) {
  // Each level after the first is the tag 0x8001, meaning class index 1, and a count of one. Depth
  // 2 thus gives the class, count, tag, count and the null tag. The depth must be at least 1,
  // since depth - 1 is unsigned.
  return kArrayClass + Bytes{0x01, 0x00} + Repeat({0x01, 0x80, 0x01, 0x00}, depth - 1) + Bytes{0x00, 0x00};
}

template <typename Writer>
Bytes Store(Writer write) {
  CMemFile file;
  CArchive ar(&file, CArchive::store);
  write(ar);
  // The bytes are taken only after Close, when the archive has finished writing.
  ar.Close();
  return file.Bytes();
}

// Deletes the objects an array read from an archive owns.
struct OwnedArray {
  std::unique_ptr<CObArray> array;
  ~OwnedArray() {
    if (!array) return;
    // A repeated object comes back as the same pointer in several slots, so each pointer is
    // collected once before deletion. Elements of nested arrays are not followed.
    std::vector<CObject*> seen;
    for (CObject* object : *array)
      if (object && std::find(seen.begin(), seen.end(), object) == seen.end()) seen.push_back(object);
    for (CObject* object : seen) delete object;
  }
};

TEST(CArchive, WritesNumbersLittleEndianFieldByField) {
  const Bytes bytes =
      Store([](CArchive& ar) { ar << BYTE(0xAB) << WORD(0x1234) << DWORD(0x89ABCDEF) << LONG(-2) << 1.0 << 1.5f; });
  // BYTE, WORD, DWORD, LONG -2, double 1.0, float 1.5.
  const Bytes expected = {0xAB, 0x34, 0x12, 0xEF, 0xCD, 0xAB, 0x89, 0xFE, 0xFF, 0xFF, 0xFF, 0x00,
                          0x00, 0x00, 0x00, 0x00, 0x00, 0xF0, 0x3F, 0x00, 0x00, 0xC0, 0x3F};
  // The values take 1 + 2 + 4 + 4 + 8 + 4 = 23 bytes, so there is no padding between fields.
  EXPECT_EQ(expected, bytes);

  CMemFile file(bytes);
  CArchive ar(&file, CArchive::load);
  BYTE b;
  WORD w;
  DWORD d;
  LONG l;
  double x;
  float f;
  ar >> b >> w >> d >> l >> x >> f;
  EXPECT_EQ(0xAB, b);
  EXPECT_EQ(0x1234, w);
  EXPECT_EQ(0x89ABCDEFu, d);
  EXPECT_EQ(-2, l);
  EXPECT_EQ(1.0, x);
  EXPECT_EQ(1.5f, f);
}

TEST(CArchive, StringLengthPrefixHasOneThreeOrSevenBytes) {
  struct Case {
    int length;
    Bytes prefix;
  };
  // One byte holds lengths up to 254, and 0xFF announces a WORD. In that WORD 0xFFFE is taken by
  // the Unicode marker, so 65534 already needs 0xFFFF and a DWORD. 70000 is 0x11170, written as 70
  // 11 01 00.
  const Case cases[] = {
      {0, {0x00}},
      {254, {0xFE}},
      {255, {0xFF, 0xFF, 0x00}},
      {65533, {0xFF, 0xFD, 0xFF}},
      {65534, {0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0x00, 0x00}},
      {65535, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00}},
      {70000, {0xFF, 0xFF, 0xFF, 0x70, 0x11, 0x01, 0x00}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.length);
    std::string body(std::size_t(c.length), 'x');
    // Cycling letters would reveal a body that is shifted or put together in the wrong order,
    // which a run of equal characters would hide.
    for (std::size_t i = 0; i < body.size(); ++i) body[i] = char('a' + i % 26);
    const CString text{std::string_view(body)};
    // The byte behind the string proves on loading that the reader consumed exactly the prefix and
    // the body.
    const Bytes bytes = Store([&](CArchive& ar) { ar << text << BYTE(0x5A); });
    EXPECT_EQ(c.prefix + Bytes(body.begin(), body.end()) + Bytes{0x5A}, bytes);

    CMemFile file(bytes);
    CArchive ar(&file, CArchive::load);
    CString back;
    BYTE marker;
    ar >> back >> marker;
    EXPECT_EQ(text, back);
    EXPECT_EQ(0x5A, marker);
  }
}

TEST(CArchive, ReadsStringsOfUnicodeBuildsAsWindows1252) {
  // Marker 0xFF 0xFFFE, then the length in characters and UTF-16 units: "ä€" and a character outside.
  const Bytes bytes = {0xFF, 0xFE, 0xFF, 0x03, 0xE4, 0x00, 0xAC, 0x20, 0x00, 0x04};
  CMemFile file(bytes);
  CArchive ar(&file, CArchive::load);
  CString text;
  ar >> text;
  // U+00E4 keeps its value, U+20AC becomes 0x80, and U+0400 has no place in the code page and
  // turns into a question mark.
  EXPECT_EQ(CString("\xE4\x80?"), text);
}

TEST(CArchive, CountsUseWordOrEscapeToDword) {
  struct Case {
    std::size_t count;
    Bytes bytes;
  };
  // A count has no Unicode marker to avoid, so 65534 still fits the WORD here, unlike a string
  // length. 65535 equals the escape itself and must move to the DWORD.
  const Case cases[] = {
      {0, {0x00, 0x00}},
      {65534, {0xFE, 0xFF}},
      {65535, {0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00}},
      {70000, {0xFF, 0xFF, 0x70, 0x11, 0x01, 0x00}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.count);
    EXPECT_EQ(c.bytes, Store([&](CArchive& ar) { ar.WriteCount(c.count); }));
    CMemFile file(c.bytes);
    CArchive ar(&file, CArchive::load);
    EXPECT_EQ(c.count, ar.ReadCount());
  }
}

TEST(CArchive, ObjectsOfOneClassWriteTheClassOnceThenReferences) {
  CTestPoint first(-13, 0x0102);
  CTestPoint second(7, 0xFFFF);
  CObArray array;
  array.Add(&first);
  array.Add(&second);
  array.Add(&first);
  array.Add(nullptr);
  const Bytes bytes = Store([&](CArchive& ar) { ar << &array; });

  // Indices: 1 class CObArray, 2 the array, 3 class CTestPoint, 4 first, 5 second.
  const Bytes expected = Bytes{0xFF, 0xFF, 0x00, 0x00, 0x08, 0x00} + Text("CObArray") + Bytes{0x04, 0x00} +
                         Bytes{0xFF, 0xFF, 0x00, 0x00, 0x0A, 0x00} + Text("CTestPoint") +
                         Bytes{0xF3, 0xFF, 0xFF, 0xFF, 0x02, 0x01} + Bytes{0x03, 0x80} +
                         Bytes{0x07, 0x00, 0x00, 0x00, 0xFF, 0xFF} + Bytes{0x04, 0x00} + Bytes{0x00, 0x00};
  // The second point starts with 0x8003, class index 3 with the high bit set. The repeated first
  // point is just its index 4, and the null pointer is 0.
  EXPECT_EQ(expected, bytes);

  CMemFile file(bytes);
  CArchive ar(&file, CArchive::load);
  OwnedArray back;
  CObArray* read = nullptr;
  ar >> read;
  // Ownership passes to back before any assertion can leave the test, so the array and its points
  // are released on failure too.
  back.array.reset(read);
  ASSERT_EQ(4, read->GetSize());
  ASSERT_TRUE(read->GetAt(0)->IsKindOf(RUNTIME_CLASS(CTestPoint)));
  const auto* p1 = static_cast<CTestPoint*>(read->GetAt(0));
  const auto* p2 = static_cast<CTestPoint*>(read->GetAt(1));
  EXPECT_EQ(-13, p1->x_);
  EXPECT_EQ(0x0102, p1->y_);
  EXPECT_EQ(7, p2->x_);
  EXPECT_EQ(0xFFFF, p2->y_);
  // Identity matters here: the repeated reference must yield the same object, not an equal copy.
  EXPECT_EQ(read->GetAt(0), read->GetAt(2));
  EXPECT_EQ(nullptr, read->GetAt(3));

  // Storing what was read gives the same bytes, so reading kept both the order and the sharing.
  EXPECT_EQ(bytes, Store([&](CArchive& again) { again << read; }));
}

TEST(CArchive, IndicesFromThe7FFFthOnUseTheBigEscape) {
  // The vector gets its full size at once, because the array keeps the addresses of its elements.
  std::vector<CTestPoint> points(0x7FFF);
  CObArray array;
  for (CTestPoint& point : points) array.Add(&point);
  array.Add(&points.back());  // index 0x8002: array class 1, array 2, class 3, points from 4
  const Bytes bytes = Store([&](CArchive& ar) { ar << &array; });
  const Bytes tail(bytes.end() - 6, bytes.end());
  // A tag's high bit marks a class, and 0x7FFF serves as the escape to a DWORD. The last of the
  // 32767 points has index 4 + 32766 = 0x8002, so the repeat is written as FF 7F and then 02 80 00
  // 00.
  EXPECT_EQ((Bytes{0xFF, 0x7F, 0x02, 0x80, 0x00, 0x00}), tail);

  CMemFile file(bytes);
  CArchive ar(&file, CArchive::load);
  OwnedArray back;
  CObArray* read = nullptr;
  ar >> read;
  back.array.reset(read);
  ASSERT_EQ(0x8000, read->GetSize());
  EXPECT_EQ(read->GetAt(0x7FFE), read->GetAt(0x7FFF));
}

TEST(CArchive, DamagedInputThrowsTheMatchingArchiveCause) {
  struct Case {
    const char* what;
    Bytes bytes;
    // Null accepts any class.
    const CRuntimeClass* requested;
    int cause;
  };
  const Bytes point_class = Bytes{0xFF, 0xFF, 0x00, 0x00, 0x0A, 0x00} + Text("CTestPoint");
  // The schema case gives 0 where CTestOther registers 1, and 0x8005 and 0x0009 name indices that
  // a fresh archive has not assigned. CTestDynamic comes with schema 0xFFFF, so its own schema
  // does not give it away. Depth 257 is one more than the reader accepts. The last case claims
  // 4294967295 elements but supplies one; it must end as endOfFile, since a failed allocation
  // would not be caught below.
  const Case cases[] = {
      {"unknown class", Bytes{0xFF, 0xFF, 0x00, 0x00, 0x05, 0x00} + Text("CNone"), nullptr,
       CArchiveException::badClass},
      {"schema differs", Bytes{0xFF, 0xFF, 0x00, 0x00, 0x0A, 0x00} + Text("CTestOther"), nullptr,
       CArchiveException::badSchema},
      {"other class requested", point_class + Bytes(6, 0), RUNTIME_CLASS(CTestOther), CArchiveException::badClass},
      {"class index never seen", Bytes{0x05, 0x80}, nullptr, CArchiveException::badIndex},
      {"object index never seen", Bytes{0x09, 0x00}, nullptr, CArchiveException::badIndex},
      {"fields cut short", point_class + Bytes{0x01, 0x02}, nullptr, CArchiveException::endOfFile},
      {"empty archive", Bytes{}, nullptr, CArchiveException::endOfFile},
      {"class that cannot be stored", Bytes{0xFF, 0xFF, 0xFF, 0xFF, 0x0C, 0x00} + Text("CTestDynamic"), nullptr,
       CArchiveException::badClass},
      {"nesting deeper than any file", NestedArrays(257), nullptr, CArchiveException::generic},
      {"nesting that would overflow the stack", NestedArrays(200000), nullptr, CArchiveException::generic},
      {"count beyond the archive",
       Bytes{0xFF, 0xFF, 0x00, 0x00, 0x0B, 0x00} + Text("CDWordArray") + Bytes{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF} +
           Bytes{0x01, 0x00, 0x00, 0x00},
       nullptr, CArchiveException::endOfFile},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CMemFile file(c.bytes);
    CArchive ar(&file, CArchive::load);
    try {
      // Should the read succeed after all, the pointer frees the object before the failure is
      // reported.
      std::unique_ptr<CObject> object(ar.ReadObject(c.requested));
      ADD_FAILURE() << "no exception";
    } catch (const CArchiveException& e) {
      EXPECT_EQ(c.cause, e.m_cause);
    }
  }
}

TEST(CArchive, AllowedClassesRefuseEveryOtherRegisteredName) {
  CTestPoint point;
  CObArray array;
  array.Add(&point);
  const Bytes bytes = Store([&](CArchive& ar) { ar << &array; });
  // Both runs read the same bytes and both permit the outer array, so only the point inside it can
  // cause the refusal.
  for (bool allow_points : {true, false}) {
    SCOPED_TRACE(allow_points ? "points allowed" : "points not allowed");
    CMemFile file(bytes);
    CArchive ar(&file, CArchive::load);
    if (allow_points)
      ar.AllowClasses({"CObArray", "CTestPoint"});
    else
      ar.AllowClasses({"CObArray"});
    try {
      OwnedArray back;
      back.array.reset(static_cast<CObArray*>(ar.ReadObject(RUNTIME_CLASS(CObArray))));
      EXPECT_TRUE(allow_points);
    } catch (const CArchiveException& e) {
      EXPECT_FALSE(allow_points);
      // A registered class that is not allowed is reported with the same cause as an unknown one.
      EXPECT_EQ(CArchiveException::badClass, e.m_cause);
    }
  }
}

TEST(CArchive, NestingAsDeepAsTheLimitReads) {
  CMemFile file(NestedArrays(256));
  CArchive ar(&file, CArchive::load);
  std::vector<std::unique_ptr<CObArray>> chain;
  // Walks from the outermost array inwards and stops at the null in the innermost. Each array gets
  // its own owner in chain, which is why the walk needs no OwnedArray.
  for (CObject* inner = ar.ReadObject(RUNTIME_CLASS(CObArray)); inner;) {
    chain.emplace_back(static_cast<CObArray*>(inner));
    ASSERT_EQ(1, chain.back()->GetSize());
    inner = chain.back()->GetAt(0);
  }
  // 256 is the greatest depth accepted; the damage test above shows 257 refused.
  EXPECT_EQ(256u, chain.size());
}

TEST(CArchive, RepeatedUnicodeMarkersAreReadInALoop) {
  // The markers fill 300000 bytes before the length 1 and the UTF-16 unit 0x0041. A reader that
  // called itself for each marker would need 100000 nested calls.
  const Bytes bytes = Repeat({0xFF, 0xFE, 0xFF}, 100000) + Bytes{0x01, 0x41, 0x00};
  CMemFile file(bytes);
  CArchive ar(&file, CArchive::load);
  EXPECT_EQ(CString("A"), ar.ReadCString());
}

TEST(CArchive, AFailedReadDeletesWhatItCreatedEachOnce) {
  const Bytes point = Bytes{0x01, 0x00, 0x00, 0x00, 0x02, 0x00};
  struct Case {
    const char* what;
    Bytes bytes;
  };
  // Indices again decide where each case breaks. In the first, two points take 4 and 5, and 9 is
  // unknown. In the second, tag 2 puts the array into itself, 4 repeats the point, and the final
  // bytes form index 0x0201. In the third, the nested array is 3, the point class 4 and the point
  // 5, so 0x8005 asks for a class where an object stands.
  const Case cases[] = {
      {"points, then damage",
       kArrayClass + Bytes{0x03, 0x00} + kPointClass + point + Bytes{0x03, 0x80} + point + Bytes{0x09, 0x00}},
      {"the array inside itself and a repeated point", kArrayClass + Bytes{0x04, 0x00} + Bytes{0x02, 0x00} +
                                                           kPointClass + point + Bytes{0x04, 0x00} + Bytes{0x01, 0x02}},
      {"a nested array with points",
       kArrayClass + Bytes{0x02, 0x00} + Bytes{0x01, 0x80, 0x01, 0x00} + kPointClass + point + Bytes{0x05, 0x80}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CMemFile file(c.bytes);
    CArchive ar(&file, CArchive::load);
    EXPECT_THROW(ar.ReadObject(nullptr), CArchiveException);
    // live counts the points of the whole program, so zero also requires that earlier tests
    // released theirs.
    EXPECT_EQ(0, CTestPoint::live);
  }
}

TEST(CArchive, ObjectsOfAnEarlierReadStayTheReaders) {
  CTestPoint point(3, 4);
  // Both objects go through one archive, so the point is index 2 and the array refers to it by
  // that number. The appended tag 0x0009 makes a third read fail.
  const Bytes bytes = Store([&](CArchive& ar) {
                        ar << &point;
                        CObArray array;
                        array.Add(&point);
                        ar << &array;
                      }) +
                      Bytes{0x09, 0x00};
  CMemFile file(bytes);
  CArchive ar(&file, CArchive::load);
  std::unique_ptr<CObject> first(ar.ReadObject(RUNTIME_CLASS(CTestPoint)));
  std::unique_ptr<CObArray> array(static_cast<CObArray*>(ar.ReadObject(RUNTIME_CLASS(CObArray))));
  ASSERT_EQ(first.get(), array->GetAt(0));
  EXPECT_FALSE(ar.Adopt(first.get())) << "handed to the reader already";
  // The failing read may delete only objects it created itself. The point and the array came from
  // completed reads and belong to the smart pointers above.
  EXPECT_THROW(ar.ReadObject(nullptr), CArchiveException);
  // Reads the point after the failure to show that it is still alive and unchanged.
  EXPECT_EQ(3, static_cast<CTestPoint*>(first.get())->x_);
}

TEST(CArchive, NullObjectIsTagZero) {
  // The cast selects the overload for object pointers, since a bare nullptr has no object type.
  const Bytes bytes = Store([](CArchive& ar) { ar << static_cast<const CObject*>(nullptr); });
  EXPECT_EQ((Bytes{0x00, 0x00}), bytes);
  CMemFile file(bytes);
  CArchive ar(&file, CArchive::load);
  EXPECT_EQ(nullptr, ar.ReadObject(nullptr));
}

TEST(CRuntimeClass, CreatesRegisteredClassesByNameAndChecksKindByName) {
  std::unique_ptr<CObject> object(CRuntimeClass::CreateObject("CTestPoint"));
  ASSERT_NE(nullptr, object);
  EXPECT_TRUE(object->IsKindOf(RUNTIME_CLASS(CObject)));
  EXPECT_TRUE(object->IsSerializable());
  EXPECT_EQ(nullptr, CRuntimeClass::CreateObject("CNoSuchClass"));
  // Another deliverable's copy of the class: another address, the same name.
  const CRuntimeClass copy = {"CTestPoint", 0, 0, nullptr, RUNTIME_CLASS(CObject)};
  // The addresses differ, so this holds only through the comparison of names in IsDerivedFrom.
  EXPECT_TRUE(object->IsKindOf(&copy));
  EXPECT_FALSE(object->IsKindOf(RUNTIME_CLASS(CTestOther)));
  // The copy has no creation function of its own, so CreateObject finds the registered class by
  // name and uses that one.
  std::unique_ptr<CObject> through_copy(copy.CreateObject());
  EXPECT_NE(nullptr, through_copy);
}

}  // namespace
