// Texts the event item and the replay script share: the condition names
// by index and the taking over of a returned BSTR.
#pragma once

#include <string>

#include "dbgwin/arrays.h"
#include "oleaut/bstr.h"

namespace triggerview {

inline constexpr const char* kAddressConditionNames[] = {
    "--", "S==A", "S!=A", "S<=A", "S>=A", "S<=A<=E", "!(S<=A<=E)", "S<=A<E", "!(S<=A<E)", "S<A<=E", "!(S<A<=E)"};
inline constexpr const char* kDataConditionNames[] = {
    "--", "S==D", "S!=D", "S<=D", "S>=D", "S<=D<=E", "!(S<=D<=E)", "S<=D<E", "!(S<=D<E)", "S<D<=E", "!(S<D<=E)"};

using zo::TakeText;

}  // namespace triggerview
