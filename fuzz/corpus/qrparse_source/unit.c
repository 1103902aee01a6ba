/* A unit whose tokens the front end reads; until the grammar is in place
   only its position records and macro values are written. */
#define LIMIT 100
#include "config.h"
int table[LIMIT];
