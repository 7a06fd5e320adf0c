/*
 * Loads libmorvax.so from the binary folder at run time and looks up a fixed list of names, so a
 * function that lost its C linkage or its visibility shows up here by name.
 */
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <string>

#include "test_paths.h"

TEST(MorvaxExports, TheLibraryResolvesEveryExportByItsUndecoratedName) {
  // RTLD_NOW binds the library's undefined functions during the load, so an unmet dependency
  // already makes dlopen return null. The assertion has to stop the test then: on Linux a null
  // handle makes dlsym search the program's global scope, and names found there would say nothing
  // about this library.
  void* library = dlopen((std::string(quillar_test::kBinDir) + "/libmorvax.so").c_str(), RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(library, nullptr) << dlerror();
  // dlsym compares names literally, and a C++ mangled name would not match. EXPECT keeps the loop
  // going, so one run lists all the missing names.
  for (const char* name : {"K0InputBox",
                           "K0InputBoxOption",
                           "KDSetPrinter",
                           "KDShowPrinter",
                           "SavenoConfigDigits",
                           "SavenoConfigDigitsPreview",
                           "KDDAOSetEnergydensity",
                           "KDGetEnergyDensityFactor",
                           "KdSetTextToClp",
                           "SavenoConfigCopyBegin",
                           "SavenoConfigCopyAddColumn",
                           "SavenoConfigCopyAddOptionName",
                           "SavenoConfigCopySetNutrientsHorizontalDefault",
                           "SavenoConfigCopyDoModal",
                           "SavenoConfigCopyLoad",
                           "SavenoConfigCopyGetNutrientsHorizontal",
                           "SavenoConfigCopyGetOption",
                           "SavenoConfigCopyGetNumberOfColumnsOn",
                           "SavenoConfigCopyGetColumnOnID",
                           "SavenoConfigCopyGetColumnOnUser",
                           "SavenoConfigCopyEnd",
                           "KZAufrufOptModul",
                           "KZGetFError",
                           "KZBO_Lesen",
                           "KZAufrufNachOptModul",
                           "KDFuzzyDietGetDietDlg",
                           "KDFuzzyDietFreeLibrary",
                           "KDDAOInit",
                           "KDDAOClose",
                           "KDDAOIsOpen",
                           "KDDAOReadBOLine",
                           "KDDAOMakeShiftSetSex",
                           "KDDAOSetFoot",
                           "KDDAOSetKundeNut",
                           "KDDAOGetKundeNut",
                           "KDDAOFinishAddingData",
                           "KDDAOColumnConfig",
                           "KDFuzzyDietFreeDAO"})
    EXPECT_NE(dlsym(library, name), nullptr) << name;
  // The addresses were compared with null and not kept, so nothing points into the library once
  // the handle is given back.
  dlclose(library);
}
