// CompileRunner's service object.
#pragma once

#include "com/server.h"
#include "compilerunner/service.h"
#include "oleaut/dispkit.h"

namespace compilerunner {

const zo::DispatchTable& DispatchTableOf(IService*);

// Runs the list on the calling thread (ExecuteRequests with the
// synchronous flag, ExecuteRequestsSync) or on the worker thread.
LONG RunRequestList(bool threaded);
void RunMake(const std::string& command);
// NOTIFY_BUILD_STEP_RESULT as the shell hands it on.
void OnStepResult(const VARIANT& first, const VARIANT& second);

class CService : public zc::ComClass<CService, zo::DispatchImpl<IService>> {
 public:
  HRESULT ExecuteMake(VARIANT project, VARIANT configuration, VARIANT command, VARIANT unused) override;
  HRESULT IsBuilding(LONG* busy) override;
  HRESULT ExecuteMakeCollect(VARIANT project, VARIANT unused, VARIANT makeArguments, VARIANT eventIds,
                             VARIANT* files) override;
  HRESULT SetOutputMode(LONG mode) override;
  HRESULT ExecuteRequests(VARIANT requests) override;
  HRESULT CancelBuild() override;
  HRESULT ExecuteRequestsSync(VARIANT requests) override;
  HRESULT ReadMakefiles(VARIANT commandLines, VARIANT records) override;
  HRESULT AddBuildMessage(BSTR file, LONG line, BSTR text, LONG type) override;
};

}  // namespace compilerunner
