// Replays inputs of the intermediate-text fuzz target: each must be read to
// its end or refused with a message, without a crash or a hang.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

int Replay(const std::string& input) {
  return LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(input.data()), input.size());
}

TEST(QrgenTextFuzzReplay, AwkwardTextsEndCleanly) {
  const std::string head = "FILE,C:\\a.c\n";
  const std::string inputs[] = {
      "",
      std::string("\x00", 1),
      "\x01" + head,
      "\x00" + head + "\n",
      "\x00" + head + "{,1\n",
      "\x00" + head + "{,1\nBEGIN,f\n",
      "\x05" + head + "{,1\nBEGIN,f\n\t64,x,\"f\",c,1,3\n\t,\"a\"\n",
      "\x00" + head + "=,T1,T2,T3\n",
      "\x00" + head + "{,1\n=,*,*,*\n},1\n",
      "\x00" + head + "{,1\nTRUE,T1,,L1\n},1\n",
      "\x00" + head + "{,1\n<,#1,#2,T1\n},1\n",
      "\x08" + head + "{,1\n=,S9,#1\n},1\n",
      "\x00" + head + "\t64,s,\"S\",4,3\n\t,\"a\",6,0\n",
      "\x00" + head + "\t64,a,64,1,2\n",
      "\x00" + head + "\t64,t,\"x\",64\n",
      "\x01" + head + "\t@_x,\"x\",6,4,0,3,1\n\t,r",
      "\x01" + head + "\tS1,\"\",6,5,0,3,1\n\t,Z\"",
      "\x00" + head + "\tN,9,x\n\tN,1\n\tN,1,a,z,q\n",
      "\x00" + head + "{,1\nCARG,#D1e999999\nCARG,#X" + std::string(40, '1') + "\n},1\n",
      "\x00" + head + "{,1\nCARG,GQ1\nCARG,GC\nCARG,GF\n},1\n",
      "\x04" + head + "{,1\n\tT1,9\n\tT2,9\n<,T1,#D0,T2\nFALSE,T2,,L1\n},1\n",
      "\x00" + head + "\t64,x,\"f\",c,1,-1\n\t64,x,\"f\",q,1,0\n",
      "\x00" + head + "{,99999999999999999999\n},1,\n}\n",
      "\x05" + head + "{,1\nBEGIN,f\n\t64,x,\"f\",c,6," + std::string(40, '8') + "1\n\t,\"a\",6,1\n",
      "\x05" + head + "{,1\nBEGIN,f\n\t64,x,\"f\",c,6,100\n\t,\"a\",6,1\n",
      "\x00" + head + "\t64,a,6,2147483647,1\n",
      "\x00" + head + "\t64,s,\"S\",2,2147483647\n\t,\"a\",6,0\n",
  };
  for (const std::string& input : inputs) EXPECT_EQ(0, Replay(input)) << input.substr(1, 60);
}

}  // namespace
