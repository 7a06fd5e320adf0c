/*
 * Keeps plot ranges and 2D/3D marks per client in memory and carries them to and from a text file.
 * Two frame hooks load the records into g_marks and merge them back at the end; in between, the
 * exported functions select one client as g_current and read or change its range and foodstuff
 * entries. A client therefore has to be selected first, otherwise the other calls return null or
 * 0. Changes are found by comparing the lines LinesOf makes now with those kept from loading, so
 * the file format also decides what counts as a change.
 */
#include "clients/plot_values.h"

#include <fcntl.h>

#include <algorithm>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <new>

#include "brunok/plot_values.h"
#include "common/numbers/format_number.h"
#include "core/module_tag.h"
#include "frame/library_frame.h"
#include "framework/file_descriptor.h"
#include "framework/host_path.h"
#include "tamsil/tamsil.h"
#include "win/export_guard.h"
#include "win/interaction.h"
#include "zentor/zentor.h"

namespace {

constexpr LONG kPlotFileText = 1300063;
constexpr std::size_t kLongestKeyPart = 9;
constexpr const char* kTemporaryName = "~PLOTDATA.TMP";

// Compares the text alone; where the type counts too, as in ClientKeyOf and FoodKeyOf, m_type is
// compared separately.
bool SameKeyText(const CFK& a, const CFK& b) { return std::strncmp(a.m_text, b.m_text, CFK::kTextSize) == 0; }

// Anything above 1e30 is written as "oo", which Words::Double reads back as DBL_MAX. DBL_MAX thus
// gives "oo" again after a round trip, and the record does not look changed.
std::string Number(double value) {
  if (value > 1e30) return "oo";
  char text[400];  // room for the digits of the largest negative double
  return FormatNumber(text, value, 16, 0, kFormatDropTrailingZeros);
}

std::string Number(LONG value) { return std::to_string(value); }

// The key text with its blanks as "~", so that it stays one word.
std::string Word(const CString& key_text) {
  std::string word = key_text.str();
  for (char& c : word)
    if (c == ' ') c = '~';
  return word;
}

// Clients and sessions with the session part.
CString ClientKeyText(const CFK& key) {
  // A blank session part leaves just separators at the end, which KeyParts skips; MakeClientKey
  // then supplies the four blanks itself.
  CString text = key.GetKeyText();
  if (key.GetTypeChar() == 'C' || key.GetTypeChar() == 'F') text += " " + key.GetVersion();
  return text;
}

// Reads blank-separated words from a text it does not own, so the text must outlive the reader and
// the words taken from it. Line ends count as blanks: a record is delimited by its tag and its
// fixed number of values, not by its line.
class Words {
 public:
  explicit Words(std::string_view text) : text_(text) {}
  bool Next(std::string_view& word) {
    constexpr std::string_view white = " \t\r\n";
    const std::size_t first = text_.find_first_not_of(white, at_);
    if (first == std::string_view::npos) return false;
    const std::size_t end = std::min(text_.find_first_of(white, first), text_.size());
    word = text_.substr(first, end - first);
    at_ = end;
    return true;
  }
  double Double() {
    std::string_view w;
    if (!Next(w)) return 0;
    if (w == std::string_view("oo")) return DBL_MAX;
    double value = 0;
    // from_chars expects a point whatever the locale and needs no terminating zero. A word that is
    // no number leaves the value at 0.
    std::from_chars(w.data(), w.data() + w.size(), value);
    // from_chars also accepts "nan", which is turned into 0 here.
    return std::isnan(value) ? 0 : value;
  }
  LONG Long() {
    std::string_view w;
    if (!Next(w)) return 0;
    LONG value = 0;
    std::from_chars(w.data(), w.data() + w.size(), value);
    return value;
  }

