// Reads PDF files through poppler-utils' pdfinfo and pdftotext.
#pragma once

#include <string>

namespace zt {

// The page count pdfinfo reports, or -1 when it cannot read the file.
int PdfPageCount(const std::string& nativePath);
// The text of one page (from 1) as pdftotext lays it out; "" on failure.
std::string PdfPageText(const std::string& nativePath, int page);

}  // namespace zt
