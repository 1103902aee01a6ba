#include "information.h"

namespace simfront {
namespace {

bool IsQuorFamily(InfoVariant v) {
  return v == InfoVariant::Quor || v == InfoVariant::QuorA || v == InfoVariant::QuorAH || v == InfoVariant::QuorAH_FPU;
}
bool IsQuorA(InfoVariant v) {
  return v == InfoVariant::QuorA || v == InfoVariant::QuorAH || v == InfoVariant::QuorAH_FPU;
}
// Kavel and Vorn variants share most values; the base class and the Quor
// variants share the others.
bool IsSmallFamily(InfoVariant v) { return v != InfoVariant::Base && !IsQuorFamily(v); }

std::uint16_t Value7(InfoVariant v) {
  switch (v) {
    case InfoVariant::Base:
      return 0x0020;
    case InfoVariant::Quor:
      return 0x0010;
    case InfoVariant::QuorA:
      return 0x0040;
    case InfoVariant::QuorAH:
      return 0xA040;
    case InfoVariant::QuorAH_FPU:
      return 0xE040;
    case InfoVariant::Kavel:
      return 0x0000;
    case InfoVariant::KavelC:
      return 0x8006;
    case InfoVariant::KavelC1:
      return 0x9006;
    case InfoVariant::Vorn:
      return 0x4002;
    case InfoVariant::VornH1:
      return 0x0007;
    case InfoVariant::VornL1:
      return 0xA002;
  }
  return 0;
}

}  // namespace

std::uint32_t InformationValue(InfoVariant v, int n) {
  const bool small = IsSmallFamily(v);
  switch (n) {
    case 2:
      return 0x0100007F;
    case 4:
      return 3;
    case 5:
      return small ? 1 : 2;
    case 6:
      return small ? 1 : IsQuorA(v) ? 0x20 : 0x11;
    case 7:
      return Value7(v);
    case 9:
      return small ? 0x39AA : 0x0992;
    case 10:
      return 0x23;
    case 12:
      return 0x00400000;
    case 13:
      return small ? 0x39AA : v == InfoVariant::Quor ? 0x00D8 : 0x00DC;
    case 14:
      return 4;
    case 16:
      return small ? 0 : 0xFFFF0000;
    case 20:
    case 22:
    case 28:
      return 0x20;
    case 21:
    case 24:
      return 4;
    default:
      return 0;  // 1, 3, 8, 11, 15, 17-19, 23, 25-27
  }
}

void FillConnectionBlock(InfoVariant v, ConnectionBlock& b) {
  b = ConnectionBlock{};
  b.value1 = static_cast<std::uint8_t>(InformationValue(v, 1));
  b.value2 = InformationValue(v, 2);
  b.value3 = static_cast<std::uint8_t>(InformationValue(v, 3));
  b.value4 = static_cast<std::uint8_t>(InformationValue(v, 4));
  b.value5 = static_cast<std::uint8_t>(InformationValue(v, 5));
  b.value6 = static_cast<std::uint8_t>(InformationValue(v, 6));
  b.value7 = static_cast<std::uint16_t>(InformationValue(v, 7));
  b.value8 = static_cast<std::uint8_t>(InformationValue(v, 8));
  b.value9 = static_cast<std::uint16_t>(InformationValue(v, 9));
  b.value10 = static_cast<std::uint8_t>(InformationValue(v, 10));
  for (int i = 0; i < 5; ++i) b.value11[i] = kInformationFiveBytes[i];
  b.value12 = InformationValue(v, 12);
  b.value13 = static_cast<std::uint16_t>(InformationValue(v, 13));
  b.value14 = static_cast<std::uint8_t>(InformationValue(v, 14));
  b.value15 = static_cast<std::uint8_t>(InformationValue(v, 15));
  b.value16 = InformationValue(v, 16);
}

void FillCpuInfoBlock(InfoVariant v, bool bigEndian, CpuInfoBlock& b) {
  b = CpuInfoBlock{};
  b.littleEndian = bigEndian ? 0 : 1;
  std::uint8_t* bytes[] = {&b.value17, &b.value18, &b.value19, &b.value20, &b.value21, &b.value22};
  for (int i = 0; i < 6; ++i) *bytes[i] = static_cast<std::uint8_t>(InformationValue(v, 17 + i));
  b.value23 = static_cast<std::uint16_t>(InformationValue(v, 23));
  b.value24 = static_cast<std::uint8_t>(InformationValue(v, 24));
  b.value25 = static_cast<std::uint16_t>(InformationValue(v, 25));
  b.value26 = static_cast<std::uint8_t>(InformationValue(v, 26));
  b.value27 = static_cast<std::uint8_t>(InformationValue(v, 27));
  b.value28 = static_cast<std::uint8_t>(InformationValue(v, 28));
}

void FillEmuInfoBlock(std::uint32_t traceBufferSize, EmuInfoBlock& b) {
  b = EmuInfoBlock{};
  b.item0 = 0x00200000;
  b.item4 = 0x20;
  b.item7 = 8;
  b.item9 = 1;
  b.item11 = 1;
  b.item13 = 26;
  b.item15 = 4;
  b.item16 = 4;
  b.item17 = 1;
  b.item18 = 1;
  b.item19 = 1;
  b.item20 = 3;
  b.item21 = 0x100;
  b.traceFrames = traceBufferSize * 8192;
  b.item34 = 0xFFCC3308;
  b.item38 = 0x400;
}

}  // namespace simfront

namespace simfront {
namespace {

void PutLittleEndian16(std::uint8_t* p, int value) {
  p[0] = static_cast<std::uint8_t>(value);
  p[1] = static_cast<std::uint8_t>(value >> 8);
}

void PutInterruptEntry(std::uint8_t* entry, const std::string& name, int number, int origin) {
  for (std::size_t i = 0; i < 16 && i < name.size(); ++i) entry[i] = static_cast<std::uint8_t>(name[i]);
  PutLittleEndian16(entry + 16, number);
  PutLittleEndian16(entry + 18, origin);
}

}  // namespace

std::vector<std::uint8_t> InterruptInfoBlock(const std::vector<std::string>& controllerSources,
                                             const std::vector<ExtraInterrupt>& extras) {
  const std::size_t count = controllerSources.size() + extras.size();
  std::vector<std::uint8_t> block(count * 20 + 4, 0);
  PutLittleEndian16(block.data(), 0xFFFF);
  PutLittleEndian16(block.data() + 2, static_cast<int>(count));
  std::uint8_t* entry = block.data() + 4;
  for (std::size_t i = 0; i < controllerSources.size(); ++i, entry += 20)
    PutInterruptEntry(entry, controllerSources[i], static_cast<int>(i), 0);
  for (const ExtraInterrupt& extra : extras) {
    PutInterruptEntry(entry, extra.name, extra.number, 1);
    entry += 20;
  }
  return block;
}

}  // namespace simfront
