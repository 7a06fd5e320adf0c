// The menu's analysis and optimisation runs: the real planner stand-in started through its batch file,
// the menu's watch of it on the manual clock, and the result form that opens once it has ended.

#include "runs/planner_runs.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <QEvent>
#include <QImage>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "../../fuzzy/tests/demonstration_modules.h"
#include "../../fuzzy/tests/memory_canvas.h"
#include "analysis/ana_buttons.h"
#include "analysis/ana_dlg.h"
#include "brunok/clients.h"
#include "brunok/clipboard.h"
#include "brunok/consumption.h"
#include "brunok/nutrients.h"
#include "brunok/own_foods.h"
#include "brunok/planner.h"
#include "brunok/plot_values.h"
#include "brunok/search_tables.h"
#include "brunok/sessions.h"
#include "chart_points.h"
#include "common/layout/beam_drawing.h"
#include "controls/form_button.h"
#include "forms_dialog_ids.h"
#include "forms_fixture.h"
#include "gui/printing.h"
#include "gui/surface.h"
#include "gui_display/clipboard.h"
#include "gui_display/display_host.h"
#include "gui_display/global_memory_limit.h"
#include "gui_display/input.h"
#include "ingredient_recipes.h"
#include "library/form_app.h"
#include "lintra/lintra.h"
#include "menu/menu_dlg.h"
#include "morvax/morvax.h"
#include "office_text.h"
#include "pdf_text.h"
#include "pelgra/pelgra.h"
#include "planner_stand_in.h"
#include "result_window/result_window.h"
#include "tamsil/tamsil.h"
#include "templates/demonstration_food_table.h"
#include "test_paths.h"
#include "win/codepage.h"
#include "zentor/zentor.h"

