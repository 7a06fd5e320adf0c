#pragma once
// The automation layer: objects reached only through a dispatch interface with fixed dispatch ids, made by
// ProgID. A ProgID is a key of the registry file's HKEY_CLASSES_ROOT whose default value names a shared
// object of the program folder; that object is loaded as the plug-ins are (its real path must lie in the
// program folder) and makes the object through its entry AutomationCreateObject. The driver calls an
// object by dispatch id with the argument and result types of the calls, releases it automatically, and
// throws COleDispatchException for a call the object refuses. It sits on platform/win.

#include <exception>
#include <string>
#include <vector>

#include "framework/cstring.h"
#include "framework/types.h"

#define AUTOMATION_API __attribute__((visibility("default")))

using DISPID = LONG;
using SCODE = LONG;
using VARTYPE = WORD;

inline constexpr VARTYPE VT_EMPTY = 0;
inline constexpr VARTYPE VT_I2 = 2;
inline constexpr VARTYPE VT_I4 = 3;
inline constexpr VARTYPE VT_R4 = 4;
inline constexpr VARTYPE VT_BSTR = 8;
inline constexpr VARTYPE VT_DISPATCH = 9;
inline constexpr VARTYPE VT_BOOL = 11;
inline constexpr VARTYPE VT_VARIANT = 12;

// The argument types of InvokeHelper, one byte each, concatenated as MFC's are.
#define VTS_I2 "\x02"
#define VTS_I4 "\x03"
#define VTS_R4 "\x04"
#define VTS_BSTR "\x08"
#define VTS_DISPATCH "\x09"
#define VTS_BOOL "\x0B"
#define VTS_VARIANT "\x0C"

inline constexpr WORD DISPATCH_METHOD = 1;
inline constexpr WORD DISPATCH_PROPERTYGET = 2;
inline constexpr WORD DISPATCH_PROPERTYPUT = 4;

inline constexpr SCODE S_OK = 0;
inline constexpr SCODE DISP_E_MEMBERNOTFOUND = static_cast<SCODE>(0x80020003);
inline constexpr SCODE DISP_E_TYPEMISMATCH = static_cast<SCODE>(0x80020005);
inline constexpr SCODE DISP_E_EXCEPTION = static_cast<SCODE>(0x80020009);
inline constexpr SCODE DISP_E_BADPARAMCOUNT = static_cast<SCODE>(0x8002000E);
inline constexpr SCODE REGDB_E_CLASSNOTREG = static_cast<SCODE>(0x80040154);
inline constexpr SCODE CO_E_DLLNOTFOUND = static_cast<SCODE>(0x800401F8);

class IDispatch;

// One argument or result: its type and the member of that type.
struct VARIANT {
  VARTYPE vt = VT_EMPTY;
  SHORT iVal = 0;
  LONG lVal = 0;
  float fltVal = 0;
  BOOL boolVal = 0;
  std::string bstrVal;
  IDispatch* pdispVal = nullptr;  // a reference the variant holds while it is set
};

// An object's one door. Arguments arrive in the order of the call (not reversed as COM passes them).
class AUTOMATION_API IDispatch {
 public:
  virtual ULONG AddRef() = 0;
  virtual ULONG Release() = 0;
  // S_OK, or a failure code; a failed call may give its reason in description.
  virtual SCODE Invoke(DISPID id, WORD flags, const std::vector<VARIANT>& arguments, VARIANT* result,
                       std::string* description) = 0;

 protected:
  virtual ~IDispatch() = default;
};

// A dispatch object counted by its references, deleted at the last release.
class AUTOMATION_API CDispatchObject : public IDispatch {
 public:
  ULONG AddRef() override;
  ULONG Release() override;

 private:
  ULONG references_ = 1;
};

// A call the object refused, with its code and the object's reason.
class AUTOMATION_API COleDispatchException : public std::exception {
 public:
  COleDispatchException(SCODE code, DISPID id, std::string description);
  const char* what() const noexcept override { return text_.c_str(); }

  SCODE m_scError;
  DISPID m_dispid;
  CString m_strDescription;

 private:
  std::string text_;
};

class AUTOMATION_API COleDispatchDriver {
 public:
  COleDispatchDriver() = default;
  explicit COleDispatchDriver(IDispatch* dispatch, BOOL auto_release = TRUE);
  ~COleDispatchDriver();
  COleDispatchDriver(const COleDispatchDriver&) = delete;
  COleDispatchDriver& operator=(const COleDispatchDriver&) = delete;

  // The object of the ProgID; FALSE (and the code in error when given) for a ProgID the registry file does
  // not name, a library outside the program folder or one that makes no object.
  BOOL CreateDispatch(const char* prog_id, SCODE* error = nullptr);
  // The driver's previous object is released first.
  void AttachDispatch(IDispatch* dispatch, BOOL auto_release = TRUE);
  IDispatch* DetachDispatch();
  void ReleaseDispatch();

  // Calls the dispatch id: the arguments after param_info, one a type byte (VTS_I2 an int, VTS_R4 a
  // double, VTS_BSTR a const char*, VTS_DISPATCH an IDispatch*, VTS_VARIANT a const VARIANT*, the others
  // a LONG), the result into result as the return type says (SHORT*, LONG*, float*, BOOL*, CString*,
  // IDispatch** with a reference for the caller, VARIANT*; nothing for VT_EMPTY). Throws
  // COleDispatchException for a refused call or one without object.
  void InvokeHelper(DISPID id, WORD flags, VARTYPE return_type, void* result, const char* param_info, ...);

  IDispatch* m_lpDispatch = nullptr;
  BOOL m_bAutoRelease = TRUE;
};

namespace automation {

// The shared object a ProgID names, with its real path checked: empty with the code in error otherwise.
AUTOMATION_API std::string ServerOfProgId(const char* prog_id, SCODE* error);
// Registers the ProgID as served by the shared object (a name in the program folder) in the registry file.
AUTOMATION_API bool RegisterServer(const char* prog_id, const char* library);

// The entry a server exports: a new object (one reference, the caller's) for the ProgID, or null.
using CreateObjectEntry = IDispatch* (*)(const char* prog_id);
inline constexpr const char* kCreateObjectEntry = "AutomationCreateObject";

}  // namespace automation
