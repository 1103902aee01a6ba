#include "x.h"
#include "x.h" /* c */
#include <x.h>
