// TriggerAction.so: the stand-in of the trigger-action object of the
// add-in "Trigger" from outside the system.  Its items live once per
// process, as the add-in's own table does, so every instance sees them.
#include <atomic>
#include <map>
#include <mutex>
#include <string>

#include "com/server.h"
#include "oleaut/bstr.h"
#include "oleaut/dispkit.h"
#include "standin/triggeraction.h"
#include "win/handles.h"

namespace {

struct Entry {
  ULONG callback = 0, context = 0;
  LONG client = 0;
};

std::mutex g_lock;
std::map<std::string, Entry>& Items() {
  static std::map<std::string, Entry> table;
  return table;
}

class CTriggerActionItem : public zc::ComClass<CTriggerActionItem, standin::ITriggerActionItem> {
 public:
  HRESULT put_Name(BSTR name) override {
    name_ = zo::AnsiFromBstr(name);
    return S_OK;
  }
  HRESULT put_Callback(ULONG token) override {
    entry_.callback = token;
    return S_OK;
  }
  HRESULT put_Context(ULONG token) override {
    entry_.context = token;
    return S_OK;
  }
  HRESULT put_ClientValue(LONG value) override {
    entry_.client = value;
    return S_OK;
  }
  HRESULT Commit() override {
    if (name_.empty() || !entry_.callback) return E_INVALIDARG;
    std::lock_guard<std::mutex> hold(g_lock);
    Items()[name_] = entry_;
    return S_OK;
  }

 private:
  std::string name_;
  Entry entry_;
};

std::atomic<LONG> g_reloads{0}, g_releases{0};

class CTriggerAction : public zc::ComClass<CTriggerAction, zo::DispatchImpl<standin::ITriggerAction, CTriggerAction>> {
 public:
  HRESULT NewItem(standin::ITriggerActionItem** item) override {
    if (!item) return E_POINTER;
    return CTriggerActionItem::CreateComObject(nullptr, standin::IID_ITriggerActionItem,
                                               reinterpret_cast<void**>(item));
  }
  HRESULT DeleteItem(BSTR name) override {
    std::lock_guard<std::mutex> hold(g_lock);
    return Items().erase(zo::AnsiFromBstr(name)) ? S_OK : E_INVALIDARG;
  }
  HRESULT Fire(BSTR name, LONG* answer) override {
    Entry entry;
    {
      std::lock_guard<std::mutex> hold(g_lock);
      auto it = Items().find(zo::AnsiFromBstr(name));
      if (it == Items().end()) return E_INVALIDARG;
      entry = it->second;
    }
    // The callback as its owner registered it; a token released since
    // names nothing.
    void* code = zw::PointerFromToken(entry.callback);
    if (!code) return E_INVALIDARG;
    const LONG result = reinterpret_cast<standin::TriggerCallback>(code)(entry.context, entry.client);
    if (answer) *answer = result;
    return S_OK;
  }
  HRESULT get_Count(LONG* count) override {
    if (!count) return E_POINTER;
    std::lock_guard<std::mutex> hold(g_lock);
    *count = static_cast<LONG>(Items().size());
    return S_OK;
  }
  HRESULT ReloadTriggerActions() override {
    ++g_reloads;
    return S_OK;
  }
  HRESULT ReleaseTriggerActions() override {
    ++g_releases;
    return S_OK;
  }
  HRESULT get_Requests(LONG* count) override {
    if (!count) return E_POINTER;
    *count = (g_reloads & 0xFFFF) | (g_releases << 16);
    return S_OK;
  }
};

// The members the debugger calls by name.
const zo::DispatchTable& DispatchTableOf(CTriggerAction*) {
  static const zo::DispatchTable table("ITriggerAction", standin::IID_ITriggerAction,
                                       {
                                           zo::PropGet<&CTriggerAction::get_Count, VT_I4 | VT_BYREF>("Count"),
                                           zo::Method<&CTriggerAction::ReloadTriggerActions>("ReloadTriggerActions"),
                                           zo::Method<&CTriggerAction::ReleaseTriggerActions>("ReleaseTriggerActions"),
                                       });
  return table;
}

const zc::ClassEntry kTriggerClasses[] = {
    zc::ClassOf<CTriggerAction>(standin::CLSID_TriggerAction, "TriggerAction").Threading("Both"),
};
const zc::ServerInfo kTriggerServer = zc::MakeServerInfo("Trigger", GUID_NULL, kTriggerClasses);

}  // namespace

ZC_SERVER_MODULE(kTriggerServer)
