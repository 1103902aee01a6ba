// The kernel readers' way to the target over random memory: C type widths
// the program gives (any, also 0 and above 8), either byte order, the
// typed reads at addresses, the buffer decoders, table copies from RAM and
// from program-image sections with random places and sizes, and the RTOS
// number parsers and time text.  Inputs in the kernel images' text form
// are read by the Quor reader, by the i4 reader when they carry its log
// table and by the Vorn reader when they carry its count symbols.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "com/objbase.h"
#include "debuggerfakes/fakememory.h"
#include "fakeprogram.h"
#include "fuzzworld.h"
#include "numbers.h"
#include "objectlink.h"
#include "quorimage.h"
#include "quori4reader.h"
#include "quorreader.h"
#include "records.h"
#include "shell.h"
#include "targetaccess.h"
#include "ui/msgbox.h"
#include "vornreader.h"

namespace {

struct Input {
  const std::uint8_t* data;
  std::size_t size;
  std::size_t at = 0;
  std::uint8_t Byte() { return at < size ? data[at++] : 0; }
  std::uint32_t Word() {
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v = v << 8 | Byte();
    return v;
  }
};

// Every read of the kernel access interface, on a built reader.
void ReadEverything(COSsrv& reader, DWORD lastTask) {
  reader.IsKernelReady();
  CArray<DWORD, DWORD> ids;
  for (unsigned type = 0; type <= 15; ++type) reader.GetObjectIds(type, ids);
  for (DWORD t = 0; t <= lastTask; ++t) {
    CInfoTask task;
    CInfoRegisters registers;
    DWORD pc = 0;
    int used = 0;
    reader.ReadTask(t, task);
    reader.ReadTaskContext(t, registers);
    reader.ReadTaskPC(t, &pc);
    reader.ReadTaskStackUsage(t, &used);
    reader.GetTaskFunction(t, &pc);
  }
  CInfoTimeout timeouts;
  CInfoSemaphore semaphores;
  CInfoEventFlag flags;
  CInfoMailbox mailboxes;
  CInfoMsgBuffer buffers;
  CInfoDataQueue queues;
  CInfoMPF fixed;
  CInfoMPL variable;
  CInfoAlarm alarms;
  CInfoCyclic cyclics;
  CInfoHandler handlers;
  CInfoReadyQueue ready;
  DWORD time[3];
  int status = 0;
  reader.ReadTimeoutQueue(timeouts);
  reader.ReadSemaphores(semaphores);
  reader.ReadEventFlags(flags);
  reader.ReadMailboxes(mailboxes);
  reader.ReadMessageBuffers(buffers);
  reader.ReadDataQueues(queues);
  reader.GetTrackerArea();
  reader.ReadLogNext();
  for (unsigned type : {0u, 2u, 3u, 4u, 5u, 14u}) {
    LONG value = 0;
    for (DWORD index = 0; index <= 4; ++index) reader.GetTaskValue(type, index, &value);
  }
  reader.ReadFixedMemoryPools(fixed);
  reader.ReadVariableMemoryPools(variable);
  reader.ReadAlarmHandlers(alarms);
  reader.ReadCyclicHandlers(cyclics);
  reader.ReadInterruptHandlers(handlers);
  reader.ReadInterruptList(handlers);
  reader.ReadExceptionHandlers(handlers);
  reader.ReadInitializeHandlers(handlers);
  reader.ReadReadyQueue(ready);
  reader.ReadSystemTime(time);
  reader.ReadSystemStatus(&status);
  reader.ReadLogTimerCount(&status);
  reader.InvalidateObjectSet();
  reader.ReadSemaphores(semaphores);
}

// A Quor reader over the image.
template <class Reader>
void ReadQuorKernel() {
  Reader reader;
  if (reader.BuildObjectSet() == 1) ReadEverything(reader, 256);
}

// The register command's bank and the memory command's instruction
// lengths for the Vorn reader's vector slots, the lengths from the input.
class FuzzTarget : public dbgfake::FakeMemoryTarget {
 public:
  std::vector<SHORT> lengths;
  std::size_t next = 0;
  HRESULT GetCurrentMode(SHORT* value) override {
    if (value) *value = 0;
    return S_OK;
  }
  HRESULT GetInstructionLength(LONG, VARIANT, SHORT* length) override {
    const SHORT n = lengths.empty() ? 0 : lengths[next++ % lengths.size()];
    if (length) *length = n;
    return n > 0 ? S_OK : E_FAIL;
  }
};

// Every read of the Vorn reader over the image, with each vector table.
void ReadVornKernel(Input& in) {
  for (LONG vector : {0xFFFF00L, 0x8001L, 0x8000L, -1L}) {
    COSsrvVorn reader;
    reader.resetVectorAddress = [vector] { return vector; };
    reader.resetVectorValid = [] { return true; };
    if (reader.BuildObjectSet() != 1) return;
    ReadEverything(reader, 20);
    osmo::Time48 ms = COSsrvVorn::TicksToMilliseconds(in.Word(), in.Word(), in.Word(), in.Word(), in.Word());
    (void)ms;
    reader.ReleaseObjectSet();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The registry the readers look in is the private folder's.
  static const bool initialised = [] {
    fuzz::world();
    return SUCCEEDED(CoInitialize(nullptr));
  }();
  (void)initialised;
  Input in{data, size};
  auto target = zc::MakeObject<FuzzTarget>();
  target->keepLog = false;
  ovtest::FakeProgram program;
  osmo::Shell().manager = target.Get();
  osmo::Shell().memory = target.Get();
  osmo::Shell().registers = target.Get();
  osmo::ObjectLink().Bind(static_cast<IDispatch*>(program.omf.Get()));

  if (size > 6 && std::string(reinterpret_cast<const char*>(data), 6) == "order ") {
    ovtest::QuorImage image;
    if (image.Load(std::string(reinterpret_cast<const char*>(data), size))) {
      image.Apply(*target, program);
      // Reports of the readers are not asked for here.
      osmo::Shell().env.targetFlags = 0x10;
      // The lengths from the image's last bytes (the text's end).
      for (std::size_t i = 0; i < 4 && i < size; ++i)
        target->lengths.push_back(static_cast<SHORT>(data[size - 1 - i] % 6));
      if (image.symbols.count("TASKNO"))
        ReadVornKernel(in);
      else if (image.symbols.count("_Osmo_Rlog"))
        ReadQuorKernel<COSsrvQuori4>();
      else
        ReadQuorKernel<COSsrvQuor>();
    }
    zui::ClearMessageBoxes();
    osmo::ObjectLink().Release();
    osmo::Shell() = osmo::ShellState();
    return 0;
  }
  target->bigEndian = in.Byte() & 1;
  static const char* const kTypes[] = {"short int",     "unsigned short", "unsigned int",
                                       "unsigned long", "char",           "unsigned char"};
  for (const char* type : kTypes) program.typeSizes[type] = static_cast<LONG>(in.Byte() % 20) - 2;
  const std::uint8_t rom = in.Byte();
  target->mapped = {{0x1000, 0x1FFF}, {0x8000, 0x80FF}};
  target->mappingToken = 5;
  if (rom & 1) target->romTokens = {5};
  program.sectionKind = rom & 2 ? 4 : 1;
  const int sections = in.Byte() % 4;
  for (int i = 0; i < sections; ++i) {
    const std::uint32_t start = 0x8000 + in.Byte();
    std::vector<std::uint8_t> bytes(in.Byte() % 64);
    for (auto& b : bytes) b = in.Byte();
    program.sections.push_back({start, bytes});
  }
  std::vector<std::uint8_t> memory;
  for (int i = 0; i < 64; ++i) memory.push_back(in.Byte());
  target->Poke(0x1000, memory);

  for (int i = 0; i < 8; ++i) {
    const DWORD address = (in.Byte() & 1 ? 0x8000u : 0x1000u) + in.Byte();
    WORD u16 = 0;
    DWORD u32 = 0;
    short s16 = 0;
    char c = 0;
    BYTE b = 0;
    BYTE buffer[8] = {};
    for (BYTE& k : buffer) k = in.Byte();
    // The typed reads at the address, then the decoders of a host copy.
    const BOOL answers[] = {ReadTargetUShortAt(address, &u16), ReadTargetUIntAt(address, &u32),
                            ReadTargetULongAt(address, &u32),  ReadTargetChar(address, &c),
                            ReadTargetUChar(address, &b),      ReadTargetShort(buffer, &s16),
                            ReadTargetUShort(buffer, &u16),    ReadTarget24Bit(buffer, &u32),
                            ReadTargetUInt(buffer, &u32),      ReadTargetULong(buffer, &u32)};
    (void)answers;
    const int count = in.Byte() % 48;
    const int unit = 1 << (in.Byte() % 3);
    std::vector<BYTE> table(static_cast<std::size_t>(count * unit) + 1);
    ReadTargetMemory(address, count, table.data(), unit);
    std::vector<BYTE> image(in.Byte() % 80 + 1);
    osmo::ObjectLink().ReadProgramImage(0x8000 + in.Byte(), static_cast<DWORD>(image.size()), image.data());
  }

  const std::string text(reinterpret_cast<const char*>(data + in.at), size - std::min(size, in.at));
  LONG signedValue = 0;
  DWORD unsignedValue = 0;
  osmo::ParseSignedNumber(text.c_str(), signedValue);
  osmo::ParseUnsignedNumber(text.c_str(), unsignedValue);
  std::string time;
  osmo::FormatTime48({in.Word(), in.Word(), in.Word()}, time);
  osmo::AddTime48({in.Word(), in.Word(), in.Word()}, {in.Word(), in.Word(), in.Word()});

  osmo::ObjectLink().Release();
  osmo::Shell() = osmo::ShellState();
  return 0;
}
