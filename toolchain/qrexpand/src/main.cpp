#include "qrexpand/qrexpand.h"

int main(int argc, char** argv, char** envp) {
  return qrexpand_main(argc, argv, envp);
}
