// Print jobs over the recording device contexts; their pages also go to a
// PDF drawn by the raster back end.
#include "gdi/print.h"

#include <map>
#include <mutex>
#include <string_view>

#include "gdi/raster.h"
#include "gdi_internal.h"
#include "win/atomicfile.h"
#include "win/calllog.h"
#include "win/filesys.h"
#include "win/pathmap.h"

namespace {

// The state of one job from StartDocA until Finish moves its record to g_done. pageStart is the
// length of the context's recording when the current page began, so a page is the slice from there
// to the end.
struct OpenJob {
  int id = 0;
  zgdi::PrintJob job;
  bool inPage = false;
  size_t pageStart = 0;
  std::shared_ptr<zgdi::PdfDocument> pdf;  // null: the pages are only recorded
};

// Taken by the five entry points below; JobOf, ClosePage and Finish expect it held. The pointer
// from JobOf points into g_open and dies with the entry that Finish erases.
std::mutex g_printMu;
std::map<std::uint32_t, OpenJob> g_open;
zw::CallLog<zgdi::PrintJob> g_done;
int g_nextJob = 1;

OpenJob* JobOf(HDC dc) {
  auto it = g_open.find(static_cast<std::uint32_t>(dc));
  return it != g_open.end() ? &it->second : nullptr;
}

std::shared_ptr<zgdi::DcObject> PrinterDcOf(HDC dc) {
  return std::dynamic_pointer_cast<zgdi::DcObject>(zgdi::GetObj(dc));
}

constexpr const char* kNotInNames = "\\/:*?\"<>|";

// Where a job's PDF goes: the DOCINFO's output file, else the document's
// name in the temporary folder.
std::string PdfPathOf(const zgdi::PrintJob& job) {
  if (!job.output.empty()) return zw::ToNative(job.output);
  std::string name;
  for (char c : job.name) {
    bool bad = static_cast<unsigned char>(c) < 0x20 || std::string_view(kNotInNames).find(c) != std::string_view::npos;
    name += bad ? '_' : c;
  }
  // A name that is empty or made of dots and spaces alone would leave no usable file name. A name
  // like "a/b:c" has become "a_b_c" by now.
  if (name.find_first_not_of(" .") == std::string::npos) name = "Untitled";
  char temp[MAX_PATH] = {};
  GetTempPathA(MAX_PATH, temp);
  return zw::ToNative(std::string(temp) + name + ".pdf");
}

void ClosePage(HDC dc, OpenJob& open) {
  if (open.pdf) {
    // The context lets go of the page before EndPdfPage destroys its cairo context, so later calls
    // on the DC no longer aim at paper.
    if (auto d = PrinterDcOf(dc)) d->page.reset();
    zgdi::EndPdfPage(*open.pdf);
  }
  const std::vector<zgdi::DrawOp> ops = zgdi::Recording(dc);
  std::vector<zgdi::DrawOp> page;
  // The test covers a recording that is now shorter than at StartPage; the page is then stored
  // empty instead of being cut from an invalid range.
  if (open.pageStart < ops.size()) page.assign(ops.begin() + static_cast<std::ptrdiff_t>(open.pageStart), ops.end());
  open.job.pages.push_back(std::move(page));
  open.inPage = false;
}

void Finish(HDC dc, bool aborted) {
  // The entry must exist, since the iterator is used untested; both callers have found the job
  // first. The record is moved out before the erase, so the caller's OpenJob pointer is dead on
  // return.
  auto it = g_open.find(static_cast<std::uint32_t>(dc));
  it->second.job.finished = !aborted;
  it->second.job.aborted = aborted;
  g_done.Add(std::move(it->second.job));
  g_open.erase(it);
}

}  // namespace

int StartDocA(HDC dc, const DOCINFOA* info) {
  if (GetDeviceCaps(dc, TECHNOLOGY) != DT_RASPRINTER) return SP_ERROR;
  std::lock_guard<std::mutex> lk(g_printMu);
  if (JobOf(dc) != nullptr) return SP_ERROR;
  OpenJob& open = g_open[static_cast<std::uint32_t>(dc)];
  open.id = g_nextJob++;
  if (info != nullptr && info->lpszDocName != nullptr) open.job.name = info->lpszDocName;
  if (info != nullptr && info->lpszOutput != nullptr) open.job.output = info->lpszOutput;
  if (open.job.output.empty())
    if (auto d = PrinterDcOf(dc)) open.job.output = d->output;
  // Without an output file from the DOCINFO or the context, a PDF is made only when the raster
  // back end is on, and PdfPathOf then puts it in the temporary folder.
  if (!open.job.output.empty() || zgdi::RasterEnabled()) open.pdf = zgdi::NewPdf(dc);
  return open.id;
}

int StartPage(HDC dc) {
  std::lock_guard<std::mutex> lk(g_printMu);
  OpenJob* open = JobOf(dc);
  if (open == nullptr || open->inPage) return SP_ERROR;
  open->inPage = true;
  open->pageStart = zgdi::Recording(dc).size();
  if (open->pdf) {
    if (auto d = PrinterDcOf(dc)) d->page = zgdi::BeginPdfPage(*open->pdf);
  }
  return 1;
}

int EndPage(HDC dc) {
  std::lock_guard<std::mutex> lk(g_printMu);
  OpenJob* open = JobOf(dc);
  if (open == nullptr || !open->inPage) return SP_ERROR;
  ClosePage(dc, *open);
  return 1;
}

int EndDoc(HDC dc) {
  std::lock_guard<std::mutex> lk(g_printMu);
  OpenJob* open = JobOf(dc);
  if (open == nullptr) return SP_ERROR;
  // A page still open is closed here, so it counts as a page of the job.
  if (open->inPage) ClosePage(dc, *open);
  bool written = true;
  if (open->pdf) {
    std::string bytes = zgdi::FinishPdf(*open->pdf);
    std::string path = PdfPathOf(open->job);
    // An empty byte string is how FinishPdf reports failure. The job is logged as finished in that
    // case too, but with its pdf path left unset, and the caller gets SP_ERROR.
    written = !bytes.empty() && !path.empty() && zw::WriteFileAtomic(path, bytes);
    if (written) open->job.pdf = path;
    open->pdf.reset();
  }
  Finish(dc, false);
  return written ? 1 : SP_ERROR;
}

int AbortDoc(HDC dc) {
  std::lock_guard<std::mutex> lk(g_printMu);
  OpenJob* open = JobOf(dc);
  if (open == nullptr) return SP_ERROR;
  if (open->pdf) {
    if (auto d = PrinterDcOf(dc)) d->page.reset();
    // Dropping the document discards its bytes, so no file is written. A page still open is not
    // added to the job, while pages ended earlier stay in the record.
    open->pdf.reset();
  }
  open->inPage = false;
  Finish(dc, true);
  return 1;
}

namespace zgdi {

std::vector<PrintJob> PrintJobs() { return g_done.Calls(); }

void ClearPrintJobs() { g_done.Clear(); }

}  // namespace zgdi
