// MnemoQuor: the Quor line assembler of the older Quor variants.
#define MNEMO_QUOR_EXPORTS

#include "quorcode/library.h"

namespace {

constexpr bool kQuorDeviceTypes = false;  // ASinit ignores its argument

quor::Library& QuorLibrary() {
  static quor::Library library(quor::QuorSet());
  return library;
}

}  // namespace

#include "quorcode/exports.h"
