// The execution service over the debugger server: debug mode and the
// run-control commands, refused while the target is busy.
#pragma once

#include <functional>

#include "hostpartners.h"
#include "runctl/partners.h"

namespace runctl {

// Answer of an execution command while another one is in progress.
inline constexpr HRESULT kBusy = static_cast<HRESULT>(0x8004FF00);

class ExecService : public RunService {
 public:
  ExecService(HostPartners& partners, std::function<void(HRESULT)> showError)
      : partners_(partners), showError_(std::move(showError)) {}

  bool DebugMode() override { return debugMode_; }
  HRESULT SetDebugMode(bool on) override;
  HRESULT Go() override;
  HRESULT ResetGo() override;
  HRESULT Reset() override;
  HRESULT Stop() override;
  HRESULT Step() override;
  HRESULT Stepi() override;
  HRESULT Next() override;
  HRESULT Nexti() override;
  HRESULT Skip() override;
  HRESULT Skipi() override;
  HRESULT Finish() override;
  HRESULT RunHere() override { return S_FALSE; }
  HRESULT MoveHere() override { return S_FALSE; }
  HRESULT ReloadProgram() override { return S_FALSE; }
  HRESULT OnNotify(LONG id, const VARIANT& v1, const VARIANT& v2) override;
  bool IsMaskConnected() override { return false; }
  bool GetCursorAddress(LONG& address) override {
    address = -1;
    return false;
  }
  bool GetCursorProjectFile() override { return false; }
  bool Busy() const { return busy_; }

 private:
  template <class Call>
  HRESULT Run(Call call);

  HostPartners& partners_;
  std::function<void(HRESULT)> showError_;
  bool debugMode_ = false;
  bool busy_ = false;
};

}  // namespace runctl
