// Byte strings written as lists of numbers.
#pragma once

#include <initializer_list>
#include <string>

namespace tctest {

inline std::string bytes(std::initializer_list<int> list) {
  std::string s;
  for (int b : list) s.push_back(static_cast<char>(b));
  return s;
}

}  // namespace tctest
