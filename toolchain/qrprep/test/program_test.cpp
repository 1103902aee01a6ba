// The qrprep program of the run tree, started as the driver starts it.
#include <filesystem>

#include "qrprep_fixture.h"
#include "win/file.h"
#include "win/kernel.h"
#include "win/kobject.h"
#include "win/process.h"

namespace qrprep_test {
namespace {

class QrprepProgramTest : public QrprepTest {
 protected:
  struct Outcome {
    DWORD status = 0xFFFFFFFF;
    std::string out, err;
  };

  // Starts the program with exactly this argument vector and environment,
  // its standard output and error in files.
  Outcome start(const std::vector<std::string>& argv, const std::vector<std::string>& environment) {
    std::string program = zt::TestBinDir() + "/../root/bin/qrprep";
    EXPECT_TRUE(std::filesystem::exists(program)) << program;
    HANDLE out = CreateFileA("stdout.txt", GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS, 0, nullptr);
    HANDLE err = CreateFileA("stderr.txt", GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS, 0, nullptr);
    zw::ChildStdio stdio;
    stdio.output = out;
    stdio.error = err;
    PROCESS_INFORMATION info{};
    Outcome o;
    if (zw::CreateProcessArgv(program, argv, &environment, sandbox().root(), stdio, &info)) {
      WaitForSingleObject(info.hProcess, INFINITE);
      GetExitCodeProcess(info.hProcess, &o.status);
      CloseHandle(info.hProcess);
      CloseHandle(info.hThread);
    } else {
      ADD_FAILURE() << "cannot start " << program;
    }
    CloseHandle(out);
    CloseHandle(err);
    o.out = read("stdout.txt");
    o.err = read("stderr.txt");
    return o;
  }
};

TEST_F(QrprepProgramTest, RunsFromThePassVectorWithoutBanner) {
  write("x.app", "#define F(a,b) a+b\nF(1,2)\n#include <a.h>\n");
  write("inc/a.h", "from_inc\n");
  std::vector<std::string> block = {" ",      " ",  " ",   " ",  " ",       " ",  " ",
                                    "-TVorn", "-I", "inc", "-o", "out.asm", "-$", "x.app"};
  Outcome o = start({"qrprep", "-z@"}, block);
  EXPECT_EQ(o.status, 0u) << o.err;
  EXPECT_EQ(o.err, "");
  EXPECT_EQ(o.out, "");
  EXPECT_EQ(read("out.asm"), "\r\n1+2\r\n\r\nfrom_inc\r\n");
}

TEST_F(QrprepProgramTest, ErrorsFailWithStatusTwoAndNoOutput) {
  std::string source = "#define X 1\n";
  for (int i = 0; i < 256; ++i) source += "#define X 2\n";
  write("x.app", source);
  Outcome o = start({"qrprep", "-V", "x.app"}, {});
  EXPECT_EQ(o.status, 2u) << "256 errors must not wrap to success";
  EXPECT_EQ(o.err.rfind("Vantori Unified Assembler PreProcessor (32) Version 2.0j\n", 0), 0u) << o.err;
  EXPECT_TRUE(Contains(o.err, "x.app 257: QRPREP-Error-214: Macro X redefined\n"));
  EXPECT_FALSE(exists("x.asm"));
}

TEST_F(QrprepProgramTest, UsageWithoutArguments) {
  Outcome o = start({"qrprep"}, {});
  EXPECT_EQ(o.status, 0u);
  EXPECT_EQ(o.out, "usage: qrprep [ options ] file.\n");
  EXPECT_EQ(o.err, "");
}

}  // namespace
}  // namespace qrprep_test
