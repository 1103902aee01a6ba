// The interrupt signal: while a run is active, Ctrl-C removes the files the
// run made (temporaries always, the output unless it is to be kept) and
// ends the process with status 1.
#pragma once

namespace qrbind {

enum InterruptSlot { kSlotMessages = 0, kSlotCarry = 1, kSlotOutput = 2, kSlotCount = 3 };

// The native path the handler removes for a slot; nullptr clears it.
void setInterruptPath(int slot, const char* nativePath);
void setInterruptKeepsOutput(bool keep);

// Installs the handler for its lifetime.  An interrupt that was not in its
// default handling when the run started stays ignored.
class InterruptScope {
 public:
  InterruptScope();
  ~InterruptScope();
  InterruptScope(const InterruptScope&) = delete;
  InterruptScope& operator=(const InterruptScope&) = delete;
};

}  // namespace qrbind
