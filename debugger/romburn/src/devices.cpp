// The external flash device dialogs of the flash dialog's device button:
// the execution server's own dialogs (its connection library), over the
// debugger objects RomBurn holds.
#include "addin/addin.h"
#include "conn/extflashdlg.h"
#include "conn/livepartners.h"
#include "conn/partnerhost.h"
#include "dialog.h"

namespace romburn {

namespace {

template <class I>
IDispatch* HostCommand(const char* name, const IID& iid) {
  zaddin::IApplication* app = zaddin::State().app;
  IDispatch* object = nullptr;
  CComBSTR text(name);
  if (!app || FAILED(app->get_Object(text, &object)) || !object) return nullptr;
  I* typed = nullptr;
  object->QueryInterface(iid, reinterpret_cast<void**>(&typed));
  object->Release();
  return typed;
}

}  // namespace

void RunDeviceSettings(CWnd* parent) {
  BurnState& s = Burn();
  // Counted here; the dialogs' partners count their own copies.
  runctl::conn::LiveObjects objects;
  objects.manager = s.manager.Get();
  objects.memory = s.memory.Get();
  if (objects.manager) objects.manager->AddRef();
  if (objects.memory) objects.memory->AddRef();
  objects.execution =
      HostCommand<pilothub::IExecutionCommand>("PilotHubLib.ExecutionCommand", pilothub::IID_IExecutionCommand);
  objects.target = HostCommand<pilothub::ITargetCommand>("PilotHubLib.TargetCommand", pilothub::IID_ITargetCommand);
  {
    runctl::conn::PartnersConnHost host(zaddin::State().app, objects, nullptr, nullptr);
    runctl::conn::LivePagePartners partners(objects, runctl::conn::LivePagePartners::Service{});
    runctl::conn::CExternalFlashSettingDialog dialog(host, partners, parent);
    dialog.DoModal();
    runctl::conn::FreeExternalFlashList();
  }
  for (IDispatch* object : {objects.manager, objects.memory, objects.execution, objects.target})
    if (object) object->Release();
}

}  // namespace romburn
