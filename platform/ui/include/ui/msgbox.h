// Message boxes.
//
// Each MessageBox takes the next answer that a test queued
// (zui::QueueMessageBoxAnswer) and records what it showed.  Without one,
// while a person answers (PersonAnswers) the box is a dialog window modal
// to its owner: the style's icon, the text wrapped to the screen, the
// style's buttons with their standard texts and mnemonics, MB_DEFBUTTON1-4,
// Esc and the close box giving IDCANCEL where there is a Cancel button (IDOK
// in an MB_OK box), Help calling the help callback and staying open.
// Otherwise the test-failure callback gets the box's text (the testkit
// installs one that fails the running test) and the box answers its "no
// user" default: IDOK for MB_OK, IDCANCEL where the box has a Cancel button,
// else IDNO, IDABORT for MB_ABORTRETRYIGNORE.  Without a callback the
// default is answered silently (outside tests) and logged.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "ui/dlgids.h"
#include "ui/types.h"

// Buttons.
#define MB_OK 0x00000000
#define MB_OKCANCEL 0x00000001
#define MB_ABORTRETRYIGNORE 0x00000002
#define MB_YESNOCANCEL 0x00000003
#define MB_YESNO 0x00000004
#define MB_RETRYCANCEL 0x00000005
#define MB_CANCELTRYCONTINUE 0x00000006
#define MB_TYPEMASK 0x0000000F
// Icons.
#define MB_ICONHAND 0x00000010
#define MB_ICONQUESTION 0x00000020
#define MB_ICONEXCLAMATION 0x00000030
#define MB_ICONASTERISK 0x00000040
#define MB_USERICON 0x00000080
#define MB_ICONWARNING MB_ICONEXCLAMATION
#define MB_ICONERROR MB_ICONHAND
#define MB_ICONINFORMATION MB_ICONASTERISK
#define MB_ICONSTOP MB_ICONHAND
#define MB_ICONMASK 0x000000F0
// Default button.
#define MB_DEFBUTTON1 0x00000000
#define MB_DEFBUTTON2 0x00000100
#define MB_DEFBUTTON3 0x00000200
#define MB_DEFBUTTON4 0x00000300
#define MB_DEFMASK 0x00000F00
// Modality and options.
#define MB_APPLMODAL 0x00000000
#define MB_SYSTEMMODAL 0x00001000
#define MB_TASKMODAL 0x00002000
#define MB_HELP 0x00004000
#define MB_NOFOCUS 0x00008000
#define MB_SETFOREGROUND 0x00010000
#define MB_DEFAULT_DESKTOP_ONLY 0x00020000
#define MB_TOPMOST 0x00040000
#define MB_RIGHT 0x00080000
#define MB_RTLREADING 0x00100000
#define MB_SERVICE_NOTIFICATION 0x00200000
#define MB_MODEMASK 0x00003000
#define MB_MISCMASK 0x0000C000

// Answers: the standard dialog ids of ui/dlgids.h.

using MSGBOXCALLBACK = void (*)(LPHELPINFO helpInfo);

struct MSGBOXPARAMSA {
  UINT cbSize;
  HWND hwndOwner;
  HINSTANCE hInstance;
  LPCSTR lpszText;
  LPCSTR lpszCaption;
  DWORD dwStyle;
  LPCSTR lpszIcon;
  DWORD_PTR dwContextHelpId;
  MSGBOXCALLBACK lpfnMsgBoxCallback;
  DWORD dwLanguageId;
};
using PMSGBOXPARAMSA = MSGBOXPARAMSA*;
using LPMSGBOXPARAMSA = MSGBOXPARAMSA*;
using MSGBOXPARAMS = MSGBOXPARAMSA;

// A NULL or empty caption shows the program's name (zui::SetProgramName),
// where Windows would show "Error" or nothing: a box never stands without
// a title.
int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type);
int MessageBoxExA(HWND owner, LPCSTR text, LPCSTR caption, UINT type, WORD languageId);
// With MB_HELP, a queued IDHELP answer calls lpfnMsgBoxCallback (or sends
// WM_HELP to the owner) with dwContextHelpId and takes the next answer.
int MessageBoxIndirectA(const MSGBOXPARAMSA* params);
BOOL MessageBeep(UINT type);

// Functions rather than macros: the framework's classes have members of
// these names.
inline int MessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
  return MessageBoxA(owner, text, caption, type);
}
inline int MessageBoxIndirect(const MSGBOXPARAMSA* params) { return MessageBoxIndirectA(params); }

namespace zui {

// The name a box given no caption shows: the application's name, which its
// application object sets; until then the program file's name.
void SetProgramName(const std::string& name);

// One box as shown.
struct MessageBoxRecord {
  HWND owner;
  std::string text;
  std::string caption;
  UINT type = 0;
  DWORD_PTR helpId = 0;
  int answer = 0;
  bool answered = false;  // false: nobody answered (no queued answer, no person)
};

// The owner of a question whose asker has no window at hand (a service,
// a worker thread): the program's frame the person works in (the root
// owner of the foreground window, else the user-interface thread's first
// shown top-level window with a caption that nobody owns), or the pop-up
// they last worked in over it (a dialog open there).  Null while the
// program shows no such window.
HWND QuestionOwner();

// The answers of the next boxes, in order (for the calling process).
void QueueMessageBoxAnswer(int answer);
std::size_t PendingMessageBoxAnswers();
// Every box shown since the last ClearMessageBoxes.
std::vector<MessageBoxRecord> MessageBoxLog();
// Forgets the log and the queued answers.
void ClearMessageBoxes();
// Runs while a box is open, before it takes its answer (what a user might do
// meanwhile); null: none.
using MessageBoxHook = std::function<void(const MessageBoxRecord& box)>;
void SetMessageBoxHook(MessageBoxHook hook);
// Gets the text of a box that had no queued answer, and of a modal dialog
// that nobody ended (ui/dialog.h).  Empty: none.
using TestFailure = std::function<void(const std::string& text)>;
void SetMessageBoxFailure(TestFailure failure);
// Reports a test failure through the callback (no-op without one).
void ReportTestFailure(const std::string& text);
// Whether a person answers modal questions: a display runs and no test has
// installed its failure report or a modal hook.  Then message boxes, common
// dialogs and modal loops wait for input; otherwise they take queued
// answers and fail loudly when none is left.
bool PersonAnswers();
// How many boxes so far took their answer with nobody to give one (no
// person, no queued answer): each is said on stderr with the answer taken.
unsigned UnansweredMessageBoxes();
// For tests only: a test that drives a display with real X input lets the
// person answer although its failure report is installed.
void SetPersonAnswersForTesting(bool on);

}  // namespace zui
