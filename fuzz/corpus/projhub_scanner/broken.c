/* open
#include "gone.h"
*/ #include "x.h
#include <
#include ""
