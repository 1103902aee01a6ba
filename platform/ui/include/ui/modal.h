// The modal loop that dialog boxes, message boxes and menus run: the
// calling thread's messages are handled until the modal window is done.
//
// With wait set (a person answers, ui/msgbox.h PersonAnswers, or a test
// feeds menus their keys) the loop blocks until input comes, as Windows'
// own loops do: each time the queue runs empty the owner gets WM_ENTERIDLE
// (wParam the kind, lParam the modal window).  Without it, the loop
// handles what the queue holds and gives up when the queue is idle:
// nobody is left to end the modal window.
//
// Every message goes first to the thread's WH_MSGFILTER hooks (with the
// kind as code), then to the filter, and is translated and dispatched only
// when neither took it.
#pragma once

#include <functional>

#include "ui/dialog.h"

namespace zui {

// Takes a message before it is translated and dispatched: true when taken.
using ModalFilter = std::function<bool(MSG& msg)>;

struct ModalLoop {
  HWND window;         // the modal window
  HWND idleOwner;      // gets WM_ENTERIDLE while waiting (null: nobody)
  int kind = 0;        // MSGF_DIALOGBOX, MSGF_MESSAGEBOX, MSGF_MENU
  bool wait = false;   // block for input instead of giving up when idle
  ModalFilter filter;  // null: IsDialogMessage(window)
  std::function<bool()> done;
};

enum class ModalEnd {
  kDone,       // done() held
  kQuit,       // WM_QUIT came; it is posted again for the outer loop
  kAbandoned,  // the queue went idle without waiting (or the window went away)
};

ModalEnd RunModalLoop(const ModalLoop& loop);

// The window of the innermost dialog box or message box whose modal loop
// runs on the calling thread (null: none; a menu's loop does not count).
HWND CurrentModalWindow();

// Runs when a question is about to wait for the person (a message box or a
// modal dialog, on the thread that asks): what it answers, when set, runs
// once the question is answered.  A lock that the user-interface thread may
// need is let go here, so that the person can answer (the debugger lock
// installs one).  Null: none.
using QuestionWait = std::function<std::function<void()>()>;
void SetQuestionWait(QuestionWait wait);
// The hook's two halves for the scope of one question.
class QuestionWaitScope {
 public:
  QuestionWaitScope();
  ~QuestionWaitScope();
  QuestionWaitScope(const QuestionWaitScope&) = delete;
  QuestionWaitScope& operator=(const QuestionWaitScope&) = delete;

 private:
  std::function<void()> after_;
};

// A dialog box whose modal loop takes messages through filter first (null:
// IsDialogMessage, as DialogBoxIndirectParam does): the framework's dialogs
// route them through their PreTranslateMessage.
INT_PTR DialogBoxFiltered(HINSTANCE instance, const DLGDEF* tmpl, HWND parent, DLGPROC proc, LPARAM param,
                          const ModalFilter& filter);

}  // namespace zui
