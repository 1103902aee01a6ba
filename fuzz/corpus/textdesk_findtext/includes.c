A#include "stdio.h"
  #  include <sys/types.h>
int main(void) { return 0; }
#include ""
#include <x
