// Print jobs on a printer device context: StartDoc, StartPage, EndPage,
// EndDoc and AbortDoc.  Each finished page keeps what was drawn on the
// context between StartPage and EndPage; tests read the jobs with
// zgdi::PrintJobs.
//
// A job started with an output file in its DOCINFO (or on a printer context
// whose CreateDC output named a file rather than a port), or while raster
// mode is on, also draws its pages through the raster back end into a PDF,
// one PDF page per StartPage/EndPage.  EndDoc writes it (atomically) to the
// output file, or when none is named to "<TEMP>\<document name>.pdf" (characters
// a file name cannot hold become "_"; no name gives "Untitled.pdf").
// AbortDoc writes nothing.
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
// SP_ERROR without a job, or when the job's PDF cannot be written (the job
// is kept, finished, without a PDF); a page still open is ended first.
int EndDoc(HDC dc);
// Drops the job's open page; the job is kept as aborted.
int AbortDoc(HDC dc);

namespace zgdi {

struct PrintJob {
  std::string name;
  std::string output;
  std::vector<std::vector<DrawOp>> pages;
  std::string pdf;        // native path of the PDF written ("" when none)
  bool finished = false;  // EndDoc
  bool aborted = false;   // AbortDoc
};
// The jobs ended (or aborted) so far, oldest first.
std::vector<PrintJob> PrintJobs();
void ClearPrintJobs();

}  // namespace zgdi
