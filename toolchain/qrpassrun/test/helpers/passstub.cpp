// A stand-in for every pass program, copied under the passes' names.
// Everything it does is steered by files in its current folder, named
// after the program ("qrgen" for a copy called qrgen):
//   <name>.<n>.dump   written: "argv <count>", the arguments, "environ
//                     <count>", the environment entries, one a line; n
//                     counts this program's runs from 0
//   <name>.exit       read: exit codes separated by blanks, one a run (the
//                     last one repeats); "kill" ends the run by SIGKILL,
//                     "segv" by SIGSEGV (without a core file)
//   <name>.stdout     copied to standard output
//   <name>.stderr     copied to standard error
//   <name>.peek       read: a path; that file, when it exists, is copied
//                     to <name>.<n>.peek
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

bool slurp(const std::string& path, std::string& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream ss;
  ss << in.rdbuf();
  out = ss.str();
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::string name = fs::path(argv[0]).filename().string();
  if (name.size() > 4 && name.compare(name.size() - 4, 4, ".exe") == 0) name.resize(name.size() - 4);
  int run = 0;
  while (fs::exists(name + "." + std::to_string(run) + ".dump")) ++run;
  const std::string stem = name + "." + std::to_string(run);

  {
    std::ofstream dump(stem + ".dump", std::ios::binary);
    dump << "argv " << argc << "\n";
    for (int i = 0; i < argc; ++i) dump << argv[i] << "\n";
    std::vector<std::string> env;
    for (char** e = environ; e && *e; ++e) env.emplace_back(*e);
    dump << "environ " << env.size() << "\n";
    for (const auto& e : env) dump << e << "\n";
  }

  std::string text;
  if (slurp(name + ".peek", text)) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    std::string content;
    if (slurp(text, content)) std::ofstream(stem + ".peek", std::ios::binary) << content;
  }
  if (slurp(name + ".stdout", text)) std::fwrite(text.data(), 1, text.size(), stdout);
  if (slurp(name + ".stderr", text)) std::fwrite(text.data(), 1, text.size(), stderr);
  std::fflush(nullptr);

  std::string codes;
  if (!slurp(name + ".exit", codes)) return 0;
  std::istringstream in(codes);
  std::string code, last = "0";
  for (int i = 0; i <= run && in >> code; ++i) last = code;
  if (last == "kill") kill(getpid(), SIGKILL);
  if (last == "segv") {
    struct rlimit none = {0, 0};
    setrlimit(RLIMIT_CORE, &none);
    signal(SIGSEGV, SIG_DFL);
    raise(SIGSEGV);
  }
  return std::atoi(last.c_str());
}
