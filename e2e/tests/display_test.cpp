// The result form's energy circle page as a counsellor uses it: after an analysis of two foods, the third
// page shows the circle, whose copy button puts its picture on the desktop's clipboard and whose print
// button prints it through the print dialog into a PDF of one page.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "client_steps.h"
#include "control_names.h"
#include "driver.h"
#include "pdf_text.h"

namespace {

using namespace e2e;

constexpr int kAnalysisButton = IDC_MENU_ANALYSIS, kMark = IDC_ANA_ANALYSIS_MARK, kList = IDC_ANA_LIST;
constexpr int kPrintCircle = IDC_ANA_PRINT_RELATION, kCopyCircle = IDC_ANA_COPY_RELATION;
constexpr const char kResultCaption[] = "Ergebnis f\xC3\xBCr ";

class EnergyCirclePage : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const std::string missing = MissingTools(); !missing.empty()) GTEST_SKIP() << "not installed: " << missing;
  }
};

const Window* TopStartingWith(const Listing& listing, const std::string& start) {
  for (const Window& w : listing.Windows())
    if (w.depth == 0 && w.visible && w.text.rfind(start, 0) == 0) return &w;
  return nullptr;
}

// A client with her data and a protocol of two foods, analysed: the result form on its first page.
void AnalysedProtocol(const XServer& x, Quillar& quillar) {
  const Listing data = NewClientInItsDataForm(quillar);
  const Window& form = *DataForm(data);
  for (const auto& [id, text] : {std::pair{IDC_CD_NAME, "Muster"},
                                 {IDC_CD_FIRST_NAME, "Erika"},
                                 {IDC_CD_HEIGHT, "1,65"},
                                 {IDC_CD_WEIGHT, "60"}}) {
    x.Click(data.Control(form, id)->rect);
    x.Type(text);
  }
  const Rect birthday = data.Control(form, IDC_CD_BIRTHDAY)->rect;
  x.Click(birthday.left + 8, birthday.CenterY());
  x.Type("15031980");
  x.Click(data.Control(form, IDC_CD_STREET)->rect);

  EnterFoodsByKey(x, quillar, {{"C100100", 150}, {"C100200", 150}});
  quillar.ClickControl("Men\xC3\xBC", kAnalysisButton);
  quillar.WaitFor(
      [](const Listing& l) {
        const Window* f = TopStartingWith(l, "Ergebnis f\xC3\xBCr Verzehr von Klient");
        return f && l.Control(*f, kMark) && !l.Control(*f, kMark)->text.empty() && l.Control(*f, kMark)->text != "0,0";
      },
      "the analysis form with its mark");
}

// The desktop's clipboard as a client of the scenario's X server sees it.
QImage ClipboardImage(const XServer& x) {
  setenv("DISPLAY", x.Display().c_str(), 1);
  static int argc = 3;
  static char program[] = "e2e", platform[] = "-platform", xcb[] = "xcb";
  static char* argv[] = {program, platform, xcb, nullptr};
  static auto* application = new QGuiApplication(argc, argv);
  QImage image;
  Eventually(
      [&] {
        application->processEvents();
        image = QGuiApplication::clipboard()->image();
        return !image.isNull();
      },
      Patience(5000));
  return image;
}

TEST_F(EnergyCirclePage, TheCircleIsCopiedAsAPictureAndPrintedOnOnePage) {
  XServer x;
  Quillar quillar(x, TestRoot("data"));
  AnalysedProtocol(x, quillar);
  Listing now = quillar.Current();
  const Window* list = now.Control(*TopStartingWith(now, kResultCaption), kList);
  ASSERT_NE(list, nullptr);
  x.Click(list->rect);
  x.Key("ctrl+Next");
  quillar.WaitFor(
      [](const Listing& l) { return TopStartingWith(l, "Ergebnis f\xC3\xBCr Analyse: Klient: ") != nullptr; },
      "page 1 of the result");
  // Page 1's list comes up as a window of its own; the key goes to it once the window manager gave it the
  // X focus and the program has taken that.
  const Listing front = quillar.WaitFor(
      [](const Listing& l) {
        for (const Window& w : l.Windows())
          if (w.depth == 0 && w.visible && w.text == "Ergebnis") return w.foreground;
        return false;
      },
      "page 1's list in front");
  unsigned long page1 = 0;
  for (const Window& w : front.Windows())
    if (w.depth == 0 && w.visible && w.text == "Ergebnis") page1 = w.x_window;
  x.WaitUntil([&] { return x.Focus() == page1; }, "the X focus on page 1's list");
  quillar.Settled();
  const auto page2 = [](const Listing& l) {
    const Window* f = TopStartingWith(l, kResultCaption);
    const Window* copy = f ? l.Control(*f, kCopyCircle) : nullptr;
    return copy && copy->visible && copy->enabled;
  };
  x.Key("ctrl+Next");
  quillar.WaitFor(page2, "page 2 with the circle's buttons");
  now = quillar.Settled();
  x.Screenshot(ShotName("page2"));

  const std::string caption = TopStartingWith(now, kResultCaption)->text;
  quillar.ClickControl(caption, kCopyCircle);
  const QImage copied = ClipboardImage(x);
  ASSERT_FALSE(copied.isNull()) << "a picture on the clipboard";
  EXPECT_GT(copied.width(), 100);
  EXPECT_GT(copied.height(), 100);
  const fs::path artifacts = x.Screenshot(ShotName("copied")).parent_path();
  copied.save(QString::fromStdString((artifacts / (ShotName("clipboard") + ".png")).string()));

  // The print dialog's PDF printer, as it comes up on a machine without a printer.
  const fs::path pdf = PrintThroughTheDialog(
      x, quillar, TestRoot("data"), [&] { quillar.ClickControl(caption, kPrintCircle); }, ShotName("print_dialog"));
  ASSERT_FALSE(pdf.empty());
  fs::copy_file(pdf, artifacts / (ShotName("circle") + ".pdf"), fs::copy_options::overwrite_existing);
  const std::string info = quillar_test::PdfToolOutput({"pdfinfo", pdf.string()});
  EXPECT_NE(info.find("Pages:           1\n"), std::string::npos) << info;
  const std::string text = quillar_test::PdfText(pdf.string());
  for (const char* legend : {"N\xC3\xA4hrstoffrelation", "Fett:", "Kohlenhydrate:", "Eiwei\xC3\x9F:",
                             "Org. S\xC3\xA4uren:", "Zuckeralkohole:", "Alkohol:"})
    EXPECT_NE(text.find(legend), std::string::npos) << legend << "\n" << text;
  // Every energy in the legend in kcal, the organic acids' small share too.
  for (std::size_t at = text.find("cal"); at != std::string::npos; at = text.find("cal", at + 1))
    EXPECT_TRUE(at > 0 && text[at - 1] == 'k') << text.substr(at < 20 ? 0 : at - 20, 40);
}

}  // namespace
