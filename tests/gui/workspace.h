// A workspace on disk for the IDE to start on: ws.zws holding project A
// (a/A.zpr, a/A.zbp) with the sources a/main.c and a/extra.c, in a fresh
// folder under the temporary folder, removed with the object.
#pragma once

#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace gui {

class TestWorkspace {
 public:
  explicit TestWorkspace(const std::string& mainSource = "int main(void) {\n  return 0;\n}\n") {
    static std::atomic<int> serial{0};
    folder_ = std::filesystem::temp_directory_path() /
              ("zelt-gui-ws-" + std::to_string(getpid()) + "-" + std::to_string(serial++));
    Write("ws.zws", "[SIGNATURE]\r\nTYPE=Zelt_WSP\r\n[PROJECT]\r\nA=.\\a\r\n");
    Write("a/A.zpr", "[SIGNATURE]\r\nTYPE=Zelt_PRJ\r\n");
    Write("a/A.zbp",
          "[PROJECT]\r\nOutput=a.abs\r\nCPU=Vorn\r\nCPUFAMILY=Vorn\r\nTarget=Debug;Release;\r\nSOURCECOUNT=2\r\n"
          "SOURCE0=main.c\r\nSOURCE1=extra.c\r\n[PROJECT!MACRO!Debug]\r\nOUTPUT=.\\Debug\r\n"
          "[PROJECT!MACRO!Release]\r\nOUTPUT=.\\Release\r\n");
    Write("a/main.c", mainSource);
    Write("a/extra.c", "int extra;\n");
  }
  ~TestWorkspace() {
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
  }
  TestWorkspace(const TestWorkspace&) = delete;
  TestWorkspace& operator=(const TestWorkspace&) = delete;

  // A file of the workspace by its Windows name (the native root is drive Z:).
  std::string WindowsPath(const std::string& relative) const {
    std::string path = "Z:" + (folder_ / relative).string();
    for (char& c : path)
      if (c == '/') c = '\\';
    return path;
  }
  std::string Read(const std::string& relative) const {
    std::ifstream in(folder_ / relative, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }
  // Writes a file of the workspace (a relative native path).
  void WriteFile(const std::string& relative, const std::string& text) { Write(relative, text); }
  // The lock files an open workspace keeps (none once the IDE let it go).
  std::vector<std::string> Locks() const {
    std::vector<std::string> locks;
    for (const auto& e : std::filesystem::recursive_directory_iterator(folder_))
      if (e.path().extension() == ".LOC") locks.push_back(std::filesystem::relative(e.path(), folder_).string());
    return locks;
  }

  // The workspace's native folder.
  const std::filesystem::path& Folder() const { return folder_; }

  // Writes a file of the workspace anew.
  void Write(const std::string& relative, const std::string& text) {
    const std::filesystem::path file = folder_ / relative;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
  }

 private:
  std::filesystem::path folder_;
};

// A workspace whose one Vorn project P (p/) has the debugger profile
// main.zdp: the simulator, VornD2, the program main.abs built from
// p/main.c; the coverage window, which a new profile opens, closed.
class SimulatorWorkspace : public TestWorkspace {
 public:
  explicit SimulatorWorkspace(const std::string& mainSource) {
    Write("ws.zws", "[SIGNATURE]\r\nTYPE=Zelt_WSP\r\n[PROJECT]\r\nP=.\\p\r\n");
    Write("p/P.zpr",
          "[SIGNATURE]\r\nTYPE=Zelt_PRJ\r\n[PROFILE]\r\nTYPE=zdp\r\nzdp=main.zdp\r\n[PROFILE.zdp]\r\nmain.zdp=.\r\n");
    Write("p/P.zbp",
          "[PROJECT]\r\nOutput=main.abs\r\nCPU=Vorn\r\nCPUFAMILY=Vorn\r\nTarget=Debug;\r\nSOURCECOUNT=1\r\n"
          "SOURCE0=main.c\r\n[PROJECT!MACRO!Debug]\r\nOUTPUT=.\r\n");
    Write("p/main.zdp",
          "[Version]\r\nSignature=Orbel:ZDP:3.0\r\n[Connection]\r\nTargetType2=Simulator\r\nConnectType=2\r\n"
          "[Target]\r\nType2=Simulator\r\nProcessor=VornD2\r\n[Program]\r\nLoadFile=main.abs\r\nLoadFileSyncBuilder="
          "0\r\n"
          // A profile used before: its user closed the coverage window.
          "[DebuggerFrames]\r\nCoverage=0\r\n");
    Write("p/main.c", mainSource);
  }

  // Compiles and links the program with debug information by the
  // toolchain in bin (the run tree's); its messages go to p/build.log.
  bool Build(const std::string& bin) const {
    const std::string dir = (Folder() / "p").string();
    const std::string env =
        "env -i PATH=/usr/bin:/bin TMP=/tmp TEMP=/tmp HOME='" + dir + "' ZELT_REGISTRY='" + dir + "/registry.txt' ";
    const std::string drive = "cd '" + dir + "' && " + env + "'" + bin + "/qrdrive' ";
    const std::string compile = drive + "-g -c main.c >build.log 2>&1";
    const std::string link =
        drive + "-g -la main.rel VornD2.lcf cVornstart.rel cVornio.lib cVornml.lib -o main.abs >>build.log 2>&1";
    return std::system(compile.c_str()) == 0 && std::system(link.c_str()) == 0;
  }
};

}  // namespace gui
