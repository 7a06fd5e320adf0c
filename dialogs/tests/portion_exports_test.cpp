// The shared library offers the exports of the name, portion and heading dialogs by their names.

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <string>

#include "test_paths.h"

TEST(PortionExports, TheLibraryResolvesEachDialogExport) {
  void* library = dlopen((std::string(quillar_test::kBinDir) + "/libsaveno.so").c_str(), RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(nullptr, library) << dlerror();
  for (const char* name : {"SavenoLMBez", "SavenoDelLMBez", "SavenoManageKU_SVL", "SavenoPortions", "SavenoDelPortions",
                           "SavenoUeTrEdit", "SavenoUeTrSelect"})
    EXPECT_NE(nullptr, dlsym(library, name)) << name;
  dlclose(library);
}
