// Long jobs run on a worker thread while a modal progress dialog polls the
// worked object every 500 ms.  The answer is 1 when the work succeeded, 2
// when it failed after the user cancelled, 3 when it failed otherwise.
#pragma once

#include <functional>

#include "symbols/fclass.h"

namespace symstore {

// Job kinds.
constexpr int kJobReadObject = 1;
constexpr int kJobReadMemoryFile = 2;
constexpr int kJobWriteImage = 10;
constexpr int kJobWriteMemoryFile = 20;
constexpr int kJobCheckSum = 30;

constexpr UINT kProgressDoneMessage = 0x1D00;

// The percentage the progress bar shows for done of total.
int ProgressPercent(std::int64_t done, std::int64_t total);

// object: the worked object (cancel flag, total, done, file path).  Without
// the dialog's template the work runs on the calling thread.
int RunProgressJob(int kind, FCLASS* object, const std::function<int()>& work);

}  // namespace symstore
