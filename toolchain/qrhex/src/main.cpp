#include <cstdio>

#include "qrhex/qrhex.h"

int main(int argc, char** argv) { return qrhex::RunConverter(argc, argv, stdout, stderr); }
