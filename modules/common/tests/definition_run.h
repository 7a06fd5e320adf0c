#pragma once
// Reads a definition file through the preprocessor into the line parser, the way a module's loading
// loop does: a parser exception is kept and its line parsed as "?". Condition-stack and user exceptions
// end the reading and pass on.

#include <memory>
#include <string>
#include <vector>

#include "modules/common/def_preprocessor.h"
#include "modules/common/diet_object.h"

struct DefinitionRun {
  std::vector<std::unique_ptr<CDietObject>> objects;  // completed by an End line
  std::unique_ptr<CDietObject> open = std::make_unique<CDietObject>();
  DefParseState state;
  std::vector<std::string> lines;   // as the parser got them
  std::vector<std::string> errors;  // the texts of the parser exceptions
};

inline void ReadDefinition(DefinitionRun& run, const char* path, std::initializer_list<const char*> defines = {}) {
  CDefPreprocessor reader(path);
  for (const char* name : defines) reader.Define(name);
  for (;;) {
    CString line;
    try {
      line = reader.GetLine();
    } catch (const CParserException& error) {
      run.errors.push_back(error.m_message.str());
      line = "?";
    }
    if (line.IsEmpty()) break;
    run.lines.push_back(line.str());
    std::unique_ptr<CDietObject> next;
    if (run.open->ParseLine(run.state, reader.CurrentLine(), line, next) == 1) {
      run.objects.push_back(std::move(run.open));
      run.open = std::move(next);
    }
  }
}
