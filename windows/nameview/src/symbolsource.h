// Where the symbol window's rows come from: the object-file manager's name
// lists and the symbol, function and section objects made per name.  Each
// list answers false when a call of the manager failed; the facts read up
// to then are kept.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "symbolitems.h"

namespace zaddin {
struct IApplication;
}

namespace nameview {

class SymbolSource {
 public:
  virtual ~SymbolSource() = default;
  // scope 0: the global variables; 1: the module's variables at the
  // address, then the locals of the function there (kinds 3-5, their
  // frame offset in address, addressKnown when live there with an offset).
  virtual bool Variables(int scope, LONG address, std::vector<SymbolFacts>& out) = 0;
  virtual bool Functions(int scope, LONG address, std::vector<SymbolFacts>& out) = 0;
  virtual bool Labels(int scope, LONG address, std::vector<SymbolFacts>& out) = 0;
  virtual bool Modules(std::vector<SymbolFacts>& out) = 0;
  virtual bool Macros(LONG address, std::vector<SymbolFacts>& out) = 0;
};

// The object-file manager of the host ("SymStore.Omf"); bound on each use,
// so that a manager that comes later is found.
std::unique_ptr<SymbolSource> MakeSymStoreSource(zaddin::IApplication* app);

}  // namespace nameview
