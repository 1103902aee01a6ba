#include <cstdio>

#include "qrparse/qrparse.h"

int main(int argc, char** argv, char** envp) {
  qrparse_catch_interrupt();
  return qrparse_main(argc, argv, envp, stdin, stdout, stderr);
}
