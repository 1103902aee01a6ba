// TimelineScope: the viewer of the RTOS tracker's recordings.
#include "timeline/programstart.h"
#include "tsapp.h"

namespace {
timeline::CTimelineProgram<timeline::CTimelineScopeApp> theApp;
}  // namespace

int main(int argc, char** argv) { return theApp.Run(argc, argv); }
