#pragma once
// The text part of backup and exchange archives, as the writer (CKLSerialize) and the restore reader
// both see it: the token encodings both ways, the version line and level, the head tokens with the rule
// that turns them into a foodstuff key, and the field readers over the lines of a text part.

#include <string>
#include <string_view>
#include <vector>

#include "common/key/foodstuff_key.h"
#include "framework/cstring.h"
#include "framework/types.h"

// ---- Encodings ----

// One token: every blank, tab, CR and LF as "_", an empty text as "_".
CString BlankToUnderscore(const char* text);
// The reader's side: every "_" back to a blank.
CString UnderscoreToBlank(const char* token);
// Long texts: each tab as "{[t]}", and back.
CString EncodeTabs(const char* text);
CString DecodeTabs(const char* text);
// Token form right-aligned to the width by "_" on the left; a longer token keeps its last width characters.
CString RightAlignToken(const char* text, int width);
void AppendRightAligned(std::string& out, const char* text, int width);
// Digits with a decimal comma, zero-padded to digits + decimals + 1 characters (digits when decimals is
// 0), the minus in place of one zero; below 0.0001 in size it is 0; a longer integer part stays whole.
CString FormatValue(int digits, int decimals, double value);
// The same into text, of kFormattedValueSize bytes; gives the length.
inline constexpr int kFormattedValueSize = 400;
int FormatValueInto(char* text, int digits, int decimals, double value);
inline char YesNoLetter(LONG flag) { return flag ? 'J' : 'N'; }
// 0 "W", 1 "M", other "G"; -1 is "M" when the second flag is set, else "W".
char SexLetter(LONG sex, BOOL second_flag);
// Empty, or only blanks, tabs, CR and LF.
bool IsBlankText(const char* text);

// ---- Version ----

inline constexpr LONG kArchiveVersion = 6;
// The number of the version line: 6; with compatible saving the chosen one (2 to 6 honoured); 4 on the
// first start after set-up while the serving table does not exist yet.
LONG ChosenArchiveVersion(BOOL save_lower, LONG chosen, BOOL first_start, BOOL serving_table_exists);
// 1 stays 1, 2 to 6 give 2, any other value is its own level.
LONG ArchiveVersionLevel(LONG version);
// Searches "Version=" anywhere in the line; the number behind it (leading digits, none gives 0).
bool FindVersion(const char* line, LONG& version);

// ---- Head lines ----

// The head tokens of a record after the checks of its tag. has_type and has_provider tell whether the
// head gave them (they then become the reader's current ones).
struct ArchiveHead {
  CString tag;
  CString type;
  CString provider;
  CString code;     // code, recipe ident, group, protocol name or client number; the filter's name for "F0"
  LONG number = 0;  // kitchen-unit number
  bool has_type = false;
  bool has_provider = false;
};

// 0 for a head that passes the checks, else the error code (4000 unknown tag, 4002 syntax); the token that
// broke the rule goes to bad_token.
LONG ParseHeadTokens(const std::vector<CString>& tokens, ArchiveHead& head, CString& bad_token);

// The head-token state of a text part: the type and provider last read, the category of the last "PR" and
// the group of the last "RG". Apply turns a head into its key (an empty key for heads that carry none).
class CArchiveKeyRule {
 public:
  // false for an "RR" without a group before it.
  bool Apply(const ArchiveHead& head, CFK& key);
  void Reset() { *this = CArchiveKeyRule(); }

  CString m_type;
  CString m_provider;
  CString m_category_type;
  CString m_category_provider;
  CString m_group;
  bool m_has_category = false;
};

// ---- Field readers ----

// The lines of one text part. GetLine fetches the next line that holds a token and gives its first
// token; each further Get consumes the next token of that line. All give 1 for success, 0 for failure,
// reporting the decoding errors under the restore reader's names.
class CArchiveFieldReader {
 public:
  CArchiveFieldReader() = default;
  ~CArchiveFieldReader();
  CArchiveFieldReader(const CArchiveFieldReader&) = delete;
  CArchiveFieldReader& operator=(const CArchiveFieldReader&) = delete;

  // Opens the text part and reads its version line (archive version 1 without one). 0 with error 2304
  // when the file cannot be read.
  BOOL Open(const char* path);

  BOOL GetLine(CString& first);
  BOOL GetString(CString& text, BOOL trim_left, int max_length, const char* allowed, int min_length);
  BOOL GetNumber(const char* allowed, double& value, double minimum, double maximum);
  BOOL GetNumber(double& value, double minimum, double maximum);
  BOOL GetYesNo(BOOL& flag, BOOL invert);
  BOOL GetSex(SHORT& sex);
  // GetLine and the head checks; a failed check is reported (4000, 4002) and gives 0. At the end of the
  // file it gives 0 without a report (at_end set).
  BOOL ReadHead(ArchiveHead& head, bool& at_end);
  // The rest of the current line, from the token GetLine or a Get would read next, as it stands.
  CString RestOfLine() const;
  // The line after the character that ended its first token, as it stands (tabs included, without a
  // carriage return at its end); empty when the first token ended the line.
  CString RestAfterFirstToken() const;

  // Error 4003: the file ended inside the section.
  void ReportIncomplete(const char* function, const char* section) const;
  void ReportSyntax(const char* function, const char* token) const;

  LONG m_version = 1;
  LONG m_level = 1;
  LONG m_line = 0;      // lines read, the version line and skipped lines included
  LONG m_position = 0;  // file position after the last line read, for the progress
  LONG m_size = 0;      // bytes of the text part
  CString m_path;

 private:
  // The next line as it stands (without its LF, a CR before it read as part of the LF); false at the end
  // of the file or after a read error.
  bool ReadRawLine();
  // The next block of the file into the buffer; false at the end or after a read error (reported as
  // the function's).
  bool Fill(const char* function);
  void CloseFile();
  // The start of the next token from scan_ on (the line's length when none is left).
  std::size_t NextTokenStart() const;
  bool NextToken(std::string_view& token);  // into the line, valid until the next line
  void Report(const char* function, LONG code, const char* token) const;
  // The characters allowed by a Get's set as a table, kept for the few sets the readers use.
  const bool* AllowedTable(const char* allowed);

  // Read in large blocks, the position counted here: a text part is read line by line at a
  // practice's size, without a system call for every line.
  static constexpr std::size_t kBlockSize = 1 << 16;
  int handle_ = -1;
  std::vector<char> block_;
  std::size_t block_at_ = 0;   // next unread byte of the block
  std::size_t block_end_ = 0;  // bytes in the block
  long long block_start_ = 0;  // file position of the block's first byte
  bool file_end_ = false;
  // The current line: in the block where it lies whole, else gathered in spill_. Tokens are found as
  // the Gets ask for them.
  std::string_view line_;
  std::string spill_;
  std::size_t scan_ = 0;       // where the next token's search starts
  std::size_t first_end_ = 0;  // end of the first token; 0 when the line has none
  struct AllowedSet {
    std::string characters;
    bool table[256];
  };
  std::vector<AllowedSet> allowed_sets_;
  bool read_error_ = false;
};
