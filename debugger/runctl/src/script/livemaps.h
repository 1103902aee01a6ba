// The memory-map and protected-range script objects' partners in the
// running add-in.
#pragma once

#include <vector>

#include "script/livesink.h"
#include "script/protectmaps.h"

namespace runctl::script {

class LiveMapsHost : public ScriptHostSink<ProtectHost> {
 public:
  LiveMapsHost(HostPartners& partners, LiveDebuggerHost& script) : ScriptHostSink(script), partners_(partners) {}

  conn::ConnHost& Conn() override;
  HRESULT Evaluate(const VARIANT& value, LONG& number) override;
  void Output(const std::string& text) override;
  HRESULT ResolveFile(const std::string& file, bool script, std::string& path) override;
  bool WriteFile(const std::string& path, const std::string& text) override;
  // The entry an add made: the one handle of the map that was not there
  // when it was cleared.
  void ClearNewEntry() override;
  LONG NewEntry() override;
  std::vector<ULONG> ProtectEntries() override;
  HRESULT ReadProtect(ULONG entry, ProtectRange& range) override;
  HRESULT AddProtect(const std::string& start, const std::string& size, SHORT access) override;
  HRESULT ModifyProtect(ULONG entry, const std::string& start, const std::string& size, SHORT access) override;
  HRESULT DeleteProtect(ULONG entry) override;
  bool ReadTextFile(const std::string& path, std::string& text) override;

 private:
  HostPartners& partners_;
  std::vector<ULONG> before_;
};

}  // namespace runctl::script
