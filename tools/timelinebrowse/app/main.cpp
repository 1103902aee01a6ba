// TimelineBrowse: the explorer of stored track file sets.
#include "browseapp.h"
#include "toolstart/programstart.h"

namespace {
toolstart::CToolProgram<timelinebrowse::CTimelineBrowseApp, toolstart::DisplayStart::BeforeApp> theApp;
}  // namespace

int main(int argc, char** argv) { return theApp.Run(argc, argv); }
