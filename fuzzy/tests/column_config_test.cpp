// The column configuration of the result display: the stored column texts, the catalogue and presets,
// and dialogs 127 and 128 driven as a user would.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/arrays/growable_arrays.h"
#include "morvax/morvax.h"
#include "morvax_fixture.h"
#include "result/column_dialog.h"
#include "result/dao_column.h"

using morvax_test::ItemText;
using morvax_test::ListTexts;

namespace {

// Follows the result display's columns from their stored text to the dialogs that edit them. A
// text is parsed into a DAOColumn, a number column and the unit column after it form one
// DAOColumnEntry, and ColumnProperties turns an entry into the values of dialog 128 and back. The
// dialog tests queue their steps on driver_ before DoModal, which blocks until the dialog closes,
// and then check the shown columns and the stored settings. ColumnOf parses into a fresh column,
// so tokens left out keep the defaults.
DAOColumn ColumnOf(const char* text) {
  DAOColumn column;
  column.ReadText(text);
  return column;
}

// The list takes pointers to strings that are not const, hence the copy. The array holds addresses
// into kept, so kept must not grow once they are taken and has to live until the call returns.
void StoreTexts(LONG list, const std::vector<CString>& texts) {
  std::vector<CString> kept = texts;
  CPointerArray entries;
  for (CString& text : kept) entries.Add(&text);
  KTSetIniList(list, &entries);
}

TEST(DAOColumns, AreStoredAsTheirEightValues) {
  DAOColumn stoff;
  stoff.kind = 2, stoff.screen_width = 200, stoff.printer_width = 52;
  EXPECT_EQ(CString("2,200,52,0,824,824,2,2"), stoff.ToText());
  EXPECT_EQ(stoff, ColumnOf("2,200,52,0,824,824,2,2"));
  EXPECT_EQ(ColumnOf("2 200\t52"), stoff) << "blanks and tabs separate too; missing tokens keep the defaults";

  // "Zahl-Einheit-Zentriert" with the split at 50 on a reference value column of 66 pixels and 17 mm.
  DAOColumnEntry reference{ColumnOf("14,66,11,0,824,824,2,2"), std::nullopt};
  // A single column of kind 14 reads as left aligned. Choosing number and unit makes Apply split
  // it into kinds 24 and 34. At 50 percent the 66 pixels give 33 and 33; the 17 mm would give 8.5
  // each, so the number gets 9 and the unit the remaining 8, and the sum is kept.
  ColumnProperties values = ColumnProperties::From(reference);
  EXPECT_EQ(ColumnProperties::kLeft, values.alignment);
  values.alignment = ColumnProperties::kNumberUnit;
  values.screen_width = 66, values.printer_width = 17;
  const DAOColumnEntry split = values.Apply(reference);
  ASSERT_TRUE(split.unit);
  EXPECT_EQ(CString("24,33,9,0,824,826,2,0"), split.column.ToText());
  EXPECT_EQ(CString("34,33,8,1,824,824,2,0"), split.unit->ToText());

  // Read back, the pair is one entry again with its split and summed widths.
  const ColumnProperties again = ColumnProperties::From(split);
  EXPECT_EQ(ColumnProperties::kNumberUnit, again.alignment);
  EXPECT_EQ(50, again.split);
  EXPECT_EQ(66, again.screen_width);
  EXPECT_EQ(17, again.printer_width);

  // A relative column with ratio 3.
  ColumnProperties relative = ColumnProperties::From({stoff, std::nullopt});
  relative.relative = true;
  relative.ratio = 3;
  // A relative column has 2 as its fourth value and keeps the ratio in both width places, which is
  // why the earlier 200 and 52 are gone.
  EXPECT_EQ(CString("2,3,3,2,824,824,2,2"), relative.Apply({stoff, std::nullopt}).column.ToText());
  // Back to left alignment, a number column becomes its whole kind.
  ColumnProperties left = again;
  left.alignment = ColumnProperties::kRight;
  // Applying another alignment to a pair drops the unit column and joins kinds 24 and 34 to 14
  // again, with the summed widths 66 and 17.
  const DAOColumnEntry whole = left.Apply(split);
  EXPECT_FALSE(whole.unit);
  EXPECT_EQ(CString("14,66,17,0,826,826,2,2"), whole.column.ToText());
}

TEST(DAOColumns, TakeDerivedValuesIntoDialog128) {
  // The rows cover limits and derived values. Widths of 600 and 300 are cut to 500 and 200. The
  // pair 60 and 20 gives width 80 and split 75, while 95 and 5 would give 95 and is held at 80. A
  // number column without its unit reads as right aligned with the default split of 50. The
  // relative column shows its 3 as the ratio and gets 100 and 50 as widths.
  struct Case {
    const char* number;
    const char* unit;
    int alignment, split, screen, printer, ratio;
    bool relative;
  } cases[] = {
      {"11,40,10,0,824,825,2,2", nullptr, 1, 50, 40, 10, 1, false},
      {"11,600,300,0,824,826,2,2", nullptr, 2, 50, 500, 200, 1, false},
      {"21,60,15,0,824,826,2,0", "31,20,5,1,824,824,2,0", 3, 75, 80, 20, 1, false},
      {"21,95,15,0,824,826,2,0", "31,5,5,1,824,824,2,0", 3, 80, 100, 20, 1, false},
      {"23,40,10,0,824,826,2,0", nullptr, 2, 50, 40, 10, 1, false},
      {"41,3,3,2,825,825,6,6", nullptr, 1, 50, 100, 50, 3, true},
  };
  for (const Case& c : cases) {
    DAOColumnEntry entry{ColumnOf(c.number), std::nullopt};
    if (c.unit) entry.unit = ColumnOf(c.unit);
    const ColumnProperties p = ColumnProperties::From(entry);
    EXPECT_EQ(c.alignment, p.alignment) << c.number;
    EXPECT_EQ(c.split, p.split) << c.number;
    EXPECT_EQ(c.screen, p.screen_width) << c.number;
    EXPECT_EQ(c.printer, p.printer_width) << c.number;
    EXPECT_EQ(c.ratio, p.ratio) << c.number;
    EXPECT_EQ(c.relative, p.relative) << c.number;
  }
}

// The tests above work on values in memory and need no fixture; those below store settings or
// drive dialogs and use the driver_ of MorvaxTest.
class ColumnConfig : public MorvaxTest {};

TEST_F(ColumnConfig, OffersTheCatalogueLessWhatIsShown) {
  const DAOColumnEntries analysis = BuildAvailable(20004, {});
  const DAOColumnEntries optimisation = BuildAvailable(20005, {});
  EXPECT_EQ(15u, analysis.size());
  EXPECT_EQ(24u, optimisation.size());
  EXPECT_TRUE(std::is_sorted(analysis.begin(), analysis.end(),
                             [](const auto& a, const auto& b) { return a.column.kind < b.column.kind; }));
  // A number column and its unit column count as one entry, so showing this pair takes one entry
  // from the catalogue, 15 to 14, and not two.
  const DAOColumnEntries shown = {{ColumnOf("24,40,10,0,824,826,2,0"), ColumnOf("34,26,7,1,824,824,2,0")}};
  const DAOColumnEntries rest = BuildAvailable(20004, shown);
  EXPECT_EQ(14u, rest.size());
  EXPECT_TRUE(std::none_of(rest.begin(), rest.end(), [](const auto& e) { return e.column.kind == 20; }));
}

TEST_F(ColumnConfig, ReadsStoredListsKeepingMissingTokens) {
  // Two of the texts are short on purpose, because the two readers treat missing tokens
  // differently. LoadColumnEntries carries the values of the preceding text on: "11" gets 200 and
  // 52 from the first one, and the unit column gets 824, 826, 2, 0 from its number column.
  // ReadColumnList starts each text from the defaults, which gives "11" the widths 40 and 40.
  StoreTexts(20004, {"2,200,52,0,824,824,2,2", "11", "21,60,15,0,824,826,2,0", "31,20,5,1"});
  const DAOColumnEntries entries = LoadColumnEntries(20004);
  // Four texts make three entries because 21 and 31 are joined.
  ASSERT_EQ(3u, entries.size());
  EXPECT_EQ(CString("11,200,52,0,824,824,2,2"), entries[1].column.ToText()) << "the values read before";
  ASSERT_TRUE(entries[2].unit);
  EXPECT_EQ(CString("31,20,5,1,824,826,2,0"), entries[2].unit->ToText());
  const std::vector<DAOColumn> plain = ReadColumnList(20004);
  ASSERT_EQ(4u, plain.size());
  EXPECT_EQ(CString("11,40,40,0,824,824,2,2"), plain[1].ToText()) << "each record from the defaults";
  // Storing writes the pair as two texts again, so four records are read back from three entries.
  StoreColumnEntries(entries, 20004);
  EXPECT_EQ(4u, ReadColumnList(20004).size());
}

TEST_F(ColumnConfig, ADisplayNeverConfiguredShowsTheNewestPreset) {
  for (const LONG list : {20004, 20005}) {
    DAOColumnEntries preset;
    bool large = false;
    ASSERT_TRUE(PresetEntries("2005", list, preset, large));
    std::vector<DAOColumn> expected;
    // ReadColumnList knows no pairs, so the preset's entries are flattened to number and unit
    // columns in the order they are stored.
    for (const DAOColumnEntry& entry : preset) {
      expected.push_back(entry.column);
      if (entry.unit) expected.push_back(*entry.unit);
    }
    EXPECT_EQ(expected, ReadColumnList(list)) << list;
  }
  EXPECT_TRUE(ReadColumnList(22000).empty()) << "another list stays empty";
}

TEST_F(ColumnConfig, PresetsReplaceTheShownColumnsAndSetTheRowHeights) {
  struct Case {
    const char* preset;
    LONG list;
    std::size_t entries;
    int heights[3];
  } cases[] = {{"2000", 20005, 3, {44, 44, 8}},
               {"2000", 20004, 2, {44, 44, 8}},
               {"1999", 20005, 6, {25, 25, 5}},
               {"2003", 20004, 4, {44, 44, 8}},
               {"2005", 20005, 6, {25, 25, 5}}};
  for (const Case& c : cases) {
    // Starts with no shown columns, so the count comes from the preset alone. The row heights are
    // settings outside the choice and are read back through GetRowHeight without anything being
    // stored here.
    ColumnChoice choice(c.list, {});
    ASSERT_TRUE(choice.ApplyPreset(c.preset));
    EXPECT_EQ(c.entries, choice.shown().size()) << c.preset << " " << c.list;
    for (int i = 0; i < 3; ++i) EXPECT_EQ(c.heights[i], GetRowHeight(i)) << c.preset;
  }
  ColumnChoice none(20004, {});
  // An unknown preset name is refused with false.
  EXPECT_FALSE(none.ApplyPreset("1998"));
}

TEST_F(ColumnConfig, Dialog127MovesColumnsAndAppliesPresets) {
  StoreTexts(20005, {"2,200,52,0,824,824,2,2", "11,66,17,0,824,824,2,2", "42,42,11,0,825,825,2,2"});
  std::vector<std::string> shown, available;
  // The list starts as Stoffname, Menge der Analyse and a third column. Button 1114 moves the
  // second one up and the selection goes with it to index 0. Button 1022 then takes the third
  // column out, and 1023 inserts the first available one after the selected row. The texts are
  // copied inside the steps because the list boxes are gone once the dialog has closed.
  driver_.Expect(127)
      .Then([&](HWND dialog) {
        EXPECT_EQ("Spalten im Ergebnis der Optimierung", ItemText(dialog, 0));
        EXPECT_FALSE(morvax_test::Visible(dialog, 1234)) << "no preview";
        EXPECT_EQ(0, ::SendMessage(::GetDlgItem(dialog, 1020), LB_GETCURSEL, 0, 0));
      })
      .Select(1020, 1)
      .Click(1114)
      .Then([&](HWND dialog) {
        EXPECT_EQ(0, ::SendMessage(::GetDlgItem(dialog, 1020), LB_GETCURSEL, 0, 0)) << "the selection follows";
      })
      .Select(1020, 2)
      .Click(1022)
      .Select(1021, 0)
      .Click(1023)
      .Then([&](HWND dialog) {
        shown = ListTexts(dialog, 1020);
        available = ListTexts(dialog, 1021);
      })
      .Screenshot(Artifact("morvax_dao_columns.png"))
      .Click(IDOK);
  CDAOColumnDlg dialog(20005, nullptr, FALSE);
  ASSERT_EQ(IDOK, dialog.DoModal());
  ASSERT_EQ(3u, shown.size());
  EXPECT_EQ("Menge der Analyse", shown[0]);
  EXPECT_EQ("Stoffname", shown[1]);
  EXPECT_EQ("BLS-Feldname", shown[2]) << "the first available, inserted after the selection";
  // The catalogue of the optimisation has 24 entries and three are shown, which leaves 21.
  EXPECT_EQ(21u, available.size());
  // Without the preview the dialog changes only its own entries; storing them is left to the
  // caller.
  StoreColumnEntries(dialog.shown(), 20005);
  EXPECT_EQ(3u, ReadColumnList(20005).size());

  // Button 1227 applies preset 2000, which has three entries for the optimisation.
  driver_.Expect(127).Click(1227).Click(IDOK);
  CDAOColumnDlg preset(20005, nullptr, FALSE);
  ASSERT_EQ(IDOK, preset.DoModal());
  EXPECT_EQ(3u, preset.shown().size());
}

TEST_F(ColumnConfig, Dialog127PreviewThenCancelLeavesTheSettingsAsTheyWere) {
  StoreTexts(20004, {"2,200,52,0,824,824,2,2", "11,66,17,0,824,824,2,2"});
  const std::string before = SettingsFile();
  std::string previewed;
  // The settings have to be read between the preview and Cancel: the preview writes the list
  // without its first column, and Cancel puts the earlier list back.
  driver_.Expect(127)
      .Then([](HWND dialog) { EXPECT_TRUE(morvax_test::Visible(dialog, 1234)); })
      .Select(1020, 0)
      .Click(1022)
      .Click(1234)
      .Then([&](HWND) { previewed = SettingsFile(); })
      .Click(IDCANCEL);
  CDAOColumnDlg dialog(20004, nullptr, TRUE);
  EXPECT_EQ(IDCANCEL, dialog.DoModal());
  EXPECT_NE(before, previewed) << "the preview stores at once";
  EXPECT_EQ(before, SettingsFile());
}

TEST_F(ColumnConfig, Dialog128PreviewThenCancelPreviewsTheColumnAsItWas) {
  StoreTexts(20004, {"11,66,17,0,824,824,2,2", "2,200,52,0,824,824,2,2"});
  const std::string before = SettingsFile();
  std::string previewed, after_cancel;
  // Dialog 128 opens from within the click on 1206, so the step after that click runs only once
  // 128 has closed. It therefore sees the settings after the inner Cancel and before the outer
  // one.
  driver_.Expect(127).Select(1020, 0).Click(1206).Then([&](HWND) { after_cancel = SettingsFile(); }).Click(IDCANCEL);
  driver_.Expect(128)
      .Then([](HWND dialog) {
        EXPECT_TRUE(morvax_test::Visible(dialog, 1234));
        ::SetWindowText(::GetDlgItem(dialog, 1306), "25");
      })
      .Click(1234)
      .Then([&](HWND) { previewed = SettingsFile(); })
      .Click(IDCANCEL);
  CDAOColumnDlg dialog(20004, nullptr, TRUE);
  EXPECT_EQ(IDCANCEL, dialog.DoModal());
  // Neither stored text contains ",25,", so finding it proves that the edited printer width was
  // written.
  EXPECT_NE(std::string::npos, previewed.find(",25,")) << "the preview stores the edited width at once";
  EXPECT_EQ(before, after_cancel) << "dialog 128's Cancel previews the column as it was";
  EXPECT_EQ(before, SettingsFile());
  ASSERT_EQ(2u, dialog.shown().size());
  EXPECT_EQ(CString("11,66,17,0,824,824,2,2"), dialog.shown()[0].column.ToText());
}

TEST_F(ColumnConfig, Dialog128EditsOneColumn) {
  StoreTexts(20004, {"14,66,17,0,824,824,2,2"});
  // No row is selected first, since the dialog opens with row 0 selected, and this list has just
  // one.
  driver_.Expect(127).Click(1206).Click(IDOK);
  driver_.Expect(128)
      .Then([](HWND dialog) {
        EXPECT_EQ("Eigenschaften von intelligenter Referenzwert", ItemText(dialog, 0));
        EXPECT_EQ("66", ItemText(dialog, 1304));
        EXPECT_EQ("17", ItemText(dialog, 1306));
        EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(dialog, 1304)));
        EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(dialog, 1308))) << "the ratio needs relative";
        EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(dialog, 1314)));
        EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(dialog, 1315))) << "the split needs number and unit";
      })
      .Click(1314)
      .Then([](HWND dialog) { EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(dialog, 1315))); })
      .Screenshot(Artifact("morvax_dao_column_properties.png"))
      .Click(IDOK);
  CDAOColumnDlg dialog(20004, nullptr, FALSE);
  ASSERT_EQ(IDOK, dialog.DoModal());
  ASSERT_EQ(1u, dialog.shown().size());
  ASSERT_TRUE(dialog.shown()[0].unit);
  // The same split as in the value test, 33 and 33 pixels with 9 and 8 mm, this time reached
  // through the dialog with the default split of 50.
  EXPECT_EQ(CString("24,33,9,0,824,826,2,0"), dialog.shown()[0].column.ToText());
  EXPECT_EQ(CString("34,33,8,1,824,824,2,0"), dialog.shown()[0].unit->ToText());
}

