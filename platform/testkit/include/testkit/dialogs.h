// Message boxes and modal dialogs in tests.  Including this header makes a
// message box that finds no queued answer, and a modal dialog that nobody
// ends, fail the running test with the box's text.  Tests that use it
// link zui.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "ui/dialog.h"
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

}  // namespace zt
