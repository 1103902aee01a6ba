#include <unistd.h>

#include "qrbind/linker.h"

int main(int argc, char** argv) { return qrbind::RunLinker(argc, argv, environ); }
