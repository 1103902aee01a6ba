// Texts the connection pages read from the processor definition, the
// profile and the user: a "ConnectTarget" line, C numbers, time-outs, area
// limits, area names, typed ranges and file paths; the remembered Kavel/C1
// flash code and Calder board password, typed flash codes, and linker
// command files read for their memory areas, "RomBurn.ini" and external
// flash device values, and the flash page's stored area entries.
#include <cstddef>
#include <cstdio>
#include <cstdint>
#include <string>

#include "conn/boardpassword.h"
#include "conn/c1password.h"
#include "conn/codestart.h"
#include "conn/extflash.h"
#include "conn/flashpage.h"
#include "conn/mapimport.h"
#include "conn/connpage.h"
#include "conn/maprules.h"
#include "conn/ocdspeed.h"
#include "conn_fake.h"
#include "fuzzworld.h"
#include "win/crypt.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::world();  // the protection key is the private registry's
  const std::string text(reinterpret_cast<const char*>(data), size);
  const size_t cut = text.find('\n');
  const std::string first = text.substr(0, cut);
  const std::string rest = cut == std::string::npos ? std::string() : text.substr(cut + 1);

  const runctl::conn::CConnectTarget target = runctl::conn::CConnectTarget::Parse(first, rest);
  std::vector<std::string> bauds = target.bauds;
  runctl::conn::SortByNumber(bauds);
  runctl::conn::DecodeOptionWord(runctl::conn::ParseCNumber(first).value_or(0));
  runctl::conn::ClampTimeoutText(rest);
  runctl::conn::SplitNonEmpty(text, ':');
  runctl::conn::IsInvalidAreaName(first);
  runctl::conn::AbbreviatePath(rest, 40);

  conntest::FakeConnHost host;
  host.Config("MemoryMapModify", "eramarea", first);
  host.Config("OcdComSpeed", "k", rest);
  runctl::conn::GetOcdComSpeedList(host, "k").ReadSetting(host, "p");
  for (int mode = 0; mode <= 2; ++mode) {
    const size_t a = rest.find(','), b = a == std::string::npos ? a : rest.find(',', a + 1);
    runctl::conn::AreaRange range{rest.substr(0, a), a == std::string::npos ? "" : rest.substr(a + 1, b - a - 1),
                                  b == std::string::npos ? "" : rest.substr(b + 1)};
    runctl::conn::CompleteRange(host, range, mode, "eram");
  }

  std::vector<BYTE> bytes;
  runctl::conn::ParseFlashCode(0, first, bytes);
  runctl::conn::ParseFlashCode(1, first, bytes);
  host.Set("", "Connect", "DisplayDialog", "1");
  host.Set("", "Connect", "ASCIICode", rest.empty() ? "0" : "1");
  host.Set("", "Connect", "CodeCount", "2");
  host.Set("", "Connect", "CodeData0", first);
  host.Set("", "Connect", "CodeData1", rest);
  runctl::conn::FlashPasswordEntry entry;
  runctl::conn::LoadRememberedCode(host, "", entry, 0);
  runctl::conn::ValidateCode(entry, runctl::conn::RangesFromPairs({0, 0xFFFF}));
  host.Set("", "Connect", "jaggy", text);
  runctl::conn::PasswordWords words;
  runctl::conn::PasswordBytes password{};
  if (runctl::conn::ReadRememberedPassword(host, "", words)) runctl::conn::ParsePasswordWords(words, password);
  // The protected form holds whatever the fields held.
  host.Set("", "Connect", "jaggy", zw::ProtectToText(rest));
  if (runctl::conn::ReadRememberedPassword(host, "", words)) runctl::conn::ParsePasswordWords(words, password);

  runctl::conn::ParseAlgorithmList(text);
  runctl::conn::ExternalFlashFields device;
  const std::vector<std::string> fields = runctl::conn::SplitNonEmpty(text, ';');
  std::string* slots[] = {&device.name, &device.size, &device.deviceId, &device.manufacturerId, &device.blockLayout};
  for (std::size_t i = 0; i < fields.size() && i < 5; ++i) *slots[i] = fields[i];
  device.kind = 2;
  runctl::conn::ValidateExternalFlashFields(device);
  const runctl::conn::FlashAreaEntry stored = runctl::conn::ParseAreaEntry(first);
  runctl::conn::FormatAreaEntry(stored);
  runctl::conn::FlashAreaText(first, rest, "ufrom");

  const std::string lcf = fuzz::world().dir + "/m.lcf";
  if (std::FILE* f = std::fopen(lcf.c_str(), "wb")) {
    std::fwrite(data, 1, size, f);
    std::fclose(f);
    runctl::conn::LinkerSectionLines(host, fuzz::world().windowsDir + "m.lcf");
  }
  return 0;
}
