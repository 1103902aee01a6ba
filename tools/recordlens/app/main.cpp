// RecordLens: the simulator's log viewer.
#include <string>
#include <vector>

#include "rlapp.h"
#include "toolstart/programstart.h"

namespace {
toolstart::CToolProgram<recordlens::CRecordLensApp, toolstart::DisplayStart::BeforeApp> theApp;
}  // namespace

int main(int argc, char** argv) {
  // The program name in argv[0] is left out, because the command line that a WinMain entry point
  // receives holds only the arguments.
  std::string commandLine = zw::JoinCommandLine(std::vector<std::string>(argv + 1, argv + argc));
  return AfxWinMain(HINSTANCE(), HINSTANCE(), commandLine.data(), SW_SHOWNORMAL);
}
