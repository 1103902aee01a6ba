// Every class of the UI toolkit.
#pragma once

#include "toolkit/cmdlist.h"
#include "toolkit/ctlbar.h"
#include "toolkit/filesys.h"
#include "toolkit/lbedit.h"
#include "toolkit/mdiframe.h"
#include "toolkit/ptn.h"
#include "toolkit/splash.h"
#include "toolkit/statusbar.h"
#include "toolkit/tbmgr.h"
#include "toolkit/tbsheet.h"
#include "toolkit/treectrl.h"
#include "toolkit/usertool.h"
#include "toolkit/workspace.h"
