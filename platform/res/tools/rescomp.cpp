// rescomp <source> <output.res> [<depfile>]: compiles a resource source into
// the text form that the resource reader loads.  Errors go to stderr as
// "<source>:<line>: <what>" and leave the output untouched.  INCLUDE names
// are relative to the source's folder; the depfile lists the source and
// them for the build.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "resformat.h"

int main(int argc, char** argv) {
  if (argc != 3 && argc != 4) {
    std::cerr << "usage: rescomp <source> <output.res> [<depfile>]\n";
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
  const std::filesystem::path folder = std::filesystem::path(argv[1]).parent_path();
  // The source itself is the first dependency: a depfile that names none
  // would leave the module out of date on every build.
  std::vector<std::string> taken{std::filesystem::absolute(argv[1]).lexically_normal().string()};
  const zres::fmt::IncludeReader include = [&](const std::string& name, std::string& text, std::string& why) {
    std::string native = name;
    for (char& c : native)
      if (c == '\\') c = '/';
    const std::filesystem::path path = folder / native;
    std::ifstream f(path, std::ios::binary);
    if (!f) {
      why = "cannot open";
      return false;
    }
    std::stringstream b;
    b << f.rdbuf();
    text = b.str();
    taken.push_back(path.lexically_normal().string());
    return true;
  };
  if (!zres::fmt::Parse(buf.str(), module, error, include)) {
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
  if (argc == 4) {
    // Make's rule form; blanks in names are escaped.
    auto escaped = [](const std::string& n) {
      std::string e;
      for (char c : n) {
        if (c == ' ') e += '\\';
        e += c;
      }
      return e;
    };
    std::string rule = escaped(out) + ":";
    for (const std::string& n : taken) rule += " " + escaped(n);
    std::ofstream d(argv[3], std::ios::binary | std::ios::trunc);
    d << rule << "\n";
    if (!d.flush()) {
      std::cerr << argv[3] << ": cannot write\n";
      return 1;
    }
  }
  return 0;
}
