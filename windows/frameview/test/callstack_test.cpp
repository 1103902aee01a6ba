// The call-stack window over the debugger-server double: rows, overlay,
// notifications, events, saved state, texts and the CallStack object.
#include <gtest/gtest.h>

#include <memory>

#include "../src/addin.h"
#include "../src/frameview.h"
#include "addin/addin.h"
#include "com/objbase.h"
#include "debuggerfakes/debugitem.h"
#include "debuggerfakes/fakehost.h"
#include "debuggerfakes/fakememory.h"
#include "debuggerfakes/fakeservices.h"
#include "debuggerfakes/mdihost.h"
#include "oleaut/bstr.h"
#include "oleaut/ccomvariant.h"
#include "testkit/sandbox.h"
#include "ui/commctrl.h"
#include "win/module.h"
#include "win/textfile.h"
#include "../src/properties.h"
#include "testkit/dialogs.h"
#include "ui/controls.h"
#include "ui/menu.h"
#include "ui/messages.h"
#include "ui/window.h"
#include "shell/clipboard.h"
#include "shell/oledd.h"
#include "ui/imagelist.h"
#include "win/globalmem.h"

namespace fvtest {
namespace {

// Runs the add-in connected to fake server objects. target_ plays the manager, the execution
// command and the event command at once, cue_ collects messages and log lines, and host_ hands
// them out by name. Tests that need other frames or profile values change target_ before Open().
class CallStackTest : public zt::SandboxTest {
 protected:
  void SetUp() override {
    zt::SandboxTest::SetUp();
    // A function-local static runs the attach once per process. Later tests reuse the stored
    // result, so if the resource module does not load, each of them stops at the check below.
    static const bool attached = [] {
      HMODULE resources = LoadLibraryA(FRAMEVIEW_RES_MODULE);
      return resources && zaddin::AddinProcessAttach(resources);
    }();
    ASSERT_TRUE(attached);
    ASSERT_TRUE(mdi_.Create("FrameViewTest"));
    // The add-in state is shared by the whole process, so it is replaced before anything connects;
    // otherwise a test could see what an earlier one left behind.
    frameview::Addin() = frameview::AddinState();
    target_ = zc::MakeObject<dbgfake::FakeMemoryTarget>();
    host_ = zc::MakeObject<dbgfake::FakeHost>();
    host_->acceptRegistrations = true;
    cue_ = zc::MakeObject<dbgfake::FakeCueHost>();
    host_->SetObject("PilotHubLib.Manager", static_cast<pilothub::IManager*>(target_.Get()));
    host_->SetObject("PilotHubLib.ExecutionCommand", static_cast<pilothub::IExecutionCommand*>(target_.Get()));
    host_->SetObject("PilotHubLib.EventCommand", static_cast<pilothub::IEventCommand*>(target_.Get()));
    host_->SetObject("CueHost.Service", static_cast<IDispatch*>(cue_.Get()));
    // Frame 0 has no function text and frame 2 neither line nor file, so the default stack covers
    // the replacement texts as well as the full row of frame 1.
    target_->frames = {
        {"", 12, 0x1200, "C:\\work\\src\\g.c"}, {"f(1)", 30, 0x1100, "C:\\work\\src\\f.c"}, {"main()", 0, 0x1000, ""}};
    connect_ = zc::MakeObject<frameview::CConnect>();
    command_ = zc::MakeObject<frameview::CCommand>();
    IUnknown* unknown = static_cast<zaddin::IApplication*>(host_.Get());
    // The pointer passed to OnConnection carries a reference of its own, beside the one host_
    // holds.
    unknown->AddRef();
    ASSERT_EQ(S_OK, connect_->OnConnection(unknown, VARIANT_TRUE, 3));
  }
  // Disconnecting comes first, while the frame window and the fakes still exist. The shared state
  // is replaced only after the connection and the frame are gone.
  void TearDown() override {
    connect_->OnDisconnection();
    connect_ = nullptr;
    mdi_.Destroy();
    frameview::Addin() = frameview::AddinState();
    zt::SandboxTest::TearDown();
  }
  // Needs a finished OnConnection, since the service is taken from the add-in state. Callers check
  // the returned view for null before they use it.
  CFrameView* Open() {
    frameview::Addin().service->OpenWindow();
    return frameview::Window::View();
  }
  // An unchecked downcast that adds no reference, so the pointer is only good while the add-in
  // state holds the object.
  frameview::ICallStack* Script() { return static_cast<frameview::ICallStack*>(frameview::Addin().callStackAuto); }
  // Arguments left out arrive as VT_EMPTY, because VARIANT{} zeroes the type field.
  HRESULT Notify(LONG id, VARIANT v1 = VARIANT{}, VARIANT v2 = VARIANT{}) { return command_->OnNotify(id, v1, v2); }
  static VARIANT I4(LONG value) {
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_I4;
    v.lVal = value;
    return v;
  }

