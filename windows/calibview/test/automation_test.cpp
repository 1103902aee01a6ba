// The script objects over the debugger doubles: modes, the stream, items
// by address, adding, setting, enabling and removing settings, their
// script errors, list and script files and the window members.
#include "fixture.h"
#include "win/textfile.h"

namespace calibtest {
namespace {

using calibview::Addin;

// Drives the Tunings object as a script would and checks three things: the returned HRESULT, the
// message codes in Codes(), and the calls logged by the module double tuning_. The helpers return
// owning pointers.
class CalibScriptTest : public CalibViewTest {
 protected:
  zc::ComPtr<calibview::ITuning> NewItem(VARIANT address = VARIANT{}) {
    IDispatch* item = nullptr;
    // An omitted argument reaches an Automation method as VT_ERROR, not as VT_EMPTY, so the
    // default is turned into that form.
    if (address.vt == VT_EMPTY) address.vt = VT_ERROR;
    EXPECT_EQ(S_OK, Tunings()->Add(address, &item));
    zc::ComPtr<calibview::ITuning> tuning;
    if (item) {
      item->QueryInterface(calibview::IID_ITuning, reinterpret_cast<void**>(tuning.GetAddressOf()));
      // Gives back the reference from Add; the smart pointer holds its own from QueryInterface.
      item->Release();
    }
    return tuning;
  }
  // Expects the lookup to succeed, so tests of failing lookups call Item directly.
  zc::ComPtr<calibview::ITuning> ItemAt(LONG address) {
    IDispatch* item = nullptr;
    EXPECT_EQ(S_OK, Tunings()->Item(I4(address), &item));
    zc::ComPtr<calibview::ITuning> tuning;
    if (item) {
      item->QueryInterface(calibview::IID_ITuning, reinterpret_cast<void**>(tuning.GetAddressOf()));
      item->Release();
    }
    return tuning;
  }
  HRESULT Start(const char* mode) { return Tunings()->Start(CComBSTR(mode)); }
  std::string SizeOf(calibview::ITuning* item) {
    BSTR text = nullptr;
    item->get_Size(&text);
    std::string out = zo::AnsiFromBstr(text);
    // The getter hands over ownership of the string, which is therefore freed after the copy.
    SysFreeString(text);
    return out;
  }
};

TEST_F(CalibScriptTest, ModesStartOnlyWhereTheTargetAllowsThem) {
  manager_->running = false;
  // Each row sets the target and module state, then gives the expected answer. The lower-case
  // "event" with status 2 succeeds without a module call, which shows that case is ignored and
  // that a mode already running is not started again. "Direct" with status 3 is refused because
  // another mode is active.
  struct Case {
    const char* mode;
    bool running;
    SHORT status;
    HRESULT answer;
    std::uint32_t code;  // 0: no message
  } cases[] = {
      {"Stream", false, 0, E_FAIL, 0x411AA009},
      {"Event", true, 0, E_FAIL, 0x411AA008},
      {"Fast", true, 0, E_FAIL, 0x411AA005},
      {"Direct", false, 0, E_FAIL, 0x411AA009},
      {"Off", true, 0, S_OK, 0},
      {"event", true, 2, S_OK, 0},
      {"Direct", true, 3, E_FAIL, 0x411AA007},
  };
  for (const Case& c : cases) {
    manager_->running = c.running;
    tuning_->status = c.status;
    // Messages and log are emptied per case, so the checks see what this one call caused.
    cue_->messages.clear();
    tuning_->log.clear();
    EXPECT_EQ(c.answer, Start(c.mode)) << c.mode;
    EXPECT_EQ(c.code ? std::vector<std::uint32_t>{c.code} : std::vector<std::uint32_t>{}, Codes()) << c.mode;
    EXPECT_EQ(0, tuning_->Count("StartStopTuning")) << c.mode;
  }
  // Direct on a stopped target where the processor definition allows it.
  manager_->running = false;
  tuning_->status = 0;
  // The same call on a stopped target failed with 0x411AA009 in the table; this setting alone
  // turns it into a start with mode 1.
  manager_->configInts["Tuning/Direct"] = 1;
  EXPECT_EQ(S_OK, Start("Direct"));
  EXPECT_EQ(1, tuning_->Count("StartStopTuning 1"));
  // "Off" while the stream runs on a running target stops it.
  manager_->running = true;
  tuning_->status = 3;
  EXPECT_EQ(S_OK, Start("Off"));
  // Stopping passes the number of the running mode to the same module call that starts one, and
  // the double's status falls back to 0.
  EXPECT_EQ(1, tuning_->Count("StartStopTuning 3"));
  EXPECT_EQ(0, tuning_->status);
  // A mode the module does not offer, and the module's refusal.
  tuning_->canStart[2] = S_FALSE;
  cue_->messages.clear();
  EXPECT_EQ(E_FAIL, Start("Event"));
  manager_->running = false;
  EXPECT_EQ(E_FAIL, Start("Event"));
  EXPECT_EQ((std::vector<std::uint32_t>{0x411AA008, 0x411AA005}), Codes());
  tuning_->canStart.clear();
  // Here the mode is offered and the call itself fails, so the module's error number 257 selects
  // the message.
  tuning_->errors["StartStopTuning"] = 257;
  cue_->messages.clear();
  EXPECT_EQ(E_FAIL, Start("Event"));
  EXPECT_EQ(std::vector<std::uint32_t>{0x411AA011}, Codes());
  // While the server blocks changes nothing starts.
  Addin().busy = true;
  tuning_->log.clear();
  EXPECT_EQ(S_OK, Start("Fast"));
  EXPECT_EQ(0, tuning_->Count("StartStopTuning"));
}

TEST_F(CalibScriptTest, TheStreamTakesAValueFileAnIntervalAndARepetition) {
  sandbox().writeFile("values.csv", "1,2,3\r\n4\r\n");
  const CComBSTR file(sandbox().native("values.csv").c_str());
  VARIANT missing;
  VariantInit(&missing);
  missing.vt = VT_ERROR;
  missing.scode = DISP_E_PARAMNOTFOUND;
  // The interval is passed on in tenths, and 0.05 would be half a unit, so it is refused.
  EXPECT_EQ(E_FAIL, Tunings()->SetStream(file, CComVariant(0.05), CComVariant("Single")));
  EXPECT_EQ(S_OK, Tunings()->SetStream(file, CComVariant(30.0), CComVariant("repeat")));
  // 30.0 becomes 300, the file's CRLF line ends become plain newlines, and "repeat" becomes the
  // final 1.
  EXPECT_EQ(1, tuning_->Count("SetTrigger 300 1,2,3\n4\n 1"));
  // The repetition is required and must be one of the known words: a missing value, a number and
  // "Twice" are refused alike.
  EXPECT_EQ(E_FAIL, Tunings()->SetStream(file, CComVariant(2.3), missing));
  EXPECT_EQ(E_FAIL, Tunings()->SetStream(file, CComVariant(2.3), CComVariant(LONG{1})));
  EXPECT_EQ(E_FAIL, Tunings()->SetStream(file, CComVariant(2.3), CComVariant("Twice")));
  EXPECT_EQ(E_FAIL, Tunings()->SetStream(file, CComVariant("soon"), CComVariant("Single")));
  EXPECT_EQ(S_OK, Tunings()->SetStream(file, missing, CComVariant("Single")));
  // A missing interval is allowed and becomes 10, that is 1.0 in the script's unit.
  EXPECT_EQ(10, tuning_->interval);
  EXPECT_EQ(S_OK, Tunings()->SetStream(file, CComVariant(2.3), CComVariant("Single")));
  EXPECT_EQ(23, tuning_->interval);
  EXPECT_EQ(E_FAIL,
            Tunings()->SetStream(CComBSTR(sandbox().native("none.csv").c_str()), missing, CComVariant("Single")));
  tuning_->errors["SetTrigger"] = 266;
  EXPECT_EQ(E_FAIL, Tunings()->SetStream(file, missing, CComVariant("Single")));
  // Five argument errors come first, from 0.05, the missing repetition, the number, "Twice" and
  // "soon". Then follow the unreadable file and the module's error 266.
  EXPECT_EQ(
      (std::vector<std::uint32_t>{0x4100A001, 0x4100A001, 0x4100A001, 0x4100A001, 0x4100A001, 0x411AA081, 0x411AA01A}),
      Codes());
  EXPECT_EQ(zaddin::LoadAddinString(17684), cue_->messages.back().text);
}

TEST_F(CalibScriptTest, ItemsAreFoundByTheirResolvedAddress) {
  // The last argument is the address state: 1 is resolved and -1 is not, so "b" has an address but
  // cannot be found by it.
  tuning_->AddPoint("&a", 3, "7", 1, 0x1000, 1);
  tuning_->AddPoint("b", 1, "", 1, 0x2000, -1);
  zc::ComPtr<calibview::ITuning> item = ItemAt(0x1000);
  ASSERT_TRUE(item);
  VARIANT address;
  item->get_AddressV(&address);
  EXPECT_EQ("&a", zo::AnsiFromBstr(address.bstrVal));
  VariantClear(&address);
  // Data type 3 reads back as the size text "4": the type number and the size in bytes are
  // different things.
  EXPECT_EQ("4", SizeOf(item.Get()));
  IDispatch* none = nullptr;
  EXPECT_EQ(E_FAIL, Tunings()->Item(I4(0x2000), &none));  // unresolved
  EXPECT_EQ(E_FAIL, Tunings()->Item(CComVariant("nosuch"), &none));
  // An address that matches no resolved setting and a text that cannot be evaluated give different
  // codes; the second message also names the text.
  EXPECT_EQ((std::vector<std::uint32_t>{0x411AA001, 0x411AA01C}), Codes());
  EXPECT_NE(std::string::npos, cue_->messages[1].text.find("nosuch"));
  // Enable changes the module's setting at once.
  EXPECT_EQ(S_OK, item->put_Enable(VARIANT_FALSE));
  EXPECT_EQ(1, tuning_->Count("UpdateTuningInfo &a 0"));
  EXPECT_EQ(0, tuning_->points[0]->mode);
  // When the module refuses the update, the item must keep its old state, so Enable still reads
  // false after the attempt to set it.
  tuning_->errors["UpdateTuningInfo"] = 264;
  EXPECT_EQ(E_FAIL, item->put_Enable(VARIANT_TRUE));
  VARIANT_BOOL on = VARIANT_TRUE;
  item->get_Enable(&on);
  EXPECT_EQ(VARIANT_FALSE, on);
  EXPECT_EQ(0x411AA028u, Codes().back());
  LONG count = 0;
  EXPECT_EQ(S_OK, Tunings()->get_Count(&count));
  // The count includes the unresolved setting, although Item cannot find it.
  EXPECT_EQ(2, count);
}

TEST_F(CalibScriptTest, AnItemWithoutAnAddressIsRefusedAndStaysUnattached) {
  zc::ComPtr<calibview::ITuning> item = NewItem();
  ASSERT_TRUE(item);
  EXPECT_EQ(E_FAIL, item->Set());
  EXPECT_EQ(std::vector<std::uint32_t>{0x411AA02C}, Codes());
  IDispatch* setting = nullptr;
  EXPECT_EQ(E_FAIL, item->GetSetting(&setting));
  EXPECT_EQ(E_FAIL, item->Set());
  // Both Set calls reached the module, so a refused item is not marked as attached and the next
  // Set tries to add it again.
  EXPECT_EQ(2, tuning_->Count("AddTuningInfo"));
  EXPECT_TRUE(tuning_->points.empty());
  // Starts at 7 to show that a failing get_Count on an empty list leaves the caller's variable
  // alone.
  LONG count = 7;
  EXPECT_EQ(E_FAIL, Tunings()->get_Count(&count));
  EXPECT_EQ(7, count);
}

TEST_F(CalibScriptTest, ItemsAreAddedAndThenReplaced) {
  // Tells the script host double how to evaluate "&v"; a text it does not know makes Add fail, as
  // "junk" does below.
  cue_->expressions = {{"&v", 0x40}};
  zc::ComPtr<calibview::ITuning> item = NewItem(CComVariant("&v"));
  ASSERT_TRUE(item);
  EXPECT_EQ(S_OK, item->put_Size(CComBSTR("FLOAT")));
  EXPECT_EQ(S_OK, item->put_Value(CComVariant(LONG{12})));
  EXPECT_EQ(S_OK, item->put_Enable(VARIANT_FALSE));
  EXPECT_EQ(0, tuning_->Count("UpdateTuningInfo"));  // not attached yet
  EXPECT_EQ(S_OK, item->Set());
  ASSERT_EQ(1u, tuning_->points.size());
  EXPECT_EQ("&v", tuning_->points[0]->name);
  // The word "FLOAT" is stored as data type 4.
  EXPECT_EQ(4, tuning_->points[0]->dataType);
  EXPECT_EQ("12", tuning_->points[0]->value);
  EXPECT_EQ(0, tuning_->points[0]->mode);
  EXPECT_EQ(S_OK, item->put_Value(CComVariant("13")));
  EXPECT_EQ(S_OK, item->Set());
  // The first Set attached the item, so the second replaces the setting under its name instead of
  // adding another; the count stays at one.
  EXPECT_EQ(1, tuning_->Count("ReplaceTuningInfo &v &v"));
  EXPECT_EQ(1u, tuning_->points.size());
  EXPECT_EQ("13", tuning_->points[0]->value);
  // A number is kept as the formatted address.
  zc::ComPtr<calibview::ITuning> numbered = NewItem(I4(0x1234));
  ASSERT_TRUE(numbered);
  VARIANT address;
  numbered->get_AddressV(&address);
  EXPECT_EQ("0x00001234", zo::AnsiFromBstr(address.bstrVal));
  VariantClear(&address);
  // A text the script host cannot evaluate is refused as an invalid address.
  IDispatch* refused = nullptr;
  EXPECT_EQ(E_FAIL, Tunings()->Add(CComVariant("junk"), &refused));
  EXPECT_EQ(nullptr, refused);
  EXPECT_EQ(std::vector<std::uint32_t>{0x411AA02C}, Codes());
  // A value added with error 259 is kept in the list without its value.
  tuning_->badValues = {"x"};
  zc::ComPtr<calibview::ITuning> odd = NewItem(I4(0x50));
  odd->put_Value(CComVariant("x"));
  EXPECT_EQ(E_FAIL, odd->Set());
  EXPECT_EQ(0x411AA023u, Codes().back());
  EXPECT_EQ(2u, tuning_->points.size());
  IDispatch* setting = nullptr;
  EXPECT_EQ(S_OK, odd->GetSetting(&setting));
  setting->Release();
}

TEST_F(CalibScriptTest, SizesTheTargetLacksAndUnknownWordsAreRefused) {
  // With this limit "float" is refused, although the same size was accepted without it in the test
  // above. A refused put_Size keeps the earlier "2".
  tuning_->pointLimit = 2;
  zc::ComPtr<calibview::ITuning> item = NewItem();
  ASSERT_TRUE(item);
  EXPECT_EQ(S_OK, item->put_Size(CComBSTR("2")));
  EXPECT_EQ("2", SizeOf(item.Get()));
  EXPECT_EQ(E_FAIL, item->put_Size(CComBSTR("float")));
  EXPECT_EQ("2", SizeOf(item.Get()));
  EXPECT_EQ(E_FAIL, item->put_Size(CComBSTR("8")));
  EXPECT_EQ("2", SizeOf(item.Get()));
  EXPECT_EQ((std::vector<std::uint32_t>{0x4100A001, 0x4100A001}), Codes());
}

TEST_F(CalibScriptTest, SettingsAreRemovedByItemOrAddress) {
  tuning_->AddPoint("a", 1, "1", 1, 0x10, 1);
  tuning_->AddPoint("b", 1, "2", 1, 0x20, 1);
  tuning_->AddPoint("c", 1, "3", 1, 0x30, 1);
  zc::ComPtr<calibview::ITuning> item = ItemAt(0x20);
  ASSERT_TRUE(item);
  VARIANT byItem;
  VariantInit(&byItem);
  byItem.vt = VT_DISPATCH;
  // Borrows the item's pointer without adding a reference, so this variant must not be cleared;
  // the same holds when it is pointed at other objects below.
  byItem.pdispVal = item.Get();
  EXPECT_EQ(S_OK, Tunings()->Remove(byItem));
  EXPECT_EQ(1, tuning_->Count("RemoveTuningInfo b"));
  EXPECT_EQ(S_OK, Tunings()->Remove(I4(0x30)));
  EXPECT_EQ(1, tuning_->Count("RemoveTuningInfo c"));
  // No setting has this address, which gives the not-found code. The unattached item and the
  // foreign object are argument errors instead, hence the two different codes in the list below.
  EXPECT_EQ(E_FAIL, Tunings()->Remove(I4(0x99)));
  zc::ComPtr<calibview::ITuning> loose = NewItem();
  byItem.pdispVal = loose.Get();
  EXPECT_EQ(E_FAIL, Tunings()->Remove(byItem));  // not in the module
  auto other = dbgfake::NewScripted();
  byItem.pdispVal = other.Get();
  EXPECT_EQ(E_FAIL, Tunings()->Remove(byItem));
  EXPECT_EQ((std::vector<std::uint32_t>{0x411AA001, 0x4100A001, 0x4100A001}), Codes());
  tuning_->AddPoint("d", 1, "4", 1, 0x40, 1);
  // "a" and "d" are still in the list here, so RemoveAll has something to remove and meets the
  // module's error.
  tuning_->errors["RemoveTuningInfo"] = 264;
  EXPECT_EQ(E_FAIL, Tunings()->RemoveAll());
  EXPECT_EQ(0x411AA018u, Codes().back());
  tuning_->errors.clear();
  EXPECT_EQ(S_OK, Tunings()->RemoveAll());
  EXPECT_TRUE(tuning_->points.empty());
  // Removing from an empty list succeeds, unlike get_Count, which fails on one.
  EXPECT_EQ(S_OK, Tunings()->RemoveAll());
}

TEST_F(CalibScriptTest, ListsAndScriptsAreWrittenWhereTheScriptHostSays) {
  tuning_->AddPoint("&a", 2, "5", 1, 0x10, 1);
  tuning_->AddPoint("b", 1, "6", 0, 0x20, 1);
  // The bare file name ends up in the sandbox directory, the place the script host double names
  // for relative paths.
  EXPECT_EQ(S_OK, Tunings()->SaveData(CComBSTR("list.csv")));
  std::string text;
  ASSERT_TRUE(zw::ReadTextFile(sandbox().native("list.csv"), text));
  // The fields are the enabled mark, address, size and value, each followed by a comma. "b" was
  // added with mode 0, so its mark is a blank instead of a star.
  EXPECT_EQ("*,&a(0x00000010),2,5,\n ,b(0x00000020),1,6,\n", text);
  EXPECT_EQ(E_FAIL, Tunings()->SaveData(CComBSTR("list.dat")));
  EXPECT_EQ(S_OK, Tunings()->SaveScript(CComBSTR("set.zis")));
  ASSERT_TRUE(zw::ReadTextFile(sandbox().native("set.zis"), text));
  // The two settings are written in different forms: "&a" is assigned through AddressV after a
  // plain Add, while "b" is passed to Add directly.
  EXPECT_EQ(0u, text.find("Dim Tuning0\nset Tuning0 = Tunings.Add\nTuning0.AddressV = \"&a\"\n"));
  EXPECT_NE(std::string::npos, text.find("set Tuning1 = Tunings.Add(\"b\")\n"));
  EXPECT_EQ(E_FAIL, Tunings()->SaveScript(CComBSTR("set.txt")));
  EXPECT_EQ((std::vector<std::uint32_t>{0x4100A001, 0x4100A001}), Codes());
  EXPECT_EQ(S_OK, Tunings()->OutputList());
  ASSERT_FALSE(cue_->outputLines.empty());
  EXPECT_NE(std::string::npos, cue_->outputLines[0].find("&a(0x00000010)"));
  VARIANT_BOOL display = VARIANT_FALSE;
  EXPECT_EQ(S_OK, Tunings()->get_AddressDisplay(&display));
  EXPECT_EQ(VARIANT_TRUE, display);
  // Turning the display off rebuilds the window's rows at once, so the cell loses its
  // "(0x00000010)".
  EXPECT_EQ(S_OK, Tunings()->put_AddressDisplay(VARIANT_FALSE));
  EXPECT_EQ("&a", Cell(calibview::Window::View(), 0, 1));
  BSTR mode = nullptr;
  tuning_->status = 3;
  Tunings()->get_Mode(&mode);
  EXPECT_EQ("Stream", zo::AnsiFromBstr(mode));
  SysFreeString(mode);
}

TEST_F(CalibScriptTest, AHiddenMdiWindowKeepsItsRequestedShowState) {
  Tunings()->OpenWindow();
  // The order matters: the window has to leave docking before it is closed, so that it is a hidden
  // MDI child when the show state is requested.
  Tunings()->put_Docking(VARIANT_FALSE);
  Tunings()->CloseWindow();
  ASSERT_TRUE(Addin().bar->IsMDIChild());
  EXPECT_FALSE(calibview::Window::Visible());
  EXPECT_EQ(S_OK, Tunings()->put_Iconic(VARIANT_TRUE));
  VARIANT_BOOL iconic = VARIANT_FALSE, zoomed = VARIANT_TRUE;
  Tunings()->get_Iconic(&iconic);
  // Zoomed starts as true so that a getter that failed to write it would be noticed.
  Tunings()->get_Zoomed(&zoomed);
  EXPECT_EQ(VARIANT_TRUE, iconic);
  EXPECT_EQ(VARIANT_FALSE, zoomed);
  EXPECT_EQ(S_OK, Tunings()->OpenWindow());
  EXPECT_TRUE(calibview::Window::Visible());
  // The request made while hidden was remembered and is applied to the frame when the window
  // opens.
  EXPECT_TRUE(Addin().bar->GetParentFrame()->IsIconic());
}

// The server's classes in their registration order, each under its id:
// the font-and-colour object follows the service.
TEST(CalibViewServerTest, TheClassTableListsTheShellClassesTheFontObjectAndTheTunings) {
  const zc::ServerInfo& server = calibview::kCalibViewServer;
  const std::pair<const char*, CLSID> expected[] = {
      {"Connect", calibview::CLSID_Connect},     {"Command", calibview::CLSID_Command},
      {"Version", calibview::CLSID_Version},     {"Service", calibview::CLSID_Service},
      {"FontColor", calibview::CLSID_FontColor}, {"Tunings", calibview::CLSID_Tunings},
      {"Tuning", calibview::CLSID_Tuning},
  };
  // An assertion and not an expectation, because the loop indexes both tables with one counter and
  // must not run past the shorter one.
  ASSERT_EQ(std::size(expected), server.classCount);
  for (std::size_t i = 0; i < server.classCount; ++i) {
    EXPECT_STREQ(expected[i].first, server.classes[i].name) << i;
    EXPECT_TRUE(server.classes[i].clsid == expected[i].second) << i;
    EXPECT_NE(nullptr, server.classes[i].create) << i;
  }
  EXPECT_TRUE(server.libid == calibview::LIBID_CalibView);
}

}  // namespace
}  // namespace calibtest
