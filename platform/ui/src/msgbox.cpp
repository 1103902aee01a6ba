// Message boxes: answered from a queue that tests fill, or by a person in
// the box's window (msgbox_window.cpp).
#include "ui/msgbox.h"

#include <atomic>
#include <cstdio>
#include <deque>
#include <mutex>
#include <utility>

#include "ctl_internal.h"
#include "msgbox_window.h"
#include "ui/apartment.h"
#include "ui/dialog.h"
#include "ui/display.h"
#include "ui/modal.h"
#include "win/module.h"

namespace {

struct BoxState {
  std::mutex m;
  std::string programName;  // the caption of a box given none
  std::deque<int> answers;
  std::vector<zui::MessageBoxRecord> log;
  zui::TestFailure failure;
  zui::MessageBoxHook hook;
  std::atomic<unsigned> unanswered{0};  // boxes nobody answered
};

BoxState& State() {
  static auto* s = new BoxState;
  return *s;
}

// What a box answers when nobody is there to press a button.
int NoUserAnswer(UINT type) {
  switch (type & MB_TYPEMASK) {
    case MB_OK:
      return IDOK;
    case MB_ABORTRETRYIGNORE:
      return IDABORT;
    case MB_YESNO:
      return IDNO;
    default:
      return IDCANCEL;  // every other box has a Cancel button
  }
}

// The button an answer stands for, as its caption reads.
const char* ButtonName(int answer) {
  switch (answer) {
    case IDOK:
      return "OK";
    case IDCANCEL:
      return "Cancel";
    case IDABORT:
      return "Abort";
    case IDRETRY:
      return "Retry";
    case IDIGNORE:
      return "Ignore";
    case IDYES:
      return "Yes";
    case IDNO:
      return "No";
    default:
      return "?";
  }
}

// Takes the next queued answer; false when there is none.
bool NextAnswer(int* answer) {
  BoxState& s = State();
  std::lock_guard<std::mutex> lk(s.m);
  if (s.answers.empty()) return false;
  *answer = s.answers.front();
  s.answers.pop_front();
  return true;
}

// The box a person answers runs on the UI thread, whose windows the display
// serves; a worker thread waits for the answer meanwhile (handling messages
// sent to it), as it would in its own box.
int RunPersonBox(const MSGBOXPARAMSA& p, const std::string& text, const std::string& caption) {
  const DWORD ui = zui::UiThreadId();
  if (ui == 0 || ui == GetCurrentThreadId()) return zui::detail::RunMessageBoxWindow(p, text, caption);
  int answer = 0;
  if (!zui::CallOnUiThread([&] { answer = zui::detail::RunMessageBoxWindow(p, text, caption); }))
    answer = zui::detail::RunMessageBoxWindow(p, text, caption);
  return answer;
}

// The program's name as set, else its file's name without the extension.
std::string ProgramName() {
  {
    BoxState& s = State();
    std::lock_guard<std::mutex> lk(s.m);
    if (!s.programName.empty()) return s.programName;
  }
  char path[4096] = {};
  const DWORD n = GetModuleFileNameA(HMODULE(), path, sizeof path);
  std::string name(path, n);
  name.erase(0, name.find_last_of("\\/") + 1);
  if (const std::size_t dot = name.rfind('.'); dot != std::string::npos && dot > 0) name.erase(dot);
  return name;
}

int Show(const MSGBOXPARAMSA& p) {
  zui::MessageBoxRecord rec;
  rec.owner = p.hwndOwner;
  rec.text = zui::ctl::TextOf(p.lpszText);
  rec.caption = p.lpszCaption && *p.lpszCaption ? std::string(p.lpszCaption) : ProgramName();
  rec.type = p.dwStyle;
  rec.helpId = p.dwContextHelpId;
  zui::MessageBoxHook hook;
  {
    BoxState& s = State();
    std::lock_guard<std::mutex> lk(s.m);
    hook = s.hook;
  }
  if (hook) hook(rec);
  int answer = 0;
  bool answered = NextAnswer(&answer);
  // Help does not close the box: the box waits for the next button.
  while (answered && answer == IDHELP && (p.dwStyle & MB_HELP)) {
    zui::detail::MessageBoxHelp(p);
    answered = NextAnswer(&answer);
  }
  // Without a queued answer, a person answers in the box's window.
  bool person = false;
  if (!answered && zui::PersonAnswers()) {
    person = true;
    const zui::QuestionWaitScope waiting;
    answer = RunPersonBox(p, rec.text, rec.caption);
    answered = answer != 0;
  }
  rec.answered = answered;
  if (!answered) answer = NoUserAnswer(p.dwStyle);
  rec.answer = answer;
  zui::TestFailure failure;
  {
    BoxState& s = State();
    std::lock_guard<std::mutex> lk(s.m);
    s.log.push_back(rec);
    failure = s.failure;
  }
  if (!answered && !person) {
    std::fprintf(stderr, "message box without a queued answer: \"%s\" (%s), answered %s\n", rec.text.c_str(),
                 rec.caption.c_str(), ButtonName(answer));
    ++State().unanswered;
    if (failure) failure(rec.text);
  }
  return answer;
}

// A frame a question can belong to: shown, owned by nobody, with a
// caption, not a tool window.
bool IsFrame(HWND h) {
  if (!h || !IsWindow(h) || !IsWindowVisible(h) || GetWindow(h, GW_OWNER)) return false;
  const auto style = static_cast<DWORD>(GetWindowLongA(h, GWL_STYLE));
  const auto exStyle = static_cast<DWORD>(GetWindowLongA(h, GWL_EXSTYLE));
  return (style & WS_CAPTION) == WS_CAPTION && !(style & WS_CHILD) && !(exStyle & WS_EX_TOOLWINDOW);
}

BOOL TakeFirstFrame(HWND h, LPARAM found) {
  if (!IsFrame(h)) return TRUE;
  *reinterpret_cast<HWND*>(found) = h;
  return FALSE;
}

}  // namespace

