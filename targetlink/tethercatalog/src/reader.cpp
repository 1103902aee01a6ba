// Reading definition files into the catalogue: one pass per record kind.
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "deftext.h"
#include "tetherif/CTargetProgramDefine.h"
#include "win/textfile.h"

using tcat::Number;
using tcat::Numeric;
using tcat::Trim;

namespace {

constexpr unsigned kNoFilter = 0xFFFFFFFFu;

bool Begins(const std::string& line, std::string_view keyword) { return line.compare(0, keyword.size(), keyword) == 0; }

bool IsComment(const std::string& line) { return line.empty() || line[0] == '#'; }

// Splits off `count` fields at "," after the keyword field; `rest` is the
// text after the last split (absent when the line has too few ",").
bool SplitFields(const std::string& line, std::size_t count, std::vector<std::string_view>& fields,
                 std::string_view& rest) {
  fields.clear();
  std::string_view text(line);
  std::size_t comma = text.find(',');
  if (comma == std::string_view::npos) return false;
  text.remove_prefix(comma + 1);
  for (std::size_t i = 0; i < count; ++i) {
    comma = text.find(',');
    if (comma == std::string_view::npos) return false;
    fields.push_back(text.substr(0, comma));
    text.remove_prefix(comma + 1);
  }
  rest = text;
  return true;
}

// The fields of a token record: split at every ",", each cut at a ";"
// that is not its first character and stripped; the list ends at the
// first field that is empty or begins with "#" or ";".
std::vector<std::string> TokenFields(const std::string& line) {
  std::vector<std::string> fields;
  std::size_t start = 0;
  while (true) {
    std::size_t comma = line.find(',', start);
    std::string field = line.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    std::size_t semi = field.find(';');
    if (semi != std::string::npos && semi != 0) field.resize(semi);
    field = Trim(field);
    if (field.empty() || field[0] == '#' || field[0] == ';') break;
    fields.push_back(field);
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return fields;
}

bool InTable(const CIdNameTable& table, const std::string& name) {
  for (INT_PTR i = 0; i < table.names.GetSize(); ++i)
    if (table.names[i].str() == name) return true;
  return false;
}

bool ListsNoCase(const CStringArray& list, std::string_view name) {
  for (INT_PTR i = 0; i < list.GetSize(); ++i)
    if (tcat::EqualNoCase(list[i], name)) return true;
  return false;
}

}  // namespace

// The passes over one file's lines; friend of the catalogue.
class CatalogReader {
 public:
  CatalogReader(CTargetProgramDefine& d, const std::vector<std::string>& lines, unsigned podFilter,
                unsigned controllerFilter, bool merge)
      : d_(d), lines_(lines), podFilter_(podFilter), controllerFilter_(controllerFilter), merge_(merge) {}

  void Run();

 private:
  DWORD Version() const;
  bool McuPass();
  void ControllerPass();
  void PodPass();
  void FirmwarePass();
  void FpgaPass();
  void ProcessorPass();
  void MaskProcessorPass();
  void AttributePass(bool priority);
  void MapPass();
  void TablePass(CIdNameTable& table, std::string_view keyword, bool stopAt0x690);
  void TokenPass();
  void FpuPass();
  void RomPass();
  void RawPass();

  // Calls each(fields, rest) for every line that begins with keyword and
  // splits into count fields and a rest (SplitFields).
  template <class Each>
  void Records(std::string_view keyword, std::size_t count, Each each) const;

  bool PodWanted(DWORD podId) const { return podFilter_ == kNoFilter || d_.PODID_EQ(podFilter_, podId); }
  // The catalogue's pod of that id when the filter takes it, else null.
  CPodInfo* WantedPod(DWORD podId) const { return PodWanted(podId) ? d_.FindPodInfo(podId) : nullptr; }
  bool ControllerWanted(DWORD controllerId) const {
    return controllerFilter_ == kNoFilter || controllerFilter_ == controllerId;
  }