 private:
  std::string_view text_;
  std::size_t at_ = 0;
};

// The parts of a key word, "~" read as blank; empty when a part is longer than the file's keys hold.
std::vector<std::string> KeyParts(std::string_view word) {
  std::vector<std::string> parts;
  std::string part;
  // Runs one step past the end with an imagined blank, which closes the last part. Runs of
  // separators yield no empty parts: "C~AB~~12" gives "C", "AB" and "12".
  for (std::size_t i = 0; i <= word.size(); ++i) {
    const char c = i < word.size() ? word[i] : ' ';
    if (c == '~' || c == ' ') {
      if (!part.empty()) parts.push_back(part);
      if (part.size() > kLongestKeyPart) return {};
      part.clear();
    } else {
      part += c;
    }
  }
  return parts;
}

void Drop(const char* what, std::string_view word) {
  J(kBrunokModule, (std::string("PlotData: ") + what + " '" + std::string(word) + "' dropped").c_str());
}

// Three or more parts are type, provider, number and an optional session; a single part is read as
// a key text of type d. No parts, as KeyParts returns for an overlong one, or two parts make no
// key. p[0][0] exists because KeyParts yields no empty part.
bool MakeClientKey(const std::vector<std::string>& p, CFK& key) {
  if (p.size() >= 3) {
    key.SetParts(p[0][0], p[1].c_str(), p[2].c_str(), p.size() >= 4 ? p[3].c_str() : "    ");
    return true;
  }
  if (p.size() == 1) {
    key.SetFromText(p[0].c_str(), 'd');
    return true;
  }
  return false;
}

bool MakeFoodKey(const std::vector<std::string>& p, CFK& key) {
  if (p.size() >= 3) {
    key.SetPartsChecked(p[0].c_str(), p[1].c_str(), p[2].c_str(), nullptr);
    return true;
  }
  // The file holds a key of type b as its code alone.
  if (p.size() == 1) {
    key.SetFromText(p[0].c_str(), 'b');
    return true;
  }
  return false;
}

// A key is kept only when the text it is written as reads back as the same key.
bool ClientKeyOf(const std::vector<std::string>& parts, CFK& key) {
  CFK again;
  // The key is already filled when the round trip fails, so callers must go by the result and not
  // by the key.
  return MakeClientKey(parts, key) && MakeClientKey(KeyParts(Word(ClientKeyText(key))), again) &&
         SameKeyText(key, again) && key.m_type == again.m_type;
}

bool FoodKeyOf(const std::vector<std::string>& parts, CFK& key) {
  CFK again;
  return MakeFoodKey(parts, key) && MakeFoodKey(KeyParts(Word(key.GetKeyText())), again) && SameKeyText(key, again) &&
         key.m_type == again.m_type;
}

// An empty result means that no path could be made; loading and saving then do nothing.
std::string PlotFile() {
  char path[300] = {};
  Zentor_Make_True_Filename(T(kPlotFileText), path);
  return path[0] ? framework::HostPath(path) : std::string();
}

bool ReadFile(const std::string& path, std::string& text) {
  const framework::FileDescriptor file = framework::FileDescriptor::Open(path, O_RDONLY);
  return file.valid() && file.ReadToEnd(text);
}

// g_marks owns the records and g_current points at one of them, so wherever g_marks is deleted
// g_current must become null as well. Constant initialisation sets both before g_hooks_set
// registers the hooks.
constinit PlotMarks* g_marks = nullptr;
constinit AOVDZPEClientMenu* g_current = nullptr;

bool VariationMode() { return KTGetAllowFSVariationMode() != 0; }

void LoadAtStart() {
  if (!VariationMode()) return;
  // Records of an earlier load go first. Without a file g_marks stays null until
  // BrunokGetSetAOVDZPEClientMenu makes it for the first client selected.
  delete g_marks;
  g_marks = nullptr;
  g_current = nullptr;
  const std::string path = PlotFile();
  if (path.empty() || !std::filesystem::exists(path)) return;
  g_marks = new PlotMarks;
  g_marks->Load(path);
}

void SaveAtEnd() {
  // Nothing is written without records or with the mode switched off, but the records are freed in
  // either case.
  if (g_marks && g_marks->Count() > 0 && VariationMode()) {
    const std::string path = PlotFile();
    if (!path.empty()) g_marks->Save(path);
  }
  delete g_marks;
  g_marks = nullptr;
  g_current = nullptr;
}

// The initialiser registers both hooks when the library's static objects are set up; the bool
// merely gives the call a place to run.
[[maybe_unused]] const bool g_hooks_set = [] {
  SetFrameHook(FrameHook::kSaveClientMarks, &SaveAtEnd);
  SetFrameHook(FrameHook::kLoadClientMarks, &LoadAtStart);
  return true;
}();

}  // namespace

