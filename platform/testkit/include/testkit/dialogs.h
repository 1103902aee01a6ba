// Message boxes and modal dialogs in tests.  Including this header makes a
// message box that finds no queued answer, and a modal dialog that nobody
// ends, fail the running test with the box's text.  Tests that use it
// link zui.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "ui/controls.h"
#include "ui/dialog.h"
#include "ui/messages.h"
#include "ui/msgbox.h"

namespace zt {

inline void InstallMessageBoxFailure() {
  zui::SetMessageBoxFailure([](const std::string& text) { ADD_FAILURE() << "unanswered: " << text; });
}

namespace detail {
inline const bool kMessageBoxFailureInstalled = (InstallMessageBoxFailure(), true);
}  // namespace detail

// Answers the next message boxes in order, and forgets earlier boxes.
inline void AnswerMessageBoxes(std::initializer_list<int> answers) {
  zui::ClearMessageBoxes();
  for (int a : answers) zui::QueueMessageBoxAnswer(a);
}

// Removes the modal hook when the test ends.
class ModalHookScope {
 public:
  explicit ModalHookScope(zui::ModalHook hook) { zui::SetModalHook(std::move(hook)); }
  ~ModalHookScope() { zui::SetModalHook(nullptr); }
  ModalHookScope(const ModalHookScope&) = delete;
  ModalHookScope& operator=(const ModalHookScope&) = delete;
};

// A child dialog's template (WS_CHILD | DS_CONTROL, 100 x 20 units) that
// holds one check box, as a caller of a file dialog gives.
inline zui::DLGDEF ChildTemplateWithCheckBox(WORD id, const char* text) {
  zui::DLGDEF d;
  d.style = WS_CHILD | DS_CONTROL;
  d.cx = 100;
  d.cy = 20;
  zui::DLGITEMDEF check;
  check.className = "Button";
  check.id = id;
  check.text = text;
  check.style = WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX | WS_TABSTOP;
  check.x = 4;
  check.y = 4;
  check.cx = 60;
  check.cy = 10;
  d.items.push_back(check);
  return d;
}

}  // namespace zt