namespace zui {

HWND QuestionOwner() {
  HWND top = GetForegroundWindow();
  if (top) top = GetAncestor(top, GA_ROOTOWNER);
  if (!IsFrame(top)) {
    top = HWND();
    if (const DWORD ui = UiThreadId()) EnumThreadWindows(ui, &TakeFirstFrame, reinterpret_cast<LPARAM>(&top));
  }
  if (!top) return HWND();
  const HWND popup = GetLastActivePopup(top);
  return popup && IsWindowVisible(popup) ? popup : top;
}

void SetProgramName(const std::string& name) {
  BoxState& s = State();
  std::lock_guard<std::mutex> lk(s.m);
  s.programName = name;
}

}  // namespace zui

namespace zui::detail {

void MessageBoxHelp(const MSGBOXPARAMSA& p) {
  HELPINFO hi{};
  hi.cbSize = sizeof hi;
  hi.iContextType = 1;  // HELPINFO_WINDOW
  hi.iCtrlId = IDHELP;
  hi.dwContextId = p.dwContextHelpId;
  if (p.lpfnMsgBoxCallback)
    p.lpfnMsgBoxCallback(&hi);
  else if (p.hwndOwner)
    SendMessageA(p.hwndOwner, WM_HELP, 0, reinterpret_cast<LPARAM>(&hi));
}

}  // namespace zui::detail

int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
  MSGBOXPARAMSA p{};
  p.cbSize = sizeof p;
  p.hwndOwner = owner;
  p.lpszText = text;
  p.lpszCaption = caption;
  p.dwStyle = type;
  return Show(p);
}

int MessageBoxExA(HWND owner, LPCSTR text, LPCSTR caption, UINT type, WORD) {
  return MessageBoxA(owner, text, caption, type);
}

int MessageBoxIndirectA(const MSGBOXPARAMSA* params) {
  if (!params) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  return Show(*params);
}

namespace zui {

void QueueMessageBoxAnswer(int answer) {
  BoxState& s = State();
  std::lock_guard<std::mutex> lk(s.m);
  s.answers.push_back(answer);
}

std::size_t PendingMessageBoxAnswers() {
  BoxState& s = State();
  std::lock_guard<std::mutex> lk(s.m);
  return s.answers.size();
}

std::vector<MessageBoxRecord> MessageBoxLog() {
  BoxState& s = State();
  std::lock_guard<std::mutex> lk(s.m);
  return s.log;
}

void ClearMessageBoxes() {
  BoxState& s = State();
  std::lock_guard<std::mutex> lk(s.m);
  s.log.clear();
  s.answers.clear();
}

void SetMessageBoxHook(MessageBoxHook hook) {
  BoxState& s = State();
  std::lock_guard<std::mutex> lk(s.m);
  s.hook = std::move(hook);
}

void SetMessageBoxFailure(TestFailure failure) {
  BoxState& s = State();
  std::lock_guard<std::mutex> lk(s.m);
  s.failure = std::move(failure);
}

namespace {
std::atomic<bool> g_personInTests{false};
}  // namespace

unsigned UnansweredMessageBoxes() { return State().unanswered.load(); }

bool PersonAnswers() {
  if (!DisplayRunning() || ModalHookInstalled()) return false;
  if (g_personInTests) return true;
  BoxState& s = State();
  std::lock_guard<std::mutex> lk(s.m);
  return !s.failure;
}

void SetPersonAnswersForTesting(bool on) { g_personInTests = on; }

void ReportTestFailure(const std::string& text) {
  TestFailure failure;
  {
    BoxState& s = State();
    std::lock_guard<std::mutex> lk(s.m);
    failure = s.failure;
  }
  if (failure) failure(text);
}

}  // namespace zui

// The test runner installs its failure report through this entry, found
// with dlsym, so that tests need not link this library to get it.
extern "C" __attribute__((visibility("default"))) void zui_SetTestFailureReport(void (*report)(const char* text)) {
  if (report == nullptr) {
    zui::SetMessageBoxFailure(nullptr);
    return;
  }
  zui::SetMessageBoxFailure([report](const std::string& text) { report(text.c_str()); });
}
