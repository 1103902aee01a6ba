// The whole framework in one include.
#pragma once

#include "mfc/afx.h"
#include "mfc/app.h"
#include "mfc/cmdtarget.h"
#include "mfc/doc.h"
#include "mfc/frame.h"
#include "mfc/menu.h"
#include "mfc/msgmap.h"
#include "mfc/resids.h"
#include "mfc/splitter.h"
#include "mfc/wnd.h"
