/*
 * Makes objects of plug-in libraries by ProgID and calls them by number, taking a variadic
 * argument list from the caller and passing typed VARIANTs to the object. CreateDispatch turns the
 * ProgID into a library path through the registry, loads that library and asks its entry for an
 * object, which the driver then owns. InvokeHelper packs the arguments, runs the object's Invoke
 * and unpacks the result; a refused call leaves as an exception. With auto release on, a driver
 * gives back one reference when it is destroyed, released or attached to another object.
 */
#include "automation/dispatch.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>

#include "win/folders.h"
#include "win/library.h"
#include "win/registry.h"

namespace {

// Guards LoadedServers: CreateDispatch holds it over lookup and load together, so two threads
// cannot both load the same path.
std::mutex& ServersMutex() {
  static std::mutex mutex;
  return mutex;
}

// A server stays loaded for the process: objects it made may outlive every driver that knew them.
std::map<std::string, HMODULE>& LoadedServers() {
  static std::map<std::string, HMODULE>& servers = *new std::map<std::string, HMODULE>;
  return servers;
}

// Reads the caller's next argument as its type byte says. The list comes by reference so that each
// call moves it on; a wrong byte would misread this argument and those after it.
VARIANT ArgumentOf(VARTYPE type, va_list& arguments) {
  VARIANT value;
  value.vt = type;
  switch (type) {
    case VT_I2:
      // Variadic calls promote short to int and float to double, so those types must be read here
      // and for VT_R4.
      value.iVal = static_cast<SHORT>(va_arg(arguments, int));
      break;
    case VT_R4:
      value.fltVal = static_cast<float>(va_arg(arguments, double));
      break;
    case VT_BOOL:
      value.boolVal = va_arg(arguments, BOOL) ? 1 : 0;
      break;
    case VT_BSTR: {
      const char* text = va_arg(arguments, const char*);
      value.bstrVal = text ? text : "";
      break;
    }
    case VT_DISPATCH:
      value.pdispVal = va_arg(arguments, IDispatch*);
      break;
    case VT_VARIANT: {
      const VARIANT* given = va_arg(arguments, const VARIANT*);
      if (given) value = *given;
      break;
    }
    default:
      value.vt = VT_I4;
      value.lVal = va_arg(arguments, LONG);
      break;
  }
  return value;
}

// Hands the result to the caller without converting it: a VT_I4 count asked for as VT_BSTR throws.
// An object result carries a reference, which is released here when the caller will not receive
// it.
void StoreResult(DISPID id, VARTYPE type, const VARIANT& value, void* result) {
  if (type == VT_EMPTY || !result) {
    if (value.vt == VT_DISPATCH && value.pdispVal) value.pdispVal->Release();
    return;
  }
  if (type != VT_VARIANT && value.vt != type) {
    if (value.vt == VT_DISPATCH && value.pdispVal) value.pdispVal->Release();
    throw COleDispatchException(DISP_E_TYPEMISMATCH, id, "Ergebnis anderen Typs");
  }
  switch (type) {
    case VT_I2:
      *static_cast<SHORT*>(result) = value.iVal;
      break;
    case VT_I4:
      *static_cast<LONG*>(result) = value.lVal;
      break;
    case VT_R4:
      *static_cast<float*>(result) = value.fltVal;
      break;
    case VT_BOOL:
      *static_cast<BOOL*>(result) = value.boolVal;
      break;
    case VT_BSTR:
      *static_cast<CString*>(result) = value.bstrVal.c_str();
      break;
    case VT_DISPATCH:
      *static_cast<IDispatch**>(result) = value.pdispVal;
      break;
    default:
      *static_cast<VARIANT*>(result) = value;
      break;
  }
}

}  // namespace

ULONG CDispatchObject::AddRef() { return ++references_; }

ULONG CDispatchObject::Release() {
  // The count is kept in a local because the member is gone after the delete.
  const ULONG left = --references_;
  if (left == 0) delete this;
  return left;
}

COleDispatchException::COleDispatchException(SCODE code, DISPID id, std::string description)
    : m_scError(code), m_dispid(id), m_strDescription(description.c_str()) {
  char head[64];
  // Code DISP_E_EXCEPTION, id 6 and reason "geht nicht" give "Automation 80020009, DISPID 6: geht
  // nicht".
  std::snprintf(head, sizeof head, "Automation %08X, DISPID %d", static_cast<unsigned>(code), id);
  text_ = description.empty() ? head : std::string(head) + ": " + description;
}

COleDispatchDriver::COleDispatchDriver(IDispatch* dispatch, BOOL auto_release)
    : m_lpDispatch(dispatch), m_bAutoRelease(auto_release) {}

