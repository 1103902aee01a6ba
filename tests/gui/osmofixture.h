// The Vorn kernel fixture program of OsmoView's road cases: main.c with its
// C tasks and the kernel's tables in an assembler module (the OsmoView
// test data), built with debug information by the run tree's toolchain in
// a simulator workspace.
#pragma once

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "harness.h"
#include "workspace.h"

namespace gui {

inline std::string OsmoFixtureText(const char* name) {
  std::ifstream in(std::string(OSMOVIEW_VORN_FIXTURE) + "/" + name, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// A simulator workspace holding the fixture's sources: main.c and the
// kernel's tables (kernel.asm, the Vorn kernel; kernel_i4.asm, the Quor
// i4 kernel's records); BuildWithKernel links them.
class OsmoKernelWorkspace : public SimulatorWorkspace {
 public:
  explicit OsmoKernelWorkspace(const char* kernelModule = "kernel.asm")
      : SimulatorWorkspace(OsmoFixtureText("main.c")) {
    WriteFile("p/kernel.asm", OsmoFixtureText(kernelModule));
  }
  // main.c and the kernel module with debug information, linked by the run
  // tree's toolchain; the log is p/build.log.
  bool BuildWithKernel() const {
    const std::string dir = (Folder() / "p").string();
    const std::string drive = "cd '" + dir + "' && env -i PATH=/usr/bin:/bin TMP=/tmp TEMP=/tmp HOME='" + dir +
                              "' ZELT_REGISTRY='" + dir + "/registry.txt' '" + ZELT_BIN + "/qrdrive' ";
    const std::string steps[] = {
        drive + "-g -c main.c >build.log 2>&1",
        drive + "-g -c kernel.asm >>build.log 2>&1; test -f kernel.rel",
        drive +
            "-g -la main.rel kernel.rel VornD2.lcf cVornstart.rel cVornio.lib cVornml.lib -o main.abs >>build.log "
            "2>&1",
    };
    for (const std::string& step : steps)
      if (std::system(step.c_str()) != 0) return false;
    return true;
  }
};

// Whether the RTOS add-in's system tool bar shows (its first button).
inline bool HasRtosButton(const Tree& t) {
  for (const Item& i : t.items)
    if (i.kind == "toolbutton" && i.id == 54150) return true;
  return false;
}

}  // namespace gui
