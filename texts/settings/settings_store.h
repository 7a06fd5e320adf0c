#pragma once
// The local settings file "Quillar1.INI" and the key primitives every settings accessor uses. The file is
// found once per process: the registry stand-in's default value of the key below, else the configuration
// folder (the Windows directory); QUILLAR_SETTINGS_FILE, when set, names the file instead (for tests).

#include <map>
#include <memory>

#include "common/text/import_options.h"
#include "framework/cstring.h"
#include "framework/types.h"
#include "settings/settings_lists.h"

namespace tamsil {

inline constexpr const char* kSettingsFileName = "Quillar1.INI";
inline constexpr const char* kSettingsRegistryKey = "Software\\VB and VBA Program Settings\\Vantry\\Ini";

// The full path of the local settings file (Windows-1252, for the profile functions); the same text on
// every call of a process.
const char* LocalSettingsFile();
// Forgets the path, so that the next call finds it anew (tests change the registry or the environment).
void ForgetLocalSettingsFile();

// The key primitives; all address the local settings file. Texts read count at most 255 characters.
// Yes/no: a missing key keeps the default, "yes" in any case gives 1, every other value 0.
LONG ReadYesNoKey(const char* section, const char* key, LONG default_value);
LONG ReadIntKey(const char* section, const char* key, LONG default_value);
// The default when the key is missing, else the leading number of the value (point as decimal mark).
double ReadDoubleKey(const char* section, const char* key, double default_value,
                     const char* file = LocalSettingsFile());
CString ReadStringKey(const char* section, const char* key, const char* default_value = "", int size = 256);
// Each answers the result of the profile write (non-zero on success).
BOOL WriteYesNoKey(const char* section, const char* key, LONG flag);
BOOL WriteIntKey(const char* section, const char* key, LONG value);
// Eight decimals and a point: 37 becomes "37.00000000".
BOOL WriteDoubleKey(const char* section, const char* key, double value);
BOOL WriteString(const char* section, const char* key, const char* text);

// Results of the setters by id.
inline constexpr LONG kSettingStored = 0;
inline constexpr LONG kSettingUnknown = 1;
inline constexpr LONG kSettingNotWritten = 2;

// The settings store: every setting by id as the start-up read found it, changed by the setters together
// with the file. One per process; the other process sees a change only when it reads the file again.
class CIniSettings {
 public:
  CIniSettings();
  CIniSettings(const CIniSettings&) = delete;
  CIniSettings& operator=(const CIniSettings&) = delete;

  void ReadAll();
  // False when a write failed; the writing goes on with the next key.
  bool WriteAll();
  // The plan module's part, handed between the two processes through the file.
  void ReadPlanPart();
  bool WritePlanPart(bool keep_nutrient_lists);

  bool GetInteger(LONG id, LONG& value) const;
  LONG SetInteger(LONG id, LONG value);
  bool RereadInteger(LONG id, LONG& value);
  bool GetText(LONG id, CString& text) const;
  LONG SetText(LONG id, const char* text);
  bool GetDouble(LONG id, double& value) const;
  // The list of an id, or null.
  CIniList* List(LONG id);
  // The recent list (id 20000): the text moves or goes to the front; false when it already was first.
  bool AddToRecentList(const char* text, bool& saved);

  ImportOptions importOptions;
  char decimalChar = ',';
  CString machineId;
  LONG hasMachineId = 0;
  LONG wordAvailable = 0;
  LONG osIsOs2 = 0;

 private:
  std::map<LONG, LONG> integers_;
  std::map<LONG, CString> texts_;
  std::map<LONG, LONG> flag_words_;
  std::map<LONG, double> doubles_;
  std::map<LONG, std::unique_ptr<CIniList>> lists_;
};

CIniSettings& Settings();

// Settings of other units that the whole-store read and write carry along (the import block, the working
// texts, the word check); registered by those units, run in the order of registration.
struct StorePart {
  void (*read)(CIniSettings& store);
  bool (*write)(CIniSettings& store);
};
void RegisterStorePart(StorePart part);

}  // namespace tamsil
