// The world a module's tests run in: a sandbox, the host's application
// object and the manager, kept by the module's partners until the end.
#pragma once

#include <memory>
#include <string>

#include "com/comptr.h"
#include "debuggerfakes/fakehost.h"
#include "fxcfakes.h"
#include "fxcommon/partners.h"
#include "testkit/sandbox.h"

namespace fxcfake {

class ModuleWorld {
 public:
  explicit ModuleWorld(fxc::Partners& partners);
  ~ModuleWorld();
  ModuleWorld(const ModuleWorld&) = delete;
  ModuleWorld& operator=(const ModuleWorld&) = delete;

  std::unique_ptr<zt::Sandbox> sandbox;
  zc::ComPtr<zc::ComObject<dbgfake::FakeHost>> host;
  zc::ComPtr<zc::ComObject<FakeManager>> manager;

 private:
  fxc::Partners& partners_;
};

// A BSTR of a text, freed with the object.
class Text {
 public:
  explicit Text(const std::string& text);
  ~Text();
  Text(const Text&) = delete;
  Text& operator=(const Text&) = delete;
  operator BSTR() const { return b_; }

 private:
  BSTR b_;
};

}  // namespace fxcfake
