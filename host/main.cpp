// The IDE host program.
#include <string>
#include <vector>

#include "win/process.h"
#include "zelt/zeltapp.h"

zelt::CZeltApp theApp;

int main(int argc, char** argv) {
  std::string commandLine = zw::JoinCommandLine(std::vector<std::string>(argv + 1, argv + argc));
  theApp.AllowDisplay();
  return AfxWinMain(HINSTANCE(), HINSTANCE(), commandLine.data(), SW_SHOWNORMAL);
}
