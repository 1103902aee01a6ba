// Test doubles of the build service's partners: the host (broadcasts
// recorded, custom build events answered), the output window (lines
// recorded) and the project service (queries answered from a table).
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "buildstate.h"
#include "com/server.h"
#include "compilerunner/notify.h"
#include "debuggerfakes/fakehost.h"
#include "logpane/servicestub.h"
#include "objects.h"
#include "oleaut/bstr.h"
#include "projhub/servicestub.h"
#include "testkit/fakedispatch.h"
#include "testkit/sandbox.h"

namespace crtest {

inline std::string Ansi(BSTR text) { return zo::AnsiFromBstr(text); }

template <class I>
using Fake = zt::FakeDispatch<I>;

struct TabLine {
  std::string file;
  LONG line;
  LONG type;
  std::string text;
  LONG owner;
};

class FakeOutput : public Fake<logpane::ServiceStub> {
 public:
  FakeOutput() : Fake<logpane::ServiceStub>(logpane::IID_IService) {}
  std::vector<TabLine> Lines() {
    std::lock_guard<std::mutex> hold(mutex_);
    return lines_;
  }
  std::vector<std::string> Texts() {
    std::vector<std::string> out;
    for (const TabLine& l : Lines()) out.push_back(l.text);
    return out;
  }
  int clears = 0;
  std::vector<std::string> activated;
  std::string tab;
  HRESULT OutputLine(BSTR t, BSTR file, LONG line, LONG type, BSTR text, LONG owner) override {
    std::lock_guard<std::mutex> hold(mutex_);
    tab = Ansi(t);
    lines_.push_back({Ansi(file), line, type, Ansi(text), owner});
    return S_OK;
  }
  HRESULT BeginOutput(BSTR, LONG keep1, LONG keep2) override {
    std::lock_guard<std::mutex> hold(mutex_);
    if (keep1 == 0 && keep2 == 0) {
      lines_.clear();
      ++clears;
    }
    return S_OK;
  }
  HRESULT ActivateTab(BSTR name) override {
    {
      std::lock_guard<std::mutex> hold(mutex_);
      activated.push_back(Ansi(name));
    }
    if (gate) gate();
    return S_OK;
  }
  // Runs inside ActivateTab (a worker can be held there).
  std::function<void()> gate;

 private:
  std::mutex mutex_;
  std::vector<TabLine> lines_;
};

// The project service: get_ProjectData answers from `answers` by code.
class FakeProject : public Fake<projhub::ServiceStub> {
 public:
  FakeProject() : Fake<projhub::ServiceStub>(projhub::IID_IService) {}
  std::map<LONG, std::string> answers;
  std::vector<LONG> asked;
  std::string lastError;
  HRESULT get_ProjectData(LONG code, VARIANT, VARIANT, BSTR* result) override {
    asked.push_back(code);
    auto it = answers.find(code);
    *result = zo::BstrFromAnsi(it == answers.end() ? std::string() : it->second);
    return S_OK;
  }
  HRESULT get_LastErrorMessage(BSTR* text) override {
    *text = zo::BstrFromAnsi(lastError);
    return S_OK;
  }
};

// The host: records broadcasts (from any thread); a custom build event is
// answered through `onCustom`.
class BuildHost : public dbgfake::FakeHost {
 public:
  std::function<void(LONG id, const VARIANT& v1, const VARIANT& v2)> onCustom;
  std::vector<LONG> Ids() {
    std::lock_guard<std::mutex> hold(mutex_);
    return ids_;
  }
  HRESULT CallNotify(LONG id, VARIANT v1, VARIANT v2, LONG, LONG* result) override {
    {
      std::lock_guard<std::mutex> hold(mutex_);
      ids_.push_back(id);
    }
    if (id < 0x3100 && onCustom) onCustom(id, v1, v2);
    if (result) *result = 1;
    return S_OK;
  }

 private:
  std::mutex mutex_;
  std::vector<LONG> ids_;
};

}  // namespace crtest
