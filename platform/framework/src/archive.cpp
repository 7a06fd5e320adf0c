/*
 * Stores values and object graphs as little-endian bytes in a CFile and loads them back in the
 * same order. One buffer serves both directions: while storing it holds bytes not yet written,
 * while loading the bytes from begin_ to end_ are read but not yet consumed. Every stored value
 * goes through Put, while loading goes through Get, or through Read where a short result is
 * acceptable. Classes and objects share one running index on both sides, so a repeated pointer is
 * stored as a back reference and loading restores the sharing. Stored bytes reach the file on
 * Flush, Close or destruction.
 */
#include "framework/archive.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <memory>
#include <utility>

namespace {

// An object starts with a 16-bit tag. Values below 0x7FFF are object indexes with 0 for null,
// 0x7FFF announces a 32-bit index, the top bit marks a class index, and 0xFFFF introduces a class
// not seen before.
constexpr WORD kNullTag = 0;
constexpr WORD kNewClassTag = 0xFFFF;
constexpr WORD kClassTag = 0x8000;
constexpr WORD kBigObjectTag = 0x7FFF;
constexpr DWORD kBigClassTag = 0x80000000u;
constexpr std::size_t kBufferSize = 4096;
// The framework keeps class names short; a longer one means a damaged archive.
constexpr WORD kMaxClassName = 64;
// Stored plans nest objects a few levels deep; far deeper nesting is a damaged or hostile file.
constexpr int kMaxReadDepth = 256;

}  // namespace

CArchive::CArchive(CFile* file, UINT mode) : file_(file), loading_((mode & load) != 0) {
  buffer_.reserve(kBufferSize);
  loaded_.push_back({nullptr, nullptr, 0});  // index 0 is the null object
}

// A failed last write is swallowed here, since a destructor must not throw. Call Close first where
// the caller has to learn of it.
CArchive::~CArchive() {
  try {
    if (file_) Flush();
  } catch (const CException&) {
  }
}

void CArchive::Flush() {
  if (!file_ || loading_ || buffer_.empty()) return;
  file_->Write(buffer_.data(), UINT(buffer_.size()));
  buffer_.clear();
}

void CArchive::Close() {
  Flush();
  file_ = nullptr;
}

// Unlike Close, this drops the buffered bytes. With file_ null the destructor writes nothing
// later.
void CArchive::Abort() {
  buffer_.clear();
  file_ = nullptr;
}

void CArchive::Fail(int cause) const { throw CArchiveException(cause, file_ ? file_->GetFilePath() : CString()); }

void CArchive::Put(const void* bytes, std::size_t count) {
  if (loading_) Fail(CArchiveException::readOnly);
  if (!file_) Fail(CArchiveException::generic);
  const auto* in = static_cast<const BYTE*>(bytes);
  // The flush comes before the direct write below so that bytes keep their order. With 100 bytes
  // buffered and a block of 5000, the 100 are written first and the block then bypasses the
  // buffer.
  if (buffer_.size() + count > kBufferSize) Flush();
  if (count >= kBufferSize) {
    file_->Write(in, UINT(count));
    return;
  }
  buffer_.insert(buffer_.end(), in, in + count);
}

// Makes at least count unread bytes available from begin_, or fails with endOfFile. Unread bytes
// are moved to the front before more are read, so pointers into the buffer do not survive the
// call. It fills the buffer beyond what was asked, so the file's own position runs ahead of the
// archive's.
void CArchive::Need(std::size_t count) {
  if (end_ - begin_ >= count) return;
  buffer_.erase(buffer_.begin(), buffer_.begin() + std::ptrdiff_t(begin_));
  end_ -= begin_;
  begin_ = 0;
  buffer_.resize(std::max(kBufferSize, count));
  // A read may return fewer bytes than asked, so only a count of 0 is taken as the end of the
  // file.
  while (end_ < count) {
    const UINT got = file_->Read(buffer_.data() + end_, UINT(buffer_.size() - end_));
    if (got == 0) break;
    end_ += got;
  }
  buffer_.resize(end_);
  if (end_ < count) Fail(CArchiveException::endOfFile);
}

