// The interpreter: runs parsed programs against named objects.
#pragma once

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "ast.h"
#include "com/comptr.h"
#include "oleaut/dispatch.h"

namespace vbs {

struct RunError {
  Pos pos;
  std::string source;
  std::string description;
  HRESULT code = E_FAIL;
  bool interrupted = false;
};

struct Slot {
  CComVariant own;
  VARIANT* ref = nullptr;  // a ByRef parameter: the caller's variable
  bool isConst = false;
  VARIANT* get() { return ref ? ref : &own; }
};

struct Frame {
  std::unordered_map<Text, Slot> vars;  // folded names
  Procedure* proc = nullptr;
  bool resumeNext = false;
};

class Interpreter {
 public:
  // Looks a named object up (by its folded name); S_FALSE: no such item.
  using ItemLookup = std::function<HRESULT(const Text& folded, IDispatch** object)>;
  // Called between statements and after every outgoing call: false stops the script.
  using Gate = std::function<bool()>;

  Interpreter(ItemLookup items, Gate gate) : items_(std::move(items)), gate_(std::move(gate)) {}
  ~Interpreter();

  void SetStatementLimit(uint64_t limit) { statementLimit_ = limit; }
  void SetOwnerWindow(HWND owner) { owner_ = owner; }

  // Runs a parsed program (kept alive by the interpreter: its procedures stay callable).
  bool Run(std::unique_ptr<Program> program, RunError& error);

 private:
  friend class Runner;
  ItemLookup items_;
  Gate gate_;
  HWND owner_{};
  uint64_t statementLimit_ = 0;
  uint64_t statements_ = 0;
  Frame global_;
  std::vector<std::unique_ptr<Program>> programs_;
  std::unordered_map<Text, Procedure*> procedures_;
  struct DispIdKey {
    IDispatch* object;
    Text name;
    bool operator<(const DispIdKey& o) const { return object != o.object ? object < o.object : name < o.name; }
  };
  struct DispIdEntry {
    zc::ComPtr<IDispatch> hold;
    DISPID id;
  };
  std::map<DispIdKey, DispIdEntry> dispIds_;
  size_t liveUnits_ = 0;  // characters and array elements the script's variables hold
  long errNumber_ = 0;
  Text errDescription_, errSource_;
};

}  // namespace vbs
