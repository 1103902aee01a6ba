// The runner: load, reset, run, and the closing line.
#include "vornrun.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>

#include "engine_support.h"
#include "issengine/issengine.h"
#include "qrhex/qrhex.h"

namespace vornrun {

namespace {

// HALT, the stepper's refusal of an instruction and the two bus errors end
// a run; every other message kind leaves it going.
constexpr std::uint8_t kKindHalt = 34;
// The numbers are positions in kCatalogue and must follow it. Run asks this only after execution,
// to classify the log.
bool EndsRun(std::uint8_t kind) { return kind == kKindHalt || kind == 9 || kind == 16 || kind == 17; }

int Hex(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// The S3 data records of qrhex's 32-bit S-record output.
bool DataRecords(const std::string& text, std::vector<Block>& blocks) {
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.size() < 2 || line[0] != 'S' || line[1] != '3') continue;
    std::vector<std::uint8_t> raw;
    for (std::size_t i = 2; i + 1 < line.size(); i += 2) {
      int hi = Hex(line[i]), lo = Hex(line[i + 1]);
      if (hi < 0 || lo < 0) return false;
      raw.push_back(static_cast<std::uint8_t>(hi << 4 | lo));
    }
    // The raw bytes are a count, four address bytes, the data and a checksum, and the count covers
    // what follows it: with one data byte it is 6 and raw holds 7.
    if (raw.size() < 6 || raw[0] + 1u != raw.size()) return false;
    // The address is big-endian, so 00 00 10 00 gives 0x1000. The first byte is widened to
    // unsigned before the shift, as a value from 0x80 up would reach the sign bit of an int.
    Block b{static_cast<std::uint32_t>(raw[1]) << 24 | raw[2] << 16 | raw[3] << 8 | raw[4], {}};
    b.bytes.assign(raw.begin() + 5, raw.end() - 1);
    blocks.push_back(std::move(b));
  }
  return true;
}

iss::Register* FindRegister(iss::InstanceInfo& in, const char* name) {
  for (int i = 0; i < in.registerMap->getCount(); ++i)
    if (in.registerMap->get(i)->getName() == name) return in.registerMap->get(i);
  return nullptr;
}

// user is the Result that Run registers with the output function, so that object must outlive the
// simulator's calls.
void Collect(void* user, std::uint32_t number, const char* text) {
  static_cast<Result*>(user)->outputs.push_back({number, text ? text : ""});
}

std::string Hex6(std::uint32_t v) {
  char s[16];
  std::snprintf(s, sizeof s, "0x%06x", v);
  return s;
}

}  // namespace

bool LoadBlocks(const std::string& module, std::vector<Block>& blocks, std::string& why) {
  std::ifstream file(module, std::ios::binary);
  if (!file) {
    why = "load: cannot read \"" + module + "\"";
    return false;
  }
  const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  std::vector<qrhex::ConvertedFile> files;
  std::string messages;
  // The order matters: files.front() is read only once files is known not to be empty.
  if (qrhex::ConvertInMemory(bytes, {"-Fs32", "-$"}, files, messages) != 0 || files.empty() ||
      !DataRecords(files.front().bytes, blocks)) {
    const std::size_t own = messages.find("qrhex-");  // past the banner
    if (own != std::string::npos) messages.erase(0, own);
    while (!messages.empty() && (messages.back() == '\n' || messages.back() == '\r')) messages.pop_back();
    // The reason becomes part of the single closing line, so inner line breaks turn into spaces.
    for (char& c : messages)
      if (c == '\n') c = ' ';
    why = "load: \"" + module + "\" is not an absolute module" + (messages.empty() ? "" : ": " + messages);
    return false;
  }
  return true;
}

