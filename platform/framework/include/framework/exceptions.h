#pragma once
// The framework's exceptions, thrown by value and caught by reference. Their kinds and cause numbers are
// what the error reports map to codes (memory 1100, not supported 1200, archive 1300 + cause, file 1400 + cause,
// resource 1500, the system's own CTestException 1600).

#include <exception>

#include "framework/ansi_literal.h"
#include "framework/api.h"
#include "framework/cstring.h"

class FRAMEWORK_API CException : public std::exception {
 public:
  const char* what() const noexcept override { return "framework exception"; }
  // The message of the exception in the framework's wording, for error reports.
  virtual CString GetErrorMessage() const { return CString("Unbekannter Fehler"); }
};

class FRAMEWORK_API CMemoryException : public CException {
 public:
  const char* what() const noexcept override { return "out of memory"; }
  CString GetErrorMessage() const override { return CString("Nicht genügend Arbeitsspeicher."_ansi); }
};

class FRAMEWORK_API CNotSupportedException : public CException {
 public:
  const char* what() const noexcept override { return "not supported"; }
  CString GetErrorMessage() const override { return CString("Nicht unterstützter Vorgang."_ansi); }
};

class FRAMEWORK_API CUserException : public CException {
 public:
  const char* what() const noexcept override { return "user exception"; }
};

class FRAMEWORK_API CResourceException : public CException {
 public:
  const char* what() const noexcept override { return "resource not found"; }
};

class FRAMEWORK_API CInvalidArgException : public CException {
 public:
  const char* what() const noexcept override { return "invalid argument"; }
};

class FRAMEWORK_API CArchiveException : public CException {
 public:
  enum Cause { none = 0, generic = 1, readOnly = 2, endOfFile = 3, writeOnly = 4, badIndex = 5, badClass = 6,
               badSchema = 7 };
  explicit CArchiveException(int cause = none, CString file_name = CString())
      : m_cause(cause), m_strFileName(std::move(file_name)) {}
  const char* what() const noexcept override { return "archive exception"; }
  int m_cause;
  CString m_strFileName;
};

class FRAMEWORK_API CFileException : public CException {
 public:
  enum Cause { none = 0, generic = 1, fileNotFound = 2, badPath = 3, tooManyOpenFiles = 4, accessDenied = 5,
               invalidFile = 6, removeCurrentDir = 7, directoryFull = 8, badSeek = 9, hardIO = 10,
               sharingViolation = 11, lockViolation = 12, diskFull = 13, endOfFile = 14 };
  explicit CFileException(int cause = none, LONG os_error = -1, CString file_name = CString())
      : m_cause(cause), m_lOsError(os_error), m_strFileName(std::move(file_name)) {}
  const char* what() const noexcept override { return "file exception"; }
  // The cause that matches an errno value of a failed file-system call.
  static int ErrnoToCause(int error);
  int m_cause;
  LONG m_lOsError;
  CString m_strFileName;
};

// The system's own exception, one class for every deliverable: a message text and a number, both of which
// the error report passes on (the calculation modules throw it with texts such as "Bit Eval Error: ...").
class FRAMEWORK_API CTestException : public CException {
 public:
  CTestException(const char* text, LONG number) : m_text(text ? text : ""), m_number(number) {}
  const char* what() const noexcept override { return "test exception"; }
  CString GetText() const { return m_text; }
  CString m_text;
  LONG m_number;
};

[[noreturn]] FRAMEWORK_API void AfxThrowMemoryException();
[[noreturn]] FRAMEWORK_API void AfxThrowNotSupportedException();
[[noreturn]] FRAMEWORK_API void AfxThrowUserException();
[[noreturn]] FRAMEWORK_API void AfxThrowResourceException();
[[noreturn]] FRAMEWORK_API void AfxThrowInvalidArgException();
[[noreturn]] FRAMEWORK_API void AfxThrowArchiveException(int cause, const char* file_name = nullptr);
[[noreturn]] FRAMEWORK_API void AfxThrowFileException(int cause, LONG os_error = -1, const char* file_name = nullptr);
