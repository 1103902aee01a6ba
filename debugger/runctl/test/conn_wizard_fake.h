// The new-profile wizard's calls for the connection pages' tests: the
// connection, the connected target's identity, and a record of what the
// pages asked.
#pragma once

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "conn/wizardcalls.h"

namespace conntest {

// The wizard's calls: the connection, the target's identity and what the
// pages asked.
class FakeWizardCalls : public runctl::conn::WizardCalls {
 public:
  bool connected = false;
  HRESULT connectResult = S_OK;
  bool veto = false;
  std::vector<std::string> calls;
  std::vector<std::string> processors = {"P1"};
  LONG podOptions = 0;

  bool TargetConnected() override { return connected; }
  HRESULT Connect(const std::string& connection, SHORT kind, const std::string& address, LONG baud, LONG option,
                  LONG timeout) override {
    char text[256];
    std::snprintf(text, sizeof text, "Connect %s %d '%s' %ld 0x%08lX %ld", connection.c_str(), kind, address.c_str(),
                  static_cast<long>(baud), static_cast<unsigned long>(static_cast<ULONG>(option)),
                  static_cast<long>(timeout));
    calls.push_back(text);
    if (SUCCEEDED(connectResult)) connected = true;
    return connectResult;
  }
  HRESULT Disconnect() override {
    calls.push_back("Disconnect");
    connected = false;
    return S_OK;
  }
  HRESULT InitializeTarget() override { return S_OK; }
  bool Notify(LONG id, const std::string& first) override {
    char text[64];
    std::snprintf(text, sizeof text, "Notify 0x%lX ", static_cast<long>(id));
    calls.push_back(text + first);
    return !veto;
  }
  void ShowFirmwareError(const std::string& connection, bool usb) override {
    calls.push_back("ShowFirmwareError " + connection + (usb ? " usb" : ""));
  }
  void ShowSystemError(HRESULT) override { calls.push_back("ShowSystemError"); }
  std::string TargetTypeText() override { return "Type"; }
  std::string TargetModelText() override { return "Model"; }
  std::string TargetPodText() override { return "Pod"; }
  std::string ProcessorNameText() override { return "P1"; }
  std::vector<std::string> ProcessorArray() override { return processors; }
  HRESULT SetProcessorName(const std::string& name) override {
    calls.push_back("SetProcessorName " + name);
    return S_OK;
  }
  std::string ProcessorComment() override { return ""; }
  HRESULT ProgramDefineRomInfo(const std::string&, SHORT&, LONG&) override { return E_FAIL; }
  std::string ProgramDefineValue(const std::string&) override { return ""; }
  bool defineLoaded = false;
  bool ProgramDefineLoaded() override { return defineLoaded; }
  HRESULT PodImageStatus(bool, SHORT& status) override {
    status = 0;
    return S_OK;
  }
  std::string PodImageText(bool, bool, LONG) override { return ""; }
  HRESULT CallTargetFunction(const std::string& name, const VARIANT&, VARIANT*) override {
    calls.push_back("Call " + name);
    return S_OK;
  }
  HRESULT SetDefaultMemoryProtect() override { return S_OK; }
  // Target memory: address -> byte; unread addresses fail the read.
  std::map<ULONG, BYTE> memory;
  bool ReadTargetMemory(ULONG address, ULONG count, std::vector<BYTE>& bytes) override {
    bytes.clear();
    for (ULONG i = 0; i < count; ++i) {
      auto it = memory.find(address + i);
      if (it == memory.end()) return false;
      bytes.push_back(it->second);
    }
    return true;
  }
  // Kavel target settings by number (30 is podOptions); others fail.
  std::map<int, LONG> kavel;
  HRESULT KavelSetting(int n, LONG& value) override {
    if (n == 30) {
      value = podOptions;
      return S_OK;
    }
    auto it = kavel.find(n);
    if (it == kavel.end()) return E_FAIL;
    value = it->second;
    return S_OK;
  }
  HRESULT SetKavelSetting(int, LONG) override { return S_OK; }
  HRESULT CheckCodeStartAddress() override {
    calls.push_back("CheckCodeStartAddress");
    return S_OK;
  }
  HRESULT OpenCodeStartDialog(bool) override {
    calls.push_back("OpenCodeStartDialog");
    return S_OK;
  }
  std::vector<std::vector<std::string>> memoryAreas;
  std::vector<std::vector<std::string>> ProjectMemoryAreas() override { return memoryAreas; }
  std::string family = "Quor";
  std::string ProjectFamilyName() override { return family; }
  bool ProjectCheckValue(LONG&) override { return false; }
};

}  // namespace conntest
