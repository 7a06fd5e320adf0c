// The sports dialogs driven as a person's hand drives them, through the module's DoDialog: activities
// added with the clock, the spins and the speed bar, cancelled ones gone again, the 24-hour rule with the
// period, and the lists' colours.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "common/fuzzy/esser.h"
#include "gui/surface.h"
#include "gui/system_metrics.h"
#include "gui_display/scroll_bar.h"
#include "gui_controls/dialog_driver.h"
#include "gui_controls/up_down.h"
#include "gui_display/application.h"
#include "modules/sport/dialogs/sport_dlg.h"
#include "modules/sport/dialogs/sport_parameter_dlg.h"
#include "modules/sport/sport_buffer.h"
#include "sport_fixture.h"
#include "tamsil/tamsil.h"
#include "test_paths.h"

namespace {

using sport_test::Buffer;
using Activities = CSportDialog;
using Parameters = CSportParameterDialog;

std::string Text(HWND dialog, int id) {
  char text[300] = {};
  ::SendMessage(::GetDlgItem(dialog, id), WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text));
  return text;
}

std::string Title(HWND dialog) {
  char text[300] = {};
  ::SendMessage(dialog, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text));
  return text;
}

// Clicks the spin control as a mouse would: a press near its top edge counts up, one near its
// bottom edge counts down. Each press is released before the next, so every round is one step.
void Spin(HWND dialog, int id, bool up, int times = 1) {
  const HWND spin = ::GetDlgItem(dialog, id);
  RECT client{};
  ::GetClientRect(spin, &client);
  for (int k = 0; k < times; ++k) {
    const LPARAM at = MAKELPARAM(client.right / 2, up ? 1 : client.bottom - 2);
    ::SendMessage(spin, WM_LBUTTONDOWN, MK_LBUTTON, at);
    ::SendMessage(spin, WM_LBUTTONUP, 0, at);
  }
}