// The list holds plain pointers to entries made with new in Parse and StoreEntry, so each is
// deleted through its real type before the list is emptied.
void FreeFoodstuffs(AOVDZPEClientMenu& client) {
  for (int i = 0; i < client.Foodstuffs.GetSize(); ++i)
    delete static_cast<AOVDZPEFoodstuff*>(client.Foodstuffs.GetAt(i));
  client.Foodstuffs.RemoveAll();
}

PlotMarks::~PlotMarks() { Clear(); }

void PlotMarks::Clear() {
  for (Client& c : clients_) FreeFoodstuffs(*c.record);
  clients_.clear();
}

AOVDZPEClientMenu* PlotMarks::Find(const CFK& client) const {
  for (const Client& c : clients_)
    if (SameKeyText(c.record->Key, client)) return c.record.get();
  return nullptr;
}

AOVDZPEClientMenu* PlotMarks::GetOrCreate(const CFK& client) {
  if (AOVDZPEClientMenu* found = Find(client)) return found;
  auto record = std::make_unique<AOVDZPEClientMenu>();
  record->Key = client;
  // The lines of the fresh record serve as its base, so a client that was merely selected does not
  // count as changed. They must be made before the record is moved into the vector.
  std::string lines = LinesOf(*record);
  clients_.push_back({std::move(record), std::move(lines)});
  // The record lives on the heap, so this pointer, which may become g_current, stays valid when
  // the vector grows.
  return clients_.back().record.get();
}

// The order of the values must match the order in which Parse reads them, with a foodstuff's two
// marks before its range. Save compares these texts, so a difference that the written numbers do
// not show is not seen as a change.
std::string PlotMarks::LinesOf(const AOVDZPEClientMenu& c) {
  std::string lines = "CFKCM\t" + Word(ClientKeyText(c.Key)) + "\t" + Number(c.Start) + "\t" + Number(c.End) + "\t" +
                      Number(c.Steps) + "\t" + Number(c.StartGiven) + "\t" + Number(c.EndGiven) + "\t" +
                      Number(c.StepsGiven) + "\r\n";
  for (int i = 0; i < c.Foodstuffs.GetSize(); ++i) {
    const auto& f = *static_cast<const AOVDZPEFoodstuff*>(c.Foodstuffs.GetAt(i));
    lines += "CFKFS\t" + Word(f.Key.GetKeyText()) + "\t" + Number(f.Mark2D) + "\t" + Number(f.Mark3D) + "\t" +
             Number(f.Start) + "\t" + Number(f.End) + "\t" + Number(f.Steps) + "\t" + Number(f.StartGiven) + "\t" +
             Number(f.EndGiven) + "\t" + Number(f.StepsGiven) + "\r\n";
  }
  return lines;
}

std::string PlotMarks::Text() const {
  std::string text;
  for (const Client& c : clients_) text += LinesOf(*c.record);
  return text;
}

