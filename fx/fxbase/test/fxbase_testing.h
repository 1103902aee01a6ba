// What FxBase's tests share: a fixture that connects the module to its
// world and runs Initialize, and helpers that call the memory object.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "fxworld.h"
#include "memoryfunction.h"
#include "oleaut/bstr.h"
#include "oleaut/ccomvariant.h"
#include "oleaut/safearray.h"

namespace fxbasetest {

// Connects the shared memory object to a new FxWorld for each test and gives the tests short ways
// to call it. SetUp builds the world, lets Configure store definition keys, runs Initialize and
// then settles the starting state with two events. The helpers turn plain strings into the tokens
// and BSTRs the memory object takes, and read its map and the host's notifications back as
// standard containers.
inline constexpr HRESULT kNotHandled = static_cast<HRESULT>(0x8004FE00);

class FxBaseTest : public ::testing::Test {
 protected:
  // The order matters: Configure writes to the manager that world_ owns, and Initialize must come
  // after it to find the keys.
  void SetUp() override {
    world_ = std::make_unique<fxfake::FxWorld>(&mem());
    Configure();
    mem().Initialize();
    CComVariant zero(static_cast<LONG>(0)), empty;
    mem().OnDebugEvent(0x2405, zero, empty);
    // The suspended state is read through a static function, so it is not tied to this world;
    // event 0x2000 brings it back to 0.
    mem().OnDebugEvent(0x2000, empty, empty);
    // Drops what the set-up itself sent, so that a test counts just its own notifications.
    host().ClearNotifications();
  }
  void TearDown() override { world_.reset(); }
  // Definition keys set before Initialize.
  virtual void Configure() {}

  fxbase::CMemoryFunctionCommon& mem() { return fxbase::MemoryObject(); }
  fxfake::FakeManager& manager() { return *world_->manager; }
  fxfake::FakeTarget& target() { return world_->target; }
  dbgfake::FakeHost& host() { return *world_->host; }

  HRESULT Add(const std::string& name, const std::string& start, const std::string& size, const std::string& attribute,
              const std::string& options = "0") {
    fxfake::TokenText n(name), s(start), z(size), a(attribute), o(options);
    return mem().AddMapArea(n.token(), s.token(), z.token(), a.token(), o.token());
  }
  HRESULT Modify(ULONG entry, const std::string& name, const std::string& start, const std::string& size,
                 const std::string& attribute, const std::string& options = "0") {
    fxfake::TokenText n(name), s(start), z(size), a(attribute), o(options);
    return mem().ModifyMapArea(entry, n.token(), s.token(), z.token(), a.token(), o.token());
  }
  HRESULT Protect(const std::string& start, const std::string& size, LONG access) {
    CComBSTR s(start), z(size);
    return mem().AddMemoryProtect(s, z, access);
  }

  // The tokens of the non-null map positions, in list order.
  std::vector<ULONG> Entries() {
    std::vector<ULONG> tokens;
    // Null positions are skipped here but still counted by TokenAt, so the two indexes can differ.
    for (const fxbase::MapSlot& slot : mem().MapList())
      if (slot.info) tokens.push_back(slot.token);
    return tokens;
  }
  ULONG TokenAt(std::size_t index) { return mem().MapList().at(index).token; }
  std::string Text(ULONG entry, HRESULT (fxbase::CMemoryFunctionCommon::*get)(ULONG, BSTR*)) {
    BSTR text = nullptr;
    (mem().*get)(entry, &text);
    // The getter's result is not checked; a null text shows up as "<null>".
    std::string result = text ? zo::AnsiFromBstr(text) : "<null>";
    SysFreeString(text);
    return result;
  }
  std::string Name(ULONG entry) { return Text(entry, &fxbase::CMemoryFunctionCommon::GetMapAreaName); }
  std::vector<long> Notified(long id) {
    std::vector<long> seen;
    for (const auto& n : host().Notifications())
      if (n.id == id) seen.push_back(static_cast<long>(n.firstValue));
    return seen;
  }

 private:
  std::unique_ptr<fxfake::FxWorld> world_;
};

}  // namespace fxbasetest
