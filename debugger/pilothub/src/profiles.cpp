// The manager's profile members: the profile list of the current project,
// the loaded table, the session table and the window layout.
#include <optional>

#include "addin/interfaces.h"
#include "com/comptr.h"
#include "dbglock/debuggerlock.h"
#include "manager.h"
#include "mfc/waitcursor.h"
#include "oleaut/bstr.h"
#include "oleaut/ccomvariant.h"
#include "pilothub/results.h"
#include "pilothub/session.h"
#include "textutil.h"
#include "ui/apartment.h"
#include "win/filesys.h"
#include "win/kernel.h"
#include "win/text.h"
#include "zelt/workspace.h"

namespace pilothub {

namespace {

constexpr const char* kSignature = "Orbel:ZDP:3.0";
constexpr HRESULT kTableNotMade = pilothub::kNoMemory;
constexpr HRESULT kRenameFailed = kFileNotRenamed;
constexpr HRESULT kProfileUnreadable = kFileNotRead;
constexpr long kNotifyProfileList = 0x2008;
constexpr long kNotifyLayoutSave = 0x200D;
constexpr long kNotifyLayoutRestored = 0x200F;

std::vector<std::string> SplitList(const std::string& list) {
  std::vector<std::string> out;
  std::size_t start = 0;
  while (start <= list.size()) {
    const std::size_t end = std::min(list.find(';', start), list.size());
    if (end > start) out.push_back(list.substr(start, end - start));
    start = end + 1;
  }
  return out;
}

bool IsRelative(const std::string& path) {
  return path.find(':') == std::string::npos && path.find("\\\\") == std::string::npos;
}

}  // namespace

zc::ComPtr<zelt::IWorkspace> HostWorkspace() {
  zc::ComPtr<zelt::IWorkspace> workspace;
  if (IDispatch* object = HostObject("Zelt.Workspace")) {
    object->QueryInterface(zelt::IID_IWorkspace, reinterpret_cast<void**>(&workspace));
    object->Release();
  }
  return workspace;
}

std::string CManager::ProjectName() {
  zc::ComPtr<zelt::IWorkspace> w = HostWorkspace();
  BSTR name = nullptr;
  if (!w || FAILED(w->get_CurrentProjectName(&name))) return {};
  return zo::TakeText(name);
}

std::string CManager::ResolvePath(const std::string& path) {
  if (path.empty() || !IsRelative(path)) return path;
  const std::string project = ProjectName();
  const std::size_t slash = project.find_last_of('\\');
  return (slash == std::string::npos ? std::string() : project.substr(0, slash + 1)) + path;
}

// From a thread other than the UI thread the host sends the notification
// there and waits for it; the add-ins that handle it call the debugger, so
// the lock goes for that wait.
bool CManager::NotifyHost(long id, const VARIANT& first, const VARIANT& second) {
  auto* app = static_cast<zaddin::IApplication*>(HostApplication());
  if (!app) return true;
  LONG result = TRUE;
  const DWORD ui = zui::UiThreadId();
  std::optional<zdbg::DebuggerLockReleased> released;
  if (ui != 0 && ui != GetCurrentThreadId()) released.emplace();
  app->CallNotify(id, first, second, 0, &result);
  return result != FALSE;
}

bool CManager::NotifyEmpty(long id) {
  VARIANT empty;
  VariantInit(&empty);
  return NotifyHost(id, empty, empty);
}

CProfileTable* CManager::FindTable(const std::string& name, bool open) {
  CProfileTable* found = nullptr;
  if (!name.empty()) {
    for (const auto& t : profiles_)
      if (zw::EqualNoCase(t->FileName(), name)) {
        found = t.get();
        break;
      }
  } else {
    for (const auto& t : profiles_)
      if (t->active) {
        found = t.get();
        break;
      }
    if (!found) return session_.get();
  }
  if (found && open && loaded_ != found) {
    Unload(found);
    loaded_ = found->Load() ? found : nullptr;
  }
  return found;
}

void CManager::Unload(CProfileTable* keep) {
  if (loaded_ && loaded_ != keep) loaded_->Store(true);
}

void CManager::NewSessionTable() {
  session_ = std::make_unique<CProfileTable>();
  session_->CreateEmpty();
}

void CManager::DestroyTable(CProfileTable* table) {
  if (loaded_ == table) loaded_ = nullptr;
  for (auto it = profiles_.begin(); it != profiles_.end(); ++it)
    if (it->get() == table) {
      profiles_.erase(it);
      return;
    }
}

void CManager::WriteSignature(CProfileTable* table) {
  table->DeleteSection("Version");
  table->WriteString("Version", "Signature", kSignature);
}

void CManager::ResetAndDisconnect() {
  if (IsNotConnected() == S_OK) {
    ResetSession();
    Disconnect();
  }
}

bool CManager::AnyTableModified() const {
  for (const auto& t : profiles_)
    if (t->IsModified()) return true;
  return false;
}

// --- settings members ---

HRESULT CManager::SettingsTable(BSTR profile, CProfileTable** table) {
  *table = session_ ? session_.get() : FindTable(ResolvePath(TextOf(profile)), true);
  return *table ? S_OK : E_INVALIDARG;
}

HRESULT CManager::GetProfileIntUnderLock(BSTR profile, BSTR section, BSTR key, LONG fallback, LONG* value) {
  if (!value) return E_POINTER;
  *value = fallback;
  CProfileTable* t = nullptr;
  if (const HRESULT hr = SettingsTable(profile, &t); FAILED(hr)) return hr;
  *value = t->ReadInt(TextOf(section), TextOf(key), fallback);
  return S_OK;
}

HRESULT CManager::GetProfileStringUnderLock(BSTR profile, BSTR section, BSTR key, BSTR fallback, BSTR* value) {
  if (!value) return E_POINTER;
  const std::string def = TextOf(fallback);
  CProfileTable* t = nullptr;
  if (FAILED(SettingsTable(profile, &t))) {
    ReturnBstr(value, def);
    return E_INVALIDARG;
  }
  return ReturnBstr(value, t->ReadString(TextOf(section), TextOf(key), def.c_str()));
}

namespace {
// After a write: a named profile is marked, one not active reaches its
// working copy at once.
HRESULT AfterWrite(CProfileTable* t, BSTR profile, bool ok) {
  if (!ok) return kNotCarriedOut;
  if (!TextOf(profile).empty()) t->SetModified(1);
  if (!t->active) t->Store(false);
  return S_OK;
}
}  // namespace

HRESULT CManager::WriteProfileIntUnderLock(BSTR profile, BSTR section, BSTR key, LONG value) {
  CProfileTable* t = nullptr;
  if (const HRESULT hr = SettingsTable(profile, &t); FAILED(hr)) return hr;
  const std::string name = TextOf(section);
  const HRESULT hr = AfterWrite(t, profile, t->WriteNumber(name, TextOf(key), value));
  if (SUCCEEDED(hr) && zw::EqualNoCase(name, "Target")) t->DeleteLayout();
  return hr;
}

HRESULT CManager::WriteProfileStringUnderLock(BSTR profile, BSTR section, BSTR key, BSTR value) {
  CProfileTable* t = nullptr;
  if (const HRESULT hr = SettingsTable(profile, &t); FAILED(hr)) return hr;
  return AfterWrite(t, profile, t->WriteString(TextOf(section), TextOf(key), TextOf(value)));
}

HRESULT CManager::DeleteProfileSectionUnderLock(BSTR profile, BSTR section) {
  CProfileTable* t = nullptr;
  if (const HRESULT hr = SettingsTable(profile, &t); FAILED(hr)) return hr;
  return AfterWrite(t, profile, t->DeleteSection(TextOf(section)));
}

// --- the profile list ---

HRESULT CManager::AddProfileUnderLock(BSTR path, LONG activate) {
  const std::string file = ResolvePath(TextOf(path));
  if (file.empty()) return E_INVALIDARG;
  if (!FindTable(file, false)) {
    auto table = std::make_unique<CProfileTable>();
    table->projectPath = ProjectName();
    table->SetFileName(file);
    if (table->TemporaryFile().empty()) return kTableNotMade;
    profiles_.push_back(std::move(table));
  }
  SHORT result = 0;
  if (zc::ComPtr<zelt::IWorkspace> w = HostWorkspace()) w->AddProfile(CComBSTR(""), CComBSTR(file), FALSE, &result);
  if (activate) return ActivateProfile(path);
  NotifyEmpty(kNotifyProfileList);
  return S_OK;
}

HRESULT CManager::ActivateProfileUnderLock(BSTR path) {
  CWaitCursor wait;
  const std::string file = ResolvePath(TextOf(path));
  CProfileTable* selected = file.empty() ? nullptr : FindTable(file, false);
  if (!selected) return E_INVALIDARG;
  CProfileTable* current = CurrentTable();
  if (current == selected) return S_OK;
  const bool fromSession = current && current == session_.get();
  if (current) {
    SaveProfileFromCommands(true);
    ResetAndDisconnect();
    current->Store(true);
    if (loaded_ == current) loaded_ = nullptr;
  }
  TerminateCommands();
  if (current) current->active = 0;
  selected->active = 1;
  Unload(selected);
  if (!selected->Load()) {
    loaded_ = nullptr;
    return kProfileUnreadable;
  }
  loaded_ = selected;
  if (fromSession) session_.reset();
  WriteSignature(selected);
  LoadProfileIntoCommands(1);
  SHORT result = 0;
  if (zc::ComPtr<zelt::IWorkspace> w = HostWorkspace()) w->ActivateProfile(CComBSTR(""), CComBSTR(file), &result);
  NotifyEmpty(kNotifyProfileList);
  return S_OK;
}

HRESULT CManager::RemoveProfileUnderLock(BSTR path, LONG deleteFiles) {
  const std::string file = ResolvePath(TextOf(path));
  CProfileTable* table = file.empty() ? nullptr : FindTable(file, false);
  if (!table) return E_INVALIDARG;
  SHORT result = 0;
  if (zc::ComPtr<zelt::IWorkspace> w = HostWorkspace())
    w->RemoveProfile(CComBSTR(table->projectPath), CComBSTR(file), &result);
  // The table leaves the list but lives until this member ends.
  std::unique_ptr<CProfileTable> removed;
  for (auto it = profiles_.begin(); it != profiles_.end(); ++it)
    if (it->get() == table) {
      removed = std::move(*it);
      profiles_.erase(it);
      break;
    }
  const auto deleteFilesOf = [&] {
    if (!deleteFiles) return;
    DeleteQuietly(removed->FileName());
    DeleteQuietly(removed->LayoutFile());
  };
  if (removed->active) {
    SaveProfileFromCommands(true);
    if (loaded_ == table) {
      table->Store(true);
      loaded_ = nullptr;
    }
    table->Commit();
    ResetAndDisconnect();
    TerminateCommands();
    CProfileTable* next = nullptr;
    for (const auto& t : profiles_)
      if (zw::EqualNoCase(t->projectPath, removed->projectPath)) {
        next = t.get();
        break;
      }
    if (next) {
      removed->active = 0;
      BSTR nextName = zo::BstrFromAnsi(next->FileName());
      const HRESULT hr = ActivateProfile(nextName);
      SysFreeString(nextName);
      deleteFilesOf();
      removed.reset();
      return hr;
    }
    NewSessionTable();
  }
  if (loaded_ == table) loaded_ = nullptr;
  deleteFilesOf();
  removed.reset();
  if (session_) {
    session_->SetFileName("");
    session_->projectPath.clear();
  }
  NotifyEmpty(kNotifyProfileList);
  return S_OK;
}

HRESULT CManager::RenameProfileUnderLock(BSTR oldPath, BSTR newPath) {
  const std::string from = ResolvePath(TextOf(oldPath));
  const std::string to = ResolvePath(TextOf(newPath));
  CProfileTable* table = from.empty() || to.empty() ? nullptr : FindTable(from, false);
  if (!table) return E_INVALIDARG;
  if (!MoveFileA(from.c_str(), to.c_str())) return kRenameFailed;
  table->RenameTo(to);
  if (zc::ComPtr<zelt::IWorkspace> w = HostWorkspace()) {
    SHORT result = 0;
    w->RemoveProfile(CComBSTR(table->projectPath), CComBSTR(from), &result);
    w->AddProfile(CComBSTR(table->projectPath), CComBSTR(to), table->active ? TRUE : FALSE, &result);
  }
  NotifyEmpty(kNotifyProfileList);
  return S_OK;
}

HRESULT CManager::CopyProfileUnderLock(BSTR path) {
  const std::string file = ResolvePath(TextOf(path));
  if (file.empty()) return E_INVALIDARG;
  auto table = std::make_unique<CProfileTable>();
  table->projectPath = ProjectName();
  table->SetFileName(file);
  if (session_) {
    table->CopySectionsFrom(*session_);
    session_ = std::move(table);
    SaveProfileFromCommands(true);
  } else {
    if (CProfileTable* active = CurrentTable()) {
      SaveProfileFromCommands(true);
      active->Store(true);
      if (loaded_ == active) loaded_ = nullptr;
      ResetAndDisconnect();
      active->active = 0;
      TerminateCommands();
    }
    table->CreateEmpty();
    table->active = 1;
    session_ = std::move(table);
  }
  session_->SetModified(1);
  OpenConnectLogIfClosed();
  return S_OK;
}

HRESULT CManager::DiscardProfileUnderLock(BSTR path) {
  const std::string file = ResolvePath(TextOf(path));
  if (file.empty()) return E_INVALIDARG;
  if (CProfileTable* table = FindTable(file, false)) {
    if (loaded_ == table) {
      table->Store(true);
      loaded_ = nullptr;
    }
    BSTR name = zo::BstrFromAnsi(file);
    RemoveProfile(name, TRUE);
    SysFreeString(name);
    return S_OK;
  }
  if (!session_) return E_INVALIDARG;
  if (!profiles_.empty())
    session_.reset();
  else
    session_->SetFileName("");
  Disconnect();
  if (CProfileTable* loaded = loaded_) {
    loaded_ = nullptr;
    loaded->Store(true);
    BSTR name = zo::BstrFromAnsi(loaded->FileName());
    const HRESULT hr = ActivateProfile(name);
    SysFreeString(name);
    return hr;
  }
  LoadProfileIntoCommands(1);
  NotifyEmpty(kNotifyProfileList);
  return S_OK;
}

HRESULT CManager::LoadWorkspaceProfilesUnderLock() {
  zc::ComPtr<zelt::IWorkspace> w = HostWorkspace();
  const std::string project = ProjectName();
  std::string activeEntry, list;
  if (w) {
    BSTR empty = zo::BstrFromAnsi(""), kind = zo::BstrFromAnsi("zdp"), text = nullptr;
    if (SUCCEEDED(w->GetActiveProfile(empty, kind, &text))) activeEntry = zo::TakeText(text);
    text = nullptr;
    if (SUCCEEDED(w->GetProfileList(empty, kind, &text))) list = zo::TakeText(text);
    SysFreeString(empty);
    SysFreeString(kind);
  }
  const std::vector<std::string> entries = SplitList(list);
  const auto leaveActive = [&](CProfileTable* keep) {
    for (const auto& t : profiles_)
      if (t->active && t.get() != keep) {
        SaveProfileFromCommands(true);
        ResetAndDisconnect();
        if (loaded_ == t.get()) loaded_ = nullptr;
        t->Store(true);
        t->active = 0;
        TerminateCommands();
      }
  };
  if (entries.empty()) {
    session_.reset();
    leaveActive(nullptr);
    Unload(nullptr);
    loaded_ = nullptr;
    NewSessionTable();
    NotifyEmpty(kNotifyProfileList);
    return S_OK;
  }
  const std::string resolvedActive = ResolvePath(activeEntry);
  for (const std::string& raw : entries) {
    std::string entry = raw;
    const bool isActive = zw::EqualNoCase(raw, activeEntry) || zw::EqualNoCase(ResolvePath(raw), resolvedActive);
    if (IsRelative(raw) && w) {
      entry = ResolvePath(raw);
      SHORT result = 0;
      w->RemoveProfile(CComBSTR(""), CComBSTR(raw), &result);
      w->AddProfile(CComBSTR(""), CComBSTR(entry), isActive ? TRUE : FALSE, &result);
    }
    CProfileTable* table = FindTable(entry, false);
    if (!table) {
      auto made = std::make_unique<CProfileTable>();
      made->SetFileName(entry);
      table = made.get();
      profiles_.push_back(std::move(made));
    }
    table->projectPath = project;
    if (!isActive) continue;
    leaveActive(table);
    Unload(table);
    if (table->Load()) {
      table->active = 1;
      loaded_ = table;
    } else {
      loaded_ = nullptr;
      for (const auto& other : profiles_) {
        if (other.get() == table || !zw::EqualNoCase(other->projectPath, project) || !other->Load()) continue;
        other->active = 1;
        loaded_ = other.get();
        SHORT result = 0;
        if (w) w->ActivateProfile(CComBSTR(""), CComBSTR(other->FileName()), &result);
        break;
      }
    }
    if (loaded_) session_.reset();
    TerminateCommands();
    LoadProfileIntoCommands(1);
  }
  if (loaded_) session_.reset();
  NotifyEmpty(kNotifyProfileList);
  return S_OK;
}

// --- other profile members ---

HRESULT CManager::GetProfileFileNameUnderLock(BSTR* path) {
  if (!path) return E_POINTER;
  *path = nullptr;
  CProfileTable* t = CurrentTable();
  if (!t) return kNotCarriedOut;
  return ReturnBstr(path, t->FileName());
}

HRESULT CManager::SetProfileFileNameUnderLock(BSTR path) {
  CProfileTable* t = FindTable("", true);
  if (!t) return kNotCarriedOut;
  t->SetFileName(TextOf(path));
  return S_OK;
}

HRESULT CManager::IsProfileUntitledUnderLock() {
  CProfileTable* t = CurrentTable();
  return !t || t->FileName().empty() ? S_FALSE : S_OK;
}

HRESULT CManager::SetProfileModifiedUnderLock(SHORT modified) {
  CProfileTable* t = CurrentTable();
  if (!t) return kNotCarriedOut;
  if (!t->IsModified()) t->SetModified(modified);
  return S_OK;
}

HRESULT CManager::get_DeleteConfirmUnderLock(LONG* value) {
  if (!value) return E_POINTER;
  CProfileTable* t = FindTable("", true);
  *value = t ? t->ReadNumber("Others", "DeleteConfirm", 1) : 1;
  return S_OK;
}

HRESULT CManager::put_DeleteConfirmUnderLock(LONG value) {
  if (CProfileTable* t = FindTable("", true)) t->WriteNumber("Others", "DeleteConfirm", value);
  return S_OK;
}

HRESULT CManager::SaveAllProfiles() {
  if (IsNotConnected() == S_OK) SaveWindowLayout();
  SaveCommandSettings();
  if (loaded_) loaded_->Store(false);
  bool all = true;
  for (const auto& t : profiles_) {
    if (t->Commit()) {
      t->SetModified(0);
      continue;
    }
    all = false;
    BSTR parameter = zo::BstrFromAnsi("(" + t->FileName() + ")");
    ShowErrorMessage(static_cast<LONG>(0xE1024500), parameter);
    SysFreeString(parameter);
  }
  return all ? S_OK : S_FALSE;
}

// --- window layout ---

void CManager::NotifyLayout(long id, bool save) {
  CComVariant flag(save);
  VARIANT empty;
  VariantInit(&empty);
  NotifyHost(id, flag, empty);
}

void CManager::SaveWindowLayout() {
  CProfileTable* t = CurrentTable();
  if (!t || t->FileName().empty()) return;
  NotifyLayout(kNotifyLayoutSave, true);
  // The host writes its frame state to the working copy first, so the
  // companion beside the profile receives the layout just saved (also the
  // first one, when the working copy was still empty).
  SHORT result = 0;
  if (zc::ComPtr<zelt::IWorkspace> w = HostWorkspace())
    w->SaveFrameState(CComBSTR(""), CComBSTR(t->TemporaryLayoutFile()), &result);
  t->CommitLayout();
}

HRESULT CManager::RestoreWindowLayoutUnderLock() {
  CloseConnectLogUnlessKept();
  CWaitCursor wait;
  if (!ProcessorDefinition()) return S_OK;
  RestoreLayoutOfCurrent();
  return S_OK;
}

void CManager::RestoreLayoutOfCurrent() {
  CProfileTable* t = CurrentTable();
  if (!t || t->FileName().empty()) return;
  NotifyLayout(kNotifyLayoutSave, false);
  zc::ComPtr<zelt::IWorkspace> w = HostWorkspace();
  SHORT result = 0;
  if (w) w->LoadFrameState(CComBSTR(""), CComBSTR(t->TemporaryLayoutFile()), &result);
  NotifyLayout(kNotifyLayoutRestored, false);
  if (w) w->put_CurrentProfileExt(CComBSTR("zdp"));
}

// --- the host's profile state ---

std::string CManager::CurrentProfileKind() {
  zc::ComPtr<zelt::IWorkspace> w = HostWorkspace();
  BSTR kind = nullptr;
  if (!w || FAILED(w->get_CurrentProfileExt(&kind))) return {};
  return zo::TakeText(kind);
}

std::vector<std::string> CManager::ProjectProfilePaths() {
  zc::ComPtr<zelt::IWorkspace> w = HostWorkspace();
  std::vector<std::string> paths;
  if (!w) return paths;
  BSTR empty = zo::BstrFromAnsi(""), kind = zo::BstrFromAnsi("zdp"), list = nullptr;
  if (SUCCEEDED(w->GetProfileList(empty, kind, &list))) paths = SplitList(zo::TakeText(list));
  SysFreeString(empty);
  SysFreeString(kind);
  const std::string project = ProjectName();
  const std::size_t slash = project.find_last_of('\\');
  const std::string folder = slash == std::string::npos ? std::string() : project.substr(0, slash + 1);
  for (std::string& path : paths)
    if (path.find(':') == std::string::npos && path.find('\\') == std::string::npos) path = folder + path;
  return paths;
}

HRESULT CManager::AdoptSessionProfile() {
  if (!session_) return S_OK;
  const long endian = GetConnectionEndian();
  loaded_ = nullptr;
  LoadProfileIntoCommands(0);
  SaveProfileFromCommands(true);
  WriteSignature(session_.get());
  session_->Store(false);
  session_->SetModified(1);
  session_->Commit();
  session_->active = 1;
  CProfileTable* adopted = session_.get();
  profiles_.push_back(std::move(session_));
  loaded_ = adopted;
  SHORT result = 0;
  if (zc::ComPtr<zelt::IWorkspace> w = HostWorkspace())
    w->AddProfile(CComBSTR(""), CComBSTR(adopted->FileName()), TRUE, &result);
  VARIANT empty;
  VariantInit(&empty);
  if (StandAlone()) {
    CComVariant five(SHORT{5});
    if (!NotifyHost(0x2403, five, empty)) return S_FALSE;
    CheckTargetEndian(endian);
  }
  if (!NotifyEmpty(0x2713)) return S_FALSE;
  ConnectSessionAddins();
  CComVariant yes(true);
  return NotifyHost(kNotifyProfileList, yes, empty) ? S_OK : S_FALSE;
}

}  // namespace pilothub
