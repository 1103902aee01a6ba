// The connection page, the target page, the memory-mapping page and the
// area entry dialog as they are drawn.
#include "conn/connpage.h"
#include "conn/intpage.h"
#include "conn/mappage.h"
#include "conn/maprules.h"
#include "conn/movepage.h"
#include "conn/targetpage.h"
#include "conn_paint_fixture.h"
#include "conn_partners_fake.h"

namespace conntest {
namespace {

namespace rc = runctl::conn;

class ConnPaintTest : public ConnPaintFixture {};

TEST_F(ConnPaintTest, ConnectionPage) {
  host.Config("ConnectTarget", "OnChipDebugEmulator.Quor1", "x,1:0,9600:115200:19200,3:1:0:2,30,1");
  host.enabledIds = {1};
  host.Set("C:\\Work\\Other.zdp", "Connection", "TargetType2", "OnChipDebugEmulator.Quor1");
  host.Set("C:\\Work\\Other.zdp", "Connection", "ConnectType", "1");
  host.Set("C:\\Work\\Other.zdp", "Connection", "Port", "COM7");
  rc::CSelectConnection page(host, "C:\\Work\\Other.zdp");
  RunSheet({&page}, [&](HWND sheet) { EXPECT_TRUE(Matches(sheet, "connection_page.png")); });
}

TEST_F(ConnPaintTest, TargetPage) {
  host.targetTypes = {"InCircuitEmulator", "Simulator"};
  host.endianType = 1;
  host.Set("C:\\Work\\Other.zdp", "Target", "Type2", "Simulator");
  host.Set("C:\\Work\\Other.zdp", "Target", "Processor", "VornD3");
  rc::CSelectTarget page(host, "C:\\Work\\Other.zdp");
  RunSheet({&page}, [&](HWND sheet) { EXPECT_TRUE(Matches(sheet, "target_page.png")); });
}

TEST_F(ConnPaintTest, MappingPage) {
  host.debugMode = true;
  host.AddArea("ROM", "0x0", "0x8000", "erom");
  host.AddArea("RAM", "0x8000", "0x1000", "eram");
  rc::CSelectMapping page(host, host.activeProfile);
  RunSheet({&page}, [&](HWND sheet) { EXPECT_TRUE(Matches(sheet, "mapping_page.png")); });
}

TEST_F(ConnPaintTest, EntryDialog) {
  host.item1 = 0x1000;
  host.word0 = 2;
  zt::ModalHookScope hook([&](HWND dialog) {
    EXPECT_TRUE(Matches(dialog, "entry_dialog.png"));
    zui::PressDialogButton(dialog, IDCANCEL);
  });
  rc::CMappingEntry entry(host, "RAM", "0x8000", "", "0x1000", "eram", "32", 1);
  entry.DoModal();
}

// Without a debug level the rows below the level group close up.
TEST_F(ConnPaintTest, MovingControlPageWithoutLevelGroup) {
  FakePartners partners;
  host.Set("C:\\Work\\Other.zdp", "Program", "CodeFromTarget", "1");
  host.Set("C:\\Work\\Other.zdp", "Program", "StartupLabel", "_main");
  host.Set("C:\\Work\\Other.zdp", "SettingsKavel", "RomCorrection", "1");
  host.Set("C:\\Work\\Other.zdp", "SettingsKavel", "BootRomAccess", "0");
  host.Set("C:\\Work\\Other.zdp", "SettingsKavel", "SecurityProgram", "-2");
  rc::CSelectMovingControl page(host, partners, "C:\\Work\\Other.zdp");
  RunSheet({&page}, [&](HWND sheet) { EXPECT_TRUE(Matches(sheet, "moving_control_no_level.png")); });
}

// Without settable levels the lower check boxes close up under the
// interrupt boxes, skipping the hidden one.
TEST_F(ConnPaintTest, InterruptPageWithoutLevelRows) {
  FakePartners partners;
  host.Set("C:\\Work\\Other.zdp", "Interrupt", "Interrupt", "0");
  host.Set("C:\\Work\\Other.zdp", "Interrupt", "StepInterrupt", "0");
  host.Set("C:\\Work\\Other.zdp", "Execution", "TargetResetDisable", "0");
  host.Set("C:\\Work\\Other.zdp", "SettingsKavel", "PeripheralCircuits", "1");
  rc::CSelectInterrupt page(host, partners, "C:\\Work\\Other.zdp");
  RunSheet({&page}, [&](HWND sheet) { EXPECT_TRUE(Matches(sheet, "interrupt_no_level.png")); });
}

}  // namespace
}  // namespace conntest
