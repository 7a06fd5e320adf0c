/*
 * Runs the open, save and folder dialogs as modal calls. DoModal turns the object's settings into
 * a request, keeps a window alive through gui::RunningDialog while gui::RunFileDialog obtains a
 * checked path, and stores the path only after IDOK. CFileDialog writes it into the buffer named
 * by m_ofn.lpstrFile, from which its getters work, while CFolderDialog keeps it in folder_. Both
 * clear the shared error code when they start.
 */
#include "gui_dialogs/file_dialog.h"

#include <algorithm>
#include <cstring>

#include "file_dialog_run.h"
#include "framework/ansi_literal.h"
#include "gui_dialogs/file_dialog_answers.h"

IMPLEMENT_DYNAMIC(CFileDialog, CWnd)
IMPLEMENT_DYNAMIC(CFolderDialog, CWnd)

namespace {

// A plain Cancel leaves 0 here, while a missing or too small buffer leaves FNERR_BUFFERTOOSMALL;
// DoModal returns IDCANCEL for both, so this code is what tells them apart.
DWORD g_lastError = 0;

// "Text (*.txt)|*.txt|Alle Dateien (*.*)|*.*||" as the zero-separated text of the record.
std::string ZeroSeparated(LPCSTR filter) {
  std::string text = filter ? filter : "";
  std::replace(text.begin(), text.end(), '|', '\0');
  // The extra zeros end the list even when the filter lacks its closing bars: "A|*.a" still gets
  // the empty string at which FiltersOf stops.
  text.append(2, '\0');
  return text;
}

// Reads pairs of description and patterns until an empty string. A description with no patterns
// behind it is dropped, and a null list gives no filters.
std::vector<gui::FileDialogFilter> FiltersOf(LPCSTR zero_separated) {
  std::vector<gui::FileDialogFilter> filters;
  if (!zero_separated) return filters;
  for (const char* p = zero_separated; *p;) {
    gui::FileDialogFilter filter;
    filter.description = p;
    p += std::strlen(p) + 1;
    if (!*p) break;
    filter.patterns = p;
    p += std::strlen(p) + 1;
    filters.push_back(filter);
  }
  return filters;
}

CString ExtensionFree(LPCSTR ext) {
  CString text = ext ? ext : "";
  while (!text.IsEmpty() && text[0] == '.') text = text.Mid(1);
  return text;
}

}  // namespace

DWORD CommDlgExtendedError() { return g_lastError; }

CFileDialog::CFileDialog(BOOL open_file_dialog, LPCSTR default_ext, LPCSTR file_name, DWORD flags, LPCSTR filter,
                         CWnd* parent)
    : m_bOpenFileDialog(open_file_dialog) {
  default_ext_ = ExtensionFree(default_ext);
  filter_ = ZeroSeparated(filter);
  if (file_name) std::strncpy(file_, file_name, sizeof file_ - 1);
  m_ofn.hwndOwner = parent ? parent->GetSafeHwnd() : 0;
  // The record points into members of this object, so these pointers are good only while the
  // dialog object lives.
  m_ofn.lpstrFilter = filter && *filter ? filter_.c_str() : nullptr;
  m_ofn.lpstrFile = file_;
  m_ofn.nMaxFile = sizeof file_;
  m_ofn.Flags = flags;
  m_ofn.lpstrDefExt = default_ext_.IsEmpty() ? nullptr : default_ext_.c_str();
  m_templateId = open_file_dialog ? kFileOpenTemplate : kFileSaveTemplate;
}

CFileDialog::~CFileDialog() = default;

BOOL CFileDialog::OnInitDialog() { return TRUE; }

