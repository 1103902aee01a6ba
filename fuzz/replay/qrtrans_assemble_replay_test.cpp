// Replays inputs of the whole-assembly fuzz target: each runs to an exit
// status without a crash or a hang.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

int ReplayAssembly(const std::string& input) {
  return LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(input.data()), input.size());
}

TEST(QrtransAssembleFuzzReplay, AwkwardSourcesEndCleanly) {
  const std::string inputs[] = {
      std::string("\x05", 1),
      "\x07p SECTION CODE\n DB " + std::string(300, '(') + "1\n",
      "\x05p SECTION CODE ALIGN=,0x800000\n DB 1\nl DB 2\n DFB 0x7FFFFFFF,1\n END\n",
      "\x01p SECTION CODE ABS=0xFFFFFF\n DSL 0x7FFFFFFF\n DB 1\n ORG 0\n END\n",
      "\x05 FILE \"a\",0,0,0\n FILE \"b\",0,0,0\n FILE \"a\",0,0,0\n FILE \"a\",0,0,0\n LINE \"\",-1,0,0\n",
      "\x05 SYMBOL_T 50,S,\"s\",4,1,\"m\",17\n SYMBOL_T 51,x9fn,\"f\",17,1,\"p\",33,0\n SYMBOL_T "
      "52,N,\"e\",3,1,\"a\",1,0\n",
      "\x05 SYMBOL_T 60,Z,1,10,2,0,3,0,0,4\n SYMBOL_T 61,gs,0,3\n SYMBOL_T 62,zz\n",
      "\x13p SECTION DATA\n EXTERN e\n DL e:8, e>>40, e<<33, -e, ~e, e%2, SIZEOF q, STARTOF p\n DW $\n END\n",
      "\x01 $SAVE\n $SAVE\n $SAVE\n $SAVE\n $SAVE\n $SAVE\n $SAVE\n $SAVE\n $SAVE\n $EJECT\n $TITLE \"t\"\n",
      "\x03p SECTION CODE\nl:\n J l\n JR l\n LD A,(XIX+l)\n DB l-$, $-l\n PUBLIC l, p, $\n EXTERN l\n END\n",
  };
  for (const std::string& input : inputs) EXPECT_EQ(0, ReplayAssembly(input)) << input.substr(0, 40);
}

}  // namespace
