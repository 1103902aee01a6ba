#include "progress.h"

#include "com/base.h"
#include "addin/dbgdialogs.h"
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

void ModuleProgress::Open(int upper) {
  ProgressDialogLayout layout;
  layout.templateId = 9244;
  layout.progressId = 10488;
  layout.textId = 10487;
  layout.resources = Resources();
  layout.caption = caption_;
  dialog_ = std::make_unique<CProgressDialog>(layout);
  if (!dialog_->Create(text_.c_str(), 0, upper)) dialog_.reset();
}

bool ModuleProgress::Step(int position) {
  if (!dialog_) return true;
  if (dialog_->CheckCancelButton()) return false;
  dialog_->SetPos(position);
  return true;
}

void ModuleProgress::Close() {
  if (!dialog_) return;
  dialog_->DestroyProgress();
  dialog_.reset();
}

}  // namespace fxhistah