void CArchive::Get(void* bytes, std::size_t count) {
  if (!loading_) Fail(CArchiveException::writeOnly);
  if (!file_) Fail(CArchiveException::generic);
  // Large blocks go in slices, so that a damaged length ends at the end of the file, not in memory.
  auto* out = static_cast<BYTE*>(bytes);
  while (count > 0) {
    const std::size_t slice = std::min(count, kBufferSize);
    Need(slice);
    std::memcpy(out, buffer_.data() + begin_, slice);
    begin_ += slice;
    out += slice;
    count -= slice;
  }
}

// Unlike Get, the end of the file is no failure here: the count returned is then smaller than the
// count asked for.
UINT CArchive::Read(void* buffer, UINT count) {
  if (!loading_) Fail(CArchiveException::writeOnly);
  if (!file_) Fail(CArchiveException::generic);
  auto* out = static_cast<BYTE*>(buffer);
  UINT done = 0;
  while (done < count) {
    if (begin_ == end_) {
      buffer_.resize(kBufferSize);
      begin_ = 0;
      end_ = file_->Read(buffer_.data(), UINT(kBufferSize));
      buffer_.resize(end_);
      if (end_ == 0) break;
    }
    const std::size_t n = std::min<std::size_t>(count - done, end_ - begin_);
    std::memcpy(out + done, buffer_.data() + begin_, n);
    begin_ += n;
    done += UINT(n);
  }
  return done;
}

void CArchive::Write(const void* buffer, UINT count) { Put(buffer, count); }

CArchive& CArchive::operator<<(BYTE value) {
  Put(&value, 1);
  return *this;
}

CArchive& CArchive::operator<<(WORD value) {
  // Bytes are built by shifts, so the stored form does not depend on the host's byte order: 0x1234
  // is stored as 34 12.
  const BYTE bytes[2] = {BYTE(value), BYTE(value >> 8)};
  Put(bytes, 2);
  return *this;
}

CArchive& CArchive::operator<<(DWORD value) {
  const BYTE bytes[4] = {BYTE(value), BYTE(value >> 8), BYTE(value >> 16), BYTE(value >> 24)};
  Put(bytes, 4);
  return *this;
}

// The low half goes first, which makes the whole value little-endian. The reading operator relies
// on this order.
CArchive& CArchive::operator<<(std::uint64_t value) {
  *this << DWORD(value);
  return *this << DWORD(value >> 32);
}

CArchive& CArchive::operator<<(float value) {
  DWORD bits;
  std::memcpy(&bits, &value, 4);
  return *this << bits;
}

CArchive& CArchive::operator<<(double value) {
  std::uint64_t bits;
  std::memcpy(&bits, &value, 8);
  return *this << bits;
}

CArchive& CArchive::operator>>(BYTE& value) {
  Get(&value, 1);
  return *this;
}

CArchive& CArchive::operator>>(char& value) {
  BYTE b;
  *this >> b;
  value = char(b);
  return *this;
}

CArchive& CArchive::operator>>(WORD& value) {
  BYTE bytes[2];
  Get(bytes, 2);
  value = WORD(bytes[0] | (bytes[1] << 8));
  return *this;
}

CArchive& CArchive::operator>>(SHORT& value) {
  WORD w;
  *this >> w;
  value = SHORT(w);
  return *this;
}

CArchive& CArchive::operator>>(DWORD& value) {
  BYTE bytes[4];
  Get(bytes, 4);
  value = DWORD(bytes[0]) | DWORD(bytes[1]) << 8 | DWORD(bytes[2]) << 16 | DWORD(bytes[3]) << 24;
  return *this;
}

CArchive& CArchive::operator>>(LONG& value) {
  DWORD d;
  *this >> d;
  value = LONG(d);
  return *this;
}

CArchive& CArchive::operator>>(std::uint64_t& value) {
  DWORD low, high;
  *this >> low >> high;
  value = std::uint64_t(high) << 32 | low;
  return *this;
}

