// Print jobs on a printer device context: StartDoc, StartPage, EndPage,
// EndDoc and AbortDoc.  Each finished page keeps what was drawn on the
// context between StartPage and EndPage; tests read the jobs with
// zgdi::PrintJobs.
#pragma once

#include <string>
#include <vector>

#include "gdi/gdi.h"

struct DOCINFOA {
  int cbSize;
  LPCSTR lpszDocName;
  LPCSTR lpszOutput;
  LPCSTR lpszDatatype;
  DWORD fwType;
};
using DOCINFO = DOCINFOA;

#define SP_ERROR (-1)

// The job's id (above 0), or SP_ERROR for a context that is no printer or
// already has a job.
int StartDocA(HDC dc, const DOCINFOA* info);
inline int StartDoc(HDC dc, const DOCINFOA* info) { return StartDocA(dc, info); }
// Above 0, or SP_ERROR without a job or inside a page.
int StartPage(HDC dc);
int EndPage(HDC dc);
// SP_ERROR without a job; a page still open is ended first.
int EndDoc(HDC dc);
// Drops the job's open page; the job is kept as aborted.
int AbortDoc(HDC dc);

namespace zgdi {

struct PrintJob {
  std::string name;
  std::string output;
  std::vector<std::vector<DrawOp>> pages;
  bool finished = false;  // EndDoc
  bool aborted = false;   // AbortDoc
};
// The jobs ended (or aborted) so far, oldest first.
std::vector<PrintJob> PrintJobs();
void ClearPrintJobs();

}  // namespace zgdi