// Builds the records in one pass, a foodstuff going to the client read last before it.
int PlotMarks::Parse(std::string_view text) {
  Clear();
  int dropped = 0;
  Words words(text);
  AOVDZPEClientMenu* owner = nullptr;  // of the foodstuff lines that follow
  std::string_view word;
  while (words.Next(word)) {
    const bool client = word.substr(0, 5) == std::string_view("CFKCM");
    // Words that do not begin with a tag are passed over one at a time, so reading picks up again
    // at the next tag.
    if (!client && word.substr(0, 5) != std::string_view("CFKFS")) continue;
    std::string_view key_word;
    if (!words.Next(key_word)) break;
    const std::vector<std::string> parts = KeyParts(key_word);
    if (client) {
      auto record = std::make_unique<AOVDZPEClientMenu>();
      // A bad key does not stop the reading: the six values are still consumed, so that the reader
      // stands behind the record before it is dropped.
      const bool keyed = ClientKeyOf(parts, record->Key);
      record->Start = words.Double();
      record->End = words.Double();
      record->Steps = words.Double();
      record->StartGiven = words.Long();
      record->EndGiven = words.Long();
      record->StepsGiven = words.Long();
      // The foodstuffs of a dropped client go with it.
      owner = nullptr;
      if (!keyed) {
        Drop("client", key_word);
        ++dropped;
        continue;
      }
      clients_.push_back({std::move(record), std::string()});
      owner = clients_.back().record.get();
      continue;
    }
    auto entry = std::make_unique<AOVDZPEFoodstuff>();
    const bool keyed = FoodKeyOf(parts, entry->Key);
    entry->Mark2D = words.Long();
    entry->Mark3D = words.Long();
    entry->Start = words.Double();
    entry->End = words.Double();
    entry->Steps = words.Double();
    entry->StartGiven = words.Long();
    entry->EndGiven = words.Long();
    entry->StepsGiven = words.Long();
    // Each dropped record counts by itself: a dropped client with two foodstuffs adds three.
    if (!keyed || !owner) {
      Drop("foodstuff", key_word);
      ++dropped;
      continue;
    }
    // From here the list owns the entry, and FreeFoodstuffs deletes it.
    owner->Foodstuffs.Add(entry.release());
  }
  // Must wait until everything is read, because a client's lines include its foodstuffs.
  for (Client& c : clients_) c.as_loaded = LinesOf(*c.record);
  return dropped;
}

void PlotMarks::Load(const std::string& path) {
  std::string text;
  // An unreadable file counts as an empty one; Parse still runs, so that the old records are
  // cleared.
  if (!ReadFile(path, text)) text.clear();
  Parse(text);
}

bool PlotMarks::Save(const std::string& path) {
  const std::filesystem::path target(path);
  // The folder is locked rather than the file because the rename below puts another file under the
  // name, and a lock on the old file would not hold back a process opening the new one. The lock
  // has to span both reading and renaming, or changes written in between would be lost.
  const framework::FileDescriptor folder =
      framework::FileDescriptor::Open(target.parent_path().string(), O_RDONLY | O_DIRECTORY);
  if (!folder.valid()) return false;
  const framework::FileLock lock(folder, framework::LockMode::exclusive, framework::FileLock::wait);

  // The file as the other processes left it, with this process's changes and new clients over it.
  PlotMarks on_disk;
  on_disk.Load(path);
  std::vector<std::pair<CFK, std::string>> merged;
  for (const Client& c : on_disk.clients_) merged.emplace_back(c.record->Key, c.as_loaded);
  // A client missing on disk is appended, a changed one replaces the disk's lines in place, and an
  // unchanged one leaves them alone. With A and B on disk, B changed here and C new, the result is
  // A from disk, then B and C from this process.
  for (const Client& c : clients_) {
    std::string lines = LinesOf(*c.record);
    auto there =
        std::find_if(merged.begin(), merged.end(), [&](const auto& m) { return SameKeyText(m.first, c.record->Key); });
    if (there == merged.end())
      merged.emplace_back(c.record->Key, std::move(lines));
    else if (lines != c.as_loaded)
      there->second = std::move(lines);
  }
  std::string text;
  for (const auto& m : merged) text += m.second;

  // The temporary file sits in the same folder so that the rename stays within one file system and
  // replaces the target in one step.
  const std::string temporary = (target.parent_path() / kTemporaryName).string();
  bool written = false;
  {
    // The inner block ends the descriptor's life before the file is renamed.
    const framework::FileDescriptor file =
        framework::FileDescriptor::Open(temporary, O_WRONLY | O_CREAT | O_TRUNC, 0666);
    written = file.valid() && file.WriteAll(text);
  }
  std::error_code error;
  if (written) std::filesystem::rename(temporary, path, error);
  // After a failed write no rename is tried and error stays clear, so both conditions are needed.
  if (!written || error) {
    std::filesystem::remove(temporary, error);
    J(kBrunokModule, ("PlotData: " + path + " not written").c_str());
    return false;
  }
  // What was just written becomes the new base, so a later Save treats only later changes as this
  // process's own.
  for (Client& c : clients_) c.as_loaded = LinesOf(*c.record);
  return true;
}