namespace {

namespace fs = std::filesystem;

// The newest PDF of the print folder and how many there are.
std::pair<std::string, std::size_t> NewestPdf() {
  std::string newest;
  std::size_t count = 0;
  const fs::path folder = gui::PrintFolder().str();
  if (!fs::exists(folder)) return {newest, count};
  for (const auto& entry : fs::directory_iterator(folder)) {
    if (entry.path().extension() != ".pdf") continue;
    ++count;
    if (newest.empty() || entry.last_write_time() > fs::last_write_time(newest)) newest = entry.path().string();
  }
  return {newest, count};
}

using planner_stand_in::Opt;

// A woman's balanced day of the demonstration foods, rated high.
const std::vector<std::pair<const char*, double>> kBalancedDay = {
    {"C300200", 120}, {"C200100", 60},  {"H100200", 70},  {"H100100", 50},  {"M100100", 450},
    {"E100100", 50},  {"G100300", 120}, {"G200400", 100}, {"F200100", 120}, {"N100400", 25},
    {"N100300", 25},  {"Q101100", 20},  {"F700400", 1000}};

// An amount with its unit, in the unit's base (grams, joules, calories); the dimension empty for an
// unknown unit. The result file writes "myg" for micrograms and "k" for kilocalories.
struct Amount {
  std::string dimension;
  double value = 0;
};

Amount AmountOf(double number, const std::string& unit) {
  static const std::map<std::string, std::pair<std::string, double>> kUnits = {
      {"kg", {"g", 1e3}},     {"g", {"g", 1}},        {"mg", {"g", 1e-3}},   {"myg", {"g", 1e-6}},
      {"\xB5g", {"g", 1e-6}}, {"ng", {"g", 1e-9}},    {"kJ", {"J", 1e3}},    {"MJ", {"J", 1e6}},
      {"k", {"cal", 1e3}},    {"kcal", {"cal", 1e3}}, {"Mcal", {"cal", 1e6}}};
  const auto it = kUnits.find(unit);
  if (it == kUnits.end()) return {};
  return {it->second.first, number * it->second.second};
}

// A shown number: decimal comma, perhaps after the limit's "< "; NaN for no number.
double ShownNumber(std::string text) {
  if (text.rfind("< ", 0) == 0) text.erase(0, 2);
  for (char& c : text)
    if (c == ',') c = '.';
  char* end = nullptr;
  const double number = std::strtod(text.c_str(), &end);
  return text.empty() || *end ? std::nan("") : number;
}

// The analysis of one "IS" line of the result file: the reference, the amount and the rating.
struct NutrientLine {
  std::string code;
  Amount reference;
  Amount amount;
  double rating = 0;
};

std::vector<NutrientLine> NutrientLines(const fs::path& file) {
  std::vector<NutrientLine> lines;
  std::ifstream in(file);
  std::string text;
  const auto value = [](const std::string& field) {
    std::size_t end = 0;
    const double number = std::stod(field, &end);
    return AmountOf(number, field.substr(end));
  };
  while (std::getline(in, text)) {
    if (text.rfind("IS ", 0) != 0) continue;
    std::istringstream fields(text.substr(3));
    NutrientLine line;
    std::string reference, amount;
    fields >> line.code >> reference;
    if (reference == "<") fields >> reference;
    fields >> amount >> line.rating;
    line.reference = value(reference);
    line.amount = value(amount);
    lines.push_back(line);
  }
  return lines;
}

// The result table's columns by their kind.
constexpr int kReferenceNumber = 38, kReferenceUnit = 54, kAmountNumber = 33, kAmountUnit = 49, kRating = 65;

// The texts the result display's table shows for each nutrient's own row (its first presentation), by
// column kind: the table's rows without the group headings follow the model's rows.
std::map<std::string, std::map<int, std::string>> ShownNutrientRows(HWND display) {
  std::map<std::string, std::map<int, std::string>> shown;
  const auto* window = static_cast<CKDDisplayAnalysisOptimizationDialog*>(CWnd::FromHandle(display));
  if (!window || !window->model()) return shown;
  const CKDDisplayAnalysisOptimization& model = *window->model();
  std::size_t next = 0;
  for (const auto& row : model.m_rows) {
    if (row->group) continue;
    while (next < model.rows().size() && model.rows()[next]->definition.m_code == "XGP") ++next;
    if (next == model.rows().size()) break;
    const CKDResultRow& nutrient = *model.rows()[next++];
    if (nutrient.presentation != 0) continue;
    auto& texts = shown[nutrient.definition.m_code.c_str()];
    for (std::size_t column = 0; column < row->cells.size() && column < model.column_ids().size(); ++column)
      if (row->cells[column])
        texts[static_cast<int>(model.column_ids()[column] & 0xFF)] = row->cells[column]->text.c_str();
  }
  return shown;
}

// The texts of the form's shown buttons that are not whole where they are drawn: a caption line or the
// shortcut label beyond the face, or a line that runs into the label, each measured in its own font.
std::vector<std::string> CrowdedButtonTexts(HWND form) {
  std::vector<std::string> faults;
  for (const FormButtonRow& row : AnalysisButtons()) {
    const HWND window = ::GetDlgItem(form, row.id);
    if (!window || !::IsWindowVisible(window)) continue;
    auto* button = dynamic_cast<CFormButton*>(CWnd::FromHandle(window));
    if (!button) continue;
    RECT face{};
    ::GetClientRect(window, &face);
    CClientDC dc(window);
    const CFormButton::TextPlaces places = button->PlaceTexts(dc, CSize(face.right, face.bottom));
    const CRect inside(1, 1, face.right - 1, face.bottom - 1);
    const auto within = [&](const CRect& r) {
      return r.left >= inside.left && r.top >= inside.top && r.right <= inside.right && r.bottom <= inside.bottom;
    };
    if (button->ShortcutText() && !within(places.label))
      faults.push_back(std::to_string(row.id) + " label " + button->ShortcutText() + " beyond the face");
    // The face's symbol leaves the label's place to the label: only the face colour there.
    CBitmap bitmap;
    CDC memory;
    if (button->ShortcutText() && bitmap.LoadBitmap((std::string(row.faces) + "_UP").c_str()) &&
        memory.CreateCompatibleDC(&dc)) {
      CBitmap* old = memory.SelectObject(&bitmap);
      std::string covered;
      for (int y = std::max(2, static_cast<int>(places.label.top)); y < places.label.bottom && covered.empty(); ++y)
        for (int x = std::max(2, static_cast<int>(places.label.left)); x < places.label.right; ++x)
          if ((memory.GetPixel(x, y) & 0xFFFFFF) != 0xC0C0C0) {
            covered = std::to_string(x) + "," + std::to_string(y);
            break;
          }
      memory.SelectObject(old);
      if (!covered.empty())
        faults.push_back(std::to_string(row.id) + " label " + button->ShortcutText() + " over the symbol at " +
                         covered + " (label to " + std::to_string(places.label.right) + "," +
                         std::to_string(places.label.bottom) + ")");
    }
    for (std::size_t i = 0; i < places.lines.size(); ++i) {
      const CRect& r = places.lines[i];
      const std::string line = std::to_string(row.id) + " \"" + button->CaptionLines()[i] + "\" at " +
                               std::to_string(r.left) + "," + std::to_string(r.top) + "-" + std::to_string(r.right) +
                               "," + std::to_string(r.bottom) + " in " + std::to_string(face.right) + "x" +
                               std::to_string(face.bottom);
      CRect common;
      if (!within(places.lines[i])) faults.push_back(line + " beyond the face");
      if (button->ShortcutText() && common.IntersectRect(places.lines[i], places.label))
        faults.push_back(line + " under the label " + button->ShortcutText() + " to " +
                         std::to_string(places.label.right) + "," + std::to_string(places.label.bottom));
    }
  }
  return faults;
}

// The headings and cells of the result table's fixed columns that are wider, in the font, than the cell of
// the layout they are drawn in (a joined heading spans its pair).
std::vector<std::string> CutTexts(const CKDDisplayAnalysisOptimization& model, const CPlotLayout& layout, CDC& dc,
                                  CFont* font, double margin_scale) {
  std::vector<std::string> faults;
  CFont* old = dc.SelectObject(font);
  // A cell from the first column's left edge to the last column's right line, as the table draws it: the
  // columns stand side by side, each as wide as the layout says.
  const auto width = [&](std::size_t first, std::size_t last) {
    int sum = 0;
    for (std::size_t c = first; c <= last; ++c) sum += static_cast<int>(layout.m_widths[c]);
    return sum - layout.m_lineWidth;
  };
  const auto fits = [&](const CString& text, int cell, WORD margin) {
    const int inset = static_cast<int>(margin * margin_scale);
    return dc.GetTextExtent(text).cx <= cell - 2 * inset;
  };
  for (std::size_t c = 0; c < layout.m_widths.size(); ++c) {
    if (layout.m_flags[c] & CPlotLayout::kRelative) continue;
    const CTextCell* heading = c < model.m_headings.size() ? model.m_headings[c].get() : nullptr;
    if (!heading) continue;
    const bool joined = c > 0 && (layout.m_flags[c] & CPlotLayout::kJoined);
    if (!heading->painter && !fits(heading->text, width(joined ? c - 1 : c, c), heading->heading_margin))
      faults.push_back(std::string("heading \"") + heading->text.c_str() + "\"");
    for (const auto& row : model.m_rows) {
      if (!row || row->group || c >= row->cells.size() || !row->cells[c]) continue;
      const CTextCell& cell = *row->cells[c];
      if (!cell.painter && !fits(cell.text, width(c, c), heading->body_margin))
        faults.push_back(std::string("cell \"") + cell.text.c_str() + "\"");
    }
  }
  dc.SelectObject(old);
  return faults;
}

// The texts the result display cuts on the screen.
std::vector<std::string> CutDisplayTexts(HWND display) {
  const auto* window = static_cast<CKDDisplayAnalysisOptimizationDialog*>(CWnd::FromHandle(display));
  if (!window || !window->model() || !window->model()->m_layout) return {"no result display"};
  const CKDDisplayAnalysisOptimization& model = *window->model();
  CClientDC dc(display);
  return CutTexts(model, *model.m_layout, dc, model.m_layout->m_font, model.m_marginScale);
}

// The texts the last print of the result cut on paper: its page layout measured in the print's font, Arial
// of 4 mm, with the cell margins in quarter millimetres.
std::vector<std::string> CutPrintedTexts(const CKDDisplayAnalysisOptimization& model) {
  CDC dc;
  dc.Attach(gui::CreatePrinterDC(PrinterChoice{}));
  const double py = static_cast<double>(dc.GetDeviceCaps(VERTRES)) / std::max(1, dc.GetDeviceCaps(VERTSIZE));
  CFont font;
  font.CreateFont(static_cast<int>(4 * py), 0, 0, 0, FW_DONTCARE, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Arial");
  std::vector<std::string> faults = CutTexts(model, model.m_pageLayout, dc, &font, 0.25 * py);
  if (model.m_pageLayout.m_widths.size() < 3) faults.push_back("no page layout");
  dc.DeleteDC();
  return faults;
}

class PlannerRunsTest : public ShellFormsTest {
 protected:
  void SetUp() override {
    ShellFormsTest::SetUp();
    ASSERT_NO_FATAL_FAILURE(OpenDatabase());
    ASSERT_EQ(0, Brunok_Init_BLSKURZ(0));
    InstallMenuDialog();
    InstallPlannerRuns();
    InstallAnalysisForm();
    TheFormApp().InitInstance();
    ASSERT_NO_FATAL_FAILURE(ShowShellFrame(0, 0, 1400, 900));
    OpenMenu();
    menu_ = dynamic_cast<CMenuDlg*>(Forms().menu);
    ASSERT_NE(nullptr, menu_);
    key_.SetParts('C', "A0", nullptr, nullptr);
    ASSERT_EQ(1, BrunokNewClient(&key_, 1));
    ClientDataRecord record;
    record.Surname = "Muster";
    record.SurnameChanged = 1;
    record.PlanningDays = 7;
    record.PlanningDaysChanged = 1;
    record.Persons = 1;
    record.PersonsChanged = 1;
    morvax_test::SetDemonstrationPerson(record);
    ASSERT_EQ(1, BrunokClientPutData(&key_, &record, 3));
    Eat({{"C100100", 100}, {"C100200", 50}, {"C100300", 80}, {"C100400", 120}});
    planner_stand_in::Install();
    KTSetClient2(&key_);
    KTWriteIniClient2();
    KTSetGV(0);
    KTWriteIniWasGV();
    previous_clock_ = window::SetClock(&clock_);
  }
  void TearDown() override {
    window::SetClock(previous_clock_);
    std::error_code ignored;
    fs::remove(Opt("hold"), ignored);
    fs::remove(Opt("go"), ignored);
    KDFuzzyDietFileRemEsser(&Forms().diet_holder);
    CloseShell();
  }

  void Eat(const std::vector<std::pair<const char*, double>>& foods) { planner_stand_in::Eat(key_, foods); }

  void Press(int id) {
    ::SendMessage(menu_->m_hWnd, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                  static_cast<LPARAM>(::GetDlgItem(menu_->m_hWnd, id)));
    Pump();
  }
  // One expiry of the watch.
  void Tick(int times = 1) {
    for (int i = 0; i < times; ++i) {
      clock_.Advance(static_cast<int>(kPlannerWatchMs));
      Pump();
    }
  }
  static bool Ended(long child) {
    std::ifstream stat("/proc/" + std::to_string(child) + "/stat");
    std::string line;
    if (!std::getline(stat, line)) return true;
    const std::size_t name_end = line.rfind(')');
    return name_end == std::string::npos || name_end + 2 >= line.size() || line[name_end + 2] == 'Z' ||
           line[name_end + 2] == 'X';
  }
  static bool WaitUntil(const std::function<bool()>& done) {
    for (int i = 0; i < 600 && !done(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    return done();
  }
  // The next planner waits for LetThePlannerGo, so that its run is still watched when the press returns.
  static void HoldThePlanner() {
    std::error_code ignored;
    fs::remove(Opt("go"), ignored);
    std::ofstream(Opt("hold")) << "";
  }
  // "Analyse" pressed with the planner held; child is the planner's process.
  void PressHeldAnalysis(long& child) {
    HoldThePlanner();
    Press(IDC_MENU_ANALYSIS);
    const PlannerRun* run = WatchedPlannerRun();
    ASSERT_NE(nullptr, run);
    child = run->block->plannerProcess;
    ASSERT_GT(child, 0);
  }
  // "Analyse" pressed and the planner run to its end: the analysis form it opened, or none.
  CAnaDlg* RunAnalysis() {
    Press(IDC_MENU_ANALYSIS);
    Tick();
    if (!WaitUntil([] { return !fs::exists(Opt("QUILWAIT.TXT")); })) return nullptr;
    Tick();
    return Form(FormSlot::kAnalysis);
  }
  void LetThePlannerGo() {
    std::ofstream(Opt("go")) << "";
    ASSERT_TRUE(WaitUntil([] { return !fs::exists(Opt("QUILWAIT.TXT")); })) << "the planner did not end";
  }
  bool FrameEnabled() { return ::IsWindowEnabled(frame_.m_hWnd) != 0; }
  bool ButtonEnabled(int id) { return ::IsWindowEnabled(::GetDlgItem(menu_->m_hWnd, id)) != 0; }
  CAnaDlg* Form(FormSlot slot) { return dynamic_cast<CAnaDlg*>(Slot(slot).form); }
  std::string LastStatus() const { return frame_.status.empty() ? std::string() : frame_.status.back(); }

  static void Screenshot(HWND window, const char* name) {
    fs::create_directories(quillar_test::kArtifacts);
    Pump();
    EXPECT_TRUE(gui::SaveWindowImage(window, (std::string(quillar_test::kArtifacts) + "/" + name).c_str()));
  }

  CFK key_;
  CMenuDlg* menu_ = nullptr;
  window::ManualClock clock_;
  window::Clock* previous_clock_ = nullptr;
};

}  // namespace

TEST_F(PlannerRunsTest, TheWatchCountsTheHalfSecondsThenTheAnalysisFormListsTheFoods) {
  std::ofstream(Opt("hold")) << "";
  Press(IDC_MENU_ANALYSIS);
  ASSERT_NE(nullptr, WatchedPlannerRun());
  EXPECT_TRUE(fs::exists(Opt("QUILWAIT.TXT")));
  EXPECT_FALSE(FrameEnabled());
  EXPECT_FALSE(ButtonEnabled(IDC_MENU_ANALYSIS));
  EXPECT_FALSE(ButtonEnabled(IDC_MENU_CLIENTS));
  Tick(12);
  EXPECT_EQ("Analysemodul arbeitet seit 6,0 sec..", LastStatus());
  Tick();
  EXPECT_EQ("Analysemodul arbeitet seit 6,5 sec..", LastStatus());
  EXPECT_EQ(nullptr, Form(FormSlot::kAnalysis));

  ASSERT_NO_FATAL_FAILURE(LetThePlannerGo());
  Tick();
  EXPECT_EQ(nullptr, WatchedPlannerRun());
  EXPECT_TRUE(FrameEnabled());
  EXPECT_TRUE(ButtonEnabled(IDC_MENU_ANALYSIS));
  CAnaDlg* form = Form(FormSlot::kAnalysis);
  ASSERT_NE(nullptr, form);
  EXPECT_TRUE(sink_.unexpected().empty()) << sink_.unexpected().front();
  ASSERT_EQ(4, form->List()->GetRowCount());
  for (int row = 0; row < 4; ++row)
    EXPECT_NE(-1, form->List()->GetCellText(0, row).Find(("C100" + std::to_string(row + 1) + "00").c_str())) << row;

  // The mark as the text library formats the file's "PW" field.
  std::ifstream result(Opt("ESSER.BO"));
  std::string line;
  while (std::getline(result, line) && line.rfind("PW", 0) != 0) {
  }
  ASSERT_EQ(0u, line.rfind("PW", 0));
  CString field(line.substr(3, 12).c_str());
  field.Trim();
  char mark[32] = {};
  KTFormatKestil(mark, field.c_str());
  EXPECT_EQ(CString(mark), form->Controls().Text(IDC_ANA_ANALYSIS_MARK));
  for (const int id : {IDC_ANA_OPTIMISATION_MARK, IDC_ANA_OPTIMISATION_ICON, IDC_ANA_HAMMING,
                       IDC_ANA_OPTIMISATION_LABEL, IDC_ANA_OPTIMISATION_ALLERGY, IDC_ANA_COPY_SESSION})
    EXPECT_FALSE(form->Controls().IsVisible(id)) << id;
  EXPECT_NE(0, form->Controls().Text(IDC_ANA_CLIENT).Find("Zeitraum: 7 Tage, 1 Person"));
  Screenshot(form->m_hWnd, "analysis_page0.png");

  form->RunCommand(IDC_ANA_NEXT);
  Pump();
  EXPECT_EQ(1, form->Page());
  EXPECT_TRUE(form->Controls().IsVisible(IDC_ANA_PREVIOUS));
  EXPECT_FALSE(form->Controls().IsVisible(IDC_ANA_NEXT)) << "no relation page without its window";
  EXPECT_FALSE(form->Controls().IsVisible(IDC_ANA_COPY));
  Screenshot(form->m_hWnd, "analysis_page1.png");
  // The result display stands over the form as its own window.
  const HWND display = KTGetDlgHwndForAnaOpt();
  ASSERT_TRUE(::IsWindow(display));
  EXPECT_TRUE(::IsWindowVisible(display));
  Screenshot(display, "analysis_page1_display.png");
  // The tiny protocol rates most nutrients near 0: their bars reach out into the red band.
  const QImage shown = gui::ComposeWindow(display);
  bool red = false, green = false;
  for (int y = 0; y < shown.height(); ++y)
    for (int x = 0; x < shown.width(); ++x) {
      const QRgb pixel = shown.pixel(x, y) & 0xFFFFFF;
      red = red || pixel == 0xFF0000;
      green = green || pixel == 0x00FF00;
    }
  EXPECT_TRUE(red && green) << "the bars take the colours of their bands";
  // Each nutrient line of the file has its row: reference and amount to the three digits shown, the
  // rating to its two (below 0.01 it shows as 0).
  const std::vector<NutrientLine> lines = NutrientLines(Opt("ESSER.BO"));
  const auto rows = ShownNutrientRows(display);
  ASSERT_GE(lines.size(), 30u) << "the nutrients the demonstration file rates";
  EXPECT_EQ(lines.size(), rows.size());
  const auto same = [](const Amount& shown, const Amount& written) {
    return !shown.dimension.empty() && shown.dimension == written.dimension &&
           std::abs(shown.value - written.value) <= 0.005 * std::abs(written.value);
  };
  for (const NutrientLine& line : lines) {
    SCOPED_TRACE(line.code);
    const auto found = rows.find(line.code);
    ASSERT_NE(rows.end(), found) << "no row";
    auto texts = found->second;
    const Amount reference = AmountOf(ShownNumber(texts[kReferenceNumber]), texts[kReferenceUnit]);
    const Amount amount = AmountOf(ShownNumber(texts[kAmountNumber]), texts[kAmountUnit]);
    EXPECT_TRUE(same(reference, line.reference)) << texts[kReferenceNumber] << " " << texts[kReferenceUnit];
    EXPECT_TRUE(same(amount, line.amount)) << texts[kAmountNumber] << " " << texts[kAmountUnit];
    EXPECT_NEAR(line.rating < 0.01 ? 0 : line.rating, ShownNumber(texts[kRating]), 0.0051) << texts[kRating];
  }
  form->RunCommand(IDC_ANA_PREVIOUS);
  EXPECT_EQ(0, form->Page());
  EXPECT_TRUE(form->Controls().IsVisible(IDC_ANA_COPY));
  EXPECT_FALSE(form->Controls().IsVisible(IDC_ANA_OPTIMISATION_MARK));

  // Pressed again with nothing changed, the button only brings the form to the front.
  Press(IDC_MENU_ANALYSIS);
  EXPECT_EQ(nullptr, WatchedPlannerRun());
  EXPECT_EQ(form, Form(FormSlot::kAnalysis));
}

TEST_F(PlannerRunsTest, WithTheRelationWindowInstalledPage2ShowsItsPanelOverTheForm) {
  InstallRelationPage();
  Press(IDC_MENU_ANALYSIS);
  Tick();
  ASSERT_NO_FATAL_FAILURE(LetThePlannerGo());
  Tick();
  CAnaDlg* form = Form(FormSlot::kAnalysis);
  ASSERT_NE(nullptr, form);
  form->RunCommand(IDC_ANA_NEXT);
  Pump();
  ASSERT_TRUE(form->Controls().IsVisible(IDC_ANA_NEXT)) << "page 2 is offered once the window is there";
  form->RunCommand(IDC_ANA_NEXT);
  Pump();
  EXPECT_EQ(2, form->Page());
  const HWND panel = GetRelationRecipeEditHwnd(0);
  ASSERT_TRUE(::IsWindow(panel));
  EXPECT_TRUE(::IsWindowVisible(panel));
  // The panel is a window of its own, placed over the form.
  RECT form_rect{}, panel_rect{};
  ::GetWindowRect(form->m_hWnd, &form_rect);
  ::GetWindowRect(panel, &panel_rect);
  EXPECT_GE(panel_rect.left, form_rect.left);
  EXPECT_GE(panel_rect.top, form_rect.top);
  EXPECT_LT(panel_rect.left, form_rect.right);
  ASSERT_TRUE(form->Controls().IsEnabled(IDC_ANA_COPY_RELATION));
  ASSERT_TRUE(form->Controls().IsEnabled(IDC_ANA_PRINT_RELATION));
  // The copy puts the circle on the clipboard as a picture; the print makes the print folder's PDF.
  ASSERT_TRUE(OpenClipboard(0));
  EmptyClipboard();
  CloseClipboard();
  form->RunCommand(IDC_ANA_COPY_RELATION);
  EXPECT_TRUE(IsClipboardFormatAvailable(CF_BITMAP));
  const std::filesystem::path prints(gui::PrintFolder().str());
  const auto pdfs = [&] {
    int n = 0;
    for (const auto& entry : std::filesystem::directory_iterator(prints)) n += entry.path().extension() == ".pdf";
    return n;
  };
  const int before = pdfs();
  form->RunCommand(IDC_ANA_PRINT_RELATION);
  EXPECT_EQ(pdfs(), before + 1);
  Screenshot(form->m_hWnd, "analysis_page2.png");
  Screenshot(panel, "analysis_page2_panel.png");
  form->RunCommand(IDC_ANA_PREVIOUS);
  Pump();
  EXPECT_EQ(1, form->Page());
  EXPECT_FALSE(::IsWindowVisible(panel));
  SetRelationPageHooks({});
}

TEST_F(PlannerRunsTest, AKilledPlannerOrTheTimeLimitEndsTheRunWithItsMessage) {
  struct Case {
    const char* what;
    bool kill;
    const char* text;
  };
  const Case cases[] = {
      {"killed", true, "Process Wait Error (Tarvolin.exe), Nr.: 84001006"},
      {"out of time", false, "Timeout (Tarvolin.exe), Nr.: 84001005"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::size_t boxes = sink_.boxes().size();
    long child = 0;
    ASSERT_NO_FATAL_FAILURE(PressHeldAnalysis(child));
    if (c.kill) {
      ::kill(static_cast<pid_t>(child), SIGKILL);
      // The kill takes effect once the kernel gets to the child, which under load can take longer than any
      // pause: the tick comes when the child is a zombie or gone.
      ASSERT_TRUE(WaitUntil([child] { return Ended(child); })) << "the killed planner did not end";
      Tick();
    } else {
      Tick(kPlannerTimeLimit / 5);
    }
    EXPECT_EQ(nullptr, WatchedPlannerRun());
    EXPECT_FALSE(fs::exists(Opt("QUILWAIT.TXT")));
    EXPECT_FALSE(fs::exists(Opt("ESSER.BO")));
    EXPECT_TRUE(FrameEnabled());
    EXPECT_TRUE(ButtonEnabled(IDC_MENU_ANALYSIS));
    EXPECT_EQ(nullptr, Form(FormSlot::kAnalysis));
    ASSERT_EQ(boxes + 1, sink_.boxes().size());
    EXPECT_EQ(c.text, sink_.boxes().back().text.str());
  }
}

// The end is heard from the planner's process itself: no expiry of the watch is needed for the result or
// for the failure's box, and the count of the seconds stops with it.
TEST_F(PlannerRunsTest, ThePlannersEndFinishesTheRunBeforeTheNextTick) {
  struct Case {
    const char* what;
    bool kill;
  };
  for (const Case& c : {Case{"ended well", false}, Case{"killed", true}}) {
    SCOPED_TRACE(c.what);
    CloseAllForms(true);
    const std::size_t boxes = sink_.boxes().size();
    long child = 0;
    ASSERT_NO_FATAL_FAILURE(PressHeldAnalysis(child));
    Tick(2);
    EXPECT_EQ("Analysemodul arbeitet seit 1,0 sec..", LastStatus());
    if (c.kill)
      ::kill(static_cast<pid_t>(child), SIGKILL);
    else
      ASSERT_NO_FATAL_FAILURE(LetThePlannerGo());
    EXPECT_TRUE(WaitUntil([] {
      Pump();
      return WatchedPlannerRun() == nullptr;
    })) << "the end was not heard";
    EXPECT_TRUE(FrameEnabled());
    EXPECT_EQ(!c.kill, Form(FormSlot::kAnalysis) != nullptr);
    EXPECT_EQ(boxes + (c.kill ? 1 : 0), sink_.boxes().size());
    // The watch's timer went with the run.
    const std::string after = LastStatus();
    Tick(3);
    EXPECT_EQ(after, LastStatus());
    EXPECT_EQ(boxes + (c.kill ? 1 : 0), sink_.boxes().size());
    std::error_code ignored;
    fs::remove(Opt("hold"), ignored);
    fs::remove(Opt("go"), ignored);
  }
}

TEST_F(PlannerRunsTest, TheWatchTakesOnlyARunThisProcessPosted) {
  PlannerRun foreign;
  ::SendMessage(menu_->m_hWnd, WM_USER, 99, reinterpret_cast<LPARAM>(&foreign));
  ::SendMessage(menu_->m_hWnd, WM_USER, 99, 12345);
  EXPECT_EQ(nullptr, WatchedPlannerRun());
  Tick(3);
  EXPECT_TRUE(frame_.status.empty());
}

// The edits' key callback is the export MyTAnaEditControl: nothing without a result form; with one the
// form's keys go to it and any other key stays the edit's.
TEST_F(PlannerRunsTest, TheEditsKeyCallbackIsExportedAndTakesTheFormsKeys) {
  UINT escape = VK_ESCAPE, other = 'Q';
  EXPECT_EQ(0, MyTAnaEditControl(&escape, 1, 0, 0)) << "no result form";
  ASSERT_NE(nullptr, RunAnalysis());
  EXPECT_EQ(1, MyTAnaEditControl(&escape, 1, 0, 0));
  EXPECT_EQ(0, MyTAnaEditControl(&other, 1, 0, 0));
}

TEST_F(PlannerRunsTest, TheOptimisationShowsItsMarkAndPortionChanges) {
  HoldThePlanner();
  Press(IDC_MENU_OPTIMISATION);
  ASSERT_NE(nullptr, WatchedPlannerRun());
  Tick();
  ASSERT_NO_FATAL_FAILURE(LetThePlannerGo());
  Tick();
  CAnaDlg* form = Form(FormSlot::kOptimisation);
  ASSERT_NE(nullptr, form);
  for (const int id : {IDC_ANA_OPTIMISATION_MARK, IDC_ANA_OPTIMISATION_ICON, IDC_ANA_HAMMING, IDC_ANA_COPY_SESSION})
    EXPECT_TRUE(form->Controls().IsVisible(id)) << id;
  EXPECT_FALSE(form->Controls().Text(IDC_ANA_OPTIMISATION_MARK).IsEmpty());
  EXPECT_EQ(0, form->Controls().Text(IDC_ANA_HAMMING).Find("Port. \xC4nd. pro Tag: "));
  EXPECT_EQ(4, form->List()->GetRowCount());
  // The variation and target columns are filled for an optimisation.
  EXPECT_FALSE(form->List()->GetCellText(4, 0).IsEmpty());
  Screenshot(form->m_hWnd, "optimisation_page0.png");
}

TEST_F(PlannerRunsTest, TheOperatorAnsweredWithOptimierungRunsTheOptimisationAgain) {
  const auto run_to_the_form = [this] {
    ASSERT_NE(nullptr, WatchedPlannerRun());
    ASSERT_NO_FATAL_FAILURE(LetThePlannerGo());
    Tick();
    ASSERT_NE(nullptr, Form(FormSlot::kOptimisation));
  };
  HoldThePlanner();
  Press(IDC_MENU_OPTIMISATION);
  ASSERT_NO_FATAL_FAILURE(run_to_the_form());
  CAnaDlg* first = Form(FormSlot::kOptimisation);
  sink_.AnswerDialog(130, 11);  // "Optimierung"
  HoldThePlanner();
  first->RunCommand(IDC_ANA_OPERATOR_BUTTON);
  Pump();
  // Code 82 closed the form and pressed "Optimierung" again with the inputs changed.
  EXPECT_EQ(0, Forms().analysis_inputs_changed);
  ASSERT_NO_FATAL_FAILURE(run_to_the_form());
}

// The week's analysis of the demonstration protocol for the woman of 35 and 60 kg and for a man of 35 and
// 75 kg at the sections' PAL of 1.6: the energy by their basal metabolic rates, protein 0.83 g per kg, fat
// and carbohydrate as shares of that energy, each with its row on the result display.
TEST_F(PlannerRunsTest, TheWeeksAnalysisRatesEnergyAndTheMainNutrientsOfTheWomanAndTheMan) {
  struct Case {
    const char* client;
    short sex;
    double weight, height;
    double lowest_kcal, highest_kcal, protein_g;
  };
  const Case cases[] = {{"woman", 0, 60, 1.65, 2000, 2300, 49.8}, {"man", 1, 75, 1.80, 2500, 2900, 62.25}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.client);
    ClientDataRecord record;
    morvax_test::SetDemonstrationPerson(record);
    record.Sex = c.sex;
    record.Weight = c.weight;
    record.Height = c.height;
    ASSERT_EQ(1, BrunokClientPutData(&key_, &record, 3));
    KTSetClient2(&key_);
    KTWriteIniClient2();
    CAnaDlg* form = RunAnalysis();
    ASSERT_NE(nullptr, form);
    std::map<std::string, Amount> reference;
    for (const NutrientLine& line : NutrientLines(Opt("ESSER.BO"))) reference[line.code] = line.reference;
    ASSERT_EQ("J", reference["GJZB"].dimension);
    const double energy = reference["GJZB"].value;
    EXPECT_GE(energy / 4186.8, c.lowest_kcal);
    EXPECT_LE(energy / 4186.8, c.highest_kcal);
    EXPECT_NEAR(reference["ZE"].value, c.protein_g, 0.05);
    // The shares in the settings' 37 kJ per g fat and 17 kJ per g carbohydrate.
    EXPECT_NEAR(reference["ZF"].value * 37e3 / energy, 0.30, 0.005);
    EXPECT_NEAR(reference["ZK"].value * 17e3 / energy, 0.50, 0.005);
    form->RunCommand(IDC_ANA_NEXT);
    Pump();
    const auto rows = ShownNutrientRows(KTGetDlgHwndForAnaOpt());
    for (const char* code : {"GJZB", "ZE", "ZF", "ZK"}) EXPECT_EQ(1u, rows.count(code)) << code << " has its bar";
    Screenshot(KTGetDlgHwndForAnaOpt(), (std::string("analysis_week_") + c.client + ".png").c_str());
    form->RunCommand(IDC_ANA_PREVIOUS);
    ::SendMessage(form->m_hWnd, WM_CLOSE, 0, 0);
    Pump();
  }
}

// An own food as the food extension form makes it, its energy given: a protocol of it alone, or of a recipe
// holding it, is analysed with the energy the nutrient display shows (the display per 100 g, the analysis
// per day of the week), which the result page shows too.
TEST_F(PlannerRunsTest, AProtocolOfAnOwnFoodOrItsRecipeIsAnalysedWithTheEnergyItsDisplayShows) {
  CFK own, food;
  own.SetParts('X', "A0", "2000000", "    ");
  food.SetParts('B', "LS", "C100100", "    ");
  char name[82] = "Hausquark Muster";
  const std::pair<const char*, const char*> given[] = {{"GJZB", "1500 kJ"}, {"ZE", "12 g"}, {"VC", "20 mg"}};
  // An own food gets a row for each nutrient of the own foods' list, which a test before may have narrowed.
  for (const auto& [code, amount] : given) KNutSetFlagAt(code, 2, 1);
  ASSERT_EQ(1, KLAddFoodstuff("", &own, nullptr, name, nullptr));
  for (const auto& [code, amount] : given) {
    ASSERT_EQ(1, KLSetIngredientAmount(&own, code, amount)) << code;
    ASSERT_EQ(1, KLAddBLSExtIList(&own, code)) << code;
  }
  const CFK recipe = ingredient_fixture::Recipe("A0", "0100001");
  ASSERT_TRUE(ingredient_fixture::AddRecipe(recipe, "Quarkspeise", 1, {{own, 200}, {food, 50}}));
  KNutSetFlagAt("GJZB", 1, 1);  // on the nutrient display's list
  // The nutrient display's energy of a key per 100 g, and its grams.
  const auto shown = [](const CFK& key) {
    FoodstuffNutrients* record = KLFoodstuffNewFoodList(nullptr, &key);
    double energy = -1;
    KLFoodstuffGetNutrients("", record, nullptr, 0);
    for (LONG i = 0; i < record->m_count; ++i)
      if (std::strcmp(record->m_entries[i].m_code, "GJZB") == 0) energy = record->m_entries[i].m_value;
    const std::pair<double, double> shown{energy, record->m_reference_amount};
    KLFoodstuffNewFoodList(record, nullptr);
    return shown;
  };
  EXPECT_NEAR(1500, shown(own).first, 1e-9) << "the energy given";
  EXPECT_GT(shown(recipe).first, 0.8 * 1500) << "the recipe's energy holds the own food's";
  struct Case {
    const char* what;
    CFK food;
    double kj_a_day;  // 0: as the display gives it
  };
  const Case cases[] = {{"the own food", own, 250 * 15.0 / 7}, {"its recipe", recipe, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(1, BrunokNewSession(&key_));
    CPointerArray rows;
    OrderedVerzehrDatenSatz row;
    row.Row.Key = c.food;
    row.Row.Amount = 250;
    row.Order = 1;
    rows.Add(&row);
    ASSERT_EQ(1, BrunokWriteVerzehr(&key_, &rows));
    KTSetClient2(&key_);
    KTWriteIniClient2();
    sink_.AnswerBox("nur ein", IDNO);
    CAnaDlg* form = RunAnalysis();
    ASSERT_NE(nullptr, form);
    const auto [per_100_g, grams] = shown(key_);
    ASSERT_NEAR(250, grams, 1e-9) << "the protocol's grams";
    const double per_day = per_100_g * grams / 100 / 7;
    if (c.kj_a_day > 0) {
      EXPECT_NEAR(c.kj_a_day, per_day, 1e-6);
    }
    std::map<std::string, Amount> analysed;
    for (const NutrientLine& line : NutrientLines(Opt("ESSER.BO"))) analysed[line.code] = line.amount;
    ASSERT_EQ("J", analysed["GJZB"].dimension);
    EXPECT_NEAR(per_day * 1000, analysed["GJZB"].value, 0.5);
    form->RunCommand(IDC_ANA_NEXT);
    Pump();
    auto texts = ShownNutrientRows(KTGetDlgHwndForAnaOpt())["GJZB"];
    const Amount on_the_page = AmountOf(ShownNumber(texts[kAmountNumber]), texts[kAmountUnit]);
    EXPECT_EQ("J", on_the_page.dimension) << texts[kAmountUnit];
    EXPECT_NEAR(per_day * 1000, on_the_page.value, 0.005 * per_day * 1000)
        << texts[kAmountNumber] << " " << texts[kAmountUnit];
    form->RunCommand(IDC_ANA_PREVIOUS);
    ::SendMessage(form->m_hWnd, WM_CLOSE, 0, 0);
    Pump();
  }
}

// A woman's balanced day of the demonstration foods (her water from a kilo of watermelon, as the table holds
// no drinking water) rates high and draws short beams by the middle; the same day at a tenth rates low, each nutrient
// no better, and draws its beams out from near the edge: a beam runs from its rating's place on the scale to the
// middle.
TEST_F(PlannerRunsTest, ABalancedDayRatesHighAndATenthOfItLowWithLongerBeams) {
  const std::vector<std::pair<const char*, double>>& day = kBalancedDay;
  ClientDataRecord record;
  record.PlanningDays = 1;
  record.PlanningDaysChanged = 1;
  ASSERT_EQ(1, BrunokClientPutData(&key_, &record, 3));
  struct Analysed {
    double mark = 0;
    std::map<std::string, double> ratings;
    std::map<std::string, int> beams;  // painted pixels of a 200-pixel cell
  };
  const auto analyse = [&](double share, const char* shots) {
    Analysed result;
    std::vector<std::pair<const char*, double>> eaten;
    for (const auto& [code, grams] : day) eaten.push_back({code, grams * share});
    Eat(eaten);
    HoldThePlanner();
    Press(IDC_MENU_ANALYSIS);
    EXPECT_NE(nullptr, WatchedPlannerRun());
    Tick();
    EXPECT_NO_FATAL_FAILURE(LetThePlannerGo());
    Tick();
    CAnaDlg* form = Form(FormSlot::kAnalysis);
    if (!form) return result;
    std::ifstream file(Opt("ESSER.BO"));
    for (std::string line; std::getline(file, line);)
      if (line.rfind("PW", 0) == 0) result.mark = std::atof(line.substr(3, 12).c_str());
    EXPECT_FALSE(form->Controls().Text(IDC_ANA_ANALYSIS_MARK).IsEmpty());
    Screenshot(form->m_hWnd, (std::string(shots) + "_page0.png").c_str());
    form->RunCommand(IDC_ANA_NEXT);
    Pump();
    const HWND display = KTGetDlgHwndForAnaOpt();
    Screenshot(display, (std::string(shots) + "_page1.png").c_str());
    const auto* window = static_cast<CKDDisplayAnalysisOptimizationDialog*>(CWnd::FromHandle(display));
    if (window && window->model()) {
      const CKDDisplayAnalysisOptimization& model = *window->model();
      for (const auto& row : model.rows()) {
        if (row->presentation != 0 || row->definition.m_code == "XGP") continue;
        const std::string code = row->definition.m_code.str();
        result.ratings[code] = row->analysis_rating.value;
        // The result table's classic bar of the rating.
        morvax_test::MemoryCanvas canvas(200, 10);
        DrawOutfitLine(model.m_outfit, &canvas.dc, RECT{0, 0, 200, 10}, static_cast<float>(row->analysis_rating.value),
                       row->analysis_high, FALSE, CQuantity('.', 2, 1));
        for (int x = 0; x < 200; ++x) result.beams[code] += canvas.Pixel(x, 5) != RGB(255, 255, 255);
      }
    }
    form->RunCommand(IDC_ANA_PREVIOUS);
    ::SendMessage(form->m_hWnd, WM_CLOSE, 0, 0);
    Pump();
    return result;
  };
  const Analysed balanced = analyse(1.0, "analysis_balanced_day");
  EXPECT_EQ(nullptr, Form(FormSlot::kAnalysis)) << "closed for the second run";
  const Analysed tenth = analyse(0.1, "analysis_tenth_of_the_day");
  EXPECT_GE(balanced.mark, 0.7) << "plausibly high";
  EXPECT_LE(tenth.mark, 0.1) << "plausibly low";
  ASSERT_EQ(balanced.ratings.size(), 38u) << "the nutrients the demonstration file rates";
  ASSERT_EQ(tenth.ratings.size(), balanced.ratings.size());
  int longer = 0;
  for (const auto& [code, rating] : balanced.ratings) {
    SCOPED_TRACE(code);
    EXPECT_GE(rating, 0.5) << "a balanced day covers each nutrient";
    EXPECT_LE(tenth.ratings.at(code), rating);
    EXPECT_GE(tenth.beams.at(code), balanced.beams.at(code));
    EXPECT_LE(balanced.beams.at(code), 50) << "from 0.5 at least: at most the inner half of the half cell";
    longer += tenth.beams.at(code) > balanced.beams.at(code);
  }
  EXPECT_GE(longer, 36) << "all but the two limits, which both days keep";
}

TEST_F(PlannerRunsTest, TheListPrintsUnderTheResultHeaderAndCopiesItsItemsWithoutClipboardMemory) {
  CAnaDlg* form = RunAnalysis();
  ASSERT_NE(nullptr, form);
  ASSERT_EQ(4, form->List()->GetRowCount());

  const int name_width = form->List()->GetColumnWidth(1);
  const std::size_t before = NewestPdf().second;
  form->OnPrintProtocol();
  Pump();
  const auto [pdf, count] = NewestPdf();
  ASSERT_EQ(before + 1, count);
  // Named after the form's content and the client, as the letters are, not the form's caption alone.
  EXPECT_EQ("Ergebnis f\xC3\xBCr Verzehr von Klient Muster.pdf", fs::path(pdf).filename().string());
  fs::create_directories(quillar_test::kArtifacts);
  fs::copy_file(pdf, std::string(quillar_test::kArtifacts) + "/analysis_list.pdf",
                fs::copy_options::overwrite_existing);
  EXPECT_EQ(name_width, form->List()->GetColumnWidth(1)) << "the name column gets its width back";
  EXPECT_TRUE(FrameEnabled());
  const std::string text = PdfText(pdf);
  if (text.empty()) GTEST_SKIP() << "pdftotext is missing";
  EXPECT_NE(std::string::npos, text.find("Analyse f\xC3\xBCr " + key_.GetDisplayTextWithIdent().str()))
      << text.substr(0, 600);
  // The header's first line: the client line and the session's date.
  EXPECT_NE(std::string::npos, text.find("Analyse: Klient: " + key_.GetDisplayTextWithIdent().str()))
      << text.substr(0, 600);
  // Each text of the header on a line of its own, none cut: the group, the mark with its label, the legend.
  const std::string mark =
      (KTGetKestilMark() ? "Kestil-Note: " : "Kestil-Wert: ") + form->Controls().Text(IDC_ANA_ANALYSIS_MARK).str();
  CString group = form->Controls().Text(IDC_ANA_TEXT);
  group.Trim();
  for (const std::string& line : {group.str(), mark, std::string("Analyse:"), std::string("so haben Sie gegessen")}) {
    ASSERT_FALSE(line.empty());
    EXPECT_NE(std::string::npos, text.find("\n" + line + "\n")) << line << "\n" << text.substr(0, 600);
  }
  for (int row = 0; row < 4; ++row)
    EXPECT_NE(std::string::npos, text.find("C100" + std::to_string(row + 1) + "00")) << row;
  EXPECT_NE(std::string::npos, text.find("1/1")) << "the list prints smaller rather than on a second page";

  // No memory for the table: the box says so, and the items still reach the item clipboard.
  form->List()->SelectAll();
  sink_.AnswerDialog(118, 6);
  sink_.AnswerBox("Kopieren zur Zwischenablage.", IDOK);
  const std::size_t boxes = sink_.boxes().size();
  gui::SetGlobalMemoryLimit(0);
  form->OnCopy();
  gui::ClearGlobalMemoryLimit();
  ASSERT_EQ(boxes + 1, sink_.boxes().size());
  EXPECT_EQ("Kein Speicher mehr vorhanden.", sink_.boxes().back().caption.str());
  EXPECT_EQ(4, KLClipGetSize());
}

// Every text a counsellor reads on the result pages is whole: the buttons' captions and shortcut labels on
// the list page and the result page, and the result display's headings ("Hesk-Empfehlung") and cells.
TEST_F(PlannerRunsTest, EveryTextOfTheResultPagesIsWholeWhereItIsDrawn) {
  Press(IDC_MENU_ANALYSIS);
  ASSERT_TRUE(WaitUntil([] { return !fs::exists(Opt("QUILWAIT.TXT")); })) << "the planner did not end";
  Tick();
  CAnaDlg* form = Form(FormSlot::kAnalysis);
  ASSERT_NE(nullptr, form);
  Pump();
  EXPECT_EQ(std::vector<std::string>{}, CrowdedButtonTexts(form->m_hWnd)) << "the list page";
  form->RunCommand(IDC_ANA_NEXT);
  Pump();
  ASSERT_EQ(1, form->Page());
  EXPECT_EQ(std::vector<std::string>{}, CrowdedButtonTexts(form->m_hWnd)) << "the result page";
  const HWND display = KTGetDlgHwndForAnaOpt();
  ASSERT_TRUE(::IsWindow(display));
  ::UpdateWindow(display);
  EXPECT_EQ(std::vector<std::string>{}, CutDisplayTexts(display));
  Screenshot(form->m_hWnd, "analysis_result_page_texts.png");
  Screenshot(display, "analysis_result_page_texts_display.png");
}

// The printed result page (Ctrl+D) as the client reads it: a title with her name, the period and the
// session's date; every group heading as high as the nutrients' names, also after the page was laid out again
// for a new size; every heading and cell text whole; German numbers. The PDF is named after the content and
// the client, as the letters are.
TEST_F(PlannerRunsTest, ThePrintedResultNamesTheClientAndShowsEveryHeadingAndNameWhole) {
  ClientDataRecord record;
  record.FirstName = "Erika";
  record.FirstNameChanged = 1;
  ASSERT_EQ(1, BrunokClientPutData(&key_, &record, 3));
  Press(IDC_MENU_ANALYSIS);
  ASSERT_TRUE(WaitUntil([] { return !fs::exists(Opt("QUILWAIT.TXT")); })) << "the planner did not end";
  Tick();
  CAnaDlg* form = Form(FormSlot::kAnalysis);
  ASSERT_NE(nullptr, form);
  form->RunCommand(IDC_ANA_NEXT);
  Pump();
  const HWND display = KTGetDlgHwndForAnaOpt();
  ASSERT_TRUE(::IsWindow(display));
  ::UpdateWindow(display);
  // The form's new size lays the page out again with the window's fonts.
  KDDAOSizeDAO();
  ::UpdateWindow(display);
  const std::size_t before = NewestPdf().second;
  form->RunCommand(IDC_ANA_PRINT_DISPLAY);
  Pump();
  const auto [pdf, count] = NewestPdf();
  ASSERT_EQ(before + 1, count);
  EXPECT_EQ("Analyse Erika Muster.pdf", fs::path(pdf).filename().string());
  fs::create_directories(quillar_test::kArtifacts);
  fs::copy_file(pdf, std::string(quillar_test::kArtifacts) + "/result_print.pdf", fs::copy_options::overwrite_existing);
  const std::string text = PdfText(pdf);
  if (text.empty()) GTEST_SKIP() << "pdftotext is missing";
  EXPECT_FALSE(quillar_test::KeepPage(pdf, "prints/result").empty());

  char date[64] = {};
  ZentorSetGerCTimeString(BrunokGetDateFromSitzung(&form->OwnerKey()), date);
  for (const std::string& shown :
       {std::string("Analyse f\xC3\xBCr Frau Erika Muster"), std::string("Zeitraum: 7 Tage"), std::string(date)})
    EXPECT_NE(std::string::npos, text.find(shown)) << shown << "\n" << text.substr(0, 600);

  const auto* window = static_cast<CKDDisplayAnalysisOptimizationDialog*>(CWnd::FromHandle(display));
  ASSERT_TRUE(window && window->model());
  const CKDDisplayAnalysisOptimization& model = *window->model();
  EXPECT_EQ(std::vector<std::string>{}, CutPrintedTexts(model));
  for (const auto& heading : model.m_headings) {
    if (heading && !heading->painter && !heading->text.IsEmpty()) {
      EXPECT_NE(std::string::npos, text.find(win::AnsiToUtf8(heading->text.view()))) << heading->text.str();
    }
  }
  std::vector<std::string> groups, names;
  for (const auto& row : model.m_rows) {
    if (!row || row->group) continue;
    for (const auto& cell : row->cells)
      if (cell && !cell->painter && !cell->text.IsEmpty()) {
        const std::string shown = win::AnsiToUtf8(cell->text.view());
        EXPECT_NE(std::string::npos, text.find(shown)) << "cut: " << shown;
        if (&cell == &row->cells.front()) names.push_back(shown);
      }
  }
  for (const auto& row : model.rows())
    if (const char* group =
            row->definition.m_code == "XGP" ? nullptr : KNutGroupName(KNutGroup(row->definition.m_code));
        group && *group && std::find(groups.begin(), groups.end(), win::AnsiToUtf8(group)) == groups.end())
      groups.push_back(win::AnsiToUtf8(group));
  ASSERT_GE(groups.size(), 3u);
  // Each group's first word stands as high as the nutrients' names do.
  const std::vector<quillar_test::PdfWord> words = quillar_test::PdfWords(pdf);
  double name_height = 0;
  for (const quillar_test::PdfWord& word : words)
    if (!names.empty() && word.text == names.front().substr(0, names.front().find(' '))) name_height = word.Height();
  ASSERT_GT(name_height, 5) << names.front();
  for (const std::string& group : groups) {
    const std::string first = group.substr(0, group.find(' '));
    bool legible = false;
    for (const quillar_test::PdfWord& word : words)
      legible = legible || (word.text == first && word.Height() >= 0.8 * name_height);
    EXPECT_TRUE(legible) << group << " lower than " << name_height << " pt";
  }
  EXPECT_EQ(std::vector<std::string>{}, quillar_test::PointNumbers(words)) << "German numbers";
}

// The result display shown inside the form leaves the keys to the form, also when the window manager
// activates it as it maps it, before a key or between Ctrl and its letter: Ctrl+D prints the display,
// Escape leaves it open on its page (and reaches the menu), Down scrolls it.
TEST_F(PlannerRunsTest, TheResultDisplayActivatedByTheWindowManagerLeavesTheKeysToTheForm) {
  Eat(kBalancedDay);
  CAnaDlg* form = RunAnalysis();
  ASSERT_NE(nullptr, form);
  form->RunCommand(IDC_ANA_NEXT);
  Pump();
  ASSERT_EQ(1, form->Page());
  const HWND display = KTGetDlgHwndForAnaOpt();
  ASSERT_TRUE(::IsWindow(display));
  const auto* window = static_cast<CKDDisplayAnalysisOptimizationDialog*>(CWnd::FromHandle(display));
  ASSERT_TRUE(window && window->model());
  const auto form_has_the_keys = [&] {
    for (HWND focus = ::GetFocus(); focus; focus = ::GetParent(focus))
      if (focus == form->m_hWnd) return true;
    return false;
  };
  // The form active, as after a click into it; then the window manager activates the display, as the
  // display host hears of it from the window system.
  const auto activate_the_display = [&] {
    ::SetForegroundWindow(form->m_hWnd);
    Pump();
    QEvent activation(QEvent::WindowActivate);
    if (!gui::SendQtEvent(display, activation)) ::SetForegroundWindow(display);
    Pump();
  };
  const auto key = [&](UINT code, UINT modifiers) {
    ASSERT_TRUE(gui::input::KeyPress(display, code, modifiers));
    gui::input::KeyRelease(display, code, modifiers);
    Pump();
  };

  activate_the_display();
  EXPECT_EQ(display, ::GetForegroundWindow());
  EXPECT_TRUE(form_has_the_keys()) << "the focus on " << ::GetFocus();

  struct Case {
    const char* what;
    bool between;  // activated between Ctrl's press and the letter's
  };
  for (const Case& c : {Case{"activated before Ctrl+D", false}, Case{"activated between Ctrl and D", true}}) {
    SCOPED_TRACE(c.what);
    if (!c.between) activate_the_display();
    const std::size_t before = NewestPdf().second;
    ASSERT_TRUE(gui::input::KeyPress(display, VK_CONTROL, MK_CONTROL));
    Pump();
    if (c.between) activate_the_display();
    key('D', MK_CONTROL);
    gui::input::KeyRelease(display, VK_CONTROL);
    Pump();
    EXPECT_EQ(before + 1, NewestPdf().second) << "printed";
    EXPECT_TRUE(form_has_the_keys());
  }

  activate_the_display();
  const int first = window->model()->m_firstRow;
  key(VK_DOWN, 0);
  EXPECT_EQ(first + 1, window->model()->m_firstRow) << "scrolled a row";
  activate_the_display();
  key(VK_ESCAPE, 0);
  EXPECT_TRUE(::IsWindow(display) && ::IsWindowVisible(display)) << "the display stays";
  EXPECT_EQ(1, form->Page());
}

// The plot export of an analysis in the foodstuff variation mode, as the counsellor sees it: the planner
// rates the protocol again over the amounts of the marked foods, the export hands its plots over, and the
// spreadsheet program gets the workbook the Word folder ships, filled with them, in the export folder; the
// office suite shows the marks with German numbers and the curve drawn through them.
TEST_F(PlannerRunsTest, ThePlotExportOpensTheWorkbookWithTheMarksAndTheirCurve) {
  const std::string missing = quillar_test::MissingOfficeTools();
  if (!missing.empty()) GTEST_SKIP() << "not installed: " << missing;
  KTWriteAllowFSVariationMode(1);
  KTReadIniFiles();
  ASSERT_EQ(1, KTGetAllowFSVariationMode());
  ASSERT_EQ(1, InstallWordLetters()) << "the Word folder of a new data root";
  char folder[261] = {};
  const fs::path spreadsheet = fs::path(framework::HostPath(KTGetAliasPath(":WINWORD:", folder))) / "EXCEL.EXE";
  const fs::path record = fs::path(framework::HostPath(KTGetAliasPath(":TEMPDATEN:", folder))) / "spreadsheet.txt";
  fs::create_directories(spreadsheet.parent_path());
  std::ofstream(spreadsheet) << "#!/bin/sh\nprintf '%s\\n' \"$1\" > \"" << record.string() << ".part\"\nmv \""
                             << record.string() << ".part\" \"" << record.string() << "\"\n";
  fs::permissions(spreadsheet, fs::perms::owner_all);
  // A balanced day, the milk varied from 50 to 850 g in steps of 200; the rice and the melon over a grid.
  Eat(kBalancedDay);
  ClientDataRecord one_day;
  one_day.PlanningDays = 1;
  one_day.PlanningDaysChanged = 1;
  ASSERT_EQ(1, BrunokClientPutData(&key_, &one_day, 3));
  AOVDZPEClientMenu* menu = BrunokGetSetAOVDZPEClientMenu(&key_);
  ASSERT_NE(nullptr, menu);
  menu->Start = 50;
  menu->End = 850;
  menu->Steps = 4;
  const auto food = [](const char* ident) {
    CFK key;
    key.SetParts('B', "LS", ident, nullptr);
    return key;
  };
  const CFK milk = food("M100100"), rice = food("C300200"), melon = food("F700400");
  ASSERT_NE(nullptr, BrunokSetAOVDZPEClientMenu(nullptr, &milk, 1, 0));
  for (const auto& [key, start] : {std::pair{rice, 40.0}, {melon, 500.0}}) {
    AOVDZPEFoodstuff ranged;
    ranged.Key = key;
    ranged.Start = start;
    ranged.End = 3 * start;
    ranged.Steps = 2;
    ASSERT_NE(nullptr, BrunokSetAOVDZPEClientMenu(&ranged, &key, 0, 1));
  }

  Press(IDC_MENU_ANALYSIS);
  ASSERT_TRUE(WaitUntil([] { return !fs::exists(Opt("QUILWAIT.TXT")); })) << "the planner did not end";
  Tick();
  KTWriteAllowFSVariationMode(0);
  KTReadIniFiles();
  ASSERT_TRUE(WaitUntil([&] { return fs::exists(record); })) << "no workbook was opened";
  std::string workbook;
  {
    std::ifstream in(record);
    std::getline(in, workbook);
  }
  EXPECT_EQ("PLOTDATA " + key_.GetDisplayTextWithIdent().str() + ".xlsx", fs::path(workbook).filename().string());
  // The planner's marks over the milk's amounts, as it wrote them, rising and falling.
  std::vector<std::pair<std::string, double>> marks;
  std::ifstream plot(Opt("ESSER2D.DAT"));
  std::string line;
  std::getline(plot, line);
  EXPECT_EQ("2D\tM100100\r", line);
  for (double amount = 0, mark = 0; plot >> amount >> mark;) {
    char label[16];
    std::snprintf(label, sizeof label, "%g", amount);
    marks.emplace_back(label, mark);
  }
  ASSERT_EQ(5u, marks.size());
  EXPECT_EQ("850", marks.back().first);
  const auto [lowest, highest] =
      std::minmax_element(marks.begin(), marks.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
  ASSERT_GT(highest->second - lowest->second, 0.05) << "a curve that is no line";

  const std::string pdf =
      quillar_test::ConvertToPdf(framework::HostPath(workbook), fs::path(record).parent_path().string() + "/office");
  ASSERT_FALSE(pdf.empty()) << "the office suite did not convert " << workbook;
  EXPECT_FALSE(quillar_test::KeepPage(pdf, "workbooks/plot_table", 1).empty());
  EXPECT_FALSE(quillar_test::KeepPage(pdf, "workbooks/plot_curve", 2).empty());
  EXPECT_FALSE(quillar_test::KeepPage(pdf, "workbooks/plot_grid", 4).empty());
  const std::string table = quillar_test::PdfText(pdf, 1);
  char first_mark[16];
  std::snprintf(first_mark, sizeof first_mark, "%g", marks.front().second);
  std::string german = first_mark;
  std::replace(german.begin(), german.end(), '.', ',');
  for (const std::string& shown :
       {"Plot der Analyse " + key_.GetDisplayTextWithIdent().str(), std::string("Zeitraum: 1 Tag"),
        std::string("Menge [g] M100100"), std::string("Bewertung"), german})
    EXPECT_NE(std::string::npos, table.find(shown)) << shown << "\n" << table;
  EXPECT_EQ(std::vector<std::string>{}, quillar_test::PointNumbers(quillar_test::PdfWords(pdf))) << "German numbers";
  EXPECT_NE(std::string::npos, quillar_test::PdfText(pdf, 2).find("Bewertung \xC3\xBC"
                                                                  "ber der Menge"));
  const std::string folder_of_pictures = fs::path(record).parent_path().string();
  EXPECT_EQ("", quillar_test::CurveMisses(pdf, 2, 0x004586, marks, folder_of_pictures));
  // The grid: the rice's amounts down, a curve for each of the melon's.
  const std::string grid = quillar_test::PdfText(pdf, 3) + quillar_test::PdfText(pdf, 4);
  for (const char* shown : {"Menge [g] C300200", "F700400 500 g", "F700400 1500 g",
                            "Bewertung \xC3\xBC"
                            "ber den Mengen"})
    EXPECT_NE(std::string::npos, grid.find(shown)) << shown << "\n" << grid;
}
