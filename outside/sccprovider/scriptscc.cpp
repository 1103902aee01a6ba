// ScriptScc: a source-code-control provider whose answers are scripted by
// the exports of sccprovider/script.h; every call is recorded.
#include <deque>
#include <map>
#include <mutex>
#include <string>

#include "sccprovider/msscci.h"

#define SCRIPTSCC_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

struct State {
  std::mutex lock;
  std::map<std::string, std::deque<LONG>> results;
  std::map<std::string, LONG> statuses;
  std::string project, aux, calls;
  int contexts = 0;
};

State& Script() {
  static State state;
  return state;
}

LONG Result(const char* function, const std::string& record) {
  State& s = Script();
  std::lock_guard<std::mutex> guard(s.lock);
  s.calls += std::string(function) + (record.empty() ? "" : " " + record) + "\n";
  auto& queue = s.results[function];
  if (queue.empty()) return 0;
  const LONG r = queue.front();
  queue.pop_front();
  return r;
}

std::string Files(LONG count, LPCSTR* files) {
  std::string out = std::to_string(count);
  for (LONG i = 0; i < count && files; ++i) out += std::string(" ") + files[i];
  return out;
}

void Copy(char* to, const std::string& from) {
  if (!to) return;
  from.copy(to, from.size());
  to[from.size()] = '\0';
}

}  // namespace

SCRIPTSCC_EXPORT void ScriptSccReset() {
  State& s = Script();
  std::lock_guard<std::mutex> guard(s.lock);
  s.results.clear();
  s.statuses.clear();
  s.project.clear();
  s.aux.clear();
  s.calls.clear();
}
SCRIPTSCC_EXPORT void ScriptSccQueueResult(const char* function, LONG result) {
  std::lock_guard<std::mutex> guard(Script().lock);
  Script().results[function].push_back(result);
}
SCRIPTSCC_EXPORT void ScriptSccSetStatus(const char* path, LONG status) {
  std::lock_guard<std::mutex> guard(Script().lock);
  Script().statuses[path] = status;
}
SCRIPTSCC_EXPORT void ScriptSccSetProjPath(const char* project, const char* aux) {
  std::lock_guard<std::mutex> guard(Script().lock);
  Script().project = project;
  Script().aux = aux;
}
SCRIPTSCC_EXPORT const char* ScriptSccCalls() { return Script().calls.c_str(); }

