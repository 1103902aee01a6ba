// Downloading a firmware or FPGA image into the pod: a worker thread sends
// the blocks while the caller's thread runs the progress dialog.
#include <atomic>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <thread>

#include "mfc/dialog.h"
#include "mfc/waitcursor.h"
#include "res/res.h"
#include "tether/tetherman.h"
#include "ui/commctrl.h"
#include "ui/queue.h"
#include "ui/window.h"
#include "win/crtpath.h"
#include "win/file.h"
#include "win/kobject.h"
#include "win/module.h"

namespace tether {

struct DownloadJob {
  std::string path;
  unsigned long start = 0;
  int kind = 1;
  std::atomic<bool> finished{false};
  std::atomic<bool> cancel{false};
  std::atomic<unsigned long> total{0};
  std::atomic<unsigned long> sent{0};
  TetherMan* manager = nullptr;
  std::atomic<int> error{0};
  std::thread worker;
};

// The value of key in a list of "key=value" items separated by ";" (keys
// compared without case); the text itself when the list has none.
std::string ReplaceText(const CString& list, const std::string& text) {
  std::string all = list.GetString();
  size_t at = 0;
  while (at <= all.size()) {
    size_t end = all.find(';', at);
    if (end == std::string::npos) end = all.size();
    std::string item = all.substr(at, end - at);
    size_t eq = item.find('=');
    if (eq != std::string::npos && CString(item.substr(0, eq).c_str()).CompareNoCase(text.c_str()) == 0)
      return item.substr(eq + 1);
    at = end + 1;
  }
  return text;
}

namespace {

void SendFile(DownloadJob& job) {
  HANDLE f = CreateFileA(job.path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                         HANDLE());
  if (f == INVALID_HANDLE_VALUE) {
    // A file that cannot be opened is an error, not a completed download.
    job.error = -1;
    return;
  }
  DWORD high = 0;
  DWORD low = GetFileSize(f, &high);
  job.total = low == INVALID_FILE_SIZE ? 0 : low;
  job.sent = 0;
  unsigned long address = job.start;
  int more = 1;
  while (more > 0) {
    int r = job.manager->firmDownloadFunc(&f, &address, &more, static_cast<unsigned>(job.total - job.sent));
    job.sent = address - job.start;
    // A block that fails does not end the download: the pod gets the rest,
    // and the last failure is the answer.
    if (r < 0) job.error = r;
    if (job.cancel) break;
  }
  CloseHandle(f);
}

void Work(DownloadJob* job) {
  char full[MAX_PATH];
  if (_fullpath(full, job->path.c_str(), sizeof full)) job->path = full;
  if (job->kind == 1 || job->kind == 2) SendFile(*job);
  job->finished = true;
}

class CProgressDialog : public CDialog {
 public:
  CProgressDialog(const char* fileText, unsigned long address, int kind, TetherMan* manager)
      : text_(fileText ? fileText : ""), address_(address), kind_(kind), manager_(manager) {}

  BOOL OnInitDialog() override {
    CDialog::OnInitDialog();
    job_ = std::make_unique<DownloadJob>();
    std::string suffix;
    size_t ver = text_.find(" (Ver.");
    if (ver != std::string::npos) {
      job_->path = text_.substr(0, ver);
      suffix = text_.substr(ver + 1);
    } else {
      job_->path = text_;
    }
    job_->start = address_;
    job_->kind = kind_;
    job_->manager = manager_;
    job_->worker = std::thread(&Work, job_.get());
    std::string name = job_->path;
    size_t slash = name.find_last_of("\\/");
    if (slash != std::string::npos) name = name.substr(slash + 1);
    const CString& list = manager_->GetResourceMessage();
    std::string title = ReplaceText(list, kind_ == 1 ? "Downloading Firmware" : "Downloading Fpga");
    std::string format = ReplaceText(list, "Downloading %s");
    // The replacement is plain text put in place of "%s", never a format.
    std::string line = format;
    std::string what = name + " " + suffix;
    size_t at = line.find("%s");
    if (at != std::string::npos) line.replace(at, 2, what);
    SetWindowText(title.c_str());
    SetDlgItemText(14303, line.c_str());
    timer_ = SetTimer(1, 500);
    return TRUE;
  }

  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_TIMER && wParam == timer_ && job_) {
      OnTick();
      return 0;
    }
    return CDialog::WindowProc(message, wParam, lParam);
  }

