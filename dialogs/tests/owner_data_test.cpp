// The owner data dialog through its export, over the section "owner data" of the local settings file.

#include <gtest/gtest.h>

#include <string>

#include "dialog_items.h"
#include "owner/owner_data_dialog.h"
#include "saveno/saveno.h"
#include "saveno_dialog_ids.h"
#include "tamsil/tamsil.h"
#include "win/profile.h"

namespace {

// Tests the owner data dialog by what it reads from and writes to its section of the local
// settings file. Each test starts with the section removed, stores the values it needs, runs the
// dialog with a script and reads the keys back through Stored. Stored returns "<missing>" for an
// absent key, which keeps it apart from a key stored with an empty value. Its buffer is larger
// than the dialog's limit of 1023 characters, so a cut text seen here was cut by the dialog.
std::string Stored(const char* key, const char* missing = "<missing>") {
  char text[2048] = {};
  GetPrivateProfileString(kOwnerSection, key, missing, text, sizeof text, KTGetLocalProfileFile());
  return text;
}

void SetText(HWND dialog, int id, const std::string& text) {
  ::SendMessage(Item(dialog, id), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

class OwnerDataTest : public ::testing::Test {
 protected:
  // A null key name removes the whole section, so no value from an earlier test or run is left.
  void SetUp() override { WritePrivateProfileString(kOwnerSection, nullptr, nullptr, KTGetLocalProfileFile()); }
  void TearDown() override { EXPECT_TRUE(driver_.Unused().empty()) << "a scripted dialog never opened"; }
  gui::DialogDriver driver_;
  // Declared after the driver because it refers to it; members are destroyed in reverse order, so
  // the sink goes first.
  win::ScopedInteractionSink scoped_{driver_};
};

TEST_F(OwnerDataTest, AMissingSectionShowsEmptyFieldsAndOkWritesAllSevenKeys) {
  std::string title, labels;
  int empty = 0;
  Drive(driver_, kOwnerDataTemplate, [&](HWND dialog) {
    char buffer[64] = {};
    ::SendMessage(dialog, WM_GETTEXT, sizeof buffer, reinterpret_cast<LPARAM>(buffer));
    title = buffer;
    for (const OwnerField& field : kOwnerFields) {
      // Joining the labels in field order checks both their wording and their sequence with one
      // comparison.
      labels += std::string(ItemText(dialog, field.label).c_str()) + "|";
      if (ItemText(dialog, field.edit).IsEmpty()) ++empty;
    }
    SetText(dialog, IDC_OWNER_FIRST_NAME, "Erika");
    SetText(dialog, IDC_OWNER_NAME, "Muster");
    PostClick(dialog, IDOK);
  });
  SavenoOwnerData(0);
  EXPECT_EQ(title, "Benutzer-, Firmendaten");
  // The literal is split after \xDF because the following "e" would be read as another hex digit
  // of the escape.
  EXPECT_EQ(labels,
            "Firma:|Titel:|Vorname:|Name:|Stra\xDF"
            "e u. Hausnummer:|Postleitzahl:|Ort:|");
  EXPECT_EQ(empty, 7);
  // The first name goes under "surname", the family name under "name"; empty fields are written too.
  EXPECT_EQ(Stored("surname"), "Erika");
  EXPECT_EQ(Stored("name"), "Muster");
  for (const char* key : {"company", "title", "street", "PLZ", "city"}) EXPECT_EQ(Stored(key), "") << key;
}

TEST_F(OwnerDataTest, StoredTextsShowAndALongTextIsCutTo1023Characters) {
  WritePrivateProfileString(kOwnerSection, "city", "Bremen", KTGetLocalProfileFile());
  WritePrivateProfileString(kOwnerSection, "company", std::string(1500, 'x').c_str(), KTGetLocalProfileFile());
  std::string city;
  int company_length = 0;
  Drive(driver_, kOwnerDataTemplate, [&](HWND dialog) {
    city = ItemText(dialog, IDC_OWNER_TOWN).c_str();
    company_length = static_cast<int>(::SendMessage(Item(dialog, IDC_OWNER_COMPANY), WM_GETTEXTLENGTH, 0, 0));
    // One character over the limit, so exactly the last "a" must be missing from the stored text.
    SetText(dialog, IDC_OWNER_STREET, std::string(1024, 'a'));
    PostClick(dialog, IDOK);
  });
  SavenoOwnerData(0);
  EXPECT_EQ(city, "Bremen");
  EXPECT_EQ(company_length, kOwnerTextMax);
  EXPECT_EQ(Stored("street"), std::string(1023, 'a'));
  EXPECT_EQ(Stored("city"), "Bremen");
}

TEST_F(OwnerDataTest, CancelWritesNothing) {
  WritePrivateProfileString(kOwnerSection, "city", "Bremen", KTGetLocalProfileFile());
  Drive(driver_, kOwnerDataTemplate, [&](HWND dialog) {
    SetText(dialog, IDC_OWNER_TOWN, "Kiel");
    // The title has no key yet while the city has one, so the test covers both creating a key and
    // overwriting one.
    SetText(dialog, IDC_OWNER_TITLE, "Dr.");
    PostClick(dialog, IDCANCEL);
  });
  SavenoOwnerData(0);
  EXPECT_EQ(Stored("city"), "Bremen");
  EXPECT_EQ(Stored("title"), "<missing>");
}

}  // namespace
