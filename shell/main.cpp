// The shell program: the Qt application, the boxes on screen when there is one, the shared class
// library's hooks into the texts library, then the staged start. Until the main frame exists the stages
// run here in order, without a window, and the program ends after the database is ready.

#include <clocale>
#include <cstdlib>
#include <cstring>

#include "common/numbers/quantity.h"
#include "common/numbers/test_string.h"
#include "gui/qt_application.h"
#include "gui/qt_interaction.h"
#include "quillar_app.h"
#include "tamsil/tamsil.h"
#include "win/interaction.h"
#include "zentor/zentor.h"

namespace {

bool HasDisplay() {
  const char* platform = std::getenv("QT_QPA_PLATFORM");
  if (platform && std::strcmp(platform, "offscreen") == 0) return false;
  return std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY");
}

void InstallAmountHooks() {
  AmountCheckHooks hooks;
  hooks.decimal_char = [] { return static_cast<char>(KTGetIniDecimalChar() & 0xFF); };
  hooks.nutrient_prefix = [](const char* code) {
    char field[5] = {};
    std::strncpy(field, code ? code : "", 4);
    return CQuantity::PrefixChar(static_cast<int>(KNutGetDefUnitQuantityFromNut(field, nullptr)));
  };
  hooks.round_to_fixed = [](CString& text, const char*, int fixed_decimals) {
    char buffer[128] = {};
    std::strncpy(buffer, text.c_str(), 64);
    KNutCorrectFixedUnitFixedCommaText(buffer, fixed_decimals);
    text = buffer;
  };
  SetAmountCheckHooks(hooks);
  CQuantity::SetCalorieQuery(&KTGetCalories);
}

}  // namespace

int main() {
  gui::EnsureQtApplication();
  std::setlocale(LC_ALL, "C");
  gui::QtInteractionSink screen_boxes;
  if (HasDisplay() && !win::IsHeadless()) win::SetInteractionSink(&screen_boxes);
  InstallAmountHooks();

  int code = 0;
  {
    CQuillarApp app;
    if (app.InitInstance()) {
      if (app.InitInstanceDoAfterWindowReady())
        app.m_init.InitStep3();
      else
        code = 1;
      app.ExitInstance();
    }
  }
  ZentorExitLibrary();
  KTExitLibrary();
  win::SetInteractionSink(nullptr);
  return code;
}
