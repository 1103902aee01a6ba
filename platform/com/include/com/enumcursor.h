// Where an enumerator (an IEnumXXX) stands among the items it hands out.
#pragma once

#include <cstddef>

#include "com/base.h"

namespace zc {

// The position of an enumerator over count items, with Skip and Reset as
// every enumerator answers them.
struct EnumCursor {
  std::size_t pos = 0;

  // Moves on n items; to the end, answering S_FALSE, when fewer are left.
  HRESULT Skip(ULONG n, std::size_t count) {
    if (n > count - pos) {
      pos = count;
      return S_FALSE;
    }
    pos += n;
    return S_OK;
  }
  HRESULT Reset() {
    pos = 0;
    return S_OK;
  }
};

}  // namespace zc
