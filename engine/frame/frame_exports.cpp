// The library frame's exports: the COM server entry points, which offer no class, the settings handed
// through from the texts library, the day type and the unit conversion.

#include "frame/engine_lookup.h"
#include "frame/library.h"
#include "orvenal/orvenal.h"
#include "tamsil/tamsil.h"
#include "zentor/zentor.h"

namespace {
// COM's CLASS_E_CLASSNOTAVAILABLE; its set top bit makes the LONG negative, which is how COM
// callers recognise a failure.
constexpr LONG kClassNotAvailable = static_cast<LONG>(0x80040111);
}  // namespace

ORVENAL_API LONG DllGetClassObject(const void*, const void*, void** out) {
  return RunExport(__func__, kClassNotAvailable, [&] {
    // Cleared before the failure goes back, so a caller that ignores the code finds null, not a
    // stale pointer.
    if (out) *out = nullptr;
    return kClassNotAvailable;
  });
}

ORVENAL_API LONG DllCanUnloadNow() {
  return RunExport(__func__, LONG{0}, [] { return LONG{0}; });
}

ORVENAL_API LONG DllRegisterServer() {
  return RunExport(__func__, LONG{0}, [] { return LONG{0}; });
}

ORVENAL_API LONG KZAOMGetSQLSupressMessages() {
  // Any nonzero setting reaches the host as exactly 1.
  return RunExport(__func__, LONG{0}, [] { return KTGetNTSQLSupressMessages() ? LONG{1} : LONG{0}; });
}

ORVENAL_API LONG KZAOMGetSQLAllowLogFile() {
  return RunExport(__func__, LONG{0}, [] { return KTGetNTSQLAllowLogFile() ? LONG{1} : LONG{0}; });
}

ORVENAL_API LONG KZAOMGetSQLAllowDumpFile() {
  return RunExport(__func__, LONG{0}, [] { return KTGetNTSQLAllowDumpFile() ? LONG{1} : LONG{0}; });
}

ORVENAL_API const char* KZAOMGetSQLConnectString() {
  return RunExport(__func__, static_cast<const char*>(""), [] { return KTGetNTSQLConnectString(); });
}

ORVENAL_API const char* KZAOMGetOZMPlanDumpFile() {
  return RunExport(__func__, static_cast<const char*>(""), [] { return KTGetNTOZMPlanDumpfile(); });
}

ORVENAL_API const char* KZAOMGetOZMPlanDumpFilePlusText(LONG handle, const char* text) {
  // The return type is spelled out because the two returns would otherwise need exactly the same
  // type.
  return RunExport(__func__, static_cast<const char*>(""), [&]() -> const char* {
    const char* plain = KTGetNTOZMPlanDumpfile();
    char* engine_text = EngineDumpPathBuffer(handle);
    // Without a live session there is no buffer to build the longer name in, so text is dropped.
    if (!engine_text) return plain;
    return KTGetNTOZMPlanDumpfilePlusText(engine_text, text);
  });
}

ORVENAL_API LONG KZGetDayType(const LONG* c_time) {
  // A null time gives 0, the same answer as an ordinary day.
  return RunExport(__func__, LONG{0}, [&] { return c_time ? LONG{ZentorGetDayType(c_time)} : LONG{0}; });
}

ORVENAL_API double KZValueTransformUnit(const char* value, const char* code) {
  // Both pointers are checked before KNutUnit is built from code; a null one gives 0.0, which the
  // host cannot tell from a true zero.
  return RunExport(__func__, 0.0, [&] { return value && code ? KNutValueTransformUnit(value, KNutUnit(code)) : 0.0; });
}
