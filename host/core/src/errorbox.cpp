#include "zelthost/errorbox.h"

#include <cstdio>
#include <mutex>

#include "win/error.h"

namespace zhost {

namespace {

std::mutex g_mutex;
ErrorSink g_sink;

}  // namespace

void SetErrorSink(ErrorSink sink) {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_sink = std::move(sink);
}

void ShowError(const std::string& text) {
  ErrorSink sink;
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    sink = g_sink;
  }
  if (sink)
    sink(text);
  else
    std::fprintf(stderr, "%s\n", text.c_str());
}

void ShowFileError(DWORD error, const std::string& path) { ShowError(zw::SystemErrorText(error) + "\n" + path); }

std::string HostString(UINT id) {
  switch (id) {
    case kIdsWorkingCopyMissing:
      return "The working copy of this file no longer exists; the change was not saved.";
    default:
      return std::string();
  }
}

}  // namespace zhost
