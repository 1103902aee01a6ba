#include <cstdio>

#include "qrtrans/qrtrans.h"

int main(int argc, char** argv, char** envp) {
  return qrtrans_main(argc, argv, envp, stdout, stderr);
}