CArchive& CArchive::operator>>(std::int64_t& value) {
  std::uint64_t u;
  *this >> u;
  value = std::int64_t(u);
  return *this;
}

CArchive& CArchive::operator>>(float& value) {
  DWORD bits;
  *this >> bits;
  std::memcpy(&value, &bits, 4);
  return *this;
}

CArchive& CArchive::operator>>(double& value) {
  std::uint64_t bits;
  *this >> bits;
  std::memcpy(&value, &bits, 8);
  return *this;
}

void CArchive::WriteCount(std::size_t count) {
  // 0xFFFF is the escape and cannot be a short count: 65534 takes one word, 65535 takes the word
  // 0xFFFF and a DWORD.
  if (count < 0xFFFF) {
    *this << WORD(count);
  } else {
    *this << WORD(0xFFFF) << DWORD(count);
  }
}

std::size_t CArchive::ReadCount() {
  WORD w;
  *this >> w;
  if (w != 0xFFFF) return w;
  DWORD d;
  *this >> d;
  return d;
}

void CArchive::WriteString(const CString& text) {
  const std::size_t length = std::size_t(text.GetLength());
  // 254 is the longest length held in one byte; 300 becomes FF 2C 01. The word form stops below
  // 0xFFFE because ReadLength takes that word as the UTF-16 mark.
  if (length < 255) {
    *this << BYTE(length);
  } else if (length < 0xFFFE) {
    *this << BYTE(0xFF) << WORD(length);
  } else {
    *this << BYTE(0xFF) << WORD(0xFFFF) << DWORD(length);
  }
  Put(text.c_str(), length);
}

namespace {

// The length prefix of a string. A word 0xFFFE after 0xFF marks a UTF-16 string, whose own prefix follows.
std::size_t ReadLength(CArchive& ar, bool& wide) {
  // The loop runs again only after a UTF-16 mark: FF FE FF 05 sets wide and then answers 5,
  // counted in 16-bit units and not in bytes.
  for (;;) {
    BYTE first;
    ar >> first;
    if (first < 0xFF) return first;
    WORD w;
    ar >> w;
    if (w == 0xFFFE) {
      wide = true;
      continue;
    }
    if (w < 0xFFFF) return w;
    DWORD d;
    ar >> d;
    return d;
  }
}

}  // namespace

CString CArchive::ReadCString() {
  bool wide = false;
  const std::size_t length = ReadLength(*this, wide);
  std::string text;
  if (!wide) {
    // Grown slice by slice, so that a damaged length fails at the end of the file.
    while (text.size() < length) {
      const std::size_t slice = std::min(length - text.size(), kBufferSize);
      const std::size_t at = text.size();
      text.resize(at + slice);
      Get(text.data() + at, slice);
    }
    return CString(std::string_view(text));
  }
  // A string stored by a Unicode build: each character that Windows-1252 cannot hold becomes "?".
  for (std::size_t i = 0; i < length; ++i) {
    WORD unit;
    *this >> unit;
    const int byte = framework::CodePointToCp1252(unit);
    text.push_back(byte < 0 ? '?' : char(byte));
  }
  return CString(std::string_view(text));
}

CArchive& operator<<(CArchive& ar, const CString& text) {
  ar.WriteString(text);
  return ar;
}

CArchive& operator>>(CArchive& ar, CString& text) {
  text = ar.ReadCString();
  return ar;
}

void CArchive::WriteClass(const CRuntimeClass* cls) {
  if (!cls || cls->m_wSchema == 0xFFFF) Fail(CArchiveException::badClass);
  // A known class is stored by index alone: index 1 becomes the tag 0x8001. From 0x7FFF on the
  // index no longer fits beside the tag values, so the 32-bit form is used.
  if (auto found = stored_.find(cls); found != stored_.end()) {
    if (found->second < kBigObjectTag) {
      *this << WORD(kClassTag | found->second);
    } else {
      *this << kBigObjectTag << DWORD(kBigClassTag | found->second);
    }
    return;
  }
  const std::size_t name_length = std::strlen(cls->m_lpszClassName);
  *this << kNewClassTag << WORD(cls->m_wSchema) << WORD(name_length);
  Put(cls->m_lpszClassName, name_length);
  // Classes take numbers from the same sequence as objects. ReadClassTag appends one entry to
  // loaded_ for each new class, and both sides must stay in step or every later reference points
  // to the wrong entry.
  stored_[cls] = next_index_++;
}

