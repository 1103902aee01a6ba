#include "installprogram.h"

#include "symstore/module.h"

namespace evaltest {
namespace {

int DeleteFake(Omf* omf) {
  delete omf;
  return 1;
}

}  // namespace

FakeProgram* InstallProgram() {
  auto* program = new FakeProgram;
  symstore::AdoptReader(program, DeleteFake);
  return program;
}

}  // namespace evaltest
