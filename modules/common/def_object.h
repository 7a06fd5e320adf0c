#pragma once
// The calculation modules' definition language, its shared pieces: a reading position in a definition
// file and the two exceptions the reading raises. Above them: the file reader (def_file_reader.h), the
// preprocessor (def_preprocessor.h) and the line parser (diet_object.h).

#include "framework/cstring.h"
#include "framework/exceptions.h"
#include "framework/object.h"
#include "framework/types.h"

class CInFile;

// A position in an open definition file; the file belongs to the reader that made the position.
class CDefObject {
 public:
  CDefObject() = default;
  CDefObject(LONG offset, LONG line, LONG column, const CString& file_name, CInFile* file)
      : m_offset(offset), m_line(line), m_column(column), m_fileName(file_name), m_file(file) {}
  virtual ~CDefObject() = default;
  CDefObject(const CDefObject&) = default;
  CDefObject& operator=(const CDefObject&) = default;

  // "File=NAME Line=N Col=N".
  virtual CString ToString() const;
  virtual CString GetFileName() const { return m_fileName; }
  virtual LONG GetLine() const { return m_line; }
  virtual LONG GetOffset() const { return m_offset; }
  virtual LONG GetColumn() const { return m_column; }

  LONG m_offset = 0;
  LONG m_line = 1;
  LONG m_column = 0;
  CString m_fileName;
  CInFile* m_file = nullptr;
};

// A syntax error of a definition file: the message ends with the position's text.
class CParserException : public CException, public CObject {
  DECLARE_DYNAMIC(CParserException)

 public:
  CParserException(const CString& message, const CDefObject& position)
      : m_message(message + " " + position.ToString()), m_position(position) {}
  const char* what() const noexcept override { return m_message.c_str(); }
  CString GetErrorMessage() const override { return m_message; }

  CString m_message;
  CDefObject m_position;
};

// #ELSE or #ENDIF without an open condition.
class CStackException : public CException, public CObject {
  DECLARE_DYNAMIC(CStackException)

 public:
  const char* what() const noexcept override { return "condition stack empty"; }
  CString GetErrorMessage() const override { return CString("#ELSE oder #ENDIF ohne Bedingung"); }
};
