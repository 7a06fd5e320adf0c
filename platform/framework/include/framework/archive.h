#pragma once
// CArchive: the framework's binary object stream over a CFile. Numbers are little-endian and written
// field by field; strings carry a 1-, 3- or 7-byte length; objects carry class tags (new class 0xFFFF
// with schema and name, later 0x8000|index) and repeated objects their index, so stored files of the
// original system read and write byte for byte.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <unordered_map>
#include <vector>

#include "framework/api.h"
#include "framework/cstring.h"
#include "framework/exceptions.h"
#include "framework/file.h"
#include "framework/object.h"

class FRAMEWORK_API CArchive {
 public:
  enum Mode { store = 0, load = 1 };

  CArchive(CFile* file, UINT mode);
  // Flushes a storing archive; errors at this point are lost, so callers Close() first.
  ~CArchive();
  CArchive(const CArchive&) = delete;
  CArchive& operator=(const CArchive&) = delete;

  bool IsLoading() const { return loading_; }
  bool IsStoring() const { return !loading_; }
  CFile* GetFile() const { return file_; }
  void Flush();
  void Close();
  void Abort();

  UINT Read(void* buffer, UINT count);
  void Write(const void* buffer, UINT count);

  CArchive& operator<<(BYTE value);
  CArchive& operator<<(char value) { return *this << BYTE(value); }
  CArchive& operator<<(WORD value);
  CArchive& operator<<(SHORT value) { return *this << WORD(value); }
  CArchive& operator<<(DWORD value);
  CArchive& operator<<(LONG value) { return *this << DWORD(value); }
  CArchive& operator<<(std::uint64_t value);
  CArchive& operator<<(std::int64_t value) { return *this << std::uint64_t(value); }
  CArchive& operator<<(float value);
  CArchive& operator<<(double value);

  CArchive& operator>>(BYTE& value);
  CArchive& operator>>(char& value);
  CArchive& operator>>(WORD& value);
  CArchive& operator>>(SHORT& value);
  CArchive& operator>>(DWORD& value);
  CArchive& operator>>(LONG& value);
  CArchive& operator>>(std::uint64_t& value);
  CArchive& operator>>(std::int64_t& value);
  CArchive& operator>>(float& value);
  CArchive& operator>>(double& value);

  // Element counts: a WORD, or 0xFFFF and a DWORD.
  void WriteCount(std::size_t count);
  std::size_t ReadCount();

  void WriteString(const CString& text);
  CString ReadCString();

  // Objects: null as tag 0, a repeated object as its index, a new one with its class and fields.
  void WriteObject(const CObject* object);
  // A new object is the caller's once the outermost read succeeds; a repeated one is the object read
  // before. Throws badClass when the object is not of the requested class (compared by name), generic
  // when objects nest deeper than any stored file does.
  CObject* ReadObject(const CRuntimeClass* requested);

  // Loading: the archive holds every object it creates until the outermost read around it ends. Ending
  // normally hands them to the reader; ending by an exception deletes each of them once, so that a
  // damaged file leaks nothing and frees nothing twice. ReadObject is such a read; a class that checks
  // what it read opens one around its read and its checks.
  class FRAMEWORK_API ReadScope {
   public:
    explicit ReadScope(CArchive& ar);
    ~ReadScope();
    ReadScope(const ReadScope&) = delete;
    ReadScope& operator=(const ReadScope&) = delete;

   private:
    CArchive& ar_;
    int exceptions_;
  };
  // Takes an object the archive still holds, for a reader that owns and deletes it from now on. False
  // when the archive does not hold it (read before, or taken already) or is still reading it (the object
  // that contains the reader): the reader must not own it.
  bool Adopt(const CObject* object);
  // Loading: a stored format that names its classes lets the archive create only those (badClass for any
  // other name), whatever else the process has registered.
  void AllowClasses(std::initializer_list<const char*> names);
  void WriteClass(const CRuntimeClass* cls);
  const CRuntimeClass* ReadClass(const CRuntimeClass* requested = nullptr, UINT* schema = nullptr);
  // The schema of the stored object being read; meaningful inside Serialize of a versionable class.
  UINT GetObjectSchema() const { return object_schema_; }

 private:
  struct Loaded {
    const CRuntimeClass* cls;
    CObject* object;
    UINT schema;
    bool complete = false;  // its fields are read
  };
  // Reads a class tag; null with *object_index set when the tag names an object.
  const CRuntimeClass* ReadClassTag(const CRuntimeClass* requested, UINT* schema, DWORD* object_index);
  void DeleteHeld();
  void Need(std::size_t count);
  void Put(const void* bytes, std::size_t count);
  void Get(void* bytes, std::size_t count);
  [[noreturn]] void Fail(int cause) const;

  CFile* file_;
  bool loading_;
  std::vector<BYTE> buffer_;
  std::size_t begin_ = 0;  // loading: next unread byte
  std::size_t end_ = 0;    // loading: bytes held
  std::unordered_map<const void*, DWORD> stored_;
  DWORD next_index_ = 1;
  std::vector<Loaded> loaded_;
  UINT object_schema_ = UINT(-1);
  int read_depth_ = 0;
  std::unordered_map<const CObject*, std::size_t> held_;  // object to its slot in loaded_
  std::vector<std::string> allowed_;                      // empty: every registered class
};

FRAMEWORK_API CArchive& operator<<(CArchive& ar, const CString& text);
FRAMEWORK_API CArchive& operator>>(CArchive& ar, CString& text);
FRAMEWORK_API CArchive& operator<<(CArchive& ar, const CObject* object);
FRAMEWORK_API CArchive& operator>>(CArchive& ar, CObject*& object);
FRAMEWORK_API CArchive& operator>>(CArchive& ar, const CObject*& object);
