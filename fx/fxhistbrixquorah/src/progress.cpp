#include "progress.h"

#include "com/base.h"
#include "fxtrace/progress.h"
#include "res/res.h"
#include "win/module.h"

namespace fxhistah {

namespace {
HINSTANCE Resources() {
  static const HINSTANCE module =
      zres::LoadResourceModule(zw::ModuleFromAddress(reinterpret_cast<const void*>(&Resources)));
  return module;
}
}  // namespace

ModuleProgress::ModuleProgress(std::string caption, std::string text)
    : caption_(std::move(caption)), text_(std::move(text)) {}

ModuleProgress::~ModuleProgress() { Close(); }

void ModuleProgress::Open(int upper) { dialog_.Open(Resources(), caption_, text_, upper); }

bool ModuleProgress::Step(int position) { return dialog_.Step(position); }

void ModuleProgress::Close() { dialog_.Close(); }

}  // namespace fxhistah
