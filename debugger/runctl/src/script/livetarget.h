// The target script object's partners in the running add-in.
#pragma once

#include "script/livesink.h"
#include "script/targetauto.h"

namespace runctl::script {

// Answers the target script object's calls through the add-in's partners, service and shell, and
// passes the script host on to its sink base. The three references and the map collection are
// borrowed: nothing here keeps them alive, so what they refer to must outlive this object. The map
// collection comes in later through SetMemoryMaps, apart from the constructor.
class LiveTargetHost : public ScriptHostSink<TargetHost> {
 public:
  LiveTargetHost(HostPartners& partners, Service& service, Shell& shell, LiveDebuggerHost& script)
      : ScriptHostSink(script), partners_(partners), service_(service), shell_(shell) {}

  bool TargetBusy() override;
  bool DebugMode() override;
  HRESULT GetDebugLevel(const std::string& name, VARIANT& value) override;
  HRESULT SetDebugLevel(const std::string& name, const VARIANT& value) override;
  HRESULT GetSetting(TargetSetting setting, LONG& value) override;
  HRESULT SetSetting(TargetSetting setting, LONG value) override;
  HRESULT GetText(TargetText which, BSTR* text) override;
  HRESULT GetConnectionType(LONG& value) override;
  LONG TargetInfoItem8() override;
  bool Running() override;
  bool CanChangeDebugLevelRunning() override;
  LONG ProfileInt(const std::string& section, const std::string& key, LONG fallback) override;
  std::string ProfileString(const std::string& section, const std::string& key) override;
  void SetProfileModified() override;
  LONG MemoryReadDisasmFlag() override;
  HRESULT GetControllerRegisters(LONG address, LONG count, LONG third, LONG fourth, VARIANT& values) override;
  HRESULT SetControllerRegisters(LONG address, const VARIANT& values, LONG third, LONG fourth) override;
  HRESULT ReadTargetDebugData(LONG address, SHORT count, LONG third, LONG fourth, VARIANT* values) override;
  HRESULT WriteTargetDebugData(LONG address, LONG second, LONG third, LONG fourth, const VARIANT& values) override;
  std::string FormatAddress(LONG address) override;
  HRESULT ConvertValue(const VARIANT& value, LONG& number) override;
  void Output(const std::string& text) override;
  // Follows the COM rule for handed-out pointers: the caller gets a reference of its own and must
  // release it. The answer is null until a collection has been set, so test it before use.
  IDispatch* MemoryMaps() override {
    if (maps_) maps_->AddRef();
    return maps_;
  }
  // The collection that MemoryMaps hands out (not counted here).
  void SetMemoryMaps(IDispatch* maps) { maps_ = maps; }

 private:
  HostPartners& partners_;
  Service& service_;
  Shell& shell_;
  // Uncounted, so whoever destroys the collection must first set another one or null; otherwise
  // MemoryMaps would add a reference to a dead object.
  IDispatch* maps_ = nullptr;
};

}  // namespace runctl::script