  CTargetProgramDefine& d_;
  const std::vector<std::string>& lines_;
  unsigned podFilter_;
  unsigned controllerFilter_;
  bool merge_;
  bool stopped_ = false;
};

template <class Each>
void CatalogReader::Records(std::string_view keyword, std::size_t count, Each each) const {
  std::vector<std::string_view> fields;
  std::string_view rest;
  for (const std::string& line : lines_)
    if (Begins(line, keyword) && SplitFields(line, count, fields, rest)) each(fields, rest);
}

DWORD CatalogReader::Version() const {
  for (const std::string& line : lines_) {
    if (!Begins(line, "fidef")) continue;
    std::size_t comma = line.find(',');
    if (comma == std::string::npos) return 0;
    std::string value = tcat::TrimLeft(std::string_view(line).substr(comma + 1));
    if (value.empty() || value[0] < '0' || value[0] > '9') return 0;
    DWORD v = 0;
    for (char c : value) {
      if (c < '0' || c > '9') break;
      v = v > 0x19999999u ? 0xFFFFFFFFu : v * 10 + static_cast<DWORD>(c - '0');
    }
    return v;
  }
  return 0;
}

void CatalogReader::Run() {
  d_.version_ = Version();
  if (d_.version_ < 2) return;
  if (!McuPass()) return;
  ControllerPass();
  if (!merge_) d_.pods_.clear();
  PodPass();
  FirmwarePass();
  FpgaPass();
  ProcessorPass();
  MaskProcessorPass();
  AttributePass(false);
  AttributePass(true);
  MapPass();
  if (!merge_) {
    d_.attributeTable_.ids.RemoveAll();
    d_.attributeTable_.names.RemoveAll();
  }
  TablePass(d_.attributeTable_, "defattribute", false);
  TokenPass();
  FpuPass();
  RomPass();
  RawPass();
}

// defmcu and defattribute: "<kw>,<number>,<name>;".  The MCU table stops
// (stopped_) at MCU id 0x690 in a file older than version 4.
void CatalogReader::TablePass(CIdNameTable& table, std::string_view keyword, bool stopAt0x690) {
  Records(keyword, 1, [&](const std::vector<std::string_view>& fields, std::string_view rest) {
    if (stopped_) return;
    std::uint32_t id = 0;
    if (!Numeric(fields[0], id)) return;
    std::string name = tcat::TrimLeft(rest);
    std::size_t semi = name.find(';');
    if (semi == std::string::npos) return;
    name.resize(semi);
    if (stopAt0x690 && id == 0x690 && d_.version_ < 4) {
      stopped_ = true;
      return;
    }
    if (InTable(table, name)) return;
    table.ids.Add(id);
    table.names.Add(CString(name));
  });
}

bool CatalogReader::McuPass() {
  if (!merge_) {
    d_.mcuTable_.ids.RemoveAll();
    d_.mcuTable_.names.RemoveAll();
  }
  stopped_ = false;
  TablePass(d_.mcuTable_, "defmcu", true);
  return !stopped_;
}

void CatalogReader::ControllerPass() {
  if (!merge_) d_.controllers_.clear();
  Records("controller", 2, [&](const std::vector<std::string_view>& fields, std::string_view rest) {
    std::uint32_t key = 0;
    if (!Numeric(rest, key)) return;
    DWORD id = (key >> 8) & 0xFFFF;
    if (!ControllerWanted(id) || d_.FindControllerInfo(id)) return;
    auto controller = std::make_unique<CControllerInfo>();
    controller->name = Trim(fields[0]);
    controller->keyName = Trim(fields[1]);
    controller->controllerId = id;
    std::size_t semi = rest.find(';');
    controller->downloadAddress = semi == std::string_view::npos ? 0 : Number(rest.substr(0, semi));
    d_.controllers_.push_back(std::move(controller));
  });
}

void CatalogReader::PodPass() {
  Records("pod", 4, [&](const std::vector<std::string_view>& fields, std::string_view rest) {
    std::uint32_t id = 0, reset = 0, status = 0;
    if (!Numeric(fields[1], id) || !Numeric(fields[3], reset) || !Numeric(rest, status)) return;
    if (!PodWanted(id) || d_.FindPodInfo(id)) return;
    auto pod = std::make_unique<CPodInfo>();
    pod->name = Trim(fields[0]);
    pod->podId = id;
    pod->resetVector = reset;
    pod->initialStatus = status;
    std::string mcu = Trim(fields[2]);
    for (INT_PTR i = 0; i < d_.mcuTable_.names.GetSize(); ++i) {
      if (d_.mcuTable_.names[i].str() == mcu) {
        pod->mcuId = d_.mcuTable_.ids[i];
        break;
      }
    }
    d_.pods_.push_back(std::move(pod));
  });
}

void CatalogReader::FirmwarePass() {
  Records("firmware", 2, [&](const std::vector<std::string_view>& fields, std::string_view rest) {
    std::uint32_t key = 0, podId = 0;
    if (!Numeric(fields[0], key) || !Numeric(fields[1], podId)) return;
    std::size_t end = rest.find_first_of(",;");
    if (end == std::string_view::npos) return;
    DWORD controllerId = (key >> 8) & 0xFFFF;
    if (!ControllerWanted(controllerId)) return;
    CPodInfo* pod = WantedPod(podId);
    if (!pod) return;
    auto image = std::make_unique<CFirmwareInfo>();
    image->fileName = Trim(rest.substr(0, end));
    image->controllerId = controllerId;
    if (rest[end] == ',') {
      std::string_view tail = rest.substr(end + 1);
      std::size_t comma = tail.find(',');
      std::uint32_t value = 0;
      if (Numeric(tail.substr(0, comma), value)) image->firmwareId = value;
      if (comma != std::string_view::npos && Numeric(tail.substr(comma + 1), value)) {
        image->downloadAddress = value;
        if (CControllerInfo* controller = d_.FindControllerInfo(controllerId)) controller->downloadAddress = value;
      }
    }
    pod->firmware.push_back(std::move(image));
  });
}

void CatalogReader::FpgaPass() {
  Records("fpga", 4, [&](const std::vector<std::string_view>& fields, std::string_view rest) {
    std::uint32_t key = 0, podId = 0, fpgaId = 0, address = 0;
    if (!Numeric(fields[0], key) || !Numeric(fields[1], podId) || !Numeric(fields[3], fpgaId) ||
        !Numeric(rest, address))
      return;
    DWORD controllerId = (key >> 8) & 0xFFFF;
    if (!ControllerWanted(controllerId)) return;
    CPodInfo* pod = WantedPod(podId);
    if (!pod) return;
    auto image = std::make_unique<CFPGAInfo>();
    image->fileName = Trim(fields[2]);
    image->controllerId = controllerId;
    image->fpgaId = fpgaId;
    image->downloadAddress = address;
    pod->fpga.push_back(std::move(image));
  });
}

void CatalogReader::ProcessorPass() {
  Records("processor", 1, [&](const std::vector<std::string_view>& fields, std::string_view rest) {
    std::uint32_t podId = 0;
    if (!Numeric(fields[0], podId)) return;
    std::string name;
    std::string comment;
    DWORD sp = 0;
    std::size_t comma = rest.find(',');
    if (comma != std::string_view::npos) {
      name = Trim(rest.substr(0, comma));
      std::string_view tail = rest.substr(comma + 1);
      std::size_t semi = tail.find(';');
      if (semi != std::string_view::npos) {
        std::string_view body = tail.substr(0, semi);
        std::size_t split = body.find(',');
        if (split != std::string_view::npos) {
          comment = tcat::TrimLeft(body.substr(0, split));
          sp = Number(body.substr(split + 1));
        } else {
          comment = tcat::TrimLeft(body);
        }
      }
    } else {
      std::size_t semi = rest.find(';');
      if (semi == std::string_view::npos) return;
      name = Trim(rest.substr(0, semi));
    }
    CPodInfo* pod = WantedPod(podId);
    if (!pod || ListsNoCase(pod->processors, name)) return;
    pod->processors.Add(CString(name));
    pod->comments.Add(CString(comment));
    pod->stackPointers.Add(sp);
  });
}

void CatalogReader::MaskProcessorPass() {
  Records("BrixSecurityProcessor", 5, [&](const std::vector<std::string_view>& fields, std::string_view rest) {
    std::uint32_t podId = 0, a = 0, b = 0, c = 0, dd = 0;
    if (!Numeric(fields[0], podId) || !Numeric(fields[1], a) || !Numeric(fields[2], b) || !Numeric(fields[4], c) ||
        !Numeric(rest, dd))
      return;
    CPodInfo* pod = WantedPod(podId);
    if (!pod) return;
    auto mask = std::make_unique<CMaskProcInfo>();
    mask->name = Trim(fields[3]);
    mask->b = b;
    mask->a = a;
    mask->c = c;
    mask->d = dd;
    pod->maskProcessors.push_back(std::move(mask));
  });
}

void CatalogReader::AttributePass(bool priority) {
  std::string_view keyword = priority ? "priority" : "attribute";
  Records(keyword, 1, [&](const std::vector<std::string_view>& fields, std::string_view rest) {
    std::uint32_t podId = 0;
    if (!Numeric(fields[0], podId)) return;
    std::size_t semi = rest.rfind(';');
    if (semi == std::string_view::npos) return;
    CPodInfo* pod = WantedPod(podId);
    if (!pod) return;
    CString text(Trim(rest.substr(0, semi)));
    if (priority) {
      pod->priority = text;
    } else if (pod->attributes.IsEmpty()) {
      pod->attributes = text;
    }
  });
}

void CatalogReader::MapPass() {
  if (!merge_) d_.maps_.clear();
  CPodInfo* filterPod = d_.FindPodInfo(podFilter_);
  Records("map", 3, [&](const std::vector<std::string_view>& fields, std::string_view rest) {
    std::uint32_t start = 0, size = 0;
    if (!Numeric(fields[1], start) || !Numeric(fields[2], size)) return;
    std::string attribute = tcat::TrimRight(rest);
    std::size_t semi = attribute.find(';');
    if (semi == std::string::npos) return;
    attribute = tcat::TrimLeft(std::string_view(attribute).substr(0, semi));
    std::string processor = Trim(fields[0]);
    if (filterPod && !ListsNoCase(filterPod->processors, processor)) return;
    CDefaultMapInfo* map = d_.FindDefMapInfo(CString(processor));
    if (!map) {
      d_.maps_.push_back(std::make_unique<CDefaultMapInfo>());
      map = d_.maps_.back().get();
      map->processor = processor;
    }
    bool duplicate = false;
    for (INT_PTR i = 0; i < map->starts.GetSize() && !duplicate; ++i)
      duplicate = map->starts[i] == start && tcat::EqualNoCase(map->attributes[i], attribute);
    if (duplicate) return;
    map->starts.Add(start);
    map->sizes.Add(size);
    map->attributes.Add(CString(attribute));
  });
}

void CatalogReader::TokenPass() {
  if (!merge_) {
    d_.cbus_.clear();
    d_.memAddrs_.clear();
    d_.mapAttrs_.clear();
    d_.cbusData_.clear();
    d_.bootPrograms_.clear();
  }
  for (const std::string& line : lines_) {
    if (IsComment(line)) continue;
    std::vector<std::string> f = TokenFields(line);
    if (f.empty()) continue;
    const std::string& kw = f[0];
    std::size_t n = f.size() - 1;
    if (tcat::EqualNoCase(kw, "cbus") && n >= 2) {
      auto rec = std::make_unique<CCbusInfo>();
      rec->processor = f[1];
      rec->address = Number(f[2]);
      for (std::size_t i = 3; i < f.size(); ++i) rec->bytes.Add(static_cast<BYTE>(Number(f[i]) & 0xFF));
      d_.cbus_.push_back(std::move(rec));
    } else if (tcat::EqualNoCase(kw, "memaddr") && n >= 3) {
      auto rec = std::make_unique<CMemAddrInfo>();
      rec->processor = f[1];
      rec->address = Number(f[2]);
      rec->text = f[3];
      d_.memAddrs_.push_back(std::move(rec));
    } else if (tcat::EqualNoCase(kw, "mapattr") && n >= 1 && (n - 1) % 2 == 0) {
      auto rec = std::make_unique<CMapAttrInfo>();
      rec->processor = f[1];
      for (std::size_t i = 2; i + 1 < f.size(); i += 2) rec->values.emplace_back(tcat::Lower(f[i]), Number(f[i + 1]));
      d_.mapAttrs_.push_back(std::move(rec));
    } else if (tcat::EqualNoCase(kw, "cbusdata") && n >= 4) {
      auto rec = std::make_unique<CCbusDataInfo>();
      rec->processor = f[1];
      rec->id = Number(f[2]);
      rec->fileName = f[3];
      rec->extra = Number(f[4]);
      d_.cbusData_.push_back(std::move(rec));
    } else if (tcat::EqualNoCase(kw, "bootprgname") && n >= 3) {
      auto rec = std::make_unique<CBootProgramInfo>();
      rec->processor = f[1];
      rec->id = Number(f[2]);
      rec->fileName = f[3];
      d_.bootPrograms_.push_back(std::move(rec));
    }
  }
}

void CatalogReader::FpuPass() {
  if (!merge_) d_.fpu_.RemoveAll();
  for (const std::string& line : lines_) {
    if (!Begins(line, "fpu")) continue;
    std::size_t comma = line.find(',');
    if (comma == std::string::npos) continue;
    d_.fpu_.Add(CString(tcat::TrimLeft(std::string_view(line).substr(comma + 1))));
  }
}

void CatalogReader::RomPass() {
  if (!merge_) d_.roms_.clear();
  for (const std::string& line : lines_) {
    if (IsComment(line)) continue;
    std::size_t comma = line.find(',');
    if (comma == std::string::npos || !tcat::EqualNoCase(Trim(std::string_view(line).substr(0, comma)), "rominfo"))
      continue;
    std::vector<std::string_view> fields;
    std::string_view rest;
    if (!SplitFields(line, 3, fields, rest)) continue;
    std::string kind = Trim(fields[2]);
    int k = tcat::EqualNoCase(kind, "mask") ? 0 : tcat::EqualNoCase(kind, "flash") ? 1 : -1;
    if (k < 0) continue;
    auto rec = std::make_unique<CRomInfo>();
    rec->processor = Trim(fields[0]);
    rec->key = Number(fields[1]) >> 8;
    rec->kind = k;
    rec->value = Number(rest);
    d_.roms_.push_back(std::move(rec));
  }
}

void CatalogReader::RawPass() {
  if (!merge_) d_.rawLines_.RemoveAll();
  for (const std::string& line : lines_) {
    CString keyword, name, rest;
    CString text(line);
    if (CTargetProgramDefine::AnalyzeFileData(text, keyword, name, rest)) d_.rawLines_.Add(text);
  }
}

void CTargetProgramDefine::DoOpenFirmwareDefine(unsigned podId, unsigned controllerId, const char* path, int merge) {
  if (!path) return;
  std::vector<std::string> lines;
  if (!zw::ReadTextLines(path, lines)) return;
  // A line is C text: it ends at a NUL byte.
  for (std::string& line : lines) {
    std::size_t nul = line.find('\0');
    if (nul != std::string::npos) line.resize(nul);
  }
  path_ = path;
  CatalogReader(*this, lines, podId, controllerId, merge != 0).Run();
}
