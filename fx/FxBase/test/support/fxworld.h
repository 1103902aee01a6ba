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
  ~FxWorld();
  FxWorld(const FxWorld&) = delete;
  FxWorld& operator=(const FxWorld&) = delete;

  zc::ComPtr<zc::ComObject<dbgfake::FakeHost>> host;
  zc::ComPtr<zc::ComObject<FakeManager>> manager;
  FakeTarget target;

 private:
  std::unique_ptr<zt::Sandbox> sandbox_;
  unsigned long cookies_[2] = {0, 0};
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
