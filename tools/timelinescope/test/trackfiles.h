// Track data files and object lists for the tests, written into a sandbox.
#pragma once

#include <string>
#include <vector>

#include "testkit/sandbox.h"

namespace timeline::test {

inline std::string Header(const std::string& signature, const std::string& taskList = "a.zxl",
                          const std::string& comment = "********") {
  return signature + "\nSessionCode=S1\nDate=2026,12,29,8,30,0,0\nComment=" + comment + "\nTaskList=" + taskList +
         "\nFootmarkNumber=0\n";
}

inline std::string Track(const std::string& signature, const std::vector<std::string>& events,
                         const std::string& taskList = "a.zxl") {
  std::string text = Header(signature, taskList) + "[Tracks]\n";
  for (const std::string& e : events) text += e + "\n";
  return text;
}

inline std::string ObjectList(const std::vector<std::string>& objects,
                              const std::string& signature = "Zelt:OsmoQuor:1.0") {
  std::string text = signature +
                     "\nSessionCode=S1\nObjectFileName=prog.abs\nDate=2026,12,29,8,30,0,0\nComment=********\n"
                     "Project=C:\\w\\set\\p.zxp\n[Objects]\n";
  for (const std::string& o : objects) text += o + "\n";
  return text;
}

constexpr const char* kQuor = "Zelt:OsmoQuor:1.0";
constexpr const char* kQuorI4 = "Zelt:OsmoQuorI4:1.0";
constexpr const char* kVorn = "Zelt:OsmoVorn:1.0";

}  // namespace timeline::test