// The status starts as kLoadFailed, so an early return only has to fill in the line. Once
// connected, each way out must disconnect the simulator.
Result Run(const Options& options) {
  Result result;
  std::vector<Block> blocks;
  if (!LoadBlocks(options.module, blocks, result.line)) return result;
  iss::InstanceInfo* in = connectSimulator(options.part.c_str(), 0);
  if (!in) {
    result.line = "connect: no simulator for " + options.part + " (error " +
                  std::to_string(iss::ErrorStatus::getErrorCode()) + ") to run \"" + options.module + "\"";
    return result;
  }
  for (const Block& b : blocks) {
    // An empty block counts as outside, since it has no last byte to look up.
    bool inside = !b.bytes.empty() && in->memoryMap->findArea(b.address) &&
                  in->memoryMap->findArea(b.address + static_cast<std::uint32_t>(b.bytes.size()) - 1);
    if (!inside ||
        in->memoryMap->writeNoRestriction(b.address, b.bytes.data(), static_cast<int>(b.bytes.size())) != 0) {
      result.line = "load: \"" + options.module + "\" holds bytes at " + Hex6(b.address) + ", outside the memory of " +
                    options.part;
      disconnectSimulator();
      return result;
    }
  }
  // The collector is set and the cycle count reset before execution, so that the outputs and the
  // executed count belong to this run.
  in->output->setMessageFunction(&Collect, &result);
  in->programCounter->reset();
  in->executeCycle->reset();
  in->execution->executeStepAddress(options.steps, in->programCounter->read());

  // Everything needed from the simulator is copied into the result before it is disconnected.
  result.pc = in->programCounter->read();
  result.executed = in->executeCycle->getExecuteCount();
  for (const isstest::MessageRecord& m : isstest::ReadMessagePart(in->messageLog->getLog()))
    result.messages.push_back({m.pc, m.stamp, m.a, m.b, m.kind});
  iss::Register* hl = FindRegister(*in, "HL");
  // The low 16 bits are read as signed: 0xFFFF gives -1 and 0x7FFF gives 32767. Without an HL
  // register the value is 0.
  result.exitValue = static_cast<std::int16_t>(hl ? hl->read() & 0xFFFF : 0);
  disconnectSimulator();

  for (const OutputCall& o : result.outputs)
    if (o.number == 1) result.console += o.text + "\n";
  // The last ending message decides, so a log with kind 9 followed by 34 counts as a halt.
  const Message* last = nullptr;
  for (const Message& m : result.messages)
    if (EndsRun(m.kind)) last = &m;
  if (last && last->kind == kKindHalt) {
    result.status = kHalt;
    result.line = "halt: exit " + std::to_string(result.exitValue);
  } else if (last) {
    result.status = kStopped;
    result.line = FormatMessage(*last);
  } else if (result.executed >= options.steps) {
    // Tested after the messages, so a program that halts on its very last permitted step is still
    // reported as a halt.
    result.status = kBudget;
    result.line = "budget: " + std::to_string(options.steps) + " instructions, PC " + Hex6(result.pc);
  } else {
    result.status = kStopped;
    result.line = "stop: after " + std::to_string(result.executed) + " instructions, PC " + Hex6(result.pc);
  }
  return result;
}

// The exit status is the way the run ended, not the program's own exit value, which appears only
// in the closing line.
int Main(const std::vector<std::string>& args, std::FILE* out, std::FILE* err) {
  Options options;
  bool named = false;
  auto usage = [&](const std::string& why) {
    std::fprintf(err, "vornrun: %s\nusage: vornrun [--part <part>] [--steps <N>] <program.abs>\n", why.c_str());
    return static_cast<int>(kLoadFailed);
  };
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--part" || a == "--steps") {
      if (i + 1 >= args.size()) return usage(a + " needs a value");
      // The next argument is taken as the value even when it begins with a dash.
      const std::string& v = args[++i];
      if (a == "--part") {
        options.part = v;
        continue;
      }
      char* end = nullptr;
      // strtoull sets errno on overflow but does not clear it on success, so an old error would
      // spoil a good number.
      errno = 0;
      unsigned long long n = std::strtoull(v.c_str(), &end, 10);
      // strtoull accepts a minus sign and wraps, so "-18446744073709551615" would come out as 1
      // without the test for it. "12x" fails on the rest at end, and 4294967295 is the largest
      // count taken.
      if (v.empty() || v[0] == '-' || *end || errno || n == 0 || n > 0xFFFFFFFFull)
        return usage("bad step count \"" + v + "\"");
      options.steps = static_cast<std::uint32_t>(n);
    } else if (!a.empty() && a[0] == '-' && a != "-") {
      return usage("unknown option \"" + a + "\"");
    } else if (named) {
      return usage("one program only");
    } else {
      options.module = a;
      named = true;
    }
  }
  if (!named) return usage("no program");
  Result r = Run(options);
  std::fwrite(r.console.data(), 1, r.console.size(), out);
  // Flushed first, so that the console text comes before the closing line when both streams go to
  // the same place.
  std::fflush(out);
  std::fprintf(err, "%s\n", r.line.c_str());
  return r.status;
}

}  // namespace vornrun
