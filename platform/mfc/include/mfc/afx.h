// The framework's core without windows: objects, strings, exceptions,
// collections, geometry, time, files and archives.
#pragma once

#include "mfc/archive.h"
#include "mfc/coll.h"
#include "mfc/cstring.h"
#include "mfc/exception.h"
#include "mfc/file.h"
#include "mfc/geometry.h"
#include "mfc/globals.h"
#include "mfc/object.h"
#include "mfc/templ.h"
#include "mfc/time.h"
