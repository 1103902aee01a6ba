// Print jobs over the recording device contexts.
#include "gdi/print.h"

#include <map>
#include <mutex>

namespace {

struct OpenJob {
  int id = 0;
  zgdi::PrintJob job;
  bool inPage = false;
  size_t pageStart = 0;
};

std::mutex g_printMu;
std::map<std::uint32_t, OpenJob> g_open;
std::vector<zgdi::PrintJob> g_done;
int g_nextJob = 1;

OpenJob* JobOf(HDC dc) {
  auto it = g_open.find(static_cast<std::uint32_t>(dc));
  return it != g_open.end() ? &it->second : nullptr;
}

void ClosePage(HDC dc, OpenJob& open) {
  const std::vector<zgdi::DrawOp> ops = zgdi::Recording(dc);
  std::vector<zgdi::DrawOp> page;
  if (open.pageStart < ops.size()) page.assign(ops.begin() + static_cast<std::ptrdiff_t>(open.pageStart), ops.end());
  open.job.pages.push_back(std::move(page));
  open.inPage = false;
}

void Finish(HDC dc, bool aborted) {
  auto it = g_open.find(static_cast<std::uint32_t>(dc));
  it->second.job.finished = !aborted;
  it->second.job.aborted = aborted;
  g_done.push_back(std::move(it->second.job));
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
  return open.id;
}

int StartPage(HDC dc) {
  std::lock_guard<std::mutex> lk(g_printMu);
  OpenJob* open = JobOf(dc);
  if (open == nullptr || open->inPage) return SP_ERROR;
  open->inPage = true;
  open->pageStart = zgdi::Recording(dc).size();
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
  if (open->inPage) ClosePage(dc, *open);
  Finish(dc, false);
  return 1;
}

int AbortDoc(HDC dc) {
  std::lock_guard<std::mutex> lk(g_printMu);
  OpenJob* open = JobOf(dc);
  if (open == nullptr) return SP_ERROR;
  open->inPage = false;
  Finish(dc, true);
  return 1;
}

namespace zgdi {

std::vector<PrintJob> PrintJobs() {
  std::lock_guard<std::mutex> lk(g_printMu);
  return g_done;
}

void ClearPrintJobs() {
  std::lock_guard<std::mutex> lk(g_printMu);
  g_done.clear();
}

}  // namespace zgdi