namespace {

AOVDZPEFoodstuff* FindEntry(const AOVDZPEClientMenu& client, const CFK& key) {
  for (int i = 0; i < client.Foodstuffs.GetSize(); ++i) {
    auto* entry = static_cast<AOVDZPEFoodstuff*>(client.Foodstuffs.GetAt(i));
    if (SameKeyText(entry->Key, key)) return entry;
  }
  return nullptr;
}

// Adds or replaces an entry of the current client, taken from the given entry or else made new
// with just the key. In the second case an existing entry's range goes back to that of a new one.
// The marks come from the arguments, whatever the given entry holds.
AOVDZPEFoodstuff* StoreEntry(const AOVDZPEFoodstuff* entry, const CFK* key, LONG mark_2d, LONG mark_3d) {
  if (!g_current || (!entry && !key)) return nullptr;
  AOVDZPEFoodstuff copy;
  if (entry) {
    copy = *entry;
  } else {
    copy.Key = *key;
  }
  // An entry already listed is overwritten in place, so pointers returned for it earlier stay
  // valid. The copy made before lets the caller pass that very entry.
  AOVDZPEFoodstuff* stored = FindEntry(*g_current, copy.Key);
  if (stored) {
    *stored = copy;
  } else {
    stored = new AOVDZPEFoodstuff(copy);
    g_current->Foodstuffs.Add(stored);
  }
  stored->Mark2D = mark_2d;
  stored->Mark3D = mark_3d;
  return stored;
}

// The marked entries of the current record, their keys appended to the list as copies.
LONG Marked(bool three_d, CPointerArray* keys) {
  if (!VariationMode() || !g_current) return 0;
  LONG count = 0;
  for (int i = 0; i < g_current->Foodstuffs.GetSize(); ++i) {
    const auto* entry = static_cast<const AOVDZPEFoodstuff*>(g_current->Foodstuffs.GetAt(i));
    if (!(three_d ? entry->Mark3D : entry->Mark2D)) continue;
    ++count;
    if (keys) {
      // The caller gets ownership of each copied key and has to release it with free, as it comes
      // from malloc. If the allocation fails, the entry is still counted.
      if (void* copy = std::malloc(sizeof(CFK))) {
        std::memcpy(copy, &entry->Key, sizeof(CFK));
        keys->Add(copy);
      }
    }
  }
  return count;
}

template <typename From, typename To>
void CopyRange(const From& from, To& to) {
  to.Start = from.Start;
  to.End = from.End;
  to.Steps = from.Steps;
  to.StartGiven = from.StartGiven;
  to.EndGiven = from.EndGiven;
  to.StepsGiven = from.StepsGiven;
}

PlotValues* GetValues(PlotValues* values) {
  if (!VariationMode() || !g_current || !values) return nullptr;
  CopyRange(*g_current, *values);
  // Without foodstuffs the range alone is filled; LM1, LM2 and Count2D stay as the caller set
  // them.
  if (g_current->Foodstuffs.GetSize() == 0) return values;
  LONG count_2d = 0;
  int found_3d = 0;
  for (int i = 0; i < g_current->Foodstuffs.GetSize(); ++i) {
    const auto* entry = static_cast<const AOVDZPEFoodstuff*>(g_current->Foodstuffs.GetAt(i));
    if (entry->Mark2D) ++count_2d;
    if (!entry->Mark3D) continue;
    // The first two entries marked for 3D are copied into LM1 and LM2, and a third one ends the
    // loop. The copies are the caller's, and a pointer is null if its allocation failed.
    if (++found_3d > 2) break;
    (found_3d == 1 ? values->LM1 : values->LM2) = new (std::nothrow) AOVDZPEFoodstuff(*entry);
  }
  values->Count2D = count_2d;
  return values;
}

// Overwrites a listed entry, marks included, but adds none; a missing one is reported in the trace
// or in a message box. SetValues has checked g_current before calling.
void StoreLM(const AOVDZPEFoodstuff& lm, const char* missing) {
  if (AOVDZPEFoodstuff* entry = FindEntry(*g_current, lm.Key)) {
    *entry = lm;
    return;
  }
  if (KTGetNTSQLSupressMessages())
    J(kBrunokModule, missing);
  else
    win::ShowMessageBox(0, missing, kBrunokModule, MB_OK);
}

LONG SetValues(const PlotValues* values) {
  if (!VariationMode() || !g_current || !values) return 0;
  CopyRange(*values, *g_current);
  // The two foodstuffs are stored as a pair or not at all. The range is kept and 1 returned in
  // either case, even when StoreLM finds no entry.
  if (values->LM1 && values->LM2) {
    StoreLM(*values->LM1, "Fehler, LM1 nicht vorhanden, sollte nicht vorkommen.");
    StoreLM(*values->LM2, "Fehler, LM2 nicht vorhanden, sollte nicht vorkommen.");
  }
  return 1;
}

}  // namespace