// A press on the clock at a radius (parts of h) and a clockwise angle from 12 o'clock.
void PressClock(HWND dialog, double radius, double degrees) {
  // The window has to be the parameters dialog, since the clock's area is asked of that class.
  const auto& parameters = *static_cast<Parameters*>(CWnd::FromHandle(dialog));
  CRect face = parameters.ClockArea();
  face.DeflateRect(2, 2);
  const double half = face.Width() / 2.0, angle = degrees * M_PI / 180;
  const CPoint centre = face.CenterPoint();
  const int x = centre.x + static_cast<int>(std::lround(radius * half * std::sin(angle)));
  // Window coordinates grow downwards, so the cosine is subtracted to put 12 o'clock at the top.
  const int y = centre.y - static_cast<int>(std::lround(radius * half * std::cos(angle)));
  ::SendMessage(dialog, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
  ::SendMessage(dialog, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
}

// Sends the dialog the notification that a scroll bar gives its parent, with the bar's handle in
// the last parameter. The position part is 0, so this suits line and page codes, not thumb
// positions.
void Scroll(HWND dialog, UINT code) {
  ::SendMessage(dialog, WM_HSCROLL, MAKEWPARAM(code, 0), static_cast<LPARAM>(::GetDlgItem(dialog, Parameters::kSpeedBar)));
}

std::string ListLine(HWND dialog, int id, int index) {
  char text[200] = {};
  ::SendMessage(::GetDlgItem(dialog, id), LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text));
  return text;
}

class SportDialogs : public ::testing::Test {
 protected:
  void SetUp() override {
    gui::EnsureApplication();
    KTSetIniInteger(10000, 0);
    sport_test::ReadFixture(module_);
  }
  void TearDown() override {
    // The streamed front() is evaluated only when the check fails, and then the list has an entry.
    EXPECT_TRUE(driver_.unexpected().empty()) << driver_.unexpected().front();
    // A scripted dialog that never opened fails the test too, so a script cannot be skipped
    // unnoticed.
    EXPECT_TRUE(driver_.Unused().empty());
  }
  LONG Run() { return module_.DoDialog(&person_, &buffer_, 0); }
  const CSport& Sport(int index) const { return *module_.Catalogue()[static_cast<size_t>(index)]; }
  // The stored activities read back into the catalogue.
  SHORT ReadBack() {
    // Reading replaces the activities in the module's own catalogue, so call this after the dialog
    // has closed. An empty buffer would leave the period at 0.
    SHORT period = 0;
    ReadSportBuffer(buffer_, module_.Catalogue(), period);
    return period;
  }

  CSportModule module_;
  // The weight is in grams: 60000 are the 60 kg that the energy test below reckons with.
  CKDPersonInfo person_{kSexFemale, 35 * 12, 165, 60000, 0, 1, nullptr};
  CByteBuffer buffer_;
  gui::DialogDriver driver_;
  // Declared after the driver because members are destroyed in reverse order: the sink is taken
  // out while the driver it points to still exists.
  win::ScopedInteractionSink scoped_{driver_};
};

TEST_F(SportDialogs, ASportIsEnteredWithClockSpinsAndSpeedAndStored) {
  // The start values are ones the checks below reject, so a step that never ran shows up as a
  // failure.
  struct Seen {
    std::string title, hours, minutes, surcharge, lines[2], total, daily, label;
    bool variants_shown = true;
    int bar_max = -1, bar_position = -1;
    std::set<COLORREF> colours;
  } seen;
  // The two scripts interlock. Clicking kOn opens the parameters dialog, whose script runs to its
  // end before the next step here, so the totals are read with the new activity already entered.
  driver_.Expect(Activities::kTemplate)
      .Select(Activities::kSports, 1)
      .Click(Activities::kOn)
      .Then([&](HWND window) {
        seen.total = Text(window, Activities::kTotalDuration);
        seen.daily = Text(window, Activities::kDailyDuration);
        seen.label = Text(window, Activities::kPeriodLabel);
      })
      .Screenshot(std::string(quillar_test::kArtifacts) + "/sport/activities.png")
      .Click(IDOK);
  driver_.Expect(Parameters::kTemplate)
      .Then([&](HWND window) {
        seen.variants_shown = ::IsWindowVisible(::GetDlgItem(window, Parameters::kVariants));
        int minimum = 0;
        ::GetScrollRange(::GetDlgItem(window, Parameters::kSpeedBar), SB_CTL, &minimum, &seen.bar_max);
        // 95 degrees / 30 is nearest to 3, and this press leaves the minutes at 0.
        PressClock(window, 0.3, 95);            // 3 h
        PressClock(window, 0.55, 200);          // between the rings: nothing
        // Five single minutes and one step of ten make the 15 minutes expected below.
        Spin(window, Parameters::kMinuteSpin, true, 5);
        Spin(window, Parameters::kTenMinuteSpin, true);
        Scroll(window, SB_LINERIGHT);           // 3 + 0.5 m/s
        // At 3.5 m/s with steps of 0.5, position 3 puts the minimum at 2 m/s; the bar's maximum of
        // 6 then stands for 5 m/s.
        seen.bar_position = ::GetScrollPos(::GetDlgItem(window, Parameters::kSpeedBar), SB_CTL);
        seen.title = Title(window);
        seen.hours = Text(window, Parameters::kHours);
        seen.minutes = Text(window, Parameters::kMinutes);
        seen.surcharge = Text(window, Parameters::kSurcharge);
        for (int k = 0; k < 2; ++k) seen.lines[k] = ListLine(window, Parameters::kSpeedList, k);
        for (const int id : {Parameters::kSpeedLabel, Parameters::kDurationLabel}) {
          const HWND label = ::GetDlgItem(window, id);
          ::InvalidateRect(label, nullptr, TRUE);
          ::SendMessage(label, WM_PAINT, 0, 0);
          RECT rect{};
          ::GetClientRect(label, &rect);
          CClientDC dc(label);
          // Gathers the colour of each pixel of the freshly painted label; the check below looks
          // for the text colours among them.
          for (int y = 0; y < rect.bottom; ++y)
            for (int x = 0; x < rect.right; ++x) seen.colours.insert(dc.GetPixel(x, y));
        }
      })
      .Screenshot(std::string(quillar_test::kArtifacts) + "/sport/parameters.png")
      .Click(IDOK);
  EXPECT_EQ(Run(), IDOK);
  EXPECT_FALSE(seen.variants_shown);
  EXPECT_EQ(seen.bar_max, 6);
  EXPECT_EQ(seen.bar_position, 3);
  EXPECT_EQ(seen.title, "Laufen");
  EXPECT_EQ(seen.hours, "3");
  EXPECT_EQ(seen.minutes, "15");
  // The product is 682.5 kJ, and the display does not round the half up.
  EXPECT_EQ(seen.surcharge, "682 kJ");  // 195 min x 3.5 m/s x 1000 J
  // 3.5 m/s x 60 is 210 m/min, and x 3.6 is 12.6 km/h, shown with a decimal comma.
  EXPECT_EQ(seen.lines[0], "210 m/min");
  EXPECT_EQ(seen.lines[1], "12,6 km/h");
  EXPECT_EQ(seen.total, "3 h, 15 min");
  // 195 minutes over 7 days are 27.9 a day, and the fraction is cut off.
  EXPECT_EQ(seen.daily, "27 min");
  EXPECT_EQ(seen.label, "Tage:");
  // Smoothed text mixes its colour into the grey: a pixel near the pure colour shows it.
  const auto near = [&](COLORREF colour) {
    return std::any_of(seen.colours.begin(), seen.colours.end(), [&](COLORREF c) {
      return std::abs(GetRValue(c) - GetRValue(colour)) <= 4 && std::abs(GetGValue(c) - GetGValue(colour)) <= 4 &&
             std::abs(GetBValue(c) - GetBValue(colour)) <= 4;
    });
  };
  EXPECT_TRUE(near(RGB(0, 127, 0))) << "the speed label in green";
  EXPECT_TRUE(near(RGB(0, 0, 127))) << "the duration label in dark blue";
  // The buffer was empty at the start, so 7 days is the period the dialog offers by itself.
  EXPECT_EQ(ReadBack(), 7);
  // ASSERT ends the test here if the list is empty, before the next lines index it.
  ASSERT_EQ(Sport(1).m_activities.size(), 1u);
  EXPECT_EQ(Sport(1).m_activities[0]->m_minutes, 195);
  EXPECT_DOUBLE_EQ(Sport(1).m_activities[0]->m_speed, 3.5);
  // 682.5 kJ over 7 days give 97.5 kJ a day.
  EXPECT_EQ(sport_test::Text(module_.GetDisplay(&person_, &buffer_, 0)), "Zuschlag: 97,5 kJ");
}

TEST_F(SportDialogs, CancelledDialogsKeepWhatWasStored) {
  Buffer(7, {{40, {{0, 30, 0}}}}).Into(buffer_);
  // A copy of the bytes from before the dialog; cancelling must leave the buffer identical, not
  // merely equal in meaning.
  const std::vector<BYTE> stored(buffer_.GetData(), buffer_.GetData() + buffer_.GetSize());
  int listed = -1;
  // A new activity whose parameters are cancelled goes again; then the whole dialog is cancelled.
  driver_.Expect(Activities::kTemplate)
      .Select(Activities::kSports, 0)
      .Click(Activities::kOn)
      .Then([&](HWND window) {
        // Runs after the inner dialog was cancelled, so only the stored activity may be listed.
        listed = static_cast<int>(::SendMessage(::GetDlgItem(window, Activities::kActivities), LB_GETCOUNT, 0, 0));
      })
      .Click(IDCANCEL);
  driver_.Expect(Parameters::kTemplate)
      .Then([&](HWND window) { PressClock(window, 0.3, 95); })
      .Click(IDCANCEL);
  EXPECT_EQ(Run(), IDCANCEL);
  EXPECT_EQ(listed, 1);
  EXPECT_EQ(std::vector<BYTE>(buffer_.GetData(), buffer_.GetData() + buffer_.GetSize()), stored);
  // Loads the catalogue from the buffer again, so the checks below see what is stored.
  ReadBack();
  EXPECT_TRUE(Sport(0).m_activities.empty());
  ASSERT_EQ(Sport(3).m_activities.size(), 1u);
  EXPECT_EQ(Sport(3).m_activities[0]->m_minutes, 30);
}

TEST_F(SportDialogs, MoreThanADayIsRefusedUntilThePeriodGrows) {
  // Two activities of 12 hours on one day are accepted; a third minute breaks the rule.
  Buffer(1, {{40, {{0, 720, 0}, {0, 720, 0}}}}).Into(buffer_);
  // This one answer serves all the boxes of the test, which counts three of them.
  driver_.AnswerBox("24 Stunden", IDOK);
  struct Seen {
    size_t after_add = 0, after_ok = 0, after_down = 0, after_up = 0;
    std::string period_after_down, period_after_up, label_after_up;
  } seen;
  driver_.Expect(Activities::kTemplate)
      .Select(Activities::kSports, 3)
      .Click(Activities::kOn)
      .Then([&](HWND) { seen.after_add = driver_.boxes().size(); })
      .Click(IDOK)
      .Then([&](HWND window) {
        // The refused OK leaves the dialog open, which is why the script can go on with the
        // period.
        seen.after_ok = driver_.boxes().size();
        // The period is already 1 and cannot fall, yet the attempt is answered with a box as long
        // as the rule is broken.
        Spin(window, Activities::kPeriodSpin, false);
        seen.after_down = driver_.boxes().size();
        seen.period_after_down = Text(window, Activities::kPeriodEdit);
        // Two days allow 2880 minutes, so this step raises no box and the OK that follows is
        // accepted.
        Spin(window, Activities::kPeriodSpin, true);
        seen.after_up = driver_.boxes().size();
        seen.period_after_up = Text(window, Activities::kPeriodEdit);
        seen.label_after_up = Text(window, Activities::kPeriodLabel);
      })
      .Click(IDOK);
  driver_.Expect(Parameters::kTemplate)
      .Then([&](HWND window) { Spin(window, Parameters::kMinuteSpin, true); })
      .Click(IDOK);
  EXPECT_EQ(Run(), IDOK);
  EXPECT_EQ(seen.after_add, 1u);
  EXPECT_EQ(seen.after_ok, 2u) << "OK is refused";
  EXPECT_EQ(seen.after_down, 3u) << "lowering the period is refused";
  EXPECT_EQ(seen.period_after_down, "1");
  EXPECT_EQ(seen.after_up, 3u) << "two days hold the activities";
  EXPECT_EQ(seen.period_after_up, "2");
  EXPECT_EQ(seen.label_after_up, "Tage:");
  ASSERT_FALSE(driver_.boxes().empty());
  EXPECT_EQ(driver_.boxes()[0].caption, "Fehler");
  EXPECT_EQ(ReadBack(), 2);
  // 720 + 720 + 1: the refusals have not removed the new activity.
  EXPECT_EQ(TotalDuration(module_.Catalogue()), 1441);
}

TEST_F(SportDialogs, ThePeriodStaysWithinOneAndNinetyNineDays) {
  const struct {
    SHORT start;
    bool up;
    const char* period;
    // The label is singular for one day and plural otherwise, so the step from 2 to 1 must change
    // it as well.
    const char* label;
  } cases[] = {{1, false, "1", "Tag:"}, {2, false, "1", "Tag:"}, {99, true, "99", "Tage:"}, {98, true, "99", "Tage:"}};
  for (const auto& c : cases) {
    Buffer(c.start, {}).Into(buffer_);
    std::string period, label;
    // Each round needs a script of its own, set before Run opens the dialog.
    driver_.Expect(Activities::kTemplate)
        .Then([&](HWND window) {
          Spin(window, Activities::kPeriodSpin, c.up);
          period = Text(window, Activities::kPeriodEdit);
          label = Text(window, Activities::kPeriodLabel);
        })
        .Click(IDCANCEL);
    Run();
    EXPECT_EQ(period, c.period) << c.start;
    EXPECT_EQ(label, c.label) << c.start;
  }
}

TEST_F(SportDialogs, TheClockStopsAtTwelveHoursAndVariantsAreChosen) {
  // Variant 12 is the second one of sport 10, hence "schnell" in the first title.
  Buffer(7, {{10, {{12, 30, 0}}}}).Into(buffer_);
  std::string hours, minutes, title_before, title_after;
  bool bar_shown = true;
  driver_.Expect(Activities::kTemplate)
      .Select(Activities::kActivities, 0)
      .Click(Activities::kParameters)
      .Click(IDOK);
  driver_.Expect(Parameters::kTemplate)
      .Then([&](HWND window) {
        title_before = Title(window);
        bar_shown = ::IsWindowVisible(::GetDlgItem(window, Parameters::kSpeedBar));
        // From 0:30, eleven steps reach 11:30 and the twelfth gives 12:00, dropping the half hour.
        // The thirteenth and the ten-minute step after it must change nothing.
        Spin(window, Parameters::kHourSpin, true, 13);
        Spin(window, Parameters::kTenMinuteSpin, true);
        hours = Text(window, Parameters::kHours);
        minutes = Text(window, Parameters::kMinutes);
      })
      .Select(Parameters::kVariants, 0)
      .Then([&](HWND window) { title_after = Title(window); })
      .Click(IDOK);
  EXPECT_EQ(Run(), IDOK);
  EXPECT_EQ(title_before, "Rad fahren schnell");
  EXPECT_EQ(title_after, "Rad fahren langsam");
  EXPECT_FALSE(bar_shown);
  EXPECT_EQ(hours, "12");
  // The minutes field always has two digits in these expectations, while the hours are shown
  // without a leading zero.
  EXPECT_EQ(minutes, "00");
  ReadBack();
  ASSERT_EQ(Sport(0).m_activities.size(), 1u);
  EXPECT_EQ(Sport(0).m_activities[0]->m_minutes, 720);
  // The activity holds the variant's index in the catalogue, not its number from the file.
  EXPECT_EQ(Sport(0).m_activities[0]->m_variant, 0);
}

// On the demonstration sports: an hour of running at its default speed, entered in the dialog, raises the
// energy of the eater profile by its day's share.
TEST_F(SportDialogs, TheEnteredSportRaisesTheProfilesEnergy) {
  // A second module with its own catalogue. Run() would open the dialog of the fixture's module,
  // so DoDialog is called directly below.
  CSportModule demonstration;
  demonstration.ReadCatalogue(SPORT_DEMONSTRATION_FILE);
  driver_.Expect(Activities::kTemplate).Select(Activities::kSports, 1).Click(Activities::kOn).Click(IDOK);
  driver_.Expect(Parameters::kTemplate)
      .Then([&](HWND window) { Spin(window, Parameters::kHourSpin, true); })
      .Click(IDOK);
  // The dialog must have stored its activity before Esser reads the same buffer; ASSERT stops the
  // test if it has not.
  ASSERT_EQ(demonstration.DoDialog(&person_, &buffer_, 0), IDOK);
  CKDEsser profile;
  auto energy = std::make_unique<CKDFuzzy>();
  energy->m_code = "GJZB";
  energy->m_ref = 9000, energy->m_low = 7000, energy->m_upper = 11000, energy->m_bad = 14000;
  energy->m_owner = &profile;
  // The profile takes over the definition and the local pointer is empty from here on, so the
  // result is looked up by its code.
  profile.m_definitions.push_back(std::move(energy));
  EXPECT_EQ(demonstration.Esser(&person_, &buffer_, &profile), 0);
  // 60 min x 60 kg x 2.8 m/s x 230 J over 7 days, in kJ.
  EXPECT_NEAR(profile.FindDefinition("GJZB")->m_ref, 9000 + 60 * 60 * 2.8 * 230 * 0.001 / 7, 0.01);
}

TEST_F(SportDialogs, OddRowsAreGreenAndTheChosenOneNavy) {
  COLORREF rows[4] = {};
  driver_.Expect(Activities::kTemplate)
      .Select(Activities::kSports, 2)
      .Then([&](HWND window) {
        const HWND list = ::GetDlgItem(window, Activities::kSports);
        ::InvalidateRect(list, nullptr, TRUE);
        ::SendMessage(list, WM_PAINT, 0, 0);
        CClientDC dc(list);
        // Samples one point in each row, 16 pixels below its top. It has to hit plain background,
        // since the checks compare exact colours.
        for (int k = 0; k < 4; ++k) rows[k] = dc.GetPixel(150, k * kSportItemHeight + 16);
      })
      .Click(IDCANCEL);
  Run();
  EXPECT_EQ(rows[0], ::GetSysColor(COLOR_WINDOW));
  EXPECT_EQ(rows[1], RGB(0, 255, 0));
  // Row 2 is even and would have the window colour; being chosen, it turns navy.
  EXPECT_EQ(rows[2], RGB(0, 0, 128));
  EXPECT_EQ(rows[3], RGB(0, 255, 0));
}

}  // namespace
