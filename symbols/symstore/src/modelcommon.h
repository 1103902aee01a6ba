// What the Omf object's look-ups and the model objects share: the reader
// lock held for a scope, the loaded reader, and the tokens that stand for
// model records where a 32-bit value crosses COM.
#pragma once

#include <cstdint>

#include "symbols/omf.h"
#include "symstore/module.h"

namespace symstore {

class ReaderHold {
 public:
  ReaderHold() { LockReader(); }
  ~ReaderHold() { UnlockReader(); }
  ReaderHold(const ReaderHold&) = delete;
  ReaderHold& operator=(const ReaderHold&) = delete;
};

// The current reader when it holds a program (call with the lock held).
inline Omf* LoadedReader() {
  Omf* reader = CurrentReader();
  return reader && reader->IsLoaded() ? reader : nullptr;
}

// A token for a record of the current load (0 for null or nothing
// loaded); the same record gets the same token during one load.  Call
// with the lock held.
std::uint32_t ModelRecordToken(const void* record);
// The record of a token issued during the current load; null for any
// other value, a token of an earlier load included.
void* ModelRecordOfToken(std::uint32_t token);

}  // namespace symstore