  void OnCancel() override {
    if (job_) job_->cancel = true;
  }

  ~CProgressDialog() override { FinishJob(); }

 private:
  void OnTick() {
    unsigned long total = job_->total, sent = job_->sent;
    if (CWnd* bar = GetDlgItem(14302)) bar->SendMessage(PBM_SETPOS, total ? sent * 100 / total : 0, 0);
    if (!job_->finished) return;
    int err = job_->error;
    int result = err < 0 ? err : (job_->cancel ? 2 : 1);
    KillTimer(timer_);
    FinishJob();
    EndDialog(result);
  }

  void FinishJob() {
    if (job_) {
      if (job_->worker.joinable()) job_->worker.join();
      job_.reset();
    }
  }

  std::string text_;
  unsigned long address_;
  int kind_;
  TetherMan* manager_;
  std::unique_ptr<DownloadJob> job_;
  UINT_PTR timer_ = 0;
};

}  // namespace
}  // namespace tether

int TetherMan::firmDownload(const char* file, unsigned long address, int firmware) {
  // No connection: no buffer size, no block can be formed.
  if (bufsiz_ <= fminf_[9] + 11) return -1;
  tether::CProgressDialog dlg(file, address, firmware ? 1 : 2, this);
  HINSTANCE res = zres::LoadResourceModule(zw::ModuleFromAddress(reinterpret_cast<const void*>(&TetherNew)));
  if (!dlg.InitModalIndirect(zres::FindDialog(res, MAKEINTRESOURCEA(14301)))) return -1;
  INT_PTR r;
  {
    CWaitCursor wait;
    r = dlg.DoModal();
  }
  if (r == 1) return 0;
  if (r == 2) return 1;
  return static_cast<int>(r);
}

int TetherMan::firmDownloadFunc(void* file, unsigned long* address, int* more, unsigned remaining) {
  const int width = fminf_[9];
  int block = GetMaxSendBufSize(width + 11);
  // A block's length travels in 16 bits, and its request must fit a card
  // (at most 0x10000 bytes) whose packet size travels in 16 bits too.
  if (block > 0xFFFF) block = 0xFFFF;
  if (block > 0x10000 - (width + 11)) block = 0x10000 - (width + 11);
  if (!file || !address || !more || block <= 0 || width < 0 || width > 4) {
    if (more) *more = -1;
    return -1;
  }
  std::unique_ptr<unsigned char[]> buf(new unsigned char[static_cast<size_t>(block)]);
  DWORD got = 0;
  if (!ReadFile(*static_cast<HANDLE*>(file), buf.get(), static_cast<DWORD>(block), &got, nullptr)) {
    *more = -1;
    return -1;
  }
  // An image that ends before the size it had when the download began sends no empty blocks for ever.
  if (got == 0 && remaining > 0) {
    *more = -1;
    return -1;
  }
  const int flag = remaining > static_cast<unsigned>(block) ? 1 : 0;
  Postcard* card = get(0x0a, static_cast<unsigned>(width) + got + 11);
  if (!card) {
    *more = -1;
    return -1;
  }
  card->int2byte_send(flag);
  card->fmaddr2buf_send(static_cast<std::uint32_t>(*address));
  card->int2word_send(static_cast<int>(got));
  card->data2buf_send(buf.get(), static_cast<int>(got));
  *more = flag;
  *address += got;
  int r = sendrecv(card);
  release(card);
  return r;
}
