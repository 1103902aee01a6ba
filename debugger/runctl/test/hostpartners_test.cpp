// The add-in's binding of the host's objects: what it does without its
// partners and with the optional trigger-action object.
#include "../src/hostpartners.h"

#include "conn/comdisorder.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "debuggerfakes/fakememory.h"
#include "doubles.h"
#include "oleaut/bstr.h"
#include "oleaut/dispkit.h"
#include "symstore/iomf.h"
#include "ui/msgbox.h"

namespace {

using runctl_test::RecordingHost;
using runctl_test::RecordingTemplate;

// With an empty objects map, get_Object fails for each name. The binding has to turn that into
// neutral answers, such as false, S_FALSE, an empty string or the caller's own fallback, and not
// into errors.
TEST(HostPartnersTest, MissingPartnersAnswerQuietly) {
  auto host = zc::MakeObject<RecordingHost>();
  runctl::HostPartners partners(host.Get());
  EXPECT_FALSE(partners.Bind()) << "no workspace window service";
  EXPECT_FALSE(partners.DebuggerConnected());
  EXPECT_EQ(partners.ConnectActiveProfile(), S_FALSE);
  EXPECT_EQ(partners.ProfileInt("Program", "LoadFileSyncBuilder", 1), 1);
  EXPECT_TRUE(partners.ProfileString("Program", "LoadFile").empty());
  EXPECT_EQ(partners.StopBits(), 0);
  EXPECT_TRUE(partners.AllEvents().empty());
  EXPECT_FALSE(partners.StatementAddress("main.c", 1).has_value());
  EXPECT_FALSE(partners.AddRunPanes());
  EXPECT_EQ(partners.BuildProject(), S_FALSE) << "no file view: no build started";
  // -1 means that there is no file view to ask, as distinct from 0 for a file that isn't in the
  // project.
  EXPECT_EQ(partners.FindProjectFile("main.c"), -1);
  EXPECT_TRUE(partners.SaveModifiedDocuments());
  LONG address = 0;
  EXPECT_FALSE(partners.ActiveSourceAddress(address));
  VARIANT value;
  VariantInit(&value);
  // The caller gets a failure status here, not S_FALSE, so it can tell that no update took place.
  EXPECT_EQ(partners.OneStepUpdating(&value), DISP_E_UNKNOWNNAME) << "not updating";
  unsigned long long time = 0;
  EXPECT_FALSE(partners.FileTime("/nonexistent/t.abs", time));
}

// A manager that only knows whether its profile has a file.
class ProfileManager : public zc::ComClass<ProfileManager, dbgfake::ManagerDefaults> {
 public:
  // S_FALSE says that the profile has no file. It is a success code too, so the binding must
  // compare the exact value; SUCCEEDED would accept both answers.
  HRESULT untitled = S_FALSE;
  HRESULT IsProfileUntitled() override { return untitled; }
  RUNCTL_TEST_SLOT_ONLY_DISPATCH
};

TEST(HostPartnersTest, AProfileWithoutAFileIsTheManagersAnswerOne) {
  auto host = zc::MakeObject<RecordingHost>();
  auto manager = zc::MakeObject<ProfileManager>();
  host->objects["PilotHubLib.Manager"] = manager.Get();
  runctl::HostPartners partners(host.Get());
  // The result is ignored because this host has no workspace window service either. The manager
  // must be bound all the same, since the checks below depend on it.
  partners.Bind();
  EXPECT_TRUE(partners.ProfileUntitled());
  // The same binding is asked again after the change, so an answer remembered from the first call
  // would fail the next check.
  manager->untitled = S_OK;  // the active profile has its file
  EXPECT_FALSE(partners.ProfileUntitled());
  partners.Release();
}

// The source editor's service and the file view as far as the cursor
// commands ask them, by member name.
class SourceEditorDouble : public zc::ComClass<SourceEditorDouble, zo::DispatchImpl<IDispatch, SourceEditorDouble>> {
 public:
  // Without an address the method still writes -1 and returns S_FALSE, which is a success code, so
  // a plain check for failure wouldn't notice the missing address.
  HRESULT get_ActiveLineAddress(LONG* value) {
    *value = address;
    return address == -1 ? S_FALSE : S_OK;
  }
  HRESULT get_ActiveFileName(BSTR* value) {
    *value = zo::BstrFromAnsi(file);
    return S_OK;
  }
  HRESULT get_ActiveLineNumber(LONG* value) {
    *value = line;
    return S_OK;
  }
  LONG address = 0x1234;
  std::string file = "C:\\w\\main.c";
  LONG line = 12;
};
// The pointer only selects the overload for this class and is never read. The table is static, so
// it is built on the first call and shared by all instances.
const zo::DispatchTable& DispatchTableOf(SourceEditorDouble*) {
  using D = SourceEditorDouble;
  // Late-bound callers find members by the strings in this table, so those must match the names
  // the binding asks for, whatever the C++ methods are called.
  static const zo::DispatchTable table("ISourceService", IID_IDispatch,
                                       {zo::PropGet<&D::get_ActiveLineAddress, VT_I4 | VT_BYREF>("ActiveLineAddress"),
                                        zo::PropGet<&D::get_ActiveFileName, VT_BSTR | VT_BYREF>("ActiveFileName"),
                                        zo::PropGet<&D::get_ActiveLineNumber, VT_I4 | VT_BYREF>("ActiveLineNumber")});
  return table;
}

class FileViewDouble : public zc::ComClass<FileViewDouble, zo::DispatchImpl<IDispatch, FileViewDouble>> {
 public:
  // The comparison is exact and case-sensitive: "main.c" is found, while "Main.c" or a full path
  // isn't.
  HRESULT FindProjectFile(BSTR name, VARIANT_BOOL* found) {
    *found = zo::AnsiFromBstr(name) == "main.c" ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
  }
};
const zo::DispatchTable& DispatchTableOf(FileViewDouble*) {
  // kRetval marks the last parameter as the call's return value, so a caller passes just the name
  // and receives the answer in the result variant.
  static const zo::DispatchTable table(
      "IService", IID_IDispatch,
      {zo::Method<&FileViewDouble::FindProjectFile, VT_BSTR, VT_BOOL | VT_BYREF | zo::kRetval>("FindProjectFile")});
  return table;
}

TEST(HostPartnersTest, TheCursorsSourcePlaceAndProjectFileComeByMemberName) {
  auto host = zc::MakeObject<RecordingHost>();
  auto editor = zc::MakeObject<SourceEditorDouble>();
  auto view = zc::MakeObject<FileViewDouble>();
  host->objects["TextDesk.SourceService"] = editor.Get();
  host->objects["TreeDesk.Service"] = view.Get();
  // Bind isn't called in this test: the cursor and file queries have to find their objects without
  // it.
  runctl::HostPartners partners(host.Get());
  LONG address = 0;
  EXPECT_TRUE(partners.ActiveSourceAddress(address));
  EXPECT_EQ(address, 0x1234);
  EXPECT_EQ(partners.ActiveSourceFile(), "C:\\w\\main.c");
  EXPECT_EQ(partners.ActiveSourceLine(), 12);
  EXPECT_EQ(partners.FindProjectFile("main.c"), 1);
  EXPECT_EQ(partners.FindProjectFile("other.c"), 0);
  // A cursor without an address: none.
  editor->address = -1;
  EXPECT_FALSE(partners.ActiveSourceAddress(address));
}

// The object-file manager as far as the base command asks it, by name.
class OmfDouble : public zc::ComClass<OmfDouble, zo::DispatchImpl<IDispatch, OmfDouble>> {
 public:
  // Offered under the manager's interface id, which the binding asks for.
  HRESULT QueryInterfaceExtra(REFIID iid, void** out) {
    // Other ids are refused, so the binding gets this object only if it asks for the right
    // interface. The pointer handed out is the IDispatch one, with a reference added for the
    // caller.
    if (iid != symstore::IID_IOmf) return E_NOINTERFACE;
    *out = static_cast<IDispatch*>(this);
    AddRef();
    return S_OK;
  }
  HRESULT AskPicBase(VARIANT_BOOL useDefaults, VARIANT_BOOL* changed) {
    // Each flag is kept in order, so a test sees both how often the question was asked and with
    // which value.
    asked.push_back(useDefaults);
    *changed = VARIANT_TRUE;
    return S_OK;
  }
  std::vector<VARIANT_BOOL> asked;
};
const zo::DispatchTable& DispatchTableOf(OmfDouble*) {
  // Unlike FindProjectFile above, changed has no kRetval mark, so it is an ordinary by-reference
  // argument that the caller has to supply.
  static const zo::DispatchTable table(
      "IOmf", symstore::IID_IOmf,
      {zo::Method<&OmfDouble::AskPicBase, VT_BOOL, VT_BOOL | VT_BYREF>("AskPicBase", {"useDefaults", "changed"})});
  return table;
}

TEST(HostPartnersTest, TheBaseCommandAsksForTheStoredBasesNotTheDefaults) {
  auto host = zc::MakeObject<RecordingHost>();
  auto omf = zc::MakeObject<OmfDouble>();
  host->objects["SymStore.Omf"] = omf.Get();
  runctl::HostPartners partners(host.Get());
  partners.Bind();
  EXPECT_EQ(partners.SetPicPidDefaults(), S_OK);
  // Comparing with a list of one element also proves that the question was asked exactly once.
  EXPECT_EQ(omf->asked, std::vector<VARIANT_BOOL>{VARIANT_FALSE});
  partners.Release();
}

TEST(HostPartnersTest, TriggerActionsOnlyWhenTheObjectExists) {
  auto host = zc::MakeObject<RecordingHost>();
  runctl::HostPartners partners(host.Get());
  partners.TriggerActions(true);  // absent: skipped
  RecordingTemplate trigger;
  // The object appears only after a call that found none, so the binding must look it up again and
  // not remember that it was absent.
  host->objects["Trigger.TriggerAction"] = &trigger;
  partners.TriggerActions(true);
  partners.TriggerActions(false);
  EXPECT_EQ(trigger.calls, (std::vector<std::string>{"ReloadTriggerActions()", "ReleaseTriggerActions()"}));
  // The trigger lives on the stack and the host doesn't count it, so a count of 1 shows that both
  // calls gave back the references they took.
  EXPECT_EQ(trigger.refs(), 1u);
}

// The output window's service as it declares OutputMessage: tab, a reserved
// number, code, text and module.
class LogDouble : public zc::ComClass<LogDouble, zo::DispatchImpl<IDispatch, LogDouble>> {
 public:
  std::vector<std::string> lines;
  HRESULT OutputMessage(BSTR, LONG, LONG code, BSTR text, BSTR module) {
    char head[16];
    // Eight hex digits, a space and the terminator take 10 of the 16 bytes; the cast keeps codes
    // with the top bit set at eight digits.
    std::snprintf(head, sizeof head, "%08X ", static_cast<unsigned>(code));
    lines.push_back(head + zo::AnsiFromBstr(module) + " " + zo::AnsiFromBstr(text));
    return S_OK;
  }
};
const zo::DispatchTable& DispatchTableOf(LogDouble*) {
  static const zo::DispatchTable table(
      "IService", IID_IDispatch,
      {zo::Method<&LogDouble::OutputMessage, VT_BSTR, VT_I4, VT_I4, VT_BSTR, VT_BSTR>("OutputMessage")});
  return table;
}

TEST(HostPartnersTest, AFailedConnectionIsAlsoWrittenToTheOutputWindow) {
  auto host = zc::MakeObject<RecordingHost>();
  auto log = zc::MakeObject<LogDouble>();
  host->objects["LogPane.Service"] = log.Get();
  runctl::HostPartners partners(host.Get());
  // The answer is queued first because the message box comes up inside the next call, where nobody
  // could press OK.
  zui::QueueMessageBoxAnswer(IDOK);
  partners.ShowConnectFailure(3, 5);
  ASSERT_EQ(log->lines.size(), 1u);
  // Searching backwards from position 0 can match only at the start, so this is a prefix test:
  // code and module are fixed, while the message text is left open and printed on failure.
  EXPECT_EQ(log->lines[0].rfind("410B0200 RunCtl ", 0), 0u) << log->lines[0];
}

TEST(HostPartnersTest, ProfileFileTypeUsesTheCookie) {
  auto host = zc::MakeObject<RecordingHost>();
  runctl::HostPartners partners(host.Get());
  // The cookie has to be set before the file type is registered, because both the add and the
  // remove call pass it on.
  partners.SetCookie(7);
  partners.ProfileFileType(true);
  partners.ProfileFileType(false);
  ASSERT_EQ(host->calls.size(), 2u);
  EXPECT_EQ(host->calls[0].rfind("AddOpenFileType(", 0), 0u);
  // The entry reads "AddOpenFileType(text,2,7)". Its last five characters hold the type 2 and the
  // cookie 7, so the check doesn't depend on the text in between.
  EXPECT_EQ(host->calls[0].substr(host->calls[0].size() - 5), ",2,7)");
  EXPECT_EQ(host->calls[1].substr(host->calls[1].size() - 3), ",7)");
}

TEST(HostPartnersTest, AResumableCommunicationIsAnnouncedToTheHost) {
  auto host = zc::MakeObject<RecordingHost>();
  runctl::HostPartners partners(host.Get());
  // This state is shared and outlives the test, so it is reset here to drop leftovers and again
  // after the call so that autoConfirm doesn't reach other tests.
  runctl::conn::DisorderState() = {};
  runctl::conn::DisorderState().autoConfirm = true;
  partners.CommunicationDisorder(3);
  runctl::conn::DisorderState() = {};
  // The whole log is compared, so the notification must be sent once and no other logged host call
  // may go with it.
  EXPECT_EQ(host->calls, std::vector<std::string>{"CallNotify(9222)"});
  EXPECT_FALSE(partners.Reconnecting());
}

}  // namespace