void CArchive::WriteObject(const CObject* object) {
  if (!object) {
    *this << kNullTag;
    return;
  }
  if (auto found = stored_.find(object); found != stored_.end()) {
    if (found->second < kBigObjectTag) {
      *this << WORD(found->second);
    } else {
      *this << kBigObjectTag << DWORD(found->second);
    }
    return;
  }
  WriteClass(object->GetRuntimeClass());
  // The object is numbered after its class and before its fields. A pointer back to it from inside
  // Serialize then finds it in stored_ and becomes a reference, where it would otherwise recurse
  // without end.
  stored_[object] = next_index_++;
  // The framework's Serialize is not const, but storing leaves the object as it is.
  const_cast<CObject*>(object)->Serialize(*this);
}

const CRuntimeClass* CArchive::ReadClassTag(const CRuntimeClass* requested, UINT* schema, DWORD* object_index) {
  WORD tag;
  *this >> tag;
  DWORD index;
  if (tag == kBigObjectTag) {
    *this >> index;
  } else {
    // Moves the class bit of the short tag to the top of the 32-bit index, so both forms are
    // tested alike: 0x8001 becomes 0x80000001, while 0x0002 stays 2.
    index = DWORD(tag & kClassTag) << 16 | DWORD(tag & ~kClassTag);
  }
  if (!(index & kBigClassTag)) {
    *object_index = index;
    return nullptr;
  }
  const CRuntimeClass* cls = nullptr;
  UINT stored_schema = 0;
  if (tag == kNewClassTag) {
    WORD schema_word, name_length;
    *this >> schema_word >> name_length;
    // The length is checked before the name is read into the fixed array. At most 63 characters
    // pass, and the zero-filled array ends the name.
    if (name_length >= kMaxClassName) Fail(CArchiveException::badClass);
    char name[kMaxClassName + 1] = {};
    Get(name, name_length);
    // An empty list admits every name. The check comes before the registry lookup, so a name
    // outside the list never reaches CreateObject.
    if (!allowed_.empty() && std::find(allowed_.begin(), allowed_.end(), name) == allowed_.end())
      Fail(CArchiveException::badClass);
    cls = CRuntimeClass::FromName(name);
    // A class that cannot be stored is never read either.
    if (!cls || cls->m_wSchema == 0xFFFF) Fail(CArchiveException::badClass);
    stored_schema = schema_word;
    // The versionable bit is no part of the stored word, so it is masked off before comparing.
    // Only a class with that bit accepts a differing schema, which ReadObject passes on through
    // object_schema_.
    const UINT own = cls->m_wSchema & ~VERSIONABLE_SCHEMA;
    if (own != stored_schema && !(cls->m_wSchema & VERSIONABLE_SCHEMA)) Fail(CArchiveException::badSchema);
    loaded_.push_back({cls, nullptr, stored_schema});
  } else {
    const DWORD class_index = index & ~kBigClassTag;
    // The entry must be a class: slot 0 is null, and object slots have no cls.
    if (class_index == 0 || class_index >= loaded_.size() || !loaded_[class_index].cls || loaded_[class_index].object)
      Fail(CArchiveException::badIndex);
    cls = loaded_[class_index].cls;
    stored_schema = loaded_[class_index].schema;
  }
  if (requested && !cls->IsDerivedFrom(requested)) Fail(CArchiveException::badClass);
  if (schema) *schema = stored_schema;
  return cls;
}

const CRuntimeClass* CArchive::ReadClass(const CRuntimeClass* requested, UINT* schema) {
  DWORD object_index = 0;
  const CRuntimeClass* cls = ReadClassTag(requested, schema, &object_index);
  if (!cls) Fail(CArchiveException::badClass);
  return cls;
}

