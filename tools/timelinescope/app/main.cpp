// TimelineScope: the viewer of the RTOS tracker's recordings.
#include "toolstart/programstart.h"
#include "tsapp.h"

namespace {
toolstart::CToolProgram<timeline::CTimelineScopeApp, toolstart::DisplayStart::BeforeApp> theApp;
}  // namespace

int main(int argc, char** argv) { return theApp.Run(argc, argv); }