SCRIPTSCC_EXPORT LONG SccGetVersion() { return 0x10002; }
SCRIPTSCC_EXPORT LONG SccInitialize(void** context, HWND, LPCSTR caller, LPSTR name, LONG* caps, LPSTR label,
                                    LONG* checkoutLength, LONG* commentLength) {
  const LONG r = Result("SccInitialize", caller ? caller : "");
  if (r != 0) return r;
  *context = reinterpret_cast<void*>(static_cast<intptr_t>(++Script().contexts));
  Copy(name, "ScriptScc");
  Copy(label, "Project");
  if (caps) *caps = 0;
  if (checkoutLength) *checkoutLength = 0;
  if (commentLength) *commentLength = 0;
  return 0;
}
SCRIPTSCC_EXPORT LONG SccUninitialize(void* context) {
  return Result("SccUninitialize", std::to_string(reinterpret_cast<intptr_t>(context)));
}
SCRIPTSCC_EXPORT LONG SccOpenProject(void* context, HWND, LPSTR user, LPSTR project, LPCSTR local, LPSTR aux, LPCSTR,
                                     msscci::TextOutProc, LONG flags) {
  return Result("SccOpenProject", std::to_string(reinterpret_cast<intptr_t>(context)) + " " + (user ? user : "") + " " +
                                      project + " " + local + " " + aux + " " + std::to_string(flags));
}
SCRIPTSCC_EXPORT LONG SccCloseProject(void* context) {
  return Result("SccCloseProject", std::to_string(reinterpret_cast<intptr_t>(context)));
}
SCRIPTSCC_EXPORT LONG SccGetProjPath(void*, HWND, LPSTR, LPSTR project, LPSTR local, LPSTR aux, BOOL allowChange,
                                     BOOL* isNew) {
  const LONG r = Result("SccGetProjPath", std::string(project) + " " + local + " " + std::to_string(allowChange) + " " +
                                              std::to_string(isNew ? *isNew : -1));
  if (r == 0) {
    Copy(project, Script().project);
    Copy(aux, Script().aux);
  }
  return r;
}
SCRIPTSCC_EXPORT LONG SccGet(void*, HWND, LONG count, LPCSTR* files, LONG, void*) {
  return Result("SccGet", Files(count, files));
}
SCRIPTSCC_EXPORT LONG SccCheckout(void*, HWND, LONG count, LPCSTR* files, LPCSTR, LONG flags, void*) {
  return Result("SccCheckout", Files(count, files) + " flags=" + std::to_string(flags));
}
SCRIPTSCC_EXPORT LONG SccUncheckout(void*, HWND, LONG count, LPCSTR* files, LONG flags, void*) {
  return Result("SccUncheckout", Files(count, files) + " flags=" + std::to_string(flags));
}
SCRIPTSCC_EXPORT LONG SccCheckin(void*, HWND, LONG count, LPCSTR* files, LPCSTR, LONG flags, void*) {
  return Result("SccCheckin", Files(count, files) + " flags=" + std::to_string(flags));
}
SCRIPTSCC_EXPORT LONG SccAdd(void*, HWND, LONG count, LPCSTR* files, LPCSTR, LONG* flags, void*) {
  return Result("SccAdd", Files(count, files) + " flags=" + std::to_string(flags && count ? flags[0] : 0));
}
SCRIPTSCC_EXPORT LONG SccRemove(void*, HWND, LONG count, LPCSTR* files, LPCSTR, LONG, void*) {
  return Result("SccRemove", Files(count, files));
}
SCRIPTSCC_EXPORT LONG SccRename(void*, HWND, LPCSTR, LPCSTR) { return Result("SccRename", ""); }
SCRIPTSCC_EXPORT LONG SccDiff(void*, HWND, LPCSTR, LONG, void*) { return Result("SccDiff", ""); }
SCRIPTSCC_EXPORT LONG SccHistory(void*, HWND, LONG, LPCSTR*, LONG, void*) { return Result("SccHistory", ""); }
SCRIPTSCC_EXPORT LONG SccProperties(void*, HWND, LPCSTR) { return Result("SccProperties", ""); }
SCRIPTSCC_EXPORT LONG SccQueryInfo(void*, LONG count, LPCSTR* files, LONG* status) {
  const LONG r = Result("SccQueryInfo", Files(count, files));
  if (r != 0) return r;
  std::lock_guard<std::mutex> guard(Script().lock);
  for (LONG i = 0; i < count; ++i) {
    auto it = Script().statuses.find(files[i]);
    status[i] = it == Script().statuses.end() ? 0 : it->second;
  }
  return 0;
}
SCRIPTSCC_EXPORT LONG SccPopulateList(void*, LONG, LONG, LPCSTR*, void*, void*, LONG*, LONG) {
  return Result("SccPopulateList", "");
}
SCRIPTSCC_EXPORT LONG SccGetEvents(void*, LPSTR, LONG*, LONG*) { return Result("SccGetEvents", ""); }
SCRIPTSCC_EXPORT LONG SccRunScc(void*, HWND, LONG count, LPCSTR* files) {
  return Result("SccRunScc", Files(count, files));
}
SCRIPTSCC_EXPORT LONG SccGetCommandOptions(void*, HWND, LONG, void**) { return Result("SccGetCommandOptions", ""); }
SCRIPTSCC_EXPORT LONG SccAddFromScc(void*, HWND, LONG*, LPCSTR**) { return Result("SccAddFromScc", ""); }
#ifndef SCRIPTSCC_NO_SETOPTION
SCRIPTSCC_EXPORT LONG SccSetOption(void*, LONG option, LONG value) {
  return Result("SccSetOption", std::to_string(option) + " " + std::to_string(value));
}
#endif
