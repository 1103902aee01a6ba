// RunCtl's command ids, shared by the component shell and the connection
// part's target-setting commands.
#pragma once

#include "win/base.h"

namespace runctl {

enum : LONG {
  ID_GO = 39000,
  ID_RESETGO = 39001,
  ID_RESET = 39002,
  ID_STOP = 39003,
  ID_STEP = 39004,
  ID_STEPI = 39005,
  ID_NEXT = 39006,
  ID_NEXTI = 39007,
  ID_SKIP = 39008,
  ID_SKIPI = 39009,
  ID_FINISH = 39010,
  ID_DEBUGMODE = 39013,
  ID_RUNHERE = 39171,
  ID_MOVEHERE = 39172,
  ID_DEBUGOPTION = 39415,
  ID_INTERRUPT = 39508,
  ID_STEPINTERRUPT = 39509,
  ID_RELOAD = 39526,
  ID_PICPID = 39540,
  ID_RELEASECPU = 39570,
  ID_STANDALONE = 39571,
  // The Kavel target settings while a target that offers them is connected.
  ID_ROMCORRECTION = 39572,
  ID_BOOTROMACCESS = 39573,
  ID_SECURITYPROGRAM = 39574,
  ID_RELEASECPU2 = 39575,
};

}  // namespace runctl
