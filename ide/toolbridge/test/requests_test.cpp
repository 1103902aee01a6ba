// A connected tool's requests on target memory, registers, program
// symbols and execution, answered through the IDE's windows and services.
#include <gtest/gtest.h>

#include "world.h"

namespace tbtest {
namespace {

// In the requests below the words after the header come first, then the texts. Z() closes a text
// with its NUL, so a plain string stands for a packet whose text is not closed.
class ToolBridgeRequests : public ToolBridgeWorld {};

TEST_F(ToolBridgeRequests, MemoryIsReadAndWrittenInTheRequestedSizeAndBadSizesOrTextsAreRefused) {
  LocalTool& tool = Tool();
  // The lowest address holds the lowest byte, so 78 56 34 12 has to come back as 0x12345678.
  ram_[0x10] = 0x78, ram_[0x11] = 0x56, ram_[0x12] = 0x34, ram_[0x13] = 0x12;
  Bytes a = Ask(tool, toolbridge::CMD_GET_MEM, {0x10, 4});
  ASSERT_FALSE(a.empty());
  EXPECT_EQ(AnswerText(a), "0x12345678");
  // Twenty-one bytes frame any text answer: header, result and NUL. The ten are the characters of
  // "0x12345678".
  EXPECT_EQ(Word(a, 0), 21u + 10u);
  EXPECT_EQ(Word(a, 12), 0x55u) << "the request's number";

  // The packet is well formed but 3 is no accepted size, so the error is 8138 and not the length
  // error 8142 that a packet without its size word gets below.
  a = Ask(tool, toolbridge::CMD_GET_MEM, {0x10, 3});
  EXPECT_TRUE(IsError(a));
  EXPECT_EQ(LastLine(), Line("E-201-1008:", 8138));
  // Counted after the error above has printed its line, so an equal count later shows that the
  // refused read printed none.
  const std::size_t lines = output_.lines.size();
  refuseRead_ = 0x20;
  a = Ask(tool, toolbridge::CMD_GET_MEM, {0x20, 2});
  EXPECT_TRUE(IsError(a)) << "the memory service refused";
  EXPECT_EQ(output_.lines.size(), lines) << "nothing printed";
  a = Ask(tool, toolbridge::CMD_GET_MEM, {0x10});
  EXPECT_TRUE(IsError(a));
  EXPECT_EQ(LastLine(), Line("E-201-1012:", 8142));

  struct Case {
    std::uint32_t size;
    std::string text;
    bool refused;
    std::string modify;
  };
  // One byte takes at most two digits, so "0x100" is too long for it. "FF" has no prefix, "0x1G"
  // has a wrong digit, and in the fourth case the size is at fault. The address 0x40 appears in
  // the log as decimal 64.
  for (const Case& c :
       {Case{1, "0x100", true, ""}, Case{1, "FF", true, ""}, Case{1, "0x1G", true, ""}, Case{3, "0x12", true, ""},
        Case{1, "0xFF", false, "Modify I4:64 '0xFF' I2:1"}, Case{2, "0x1234", false, "Modify I4:64 '0x1234' I2:2"}}) {
    // Emptied for each case, so an empty log after a refusal proves that nothing was written.
    memoryLog_.clear();
    a = Ask(tool, toolbridge::CMD_SET_MEM, {0x40, c.size}, Z(c.text));
    EXPECT_EQ(IsError(a), c.refused) << c.text;
    if (c.refused) {
      EXPECT_EQ(LastLine(), Line("E-201-1008:", 8138)) << c.text;
      EXPECT_TRUE(memoryLog_.empty()) << c.text;
    } else {
      EXPECT_EQ(a.size(), 20u) << "the plain answer";
      EXPECT_EQ(memoryLog_, std::vector<std::string>{c.modify});
    }
  }
  a = Ask(tool, toolbridge::CMD_SET_MEM, {0x40, 1}, "0xFF");
  EXPECT_TRUE(IsError(a)) << "a value text without its NUL";
}

TEST_F(ToolBridgeRequests, RegistersAreReadInRequestOrderAndCountsAndTextsMustMatch) {
  LocalTool& tool = Tool();
  registers_ = {{"PC", 0x1000}, {"SP", 0xFF00}};
  // The words are the number of names and an index. The index 0xFFFFFFFF reaches the register
  // window as an omitted argument, while the 2 further down is passed on.
  Bytes a = Ask(tool, toolbridge::CMD_GET_REG, {2, 0xFFFFFFFF}, Z("SP\nPC"));
  EXPECT_EQ(AnswerText(a), "0xFF00\n0x1000");
  EXPECT_EQ(registerLog_, (std::vector<std::string>{"'SP' missing", "'PC' missing"})) << "index -1 is left out";
  registerLog_.clear();
  Ask(tool, toolbridge::CMD_GET_REG, {1, 2}, Z("PC"));
  EXPECT_EQ(registerLog_, std::vector<std::string>{"'PC' I4:2"});

  // The count says 3, but the empty piece between the line breaks is no name, so only two are left
  // and the request is refused.
  a = Ask(tool, toolbridge::CMD_GET_REG, {3, 0xFFFFFFFF}, Z("PC\n\nSP"));
  EXPECT_TRUE(IsError(a)) << "two names after the empty piece";
  EXPECT_EQ(LastLine(), Line("E-201-1008:", 8138));
  a = Ask(tool, toolbridge::CMD_GET_REG, {1, 0xFFFFFFFF}, Z("R9"));
  EXPECT_TRUE(IsError(a)) << "the register window refused";

  registerLog_.clear();
  // Names and values are two texts one after the other, each with its own NUL. They are paired by
  // position, so PC gets 0x2000 and SP gets 0x10.
  a = Ask(tool, toolbridge::CMD_SET_REG, {2, 0xFFFFFFFF}, Z("PC\nSP") + Z("0x2000\n0x10"));
  EXPECT_EQ(a.size(), 20u);
  EXPECT_EQ(registers_["PC"], 0x2000u);
  EXPECT_EQ(registers_["SP"], 0x10u);
  a = Ask(tool, toolbridge::CMD_SET_REG, {1, 0xFFFFFFFF}, Z("PC") + "0x3000");
  EXPECT_TRUE(IsError(a));
  EXPECT_EQ(LastLine(), Line("E-201-1012:", 8142)) << "the values without their NUL";
  a = Ask(tool, toolbridge::CMD_SET_REG, {1, 0xFFFFFFFF}, Z("PC") + Z("12"));
  EXPECT_EQ(LastLine(), Line("E-201-1008:", 8138)) << "a value shorter than 3 characters";
  // Still the value of the accepted request, so neither refused one reached the register.
  EXPECT_EQ(registers_["PC"], 0x2000u);
}

TEST_F(ToolBridgeRequests, SymbolsAreReadAndWrittenByTheirElementSizeInAddressOrder) {
  LocalTool& tool = Tool();
  // An element of table is 2 bytes wide, so table[2] lies at 0x300 + 2 * 2 = 0x304 and table[1] at
  // 0x302.
  symbols_ = {{"counter", {0x100, 2}},
              {"big", {0x200, 8}},
              {"table", {0x300, 8, 3}},
              {"tri", {0x400, 3}},
              {"none", {0x500, 8, -1}}};
  ram_[0x100] = 0x34, ram_[0x101] = 0x12;
  for (std::uint32_t i = 0; i < 8; ++i) ram_[0x200 + i] = static_cast<std::uint8_t>(i + 1);
  ram_[0x304] = 0xCD, ram_[0x305] = 0xAB;
  Bytes a = Ask(tool, toolbridge::CMD_GET_SYM, {3}, Z("counter\nbig\ntable[2]"));
  // The 2-byte symbols are read as numbers with the low byte first, so 34 12 gives 0x1234. The
  // 8-byte one is written out byte by byte from its lowest address.
  EXPECT_EQ(AnswerText(a), "0x1234\n0x0102030405060708\n0xABCD");
  a = Ask(tool, toolbridge::CMD_GET_SYM, {1}, Z("table"));
  // Zeros are kept here: two bytes give four digits even when the value is 0.
  EXPECT_EQ(AnswerText(a), "0x0000") << "the name alone is the first element";
  memoryLog_.clear();
  // Three bytes are no size the memory service is asked for at once, so the symbol is read as
  // three single bytes from 0x400, which is decimal 1024.
  Ask(tool, toolbridge::CMD_GET_SYM, {1}, Z("tri"));
  EXPECT_EQ(memoryLog_,
            (std::vector<std::string>{"ReadValue I4:1024 I2:1", "ReadValue I4:1025 I2:1", "ReadValue I4:1026 I2:1"}));
  a = Ask(tool, toolbridge::CMD_GET_SYM, {1}, Z("none"));
  EXPECT_TRUE(IsError(a)) << "an array without elements has no size";
  EXPECT_EQ(LastLine(), "E-201-1055:" + Text(8152) + "none");
  // The request announces two names but brings one.
  a = Ask(tool, toolbridge::CMD_GET_SYM, {2}, Z("counter"));
  EXPECT_EQ(LastLine(), Line("E-201-1008:", 8138));

  for (const char* text : {"0xABCDEF", "0xabcdef"}) {
    // Cleared in each round, so the bytes found afterwards come from this spelling of the digits
    // and not from the round before.
    ram_[0x400] = ram_[0x401] = ram_[0x402] = 0;
    a = Ask(tool, toolbridge::CMD_SET_SYM, {1}, Z("tri") + Z(text));
    EXPECT_EQ(a.size(), 20u) << text;
    // The first pair of digits goes to the lowest address, the same order in which such a symbol
    // is read.
    EXPECT_EQ(Ram(0x400), 0xAB) << text;
    EXPECT_EQ(Ram(0x401), 0xCD) << text;
    EXPECT_EQ(Ram(0x402), 0xEF) << text;
  }
  a = Ask(tool, toolbridge::CMD_SET_SYM, {1}, Z("tri") + Z("ABCDEF"));
  EXPECT_TRUE(IsError(a));
  EXPECT_EQ(LastLine(), Line("E-201-1008:", 8138));
  // Fewer digits than the symbol has bytes: only the bytes given.
  memoryLog_.clear();
  a = Ask(tool, toolbridge::CMD_SET_SYM, {1}, Z("tri") + Z("0x1"));
  EXPECT_EQ(a.size(), 20u);
  EXPECT_EQ(memoryLog_, std::vector<std::string>{"Modify I4:1024 '0x1' I2:1"});
  // Left over from the loop above, which shows that the short value touched only the first byte.
  EXPECT_EQ(Ram(0x401), 0xCD);
  a = Ask(tool, toolbridge::CMD_SET_SYM, {2}, Z("counter\ntable[1]") + Z("0x4321\n0x77"));
  // A 2-byte symbol is written as a number, so 0x4321 puts 0x21 at the lower address.
  EXPECT_EQ(Ram(0x100), 0x21);
  EXPECT_EQ(Ram(0x101), 0x43);
  EXPECT_EQ(Ram(0x302), 0x77);
  a = Ask(tool, toolbridge::CMD_SET_SYM, {1}, Z("nosuch") + Z("0x1"));
  EXPECT_EQ(LastLine(), "E-201-1056:" + Text(8167) + "nosuch");
}

TEST_F(ToolBridgeRequests, TheSymbolListHasOneLinePerVariableOrFunction) {
  LocalTool& tool = Tool();
  Bytes a = Ask(tool, toolbridge::CMD_GET_SYMBOL_LIST, {0});
  // The number of lines sits at offset 20, after the result, and the text starts at 24. An empty
  // list is therefore 24 bytes and a NUL.
  ASSERT_EQ(a.size(), 25u) << "no variables: 0 lines and an empty text";
  EXPECT_EQ(Word(a, 20), 0u);
  EXPECT_EQ(a.back(), 0);
  symbols_ = {{"counter", {0x100, 2}}, {"table", {0x300, 8, 3}}};
  a = Ask(tool, toolbridge::CMD_GET_SYMBOL_LIST, {0});
  EXPECT_EQ(Word(a, 20), 2u);
  // The size given for table is that of one element, 0x2, and not the 8 bytes of the whole.
  EXPECT_EQ(AnswerText(a, 24), "counter,0x100,0x2\ntable,0x300,0x2");
  EXPECT_EQ(Word(a, 0), a.size());
  // The source file supplies the function names, and address and size come from a second table. A
  // function's line is file, name, address and size.
  sources_ = {{"main.c", {"main", "tick"}}};
  functions_ = {{"main", {0x1000, 0x40}}, {"tick", {0x1040, 0x12}}};
  a = Ask(tool, toolbridge::CMD_GET_SYMBOL_LIST, {1});
  EXPECT_EQ(AnswerText(a, 24), "main.c,main,0x1000,0x40\nmain.c,tick,0x1040,0x12");
  a = Ask(tool, toolbridge::CMD_GET_SYMBOL_LIST, {2});
  EXPECT_TRUE(IsError(a));
  EXPECT_EQ(LastLine(), Line("E-201-1008:", 8138));
  // The name stays in its source file but has no address any more. The whole list is then refused
  // instead of leaving the function out.
  functions_.erase("tick");
  a = Ask(tool, toolbridge::CMD_GET_SYMBOL_LIST, {1});
  EXPECT_TRUE(IsError(a));
  EXPECT_EQ(LastLine(), "E-201-1054:The address of tick is not available.");
}

TEST_F(ToolBridgeRequests, ExecutionRequestsCallTheDebuggerAndCountsAreReadOnlyInsideThePacket) {
  LocalTool& tool = Tool();
  // Only the low 16 bits are the count: 0x00010003 steps 3 times, and 0xFFFF0002 below steps
  // twice.
  Bytes a = Ask(tool, toolbridge::CMD_STEP, {0x00010003});
  EXPECT_EQ(a.size(), 20u);
  Ask(tool, toolbridge::CMD_STEPI, {0xFFFF0002});
  // Go needs no words of its own, and six extra ones do not make it fail.
  Ask(tool, toolbridge::CMD_GO, {0, 0, 0, 0, 0, 0});
  Ask(tool, toolbridge::CMD_STOP);
  Ask(tool, toolbridge::CMD_STEP_OUT);
  // No count is sent here, and the debugger is asked for one step.
  Ask(tool, toolbridge::CMD_STEP_OVER);
  Ask(tool, toolbridge::CMD_RESET_GO);
  Ask(tool, toolbridge::CMD_RESET);
  EXPECT_EQ(debugger_.log, (std::vector<std::string>{"Step I2:3", "Stepi I2:2", "Go", "Stop", "Finish", "Next I2:1",
                                                     "ResetGo", "Reset"}));
  a = Ask(tool, toolbridge::CMD_STEP);
  EXPECT_TRUE(IsError(a)) << "a step without its count";
  EXPECT_EQ(LastLine(), Line("E-201-1012:", 8142));
  // Still the eight calls from above, so the step without a count did not reach the debugger.
  EXPECT_EQ(debugger_.log.size(), 8u);
  const std::size_t lines = output_.lines.size();
  debugger_.answer = E_FAIL;
  a = Ask(tool, toolbridge::CMD_GO);
  EXPECT_TRUE(IsError(a));
  EXPECT_EQ(output_.lines.size(), lines) << "an execution failure is answered, not printed";
}

TEST_F(ToolBridgeRequests, GoldenRequestsGetTheGoldenAnswers) {
  LocalTool& tool = Tool();
  symbols_ = {{"counter", {0x100, 2}}};
  ram_[0x100] = 0x34, ram_[0x101] = 0x12;
  ram_[0x10] = 0x78, ram_[0x11] = 0x56, ram_[0x12] = 0x34, ram_[0x13] = 0x12;
  registers_ = {{"PC", 0x1000}, {"SP", 0xFF00}};
  struct Case {
    const char* request;
    const char* answer;  // a golden, or null for the plain answer, "error" for the error answer
  };
  for (const Case& c : {Case{"get_mem.hex", "get_mem_answer.hex"}, Case{"get_sym.hex", "get_sym_answer.hex"},
                        Case{"get_symbol_list.hex", "get_symbol_list_answer.hex"},
                        Case{"function_break.hex", "function_break_answer.hex"}, Case{"set_mem.hex", nullptr},
                        Case{"set_sym.hex", nullptr}, Case{"step.hex", nullptr}, Case{"go_40.hex", nullptr},
                        Case{"break_status.hex", nullptr}, Case{"set_reg_no_values.hex", "error"},
                        Case{"step_16.hex", "error"}, Case{"add_io_write_36.hex", "error"}}) {
    // Added only now, because the golden symbol list answered earlier in this loop has to contain
    // counter alone.
    if (std::string(c.request) == "set_sym.hex") symbols_["tri"] = {0x400, 3};
    const Bytes request = Golden(c.request, tool.hwnd);
    const std::size_t before = tool.received.size();
    Deliver(tool.hwnd, request);
    ASSERT_EQ(tool.received.size(), before + 1) << c.request;
    const Bytes& got = tool.received.back();
    if (!c.answer) {
      // The plain answer is the header with the frame as window, the request's own command and
      // number, and a result of 0.
      EXPECT_EQ(got, Packet(frame_, Word(request, 8), Word(request, 12), {0})) << c.request;
    } else if (std::string(c.answer) == "error") {
      EXPECT_TRUE(IsError(got)) << c.request;
      EXPECT_EQ(LastLine(), Line("E-201-1012:", 8142)) << c.request;
    } else {
      // The request was filled in with the tool's window, but the answer carries the frame's.
      EXPECT_EQ(got, Golden(c.answer, frame_)) << c.request;
    }
  }
  // The plain answers do not show what was written, so the memory is checked for the effect of
  // set_mem and set_sym.
  EXPECT_EQ(Ram(0x40), 0xFF);
  EXPECT_EQ(Ram(0x402), 0xEF);
  // Exactly one step and one go: the refused step_16.hex left no call behind.
  EXPECT_EQ(debugger_.log, (std::vector<std::string>{"Step I2:3", "Go"}));
  // Delivered after the loop because its answer is compared as text, with SP before PC as the
  // request names them.
  Deliver(tool.hwnd, Golden("get_reg.hex", tool.hwnd));
  EXPECT_EQ(AnswerText(tool.received.back()), "0xFF00\n0x1000");
}

}  // namespace
}  // namespace tbtest
