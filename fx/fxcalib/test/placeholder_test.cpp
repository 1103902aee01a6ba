#include "tuningfunction.h"