int CFileDialog::DoModal() {
  g_lastError = 0;
  if (!m_ofn.lpstrFile || m_ofn.nMaxFile == 0) {
    g_lastError = FNERR_BUFFERTOOSMALL;
    return IDCANCEL;
  }
  gui::FileDialogRequest request;
  request.kind = m_bOpenFileDialog ? gui::FileDialogKind::kOpen : gui::FileDialogKind::kSave;
  request.owner = m_ofn.hwndOwner;
  request.template_id = m_templateId;
  title_ =
      m_ofn.lpstrTitle ? CString(m_ofn.lpstrTitle) : CString(m_bOpenFileDialog ? "Öffnen"_ansi : "Speichern unter");
  request.title = title_;
  request.initial_folder = m_ofn.lpstrInitialDir ? m_ofn.lpstrInitialDir : "";
  // The proposed name is what the caller's buffer holds within its capacity.
  request.file_name = CString(m_ofn.lpstrFile, static_cast<int>(strnlen(m_ofn.lpstrFile, m_ofn.nMaxFile - 1)));
  // With no initial folder set, "C:\Daten\a.txt" has offset 9 and opens in "C:\Daten\" with the
  // name "a.txt". A folder set by the caller wins, and the one in the proposal is then dropped.
  const int separator = gui::FileNameOffset(request.file_name);
  if (separator > 0) {  // a proposal with a folder starts there
    if (request.initial_folder.IsEmpty()) request.initial_folder = request.file_name.Left(separator);
    request.file_name = request.file_name.Mid(separator);
  }
  request.filters = FiltersOf(m_ofn.lpstrFilter);
  // The record counts filters from 1, the request from 0; 0 in the record also selects the first.
  request.filter_index = m_ofn.nFilterIndex > 0 ? static_cast<int>(m_ofn.nFilterIndex) - 1 : 0;
  request.default_ext = ExtensionFree(m_ofn.lpstrDefExt);
  request.flags = m_ofn.Flags;
  request.max_file = m_ofn.nMaxFile;

  CString path;
  int result = IDCANCEL;
  {
    // The window must exist before OnInitDialog so that an override can work on it. Leaving the
    // block enables the owner again and destroys the window before the result is handled.
    gui::RunningDialog running(*this, m_ofn.hwndOwner, title_);
    request.dialog = m_hWnd;
    if (OnInitDialog()) result = gui::RunFileDialog(request, path);
  }
  if (result != IDOK) return IDCANCEL;
  // The terminating zero needs room too: with nMaxFile 260, a path of 259 characters fits and one
  // of 260 does not.
  if (static_cast<DWORD>(path.GetLength()) + 1 > m_ofn.nMaxFile) {
    // The caller's buffer keeps what it held: a cut path would name another file.
    g_lastError = FNERR_BUFFERTOOSMALL;
    return IDCANCEL;
  }
  std::memcpy(m_ofn.lpstrFile, path.c_str(), static_cast<std::size_t>(path.GetLength()) + 1);
  const int name = gui::FileNameOffset(path);
  const int dot = path.ReverseFind('.');
  m_ofn.nFileOffset = static_cast<WORD>(name);
  // A dot in front of the name belongs to a folder. For "C:\a.b\c" the name starts at 7 and the
  // dot is at 4, so the extension offset is 8, the terminating zero.
  m_ofn.nFileExtension = static_cast<WORD>(dot >= name ? dot + 1 : path.GetLength());
  return IDOK;
}

CString CFileDialog::GetPathName() const {
  return m_ofn.lpstrFile ? CString(m_ofn.lpstrFile, static_cast<int>(strnlen(m_ofn.lpstrFile, m_ofn.nMaxFile)))
                         : CString();
}

CString CFileDialog::GetFileName() const {
  const CString path = GetPathName();
  return path.Mid(gui::FileNameOffset(path));
}

CString CFileDialog::GetFileExt() const {
  const CString name = GetFileName();
  const int dot = name.ReverseFind('.');
  return dot < 0 ? CString() : name.Mid(dot + 1);
}

// Only the last dot splits the name: "a.tar.gz" has the title "a.tar" and the extension "gz".
CString CFileDialog::GetFileTitle() const {
  const CString name = GetFileName();
  const int dot = name.ReverseFind('.');
  return dot < 0 ? name : name.Left(dot);
}

CFolderDialog::CFolderDialog(LPCSTR initial_folder, LPCSTR title, CWnd* parent)
    : m_hwndOwner(parent ? parent->GetSafeHwnd() : 0),
      initial_(initial_folder ? initial_folder : ""),
      title_(title && *title ? title : "Ordner auswählen"_ansi) {}

CFolderDialog::~CFolderDialog() = default;

BOOL CFolderDialog::OnInitDialog() { return TRUE; }

int CFolderDialog::DoModal() {
  g_lastError = 0;
  gui::FileDialogRequest request;
  request.kind = gui::FileDialogKind::kFolder;
  request.owner = m_hwndOwner;
  request.template_id = m_templateId;
  request.title = title_;
  request.initial_folder = initial_;
  CString path;
  int result = IDCANCEL;
  {
    gui::RunningDialog running(*this, m_hwndOwner, title_);
    request.dialog = m_hWnd;
    if (OnInitDialog()) result = gui::RunFileDialog(request, path);
  }
  if (result != IDOK) return IDCANCEL;
  // Reached only after OK, so a cancelled run keeps the folder chosen before.
  folder_ = path;
  return IDOK;
}