BRUNOK_API AOVDZPEClientMenu* BrunokGetSetAOVDZPEClientMenu(const CFK* client) {
  return win::GuardExport(kBrunokModule, __func__, static_cast<AOVDZPEClientMenu*>(nullptr), [&] {
    // Cleared first, so that a null client deselects and a failure while making the record leaves
    // no earlier client selected. The mode is not asked here, but SaveAtEnd writes nothing while
    // it is off.
    g_current = nullptr;
    if (!client) return g_current;
    if (!g_marks) g_marks = new PlotMarks;
    g_current = g_marks->GetOrCreate(*client);
    return g_current;
  });
}

BRUNOK_API AOVDZPEClientMenu* BrunokGetActAOVDZPEClientMenu() {
  return win::GuardExport(kBrunokModule, __func__, static_cast<AOVDZPEClientMenu*>(nullptr), [&] { return g_current; });
}

// The entry returned still belongs to the client's list and must not be deleted by the caller.
BRUNOK_API AOVDZPEFoodstuff* BrunokGetAOVDZPEClientMenu(const CFK* foodstuff) {
  return win::GuardExport(kBrunokModule, __func__, static_cast<AOVDZPEFoodstuff*>(nullptr),
                          [&] { return g_current && foodstuff ? FindEntry(*g_current, *foodstuff) : nullptr; });
}

BRUNOK_API AOVDZPEFoodstuff* BrunokSetAOVDZPEClientMenu(const AOVDZPEFoodstuff* entry, const CFK* foodstuff,
                                                        LONG mark_2d, LONG mark_3d) {
  return win::GuardExport(kBrunokModule, __func__, static_cast<AOVDZPEFoodstuff*>(nullptr),
                          [&] { return StoreEntry(entry, foodstuff, mark_2d, mark_3d); });
}

BRUNOK_API LONG BrunokGetNum3DMarks() {
  return win::GuardExport(kBrunokModule, __func__, LONG{0}, [&] { return Marked(true, nullptr); });
}

BRUNOK_API LONG BrunokGet3DChecked(CPointerArray* keys) {
  return win::GuardExport(kBrunokModule, __func__, LONG{0}, [&] { return Marked(true, keys); });
}

BRUNOK_API LONG BrunokGet2DChecked(CPointerArray* keys) {
  return win::GuardExport(kBrunokModule, __func__, LONG{0}, [&] { return Marked(false, keys); });
}

BRUNOK_API PlotValues* BrunokGetActualPlotValues(PlotValues* values) {
  return win::GuardExport(kBrunokModule, __func__, static_cast<PlotValues*>(nullptr),
                          [&] { return GetValues(values); });
}

BRUNOK_API LONG BrunokSetActualPlotValues(const PlotValues* values) {
  return win::GuardExport(kBrunokModule, __func__, LONG{0}, [&] { return SetValues(values); });
}
