/*
 * Builds the add-in's object graph, links the parts to their root and switches the wrappers
 * between bound and unbound. The constructor only sets relations; notifyConnect() binds the
 * wrappers before it refreshes the profile and marks the status connected, and notifyDisconnect()
 * undoes this from the status down.
 */
#include "instance.h"

#include "dialog.h"
#include "mfc/app.h"

namespace toolbridge {

namespace {
InstanceInfo* g_instance = nullptr;
}

InstanceInfo* Instance() { return g_instance; }
void SetInstance(InstanceInfo* info) { g_instance = info; }

InstanceInfo::InstanceInfo(zaddin::IApplication* app, LONG cookie)
    : cookie_(cookie),
      app_(app),
      output_(app_, messages_),
      debugger_(app_),
      target_(app_),
      hubTarget_(app_),
      hubManager_(app_),
      dumpView_(app_),
      fileView_(app_),
      events_(app_),
      triggerWnd_(app_),
      cpuStateView_(app_),
      symStore_(app_),
      dialog_(std::make_unique<CDlgSelectTool>(*this)) {
  // The profile must come before the logger, whose setRelation() asks it for the log file name.
  profile_.setRelation(*this);
  logger_.setRelation(*this);
  server_.setRelation(*this);
  manager_.setRelation(*this);
  for (Wrapper* w :
       std::initializer_list<Wrapper*>{&output_, &debugger_, &target_, &hubTarget_, &hubManager_, &dumpView_,
                                       &fileView_, &events_, &triggerWnd_, &cpuStateView_, &symStore_})
    w->setRelation(*this);
}

InstanceInfo::~InstanceInfo() {
  if (version_) version_->Release();
  version_ = nullptr;
  dialog_.reset();
  // Connections are dropped while the wrappers are still bound; unbinding follows as the last
  // step.
  server_.dropAll();
  for (Wrapper* w :
       std::initializer_list<Wrapper*>{&hubTarget_, &hubManager_, &debugger_, &target_, &output_, &dumpView_,
                                       &fileView_, &events_, &triggerWnd_, &cpuStateView_, &symStore_})
    w->unbind();
}

HWND InstanceInfo::mainWindow() const {
  if (mainWindow_) return mainWindow_;
  CWnd* main = AfxGetMainWnd();
  return main ? main->GetSafeHwnd() : HWND();
}

void InstanceInfo::forEachBound(bool bind) {
  // output_ is left out here, so connecting and disconnecting do not touch its binding; the
  // destructor's list includes it.
  for (Wrapper* w : std::initializer_list<Wrapper*>{&hubTarget_, &hubManager_, &debugger_, &target_, &dumpView_,
                                                    &fileView_, &events_, &triggerWnd_, &cpuStateView_, &symStore_})
    bind ? w->bind() : w->unbind();
}

void InstanceInfo::notifyConnect() {
  logger_.write("InstanceInfo::notifyConnect() start\n");
  forEachBound(true);
  profile_.refresh();
  status_.setConnected();
  logger_.write("InstanceInfo::notifyConnect() end\n");
}

void InstanceInfo::notifyDisconnect() {
  logger_.write("InstanceInfo::notifyDisconnect() start\n");
  // Cleared before the unbinding, so the status does not say connected while wrappers are being
  // released.
  status_.clear();
  forEachBound(false);
  logger_.write("InstanceInfo::notifyDisconnect() end\n");
}

}  // namespace toolbridge