void CArchive::AllowClasses(std::initializer_list<const char*> names) { allowed_.assign(names.begin(), names.end()); }

// Remembers how many exceptions were already in flight, so that a read started during unwinding is
// not mistaken for a failed one.
CArchive::ReadScope::ReadScope(CArchive& ar) : ar_(ar), exceptions_(std::uncaught_exceptions()) { ++ar_.read_depth_; }

CArchive::ReadScope::~ReadScope() {
  // Only the outermost read settles ownership. On failure the objects still held are deleted; on
  // success held_ is merely emptied and they belong to whoever received them.
  if (--ar_.read_depth_ > 0) return;
  if (std::uncaught_exceptions() > exceptions_)
    ar_.DeleteHeld();
  else
    ar_.held_.clear();
}

// Takes an object out of the archive's care, so that a later failure does not delete it as well.
// An object whose Serialize has not finished is refused and stays held.
bool CArchive::Adopt(const CObject* object) {
  const auto found = held_.find(object);
  if (found == held_.end() || !loaded_[found->second].complete) return false;
  held_.erase(found);
  return true;
}

void CArchive::DeleteHeld() {
  std::vector<std::size_t> slots;
  slots.reserve(held_.size());
  for (const auto& entry : held_) slots.push_back(entry.second);
  // Emptied before the deletions, so a destructor that calls Adopt gets false and no entry is
  // visited twice.
  held_.clear();
  // Newest first, and never reachable by index again.
  std::sort(slots.rbegin(), slots.rend());
  for (std::size_t slot : slots) delete std::exchange(loaded_[slot].object, nullptr);
}

CObject* CArchive::ReadObject(const CRuntimeClass* requested) {
  ReadScope scope(*this);
  UINT schema = 0;
  DWORD object_index = 0;
  const CRuntimeClass* cls = ReadClassTag(requested, &schema, &object_index);
  if (!cls) {
    if (object_index == 0) return nullptr;
    // An index that names a class entry is refused too, since its object is null.
    if (object_index >= loaded_.size() || !loaded_[object_index].object) Fail(CArchiveException::badIndex);
    CObject* object = loaded_[object_index].object;
    if (requested && !object->IsKindOf(requested)) Fail(CArchiveException::badClass);
    // The object may still be in the middle of its own Serialize when the graph has a cycle, so
    // its fields need not be filled yet.
    return object;
  }
  // The scope has already counted this read, so 256 nested levels pass and the next one fails.
  // Null and back references return earlier and are not limited.
  if (read_depth_ > kMaxReadDepth) Fail(CArchiveException::generic);
  // The index is taken before the fields, as the writer numbered it.
  const std::size_t slot = loaded_.size();
  loaded_.push_back({nullptr, nullptr, schema});
  // The unique_ptr owns the object until held_ has its entry; if emplace throws, nothing leaks.
  std::unique_ptr<CObject> created(cls->CreateObject());
  if (!created) AfxThrowMemoryException();
  held_.emplace(created.get(), slot);
  CObject* const object = created.release();
  // Set before Serialize so that references from inside the object's own fields resolve.
  loaded_[slot].object = object;
  // Nested reads overwrite object_schema_, so the outer value is put back on both ways out;
  // otherwise the enclosing object would see its child's schema.
  const UINT outer_schema = object_schema_;
  object_schema_ = schema;
  try {
    object->Serialize(*this);
  } catch (...) {
    object_schema_ = outer_schema;
    throw;
  }
  object_schema_ = outer_schema;
  loaded_[slot].complete = true;
  return object;
}

CArchive& operator<<(CArchive& ar, const CObject* object) {
  ar.WriteObject(object);
  return ar;
}

CArchive& operator>>(CArchive& ar, CObject*& object) {
  object = ar.ReadObject(nullptr);
  return ar;
}

CArchive& operator>>(CArchive& ar, const CObject*& object) {
  object = ar.ReadObject(nullptr);
  return ar;
}
