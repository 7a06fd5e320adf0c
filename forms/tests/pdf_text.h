#pragma once
// The text of a printed PDF as pdftotext gives it; empty when the tool is missing.

#include <cstdio>
#include <string>

inline std::string PdfText(const std::string& pdf) {
  const std::string command = "pdftotext '" + pdf + "' - 2>/dev/null";
  std::string text;
  if (FILE* pipe = ::popen(command.c_str(), "r")) {
    char buffer[4096];
    while (const std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) text.append(buffer, n);
    ::pclose(pipe);
  }
  return text;
}
