// The value of a record's field, as the filters, searches and sorts read it.
#pragma once

#include <cstddef>

#include "recordlens/dbserver.h"

namespace recordlens {

// Texts are taken at most this long.
inline constexpr std::size_t kFieldTextLength = 511;

struct CDBServer::Field {
  bool known = false;
  bool isText = false;
  DWORD number = 0;
  const char* text = nullptr;
  static Field None() { return {}; }
  static Field Number(DWORD v) { return {true, false, v, nullptr}; }
  static Field Text(const char* t) { return {true, true, 0, t ? t : ""}; }
};

}  // namespace recordlens
