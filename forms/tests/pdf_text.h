#pragma once
// The text of a printed PDF as pdftotext gives it without its layout (empty when the tool is missing), and
// poppler's other readings as every test program has them.

#include <string>

#include "../../cmake/testing/pdf_text.h"

inline std::string PdfText(const std::string& pdf) { return quillar_test::PdfToolOutput({"pdftotext", pdf, "-"}); }
