#include <cstdio>

#include "qrprep/qrprep.h"

int main(int argc, char** argv, char** envp) { return qrprep_main(argc, argv, envp, stdout, stderr); }
