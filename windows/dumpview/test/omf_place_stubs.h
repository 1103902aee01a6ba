// SymStore function and source objects whose every member answers
// E_NOTIMPL: a test double derives from one and answers only the members
// it needs.  T is the double itself (its dispatch table comes from
// DispatchTableOf(T*)).
#pragma once

#include "debuggerfakes/omfplacestubs.h"

namespace dvtest {

template <class T>
using OmfFunctionStub = dbgfake::OmfFunctionDefaults<T>;
template <class T>
using OmfSourceStub = dbgfake::OmfSourceDefaults<T>;

}  // namespace dvtest
