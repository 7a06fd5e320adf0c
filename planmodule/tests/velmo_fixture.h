#pragma once
// The plan module in the test's process: a data root with its templates and tables, two clients with a
// session each, the dialog driver as interaction sink, and the application started stand-alone.

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "brunok/clients.h"
#include "brunok/engine.h"
#include "brunok/plans.h"
#include "brunok/startup.h"
#include "common/arrays/chunk_buffer.h"
#include "common/numbers/quantity.h"
#include "common/numbers/settings_hooks.h"
#include "common/numbers/test_string.h"
#include "common/plan/velmo_main.h"
#include "framework/archive.h"
#include "framework/file.h"
#include "framework/host_path.h"
#include "gui_controls/control_messages.h"
#include "gui_controls/dialog_driver.h"
#include "gui_display/application.h"
#include "main_frame.h"
#include "root_at_start.h"
#include "tamsil/tamsil.h"
#include "velmo_app.h"
#include "velmo_doc.h"
#include "win/interaction.h"
#include "window/message_loop.h"

namespace velmo_test {

inline void Drain() {
  while (window::ProcessPendingWork() > 0) {
  }
}

// Food n of the demonstration table's first group (Gerste, Quinoa, ...); 999 is not in the table.
inline CFK Food(int number) {
  char ident[8];
  std::snprintf(ident, sizeof ident, "C1%03d00", number);
  CFK key;
  key.SetParts('B', "LS", ident, nullptr);
  return key;
}

inline CFK ClientKey(const char* number) {
  CFK key;
  key.SetParts('C', "A0", number, "0001");
  return key;
}

inline std::vector<BYTE> Archived(const CVelmoMain& plan) {
  CMemFile file;
  CArchive ar(&file, CArchive::store);
  ar << static_cast<const CObject*>(&plan);
  ar.Close();
  return file.Bytes();
}

// A plan of headlines, each with foods of the demonstration table.
inline std::unique_ptr<CVelmoMain> SomePlan(int headlines, int foods_each) {
  auto plan = std::make_unique<CVelmoMain>();
  for (int h = 0; h < headlines; ++h) {
    plan->AppendChain(new CPlanHeadlineItem(1, ("Tag " + std::to_string(h + 1)).c_str(), 0, 1));
    for (int f = 0; f < foods_each; ++f) {
      CFK food;
      food.SetParts('B', "LS", ("B10" + std::to_string(1001 + f)).c_str(), nullptr);
      auto* item = new CPlanFoodItem(food);
      item->m_dAmount = 10.0 * (f + 1);
      plan->AppendChain(item);
    }
  }
  return plan;
}

// The stored plan of a key as archive bytes (empty without one).
inline std::vector<BYTE> StoredBytes(const CFK& key) {
  CPlanHeader header;
  StoredPlanRead read(&header, &key);
  std::vector<BYTE> bytes;
  if (const CChunkBuffer* blocks = read.Blocks()) {
    CMemFile file;
    blocks->WriteToFile(file);
    bytes = file.Bytes();
  }
  return bytes;
}

inline void Store(const CFK& key, const CVelmoMain& plan) {
  const std::vector<BYTE> bytes = Archived(plan);
  CChunkBuffer buffer;
  buffer.Append(bytes.data(), static_cast<DWORD>(bytes.size()));
  CPlanHeader header;
  StoredPlanWrite write(&header, &key);
  ASSERT_TRUE(write.IsOpen());
  ASSERT_EQ(1, write.Write(&buffer));
}

// Rows straight into a table of the data root (SQL of the test's own; texts in UTF-8, as the tables keep
// them). A byte order serves the tables' text order.
inline void ExecuteInTable(LONG table, const char* sql) {
  char path[260] = {};
  KTGetTrueTableName(table, path);
  sqlite3* db = nullptr;
  ASSERT_EQ(SQLITE_OK, sqlite3_open(framework::HostPath(path).c_str(), &db));
  sqlite3_create_collation(db, "ansi", SQLITE_UTF8, nullptr, [](void*, int a, const void* x, int b, const void* y) {
    const int common = std::memcmp(x, y, static_cast<std::size_t>(std::min(a, b)));
    return common != 0 ? common : a - b;
  });
  EXPECT_EQ(SQLITE_OK, sqlite3_exec(db, sql, nullptr, nullptr, nullptr)) << sqlite3_errmsg(db);
  sqlite3_close(db);
}

inline std::string ExportFolder() {
  char folder[260] = {};
  KTGetAliasPath(":EXPORT:", folder);
  return framework::HostPath(folder);
}

// Every test starts on the data root as the program's start left it, also when the program's tests run
// one after another in one process, with the settings read from it again.
inline void RootAsAtTheStart() {
  if (!quillar_test::RootAsAtTheStart()) return;
  KTReadIniFiles();
  KTReadIniFilesPlan();
}

// The help of a topic installed as its page, with a viewer of the test's own on the path that notes the
// page it is given; the path is given back at the end.
class RecordingHelpViewer {
 public:
  explicit RecordingHelpViewer(LONG topic) : path_(std::getenv("PATH") ? std::getenv("PATH") : "") {
    char help_file[260] = {};
    KTGetTrueTableName(11200000, help_file);
    std::string folder = framework::HostPath(help_file);
    folder.erase(folder.rfind('.'));
    std::filesystem::create_directories(folder);
    page_ = folder + "/" + std::to_string(IDH(topic)) + ".html";
    std::FILE* page = std::fopen(page_.c_str(), "w");
    if (page) std::fclose(page);
    const std::string bin = folder + "/viewer-bin";
    std::filesystem::create_directories(bin);
    record_ = bin + "/opened.txt";
    std::filesystem::remove(record_);
    const std::string viewer = bin + "/xdg-open";
    if (std::FILE* script = std::fopen(viewer.c_str(), "w")) {
      std::fprintf(script, "#!/bin/sh\necho \"$1\" >> '%s'\n", record_.c_str());
      std::fclose(script);
    }
    std::filesystem::permissions(viewer, std::filesystem::perms::owner_all);
    ::setenv("PATH", (bin + ":/usr/bin:/bin").c_str(), 1);
  }
  ~RecordingHelpViewer() { ::setenv("PATH", path_.c_str(), 1); }
  const std::string& Page() const { return page_; }
  // The pages the viewer was given, once it has noted as many (waits at most five seconds).
  std::vector<std::string> Opened(std::size_t count) const {
    std::vector<std::string> pages;
    for (int i = 0; i < 500; ++i) {
      pages.clear();
      if (std::FILE* in = std::fopen(record_.c_str(), "r")) {
        char line[1024];
        while (std::fgets(line, sizeof line, in)) pages.push_back(std::string(line, std::strcspn(line, "\n")));
        std::fclose(in);
      }
      if (pages.size() >= count) break;
      ::usleep(10000);
    }
    return pages;
  }

