// Linked into every test program: the console interrupt starts in its
// default handling.  A shell without job control starts a background job
// with it ignored, and programs keep an ignored interrupt ignored, so the
// tests that interrupt a program they start would see it run on.
#include <signal.h>

namespace {

const bool kDefaultInterrupt = [] {
  struct sigaction old {};
  if (::sigaction(SIGINT, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) ::signal(SIGINT, SIG_DFL);
  return true;
}();

}  // namespace
