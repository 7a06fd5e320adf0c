/*
 * Keeps the settings in memory by id, in maps filled from the setting tables, and moves them to
 * and from the local settings file. The constructor puts in the defaults, ReadAll replaces them
 * with the file's values, and the setters change memory and file together. The plan methods carry
 * a smaller group of settings through the file for the other process. The bulk writers collect
 * their keys in a batch and go on after a failed key, so their result covers the whole run.
 */
#include "settings/settings_store.h"

#include <vector>

#include "common/numbers/c_number_conversion.h"
#include "common/text/string_helpers.h"
#include "settings/settings_ids.h"
#include "tamsil/tamsil.h"
#include "win/profile.h"

namespace tamsil {
namespace {

constexpr const char* kBlanks = " \t\r\n";
// AddToRecentList enforces this limit: the insertion that makes 31 entries drops the last one.
constexpr int kRecentListLimit = 30;
constexpr LONG kRecentListId = 20000;
constexpr LONG kPlanToWordFlagsId = 10159;

CString Trimmed(const CString& text) { return TrimRightSet(TrimLeftSet(text, kBlanks), kBlanks); }

// The use-standard-font ids keep the value as given; every other yes/no id stores 0 or 1.
bool StoresRawValue(LONG id) { return id >= 10186 && id <= 10196; }

// A static inside the function is built on first use, so a unit may register its part during
// static initialisation, whatever order the units are initialised in.
std::vector<StorePart>& StoreParts() {
  static std::vector<StorePart> parts;
  return parts;
}

// The text kind leaves the switch and shares the final return, so a kind without a case of its own
// also becomes a string list.
std::unique_ptr<CIniList> MakeList(const ListSetting& row) {
  switch (row.kind) {
    case ListKind::color:
      return std::make_unique<CIniColorList>(row.section, row.prefix);
    case ListKind::number:
      return std::make_unique<CIniNumberList>(row.section, row.prefix);
    case ListKind::text:
      break;
  }
  return std::make_unique<CIniStringList>(row.section, row.prefix);
}

// The default comes from the caller because a row has two: start_default for the bulk reads and
// reread_default for RereadInteger.
LONG ReadInteger(const IntegerSetting& row, LONG default_value) {
  return row.yes_no ? ReadYesNoKey(row.section, row.key, default_value)
                    : ReadIntKey(row.section, row.key, default_value);
}

bool WriteInteger(const IntegerSetting& row, LONG value) {
  return row.yes_no ? WriteYesNoKey(row.section, row.key, value) : WriteIntKey(row.section, row.key, value);
}

// The flag word of id 10159 is passed on as unsigned, so a word with its top bit set is not
// negative: -1 goes out as 4294967295. Other flag words keep their sign.
CString FlagWordText(LONG id, LONG word) {
  return id == kPlanToWordFlagsId ? IntToString(DWORD(word)) : IntToString(word);
}

// ReadPlanPart and WritePlanPart both walk these two arrays, so an id added here travels in both
// directions. Each id needs a row in the integer table, since the result of FindIntegerSetting is
// dereferenced without a test.
constexpr LONG kPlanYesNoIds[] = {10000, 10060, 10082, 10083, 10084, 10086, 10087, 10162};
constexpr LONG kPlanIntegerIds[] = {10031, 10085, 10027};

}  // namespace

// Only notes the part. Its read function runs at the next ReadAll, so a part has to be registered
// before the start-up read to take part in it.
void RegisterStorePart(StorePart part) { StoreParts().push_back(part); }

// The first call builds the store with defaults only; the file's values arrive with ReadAll.
CIniSettings& Settings() {
  static CIniSettings store;
  return store;
}

// Gives each row of the tables its map entry, which the at() calls in GetText and the list lookups
// by id rely on. A text that is not read at start begins empty, whatever its row's default.
// Decimal rows get no entry because their value lives in decimalChar.
CIniSettings::CIniSettings() {
  for (const IntegerSetting& row : IntegerSettings()) integers_[row.id] = row.start_default;
  integers_[kOsId] = 0;
  for (const TextSetting& row : TextSettings()) {
    if (row.kind == TextKind::flag_word)
      flag_words_[row.id] = TextToLong(row.default_value);
    else if (row.kind != TextKind::decimal)
      texts_[row.id] = row.read_at_start ? row.default_value : "";
  }
  for (const DoubleSetting& row : DoubleSettings()) doubles_[row.id] = row.default_value;
  for (const ListSetting& row : ListSettings()) lists_[row.id] = MakeList(row);
}

// Registered parts read first. Integers and texts not marked read_at_start keep the value they
// have in memory, while doubles and lists are read without such a mark.
void CIniSettings::ReadAll() {
  for (const StorePart& part : StoreParts())
    if (part.read) part.read(*this);
  for (const IntegerSetting& row : IntegerSettings())
    if (row.read_at_start) integers_[row.id] = ReadInteger(row, row.start_default);
  for (const DoubleSetting& row : DoubleSettings())
    doubles_[row.id] = ReadDoubleKey(row.section, row.key, row.default_value);
  for (const TextSetting& row : TextSettings()) {
    if (!row.read_at_start) continue;
    if (row.kind == TextKind::decimal) {
      // Room for one character and the terminator, so only the first character of a longer value
      // counts. GetProfileString takes no file name: this value does not come from the local
      // settings file, and WriteAll leaves it out.
      char decimal[2] = {};
      GetProfileString(row.section, row.key, row.default_value, decimal, sizeof decimal);
      // An empty value would leave no decimal character at all.
      decimalChar = decimal[0] ? decimal[0] : ',';
      continue;
    }
    const CString text = ReadStringKey(row.section, row.key, row.default_value, row.read_size);
    if (row.kind == TextKind::flag_word)
      flag_words_[row.id] = TextToLong(text);
    else
      texts_[row.id] = row.kind == TextKind::trimmed ? Trimmed(text) : text;
  }
  // Lower case first, so that "OS/2" matches too. This runs after the integer loop, so the result
  // stands in integers_ whatever that loop stored under kOsId.
  CString os = ReadStringKey("general", "os");
  os.MakeLower();
  osIsOs2 = os == "os/2" ? 1 : 0;
  integers_[kOsId] = osIsOs2;
  machineId = ReadStringKey("general", "machine Id");
  hasMachineId = machineId.IsEmpty() ? 0 : 1;
  for (auto& [id, list] : lists_) list->Load();
}

bool CIniSettings::WriteAll() {
  // One replacement of each settings file, not one a key.
  win::ProfileWriteBatch batch;
  // In the lines below the write stands left of "&& written". The other way round, the first
  // failure would short-circuit and skip every later write.
  bool written = true;
  for (const StorePart& part : StoreParts())
    if (part.write) written = part.write(*this) && written;
  for (const IntegerSetting& row : IntegerSettings())
    if (row.written_by_write_all) written = WriteInteger(row, integers_[row.id]) && written;
  for (const DoubleSetting& row : DoubleSettings())
    written = WriteDoubleKey(row.section, row.key, doubles_[row.id]) && written;
  for (const TextSetting& row : TextSettings()) {
    // A text that was not read at start may still be the constructor's empty string; writing it
    // would wipe the value in the file.
    if (!row.read_at_start || row.kind == TextKind::decimal) continue;
    // Trimmed again here because SetText stores its text with the blanks it came with.
    const CString text = row.kind == TextKind::flag_word ? FlagWordText(row.id, flag_words_[row.id])
                         : row.kind == TextKind::trimmed ? Trimmed(texts_[row.id])
                                                         : texts_[row.id];
    written = WriteString(row.section, row.key, text) && written;
  }
  for (auto& [id, list] : lists_) written = list->Save() && written;
  // Finish comes first so that the batch is completed even when a key has failed.
  return batch.Finish() && written;
}

void CIniSettings::ReadPlanPart() {
  for (LONG id : kPlanYesNoIds) {
    const IntegerSetting& row = *FindIntegerSetting(id);
    integers_[id] = ReadInteger(row, row.start_default);
  }
  for (LONG id : kPlanIntegerIds) {
    const IntegerSetting& row = *FindIntegerSetting(id);
    integers_[id] = ReadInteger(row, row.start_default);
  }
  lists_[kRecentListId]->Load();
  // The nutrient lists are torn down and set up again before the load, which uses the same file as
  // the keys above.
  KNutKill();
  KNutInit();
  KNutLoad(LocalSettingsFile());
}

// With keep_nutrient_lists set, the nutrient lists in the file are left as they are; the integers,
// the recent list and the flag word are written either way.
bool CIniSettings::WritePlanPart(bool keep_nutrient_lists) {
  win::ProfileWriteBatch batch;
  bool written = true;
  for (LONG id : kPlanYesNoIds) written = WriteInteger(*FindIntegerSetting(id), integers_[id]) && written;
  for (LONG id : kPlanIntegerIds) written = WriteInteger(*FindIntegerSetting(id), integers_[id]) && written;
  written = lists_[kRecentListId]->Save() && written;
  written = WriteString("output options", "Plan to Word Flags",
                        FlagWordText(kPlanToWordFlagsId, flag_words_[kPlanToWordFlagsId])) &&
            written;
  if (!keep_nutrient_lists) written = KNutSave(LocalSettingsFile()) && written;
  return batch.Finish() && written;
}

// An unknown id leaves value untouched, so a caller may preset its own default.
bool CIniSettings::GetInteger(LONG id, LONG& value) const {
  const auto found = integers_.find(id);
  if (found == integers_.end()) return false;
  value = found->second;
  return true;
}

// Memory changes before the file is written, so after kSettingNotWritten the new value still holds
// for this process.
LONG CIniSettings::SetInteger(LONG id, LONG value) {
  const IntegerSetting* row = FindIntegerSetting(id);
  if (!row || !row->settable) return kSettingUnknown;
  if (row->yes_no && !StoresRawValue(id)) value = value ? 1 : 0;
  integers_[id] = value;
  return WriteInteger(*row, value) ? kSettingStored : kSettingNotWritten;
}

// Refreshes the store as well as the caller's value, so a later GetInteger agrees with the file.
bool CIniSettings::RereadInteger(LONG id, LONG& value) {
  const IntegerSetting* row = FindIntegerSetting(id);
  if (!row || !row->rereadable) return false;
  value = integers_[id] = ReadInteger(*row, row->reread_default);
  return true;
}

bool CIniSettings::GetText(LONG id, CString& text) const {
  const TextSetting* row = FindTextSetting(id);
  if (!row) return false;
  if (row->kind == TextKind::decimal)
    text = CString(decimalChar);
  else if (row->kind == TextKind::flag_word)
    text = IntToString(flag_words_.at(id));
  else
    text = texts_.at(id);
  return true;
}

// A null text counts as empty. For a flag word memory keeps the parsed number while the file gets
// the text as given.
LONG CIniSettings::SetText(LONG id, const char* text) {
  const TextSetting* row = FindTextSetting(id);
  if (!row || !row->settable) return kSettingUnknown;
  const CString value = text ? text : "";
  if (row->kind == TextKind::flag_word)
    flag_words_[id] = TextToLong(value);
  else
    texts_[id] = value;
  return WriteString(row->section, row->key, value) ? kSettingStored : kSettingNotWritten;
}

bool CIniSettings::GetDouble(LONG id, double& value) const {
  const auto found = doubles_.find(id);
  if (found == doubles_.end()) return false;
  value = found->second;
  return true;
}

// The store owns the list. Entries are created only in the constructor and never replaced, so the
// pointer holds as long as the store does.
CIniList* CIniSettings::List(LONG id) {
  const auto found = lists_.find(id);
  return found == lists_.end() ? nullptr : found->second.get();
}

// Entries match without regard to case or outer blanks: " Soup" finds "soup".
bool CIniSettings::AddToRecentList(const char* text, bool& saved) {
  // The cast relies on the row of id 20000 being of the text kind, for which MakeList builds a
  // CIniStringList.
  auto& list = static_cast<CIniStringList&>(*lists_[kRecentListId]);
  const CString added = text ? text : "";
  const CString key = Trimmed(added);
  int found = -1;
  for (int index = 0; index < list.GetCount() && found < 0; ++index)
    if (Trimmed(list.TextAt(index)).CompareNoCase(key) == 0) found = index;
  saved = false;
  // Already in front: nothing is written, and saved stays false without a write having failed.
  if (found == 0) return false;
  if (found > 0) {
    // Copied before RemoveAt takes the entry out. The spelling already in the list wins over the
    // new one.
    const CString stored = list.TextAt(found);
    list.RemoveAt(found);
    list.InsertAt(0, stored);
  } else {
    list.InsertAt(0, added);
    if (list.GetCount() > kRecentListLimit) list.RemoveAt(list.GetCount() - 1);
  }
  saved = list.Save();
  return true;
}

}  // namespace tamsil