 private:
  std::string path_, page_, record_;
};

class VelmoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RootAsAtTheStart();
    gui::EnsureApplication();
    gui::RegisterStandardControls();
    InstallSettingsAmountHooks();  // as the program's start does
    KTSetEndOnBDEError(0);
    ASSERT_EQ(1, KLBDEInit(1, 1));
    BrunokInstallTemplates();
    ASSERT_EQ(1, BrunokCreateMissingTables());
    for (int i = 0; i < 2; ++i) {
      CFK key;
      key.SetParts('C', "A0", "", nullptr);
      ASSERT_EQ(1, BrunokNewClient(&key, 1));
      clients_.push_back(key);
    }
  }
  void TearDown() override {
    SetAmountCheckHooks(AmountCheckHooks());
    CQuantity::SetCalorieQuery(nullptr);
    if (app_) {
      if (app_->m_pMainWnd) app_->m_pMainWnd->DestroyWindow();
      Drain();
      app_->ExitInstance();
      app_.reset();
    }
    KLBDEExit();
    // The start made the export folder the working folder; the next test in the process starts where this
    // one did.
    std::error_code ignored;
    std::filesystem::current_path(working_folder_, ignored);
    EXPECT_TRUE(driver_.Unused().empty()) << "a scripted dialog never opened";
  }
  void Start(const std::string& line = "") {
    app_ = std::make_unique<CVelmoApp>();
    app_->ParseCommandLine(line);
    ASSERT_TRUE(app_->InitInstance());
    Drain();
  }
  CVelmoDoc& Doc() { return *app_->Document(); }
  CMainFrame& Frame() { return *dynamic_cast<CMainFrame*>(app_->m_pMainWnd); }
  void Command(UINT id) {
    Frame().SendMessage(WM_COMMAND, id, 0);
    Drain();
  }
  // Started, the client's plan opened through the client choice and edited: a headline appended. The
  // edited plan's archive.
  std::vector<BYTE> OpenAndEdit(const CFK& client) {
    Start();
    ChooseInDialog(client);
    Command(ID_FILE_OPEN);
    Doc().m_plan.Plan()->AppendChain(new CPlanHeadlineItem(1, "Neu", 0, 1));
    Doc().SetModifiedFlag(TRUE);
    return Archived(*Doc().m_plan.Plan());
  }
  // The client choice answered with the line of the key.
  void ChooseInDialog(const CFK& key) {
    driver_.Expect(118).Then([key](HWND dialog) {
      const HWND list = ::GetDlgItem(dialog, 4046);
      const int count = static_cast<int>(::SendMessage(list, LB_GETCOUNT, 0, 0));
      for (int i = 0; i < count; ++i) {
        char line[256] = {};
        ::SendMessage(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(line));
        if (std::string(line).rfind(key.GetDisplayTextWithIdent().str(), 0) == 0)
          ::SendMessage(list, LB_SETCURSEL, static_cast<WPARAM>(i), 0);
      }
      ::PostMessage(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
      window::DoModal(dialog);
    });
  }

  std::vector<CFK> clients_;
  const std::filesystem::path working_folder_ = std::filesystem::current_path();
  std::unique_ptr<CVelmoApp> app_;
  gui::DialogDriver driver_;
  win::ScopedInteractionSink scoped_{driver_};
};

}  // namespace velmo_test
