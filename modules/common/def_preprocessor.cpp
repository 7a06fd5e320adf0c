/*
 * Turns statements into the lines a parser works on, in three layers. ReadConditionalLine drops
 * inactive text and replaces symbols, ReadBlockLine above it records blocks and jumps into and out
 * of them, and GetLine on top follows FILE lines into further files. Each layer takes the empty
 * text from below as the end of a file and first resumes whatever it has open itself. Symbols,
 * blocks and conditions are shared by the main file and the files it reads, so their order
 * matters.
 */
#include "modules/common/def_preprocessor.h"

#include "framework/ansi_literal.h"
#include "framework/host_path.h"
#include "modules/common/def_words.h"
#include "win/codepage.h"

namespace {

bool IsSymbolChar(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); }

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// Ignores case, so that two spellings of one path still count as the same file in the recursion
// checks.
bool SameFile(const CString& a, const CString& b) {
  return win::CompareNoCaseAnsi(framework::HostPath(a.view()), framework::HostPath(b.view())) == 0;
}

}  // namespace

CDefPreprocessor::CDefPreprocessor(const char* file_name) : CDefFileReader(file_name), main_file_(file_name) {
  SetHomeDirectory(file_name);
}

// Splits off what CompleteFileName puts before bare names: "C:\DEF\MAIN.F" gives the drive "C:"
// and the directory "\DEF\", with its last separator. A bare "MAIN.F" leaves both empty.
void CDefPreprocessor::SetHomeDirectory(const CString& path) {
  int start = 0;
  if (path.GetLength() >= 2 && path[1] == ':') {
    home_drive_ = path.Left(2);
    start = 2;
  }
  int last = -1;
  for (int i = start; i < path.GetLength(); ++i)
    if (IsSeparator(path[i])) last = i;
  home_directory_ = last >= start ? path.Mid(start, last - start + 1) : CString();
}

// The empty value makes the name count as defined for #IFDEF, and its occurrences vanish from the
// lines.
void CDefPreprocessor::Define(const char* name) { symbols_[CString(name)] = CString(); }

CString CDefPreprocessor::CompleteFileName(const CString& name) const {
  const bool has_drive = name.GetLength() >= 2 && name[1] == ':';
  int last_separator = -1;
  for (int i = 0; i < name.GetLength(); ++i)
    if (IsSeparator(name[i])) last_separator = i;
  CString completed = has_drive || last_separator >= 0 ? name : home_drive_ + home_directory_ + name;
  // The dot is searched after the last separator only, so one in a directory name does not pass
  // for an extension: "A.B\SUB" becomes "A.B\SUB.F".
  if (name.Find('.', last_separator + 1) < 0) completed += ".F";
  return completed;
}

// Replaces whole runs of letters and digits: with MAX defined, "MAX1" stays as it is, but the MAX
// in "MAX_1" is replaced, "_" being no symbol character. Inserted text is not searched again.
CString CDefPreprocessor::ExpandSymbols(const CString& text) const {
  CString expanded;
  const int length = text.GetLength();
  for (int i = 0; i < length;) {
    int end = i;
    const bool symbol = IsSymbolChar(text[i]);
    while (end < length && IsSymbolChar(text[end]) == symbol) ++end;
    const CString run = text.Mid(i, end - i);
    const auto found = symbol ? symbols_.find(run) : symbols_.end();
    expanded += found != symbols_.end() ? found->second : run;
    i = end;
  }
  return expanded;
}

// The condition stack holds 1 for a branch being read, 0 for a skipped branch inside active text,
// and -1 for a condition that lies wholly in skipped text. Conditions are tracked even while
// skipping, so that each #ENDIF closes its own #IFDEF.
CString CDefPreprocessor::ReadConditionalLine() {
  for (;;) {
    CString line = ReadStatement();
    if (line.IsEmpty()) return line;
    int position = 0;
    const CString word = Upper(NextWord(line, position));
    const auto pop = [this] {
      if (conditions_.empty()) throw CStackException();
      const int value = conditions_.back();
      conditions_.pop_back();
      return value;
    };
    if (word == "#DEFINE" || word == "DEFINE") {
      if (active_) {
        const CString name = NextWord(line, position);
        CString value = line.Mid(position);
        value.TrimLeft(" \t");
        // Symbols in the value are replaced now, so a later change to them does not alter this
        // one.
        symbols_[name] = ExpandSymbols(value);
      }
    } else if (word == "#UNDEF") {
      if (active_) symbols_.erase(NextWord(line, position));
    } else if (word == "#IFDEF" || word == "#IFNDEF") {
      if (!active_) {
        conditions_.push_back(-1);
      } else {
        const bool defined = symbols_.count(NextWord(line, position)) > 0;
        active_ = word == "#IFDEF" ? defined : !defined;
        conditions_.push_back(active_ ? 1 : 0);
      }
    } else if (word == "#ELSE") {
      const int value = pop();
      // Both branches of a condition inside skipped text stay skipped.
      if (value == -1) {
        conditions_.push_back(-1);
      } else {
        active_ = value == 0;
        conditions_.push_back(active_ ? 1 : 0);
      }
    } else if (word == "#ENDIF") {
      if (active_) {
        pop();
      } else if (pop() == 0) {
        active_ = true;
      } else {
        // A -1 is pushed only while text is being skipped, so an outer entry lies below it. It is
        // taken off to be looked at and put back, because its own #ENDIF is still to come.
        const int outer = pop();
        active_ = outer == 1;
        conditions_.push_back(outer);
      }
    } else if (active_) {
      return ExpandSymbols(line);
    }
  }
}