  // Members are destroyed in reverse order, so command_ and connect_ let go before the host, the
  // target and the frame they worked with.
  dbgfake::MdiHost mdi_;
  zc::ComPtr<zc::ComObject<dbgfake::FakeMemoryTarget>> target_;
  zc::ComPtr<zc::ComObject<dbgfake::FakeHost>> host_;
  zc::ComPtr<zc::ComObject<dbgfake::FakeCueHost>> cue_;
  zc::ComPtr<zc::ComObject<frameview::CConnect>> connect_;
  zc::ComPtr<zc::ComObject<frameview::CCommand>> command_;
};

TEST_F(CallStackTest, RowsShowUnknownTextsAndTheCurrentFramesOverlay) {
  target_->framesAsUI4 = true;  // the execution module's own array type
  target_->currentFrame = 1;
  CFrameView* view = Open();
  ASSERT_NE(nullptr, view);
  ASSERT_EQ(3, view->GetItemCount());
  // The cells are function, line, address and file. The address has eight hex digits and the file
  // loses its folder, so 0x1200 becomes 00001200 and C:\work\src\g.c becomes g.c.
  EXPECT_EQ((std::vector<std::string>{"<Unknown>", "12", "00001200", "g.c"}), view->RowTexts(0));
  EXPECT_EQ((std::vector<std::string>{"f(1)", "30", "00001100", "f.c"}), view->RowTexts(1));
  // A line of 0 means no line and leaves the cell empty, whereas an empty file name gives
  // <Unknown>.
  EXPECT_EQ((std::vector<std::string>{"main()", "", "00001000", "<Unknown>"}), view->RowTexts(2));
  EXPECT_EQ(0, view->RowOverlay(0));
  EXPECT_EQ(1, view->RowOverlay(1));
  EXPECT_EQ(3, target_->Count("GetCallStackInfoText 1 3"));  // argument option and value form, each frame
}

TEST_F(CallStackTest, NotificationsEmptyRebuildAndMoveTheOverlay) {
  CFrameView* view = Open();
  ASSERT_NE(nullptr, view);
  // 0x2010 only empties the list; the rows come back with 0x2011, although the target's frames did
  // not change in between.
  Notify(0x2010);
  EXPECT_EQ(0, view->GetItemCount());
  Notify(0x2011);
  EXPECT_EQ(3, view->GetItemCount());
  target_->currentFrame = 2;
  // Forgets the reads made while opening and rebuilding, so the counts below cover 0x2012 alone.
  target_->ClearCalls();
  // With empty arguments the overlay moves to row 2 and the frames are not read again.
  Notify(0x2012);
  EXPECT_EQ(0, target_->Count("GetCallStackInfoArray"));
  EXPECT_EQ(1, view->RowOverlay(2));
  EXPECT_EQ(0, view->RowOverlay(0));
  // A second argument of 1 makes the same notification read the frames again. The count is exactly
  // 1 because the call before it made no read.
  Notify(0x2012, VARIANT{}, I4(1));
  EXPECT_EQ(1, target_->Count("GetCallStackInfoArray"));
}

TEST_F(CallStackTest, FrameEventsDecideTheBreakpointCommands) {
  CFrameView* view = Open();
  ASSERT_NE(nullptr, view);
  view->SelectRow(0);
  EXPECT_FALSE(view->Enabled(39516));  // running to the innermost frame
  // With no event at the frame, 38926 (set) is offered and 38927 (clear) is not; the two swap as
  // soon as an event matches.
  EXPECT_TRUE(view->Enabled(38926));
  EXPECT_FALSE(view->Enabled(38927));
  // An event on another line of the frame's file is not the frame's (and its
  // file name, asked for all the same, is let go: LeakSanitizer).
  target_->events = {{6, 0x1280, 40, "C:\\work\\src\\g.c", 0}};
  EXPECT_FALSE(view->Enabled(38927));
  target_->events = {{7, 0x1204, 12, "c:\\WORK\\src\\G.C", 0}};
  EXPECT_TRUE(view->Enabled(38927));
  EXPECT_FALSE(view->Enabled(38926));
  EXPECT_TRUE(view->Enabled(38928));
  // An event point in a sequence is no event of the frame.
  target_->events = {{8, 0x1200, 12, "C:\\work\\src\\g.c", 3, true, true}};
  EXPECT_FALSE(view->Enabled(38927));
  // The same event outside a sequence counts again, so the flag alone made the difference.
  target_->events[0].inSequence = false;
  EXPECT_TRUE(view->Enabled(38927));
  view->Action(38927);
  // Clearing names the event by its id, the first value of the entry, not by its place in the
  // list.
  EXPECT_EQ(1, target_->Count("RemoveEventItems 8"));
  view->SelectRow(1);
  EXPECT_TRUE(view->Enabled(39516));
  view->Action(39516);
  // Running to an outer frame uses that frame's own address, here 0x1100 of row 1.
  EXPECT_EQ(1, target_->Count("GoToAddress 0x1100"));
}

TEST_F(CallStackTest, SavedWidthsAndTextOutputs) {
  // Set before Open(), since the columns are expected to have these widths as soon as the window
  // is up.
  target_->profileStrings["DebuggerFrames/CallStackColumnWidth"] = "function:250,line:40,pc:90,file:300";
  CFrameView* view = Open();
  ASSERT_NE(nullptr, view);
  EXPECT_EQ(250, view->GetColumnWidth(0));
  EXPECT_EQ(40, view->GetColumnWidth(1));
  EXPECT_EQ(90, view->GetColumnWidth(2));
  EXPECT_EQ(300, view->GetColumnWidth(3));
  int widths[4] = {1, 2, 3, 4};
  // Blanks before a name are accepted, and columns the text does not name keep what the array
  // held: pc and file stay 3 and 4.
  CFrameView::ParseWidths(" function:7, line:8", widths);
  EXPECT_EQ((std::vector<int>{7, 8, 3, 4}), std::vector<int>(widths, widths + 4));
  const std::string list = sandbox().tempDir() + "/stack.lst";
  // The .lst name is refused and leaves no file behind, while the .txt name below is written.
  EXPECT_EQ(E_INVALIDARG, view->SaveText(list));
  EXPECT_FALSE(::GetFileAttributesA(list.c_str()) != INVALID_FILE_ATTRIBUTES);
  const std::string path = sandbox().tempDir() + "/stack.txt";
  ASSERT_EQ(S_OK, view->SaveText(path));
  std::string text;
  ASSERT_TRUE(zw::ReadTextFile(path, text));
  // Cells are padded to fixed widths: 9 characters and 31 blanks make 40 for the function, then 10
  // for the line and 14 for the address. The file name ends the line without padding.
  EXPECT_EQ(std::string("<Unknown>") + std::string(31, ' ') + "12        00001200      g.c\n",
            text.substr(0, text.find('\n') + 1));
  view->LogToScript();
  // Three frames give four lines, as the log starts with a heading; the saved text above starts
  // with the first frame.
  ASSERT_EQ(4u, cue_->logLines.size());
  EXPECT_EQ(0u, cue_->logLines[0].find("Function"));
}

TEST_F(CallStackTest, ScriptFramesMoveAsFarAsTheyCan) {
  Open();
  // Stands for an optional argument the script left out, which automation passes as VT_ERROR. Down
  // takes it as one step, from frame 2 to frame 1.
  VARIANT missing;
  VariantInit(&missing);
  missing.vt = VT_ERROR;
  // Three steps are tried, but the stack ends at frame 2. Stopping early still counts as success.
  EXPECT_EQ(S_OK, Script()->Up(I4(3)));
  EXPECT_EQ(2, target_->selectedFrame);
  EXPECT_EQ(3, target_->Count("SelectLowerFrame"));
  // A count of 0 is an error, not a move of no steps, and it is also reported to the script host
  // as a message.
  EXPECT_EQ(E_FAIL, Script()->Up(I4(0)));
  EXPECT_EQ(0x4100A001u, cue_->messages.back().code);
  EXPECT_EQ(S_OK, Script()->Down(missing));
  EXPECT_EQ(1, target_->selectedFrame);
  SHORT form = 0;
  Script()->put_ValueForm(2);
  Script()->get_ValueForm(&form);
  EXPECT_EQ(2, form);
  // Script and view number the forms differently: 2 set through the script is 3 in the view, and
  // reading it back gives 2 again.
  EXPECT_EQ(3, frameview::Window::View()->m_nValueForm);
  // The properties dialog shows that form at position 0.
  LRESULT position = -1;
  // The hook must be in place before the command is sent, because the dialog runs modally inside
  // SendMessage. It notes the position, picks entry 1 and presses OK, which ends the modal loop.
  zt::ModalHookScope hook([&](HWND dialog) {
    HWND box = ::GetDlgItem(dialog, CCallStackProperty::kFormBox);
    position = ::SendMessageA(box, CB_GETCURSEL, 0, 0);
    ::SendMessageA(box, CB_SETCURSEL, 1, 0);
    ::SendMessageA(dialog, WM_COMMAND, IDOK, 0);
  });
  frameview::Window::View()->SendMessage(WM_COMMAND, 54002, 0);
  // Would still be -1 if the dialog had not come up.
  EXPECT_EQ(0, position);
  // FormOfPosition(1) is 1, so the choice made in the hook has reached the view.
  EXPECT_EQ(1, frameview::Window::View()->m_nValueForm);
}

TEST_F(CallStackTest, TheContextMenuOffersWhatTheFramesEventAllows) {
  CFrameView* view = Open();
  ASSERT_NE(nullptr, view);
  view->SelectRow(1);
  // The event has no line or file, only the address of frame 1, and that is enough to make it the
  // frame's event.
  target_->events = {{9, 0x1100, 0, "", 2, false}};
  // The key is registered for 39173, yet its name appears after the tab in the text of 38927.
  host_->keys[39173] = "F9";
  HMENU popup;
  // The items are looked up in popup, but it is menu that is destroyed at the end; DestroyMenu
  // takes submenus along with it.
  HMENU menu = view->LoadContextMenu(popup);
  ASSERT_TRUE(menu);
  std::vector<UINT> ids;
  for (int i = 0; i < ::GetMenuItemCount(popup); ++i) ids.push_back(::GetMenuItemID(popup, i));
  auto has = [&](UINT id) { return std::find(ids.begin(), ids.end(), id) != ids.end(); };
  EXPECT_FALSE(has(38926));
  EXPECT_TRUE(has(38927));
  EXPECT_FALSE(has(38928));  // the event is disabled: enabling is offered
  EXPECT_TRUE(has(38929));
  char text[64] = {};
  ::GetMenuStringA(popup, 38927, text, sizeof text, MF_BYCOMMAND);
  EXPECT_EQ(std::string("Clear B&reakpoint\tF9"), text);
  ::DestroyMenu(menu);
}

TEST_F(CallStackTest, TheViewCommandTogglesTheWindowAndItsCheck) {
  LONG flags = 0;
  BSTR text = nullptr;
  command_->QueryCmdUI(38923, &flags, &text);
  // The command can be used before the window was ever shown; only the check mark follows the
  // window.
  EXPECT_EQ(zaddin::CMDUI_ENABLE | zaddin::CMDUI_UNCHECK, flags);
  command_->OnCommand(38923);
  command_->QueryCmdUI(38923, &flags, &text);
  EXPECT_EQ(zaddin::CMDUI_ENABLE | zaddin::CMDUI_CHECK, flags);
  // Running the command again only hides the window. The bar itself is dropped later, by the save
  // notification 0x200D.
  command_->OnCommand(38923);
  EXPECT_FALSE(frameview::Window::Visible());
  // Saving drops the hidden window and notes it closed.
  target_->profileInts["DebuggerFrames/CallStack"] = 1;
  CComVariant save(true);
  // This setting stops the writing only. The hidden window is dropped all the same, and the
  // profile entry keeps its 1.
  target_->configInts["Window/SaveWindowState"] = 0;  // nothing written
  Notify(0x200D, save);
  EXPECT_EQ(nullptr, frameview::Addin().bar);
  EXPECT_EQ(1, target_->profileInts["DebuggerFrames/CallStack"]);
  // Without the entry the default applies, which is to write, so the closed window is now noted as
  // 0.
  target_->configInts.erase("Window/SaveWindowState");
  Notify(0x200D, save);
  EXPECT_EQ(0, target_->profileInts["DebuggerFrames/CallStack"]);
  SysFreeString(text);
}

// The text and the item a data object offers.
std::string OfferedText(IDataObject* data) {
  FORMATETC etc{CF_TEXT, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
  STGMEDIUM medium{};
  // A refused format becomes an ordinary string, so a failed offer shows up in the comparison of
  // the calling test.
  if (FAILED(data->GetData(&etc, &medium))) return "(none)";
  // The text is copied while the block is locked, since the pointer means nothing after the unlock
  // and the release.
  std::string text = static_cast<const char*>(GlobalLock(medium.hGlobal));
  GlobalUnlock(medium.hGlobal);
  ReleaseStgMedium(&medium);
  return text;
}

std::string OfferedItem(IDataObject* data) {
  // Registering the same name gives the same format number everywhere, so the test needs no
  // constant from the add-in.
  FORMATETC etc{static_cast<CLIPFORMAT>(::RegisterClipboardFormatA("Zelt Debugger")), nullptr, DVASPECT_CONTENT, -1,
                TYMED_ISTREAM};
  STGMEDIUM medium{};
  if (FAILED(data->GetData(&etc, &medium))) return "(none)";
  std::string text = dbgfake::DebugItemClass::StreamText(medium.pstm);
  // Releases the stream according to the medium's type, so it must be read before this.
  ReleaseStgMedium(&medium);
  return text;
}

TEST_F(CallStackTest, SettingABreakpointHandsTheFramesLineOrAddressToADebugItem) {
  // Records what the view asks of a debug item, so it has to exist before the first command runs.
  dbgfake::DebugItemClass items;
  CFrameView* view = Open();
  ASSERT_NE(nullptr, view);
  view->SelectRow(0);
  ASSERT_TRUE(view->Enabled(38926));
  view->SendMessage(WM_COMMAND, 38926, 0);
  EXPECT_EQ((std::vector<std::string>{"SetLineData C:\\work\\src\\g.c 12 3", "ExecCommand 39156"}), items.log);
  items.log.clear();
  view->SelectRow(2);   // main: no line
  view->Action(39173);  // no event there: set
  // Without a line the address is handed over instead, in decimal: 0x1000 is 4096.
  EXPECT_EQ((std::vector<std::string>{"SetAddressData 4096 3", "ExecCommand 39156"}), items.log);
  // Without the debug item nothing is set and nothing breaks.
  items.log.clear();
  items.refuseCreation = true;
  view->Action(38926);
  EXPECT_TRUE(items.log.empty());
}

// Run commands (Go, Stop, ...) lie inside the window's command range; the
// ones it does not know go on to the frame, enabled or not by the frame.
TEST_F(CallStackTest, CommandsTheWindowDoesNotKnowGoOnToTheFrame) {
  CFrameView* view = Open();
  ASSERT_NE(nullptr, view);
  // FALSE means not handled, which lets the command routing go on to the next target.
  EXPECT_FALSE(view->OnCmdMsg(39000, CN_COMMAND, nullptr, nullptr));
  CCmdUI ui;
  ui.m_nID = 39000;
  EXPECT_FALSE(view->OnCmdMsg(39000, CN_UPDATE_COMMAND_UI, &ui, nullptr));
  view->SelectRow(0);
  // A command the view does know returns TRUE and ends the routing there.
  EXPECT_TRUE(view->OnCmdMsg(38926, CN_COMMAND, nullptr, nullptr));
}

TEST_F(CallStackTest, CopyAndDragOfferTheRowsTextsAndItsDebugItem) {
  dbgfake::DebugItemClass items;
  CFrameView* view = Open();
  ASSERT_NE(nullptr, view);
  view->SelectRow(1);
  view->SendMessage(WM_COMMAND, 57634, 0);
  zc::ComPtr<IDataObject> clip;
  ASSERT_EQ(S_OK, OleGetClipboard(clip.GetAddressOf()));
  // The copied text is the row's four cells with tabs between them.
  EXPECT_EQ("f(1)\t30\t00001100\tf.c", OfferedText(clip.Get()));
  EXPECT_EQ("SetLineData C:\\work\\src\\f.c 30 3", OfferedItem(clip.Get()));
  // A drag of the row without a line offers its address, copying only.
  std::string dragged, draggedText;
  DWORD allowed = 0;
  // The hook takes the place of the interactive drag: it looks at the offered data and then ends
  // the drag without a drop.
  zsh::SetDragDropHook([&](IDataObject* data, DWORD okEffects) {
    dragged = OfferedItem(data);
    draggedText = OfferedText(data);
    allowed = okEffects;
    zsh::DragPlan plan;
    plan.drop = false;
    return plan;
  });
  // A list control reports the start of a drag to its parent, so the test sends the parent the
  // same notification, with the view's handle and id in the header and row 2 as the item.
  NMLISTVIEW info{};
  info.hdr.hwndFrom = view->GetSafeHwnd();
  info.hdr.idFrom = static_cast<UINT_PTR>(view->GetDlgCtrlID());
  info.hdr.code = LVN_BEGINDRAG;
  info.iItem = 2;
  view->GetParent()->SendMessage(WM_NOTIFY, info.hdr.idFrom, reinterpret_cast<LPARAM>(&info));
  // Removed before the test ends, as the hook holds references to local variables.
  zsh::SetDragDropHook(nullptr);
  EXPECT_EQ("SetAddressData 4096 3", dragged);
  // The empty line cell keeps its place, hence two tabs in a row.
  EXPECT_EQ("main()\t\t00001000\t<Unknown>", draggedText);
  EXPECT_EQ(static_cast<DWORD>(DROPEFFECT_COPY), allowed);
}

TEST_F(CallStackTest, TheImagesAreTheWindowsOwnThenTheEventMarkers) {
  HBITMAP strip = CreateBitmap(48, 16, 1, 32, nullptr);  // three markers
  target_->imageStrips[16] = static_cast<LONG>(strip.v);
  // Markers go by address: only frame 1 at 0x1100 gets one, and frame 0 stays at image 0, the
  // empty one.
  target_->addressMarkers[0x1100] = 1;
  CComBSTR face("Courier New");
  // The font is set before Open(), since its size decides whether the 16-pixel or the 8-pixel
  // images are loaded.
  frameview::Addin().fontColor->SetFontAndSize(face, 20);
  CFrameView* view = Open();
  ASSERT_NE(nullptr, view);
  EXPECT_EQ(1, target_->Count("GetImageStrip 16"));
  EXPECT_EQ(2, view->m_nOwnImages);  // none and the current-frame overlay
  CImageList* images = view->GetImageList(LVSIL_SMALL);
  ASSERT_NE(nullptr, images);
  // Two own images and the three markers cut from the 48-pixel strip.
  EXPECT_EQ(5, images->GetImageCount());
  LVITEMA item{};
  item.mask = LVIF_IMAGE;
  item.iItem = 1;
  ASSERT_TRUE(view->GetItem(&item));
  EXPECT_EQ(3, item.iImage);  // marker 1 after the two own images
  item.iItem = 0;
  ASSERT_TRUE(view->GetItem(&item));
  EXPECT_EQ(0, item.iImage);
  // A small font takes the 8-pixel images and markers.
  target_->ClearCalls();
  frameview::Addin().fontColor->SetFontAndSize(face, 5);
  view->ApplyFontAndColours();
  EXPECT_EQ(1, target_->Count("GetImageStrip 8"));
  int cx = 0, cy = 0;
  ImageList_GetIconSize(view->GetImageList(LVSIL_SMALL)->GetSafeHandle(), &cx, &cy);
  // The list was rebuilt at the new size, with the own images still in front, so marker numbers
  // keep their offset of 2.
  EXPECT_EQ(8, cy);
  EXPECT_EQ(2, view->m_nOwnImages);
  // The test made the bitmap and still owns it after handing its handle to the fake.
  DeleteObject(strip);
}

TEST_F(CallStackTest, ASystemColourChangeTakesTheColoursAgainButNotTheFont) {
  CFrameView* view = Open();
  ASSERT_NE(nullptr, view);
  frameview::Addin().fontColor->SetForeColor(0, 0, 128, 0);
  // Changed but not applied. Taking the new font would ask for an image strip, so the count of 0
  // below shows that only the colours were read.
  frameview::Addin().fontColor->SetFontAndSize(CComBSTR("Courier New"), 20);
  target_->ClearCalls();
  view->SendMessage(WM_SYSCOLORCHANGE, 0, 0);
  EXPECT_EQ(static_cast<LRESULT>(RGB(0, 0, 128)), view->SendMessage(LVM_GETTEXTCOLOR, 0, 0));
  EXPECT_EQ(0, target_->Count("GetImageStrip"));  // font and images stay
}

// A section object whose 16-bit code lies in [0x1000, 0x1100).
class CodeSectionFactory : public zc::ComClass<CodeSectionFactory, IClassFactory> {
 public:
  HRESULT CreateInstance(IUnknown* outer, REFIID riid, void** ppv) override {
    // Class factories refuse aggregation with this code when an outer object is passed.
    if (outer) return CLASS_E_NOAGGREGATION;
    auto section = dbgfake::NewScripted();
    section->identities = {zc::MakeGuid("{1D50AB01-00C3-11D4-A138-080090000179}")};
    // Both members share this value, and the shared pointer keeps it alive as long as either
    // lambda exists. It starts at -1, so a section that was never attached is outside the code
    // range.
    auto attached = std::make_shared<LONG>(-1);
    section->members["AttachByModuleAddress"] = [attached](dbgfake::ScriptArgs& a) {
      *attached = dbgfake::ScriptedObject::Number(*a[0]);
      return S_OK;
    };
    section->members["IsCode16"] = [attached](dbgfake::ScriptArgs&) {
      // Both answers are success codes, so a caller has to compare with S_OK; SUCCEEDED would
      // accept S_FALSE too.
      return *attached >= 0x1000 && *attached < 0x1100 ? S_OK : S_FALSE;
    };
    return section->QueryInterface(riid, ppv);
  }
  // Nothing to count here, as the test holds the factory until it has been revoked.
  HRESULT LockServer(BOOL) override { return S_OK; }
};

TEST_F(CallStackTest, LargeTargetInfoComparesAddressesThroughTheCodeSection) {
  CoInitialize(nullptr);
  auto factory = zc::MakeObject<CodeSectionFactory>();
  DWORD cookie = 0;
  // Makes the factory answer for this class id within the process. REGCLS_MULTIPLEUSE lets the one
  // registration serve repeated creations.
  ASSERT_EQ(S_OK, CoRegisterClassObject(zc::MakeGuid("{1D50AB02-00C3-11D4-A138-080090000179}"), factory.Get(),
                                        CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &cookie));
  target_->frames[1].line = 0;  // f compared by address too
  CFrameView* view = Open();
  ASSERT_NE(nullptr, view);
  // main at 0x1000 (16-bit code), f at 0x1100 (not code): breaks at the
  // addresses with bit 0 set.
  target_->events = {{5, 0x1001, 0, "", 0}, {6, 0x1101, 0, "", 0}};
  view->SelectRow(2);
  EXPECT_FALSE(view->Enabled(38927));  // compared as they are
  // Takes effect without reopening the window. Now main at 0x1000 lies in 16-bit code and is
  // compared as 0x1001, which is event 5; before, 0x1000 and 0x1001 did not match.
  target_->targetInfoItem1 = 0x1000;
  EXPECT_TRUE(view->Enabled(38927));
  view->Action(38927);
  EXPECT_EQ(1, target_->Count("RemoveEventItems 5"));
  view->SelectRow(1);
  // The code range ends before 0x1100, so f is compared as 0x1100 and event 6 at 0x1101 is not its
  // event.
  EXPECT_FALSE(view->Enabled(38927));  // 0x1100 outside code keeps bit 0 clear
  // The class is revoked while COM is still initialised, and the last call balances CoInitialize.
  CoRevokeClassObject(cookie);
  CoUninitialize();
}

// The server's classes in their registration order, each under its id.
TEST(FrameViewServerTest, TheClassTableListsTheShellClassesThenTheCallStack) {
  const zc::ServerInfo& server = frameview::kFrameViewServer;
  const std::pair<const char*, CLSID> expected[] = {
      {"Connect", frameview::CLSID_Connect},         {"Command", frameview::CLSID_Command},
      {"Service", frameview::CLSID_Service},         {"Version", frameview::CLSID_Version},
      {"CallStack", frameview::CLSID_CallStackAuto},
  };
  // Stops the test on a different count, so the loop below cannot read past the expected entries.
  // A class added to the server needs an entry here, in the same position.
  ASSERT_EQ(std::size(expected), server.classCount);
  for (std::size_t i = 0; i < server.classCount; ++i) {
    EXPECT_STREQ(expected[i].first, server.classes[i].name) << i;
    EXPECT_TRUE(server.classes[i].clsid == expected[i].second) << i;
    EXPECT_STREQ("Both", server.classes[i].threadingModel) << i;
    EXPECT_NE(nullptr, server.classes[i].create) << i;
  }
  EXPECT_STREQ("FrameView", server.library);
  EXPECT_TRUE(server.libid == frameview::LIBID_FrameView);
}

}  // namespace
}  // namespace fvtest
