#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "testkit/sandbox.h"
#include "win/filesys.h"
#include "tethercatalog.h"

namespace {

constexpr unsigned kAll = 0xFFFFFFFFu;

const char kSample[] =
    "fidef,4\n"
    "# a comment line: pod, Bad, 0x1, X, 0, 0\n"
    "defmcu,0x0141,VornD3;\n"
    "defmcu,0x0690,KavelC1;\n"
    "defattribute,1,IROMC;\n"
    "defattribute,2,iromd;\n"
    "controller, Main board, MAIN, 0x100;\n"
    "controller, Sub board, SUB, 0x30100\n"
    "pod, Vorn pod, 0xE120, VornD3, 0x0, 0xF800\n"
    "pod, Kavel pod, 0x2100, KavelC1, 0x10, 0x20\n"
    " pod, Blank pod, 0x3000, VornD3, 0, 0\n"
    "pods, Plural pod, 0x4000, Nobody, 1, 2\n"
    "firmware, 0x100, 0xE120, vorn_main.bin, 0x100, 0x8000;\n"
    "firmware, 0x30100, 0xE120, vorn_sub.bin;\n"
    "firmware, 0x100, 0x2100, kavel.bin, 0x1200, 0x40;\n"
    "fpga, 0x30100, 0xE120, vorn_sub.fpg, 0x300, 0x0\n"
    "fpga, 0x100, 0x2100, kavel.fpg, 0x1200, 0x77\n"
    "processor, 0xE120, VornD3, 16-bit bus , 0x1000;\n"
    "processor, 0xE120, VornD4, #8-bit bus;\n"
    "processor, 0x2100, KavelC1A, c;\n"
    "BrixSecurityProcessor, 0x2100, 1, 0x10, QuorD2, 0x40, 0x0\n"
    "attribute, 0xE120, iromc,ifromc;\n"
    "attribute, 0xE120, other;\n"
    "priority, 0x2100, xrom;\n"
    "mapirom, VornD3, 0x1000, 0x8000, iromc,ifromc;\n"
    "mapiram, VornD3, 0x9000, 0x100, iram;\n"
    "mapiram, VORND3, 0x9000, 0x100, IRAM;\n"
    "mapifrom, VornD3, 0x20000, 0x400, ifromc;\n"
    "map, VornD3, 0x0, 0x10, reserved;\n"
    "mapattr, KavelC1A, Attr1, 1, attr2, 2\n"
    "fpu,KavelC1A\n"
    "rominfo, VornD3, 0x100, flash, 0x10000\n"
    "cbus, VornD3, 0xFF10, 0x01, 0x180\n"
    "memaddr, VornD3, 0xFF00, port init\n"
    "cbusdata, VornD3, 0x100, vornd3_cbus.txt, 2\n"
    "bootprgname, VornD3, 0x100, vornd3_boot.bin\n";

class CatalogTest : public zt::SandboxTest {
 protected:
  void SetUp() override {
    SandboxTest::SetUp();
    def_.reset(GetTargetProgramDefine());
  }
  // Writes C:\defs\<name> and reads it into the catalogue.
  void Read(const std::string& text, int merge = 0, const std::string& name = "a.def", unsigned pod = kAll,
            unsigned controller = kAll) {
    sandbox().writeFile("defs/" + name, text);
    def_->OpenFirmwareDefine(pod, controller, ("C:\\defs\\" + name).c_str(), merge);
  }
  std::string Processors(unsigned pod);

