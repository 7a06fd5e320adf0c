#pragma once
// CDefPreprocessor: the reader of the basis module's definition files. Over the statements of the file
// reader it handles, layer by layer, conditions and symbols (#DEFINE, #UNDEF, #IFDEF, #IFNDEF, #ELSE,
// #ENDIF), text blocks (BLOCK ... END BLOCK, INCLUDE, ERROR) and further files (FILE). Errors leave
// GetLine as CParserException (the line is consumed, reading can go on) or CStackException.

#include <map>
#include <set>
#include <vector>

#include "framework/cstring.h"
#include "modules/common/def_file_reader.h"

class CDefPreprocessor : public CDefFileReader {
 public:
  // Blocks and files open inside one another at most this deep.
  static constexpr int kMaxOpenLevels = 16;

  enum DirectiveKind {
    kOrdinaryLine = 0,
    kTestError = 1,
    kBlockDefinition = 2,
    kBlockEnd = 3,
    kBlockInclusion = 4,
    kFileInclusion = 5,
    kOpeningBrace = 6,
    kClosingBrace = 7,
  };

  explicit CDefPreprocessor(const char* file_name);

  void Define(const char* name);
  // The next line for the parser; the empty text only when all input is read.
  CString GetLine();
  // Without drive and directory the main file's are put in front; without an extension ".F" is added.
  CString CompleteFileName(const CString& name) const;

  CString ReadConditionalLine();
  CString ReadBlockLine();
  CString ExpandSymbols(const CString& text) const;
  static DirectiveKind ClassifyDirective(const CString& line, CString& argument);

 private:
  struct Return {
    CDefObject position;
    CString name;        // the block or file being read from there
    int file_level = 0;  // of an inclusion: the files open when it was read
  };

  void SetHomeDirectory(const CString& path);
  int OpenLevels() const { return static_cast<int>(include_stack_.size() + file_stack_.size()); }
  void IncludeBlock(const CString& name);
  void ReadFile(const CString& name);
  [[noreturn]] void Fail(const CString& message);

  bool active_ = true;
  std::map<CString, CString> symbols_;
  std::vector<int> conditions_;
  std::map<CString, CDefObject> blocks_;
  std::vector<Return> include_stack_;
  std::set<CString> reported_blocks_;
  std::set<CString> reported_files_;
  std::vector<Return> file_stack_;
  CString main_file_;
  CString home_drive_;
  CString home_directory_;
};
