// TimelineBrowse: the explorer of stored track file sets.
#include "browseapp.h"
#include "timeline/programstart.h"

namespace {
timeline::CTimelineProgram<timelinebrowse::CTimelineBrowseApp> theApp;
}  // namespace

int main(int argc, char** argv) { return theApp.Run(argc, argv); }
