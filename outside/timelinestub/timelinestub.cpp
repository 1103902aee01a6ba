// Stand-in of the timeline programs "TimelineScope" and "TimelineBrowse":
// appends one line per start to the file named by TIMELINESTUB_LOG (else
// "timeline.log" beside the program): its own name, then each argument,
// separated by tabs.  Then it ends.
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
  char self[PATH_MAX] = {};
  const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  const std::string path = n > 0 ? std::string(self, static_cast<std::size_t>(n)) : std::string("./timeline");
  const std::string folder = path.substr(0, path.rfind('/') + 1);
  const char* named = std::getenv("TIMELINESTUB_LOG");
  const std::string log = named && *named ? std::string(named) : folder + "timeline.log";
  std::string line = path.substr(folder.size());
  for (int i = 1; i < argc; ++i) line += "\t" + std::string(argv[i]);
  FILE* f = std::fopen(log.c_str(), "a");
  if (!f) return 1;
  std::fprintf(f, "%s\n", line.c_str());
  std::fclose(f);
  return 0;
}
