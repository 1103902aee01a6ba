#include "fxtrace/progress.h"

#include "addin/dbgdialogs.h"

namespace fxtrace {

TraceProgress::TraceProgress() = default;
TraceProgress::~TraceProgress() = default;

void TraceProgress::Open(HINSTANCE resources, const std::string& caption, const std::string& text, int upper) {
  ProgressDialogLayout layout;
  layout.templateId = 9244;
  layout.progressId = 10488;
  layout.textId = 10487;
  layout.resources = resources;
  layout.caption = caption;
  dialog_ = std::make_unique<CProgressDialog>(layout);
  if (!dialog_->Create(text.c_str(), 0, upper)) dialog_.reset();
}

bool TraceProgress::Step(int position) {
  if (!dialog_) return true;
  if (dialog_->CheckCancelButton()) return false;
  dialog_->SetPos(position);
  return true;
}

void TraceProgress::Close() {
  if (!dialog_) return;
  dialog_->DestroyProgress();
  dialog_.reset();
}

}  // namespace fxtrace
