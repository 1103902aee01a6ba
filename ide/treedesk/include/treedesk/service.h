// TreeDesk's service ("TreeDesk.Service", TreeDesk::IService): the file view.
// Only the interface id is declared here so far: the members and their
// slot order are added with the component's own work.
#pragma once

#include "com/base.h"
#include "oleaut/dispatch.h"

namespace treedesk {

struct IService : public IDispatch {
 protected:
  ~IService() = default;
};

inline constexpr IID IID_IService = zc::MakeGuid("{A79900B1-424F-11D4-B79C-000001002264}");

}  // namespace treedesk

ZC_DECLARE_INTERFACE(treedesk::IService, IDispatch, treedesk::IID_IService);
