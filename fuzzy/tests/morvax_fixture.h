#pragma once
// What the tests of the diet library's dialogs share: the library started, a driver for its dialogs and
// the settings file.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "gui_controls/dialog_driver.h"
#include "gui_display/application.h"
#include "library/application.h"
#include "tamsil/tamsil.h"
#include "test_paths.h"

class MorvaxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gui::EnsureApplication();
    TheMorvaxApp().InitInstance();
  }
  void TearDown() override { EXPECT_TRUE(driver_.unexpected().empty()) << driver_.unexpected().front(); }

  static std::string SettingsFile() {
    std::ifstream in(KTGetLocalProfileFile(), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  static std::string Artifact(const char* name) { return std::string(quillar_test::kArtifacts) + "/" + name; }

  gui::DialogDriver driver_;
  win::ScopedInteractionSink scoped_{driver_};
};