COleDispatchDriver::~COleDispatchDriver() { ReleaseDispatch(); }

void COleDispatchDriver::AttachDispatch(IDispatch* dispatch, BOOL auto_release) {
  ReleaseDispatch();
  m_lpDispatch = dispatch;
  m_bAutoRelease = auto_release;
}

IDispatch* COleDispatchDriver::DetachDispatch() {
  IDispatch* dispatch = m_lpDispatch;
  m_lpDispatch = nullptr;
  return dispatch;
}

void COleDispatchDriver::ReleaseDispatch() {
  if (m_lpDispatch && m_bAutoRelease) m_lpDispatch->Release();
  m_lpDispatch = nullptr;
}

// The driver's present object is replaced only once a new one exists, so a failed call leaves it
// attached.
BOOL COleDispatchDriver::CreateDispatch(const char* prog_id, SCODE* error) {
  SCODE code = S_OK;
  const std::string server = automation::ServerOfProgId(prog_id, &code);
  IDispatch* made = nullptr;
  if (!server.empty()) {
    HMODULE module = nullptr;
    {
      const std::lock_guard guard(ServersMutex());
      // A new path gets a null entry here; if the load fails it stays null and the next call tries
      // again.
      HMODULE& loaded = LoadedServers()[server];
      if (!loaded) loaded = win::LoadLibrary(server);
      module = loaded;
    }
    const auto entry = module ? reinterpret_cast<automation::CreateObjectEntry>(
                                    win::GetProcAddress(module, automation::kCreateObjectEntry))
                              : nullptr;
    made = entry ? entry(prog_id) : nullptr;
    // A library that loaded but has no entry, or whose entry declines the ProgID, counts as an
    // unregistered class.
    if (!made) code = module ? REGDB_E_CLASSNOTREG : CO_E_DLLNOTFOUND;
  }
  if (error) *error = code;
  if (!made) return FALSE;
  AttachDispatch(made, TRUE);
  return TRUE;
}

void COleDispatchDriver::InvokeHelper(DISPID id, WORD flags, VARTYPE return_type, void* result, const char* param_info,
                                      ...) {
  if (!m_lpDispatch) throw COleDispatchException(DISP_E_MEMBERNOTFOUND, id, "kein Objekt");
  std::vector<VARIANT> arguments;
  va_list list;
  va_start(list, param_info);
  for (const char* type = param_info ? param_info : ""; *type; ++type)
    arguments.push_back(ArgumentOf(static_cast<unsigned char>(*type), list));
  va_end(list);
  VARIANT value;
  std::string description;
  const SCODE code = m_lpDispatch->Invoke(id, flags, arguments, &value, &description);
  if (code != S_OK) throw COleDispatchException(code, id, description);
  StoreResult(id, return_type, value, result);
}

namespace automation {

std::string ServerOfProgId(const char* prog_id, SCODE* error) {
  // Set first, so that each early return below already reports this code.
  if (error) *error = REGDB_E_CLASSNOTREG;
  if (!prog_id || !*prog_id) return {};
  HKEY key = 0;
  if (RegOpenKeyEx(HKEY_CLASSES_ROOT, prog_id, 0, KEY_READ, &key) != ERROR_SUCCESS) return {};
  char name[1024] = {};
  DWORD size = sizeof name;
  const LONG read = RegQueryValueEx(key, nullptr, nullptr, nullptr, reinterpret_cast<BYTE*>(name), &size);
  RegCloseKey(key);
  if (read != ERROR_SUCCESS || !name[0]) return {};
  const std::string folder = win::LibraryFolder();
  // A name without a leading slash is taken from the program folder; an absolute one stands as it
  // is and must pass the same check.
  const std::string path = name[0] == '/' ? std::string(name) : folder + "/" + name;
  // Only the program folder's own libraries serve objects, whatever the registry file says.
  if (folder.empty() || !win::RealPathLiesIn(path, folder, nullptr)) {
    if (error) *error = CO_E_DLLNOTFOUND;
    return {};
  }
  if (error) *error = S_OK;
  return path;
}

bool RegisterServer(const char* prog_id, const char* library) {
  if (!prog_id || !library) return false;
  HKEY key = 0;
  if (RegCreateKey(HKEY_CLASSES_ROOT, prog_id, &key) != ERROR_SUCCESS) return false;
  // The stored size includes the terminating zero.
  const LONG written = RegSetValueEx(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(library),
                                     static_cast<DWORD>(std::strlen(library) + 1));
  RegCloseKey(key);
  return written == ERROR_SUCCESS;
}

}  // namespace automation
