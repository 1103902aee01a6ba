// The world a debug-function module's tests run in: a sandbox, the host's
// application object, the manager, a target object, the server's data
// object classes registered in process and its memory command object over
// the module's memory function.  The module is connected to all of them;
// the destructor disconnects it and ends the memory function.
#pragma once

#include <memory>
#include <string>

#include "com/comptr.h"
#include "debuggerfakes/fakehost.h"
#include "fxfakemanager.h"
#include "fxfaketarget.h"
#include "testkit/sandbox.h"

class CDbgFunction;

namespace fxfake {

class FxWorld {
 public:
  // `memory`: the module's memory function object that the memory command
  // object serves; null for none.
  explicit FxWorld(CDbgFunction* memory);
  // The same world with no target connected yet: a test that drives a real
  // target object makes it inside the world's sandbox, then connects it.
  struct NoTarget {};
  FxWorld(CDbgFunction* memory, NoTarget);
  ~FxWorld();
  FxWorld(const FxWorld&) = delete;
  FxWorld& operator=(const FxWorld&) = delete;

  zc::ComPtr<zc::ComObject<dbgfake::FakeHost>> host;
  zc::ComPtr<zc::ComObject<FakeManager>> manager;
  FakeTarget target;

  // Connects the module and the session to this target object instead of
  // `target`.
  void ConnectTarget(CTetherObject* other);
  zt::Sandbox& sandbox() { return *sandbox_; }

 private:
  void Build(CDbgFunction* memory);

  std::unique_ptr<zt::Sandbox> sandbox_;
  unsigned long cookies_[3] = {0, 0, 0};
  ULONG memoryToken_ = 0;
  CDbgFunction* memory_ = nullptr;
};

// A text for a slot that carries texts as 32-bit values: the BSTR and its
// handle-table token, both released with the object.
class TokenText {
 public:
  explicit TokenText(const std::string& text);
  ~TokenText();
  TokenText(const TokenText&) = delete;
  TokenText& operator=(const TokenText&) = delete;
  LONG token() const { return static_cast<LONG>(token_); }

 private:
  BSTR text_;
  ULONG token_;
};

}  // namespace fxfake
