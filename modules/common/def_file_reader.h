#pragma once
// CDefFileReader: reads a definition file byte by byte, counting lines and columns, and cuts it into
// statements: "'" comments to the end of the line, "{ }" comments across lines, ";" and line ends
// between statements, a line ending in "_" continued on the next. Files opened for included text stay
// open with the reader, so a position into one stays valid until the reader is destroyed.

#include <memory>
#include <vector>

#include "common/files/in_file.h"
#include "framework/cstring.h"
#include "modules/common/def_object.h"

class CDefFileReader {
 public:
  // Throws CFileException (file not found) when the file cannot be opened.
  explicit CDefFileReader(const char* file_name);
  virtual ~CDefFileReader();
  CDefFileReader(const CDefFileReader&) = delete;
  CDefFileReader& operator=(const CDefFileReader&) = delete;

  // The next byte of the current file; false at its end or on a read error.
  virtual bool ReadChar(char& c);
  virtual void NewLine();
  virtual CDefObject GetPosition();
  virtual void SetPosition(const CDefObject& position);
  // Opens a further file and returns its start; throws CFileException (file not found).
  virtual CDefObject OpenFile(const char* file_name);

  // The next statement of the current file, trimmed; the empty text at its end.
  CString ReadStatement();

  LONG CurrentLine() const { return current_.m_line; }
  LONG CurrentColumn() const { return current_.m_column; }
  const CString& CurrentFileName() const { return current_.m_fileName; }

 protected:
  CDefObject current_;  // its offset is taken from the file when a position is asked for

 private:
  std::vector<std::unique_ptr<CInFile>> files_;
};
