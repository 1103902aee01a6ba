// MnemoQuorA: the Quor line assembler of the QuorA variants.
#define MNEMO_QUOR_EXPORTS

#include "quorcode/library.h"

namespace {

constexpr bool kQuorDeviceTypes = true;  // device type 7 moves "SSCR"

quor::Library& QuorLibrary() {
  static quor::Library library(quor::QuorASet());
  return library;
}

}  // namespace

#include "quorcode/exports.h"