// The argument comes back in capitals, which makes block names independent of case.
CDefPreprocessor::DirectiveKind CDefPreprocessor::ClassifyDirective(const CString& line, CString& argument) {
  int position = 0;
  const CString first = Upper(NextWord(line, position));
  argument = Upper(NextWord(line, position));
  if (first == "BLOCK") return kBlockDefinition;
  if (first == "END" && argument == "BLOCK") return kBlockEnd;
  if (first == "ERROR") return kTestError;
  if (first == "INCLUDE") return kBlockInclusion;
  if (first == "FILE") return kFileInclusion;
  if (first == "{") return kOpeningBrace;
  if (first == "}") return kClosingBrace;
  return kOrdinaryLine;
}

void CDefPreprocessor::Fail(const CString& message) { throw CParserException(message, GetPosition()); }

void CDefPreprocessor::IncludeBlock(const CString& name) {
  const auto found = blocks_.find(name);
  if (found == blocks_.end()) {
    // An unknown block raises an error the first time its name is included; later inclusions of it
    // are skipped silently.
    if (reported_blocks_.insert(name).second) Fail("Block " + name.Left(40) + " not found!");
    return;
  }
  // A block read inside itself, or blocks and files nested without end, would never finish.
  for (const Return& open : include_stack_)
    if (open.name == name) Fail("Block " + name.Left(40) + " wird in sich selbst eingebunden!");
  if (OpenLevels() >= kMaxOpenLevels) Fail("Mehr als 16 Blöcke und Dateien ineinander geöffnet!"_ansi);
  // The return position must be taken before SetPosition moves away. The file level records how
  // many files were open, so that ReadBlockLine can tell whose end it has met.
  include_stack_.push_back({GetPosition(), name, static_cast<int>(file_stack_.size())});
  SetPosition(found->second);
}

CString CDefPreprocessor::ReadBlockLine() {
  for (;;) {
    CString line = ReadConditionalLine();
    if (line.IsEmpty()) {
      // A block without END BLOCK ends with its file; reading goes on after its INCLUDE, so that the
      // including file is read to its end.
      if (include_stack_.empty() || include_stack_.back().file_level != static_cast<int>(file_stack_.size()))
        return line;
      const CDefObject back = include_stack_.back().position;
      include_stack_.pop_back();
      SetPosition(back);
      continue;
    }
    CString argument;
    switch (ClassifyDirective(line, argument)) {
      case kTestError:
        // Fail throws, so this case does not run on into the next.
        Fail("Error for testing " + argument.Left(40));
      case kBlockDefinition:
        if (!include_stack_.empty()) Fail("Nested blocks not supported!");
        // The position just after the BLOCK line is kept before the body is skipped, and a later
        // block of the same name replaces it. The body passes through ReadConditionalLine even
        // now, so a #DEFINE in it takes effect here and again at each inclusion.
        if (!argument.IsEmpty()) blocks_[argument] = GetPosition();
        for (CString body = ReadConditionalLine(); !body.IsEmpty(); body = ReadConditionalLine()) {
          CString ignored;
          if (ClassifyDirective(body, ignored) == kBlockEnd) break;
        }
        break;
      case kBlockEnd: {
        if (include_stack_.empty()) Fail("Superfluous 'END BLOCK'!");
        const CDefObject back = include_stack_.back().position;
        include_stack_.pop_back();
        SetPosition(back);
        break;
      }
      case kBlockInclusion:
        IncludeBlock(argument);
        break;
      case kOpeningBrace: {
        int depth = 1;
        for (CString skipped = ReadConditionalLine(); !skipped.IsEmpty(); skipped = ReadConditionalLine()) {
          CString ignored;
          const DirectiveKind kind = ClassifyDirective(skipped, ignored);
          if (kind == kOpeningBrace) ++depth;
          if (kind == kClosingBrace && --depth == 0) break;
        }
        break;
      }
      case kClosingBrace:
        break;
      case kOrdinaryLine:
      // FILE lines go up unhandled, since GetLine keeps the stack of files.
      case kFileInclusion:
        return line;
    }
  }
}

void CDefPreprocessor::ReadFile(const CString& name) {
  const CString path = CompleteFileName(name);
  if (SameFile(path, main_file_)) Fail("Datei " + path + " liest sich selbst ein!");
  // Only files still open are compared, so the same file may be read twice in succession.
  for (const Return& open : file_stack_)
    if (SameFile(path, open.name)) Fail("Datei " + path + " liest sich selbst ein!");
  if (OpenLevels() >= kMaxOpenLevels) Fail("Mehr als 16 Blöcke und Dateien ineinander geöffnet!"_ansi);
  CDefObject start;
  try {
    start = OpenFile(path);
  } catch (const CFileException&) {
    // Groups built from half a definition would go unnoticed: say so once per file and go on.
    if (reported_files_.insert(Upper(path)).second) Fail("Datei " + path + " nicht gefunden!");
    return;
  }
  // OpenFile does not move the current position, so GetPosition still gives the place after the
  // FILE line.
  file_stack_.push_back({GetPosition(), path});
  SetPosition(start);
}

CString CDefPreprocessor::GetLine() {
  for (;;) {
    CString line = ReadBlockLine();
    if (line.IsEmpty()) {
      // With no file left to return to, this is the end of the main file and of the whole
      // definition.
      if (file_stack_.empty()) return line;
      const CDefObject back = file_stack_.back().position;
      file_stack_.pop_back();
      SetPosition(back);
      continue;
    }
    CString argument;
    if (ClassifyDirective(line, argument) == kFileInclusion) {
      ReadFile(argument);
      continue;
    }
    return line;
  }
}
