// Script arguments as the script objects take them.
#pragma once

#include "addin/scriptargs.h"

namespace runctl::script {

using zaddin::Deref;
using zaddin::IsIntegerType;

}  // namespace runctl::script