TEST_F(ColumnConfig, Dialog128RefusesWidthsOutOfRangeAndStepsThem) {
  const DAOColumnEntry entry{ColumnOf("11,66,17,0,824,824,2,2"), std::nullopt};
  // The answer has to be registered before the dialog runs, because the message box appears while
  // the first OK is handled.
  driver_.AnswerBox("zwischen 2 und 200", IDOK);
  std::string after_refusal;
  driver_.Expect(128)
      .Then([](HWND dialog) { ::SetWindowText(::GetDlgItem(dialog, 1306), "1"); })
      .Click(IDOK)
      .Then([&](HWND dialog) { after_refusal = ItemText(dialog, 1306); })
      .Then([](HWND dialog) { ::SetWindowText(::GetDlgItem(dialog, 1306), "17"); })
      .Click(1114)
      .Click(1114)
      .Click(IDOK);
  // Opened directly on an entry, without dialog 127 around it.
  CDAOColumnPropDlg dialog(entry, nullptr, FALSE, nullptr, 0);
  ASSERT_EQ(IDOK, dialog.DoModal());
  EXPECT_EQ("1", after_refusal) << "the dialog stayed open";
  EXPECT_EQ(1u, driver_.boxes().size());
  // Two steps up from 17. The screen width follows in proportion: 19 * 66 / 17 is about 73.8,
  // rounded to 74.
  EXPECT_EQ(19, dialog.entry().column.printer_width);
  EXPECT_EQ(74, dialog.entry().column.screen_width) << "19 mm at 66 / 17 pixels a millimetre";
}

}  // namespace

namespace {

TEST_F(ColumnConfig, TheExportStoresTheColumnsOnOKOnly) {
  // Here the export stores the list itself after OK, unlike the dialog class used alone above.
  driver_.Expect(127).Click(1227).Click(IDOK);
  KDDAOColumnConfig(20005, 0);
  EXPECT_EQ(3u, ReadColumnList(20005).size()) << "preset 2000 of the optimisation";
  driver_.Expect(127).Click(1226).Click(IDCANCEL);
  KDDAOColumnConfig(20005, 0);
  EXPECT_EQ(3u, ReadColumnList(20005).size()) << "cancelled";
  // The cancelled run applied another preset. Its columns were dropped, but its row height of 25
  // replaced the 44 of preset 2000.
  EXPECT_EQ(25, GetRowHeight(0)) << "a preset writes the row heights at once";
  // No dialog is queued for this list, as it is neither the analysis nor the optimisation and none
  // is expected to open. The last check makes sure that the two queued dialogs did appear.
  KDDAOColumnConfig(20003, 0);
  EXPECT_TRUE(driver_.Unused().empty());
}

}  // namespace
