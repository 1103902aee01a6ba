// The trace window's tests: the add-in connected to a host with the UI
// toolkit's MDI frame, over the trace command double, with the resource
// module attached.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "addin.h"
#include "debuggerfakes/fakehost.h"
#include "debuggerfakes/fakeservices.h"
#include "debuggerfakes/faketrace.h"
#include "debuggerfakes/mdihost.h"
#include "testkit/sandbox.h"

namespace hvtest {

bool AttachResources();

VARIANT Long(LONG value);
VARIANT Short(SHORT value);

// Records of the form "<index>\t<data>\t<status>" under the header
// "Frame\tData\tStatus".
dbgfake::FakeTraceRecord Record(LONG index);

class HistViewTest : public zt::SandboxTest {
 protected:
  void SetUp() override;
  void TearDown() override;
  HRESULT Connect(bool first = true, LONG cookie = 7);
  void Disconnect();
  HRESULT Notify(LONG id, VARIANT v1 = VARIANT{}, VARIANT v2 = VARIANT{});
  LONG Flags(LONG id);
  // The trace announced for the window: records first..last (Record for
  // those the double does not hold yet).
  void Announce(LONG first, LONG last, LONG restart = 0);
  histview::IService* Service() { return histview::Addin().service; }
  histview::CTraceDoc* Doc() { return histview::Addin().traceDoc; }

  dbgfake::MdiHost mdi_;
  zc::ComPtr<zc::ComObject<dbgfake::FakeHost>> host_ = zc::MakeObject<dbgfake::FakeHost>();
  zc::ComPtr<zc::ComObject<dbgfake::FakeTraceCommand>> trace_ = zc::MakeObject<dbgfake::FakeTraceCommand>();
  zc::ComPtr<zc::ComObject<dbgfake::FakeCueHost>> cue_ = zc::MakeObject<dbgfake::FakeCueHost>();
  zc::ComPtr<zc::ComObject<histview::CConnect>> connect_ = zc::MakeObject<histview::CConnect>();
  zc::ComPtr<zc::ComObject<histview::CCommand>> command_ = zc::MakeObject<histview::CCommand>();
  bool connected_ = false;
};

// A view that records the hints it is sent.
struct HintLog {
  struct Entry {
    LPARAM hint;
    LONG first = 0, last = 0, from = 0, to = 0, rows = 0;
    LONG storedFirst = 0, storedLast = 0;  // the document's range while the hint arrives
  };
  std::vector<Entry> entries;
  std::vector<LPARAM> Hints() const;
};
// Adds a windowless view to the document that logs into log.
void AttachHintLog(histview::CTraceDoc* doc, HintLog& log);
void DetachHintLogs(histview::CTraceDoc* doc);

}  // namespace hvtest
