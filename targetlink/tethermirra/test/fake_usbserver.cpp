// A stand-in for the USB server program of the emulator's USB pods: writes
// its arguments, one line, to the file named by ZELT_FAKE_USBSERVER_LOG and
// then stays until it is ended.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  if (const char* log = std::getenv("ZELT_FAKE_USBSERVER_LOG")) {
    if (std::FILE* f = std::fopen(log, "w")) {
      for (int i = 1; i < argc; ++i) std::fprintf(f, "%s%s", i > 1 ? " " : "", argv[i]);
      std::fprintf(f, "\n");
      std::fclose(f);
    }
  }
  for (;;) pause();
}
