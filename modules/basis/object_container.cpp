/*
 * Turns the definition file into owned objects and a linked chain of info records, and answers
 * lookups on them by handle. GetInfoBlock starts the build: InitDiet resolves the path and decides
 * which failures are reported and which are passed on, ReadFile feeds the preprocessor's lines to
 * the object being parsed, and AddObject numbers each finished one. That number is both map key
 * and handle, so TestModifier and MatchSection begin at FindObject. Objects, presentation sets and
 * tables live until Clear, which also permits a new build.
 */
#include "modules/basis/object_container.h"

#include <algorithm>
#include <ctime>

#include "common/files/out_file.h"
#include "common/formula/bit_condition.h"
#include "framework/exceptions.h"
#include "modules/common/def_preprocessor.h"
#include "progress/progress.h"
#include "tamsil/tamsil.h"
#include "win/interaction.h"
#include "win/profile.h"

namespace {

constexpr int kMaxLine = 511;
constexpr LONG kFlattenedCopy = 1300300;
// The progress bar expects this many lines and moves one step per 111 of them.
constexpr int kExpectedLines = 11000;
constexpr int kLinesPerStep = kExpectedLines / 100;

// Null counts as a valid handle, since it is number 0, the first object. The range is tested on
// the full pointer value, because 0x10001 narrowed to a WORD would pass for object 1.
WORD HandleNumber(void* handle, bool& valid) {
  const uintptr_t number = reinterpret_cast<uintptr_t>(handle);
  valid = number <= 0xFFFF;
  return static_cast<WORD>(number);
}

CString FirstWord(const CString& line) {
  int end = 0;
  while (end < line.GetLength() && line[end] != ' ' && line[end] != '\t' && line[end] != '\r' && line[end] != '\n')
    ++end;
  return line.Left(end);
}

// The cut comes before the trimming, so blanks that the cut leaves at the end go as well.
CString TrimmedLine(CString line) {
  if (line.GetLength() > kMaxLine) line = line.Left(kMaxLine);
  line.TrimRight(" \t\r\n");
  return line;
}

// The settings that switch parts of a definition file on.
void DefineSettingSymbols(CDefPreprocessor& reader) {
  if (KTGetCO2Aequivalent()) reader.Define("ENABLE_OCO2");
  if (KTGetOekozahlen()) reader.Define("ENABLE_OEKZ");
  if (KTGetHCO3()) reader.Define("ENABLE_HCO3");
  if (KTGetSI30()) reader.Define("ENABLE_SI30");
  if (KTGetIniIntegerSimple(10061)) reader.Define("ENERGYDENSITY");
  if (KTGetIniIntegerSimple(10171)) reader.Define("MOD_REST_Hesk");
  if (KTGetIniIntegerSimple(10172)) reader.Define("MOD_REST_Sendra");
  if (KTGetIniIntegerSimple(10173)) reader.Define("MOD_REST_Vantry");
  // ReadFile defines all these symbols before its first GetLine, so they hold from the first line
  // of the definition file.
  reader.Define(CString(T(5000000)) + "_LANGUAGE");
}

// The bar over the modules' parent window, stepped every 111 lines; none in the headless mode.
class LoadProgress {
 public:
  LoadProgress() {
    const HWND owner = KTGetHwndForBasis();
    if (BasisIsHeadless() || owner == static_cast<HWND>(-1)) return;
    KDProgressBarInit(owner, 0, nullptr, T(5050100));
    KDProgressBarSet(1, "");
    shown_ = true;
    start_ = std::time(nullptr);
    // The start is 100 minus the steps expected: 11000 / 111 gives 99, so the bar begins at 1.
    position_ = 100 - kExpectedLines / (kLinesPerStep + 1);
  }
  ~LoadProgress() { Close(); }
  LoadProgress(const LoadProgress&) = delete;
  LoadProgress& operator=(const LoadProgress&) = delete;

  void Line() {
    ++lines_;
    if (++step_ <= kLinesPerStep) return;
    step_ = 0;
    if (!shown_) return;
    CString text;
    text.Format("%05d - %03ld s", lines_, static_cast<long>(std::time(nullptr) - start_));
    KDProgressBarSet(++position_, text);
  }
  // Clearing the flag lets the destructor run after an explicit Close without destroying the bar
  // twice.
  void Close() {
    if (shown_) KDProgressBarDestroy();
    shown_ = false;
  }

 private:
  bool shown_ = false;
  std::time_t start_ = 0;
  int lines_ = 0;
  int step_ = kLinesPerStep;
  LONG position_ = 1;
};

}  // namespace

