// Linked into every test program: a message box without a queued answer,
// or a modal dialog that nobody ends, fails the running test with its text.
// The window system is looked up at start, so tests without it are untouched.
#include <dlfcn.h>
#include <gtest/gtest.h>

namespace {

void Report(const char* text) { ADD_FAILURE() << "unanswered: " << text; }

const bool kInstalled = [] {
  using Install = void (*)(void (*)(const char*));
  if (auto install = reinterpret_cast<Install>(dlsym(RTLD_DEFAULT, "zui_SetTestFailureReport"))) install(&Report);
  return true;
}();

}  // namespace
