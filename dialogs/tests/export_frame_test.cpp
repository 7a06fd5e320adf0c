#include "frame/export_frame.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

#include "dialog_items.h"
#include "gui_controls/dialog.h"
#include "gui_display/application.h"
#include "saveno/saveno.h"
#include "tamsil/tamsil.h"
#include "test_paths.h"
#include "win/interaction.h"

namespace {

// The trace goes to one file for the whole process, named before the libraries load; the test of the
// trace lines runs again with it set (see CMakeLists.txt) and reads what its own calls appended.
class TraceFollower {
 public:
  TraceFollower() : path_(std::getenv("QUILLAR_TRACE") ? std::getenv("QUILLAR_TRACE") : "") {
    if (Followed()) start_ = Read().size();
  }
  bool Followed() const { return !path_.empty() && path_ != "-"; }
  std::string Added() const { return Followed() ? Read().substr(start_) : std::string(); }

 private:
  std::string Read() const {
    std::ifstream in(path_, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  std::string path_;
  std::size_t start_ = 0;
};

class ExportFrame : public ::testing::Test {
 protected:
  void SetUp() override { gui::EnsureApplication(); }

  win::RecordingSink sink_;
  win::ScopedInteractionSink scoped_{sink_};
};

TEST_F(ExportFrame, TheLibraryResolvesEveryExportByItsPlainName) {
  void* library = dlopen((std::string(quillar_test::kBinDir) + "/libsaveno.so").c_str(), RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(library, nullptr) << dlerror();
  for (const char* name : {"SavenoSearch", "SavenoSearchResultList", "SavenoSearchRemoveErgList", "SavenoSetDateSer",
                           "SavenoResetDateSer", "SavenoGetActiveWnd", "SavenoGetPelgraActiveWnd"})
    EXPECT_NE(dlsym(library, name), nullptr) << name;
  EXPECT_EQ(dlsym(library, "_SavenoSearch@16"), nullptr);
  dlclose(library);
}

TEST_F(ExportFrame, TheSearchIsTracedBeforeAndAfterItsDialogAndTheResultListOnlyAfter) {
  const TraceFollower follower;
  if (!follower.Followed()) GTEST_SKIP() << "runs as saveno_trace_lines with the trace in a file";
  sink_.AnswerDialog(129, IDCANCEL);
  sink_.AnswerBox("Kein Suchbegriff", IDCANCEL);
  CPointerArray* none = nullptr;
  EXPECT_EQ(SavenoSearch(0, 1, none, none), IDCANCEL);
  EXPECT_EQ(SavenoSearchResultList(0, 1, none, none, nullptr), -2);
  const std::string trace = follower.Added();
  const auto begin = trace.find("SavenoSearch:begin");
  const auto end = trace.find("SavenoSearch:end");
  ASSERT_NE(begin, std::string::npos) << trace;
  ASSERT_NE(end, std::string::npos) << trace;
  EXPECT_LT(begin, end);
  EXPECT_NE(trace.find("SavenoSearchResultList:end"), std::string::npos);
  EXPECT_EQ(trace.find("SavenoSearchResultList:begin"), std::string::npos);
  EXPECT_TRUE(sink_.unexpected().empty());
}

// A dialog that fails while it opens, as one whose template or bitmap is missing may.
class FailingDialog : public CDialog {
 public:
  FailingDialog() : CDialog(130u) {}
  BOOL OnInitDialog() override { throw std::runtime_error("Bitmap BTN_OK_UP fehlt"); }
};

TEST_F(ExportFrame, AnExceptionInADialogLeavesTheShellEnabledAndGivesTheNeutralResult) {
  CDialog menu, info;
  ASSERT_TRUE(menu.Create(130u));
  ASSERT_TRUE(info.Create(130u));
  KTSetMenuHwnd(menu.m_hWnd);
  KTSetInfoHwnd(info.m_hWnd);
  const TraceFollower follower;
  bool disabled_while_running = false;
  const LONG result = RunExport("SavenoTestDialog", {kTraceBoth, true}, LONG{-7}, [&]() -> LONG {
    disabled_while_running = !::IsWindowEnabled(menu.m_hWnd) && !::IsWindowEnabled(info.m_hWnd);
    FailingDialog dialog;
    return static_cast<LONG>(dialog.DoModal());
  });
  EXPECT_EQ(result, -7);
  EXPECT_TRUE(disabled_while_running);
  EXPECT_TRUE(::IsWindowEnabled(menu.m_hWnd));
  EXPECT_TRUE(::IsWindowEnabled(info.m_hWnd));
  if (follower.Followed()) {
    EXPECT_NE(follower.Added().find("SavenoTestDialog:end"), std::string::npos);
  }
  const std::string title = KTGetLastErrTitle();
  EXPECT_NE(title.find("Saveno.DLL"), std::string::npos) << title;
  EXPECT_NE(title.find("SavenoTestDialog"), std::string::npos) << title;
  KTSetMenuHwnd(0);
  KTSetInfoHwnd(0);
  menu.DestroyWindow();
  info.DestroyWindow();
}

// Registered once when the program loads, the search dialog's template is replaced by some tests; this
// puts the program's own back when the test ends, for the tests after it in the same process.
class SearchTemplatePutBack {
 public:
  SearchTemplatePutBack() = default;
  SearchTemplatePutBack(const SearchTemplatePutBack&) = delete;
  SearchTemplatePutBack& operator=(const SearchTemplatePutBack&) = delete;
  ~SearchTemplatePutBack() {
    std::ifstream in(std::string(quillar_test::kFixtures) + "/../../templates/IDD_CLIENT_SEARCH.dlg", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_TRUE(gui::RegisterDialogTemplate(129, "IDD_CLIENT_SEARCH", text.str().c_str()));
  }
};

// Another deliverable's dialog 129 (here the program's own) and the library's open side by side, each
// with its own controls: the library's export looks its template up in its own module first.
TEST(ModuleTemplates, TheLibrarysTemplate129AndAnotherDeliverables129OpenWithTheirOwnControls) {
  const SearchTemplatePutBack put_back;
  gui::EnsureApplication();
  ASSERT_TRUE(gui::RegisterDialogTemplate(
      129, "IDD_DIGITS",
      "DIALOG 129 IDD_DIGITS\nCAPTION \"Stellen\"\nPOSITION 0 0 120 60\n"
      "EDIT 1001 \"\" WS_BORDER 10 10 40 12\nBUTTON 1 \"OK\" BS_DEFPUSHBUTTON 10 30 40 14\n"));
  void* library = dlopen((std::string(quillar_test::kBinDir) + "/libsaveno.so").c_str(), RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(library, nullptr) << dlerror();
  using Search = LONG (*)(HWND, LONG, CPointerArray*, CPointerArray*);
  const auto search = reinterpret_cast<Search>(dlsym(library, "SavenoSearch"));
  ASSERT_NE(search, nullptr);
  gui::DialogDriver driver;
  win::ScopedInteractionSink scoped(driver);
  bool digits_open = false;
  Drive(driver, 129, [&](HWND digits) {
    EXPECT_NE(Item(digits, 1001), HWND{0});
    EXPECT_EQ(Item(digits, 4310), HWND{0});
    digits_open = true;
    // While the program's dialog waits, the library's search opens above it.
    Drive(driver, 129, [&](HWND found) {
      EXPECT_NE(found, digits);
      EXPECT_NE(Item(found, 4310), HWND{0});
      EXPECT_EQ(Item(found, 1001), HWND{0});
      Screenshot(found, "client_search_beside_another_129");
      PostClick(found, IDCANCEL);
    });
    EXPECT_EQ(search(0, 1, nullptr, nullptr), IDCANCEL);
    PostClick(digits, IDOK);
  });
  CDialog program_dialog(129u);
  EXPECT_EQ(program_dialog.DoModal(), IDOK);
  EXPECT_TRUE(digits_open);
  EXPECT_TRUE(driver.Unused().empty());
  dlclose(library);
}

// The diet library's digits dialog and this library's search share the number 129; opened one above the
// other in one process, each comes from its own library's template.
TEST(ModuleTemplates, TheDietLibrarysDigits129AndTheSearch129OpenWithTheirOwnControls) {
  gui::EnsureApplication();
  void* diet = dlopen((std::string(quillar_test::kBinDir) + "/libmorvax.so").c_str(), RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(diet, nullptr) << dlerror();
  void* library = dlopen((std::string(quillar_test::kBinDir) + "/libsaveno.so").c_str(), RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(library, nullptr) << dlerror();
  using Digits = LONG (*)(HWND, LONG);
  using Search = LONG (*)(HWND, LONG, CPointerArray*, CPointerArray*);
  const auto digits = reinterpret_cast<Digits>(dlsym(diet, "SavenoConfigDigits"));
  const auto search = reinterpret_cast<Search>(dlsym(library, "SavenoSearch"));
  ASSERT_NE(digits, nullptr);
  ASSERT_NE(search, nullptr);
  gui::DialogDriver driver;
  win::ScopedInteractionSink scoped(driver);
  bool search_open = false;
  Drive(driver, 129, [&](HWND shown) {
    EXPECT_NE(Item(shown, 4041), HWND{0});
    EXPECT_EQ(Item(shown, 4310), HWND{0});
    Drive(driver, 129, [&](HWND found) {
      EXPECT_NE(found, shown);
      EXPECT_NE(Item(found, 4310), HWND{0});
      EXPECT_EQ(Item(found, 4041), HWND{0});
      search_open = true;
      PostClick(found, IDCANCEL);
    });
    EXPECT_EQ(search(0, 1, nullptr, nullptr), IDCANCEL);
    PostClick(shown, IDCANCEL);
  });
  EXPECT_EQ(digits(0, 31), IDCANCEL);
  EXPECT_TRUE(search_open);
  EXPECT_TRUE(driver.Unused().empty());
  dlclose(library);
  dlclose(diet);
}

TEST_F(ExportFrame, ASearchDialogThatCannotOpenEndsTheSearchLoop) {
  const SearchTemplatePutBack put_back;
  gui::RegisterDialogTemplate(129, "IDD_CLIENT_SEARCH", "DIALOG 129 IDD_CLIENT_SEARCH\nPOSITION 0 0 10 10\n");
  sink_.AnswerDialog(129, -1);
  EXPECT_EQ(SavenoSearch(0, 1, nullptr, nullptr), IDCANCEL);
}

}  // namespace