bool BasisIsHeadless() { return win::IsHeadless() || KTGetNTSQLSupressMessages() != 0; }

void ReportBasisMessage(const CString& text) {
  if (BasisIsHeadless())
    J(kBasisTag, text);
  else
    win::ShowMessageBox(0, text, "", MB_OK);
}

CString CObjectContainer::DefinitionPath(const char* folder) {
  char setting[261] = {};
  GetPrivateProfileString("GMO:BASIS", "F-File", "basis.f", setting, sizeof setting, KTGetLocalProfileFile());
  CString path = setting;
  // A setting with a slash, a backslash or a colon as second character is used as it stands.
  // Otherwise "basis.f" with the folder "C:\gmo" becomes "C:\GMO\BASIS.F".
  const bool placed = path.Find('\\') >= 0 || path.Find('/') >= 0 || (path.GetLength() > 1 && path[1] == ':');
  if (!placed) {
    CString base = folder ? folder : "";
    if (!base.IsEmpty() && base.Right(1) != "\\" && base.Right(1) != "/") base += "\\";
    path = base + path;
  }
  path.MakeUpper();
  return path;
}

GMOInfoRecord* CObjectContainer::GetInfoBlock(const char* folder) {
  if (!built_) {
    // Set before the build, so that a build that fails or throws is not repeated: later calls
    // answer the records read until then.
    built_ = true;
    InitDiet(folder);
  }
  return records_.empty() ? nullptr : records_.front().get();
}

void CObjectContainer::InitDiet(const char* folder) {
  const CString path = DefinitionPath(folder);
  // Kept as a lambda because the sets must be in name order both after a normal or reported end
  // and before an exception is passed on.
  const auto sort_sets = [this] {
    std::sort(state_.presentation_sets.begin(), state_.presentation_sets.end(),
              [](const auto& a, const auto& b) { return a->m_name.Compare(b->m_name) < 0; });
  };
  try {
    ReadFile(path);
  } catch (const CFileException&) {
    CString text;
    text.Format(T(2000806), path.c_str());
    // Nobody could answer a box in the headless mode: the build ends with a trace line there.
    if (BasisIsHeadless())
      J(kBasisTag, text);
    else
      win::ShowMessageBox(0, text, T(2000807), MB_OK | MB_SYSTEMMODAL);
  } catch (const CParserException& error) {
    ReportBasisMessage(error.m_message);
  } catch (...) {
    // Reported by the caller; the sets read so far are in use all the same.
    sort_sets();
    throw;
  }
  sort_sets();
}

// An object is added only when ParseLine answers 1 and hands over its successor in next. A parser
// error from GetLine is reported and reading goes on, while one from ParseLine leaves for InitDiet
// and ends the build. The bar is removed by the destructor of progress in either case.
void CObjectContainer::ReadFile(const CString& path) {
  CDefPreprocessor reader(path);
  COutFile copy;
  char copy_path[261] = {};
  KTGetTrueTableName(kFlattenedCopy, copy_path);
  if (copy_path[0]) copy.Open(copy_path);
  DefineSettingSymbols(reader);
  LoadProgress progress;
  std::unique_ptr<CDietObject> open = std::make_unique<CDietObject>();
  LONG is_line = 0;
  for (;;) {
    CString line;
    try {
      line = reader.GetLine();
    } catch (const CParserException& error) {
      ReportBasisMessage(error.m_message);
      // A non-empty text keeps the loop going after a preprocessor error, since an empty line ends
      // the reading.
      line = "?";
    }
    line = TrimmedLine(line);
    if (line.IsEmpty()) break;
    progress.Line();
    if (copy.IsOpen()) copy.WriteText(line).WriteText("\r\n");
    const CString first = FirstWord(line);
    // Keeps the number of the latest IS line, which is passed along with the lines that follow it
    // too.
    if (first.CompareNoCase("IS") == 0) is_line = reader.CurrentLine();
    std::unique_ptr<CDietObject> next;
    // Anything else the parser throws (its user exception among them) ends the build for the caller.
    if (open->ParseLine(state_, is_line, line, next) == 1) {
      AddObject(std::move(open));
      open = std::move(next);
    }
  }
}

