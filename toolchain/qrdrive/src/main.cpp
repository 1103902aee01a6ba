#include "qrdrive/qrdrive.h"

int main(int argc, char** argv) { return qrdrive::Main(argc, argv, stdout, stderr, qrdrive::LibraryLinks()); }
