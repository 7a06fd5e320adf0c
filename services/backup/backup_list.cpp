// The backup file list: which files of a folder a restore or an import can read, how they are shown,
// and which backup is the newest one worth restoring.

#include "backup/backup_list.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

#include "framework/cstring.h"
#include "framework/exceptions.h"
#include "library/module_tag.h"
#include "tamsil/tamsil.h"
#include "win/export_guard.h"
#include "win/file_find.h"
#include "window/window_model.h"
#include "zentor/zentor.h"

IMPLEMENT_DYNCREATE(CQuilFiles, CObject)

namespace {

constexpr const char* kModule = "AUSMORVAX";
constexpr LONG kFirstExtensionText = 1300100;
// Runs parallel to the extension texts: the extension at 1300105 is described at 8100005. Both
// tables must keep the same order.
constexpr LONG kFirstDescriptionText = 8100000;
constexpr LONG kMostExtensions = 100;
constexpr std::size_t kTextLimit = 259;
constexpr std::size_t kDescriptionLimit = 31;
// Fills the kind code of backups, which have no extension of their own; IsTimeStamp recognises
// them by it.
constexpr char kTimeStampCode = 0x7F;
constexpr LONG kUsableSize = 2048;
constexpr LONG kExceptionCode = 1000;

// The list box messages the list uses (their Windows numbers).
constexpr UINT kListAddString = 0x0180;
constexpr UINT kListGetCurSel = 0x0188;

std::string Upper(std::string text) {
  // The cast is needed because toupper is undefined for negative values, which letters beyond
  // ASCII have where char is signed.
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

bool IsTimeStamp(const BackupFileEntry& entry) {
  return entry.kind_code[0] == kTimeStampCode && entry.kind_code[1] == kTimeStampCode &&
         entry.kind_code[2] == kTimeStampCode;
}

// Export files first, by kind code and name; backups after them, the newest first.
bool ComesBefore(const BackupFileEntry& a, const BackupFileEntry& b) {
  const bool a_backup = IsTimeStamp(a), b_backup = IsTimeStamp(b);
  // When just one of the two is a backup, a comes first exactly if b is that one.
  if (a_backup != b_backup) return b_backup;
  // The names begin with year, month and day, so the greater name is the later one. Where one name
  // merely continues the other, the longer, more exact one comes first.
  if (a_backup) return b.file_name < a.file_name;
  const int codes = std::memcmp(a.kind_code, b.kind_code, sizeof a.kind_code);
  if (codes != 0) return codes < 0;
  return a.file_name < b.file_name;  // std::string compares bytes unsigned
}

// The first character of a description carries the kind: "3..." gives 3. Without a digit the kind
// is 0, which GetSelected treats as a full backup.
LONG KindOf(const std::string& description) {
  return !description.empty() && IsDigit(description[0]) ? description[0] - '0' : 0;
}

// The list box answers -1 when nothing is selected, so callers must check for a negative index.
int SelectedIndex(HWND list_box) { return static_cast<int>(SendMessage(list_box, kListGetCurSel, 0, 0)); }

}  // namespace

CQuilFiles::CQuilFiles() {
  // The table ends its extensions with "END"; the bound only guards against a table without it.
  for (LONG id = kFirstExtensionText; id < kFirstExtensionText + kMostExtensions; ++id) {
    const std::string key = T(id);
    if (key == "END" || key.empty()) break;
    // Keys are stored in upper case to match the lookup in Scan, which compares the last four
    // characters of a name; a key therefore needs its dot and three characters.
    m_extensions[Upper(key)] = T(kFirstDescriptionText + (id - kFirstExtensionText));
  }
}

CQuilFiles::~CQuilFiles() = default;

// Accepts YYYYMMDD.Hmm, where H is a letter for the hour, and its shortened forms. Length 9 is
// left out because it would end at the dot. Only the character classes are checked, so a month of
// 13 passes.
bool CQuilFiles::IsTimeStampName(const std::string& name) {
  const std::size_t n = name.size();
  if (n != 6 && n != 7 && n != 8 && n != 10 && n != 11 && n != 12) return false;
  for (std::size_t i = 0; i < n; ++i) {
    const bool fits = i == 8 ? name[i] == '.' : i == 9 ? IsLetter(name[i]) : IsDigit(name[i]);
    if (!fits) return false;
  }
  return true;
}

// Expects a name that IsTimeStampName accepted, as substr throws on shorter ones. "20240131.K45"
// becomes "31.01.2024 10:45", K being ten letters after A. Missing digits are filled with x or
// blanks, so "20240131.K4" ends in "10:4x".
std::string CQuilFiles::TimeStampText(const std::string& name) {
  const std::size_t n = name.size();
  std::string text;
  if (n >= 8)
    text = name.substr(6, 2) + ".";
  else if (n == 7)
    text = name.substr(6, 1) + "x.";
  else
    text = "__ ";
  text += name.substr(4, 2) + "." + name.substr(0, 4) + " ";
  if (n >= 10) {
    // The bounds keep the hour to two digits, which is what the three-byte buffer can take with
    // its terminator.
    const int hour = std::clamp(name[9] - 'A', 0, 99);
    char digits[3];
    std::snprintf(digits, sizeof digits, "%02d", hour);
    text += digits;
  } else {
    text += "  ";
  }
  text += n >= 11 ? ":" : " ";
  if (n == 12)
    text += name.substr(10, 2);
  else if (n == 11)
    text += name.substr(10, 1) + "x";
  else
    text += "  ";
  return text;
}

// Rebuilds the entries, so a list box filled earlier no longer matches them and must be emptied
// and filled again. A folder whose name fits is listed too, with size 0.
void CQuilFiles::Scan(const char* folder) {
  m_entries.clear();
  for (const win::FoundFile& file : win::FindFiles(folder ? folder : "", "*.*")) {
    BackupFileEntry entry;
    entry.file_name = file.name;
    // Sizes beyond the range of LONG are held at its maximum: a file of 3 GB is recorded as
    // 2147483647 bytes instead of turning negative.
    entry.size = file.directory ? 0 : static_cast<LONG>(std::min<unsigned long long>(file.size, 0x7FFFFFFF));
    const std::string& name = file.name;
    const auto extension =
        name.size() > 4 ? m_extensions.find(Upper(name.substr(name.size() - 4))) : m_extensions.end();
    // A known extension wins over the time stamp form, so the table decides first what a name such
    // as "20240131.K45" is.
    if (extension != m_extensions.end()) {
      // Skips the dot, so the code holds the extension's letters in upper case and the sort is
      // independent of the spelling on disk.
      std::memcpy(entry.kind_code, extension->first.data() + 1, sizeof entry.kind_code);
      entry.list_text = name.substr(0, std::min(name.size() - 4, kTextLimit));
      entry.description = extension->second.substr(0, kDescriptionLimit);
    } else if (IsTimeStampName(name)) {
      std::memset(entry.kind_code, kTimeStampCode, sizeof entry.kind_code);
      entry.list_text = TimeStampText(name);
      entry.description = std::string(T(kFirstDescriptionText)).substr(0, kDescriptionLimit);
    } else {
      continue;
    }
    entry.kind = KindOf(entry.description);
    m_entries.push_back(std::move(entry));
  }
  // Swapping neighbours until nothing moves keeps equal entries in listing order: a stable sort.
  std::stable_sort(m_entries.begin(), m_entries.end(), ComesBefore);
}

std::string CQuilFiles::ListLine(const BackupFileEntry& entry) {
  char size[32];
  if (entry.size < 1024)
    std::snprintf(size, sizeof size, "%d  B", static_cast<int>(entry.size));
  else
    std::snprintf(size, sizeof size, "%d  kB", static_cast<int>(entry.size / 1024));
  // Leaves out the leading kind digit, which is not meant for display.
  const std::string shown = entry.description.empty() ? std::string() : entry.description.substr(1);
  return entry.list_text + "\t" + shown + "\t" + size;
}

// Rows must correspond to m_entries by index, because GetSelected and GetSelectedKind use the row
// number directly. The list box therefore has to be empty beforehand and must not sort its lines
// itself.
void CQuilFiles::FillList(HWND list_box) const {
  for (const BackupFileEntry& entry : m_entries) {
    const std::string line = ListLine(entry);
    SendMessage(list_box, kListAddString, 0, reinterpret_cast<LPARAM>(line.c_str()));
  }
}

void CQuilFiles::GetSelected(HWND list_box) {
  const int index = SelectedIndex(list_box);
  if (index < 0 || index >= static_cast<int>(m_entries.size())) {
    m_chosenName.clear();
    m_fullBackup = 0;
    return;
  }
  m_chosenName = m_entries[index].file_name;
  m_fullBackup = m_entries[index].kind == 0 ? 1 : 0;
}

// Returns 0 both for a full backup and for no selection; a caller that must tell them apart needs
// the name set by GetSelected.
LONG CQuilFiles::GetSelectedKind(HWND list_box) const {
  const int index = SelectedIndex(list_box);
  return index < 0 || index >= static_cast<int>(m_entries.size()) ? 0 : m_entries[index].kind;
}

// Relies on the order made by Scan: the first time stamp entry is the newest. Without one, the
// name is empty and the size 0.
std::string CQuilFiles::GetNewestTimeStamp(LONG* size) const {
  for (const BackupFileEntry& entry : m_entries)
    if (IsTimeStamp(entry)) {
      if (size) *size = entry.size;
      return entry.file_name;
    }
  if (size) *size = 0;
  return {};
}

// Walks from the newest backup to older ones and takes the first larger than the limit, or the
// largest if none is. With sizes 500, 300, 1500, 3000 and 9000 and a limit of 2048, the candidate
// moves from 500 to 1500 to 3000 and stops there. Of equal sizes the newer one stays.
std::string CQuilFiles::GetNewestBySize(LONG limit) const {
  std::string candidate;
  LONG largest = 0;  // an empty file is never a usable backup
  for (const BackupFileEntry& entry : m_entries) {
    if (!IsTimeStamp(entry) || entry.size <= largest) continue;
    candidate = entry.file_name;
    largest = entry.size;
    if (largest > limit) break;
  }
  return candidate;
}

SHORT KLGetLatestTimeStampFilename(char* name) {
  return win::GuardExport(kZentorModule, __func__, SHORT{0}, [&]() -> SHORT {
    J(kModule, "KLGetLatestTimeStampFilename:begin");
    if (!name) return 0;
    // The caller signals the buffer's capacity by the text it fills it with.
    const std::size_t capacity = std::strlen(name) + 1;
    // A full name has 12 characters and a terminator, but a capacity of exactly 13 is refused as
    // well, so the caller must fill the buffer with at least 13 characters.
    if (capacity <= 13) return 0;
    SHORT result = 0;
    try {
      char folder[260] = {};
      KTGetAliasPath(":SICHERUNG:", folder);
      CQuilFiles files;
      // Without a backup folder nothing is scanned; the name then comes back empty and the result
      // is 0.
      if (folder[0]) files.Scan(folder);
      LONG size = 0;
      std::string found = files.GetNewestTimeStamp(&size);
      // A newest backup under 2048 bytes is passed over in favour of an older, larger one if there
      // is one.
      if (size < kUsableSize) found = files.GetNewestBySize(kUsableSize);
      const std::size_t n = std::min(found.size(), capacity - 1);
      std::memcpy(name, found.data(), n);
      name[n] = '\0';
      result = name[0] != '\0' ? 1 : 0;
    } catch (const CException& exception) {
      // An exception before the name is copied leaves the caller's filling text in the buffer, so
      // the return value, not the text, tells whether a backup was found.
      E1(kModule, "METHOD", kExceptionCode, exception.GetErrorMessage());
    } catch (const std::exception& exception) {
      E1(kModule, "METHOD", kExceptionCode, exception.what());
    }
    J(kModule, (CString("KLGetLatestTimeStampFilename:end") + ": iRet=" + CString(std::to_string(result).c_str()) +
                ", pszFileName=" + name)
                   .c_str());
    return result;
  });
}
