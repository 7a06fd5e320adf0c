// The body-mass index as the client forms show it.

#include <cmath>

#include "common/numbers/quantity.h"
#include "library/module_tag.h"
#include "tamsil/tamsil.h"
#include "win/export_guard.h"
#include "zentor/zentor.h"

namespace {

constexpr const char* kModule = "Zentor.DLL";
constexpr double kHighest = 99.9;
constexpr int kBufferSize = 10;

}  // namespace

// The callers pass the weight in kilograms times 10000 and the height in centimetres.
void KABMI(char* out, double weight, double height) {
  win::GuardExport(kZentorModule, __func__, [&] {
    J(kModule, "KABMI:begin");
    double value = height >= 0.1 ? weight / height / height : 0;
    if (!(value >= 0)) value = 0;  // negative or not a number
    if (value > kHighest) value = kHighest;
    CQuantity quantity('.', 3, 0);
    quantity.m_value = value;
    quantity.SetUnit("");
    quantity.m_decimal = static_cast<char>(KTGetIniDecimalChar() & 0xFF);
    if (out) quantity.Format(out, kBufferSize);
    J(kModule, "KABMI:end");
  });
}
