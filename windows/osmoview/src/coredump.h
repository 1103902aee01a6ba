// The CoreDump object ("OsmoView.CoreDump"): scripts write the state of
// every task of the loaded kernel to "OsmoDATA.txt" in the current folder,
// one line a task.
#pragma once

#include <string>

#include "com/server.h"
#include "oleaut/dispatch.h"
#include "oleaut/dispkit.h"
#include "oleaut/memberlist.h"

namespace zo {
class DispatchTable;
}

// X(kind, name, parameters, dispatch types)
#define ZELT_OSMOVIEW_COREDUMP_MEMBERS(X) X(Method, CoreDump, (), ())

namespace osmo {

inline constexpr IID IID_ICoreDump = zc::MakeGuid("{6896939D-4230-4D01-AE92-8B9804CB750E}");

struct ICoreDump : public IDispatch {
  ZELT_OSMOVIEW_COREDUMP_MEMBERS(ZO_LIST_DECLARE)

 protected:
  ~ICoreDump() = default;
};

const zo::DispatchTable& DispatchTableOf(ICoreDump*);

}  // namespace osmo

ZC_DECLARE_INTERFACE(osmo::ICoreDump, IDispatch, osmo::IID_ICoreDump);

namespace osmo {

class CCoreDump : public zc::ComClass<CCoreDump, zo::DispatchImpl<ICoreDump>> {
 public:
  ZELT_OSMOVIEW_COREDUMP_MEMBERS(ZO_LIST_OVERRIDE)
};

// The dump's text (one line a task, "\n" ends each); false when the task
// list cannot be read or a task has no name.
bool CoreDumpText(std::string& text);

}  // namespace osmo