  std::unique_ptr<CTargetProgramDefine> def_;
};

std::string Join(const CStringArray& list) {
  std::string out;
  for (INT_PTR i = 0; i < list.GetSize(); ++i) out += (i ? "|" : "") + list[i].str();
  return out;
}

std::string CatalogTest::Processors(unsigned pod) {
  CStringArray list;
  def_->GetEnableProcessorName(pod, list);
  return Join(list);
}

TEST_F(CatalogTest, RecordLinesFollowTheirFieldRules) {
  Read(kSample);
  CStringArray list;
  def_->GetControllerNameArray(list);
  EXPECT_EQ(Join(list), "Main board|Sub board");
  // A blank before the keyword is no pod record; "pods" is one.
  def_->GetPodNameArray("Main board", list);
  EXPECT_EQ(Join(list), "Vorn pod|Kavel pod");
  def_->GetPodNameArray("main board", list);  // controller names keep their case
  EXPECT_EQ(list.GetSize(), 0);
  EXPECT_EQ(def_->GetEnableProcessorName(0x3000, list), 0);
  EXPECT_EQ(def_->GetEnableProcessorName(0x4000, list), 1);
  EXPECT_EQ((Processors(0xE120)), "VornD3|VornD4");
  unsigned pod = 0;
  ASSERT_TRUE(def_->GetPodIDByProcessorName("kavelc1a", pod));
  EXPECT_EQ(pod, 0x2100u);

  // Selection: the Main board (controller 1) of the Vorn pod.
  ASSERT_EQ(def_->SyncTarget(0xE125, 1, 0), 1);
  CString name, comment;
  EXPECT_TRUE(def_->GetPodName(name));
  EXPECT_EQ(name, "Vorn pod");
  unsigned mcu = 0;
  EXPECT_TRUE(def_->GetMcuID(mcu));
  EXPECT_EQ(mcu, 0x141u);
  ULONG value = 0;
  EXPECT_TRUE(def_->GetInitialStatusRegister(value));
  EXPECT_EQ(value, 0xF800u);
  EXPECT_TRUE(def_->GetFirmwareName(name, 0));
  EXPECT_EQ(name, "vorn_main.bin");
  EXPECT_TRUE(def_->GetFirmwareName(name, 1));
  EXPECT_EQ(name, "C:\\defs\\vorn_main.bin");
  // The controller's address is that of its last firmware record.
  EXPECT_TRUE(def_->GetFirmwareDownloadAddress(value));
  EXPECT_EQ(value, 0x40u);
  EXPECT_FALSE(def_->GetFPGAName(name, 0));

  // Processor comments keep trailing blanks; stack pointers.
  EXPECT_EQ(def_->SetProcessorName("VornD3"), 1);
  EXPECT_TRUE(def_->GetProcessorName(name, comment));
  EXPECT_EQ(comment, "16-bit bus ");
  EXPECT_TRUE(def_->GetStackPointer(value));
  EXPECT_EQ(value, 0x1000u);
  EXPECT_EQ(def_->SetProcessorName("VornD4"), 1);
  EXPECT_TRUE(def_->GetProcessorName(name, comment));
  EXPECT_EQ(comment, "#8-bit bus");
  value = 7;
  EXPECT_FALSE(def_->GetStackPointer(value));
  EXPECT_EQ(value, 0u);
  // Case matters for the selection, not for the list.
  EXPECT_EQ(def_->SetProcessorName("vornd3"), 0);

  // The second controller's line had no ";": download address 0.
  ASSERT_EQ(def_->SyncTarget(0xE120, 1, 2), 1);  // controller 0x0301
  EXPECT_TRUE(def_->GetMcuID(mcu));
  EXPECT_EQ(def_->GetControllerName(name), 1);
  EXPECT_EQ(name, "Sub board");
  EXPECT_TRUE(def_->GetFirmwareName(name, 0));
  EXPECT_EQ(name, "vorn_sub.bin");
  EXPECT_TRUE(def_->GetFirmwareDownloadAddress(value));
  EXPECT_EQ(value, 0u);
  EXPECT_TRUE(def_->GetFPGAName(name, 0));
  EXPECT_EQ(name, "vorn_sub.fpg");
}

// One line or a small file each: what the reader keeps of it.
TEST_F(CatalogTest, SingleLineCases) {
  const std::string head = "fidef,4\ndefmcu,0x141,M;\ncontroller, C, K, 0x100;\npod, P, 0xE120, M, 0, 0\n";
  struct Case {
    const char* lines;
    const char* processors;  // of pod 0xE120
    const char* firmware;    // name|own download address after SyncTarget(0xE120, 1, 0), "-" when none
  } cases[] = {
      {"firmware, 0x100, 0xE120, fw.bin;\n", "", "fw.bin|0"},
      {"firmware, 0x100, 0xE120, fw.bin\n", "", "-"},
      {"firmware, 0x000100, 0xE120, fw.bin, 0x2200, 0x40\n", "", "fw.bin|64"},
      {"firmware, 0x100, 0xE120, fw.bin, x1, 0x40;\n", "", "fw.bin|64"},
      {"firmware, 0x100, 0x9999, fw.bin;\n", "", "-"},
      {"firmware, 0x200, 0xE120, fw.bin;\n", "", "-"},
      {"processor, 0xE120, P1;\nprocessor, 0xE120, p1, c, 0x10;\n", "P1", "-"},
      {"processor, 0xE120, P1\n", "", "-"},
      {"processor, x0xE120, P1;\n", "", "-"},
      {"processor, 0xE127, P2, text;\n", "P2", "-"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines);
    Read(head + c.lines);
    EXPECT_EQ((Processors(0xE120)), c.processors);
    std::string firmware = "-";
    CString name;
    if (def_->SyncTarget(0xE120, 1, 0) && def_->GetFirmwareName(name, 0)) {
      ULONG address = 0;
      def_->SetTetherProtocol(1);
      EXPECT_TRUE(def_->GetFirmwareDownloadAddress(address));
      firmware = name.str() + "|" + std::to_string(address);
    }
    EXPECT_EQ(firmware, c.firmware);
  }
  // Firmware ids are looked up by bits 8 and up.
  Read(head + "firmware, 0x100, 0xE120, fw.bin, 0x2200, 0x40\n");
  EXPECT_EQ(def_->GetFirmwareName(0xE125, 0x22, 0, 0, 1, 0), "fw.bin");
  EXPECT_EQ(def_->GetFirmwareName(0xE125, 0x2200, 0, 0, 1, 0), "");
  // P1 keeps its empty comment and stack pointer 0.
  Read(head + "processor, 0xE120, P1;\nprocessor, 0xE120, p1, c, 0x10;\n");
  CString comment("x");
  def_->GetProcComment("P", "P1", comment);
  EXPECT_EQ(comment, "");
}

TEST_F(CatalogTest, FormatVersionsAndTheKavelMcuRule) {
  const std::string body = "defmcu,0x141,VornD3;\ndefmcu,0x690,KavelC1;\npod, P, 0x2100, VornD3, 0, 0\n";
  Read("fidef,1\n" + body);
  CStringArray list;
  EXPECT_EQ(def_->GetEnableProcessorNameMask(0x2100, list), 0);
  Read("fidef,3\n" + body);
  EXPECT_EQ(def_->GetEnableProcessorNameMask(0x2100, list), 0);
  // The MCU table kept what came before 0x690: a later file's pod finds it.
  Read(
      "fidef,2\npod, Q, 0x2200, VornD3, 0, 0\npod, R, 0x2300, KavelC1, 0, 0\n"
      "controller, C, K, 0x100;\nfirmware, 0x100, 0x2200, a.bin;\nfirmware, 0x100, 0x2300, b.bin;\n",
      1, "b.def");
  unsigned mcu = 0;
  ASSERT_EQ(def_->SyncTarget(0x2200, 1, 0), 1);
  EXPECT_TRUE(def_->GetMcuID(mcu));
  EXPECT_EQ(mcu, 0x141u);
  ASSERT_EQ(def_->SyncTarget(0x2300, 1, 0), 1);
  EXPECT_TRUE(def_->GetMcuID(mcu));
  EXPECT_EQ(mcu, 0xFFFFFFFFu);
  Read("fidef,4\n" + body);
  EXPECT_EQ(def_->GetEnableProcessorNameMask(0x2100, list), 1);
  // A version that does not begin with a digit is 0.
  Read("fidef, v4\n" + body);
  EXPECT_EQ(def_->FormatVersion(), 0u);
}

TEST_F(CatalogTest, MergingKeepsOneCopyOfKeyedRecords) {
  Read(kSample);
  Read(kSample, 1, "b.def");
  CStringArray list;
  def_->GetControllerNameArray(list);
  EXPECT_EQ(list.GetSize(), 2);
  EXPECT_EQ((Processors(0xE120)), "VornD3|VornD4");
  CDWordArray starts, sizes;
  CStringArray attributes;
  ASSERT_TRUE(def_->GetDefaultMap("VornD3", 0xE120, starts, sizes, attributes));
  EXPECT_EQ(Join(attributes), "iromc|ifromc|reserved");
  // Keyless records are appended again.
  CDWordArray cbus;
  EXPECT_EQ(def_->GetCbusAddress("vornd3", cbus), 2);
  // Replace mode drops what the earlier reads gave.
  Read("fidef,4\ncontroller, Only, K, 0x200;\n", 0, "c.def");
  def_->GetControllerNameArray(list);
  EXPECT_EQ(Join(list), "Only");
  EXPECT_EQ((Processors(0xE120)), "");
  cbus.RemoveAll();
  EXPECT_EQ(def_->GetCbusAddress("VornD3", cbus), 0);
}

TEST_F(CatalogTest, FiltersLimitPodsControllersAndMaps) {
  Read(kSample, 0, "a.def", 0x2100, 0x0001);
  EXPECT_EQ((Processors(0xE120)), "");
  EXPECT_EQ((Processors(0x2100)), "KavelC1A");
  CStringArray list;
  def_->GetControllerNameArray(list);
  EXPECT_EQ(Join(list), "Main board");
  // Maps of processors the filtered pod does not list are skipped.
  CDWordArray starts, sizes;
  CStringArray attributes;
  EXPECT_EQ(def_->GetDefaultMap("VornD3", 0xE120, starts, sizes, attributes), 0);
  Read(kSample, 0, "a.def", 0x9999, kAll);
  EXPECT_EQ(def_->GetDefaultMap("VornD3", 0xE120, starts, sizes, attributes), 1);
}

TEST_F(CatalogTest, PodIdEqualityAndSyncRules) {
  EXPECT_TRUE(def_->PODID_EQ(0xE120, 0xE125));
  EXPECT_TRUE(def_->PODID_EQ(0xE120, 0x1E125));
  EXPECT_FALSE(def_->PODID_EQ(0x1120, 0x1125));
  EXPECT_FALSE(def_->PODID_EQ(0x2120, 0x2125));
  def_->SetTetherProtocol(1);
  EXPECT_FALSE(def_->PODID_EQ(0xE120, 0xE125));
  def_->SetTetherProtocol(0);

  Read(kSample);
  // No image of the pod names controller 0x0301: the controller is chosen,
  // no pod.
  ASSERT_EQ(def_->SyncTarget(0x2100, 1, 3), 1);
  CString name;
  EXPECT_FALSE(def_->GetPodName(name));
  EXPECT_TRUE(def_->GetControllerName(name));
  EXPECT_EQ(def_->SyncTarget(0xE120, 9, 9), 0);
  EXPECT_FALSE(def_->GetControllerName(name));

  // Debug unit: firmware id 0x12 matches both images of the Kavel pod.
  ASSERT_EQ(def_->SyncTargetBrix(0x2100, 0x12, 1), 1);
  EXPECT_TRUE(def_->GetPodName(name));
  EXPECT_EQ(name, "Kavel pod");
  ULONG address = 0;
  EXPECT_TRUE(def_->GetFirmwareDownloadAddress(address));
  EXPECT_EQ(address, 0x40u);
  EXPECT_TRUE(def_->GetFPGADownloadAddress(address));
  EXPECT_EQ(address, 0x77u);
  // Matching firmware without a matching FPGA image selects no pod.
  ASSERT_EQ(def_->SyncTargetBrix(0xE120, 0x1, 1), 1);
  EXPECT_FALSE(def_->GetPodName(name));

  // USB: whole ids; a controller id of 0 never matches.
  EXPECT_EQ(def_->SyncTargetUSB(0, 0), 0);
  EXPECT_EQ(def_->SyncTargetUSB(0x5, 0x2100), 0);
  ASSERT_EQ(def_->SyncTargetUSB(0x2100, 0x1), 1);
  EXPECT_TRUE(def_->GetFirmwareName(name, 0));
  EXPECT_EQ(name, "kavel.bin");

  // A name only another pod lists sets the override for the FPGA queries.
  ASSERT_EQ(def_->SyncTarget(0xE120, 1, 2), 1);
  EXPECT_EQ(def_->SetProcessorName("QuorD2"), 0);
  EXPECT_TRUE(def_->GetFPGAName(name, 0));
  EXPECT_EQ(name, "kavel.fpg");
  EXPECT_EQ(def_->SetProcessorName("VornD3"), 1);
  EXPECT_TRUE(def_->GetFPGAName(name, 0));
  EXPECT_EQ(name, "vorn_sub.fpg");
}

TEST_F(CatalogTest, MapAttributesChooseWhatThePodMaps) {
  Read(
      "fidef,4\npod, A, 0xE120, M, 0, 0\npod, B, 0xE200, M, 0, 0\npod, C, 0xE300, M, 0, 0\n"
      "attribute, 0xE120, ifromc;\nattribute, 0xE200, xram;\nattribute, 0xE300, ifromc;\n"
      "priority, 0xE300, other;\npriority, 0xE300, iromc;\n");
  struct {
    const char* attribute;
    unsigned pod;
    const char* chosen;
  } cases[] = {
      {"iromc,ifromc", 0xE120, "ifromc"}, {"iromc,ifromc", 0xE200, ""}, {"iromc,ifromc", 0xE300, "iromc"},
      {"RESERVED", 0xE200, "RESERVED"},   {"ifromc", 0xE120, "ifromc"}, {"ifromc", 0x9999, ""},
      {"xram,", 0xE200, "xram"},          {"iromc,", 0xE200, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.attribute);
    EXPECT_EQ(def_->CheckMapAttribute(c.attribute, c.pod), c.chosen);
  }
}

TEST_F(CatalogTest, PerProcessorRecords) {
  Read(kSample);
  short kind = -1;
  ULONG value = 0;
  EXPECT_TRUE(def_->GetRomInfo("VORND3", 0, 1, kind, value));
  EXPECT_EQ(kind, 1);
  EXPECT_EQ(value, 0x10000u);
  EXPECT_TRUE(def_->GetRomInfo("VornD3", 0, 2, kind, value));
  EXPECT_EQ(kind, 2);
  EXPECT_FALSE(def_->GetRomInfo("KavelC1A", 0, 1, kind, value));
  CByteArray bytes;
  ASSERT_TRUE(def_->GetCbusData("VornD3", 0xFF10, bytes));
  ASSERT_EQ(bytes.GetSize(), 2);
  EXPECT_EQ(bytes[1], 0x80);
  CString text;
  EXPECT_TRUE(def_->GetIntializeIOAddress("VornD3", value, text));
  EXPECT_EQ(value, 0xFF00u);
  EXPECT_EQ(text, "port init");
  int attr = 0;
  EXPECT_TRUE(def_->GetKavelCEvaMappingAttribute("KavelC1A", "ATTR1", attr));
  EXPECT_EQ(attr, 1);
  EXPECT_EQ(def_->GetKavelC1ExMappingType(1), 1);
  EXPECT_EQ(def_->GetKavelC1ExMappingType(2), 2);
  EXPECT_EQ(def_->GetKavelC1ExMappingType(3), 0);
  EXPECT_EQ(def_->GetMappingNumber("iromc"), 1);
  EXPECT_EQ(def_->GetMappingNumber("nothing"), -1);
  EXPECT_TRUE(def_->FindFPU("KavelC1A"));
  EXPECT_FALSE(def_->FindFPU("VornD3"));
  EXPECT_TRUE(def_->GetBootProgramName("VornD3", 0, 1, text));
  EXPECT_EQ(text, "vornd3_boot.bin");
  EXPECT_FALSE(def_->GetBootProgramName("VornD3", 1, 1, text));
  CDWordArray starts, sizes;
  EXPECT_TRUE(def_->GetFlashMemoryArea("VornD3", starts, sizes));
  EXPECT_EQ(starts.GetSize(), 2);  // ifromc alternatives: 0x1000 and 0x20000
  unsigned b = 0, a = 0;
  int c = 0, d = 0;
  EXPECT_TRUE(def_->GetProcessorInfoMask("QuorD2", b, a, c, d));
  EXPECT_EQ(b, 0x10u);
  EXPECT_EQ(a, 1u);
  EXPECT_EQ(c, 0x40);
  EXPECT_FALSE(def_->GetProcessorInfoMask("quord2", b, a, c, d));
  int id = 0;
  EXPECT_TRUE(def_->GetControllerID("SUB", id));
  EXPECT_EQ(id, 0x301);

  // The generic lookup over the raw lines.
  EXPECT_TRUE(def_->GetProcessorInfo("ROMINFO", "vornd3", text));
  EXPECT_EQ(text, "0x100, flash, 0x10000");
  EXPECT_TRUE(def_->GetProcessorInfo("processor", "VornD3", text));
  EXPECT_EQ(text, "0xE120");
  EXPECT_FALSE(def_->GetProcessorInfo("processor", "KavelC1A", text));  // pod 0x2100
  EXPECT_FALSE(def_->GetProcessorInfo("processor", "VornD4", text));    // "#" in the line
}

TEST_F(CatalogTest, TokenRecordsSplitAtCommasAndSemicolons) {
  Read(
      "fidef,2\ncbus, P, 0x10, 1 ; note, 5\ncbus, P\ncbus, Q, 0x20\nmapattr, P, a\nmapattr, Q\n"
      "memaddr, P, 0x1\nmemaddr, Q, 0x2, x, y\n#cbus, R, 0x30\n");
  CByteArray bytes;
  ASSERT_TRUE(def_->GetCbusData("P", 0x10, bytes));
  ASSERT_EQ(bytes.GetSize(), 2);
  EXPECT_EQ(bytes[0], 1);
  EXPECT_EQ(bytes[1], 5);
  CDWordArray addresses;
  EXPECT_EQ(def_->GetCbusAddress("P", addresses), 1);
  EXPECT_EQ(def_->GetCbusAddress("R", addresses), 1);
  EXPECT_TRUE(def_->GetCbusData("Q", 0x20, bytes));
  int value = 0;
  EXPECT_FALSE(def_->GetKavelCEvaMappingAttribute("P", "a", value));
  ULONG address = 0;
  CString text;
  EXPECT_FALSE(def_->GetIntializeIOAddress("P", address, text));
  EXPECT_TRUE(def_->GetIntializeIOAddress("Q", address, text));
  EXPECT_EQ(text, "x");
}

TEST_F(CatalogTest, CbusDataFiles) {
  struct {
    const char* text;
    int result;
    int lines;
  } cases[] = {
      {"@FF10 80 // port mode\n// comment\n@10 5 //x\n", 0, 2},
      {"@10\t\t5\n", 0, 1},
      {"@10 5\n\n@11 6\n", 2, 0},
      {"@10 5x\n", 1, 0},
      {"@ 5\n", 1, 0},
      {" @10 5\n", 1, 0},
      {"", 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    sandbox().writeFile("cb.txt", c.text);
    CDWordArray addresses, values;
    EXPECT_EQ(CTargetProgramDefine::ReadFileData("C:\\cb.txt", addresses, values), c.result);
    EXPECT_EQ(addresses.GetSize(), c.lines);
  }
  CDWordArray addresses, values;
  EXPECT_EQ(CTargetProgramDefine::ReadFileData("C:\\missing.txt", addresses, values), -1);

  // The lookup tries the next matching record when a file is bad.
  sandbox().writeFile("defs/bad.txt", "@10 5\nnot data\n");
  sandbox().writeFile("defs/good.txt", "@FF10 80 // port mode\n@10 5 //x\n");
  Read(
      "fidef,2\ncbusdata, P, 0x100, bad.txt, 1\ncbusdata, P, 0x100, missing.txt, 2\n"
      "cbusdata, P, 0x100, good.txt, 3\n");
  int extra = 0;
  ASSERT_TRUE(def_->GetCbusFileData("p", 0, 1, addresses, values, extra));
  EXPECT_EQ(extra, 3);
  ASSERT_EQ(addresses.GetSize(), 2);
  EXPECT_EQ(addresses[0], 0xFF10u);
  EXPECT_EQ(values[1], 5u);
  EXPECT_FALSE(def_->GetCbusFileData("P", 0, 2, addresses, values, extra));
}

TEST_F(CatalogTest, ImageVersions) {
  std::string firmware(256, '\0');
  firmware[64] = 0x21;
  firmware[202] = 0x34;
  firmware[203] = 0x12;
  sandbox().writeFile("defs/fw.bin", firmware);
  sandbox().writeFile("defs/short.bin", std::string(203, '\0'));
  std::string fpga(512, '\0');
  for (int i = 240; i < 256; ++i) fpga[i] = '\xFF';
  fpga[64] = 0x05;
  fpga[256 + 64] = 0x06;
  sandbox().writeFile("defs/fp.fpg", fpga);
  Read(
      "fidef,2\ncontroller, C, K, 0x100;\ncontroller, D, L, 0x200;\npod, P, 0xE120, M, 0, 0\n"
      "firmware, 0x100, 0xE120, fw.bin;\nfirmware, 0x200, 0xE120, short.bin;\n"
      "fpga, 0x100, 0xE120, fp.fpg, 0x100, 0\n");
  unsigned version = 0;
  ASSERT_EQ(def_->SyncTarget(0xE120, 1, 0), 1);
  EXPECT_TRUE(def_->GetFirmwareVersion(version));
  EXPECT_EQ(version, 0x1234u);
  EXPECT_TRUE(def_->GetFPGAVersion(version));
  EXPECT_EQ(version, 6u);  // not common: the last 256 bytes
  def_->SetTetherProtocol(1);
  EXPECT_TRUE(def_->GetFirmwareVersion(version));
  EXPECT_EQ(version, 0x21u);
  EXPECT_TRUE(def_->GetFPGAVersion(version));
  EXPECT_EQ(version, 5u);
  ASSERT_EQ(def_->SyncTarget(0xE120, 2, 0), 1);
  EXPECT_FALSE(def_->GetFirmwareVersion(version));
}

TEST_F(CatalogTest, APathWithoutFolderGivesBareNames) {
  sandbox().writeFile("plain.def",
                      "fidef,2\ncontroller, C, K, 0x100;\npod, P, 0xE120, M, 0, 0\n"
                      "firmware, 0x100, 0xE120, fw.bin;\nfpga, 0x100, 0xE120, f.fpg, 0x300, 0\n");
  ASSERT_TRUE(SetCurrentDirectoryA("C:\\"));
  def_->OpenFirmwareDefine(kAll, kAll, "plain.def", 0);
  ASSERT_EQ(def_->SyncTarget(0xE120, 1, 0), 1);
  CString name;
  EXPECT_TRUE(def_->GetFirmwareName(name, 1));
  EXPECT_EQ(name, "fw.bin");
  EXPECT_EQ(def_->GetFirmwareName(0xE120, 0xE120, 1, 0, 0, 1), "fw.bin");
  EXPECT_EQ(def_->GetFPGAName(0xE120, 3, 0, 0, 1), "f.fpg");
  EXPECT_EQ(def_->GetFPGAName(0xE120, 4, 0, 0, 1), "");
  // A definition file that is missing changes nothing.
  def_->OpenFirmwareDefine(kAll, kAll, "nothere.def", 0);
  EXPECT_EQ(def_->GetFirmwareName(0xE120, 0xE120, 1, 0, 0, 0), "fw.bin");
}

}  // namespace
