// Typed memory access: values and their byte orders, 24-bit blocks,
// arrays, the suspended state and the range checks.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "dbgfunc/commands.h"
#include "fxbase_testing.h"
#include "oleaut/dispkit.h"
#include "fxfakeomftype.h"

namespace fxbasetest {
namespace {

using Bytes = std::vector<unsigned char>;

// Drives the typed memory calls of mem() against a fake target, checking the returned HRESULT
// together with the bytes left in the target and the notifications sent to the host. The fixture
// maps 0x1000 to 0x1FFF and sets a 64-byte cache page; a test whose result depends on byte order
// sets it on the target first. FrameCommand gives reads by program type a frame address to attach
// to. Suspend sends the debug event whose state 6 makes reads fail and keeps writes from the
// target.
class MemoryAccessTest : public FxBaseTest {
 protected:
  void SetUp() override {
    FxBaseTest::SetUp();
    mem().SetCachePageSize(64);
    ASSERT_EQ(Add("RAM", "0x1000", "0x1000", "eram"), S_OK);
  }
  // The event gets its state by reference, so code has to outlive the call. The VARIANT is filled
  // by hand and never cleared, which leaves ownership of the value with code.
  void Suspend(LONG state) {
    CComVariant code(state), empty;
    VARIANT reference;
    reference.vt = VT_BYREF | VT_VARIANT;
    reference.pvarVal = &code;
    mem().OnDebugEvent(0x2400, reference, empty);
  }
};

TEST_F(MemoryAccessTest, TwentyFourBitBlocksFollowTheByteOrder) {
  for (ULONG order : {1u, 0u}) {
    target().byteOrder = order;
    // Cleared in each pass, so that exactly one 0x2020 notification can be expected for the write.
    host().ClearNotifications();
    EXPECT_EQ(mem().WriteMemoryBlock(0x1100, 0, 3, 0x123456), S_OK);
    EXPECT_EQ(target().Peek(0x1100, 3), order ? (Bytes{0x56, 0x34, 0x12}) : (Bytes{0x12, 0x34, 0x56}));
    EXPECT_EQ(Notified(0x2020), (std::vector<long>{0x1100}));
    // Reading back must give 0x123456 in both passes, so a swap made on only one side of the round
    // trip would show here.
    LONG value = 0;
    EXPECT_EQ(mem().ReadMemoryBlock(0x1100, 0, 3, &value), S_OK);
    EXPECT_EQ(value, 0x123456);
  }
  host().ClearNotifications();
  const std::vector<unsigned char> before = target().Peek(0x1100, 5);
  // S_FALSE is a success code, so the exact value is compared; a SUCCEEDED test could not tell
  // this from a real write.
  EXPECT_EQ(mem().WriteMemoryBlock(0x1100, 0, 5, 1), S_FALSE);
  EXPECT_EQ(target().Peek(0x1100, 5), before) << "a size without a unit writes nothing";
  EXPECT_EQ(Notified(0x2020), (std::vector<long>{0x1100})) << "and is told for its five bytes";
  // Stops the test before back() is called on an empty list. The second value is the inclusive
  // end: 0x1100 + 5 - 1 = 0x1104.
  ASSERT_FALSE(host().Notifications().empty());
  EXPECT_EQ(host().Notifications().back().secondValue, 0x1104u);
}

// The execution command's selected frame, whose address a program type is
// attached at.
class FrameCommand : public zc::ComClass<FrameCommand, zo::DispatchImpl<IDispatch, FrameCommand>> {
 public:
  // The reference is counted before the pointer is handed out, since by COM rules the caller
  // releases it.
  HRESULT QueryInterfaceExtra(REFIID riid, void** ppv) {
    if (riid != pilothub::IID_IExecutionCommand) return E_NOINTERFACE;
    AddRef();
    *ppv = static_cast<IDispatch*>(this);
    return S_OK;
  }
  HRESULT GetCurrentFrameAddress(LONG* address) {
    *address = 0x4321;
    return S_OK;
  }
};
// The unnamed pointer only selects this overload by type. The table is a function static, built on
// the first call and shared by later ones.
const zo::DispatchTable& DispatchTableOf(FrameCommand*) {
  static const zo::DispatchTable table(
      "IExecutionCommand", pilothub::IID_IExecutionCommand,
      {zo::Method<&FrameCommand::GetCurrentFrameAddress, VT_I4 | VT_BYREF>("GetCurrentFrameAddress")});
  return table;
}

TEST_F(MemoryAccessTest, ProgramTypeHundredIsASigned24BitValue) {
  fxfake::OmfTypeRegistration registration;
  // Type 100 takes three bytes and type 7 takes four. Type 8 is left out on purpose of the later
  // write, which must fail for it.
  fxfake::FakeOmfType::Sizes() = {{100, 3}, {7, 4}};
  zc::ComPtr<zc::ComObject<FrameCommand>> frame = zc::MakeObject<FrameCommand>();
  manager().executionCommand = zc::ComPtr<IUnknown>(static_cast<IDispatch*>(frame.Get()));
  // Reset first, so that only a read made in this test can put 0x4321 there.
  fxfake::FakeOmfType::LastAddress() = 0;
  for (ULONG order : {1u, 0u}) {
    target().byteOrder = order;
    target().Poke(0x1200, order ? Bytes{0, 0, 0x80} : Bytes{0x80, 0, 0});
    LONG value = 0;
    // With 1 as second argument the last number is a program type, with 0 it is a plain size. The
    // same three bytes 0x800000 are therefore sign-extended here, 0x800000 - 0x1000000 = -8388608,
    // and stay positive in the plain read below.
    EXPECT_EQ(mem().ReadMemoryBlock(0x1200, 1, 100, &value), S_OK);
    EXPECT_EQ(value, -8388608);
    EXPECT_EQ(mem().ReadMemoryBlock(0x1200, 0, 3, &value), S_OK);
    EXPECT_EQ(value, 0x800000);
  }
  EXPECT_EQ(fxfake::FakeOmfType::LastAddress(), 0x4321) << "attached at the selected frame's address";
  // The loop ended with byteOrder 0, which is why 1.5, 0x3FC00000 as a single, is expected with
  // its high byte first.
  EXPECT_EQ(mem().WriteMemoryValue(0x1300, 1, 7, 1.5), S_OK);
  EXPECT_EQ(target().Peek(0x1300, 4), (Bytes{0x3F, 0xC0, 0, 0})) << "big-endian single";
  EXPECT_NE(mem().WriteMemoryValue(0x1300, 1, 8, 1.5), S_OK) << "unknown type number";
  // Drops the manager's reference so that it does not keep the frame object beyond this test.
  manager().executionCommand = nullptr;
}

TEST_F(MemoryAccessTest, DoubleHalvesAreExchangedFromItemOneThousandHex) {
  target().byteOrder = 1;
  const double value = 3.25;
  Bytes host(8);
  // The expected bytes start from the host's own layout, which matches byteOrder 1 on a
  // little-endian machine.
  std::memcpy(host.data(), &value, 8);
  for (SHORT item1 : {0x0FFF, 0x1000}) {
    manager().targetItem1 = item1;
    ASSERT_EQ(mem().WriteMemoryValue(0x1400, 0, 8, value), S_OK);
    Bytes want = host;
    // 3.25 is 0x400A000000000000, stored low byte first as 00 00 00 00 00 00 0A 40. From item
    // 0x1000 on, the halves change places and give 00 00 0A 40 00 00 00 00.
    if (item1 >= 0x1000) std::rotate(want.begin(), want.begin() + 4, want.end());
    EXPECT_EQ(target().Peek(0x1400, 8), want) << item1;
    double back = 0;
    EXPECT_EQ(mem().ReadMemoryValue(0x1400, 0, 8, &back), S_OK);
    EXPECT_EQ(back, value);
  }
  for (double v : {-2.5, 0.0, 1e-3}) {
    // Starts at 1 so that the 0.0 case proves the output was written.
    double back = 1;
    ASSERT_EQ(mem().WriteMemoryValue(0x1500, 0, 10, v), S_OK);
    EXPECT_EQ(mem().ReadMemoryValue(0x1500, 0, 10, &back), S_OK);
    EXPECT_EQ(back, v);
  }
  double none = 1;
  // Reading with 3 is a soft failure that still zeroes the output, while writing with it is a hard
  // one; 11 is refused as an argument.
  EXPECT_EQ(mem().ReadMemoryValue(0x1500, 0, 3, &none), S_FALSE);
  EXPECT_EQ(none, 0.0);
  EXPECT_EQ(mem().WriteMemoryValue(0x1500, 0, 3, 1.0), fxbase::kFailure);
  EXPECT_EQ(mem().ReadMemoryValue(0x1500, 0, 11, &none), E_INVALIDARG);
}

TEST_F(MemoryAccessTest, ArraysAndTheSuspendedState) {
  target().byteOrder = 1;
  target().Poke(0x1000, {1, 2, 3, 4});
  VARIANT out;
  VariantInit(&out);
  EXPECT_EQ(mem().ReadMemoryArray(0x1000, 0, 0, &out), E_INVALIDARG);
  EXPECT_EQ(out.vt, VT_EMPTY);
  ASSERT_EQ(mem().ReadMemoryArrayEx(0x1000, 2, 1, &out), S_OK);
  ASSERT_EQ(out.vt, VT_ARRAY | VT_UI2);
  LONG i = 1;
  USHORT second = 0;
  // Element 1 covers the bytes 3 and 4 at 0x1002, which read low byte first as 0x0403.
  SafeArrayGetElement(out.parray, &i, &second);
  EXPECT_EQ(second, 0x0403);
  VariantClear(&out);
  SAFEARRAY* array = SafeArrayCreateVector(VT_UI4, 0, 1);
  i = 0;
  ULONG value = 0xA1B2C3D4;
  SafeArrayPutElement(array, &i, &value);
  VARIANT data;
  // data only borrows the array: it is never cleared, and the array is freed once by
  // SafeArrayDestroy below.
  data.vt = VT_ARRAY | VT_UI4;
  data.parray = array;
  EXPECT_EQ(mem().WriteMemoryArray(0x1010, 2, data), S_OK);
  EXPECT_EQ(target().Peek(0x1010, 4), (Bytes{0xD4, 0xC3, 0xB2, 0xA1}));
  SafeArrayDestroy(array);
  Suspend(6);
  double d = 0;
  LONG block = 0;
  EXPECT_EQ(mem().ReadMemoryValue(0x1000, 0, 4, &d), static_cast<HRESULT>(0x80046200));
  EXPECT_EQ(mem().ReadMemoryBlock(0x1000, 0, 1, &block), static_cast<HRESULT>(0x80046200));
  // Unlike the reads, a write in this state reports S_OK, so only the target's unchanged byte 1
  // shows that nothing went out.
  EXPECT_EQ(mem().WriteMemoryBlock(0x1000, 0, 1, 0x77), S_OK);
  EXPECT_EQ(target().Peek(0x1000, 1), Bytes{1});
  Suspend(7);
}

// On a Kavel/C1 debug unit the security flag is raised for each value and
// block read, around the target's read, and lowered after it; writes leave
// it alone.
TEST_F(MemoryAccessTest, ValueAndBlockReadsRaiseTheKavelC1SecurityFlag) {
  target().kinds.insert(kTetherKavelC1BrixCommand);
  // Returns the matching log lines and empties the log, so each use sees only the calls made since
  // the one before.
  auto flagAndReads = [this] {
    std::vector<std::string> seen;
    for (const std::string& line : target().log)
      if (line.rfind("SetSecurityFlag", 0) == 0 || line.rfind("ReadMemory", 0) == 0) seen.push_back(line);
    target().log.clear();
    return seen;
  };
  target().log.clear();
  LONG block = 0;
  EXPECT_EQ(mem().ReadMemoryBlock(0x1000, 0, 2, &block), S_OK);
  EXPECT_EQ(flagAndReads(),
            (std::vector<std::string>{"SetSecurityFlag 1", "ReadMemory 0x1000 64 1", "SetSecurityFlag 0"}));
  DOUBLE value = 0;
  // The page is already cached, so no target read is expected, yet the flag is still raised and
  // lowered.
  EXPECT_EQ(mem().ReadMemoryValue(0x1000, 0, 4, &value), S_OK);
  EXPECT_EQ(flagAndReads(), (std::vector<std::string>{"SetSecurityFlag 1", "SetSecurityFlag 0"})) << "from the cache";
  EXPECT_EQ(mem().WriteMemoryBlock(0x1000, 0, 1, 5), S_OK);
  EXPECT_EQ(target().Count("SetSecurityFlag"), 0);
  target().kinds.erase(kTetherKavelC1BrixCommand);
  EXPECT_EQ(mem().ReadMemoryBlock(0x1000, 0, 2, &block), S_OK);
  EXPECT_EQ(target().Count("SetSecurityFlag"), 0) << "other targets";
}

TEST_F(MemoryAccessTest, AddressRangeChecks) {
  // S_OK means an unmapped part was found, and size is cut to it. 0xF80 to 0x107F has 0x80 bytes
  // below the map's start at 0x1000; a range wholly inside the map gives S_FALSE.
  LONG address = 0xF80, size = 0x100;
  EXPECT_EQ(mem().CheckAddressRange(&address, &size), S_OK);
  EXPECT_EQ(size, 0x80);
  address = 0x1000, size = 0x100;
  EXPECT_EQ(mem().CheckAddressRange(&address, &size), S_FALSE);
  size = 0;
  EXPECT_EQ(mem().CheckAddressRange(&address, &size), E_INVALIDARG);
  address = 0x1FF0, size = 0x20;
  EXPECT_EQ(mem().CheckAddressRange(&address, &size), S_OK);
  EXPECT_EQ(size, 0x10) << "the unmapped tail";
}

}  // namespace
}  // namespace fxbasetest
