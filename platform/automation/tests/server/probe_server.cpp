// A small automation server for the layer's tests: "Probe.Counter.1" makes a counter object whose dispatch
// ids take and give each type of the layer, and hands out a child object; it counts its living objects.

#include <string>

#include "automation/dispatch.h"

namespace {

int& Alive() {
  static int alive = 0;
  return alive;
}

class Child : public CDispatchObject {
 public:
  Child() { ++Alive(); }
  ~Child() override { --Alive(); }
  SCODE Invoke(DISPID id, WORD, const std::vector<VARIANT>&, VARIANT* result, std::string*) override {
    if (id != 1) return DISP_E_MEMBERNOTFOUND;
    result->vt = VT_BSTR;
    result->bstrVal = "Kind";
    return S_OK;
  }
};

class Counter : public CDispatchObject {
 public:
  Counter() { ++Alive(); }
  ~Counter() override { --Alive(); }
  SCODE Invoke(DISPID id, WORD flags, const std::vector<VARIANT>& arguments, VARIANT* result,
               std::string* description) override {
    switch (id) {
      case 1:  // Count: get VT_I4, put VT_I4
        if (flags == DISPATCH_PROPERTYPUT) {
          if (arguments.size() != 1 || arguments[0].vt != VT_I4) return DISP_E_TYPEMISMATCH;
          count_ = arguments[0].lVal;
          return S_OK;
        }
        result->vt = VT_I4;
        result->lVal = count_;
        return S_OK;
      case 2:  // Scale: put VT_R4, get VT_R4
        if (flags == DISPATCH_PROPERTYPUT) {
          scale_ = arguments.at(0).fltVal;
          return S_OK;
        }
        result->vt = VT_R4;
        result->fltVal = scale_;
        return S_OK;
      case 3: {  // Describe(BSTR, I2, BOOL): BSTR
        if (arguments.size() != 3) return DISP_E_BADPARAMCOUNT;
        result->vt = VT_BSTR;
        result->bstrVal = arguments[0].bstrVal + "/" + std::to_string(arguments[1].iVal) + "/" +
                          (arguments[2].boolVal ? "ja" : "nein");
        return S_OK;
      }
      case 4:  // Child: get IDispatch
        result->vt = VT_DISPATCH;
        result->pdispVal = new Child;
        return S_OK;
      case 5:  // Alive: get VT_I2
        result->vt = VT_I2;
        result->iVal = static_cast<SHORT>(Alive());
        return S_OK;
      case 6:  // Fail: a method that throws
        *description = "geht nicht";
        return DISP_E_EXCEPTION;
      default:
        return DISP_E_MEMBERNOTFOUND;
    }
  }

 private:
  LONG count_ = 0;
  float scale_ = 1;
};

}  // namespace

extern "C" __attribute__((visibility("default"))) IDispatch* AutomationCreateObject(const char* prog_id) {
  if (std::string(prog_id ? prog_id : "") != "Probe.Counter.1") return nullptr;
  return new Counter;
}
