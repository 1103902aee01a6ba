// The service's entries of new events from source lines, addresses,
// variables and debug items, over SymStore's objects as scripted doubles.
#include <map>
#include <memory>

#include "debuggerfakes/scripted.h"
#include "texts.h"
#include "oleaut/ccomvariant.h"
#include "symstore/omfmodel.h"
#include "symstore/omfmodule.h"
#include "triggerview_support.h"

namespace tvtest {
namespace {

using dbgfake::ScriptArgs;
using dbgfake::ScriptedObject;

// A class whose objects are made by a test's function (SymStore's doubles).
class MadeBy : public zc::ComClass<MadeBy, IClassFactory> {
 public:
  // Called anew for each created object, so state kept by the doubles, such as an attached name,
  // isn't shared between two objects.
  std::function<zc::ComPtr<ScriptedObject>()> make;
  HRESULT CreateInstance(IUnknown* outer, REFIID riid, void** ppv) override {
    if (outer) return CLASS_E_NOAGGREGATION;
    // The temporary from make() holds the object up to the end of the statement. On success
    // QueryInterface has added the caller's reference, which then keeps it alive; on failure the
    // object goes away with the temporary.
    return make()->QueryInterface(riid, ppv);
  }
  HRESULT LockServer(BOOL) override { return S_OK; }
};

// Registers scripted classes with COM under SymStore's class ids, so that the service creates them
// in the ordinary way. Tests then call an entry method and read the setting that reached the
// detail dialog through Detail.
class EntryTest : public TriggerViewTest {
 protected:
  void SetUp() override {
    TriggerViewTest::SetUp();
    ASSERT_EQ(S_OK, Connect());
    OfferStopView();
    // Sources: "m.c", lines 10 to 12 at 0x100 + line; the line of an address.
    Register("{9B4B99D6-0917-11D4-A140-080090000179}", "{9B4B99D5-0917-11D4-A140-080090000179}", [] {
      auto o = dbgfake::NewScripted();
      // Knows the bare file name only and answers S_FALSE for others. An event for "c:\\src\\m.c"
      // can thus succeed only if the service itself gets from the path to the name.
      o->members["AttachByName"] = [](ScriptArgs& a) { return ScriptedObject::Text(*a[0]) == "m.c" ? S_OK : S_FALSE; };
      o->members["GetLineAddressEx"] = [](ScriptArgs& a) {
        ScriptedObject::PutLong(*a[2], 0x100 + ScriptedObject::Number(*a[0]));
        return S_OK;
      };
      // Copies the handler, so it must stand after the assignment above; both methods take the
      // line first and the result third.
      o->members["GetLineAddress"] = o->members["GetLineAddressEx"];
      // The inverse of the handlers above, 0x10A giving 10. It insists on three arguments, so a
      // call of another shape fails instead of reading past the list.
      o->members["GetLineOfAddress"] = [](ScriptArgs& a) {
        if (a.size() != 3) return DISP_E_BADPARAMCOUNT;  // address, line, the other source
        ScriptedObject::PutLong(*a[1], ScriptedObject::Number(*a[0]) - 0x100);
        return S_OK;
      };
      return o;
    });
    // Symbols: "counter" at 0x2000 in a data section, "table" at 0x8000 in ROM data.
    Register("{49545102-0513-11D4-A13D-080090000179}", "{49545101-0513-11D4-A13D-080090000179}", [] {
      auto o = dbgfake::NewScripted();
      // Shared by the handlers of one object: AttachByName stores the name and GetAddress reads it
      // later. Each object gets its own string, because this function runs once per object.
      auto name = std::make_shared<std::string>();
      o->members["AttachByName"] = [name](ScriptArgs& a) {
        *name = ScriptedObject::Text(*a[0]);
        return *name == "counter" || *name == "table" ? S_OK : S_FALSE;
      };
      // Useful only after a successful AttachByName, since every name but "counter" gives 0x8000.
      o->members["GetAddress"] = [name](ScriptArgs& a) {
        ScriptedObject::PutLong(*a[0], *name == "counter" ? 0x2000 : 0x8000);
        return S_OK;
      };
      return o;
    });
    Register("{1D50AB02-00C3-11D4-A138-080090000179}", "{1D50AB01-00C3-11D4-A138-080090000179}", [] {
      auto o = dbgfake::NewScripted();
      auto address = std::make_shared<LONG>(0);
      o->members["AttachByAddress"] = [address](ScriptArgs& a) {
        *address = ScriptedObject::Number(*a[0]);
        return S_OK;
      };
      // Draws the line at 0x8000: counter at 0x2000 gets S_OK and table at 0x8000 gets S_FALSE.
      // The variable tests depend on this difference.
      o->members["IsProgram"] = [address](ScriptArgs&) { return *address < 0x8000 ? S_OK : S_FALSE; };
      return o;
    });
  }
  void TearDown() override {
    // The registrations hold for the whole process and would otherwise serve the next test with
    // this one's factories, so they are withdrawn before the base class takes down its part.
    for (DWORD cookie : cookies_) CoRevokeClassObject(cookie);
    TriggerViewTest::TearDown();
  }
  void Register(const char* clsid, const char* iid, std::function<zc::ComPtr<ScriptedObject>()> make) {
    auto factory = zc::MakeObject<MadeBy>();
    const IID identity = zc::MakeGuid(iid);
    // Wraps the test's function so that every object answers for the interface id it was
    // registered with. The captures are copies, because the factory goes on using them after
    // Register has returned.
    factory->make = [make, identity] {
      auto o = make();
      o->identities = {identity};
      return o;
    };
    DWORD cookie = 0;
    // REGCLS_MULTIPLEUSE lets one registration serve repeated creations. The cookie is kept for
    // TearDown, which needs it to withdraw the class.
    CoRegisterClassObject(zc::MakeGuid(clsid), factory.Get(), CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &cookie);
    cookies_.push_back(cookie);
  }
  // The setting of the last detail dialog.
  dbgfake::FakeEventInfo& Detail() {
    EXPECT_FALSE(dialogs_->details.empty());
    zc::ComPtr<pilothub::IEventInfo> info;
    // Adds a reference that info drops on return, so the result of Detail stays valid only as long
    // as dialogs_ keeps the setting.
    dialogs_->details.back()->QueryInterface(pilothub::IID_IEventInfo, reinterpret_cast<void**>(info.GetAddressOf()));
    return *dynamic_cast<dbgfake::FakeEventInfo*>(info.Get());
  }
  static zc::ComPtr<ScriptedObject> Item(const std::map<std::string, LONG>& numbers,
                                         const std::map<std::string, std::string>& texts = {}) {
    auto item = dbgfake::NewScripted();
    // The service recognises a debug item by this interface; cue_, which is passed in its place
    // further down, is turned away with E_NOINTERFACE.
    item->identities = {zc::MakeGuid("{5C9FE313-FEBD-11D3-ADB9-00A0C960FD47}")};
    // The handlers are stored in the item itself, so they hold a plain pointer: a counted one
    // would make the item keep itself alive for ever.
    ScriptedObject* raw = item.Get();
    for (const auto& [name, value] : numbers)
      item->members[name] = [raw, value](ScriptArgs&) {
        // The result is null when a caller doesn't want the value. Otherwise the old content is
        // cleared before the type is overwritten, so that nothing it owned is lost.
        if (raw->result) {
          VariantClear(raw->result);
          raw->result->vt = VT_I4;
          raw->result->lVal = value;
        }
        return S_OK;
      };
    for (const auto& [name, text] : texts)
      item->members[name] = [raw, text](ScriptArgs&) {
        if (raw->result) {
          VariantClear(raw->result);
          raw->result->vt = VT_BSTR;
          // Makes a new string for each read, because the caller owns and frees the one it gets.
          raw->result->bstrVal = zo::BstrFromAnsi(text.c_str());
        }
        return S_OK;
      };
    return item;
  }
  std::vector<DWORD> cookies_;
};

TEST_F(EntryTest, ALineEventIsOneLineUnlessRangesAreComparedAndAFullPathFindsItsFile) {
  events_->configInts["Event/AddressCompare"] = 4;
  for (LONG end : {10, 12}) {
    CComBSTR file("c:\\src\\m.c");
    EXPECT_EQ(S_OK, Service()->AddLineEvent(file, 10, end));
    dbgfake::FakeEventInfo& info = Detail();
    EXPECT_EQ(1, info.numbers["AddressCondition"]) << end;
    // Asks with count, as reading through [] would itself add the key with a zero.
    EXPECT_EQ(0, info.numbers.count("LineE")) << end;
    EXPECT_EQ(10, info.numbers["LineS"]);
    EXPECT_EQ(0x10A, info.numbers["AddressSValue"]);
    EXPECT_EQ(2, info.numbers["AddressType"]);
    EXPECT_EQ("c:\\src\\m.c", info.texts["SourceFile"]);
  }
  events_->configInts["Event/AddressCompare"] = 5;
  CComBSTR file("m.c"), unknown("x.c");
  EXPECT_EQ(S_OK, Service()->AddLineEvent(file, 10, 12));
  EXPECT_EQ(5, Detail().numbers["AddressCondition"]);
  EXPECT_EQ(12, Detail().numbers["LineE"]);
  EXPECT_EQ(static_cast<HRESULT>(0x80049000), Service()->AddLineEvent(unknown, 1, 1));
}

TEST_F(EntryTest, AnAddressEventOfOneAddressHasOnlyItsStart) {
  // Ranges are allowed here, so it is the equal start and end that reduce the first event to
  // condition 1 without an AddressE. 0x40 to 0x50 then gives condition 5 and both texts, written
  // with eight hex digits.
  events_->configInts["Event/AddressCompare"] = 5;
  EXPECT_EQ(S_OK, Service()->AddAddressEvent(0x40, 0x40));
  EXPECT_EQ(1, Detail().numbers["AddressCondition"]);
  EXPECT_EQ("0x00000040", Detail().texts["AddressS"]);
  EXPECT_EQ(0, Detail().texts.count("AddressE"));
  EXPECT_EQ(S_OK, Service()->AddAddressEvent(0x40, 0x50));
  EXPECT_EQ(5, Detail().numbers["AddressCondition"]);
  EXPECT_EQ("0x00000050", Detail().texts["AddressE"]);
}

// The status follows the section's IsProgram answer: S_FALSE for table's 0x8000 sets "Read", S_OK
// for counter's 0x2000 leaves the field out altogether. An unknown variable gives S_FALSE, which
// is no failure code, so a caller has to compare with S_OK.
TEST_F(EntryTest, AVariableInROMDataIsReadOnlyAndOneInADataSectionKeepsItsStatus) {
  CComBSTR none(""), table("table"), counter("counter"), nothing("nothing");
  EXPECT_EQ(S_OK, Service()->AddVariableEvent(none, table));
  EXPECT_EQ("Read", Detail().texts["Status"]);
  EXPECT_EQ(S_OK, Service()->AddVariableEvent(none, counter));
  EXPECT_EQ(0, Detail().texts.count("Status"));
  EXPECT_EQ(S_FALSE, Service()->AddVariableEvent(none, nothing));
}

TEST_F(EntryTest, AModuleVariableItemBecomesASettingWithoutADialog) {
  auto item = Item({{"Attribute", 3}, {"TraceData", 0}, {"WatchData", 0}}, {{"VariableName", "counter"}});
  zc::ComPtr<IDispatch> made;
  EXPECT_EQ(S_OK, Service()->CreateEventByPilotAgent(item.Get(), made.GetAddressOf()));
  ASSERT_TRUE(made);
  // The inner function gives its reference back before returning the pointer; made still holds the
  // object, so info stays valid for the checks below.
  auto* info = dynamic_cast<dbgfake::FakeEventInfo*>(static_cast<pilothub::IEventInfo*>([&] {
    pilothub::IEventInfo* i = nullptr;
    made->QueryInterface(pilothub::IID_IEventInfo, reinterpret_cast<void**>(&i));
    i->Release();
    return i;
  }()));
  EXPECT_EQ(0x2000, info->numbers["AddressSValue"]);
  EXPECT_EQ("counter", info->texts["AddressS"]);
  EXPECT_EQ(1, info->numbers["AddressCondition"]);
  EXPECT_EQ(0, info->texts.count("Status")) << "a data section keeps the status";
  EXPECT_TRUE(dialogs_->calls.empty());
  zc::ComPtr<IDispatch> none;
  EXPECT_EQ(E_NOINTERFACE,
            Service()->CreateEventByPilotAgent(static_cast<IDispatch*>(cue_.Get()), none.GetAddressOf()));
}

TEST_F(EntryTest, WithMultiDropTheSecondItemStartsFromTheFirstEventsSetting) {
  // The name serves as a marker: the item's own data has none, so a Name in a later dialog shows
  // that event 5's setting was copied.
  dbgfake::TableEvent first = Point("(5) first");
  first.texts["Name"] = "first";
  events_->Add(5, first);
  auto address = Item({{"Attribute", 4}, {"Address", 0x40}, {"EndAddress", 0x40}, {"OverloadFunction", 0}});
  EXPECT_EQ(S_OK, Service()->put_MultiDropData(VARIANT_TRUE));
  EXPECT_EQ(S_OK, Service()->EntryByPilotAgent(address.Get()));
  // Multi-drop is already on, but no event has been registered yet, so there is nothing to start
  // from.
  EXPECT_EQ(0u, Detail().texts.count("Name"));
  // The detail dialog registered the first event.
  VARIANT v2;
  VariantInit(&v2);
  // The handle 5 travels in the second value of the notification, as VT_UI4. After it the service
  // knows which event the next item is to start from.
  v2.vt = VT_UI4;
  v2.ulVal = 5;
  Notify(0x2030, VARIANT{}, v2);
  EXPECT_EQ(S_OK, Service()->EntryByPilotAgent(address.Get()));
  EXPECT_EQ("first", Detail().texts["Name"]);
  // Switching multi-drop off also ends the copying: the same item now gives a setting without the
  // name again.
  EXPECT_EQ(S_OK, Service()->put_MultiDropData(VARIANT_FALSE));
  EXPECT_EQ(S_OK, Service()->EntryByPilotAgent(address.Get()));
  EXPECT_EQ(0u, Detail().texts.count("Name"));
  EXPECT_EQ(E_NOINTERFACE, Service()->EntryByPilotAgent(static_cast<IDispatch*>(cue_.Get())));
}

TEST_F(EntryTest, AnAddressRangeCannotBeEnteredWithoutRangeCompares) {
  events_->configInts["Event/AddressCompare"] = 4;
  auto range =
      Item({{"Attribute", 4}, {"Address", 0x40}, {"EndAddress", 0x50}, {"DataOk", 1}, {"OverloadFunction", 0}});
  auto single =
      Item({{"Attribute", 4}, {"Address", 0x40}, {"EndAddress", 0x40}, {"DataOk", 1}, {"OverloadFunction", 0}});
  // Starts as true, so the false checked after the first call must have been written by it. An
  // item that can't be entered is an answer and not an error: the call still returns S_OK.
  VARIANT_BOOL ok = VARIANT_TRUE;
  EXPECT_EQ(S_OK, Service()->EnableEntryByPilotAgent(range.Get(), &ok));
  EXPECT_EQ(VARIANT_FALSE, ok);
  EXPECT_EQ(S_OK, Service()->EnableEntryByPilotAgent(single.Get(), &ok));
  EXPECT_EQ(VARIANT_TRUE, ok);
  // ok is still true from the single address, so this also shows that the failing call resets it
  // to false.
  EXPECT_EQ(E_NOINTERFACE, Service()->EnableEntryByPilotAgent(static_cast<IDispatch*>(cue_.Get()), &ok));
  EXPECT_EQ(VARIANT_FALSE, ok);
}

}  // namespace
}  // namespace tvtest
