// Stand-in of the configurator's editor "osmocfgeditor.exe": records its
// command line, one line per start, in the file named by OSMOCFGEDITOR_LOG
// (else "osmocfgeditor.log" beside the program), then ends.
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
  std::string log;
  if (const char* named = std::getenv("OSMOCFGEDITOR_LOG")) {
    log = named;
  } else {
    char self[PATH_MAX] = {};
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    std::string folder = n > 0 ? std::string(self, static_cast<size_t>(n)) : std::string("./x");
    log = folder.substr(0, folder.rfind('/') + 1) + "osmocfgeditor.log";
  }
  std::string line;
  for (int i = 1; i < argc; ++i) line += (i > 1 ? " " : "") + std::string(argv[i]);
  FILE* f = std::fopen(log.c_str(), "a");
  if (!f) return 1;
  std::fprintf(f, "%s\n", line.c_str());
  std::fclose(f);
  return 0;
}
