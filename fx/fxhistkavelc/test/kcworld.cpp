/*
 * Builds raw 28-byte trace frames and drives the trace function object over fakes, so that a test
 * can set frames, upload them and read the record lines back as plain strings. SetFrames fills the
 * target double's memory, and Upload then makes the object take it in. TheTraceFunction hands
 * every test the same object, which is why SetUp and TearDown both call Terminate on it.
 */
#include "kcworld.h"

namespace fxhistkc {

namespace {
// Least significant byte first: 0x12345678 written at 12 puts 0x78 in b[12] and 0x12 in b[15]. The
// vector is not grown, so at + bytes must stay within it.
void KcPut(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) b[at + std::size_t(i)] = std::uint8_t(v >> (8 * i));
}
}  // namespace

std::vector<std::uint8_t> KcFrame::Bytes() const {
  std::vector<std::uint8_t> b(28, 0);
  KcPut(b, 0, tag, 4);
  std::uint32_t flags = 0;
  // The order of this list is the bit layout: pcValid becomes 0x1 and dbus1 0x200. A default
  // KcFrame, with address and data valid, gives 0x6.
  const bool bits[] = {pcValid, addressValid, dataValid, trigger, execute, fetch, read, write, dbus0, dbus1};
  for (int i = 0; i < 10; ++i)
    if (bits[i]) flags |= 1u << i;
  KcPut(b, 4, flags, 4);
  KcPut(b, 8, address, 4);
  KcPut(b, 12, data, 4);
  b[16] = ext;
  // Status bits 0-2 are the read, write and execute bits; the access size
  // code sits at bits 12-15 of bytes 20-23.
  KcPut(b, 20, status, 4);
  b[24] = other;
  return b;
}

void KavelWorld::SetUp() {
  world_ = std::make_unique<fxcfake::ModuleWorld>(ThePartners());
  ASSERT_TRUE(manager().LoadDefinition(KavelDefinition()));
  sources_ = zc::MakeObject<fxcfake::EmuSourceService>();
  world_->host->SetObject("TextDesk.SourceService", sources_.Get());
  world_->host->SetObject("PilotHubLib.TargetKavelCommand", static_cast<IDispatch*>(world_->manager.Get()));
  world_->host->SetObject("PilotHubLib.TargetCommand", static_cast<IDispatch*>(world_->manager.Get()));
  target_.kinds.insert(kTetherTrace);
  ThePartners().SetTarget(&target_);
  Variant(3, 0x680);
  fn().Terminate();
}

void KavelWorld::TearDown() {
  // Terminate runs while the target and the manager still exist; the target pointer is withdrawn
  // before the world goes.
  fn().Terminate();
  ThePartners().SetTarget(nullptr);
  world_.reset();
}

void KavelWorld::SetFrames(const std::vector<KcFrame>& frames) {
  target_.emuFrames.clear();
  for (const KcFrame& f : frames) target_.emuFrames.push_back(f.Bytes());
  target_.Finished(int(frames.size()));
}

void KavelWorld::Upload(LONG format) {
  // A failed ASSERT below leaves only this helper, so the calling test still runs on.
  fn().recording = 0;
  ASSERT_EQ(fn().LoadTraceFormat(format), 0);
  ASSERT_EQ(fn().UploadTrace(), 0);
}

std::string KavelWorld::RecordText(LONG index, HRESULT* answer) {
  BSTR text = nullptr;
  const HRESULT hr = fn().GetRecordText(index, &text);
  if (answer) *answer = hr;
  // A null text reads "<null>", which keeps it apart from an empty one.
  std::string out = text ? fxc::TextOf(text) : "<null>";
  SysFreeString(text);
  return out;
}

std::string KavelWorld::BusText(LONG index, HRESULT* answer) {
  BSTR text = nullptr;
  const HRESULT hr = fn().GetRecordBusText(index, &text);
  if (answer) *answer = hr;
  std::string out = text ? fxc::TextOf(text) : "<null>";
  SysFreeString(text);
  return out;
}

}  // namespace fxhistkc
