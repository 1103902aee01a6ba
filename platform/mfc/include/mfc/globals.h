// Process-wide module handles of the framework.
#pragma once

#include "win/base.h"

// The program's module unless the application set another.
HINSTANCE AfxGetInstanceHandle();
void AfxSetInstanceHandle(HINSTANCE hInst);
// Where string and other resources are looked for: the instance handle
// unless set.
HINSTANCE AfxGetResourceHandle();
void AfxSetResourceHandle(HINSTANCE hInstResource);
