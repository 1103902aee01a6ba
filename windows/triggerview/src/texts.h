// Texts the event item and the replay script share: the condition names
// by index and the taking over of a returned BSTR.
#pragma once

#include <string>

#include "oleaut/bstr.h"

namespace triggerview {

inline constexpr const char* kAddressConditionNames[] = {
    "--", "S==A", "S!=A", "S<=A", "S>=A", "S<=A<=E", "!(S<=A<=E)", "S<=A<E", "!(S<=A<E)", "S<A<=E", "!(S<A<=E)"};
inline constexpr const char* kDataConditionNames[] = {
    "--", "S==D", "S!=D", "S<=D", "S>=D", "S<=D<=E", "!(S<=D<=E)", "S<=D<E", "!(S<=D<E)", "S<D<=E", "!(S<D<=E)"};

// The text of a BSTR the callee handed over, which is freed.
inline std::string TakeText(BSTR text) {
  std::string out = zo::AnsiFromBstr(text);
  SysFreeString(text);
  return out;
}

}  // namespace triggerview
