// Stand-in of the RTOS configurator and its checker: prints the message
// lines it is given and ends with the exit code it is given.
//
//   osmocfg [--out TEXT | --err TEXT | --exit N | --started FILE | --hold]...
//
// --out and --err print one line on standard output or standard error, in
// the order given; --started writes FILE with the program's process id once
// the lines are out (so a test knows the program runs and can tell whether
// it still does); --hold then waits until the program is ended.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

int main(int argc, char** argv) {
  int code = 0;
  const char* started = nullptr;
  bool hold = false;
  for (int i = 1; i < argc; ++i) {
    const bool value = i + 1 < argc;
    if (!std::strcmp(argv[i], "--out") && value) {
      std::printf("%s\n", argv[++i]);
    } else if (!std::strcmp(argv[i], "--err") && value) {
      std::fprintf(stderr, "%s\n", argv[++i]);
    } else if (!std::strcmp(argv[i], "--exit") && value) {
      code = std::atoi(argv[++i]);
    } else if (!std::strcmp(argv[i], "--started") && value) {
      started = argv[++i];
    } else if (!std::strcmp(argv[i], "--hold")) {
      hold = true;
    } else {
      std::fprintf(stderr, "osmocfg: unknown argument %s\n", argv[i]);
      return 2;
    }
  }
  std::fflush(stdout);
  std::fflush(stderr);
  if (started) {
    // Written whole under another name first: a reader never sees half of it.
    const std::string part = std::string(started) + ".part";
    if (FILE* f = std::fopen(part.c_str(), "w")) {
      std::fprintf(f, "%d\n", static_cast<int>(getpid()));
      std::fclose(f);
      std::rename(part.c_str(), started);
    }
  }
  while (hold) pause();
  return code;
}
