// The option strings the Vorn compile page and section dialog store are
// accepted by the compiler driver's option check.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "oleaut/bstr.h"
#include "optionlist.h"
#include "optiontable.h"
#include "qrpassrun/qrpassrun.h"
#include "testkit/sandbox.h"

namespace {

class DriverAccepts : public zt::SandboxTest {
 protected:
  // CheckOption over the composed text and " -C abcdefg.c": the code and
  // the subject of the message.
  std::pair<int, std::string> Check(const std::string& options) {
    settings::CProjOPtString list(settings::VornCompilerTable());
    list.SetCpuKind("Vorn");
    list.ParseEx(options.c_str(), FALSE);
    CString composed;
    list.Compose(composed);
    std::istringstream words(composed.str() + " -C abcdefg.c");
    std::vector<std::string> args;
    for (std::string word; words >> word;) args.push_back(word);
    std::vector<char*> argv;
    for (std::string& word : args) argv.push_back(word.data());
    BSTR message = nullptr;
    const std::string home = sandbox().root();
    const int code = CheckOption(argv.data(), static_cast<int>(argv.size()), home.c_str(), nullptr, &message, 0x10002);
    std::string subject = zo::AnsiFromBstr(message);
    SysFreeString(message);
    return {code, subject};
  }
};

TEST_F(DriverAccepts, EveryOptionOfTheVornCompilePageAndSectionDialog) {
  const char* const options[] = {
      "-w0",     "-w3",         "-O0",        "-O3",       "-g",       "-H",        "-J",        "-Xub",     "-Xuc",
      "-Xw",     "-A",          "-Xc",        "-Xr",       "-Xp1",     "-Xp2",      "-Xs",       "-XD1",     "-XA1",
      "-XC1",    "-ZTnear",     "-ZTfar",     "-ZDtiny",   "-ZDnear",  "-ZDfar",    "-ZAtiny",   "-ZAfar",   "-ZCnear",
      "-ZCfar",  "-Ztseg,near", "-Ztseg,far", "-Zdd,tiny", "-Zdd,far", "-Zaa,near", "-Zcc,near", "-Zcc,far", "-Ziio2",
      "-Zxnear", "-XF",         "-l",         "-lx",       "-DX",      "-DX=1,Y",   "-UY",       "-u",       "-Iinc",
      "-XS",     "-Nb0",        "-Nb3",       "-XE",       "-Xec",     "-Xns"};
  for (const char* option : options) EXPECT_EQ(Check(option), std::make_pair(0, std::string())) << option;
  // "-A" and "-Xec" exclude each other: the driver ignores the later one
  // (warning 521), so the full combination takes "-Xec" alone.
  EXPECT_EQ(Check("-A -Xec").first, 1026);
  EXPECT_EQ(Check("-H -w2 -O2 -g -J -Xub -Xuc -Xw -Xr -Xp2 -Xs -XD1 -XA1 -XC1 -ZTnear -ZDtiny -ZAnear -ZCfar "
                  "-Zxfar -Ziio2 -l -lx -DX -UY -u -Iinc -XS -Nb1 -XE -Xec -Xns"),
            std::make_pair(0, std::string()));
}

}  // namespace
