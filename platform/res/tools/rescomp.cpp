// rescomp <source> <output.res>: compiles a resource source into the text
// form that the resource reader loads.  Errors go to stderr as
// "<source>:<line>: <what>" and leave the output untouched.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "resformat.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: rescomp <source> <output.res>\n";
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::cerr << argv[1] << ": cannot open\n";
    return 1;
  }
  std::stringstream buf;
  buf << in.rdbuf();
  zres::fmt::Module module;
  std::string error;
  if (!zres::fmt::Parse(buf.str(), module, error)) {
    std::string where = error.rfind("line ", 0) == 0 ? error.substr(5) : error;
    std::cerr << argv[1] << ":" << where << "\n";
    return 1;
  }
  // Write beside the target, then rename: never a half-written module.
  std::string out = argv[2];
  std::string tmp = out + ".tmp";
  {
    std::ofstream o(tmp, std::ios::binary | std::ios::trunc);
    o << zres::fmt::Write(module);
    if (!o.flush()) {
      std::cerr << tmp << ": cannot write\n";
      std::remove(tmp.c_str());
      return 1;
    }
  }
  if (std::rename(tmp.c_str(), out.c_str()) != 0) {
    std::cerr << out << ": cannot write\n";
    std::remove(tmp.c_str());
    return 1;
  }
  return 0;
}
