// The event object between the fixture's stand-ins, started and stopped by
// a test over a loaded program, with four of each break kind.
#pragma once

#include <vector>

#include "fixture.h"

namespace fxtest {

struct ProgramEvents : EventObjectFixture {
  void TestBody() override {}
  void Start() {
    EventObjectFixture::SetUp();
    for (int kind = fxtrigger::kSoft; kind <= fxtrigger::kRSoft; ++kind) ev->ResourceManager().SetMax(kind, 4);
  }
  void Stop() { EventObjectFixture::TearDown(); }
  // The stored events, in list order.
  std::vector<pilothub::IEventInfo*> Stored() const {
    std::vector<pilothub::IEventInfo*> stored;
    for (std::size_t i = 0; i < ev->m_Events.Size(); ++i)
      if (ev->m_Events.At(i)) stored.push_back(ev->m_Events.At(i));
    return stored;
  }
  using EventObjectFixture::ev;
  using EventObjectFixture::host;
  using EventObjectFixture::manager;
  using EventObjectFixture::target;
};

}  // namespace fxtest
