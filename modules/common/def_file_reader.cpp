/*
 * Cuts a definition file into statements while keeping track of where it stands. The current
 * position carries line, column and file, whereas the byte offset comes from the file when
 * GetPosition is called. SetPosition restores such a position, also one in another opened file,
 * which lets a caller jump away and come back.
 */
#include "modules/common/def_file_reader.h"

namespace {

bool IsTrimmed(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

CString Trimmed(const CString& text) {
  int first = 0;
  int last = text.GetLength();
  while (first < last && IsTrimmed(text[first])) ++first;
  while (last > first && IsTrimmed(text[last - 1])) --last;
  return text.Mid(first, last - first);
}

}  // namespace

CDefFileReader::CDefFileReader(const char* file_name) { current_ = OpenFile(file_name); }

CDefFileReader::~CDefFileReader() = default;

CDefObject CDefFileReader::OpenFile(const char* file_name) {
  auto file = std::make_unique<CInFile>();
  file->Open(file_name);
  // The file joins the list only after this check, so a failed open leaves the reader and its
  // current position as they were.
  if (!file->IsOpen() || file->error) AfxThrowFileException(CFileException::fileNotFound, -1, file_name);
  SetBinaryMode(*file);
  files_.push_back(std::move(file));
  return CDefObject(0, 1, 0, file_name, files_.back().get());
}

bool CDefFileReader::ReadChar(char& c) {
  CInFile* file = current_.m_file;
  // A read after the end would mark the file failed for good, and a later position could not seek.
  if (file == nullptr || file->atEnd || file->error) return false;
  const int ch = file->GetChar();
  // A -1 counts as the end only if the file says so as well; otherwise it is taken as a byte.
  if (ch == -1 && (file->atEnd || file->error)) return false;
  c = static_cast<char>(ch);
  ++current_.m_column;
  return true;
}

void CDefFileReader::NewLine() {
  ++current_.m_line;
  current_.m_column = 0;
}

CDefObject CDefFileReader::GetPosition() {
  CDefObject position = current_;
  position.m_offset = current_.m_file ? current_.m_file->Tell() : 0;
  return position;
}

void CDefFileReader::SetPosition(const CDefObject& position) {
  current_ = position;
  if (current_.m_file) current_.m_file->Seek(position.m_offset, 0);
}

// Returns the empty text only at the end, as blank lines and comments before the first character
// are passed over. Callers rely on this to detect the end of a file.
CString CDefFileReader::ReadStatement() {
  CString s;
  bool at_start = true;
  bool in_quote_comment = false;
  bool in_brace_comment = false;
  bool continued = false;
  char c = 0;
  while (ReadChar(c)) {
    if (in_quote_comment) {
      if (c == '\n') NewLine();
      // The line end that closes a comment also ends a statement begun before it.
      if (c == '\n' || c == '\r') {
        if (!s.IsEmpty()) break;
        in_quote_comment = false;
      }
      continue;
    }
    if (in_brace_comment) {
      if (c == '\n') NewLine();
      if (c == '}') in_brace_comment = false;
      continue;
    }
    bool line_end = false;
    switch (c) {
      case ' ':
      case '\t':
        if (!at_start) s += c;
        continue;
      case '\'':
        in_quote_comment = true;
        continue;
      case '{':
        in_brace_comment = true;
        continue;
      case 26:
        continue;
      case '\n':
        NewLine();
        line_end = true;
        break;
      case '\r':
        line_end = true;
        break;
      case ';':
        break;
      default:
        s += c;
        at_start = continued = false;
        continue;
    }
    // The "_" must be the last character before the line end. With "\r\n" the "\r" removes it, and
    // the continued flag then keeps the "\n" from ending the statement.
    if (line_end && !s.IsEmpty() && s[s.GetLength() - 1] == '_') {
      s = s.Left(s.GetLength() - 1);
      at_start = continued = true;
      continue;
    }
    if (!s.IsEmpty() && !continued) break;
  }
  return Trimmed(s);
}
