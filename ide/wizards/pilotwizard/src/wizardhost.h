// The connection pages' host inside the wizard: the library's bindings and
// the debugger server's command objects the manager names.  A target is
// "live" for the pages while it is connected, since the wizard's table is
// the active one.
#pragma once

#include <memory>

#include "conn/partnerhost.h"
#include "conn/wizardcalls.h"

namespace pilotwizard {

class WizardHost : public runctl::conn::PartnersConnHost, public runctl::conn::WizardCalls {
 public:
  // Over the library's bindings (Bindings) and the command objects.
  WizardHost(zaddin::IApplication* app, const runctl::conn::LiveObjects& objects, IDispatch* fileView);
  ~WizardHost() override;

  // The objects of the bindings and the manager's command objects; each
  // counted, null where there is none.  Released by the caller.
  static runctl::conn::LiveObjects BindObjects();
  static void ReleaseObjects(runctl::conn::LiveObjects& objects);

  bool DebugMode() override { return TargetConnected(); }

  bool TargetConnected() override;
  HRESULT Connect(const std::string& connection, SHORT kind, const std::string& address, LONG baud, LONG option,
                  LONG timeout) override;
  HRESULT Disconnect() override;
  HRESULT InitializeTarget() override;
  bool Notify(LONG id, const std::string& first) override;
  void ShowFirmwareError(const std::string& connection, bool usb) override;
  void ShowSystemError(HRESULT code) override;
  std::string TargetTypeText() override;
  std::string TargetModelText() override;
  std::string TargetPodText() override;
  std::string ProcessorNameText() override;
  std::vector<std::string> ProcessorArray() override;
  HRESULT SetProcessorName(const std::string& name) override;
  std::string ProcessorComment() override;
  HRESULT ProgramDefineRomInfo(const std::string& processor, SHORT& kind, LONG& value) override;
  std::string ProgramDefineValue(const std::string& key) override;
  bool ProgramDefineLoaded() override;
  HRESULT PodImageStatus(bool firmware, SHORT& status) override;
  std::string PodImageText(bool firmware, bool version, LONG side) override;
  HRESULT CallTargetFunction(const std::string& name, const VARIANT& argument, VARIANT* result) override;
  using PartnersConnHost::CallTargetFunction;
  HRESULT SetDefaultMemoryProtect() override;
  bool ReadTargetMemory(ULONG address, ULONG count, std::vector<BYTE>& bytes) override;
  HRESULT KavelSetting(int n, LONG& value) override;
  HRESULT SetKavelSetting(int n, LONG value) override;
  HRESULT CheckCodeStartAddress() override;
  HRESULT OpenCodeStartDialog(bool show) override;
  std::vector<std::vector<std::string>> ProjectMemoryAreas() override;
  std::string ProjectFamilyName() override;
  bool ProjectCheckValue(LONG& value) override;

 private:
  IDispatch* manager_;
  IDispatch* target_;
  IDispatch* memory_;
  IDispatch* kavel_;
  IDispatch* fileView_;
};

}  // namespace pilotwizard
