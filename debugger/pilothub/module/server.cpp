// PilotHub's module entry.
#include "pilothub/server.h"

ZC_SERVER_MODULE(pilothub::PilotHubServer())