void CObjectContainer::AddObject(std::unique_ptr<CDietObject> object) {
  // The map's size is the next free number because objects leave the map only all together, in
  // Clear.
  const WORD number = static_cast<WORD>(objects_.size());
  auto record = std::make_unique<GMOInfoRecord>();
  *record = GMOInfoRecord{};
  record->m_kind = kGMOInfoKind;
  record->m_version = 0;
  record->m_code = object->m_id;
  record->m_sort = static_cast<DWORD>(object->m_sort);
  record->m_handle = HandleOf(number);
  record->m_modifier = object->m_modifier;
  record->m_hasDialog = object->m_type;
  record->m_needsProfile = 1;
  record->m_key.m_words[0] = object->m_exclude;
  // Bits named in both are left out: m_set 6 with m_reset 2 gives 4.
  record->m_key.m_words[1] = object->m_set & ~object->m_reset;
  record->m_key.m_flag = object->m_atCount;
  const CString& name = object->m_displayName;
  // Copies at most one character less than the field holds, so the zero from the value
  // initialization stays as terminator.
  std::copy_n(name.c_str(), std::min(name.GetLength(), kGMONameSize - 1), record->m_name);
  // The records are held by pointer, so growth of the vector does not move them and the m_next
  // links stay good.
  if (!records_.empty()) records_.back()->m_next = record.get();
  records_.push_back(std::move(record));
  objects_[number] = std::move(object);
}

CDietObject* CObjectContainer::FindObject(void* handle) const {
  bool valid = false;
  const WORD number = HandleNumber(handle, valid);
  if (!valid) return nullptr;
  const auto found = objects_.find(number);
  return found == objects_.end() ? nullptr : found->second.get();
}

// The first matching section wins, so their order matters when several fit.
SubObject* CObjectContainer::FindSection(const CDietObject& object, const CKDPersonInfo& person) {
  for (const auto& section : object.m_subObjects)
    if (section->Matches(person)) return section.get();
  return nullptr;
}

SubObject* CObjectContainer::MatchSection(const CDietObject& object, CKDPersonInfo* person) {
  if (!person) return nullptr;
  SHORT height = 0;
  LONG weight = 0;
  // The age is kept in months, hence the division. Missing values are filled in before the search,
  // so Matches sees the completed person, and they stay filled in even when no section matches.
  KTGetHeskRefHeightWeight(person->m_sex, person->m_age / 12, &height, &weight);
  if (person->m_height <= 0) person->m_height = height;
  if (person->m_weight <= 0) person->m_weight = weight;
  SubObject* section = FindSection(object, *person);
  if (section) person->m_activity = static_cast<SHORT>(section->m_pal);
  return section;
}

// Leaves the person unchanged, unlike MatchSection.
const SubObject* CObjectContainer::FindSection(void* handle, const CKDPersonInfo* person) const {
  const CDietObject* object = FindObject(handle);
  return object && person ? FindSection(*object, *person) : nullptr;
}

const SubObject* CObjectContainer::MatchSection(void* handle, CKDPersonInfo* person) const {
  const CDietObject* object = FindObject(handle);
  return object ? MatchSection(*object, person) : nullptr;
}

bool CObjectContainer::TestModifier(void* handle, const CKDPersonInfo* person, const GMOKey* key) const {
  const CDietObject* object = FindObject(handle);
  if (!object || !FindSection(handle, person)) return false;
  const DWORD excluded = key ? key->m_words[0] : 0;
  const DWORD set = key ? key->m_words[1] : 0;
  // One shared bit is enough to refuse: m_exclude 4 against a key word of 6 leaves 4. A missing
  // key counts as 0 in both words. An excluded object is turned away before its condition is
  // compiled.
  if (object->m_exclude & excluded) return false;
  CBitCondition condition(object->m_condition.IsEmpty() ? "TRUE" : object->m_condition.c_str());
  if (condition.GetStatus() != 0) {
    CString text;
    text.Format("Bit Eval Error: %d", condition.GetStatus());
    throw CTestException(text, condition.GetStatus());
  }
  return static_cast<LONG>(condition.Evaluate(set)) != 0;
}

LONG CObjectContainer::CodeOfHandle(void* handle) const {
  for (const auto& record : records_)
    if (record->m_handle == handle) return record->m_code;
  return -1;
}

// The flag sits in the shared objects, not in the profile, so without this call an atom applied
// for one client would still count as applied for the next.
void CObjectContainer::ResetAppliedAtoms() {
  for (const auto& [number, object] : objects_)
    for (const auto& section : object->m_subObjects)
      for (const auto& atom : section->m_atoms) atom->m_done = 0;
}

// Frees the records as well, so chain heads and object pointers handed out earlier become invalid.
// With the flag cleared, the next GetInfoBlock reads the file again.
void CObjectContainer::Clear() {
  state_.presentation_sets.clear();
  state_.tables.clear();
  objects_.clear();
  records_.clear();
  built_ = false;
}
