// The window system: everything of platform/ui in one include.
#pragma once

#include "ui/input.h"
#include "ui/mdi.h"
#include "ui/menu.h"
#include "ui/messages.h"
#include "ui/queue.h"
#include "ui/types.h"
#include "ui/window.h"
#include "ui/zui.h"
