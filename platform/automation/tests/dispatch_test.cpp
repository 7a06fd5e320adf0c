// Objects made by ProgID through the registry file and called by dispatch id with each type.

#include "automation/dispatch.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "test_paths.h"
#include "win/folders.h"

namespace {

namespace fs = std::filesystem;

// Relative, so ServerOfProgId looks for it below the program folder.
constexpr const char* kProbe = "test-modules/automation_probe.so";

class Dispatch : public ::testing::Test {
 protected:
  // Registers the probe before each test, so no test depends on another having run first.
  void SetUp() override { ASSERT_TRUE(automation::RegisterServer("Probe.Counter.1", kProbe)); }
};

// Goes through the ways CreateDispatch can fail: no registry key, an empty ProgID, a library in
// the wrong place, and a library that loads but whose entry returns null.
TEST_F(Dispatch, UnknownAndMisplacedServersMakeNoObject) {
  const fs::path outside = fs::temp_directory_path() / "automation_probe.so";
  fs::copy_file(fs::path(quillar_test::kBinDir) / kProbe, outside, fs::copy_options::overwrite_existing);
  // The temporary path is absolute, so it is used unchanged and fails the folder check, although
  // the copy is a working server.
  ASSERT_TRUE(automation::RegisterServer("Probe.Outside.1", outside.c_str()));
  // The probe's entry makes only "Probe.Counter.1", so this registered name finds its library but
  // gets no object.
  ASSERT_TRUE(automation::RegisterServer("Probe.Other.1", kProbe));
  const struct {
    const char* prog_id;
    SCODE code;
    const char* what;
  } kCases[] = {
      {"Nobody.Knows.1", REGDB_E_CLASSNOTREG, "not in the registry file"},
      {"", REGDB_E_CLASSNOTREG, "no ProgID"},
      {"Probe.Outside.1", CO_E_DLLNOTFOUND, "a library outside the program folder"},
      {"Probe.Other.1", REGDB_E_CLASSNOTREG, "a server that makes no such object"},
  };
  for (const auto& c : kCases) {
    COleDispatchDriver driver;
    // Starts as S_OK, so each case shows that the failure code was really written.
    SCODE code = 0;
    EXPECT_FALSE(driver.CreateDispatch(c.prog_id, &code)) << c.what;
    EXPECT_EQ(c.code, code) << c.what;
    EXPECT_EQ(nullptr, driver.m_lpDispatch) << c.what;
  }
  fs::remove(outside);
}

TEST_F(Dispatch, CallsCarryEachTypeBothWays) {
  COleDispatchDriver counter;
  // Starts as a value other than S_OK, so the check below proves that success writes the code too.
  SCODE code = -1;
  ASSERT_TRUE(counter.CreateDispatch("Probe.Counter.1", &code));
  EXPECT_EQ(S_OK, code);
  // The LONG must match the type byte exactly, since the compiler cannot check variadic arguments
  // against param_info.
  counter.InvokeHelper(1, DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr, VTS_I4, LONG{42});
  LONG count = 0;
  counter.InvokeHelper(1, DISPATCH_PROPERTYGET, VT_I4, &count, nullptr);
  EXPECT_EQ(42, count);
  counter.InvokeHelper(2, DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr, VTS_R4, 12.5);
  float scale = 0;
  counter.InvokeHelper(2, DISPATCH_PROPERTYGET, VT_R4, &scale, nullptr);
  EXPECT_FLOAT_EQ(12.5f, scale);
  CString text;
  // The three macros join into one string of three type bytes, one for each argument that follows.
  counter.InvokeHelper(3, DISPATCH_METHOD, VT_BSTR, &text, VTS_BSTR VTS_I2 VTS_BOOL, "myg", SHORT{7}, BOOL{1});
  EXPECT_EQ(CString("myg/7/ja"), text);
  VARIANT any;
  // Asking for VT_VARIANT accepts a result of whatever type the object gives, here VT_I4.
  counter.InvokeHelper(1, DISPATCH_PROPERTYGET, VT_VARIANT, &any, nullptr);
  EXPECT_EQ(VT_I4, any.vt);
  EXPECT_EQ(42, any.lVal);
  // The probe answers this call with VT_I4; it is StoreResult that throws, because the types
  // differ.
  EXPECT_THROW(counter.InvokeHelper(1, DISPATCH_PROPERTYGET, VT_BSTR, &text, nullptr), COleDispatchException)
      << "a result of another type";
}

// Follows ownership through the probe's count of living objects, read with id 5. The count is
// shared by the whole server, so it is 1 at the start only if earlier tests released theirs.
TEST_F(Dispatch, DriversReleaseTheirObjects) {
  COleDispatchDriver counter;
  ASSERT_TRUE(counter.CreateDispatch("Probe.Counter.1"));
  SHORT alive = 0;
  counter.InvokeHelper(5, DISPATCH_PROPERTYGET, VT_I2, &alive, nullptr);
  EXPECT_EQ(1, alive);
  {
    IDispatch* child = nullptr;
    counter.InvokeHelper(4, DISPATCH_PROPERTYGET, VT_DISPATCH, &child, nullptr);
    // The driver takes over the reference that came with the result, so no further AddRef is
    // needed.
    COleDispatchDriver held(child);
    counter.InvokeHelper(5, DISPATCH_PROPERTYGET, VT_I2, &alive, nullptr);
    EXPECT_EQ(2, alive);
    CString name;
    held.InvokeHelper(1, DISPATCH_PROPERTYGET, VT_BSTR, &name, nullptr);
    EXPECT_EQ(CString("Kind"), name);
    IDispatch* second = nullptr;
    counter.InvokeHelper(4, DISPATCH_PROPERTYGET, VT_DISPATCH, &second, nullptr);
    // Three objects live just before this: the counter and two children. Attaching releases the
    // first child, which leaves 2.
    held.AttachDispatch(second);  // the first child goes
    counter.InvokeHelper(5, DISPATCH_PROPERTYGET, VT_I2, &alive, nullptr);
    EXPECT_EQ(2, alive);
  }
  counter.InvokeHelper(5, DISPATCH_PROPERTYGET, VT_I2, &alive, nullptr);
  EXPECT_EQ(1, alive) << "the driver released its child";
  COleDispatchDriver kept;
  ASSERT_TRUE(kept.CreateDispatch("Probe.Counter.1"));
  IDispatch* detached = kept.DetachDispatch();
  // Does nothing, as the detached driver holds no object; the reference now belongs to the local
  // pointer until the next driver takes it.
  kept.ReleaseDispatch();
  COleDispatchDriver again(detached);
  again.InvokeHelper(5, DISPATCH_PROPERTYGET, VT_I2, &alive, nullptr);
  EXPECT_EQ(2, alive) << "a detached object lives on";
}

TEST_F(Dispatch, ARefusedCallThrowsWithItsCodeAndReason) {
  COleDispatchDriver counter;
  ASSERT_TRUE(counter.CreateDispatch("Probe.Counter.1"));
  try {
    counter.InvokeHelper(6, DISPATCH_METHOD, VT_EMPTY, nullptr, nullptr);
    FAIL() << "no exception";
  } catch (const COleDispatchException& error) {
    EXPECT_EQ(DISP_E_EXCEPTION, error.m_scError);
    EXPECT_EQ(6, error.m_dispid);
    EXPECT_EQ(CString("geht nicht"), error.m_strDescription);
  }
  const struct {
    DISPID id;
    SCODE code;
  } kRefused[] = {{77, DISP_E_MEMBERNOTFOUND}, {3, DISP_E_BADPARAMCOUNT}};
  for (const auto& r : kRefused) {
    try {
      counter.InvokeHelper(r.id, DISPATCH_METHOD, VT_EMPTY, nullptr, nullptr);
      ADD_FAILURE() << r.id;
    } catch (const COleDispatchException& error) {
      EXPECT_EQ(r.code, error.m_scError) << r.id;
    }
  }
  // A driver without an object throws by itself, before any Invoke.
  COleDispatchDriver empty;
  EXPECT_THROW(empty.InvokeHelper(1, DISPATCH_PROPERTYGET, VT_EMPTY, nullptr, nullptr), COleDispatchException);
}

}  // namespace
