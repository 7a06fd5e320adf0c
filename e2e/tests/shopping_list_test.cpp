// The shopping list of a client's plan in the plan module velmo started on its own: three foods inserted by
// key, F8 opens the list, the rounding button R2 and the group switch change it, "Kopieren" puts it on the
// desktop's clipboard, and Ctrl+W hands the plan without recipes to the office program as the plan letter
// (11), which a recorder standing in for the office program notes.

#include <gtest/gtest.h>

#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <chrono>
#include <fstream>
#include <sstream>
#include <string>

#include "client_steps.h"
#include "control_names.h"
#include "driver.h"
#include "plan_steps.h"

namespace {

using namespace e2e;

constexpr int kPlanGrid = 1, kGridEditor = 237;
constexpr const char* kInsertByKey = "Lebensmittelschl\xC3\xBCssel";
constexpr const char* kFrame = "Quillar - Quillar - Plan";
constexpr const char* kListCaption = "Einkaufsliste f\xC3\xBCr Plan ";

class ShoppingList : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const std::string missing = MissingTools(); !missing.empty()) GTEST_SKIP() << "not installed: " << missing;
  }
};

const Window* TopStartingWith(const Listing& listing, const std::string& start) {
  for (const Window& w : listing.Windows())
    if (w.parent < 0 && w.visible && w.text.rfind(start, 0) == 0) return &w;
  return nullptr;
}

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The desktop's clipboard text as a client of the scenario's X server sees it.
std::string ClipboardText(const XServer& x) {
  setenv("DISPLAY", x.Display().c_str(), 1);
  static int argc = 3;
  static char program[] = "e2e", platform[] = "-platform", xcb[] = "xcb";
  static char* argv[] = {program, platform, xcb, nullptr};
  static auto* application = new QGuiApplication(argc, argv);
  std::string text;
  Eventually(
      [&] {
        application->processEvents();
        text = QGuiApplication::clipboard()->text().toStdString();
        return !text.empty();
      },
      Patience(5000));
  return text;
}

void InsertByKey(const XServer& x, Quillar& velmo, const std::string& key) {
  x.Key("F4");
  velmo.WaitForKeyboard(kInsertByKey);
  x.Type(key);
  velmo.WaitFor([](const Listing& now) { return now.TopLevel(kInsertByKey) == nullptr; }, "the food inserted");
}

TEST_F(ShoppingList, F8ShowsTheListItsButtonsChangeItAndCtrlWStartsThePlanLetter) {
  XServer x;
  const fs::path root = TestRoot("data");
  {
    XServer bare;
    Quillar shell(bare, root);
    NewClientInTheManagementForm(shell);
  }
  // The office program: a recorder of the documents it is started with.
  const fs::path record = root / "word_starts.txt";
  const fs::path script = root / "data" / "WINWORD" / "WINWORD.EXE";
  fs::create_directories(script.parent_path());
  std::ofstream(script) << "#!/bin/sh\nbasename \"$1\" >> \"" << record.string() << "\"\n";
  fs::permissions(script, fs::perms::owner_all);

  Quillar velmo(x, root, "velmo.txt", "velmo");
  Listing l = velmo.WaitForWindow(kFrame);
  const Window* frame = l.TopLevel(kFrame);
  ASSERT_NE(nullptr, frame);
  x.Click(frame->rect.CenterX(), frame->rect.CenterY());
  x.Key("ctrl+o");
  velmo.WaitForWindow("Auswahl eines Klienten");
  x.Key("Return");
  l = velmo.WaitFor([](const Listing& now) { return FrameWithClient(now) != nullptr; }, "the client's plan");
  const Window* grid = l.Control(*FrameWithClient(l), kPlanGrid);
  ASSERT_NE(nullptr, grid);
  x.Click(grid->rect.CenterX(), grid->rect.CenterY());
  for (const char* key : {"bLsC100100", "bLsE200220", "bLsE200200"}) InsertByKey(x, velmo, key);
  // The amounts, column seven, typed row by row from the first: Return takes one and goes on below.
  x.Key("ctrl+Home");
  x.Key("Home");
  for (int i = 0; i < 6; ++i) x.Key("Right");
  for (const char* grams : {"120", "60", "347"}) {
    x.Type(grams);
    x.Key("Return");
  }
  x.Key("Escape");
  velmo.WaitFor(
      [](const Listing& now) {
        const Window* frame = FrameWithClient(now);
        return frame && !now.Control(*frame, kGridEditor);
      },
      "the amounts taken");
  x.Screenshot(ShotName("plan"));

  x.Key("F8");
  l = velmo.WaitFor([](const Listing& now) { return TopStartingWith(now, kListCaption) != nullptr; },
                    "the shopping list");
  const std::string caption = TopStartingWith(l, kListCaption)->text;
  const Window* count = l.Control(caption, IDC_SHOP_COUNT);
  ASSERT_NE(nullptr, count);
  EXPECT_EQ(0u, count->text.rfind("Anzahl: ", 0)) << l.Text();
  EXPECT_NE("Anzahl: 0 LM f\xC3\xBCr", count->text) << l.Text();
  x.Screenshot(ShotName("list"));

  velmo.ClickControl(caption, IDC_SHOP_R2);
  velmo.WaitFor(
      [&](const Listing& now) {
        const Window* r2 = now.Control(caption, IDC_SHOP_R2);
        return r2 && !r2->enabled;
      },
      "R2 taken");
  velmo.ClickControl(caption, IDC_SHOP_GROUPS);
  x.Screenshot(ShotName("rounded-without-groups"));
  velmo.ClickControl(caption, IDC_SHOP_COPY);
  const std::string copied = ClipboardText(x);
  EXPECT_EQ(0u, copied.rfind("C 01 ", 0)) << copied;
  EXPECT_NE(std::string::npos, copied.find("Einkaufsliste")) << copied;
  // Summarized: the boiled and the raw duck egg bought as the raw one, rounded up to R2's 50 g; barley as
  // itself.
  EXPECT_NE(std::string::npos, copied.find("Entenei, roh\t450\tg")) << copied;
  EXPECT_NE(std::string::npos, copied.find("Gerste\t")) << copied;
  EXPECT_EQ(std::string::npos, copied.find("  Eier")) << "no group lines after the switch: " << copied;

  velmo.ClickControl(caption, IDOK);
  velmo.WaitFor([](const Listing& now) { return TopStartingWith(now, kListCaption) == nullptr; }, "the list closed");
  x.Key("ctrl+w");
  Eventually([&] { return !ReadAll(record).empty(); }, Patience(15000));
  // The shipped plan letter goes out merged, as "K1PLAN <client>.docx".
  EXPECT_EQ(0u, ReadAll(record).rfind("K1PLAN", 0)) << ReadAll(record);
  EXPECT_NE(std::string::npos, ReadAll(root / "config" / "Quillar1.INI").find("word letter number=11"));
  x.Screenshot(ShotName("after-word"));
}

}  // namespace
