// The source-control provider client: the provider library, its contexts
// and the grouped file operations.
#include <cstring>
#include "oleaut/bstr.h"
#include "sccprovider/msscci.h"
#include "vault.h"
#include "win/crtpath.h"
#include "win/filesys.h"
#include "win/identity.h"
#include "win/module.h"
#include "win/registry.h"
#include "win/text.h"

namespace versionvault {

// Load fills these pointers in one go after all exports were found, so a non-null api_ means that
// they can be called.
struct CSourceCodeControl::Api {
  msscci::SccInitializeFn initialize = nullptr;
  msscci::SccUninitializeFn uninitialize = nullptr;
  msscci::SccOpenProjectFn openProject = nullptr;
  msscci::SccCloseProjectFn closeProject = nullptr;
  msscci::SccGetProjPathFn getProjPath = nullptr;
  msscci::SccCheckoutFn checkout = nullptr;
  msscci::SccUncheckoutFn uncheckout = nullptr;
  msscci::SccCheckinFn checkin = nullptr;
  msscci::SccAddFn add = nullptr;
  msscci::SccQueryInfoFn queryInfo = nullptr;
  msscci::SccRunSccFn runScc = nullptr;
};

namespace {

// The entry points a provider must export, in the order they are resolved.
constexpr const char* kSccEntryPoints[] = {
    "SccGetVersion", "SccInitialize", "SccUninitialize",      "SccOpenProject", "SccCloseProject", "SccGetProjPath",
    "SccGet",        "SccCheckout",   "SccUncheckout",        "SccCheckin",     "SccAdd",          "SccRemove",
    "SccRename",     "SccDiff",       "SccHistory",           "SccProperties",  "SccQueryInfo",    "SccPopulateList",
    "SccGetEvents",  "SccRunScc",     "SccGetCommandOptions", "SccAddFromScc",  "SccSetOption"};

constexpr size_t kBatch = 200;

// A string value of HKEY_LOCAL_MACHINE (260 bytes).
bool ReadMachineString(const std::string& keyPath, const char* name, std::string& out) {
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, keyPath.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  char buffer[260] = {};
  // The query may fill all but the last byte. That byte stays zero, so the text is terminated even
  // if the stored value lacks its own terminator.
  DWORD size = sizeof buffer - 1, type = 0;
  const bool ok = RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size) == ERROR_SUCCESS;
  RegCloseKey(key);
  out.assign(buffer, strnlen(buffer, sizeof buffer));
  // An empty value counts as missing, so callers get either usable text or false.
  return ok && !out.empty();
}

// A text copied into a writable buffer of the given size.
std::vector<char> Buffer(const std::string& text, size_t size = 1024) {
  // Gives the provider room to write a longer answer, and never cuts the input: 10 characters
  // yield 1024 bytes, 2000 characters yield 2001. The zero fill supplies the terminator.
  std::vector<char> buffer(std::max(size, text.size() + 1), '\0');
  std::memcpy(buffer.data(), text.c_str(), text.size());
  return buffer;
}

std::string LogonName() {
  char name[512] = {};
  DWORD size = sizeof name;
  if (!::GetUserNameA(name, &size)) return {};
  return name;
}

}  // namespace

std::string CurrentFolder() {
  char folder[MAX_PATH] = {};
  ::GetCurrentDirectoryA(sizeof folder, folder);
  return folder;
}

std::string AnsiOf(BSTR text, size_t limit) {
  const std::string s = zo::AnsiFromBstr(text);
  return s.substr(0, limit);
}

// For "C:\work\a.cpp" the parts "C:" and "\work\" join to "C:\work\", and the last separator is
// removed to give "C:\work". A bare file name gives an empty string.
std::string LocalFolderOf(const std::string& file) {
  char drive[MAX_PATH] = {}, dir[MAX_PATH] = {};
  _splitpath(file.c_str(), drive, dir, nullptr, nullptr);
  std::string folder = std::string(drive) + dir;
  if (!folder.empty() && (folder.back() == '\\' || folder.back() == '/')) folder.pop_back();
  return folder;
}

// ---- the provider library

bool CSourceCodeControl::Load() {
  // The lookup takes two steps: the first value names the registry key of the chosen provider, and
  // that key holds the path of its library.
  std::string providerKey, serverPath;
  if (!ReadMachineString("Software\\SourceCodeControlProvider", "ProviderRegKey", providerKey)) return false;
  if (!ReadMachineString(providerKey, "SCCServerPath", serverPath)) return false;
  // A library loaded earlier is reused, so a repeated Load does not raise its reference count and
  // one FreeLibrary in Unload is enough.
  if (!module_) module_ = ::LoadLibraryA(serverPath.c_str());
  if (!module_) return false;
  FARPROC found[std::size(kSccEntryPoints)] = {};
  for (size_t i = 0; i < std::size(kSccEntryPoints); ++i) {
    found[i] = ::GetProcAddress(module_, kSccEntryPoints[i]);
    // One missing export rejects the provider, even if the client never calls it. The library
    // stays loaded in that case until Unload, and an existing table is left as it was.
    if (!found[i]) return false;
  }
  delete api_;
  api_ = new Api;
  // The indexes are positions in kSccEntryPoints: 1 is SccInitialize, 16 is SccQueryInfo, 19 is
  // SccRunScc. Inserting or moving a name there means changing the numbers here, or a pointer gets
  // the wrong function type.
  api_->initialize = reinterpret_cast<msscci::SccInitializeFn>(found[1]);
  api_->uninitialize = reinterpret_cast<msscci::SccUninitializeFn>(found[2]);
  api_->openProject = reinterpret_cast<msscci::SccOpenProjectFn>(found[3]);
  api_->closeProject = reinterpret_cast<msscci::SccCloseProjectFn>(found[4]);
  api_->getProjPath = reinterpret_cast<msscci::SccGetProjPathFn>(found[5]);
  api_->checkout = reinterpret_cast<msscci::SccCheckoutFn>(found[7]);
  api_->uncheckout = reinterpret_cast<msscci::SccUncheckoutFn>(found[8]);
  api_->checkin = reinterpret_cast<msscci::SccCheckinFn>(found[9]);
  api_->add = reinterpret_cast<msscci::SccAddFn>(found[10]);
  api_->queryInfo = reinterpret_cast<msscci::SccQueryInfoFn>(found[16]);
  api_->runScc = reinterpret_cast<msscci::SccRunSccFn>(found[19]);
  return true;
}

// The order matters: contexts are released by code inside the library, so this has to happen
// before FreeLibrary. Clearing the pointers makes a second call harmless.
void CSourceCodeControl::Unload() {
  if (api_) {
    if (projectContext_) api_->uninitialize(projectContext_);
    if (freshContext_) api_->uninitialize(freshContext_);
  }
  projectContext_ = freshContext_ = nullptr;
  delete api_;
  api_ = nullptr;
  if (module_) ::FreeLibrary(module_);
  module_ = HMODULE();
}

LONG CSourceCodeControl::Initialize(HWND owner, const std::string& caller, char* name, LONG* caps, char* auxLabel,
                                    LONG* checkoutCommentLength, LONG* commentLength) {
  if (!api_) return -1;
  // Two contexts take turns. After the first call the fresh one is A. OpenProject opens A and
  // calls this again, so A becomes the project context and a new B waits for the next open. The
  // old project pointer is overwritten, so a project should be closed before another is opened.
  projectContext_ = freshContext_;
  // Kept as a member because OpenProject has to pass the same caller name again.
  caller_ = caller.substr(0, 511);
  freshContext_ = nullptr;
  return api_->initialize(&freshContext_, owner, caller_.c_str(), name, caps, auxLabel, checkoutCommentLength,
                          commentLength);
}

LONG CSourceCodeControl::OpenProject(HWND owner, const std::string& user, const std::string& project,
                                     const std::string& localPath, const std::string& auxPath,
                                     const std::string& comment, void* textOut, LONG flags) {
  if (!api_ || !freshContext_) return -1;
  LONG result = -1;
  for (int attempt = 0; attempt < 2; ++attempt) {
    // The provider may write into these buffers, so each attempt starts with new copies of the
    // original texts.
    auto userBuffer = Buffer(user), projectBuffer = Buffer(project), auxBuffer = Buffer(auxPath);
    result =
        api_->openProject(freshContext_, owner, userBuffer.data(), projectBuffer.data(), localPath.c_str(),
                          auxBuffer.data(), comment.c_str(), reinterpret_cast<msscci::TextOutProc>(textOut), flags);
    // A cancelled open gets one more try, and a silent open is then repeated as one that may
    // create the project. Success or another error ends the loop at once.
    if (result != msscci::SCC_I_OPERATIONCANCELED) break;
    if (flags == msscci::SCC_OP_SILENTOPEN) flags = msscci::SCC_OP_CREATEIFNEW;
  }
  if (result != msscci::SCC_OK) return result;
  char name[msscci::SCC_NAME_LEN + 1] = {}, label[msscci::SCC_AUXLABEL_LEN + 1] = {};
  LONG caps = 0, checkoutLength = 0, commentLength = 0;
  // Moves the opened context into the project slot and prepares a new one. The provider's details
  // were stored by Start, so here they go into locals. If this step fails, its error is returned
  // although the open itself worked.
  return Initialize(owner, caller_, name, &caps, label, &checkoutLength, &commentLength);
}

// Ends the project context completely; the fresh one stays ready for the next OpenProject. The
// returned value comes from uninitialize, not from closeProject.
LONG CSourceCodeControl::CloseProject() {
  if (!api_ || !projectContext_) return -1;
  api_->closeProject(projectContext_);
  const LONG result = api_->uninitialize(projectContext_);
  projectContext_ = nullptr;
  return result;
}

LONG CSourceCodeControl::GetProjPath(HWND owner, const std::string& user, std::string& project,
                                     const std::string& localPath, std::string& auxPath, BOOL allowChange,
                                     BOOL* isNew) {
  // Runs on the fresh context, so it needs no open project.
  if (!api_ || !freshContext_) return -1;
  auto userBuffer = Buffer(user), projectBuffer = Buffer(project), localBuffer = Buffer(localPath),
       auxBuffer = Buffer(auxPath);
  const LONG result = api_->getProjPath(freshContext_, owner, userBuffer.data(), projectBuffer.data(),
                                        localBuffer.data(), auxBuffer.data(), allowChange, isNew);
  // Both texts are copied back whatever the result, so callers should check it before using them.
  project = projectBuffer.data();
  auxPath = auxBuffer.data();
  return result;
}

// Like the other file operations it needs an open project and returns -1 without one. The pointers
// in files have to stay valid during the call; the comment sent is empty.
LONG CSourceCodeControl::Checkout(HWND owner, const std::vector<const char*>& files, LONG options) {
  if (!api_ || !projectContext_) return -1;
  return api_->checkout(projectContext_, owner, static_cast<LONG>(files.size()), const_cast<LPCSTR*>(files.data()), "",
                        options, nullptr);
}

LONG CSourceCodeControl::Checkin(HWND owner, const std::vector<const char*>& files, LONG options) {
  if (!api_ || !projectContext_) return -1;
  return api_->checkin(projectContext_, owner, static_cast<LONG>(files.size()), const_cast<LPCSTR*>(files.data()), "",
                       options, nullptr);
}

LONG CSourceCodeControl::Uncheckout(HWND owner, const std::vector<const char*>& files) {
  if (!api_ || !projectContext_) return -1;
  return api_->uncheckout(projectContext_, owner, static_cast<LONG>(files.size()), const_cast<LPCSTR*>(files.data()), 0,
                          nullptr);
}

LONG CSourceCodeControl::Add(HWND owner, const std::vector<const char*>& files) {
  if (!api_ || !projectContext_) return -1;
  // The provider expects one file type entry per file, so the array must be as long as the file
  // list.
  std::vector<LONG> options(files.size(), msscci::SCC_FILETYPE_AUTO);
  return api_->add(projectContext_, owner, static_cast<LONG>(files.size()), const_cast<LPCSTR*>(files.data()), "",
                   options.data(), nullptr);
}

LONG CSourceCodeControl::QueryInfo(const char* file, LONG* status) {
  if (!api_ || !projectContext_) return -1;
  LPCSTR files[] = {file};
  return api_->queryInfo(projectContext_, 1, files, status);
}

LONG CSourceCodeControl::RunScc(HWND owner) {
  // Uses the fresh context and passes no files, so it works without an open project.
  if (!api_ || !freshContext_) return -1;
  return api_->runScc(freshContext_, owner, 0, nullptr);
}

// ---- settings

ProviderSettings ReadProviderSettings() {
  ProviderSettings settings;
  HKEY key = nullptr;
  // A missing key is not an error: the caller gets the defaults of ProviderSettings.
  if (RegOpenKeyExA(HKEY_CURRENT_USER, kVaultKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return settings;
  // Takes a value only if it exists and is a REG_DWORD; otherwise the default in value stays.
  const auto number = [&](const char* name, DWORD& value) {
    DWORD data = 0, size = sizeof data, type = 0;
    if (RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(&data), &size) == ERROR_SUCCESS &&
        type == REG_DWORD)
      value = data;
  };
  number("Cooperate", settings.cooperate);
  number("Session", settings.session);
  number("Logon", settings.logon);
  char user[1024] = {};
  // The last byte is held back and stays zero, so the name is always terminated.
  DWORD size = sizeof user - 1, type = 0;
  if (RegQueryValueExA(key, "User", nullptr, &type, reinterpret_cast<BYTE*>(user), &size) == ERROR_SUCCESS)
    settings.user.assign(user, strnlen(user, sizeof user));
  RegCloseKey(key);
  return settings;
}

void WriteProviderSettings(const ProviderSettings& settings) {
  HKEY key = nullptr;
  // Opens the key or creates it. On failure nothing is stored, and the caller is not told.
  if (RegCreateKeyExA(HKEY_CURRENT_USER, kVaultKey, 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr) != ERROR_SUCCESS)
    return;
  const std::pair<const char*, DWORD> numbers[] = {
      {"Cooperate", settings.cooperate}, {"Session", settings.session}, {"Logon", settings.logon}};
  for (const auto& [name, value] : numbers)
    RegSetValueExA(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
  // A REG_SZ value is stored with its terminator, so the size is the length plus one: "anna" takes
  // 5 bytes.
  RegSetValueExA(key, "User", 0, REG_SZ, reinterpret_cast<const BYTE*>(settings.user.c_str()),
                 static_cast<DWORD>(settings.user.size() + 1));
  RegCloseKey(key);
}

// ---- the client

CCmdScc::CCmdScc() {
  user_ = LogonName();
  ReloadSettings();
}

// One shared client for the whole add-in, built on first use. Its contexts and status list are
// shared too, so operations must not overlap.
CCmdScc& CCmdScc::Get() {
  static CCmdScc client;
  return client;
}

void CCmdScc::ReloadSettings() {
  const ProviderSettings settings = ReadProviderSettings();
  // The user is the Windows logon name if the logon setting is 1, otherwise the stored name cut to
  // 511 characters. Neither the library nor active_ is touched here; that is the task of Start and
  // Reset.
  user_ = settings.logon == 1 ? LogonName() : settings.user.substr(0, 511);
  cooperate_ = settings.cooperate != 0;
}

void CCmdScc::Start(HWND owner) {
  owner_ = owner;
  // Cleared first, so an early return leaves the client inactive.
  active_ = false;
  if (!scc_.Load()) return;
  // With cooperate off no context is created, and active then tells just that the library was
  // loaded.
  if (cooperate_ && scc_.Initialize(owner_, "Zelt", providerName_, &caps_, auxLabel_, &checkoutCommentLength_,
                                    &commentLength_) != msscci::SCC_OK)
    return;
  active_ = true;
}

// Unloads the library and leaves the client inactive, with the settings read afresh. Start has to
// run again before the provider can be used.
void CCmdScc::Reset() {
  scc_.Unload();
  active_ = false;
  ReloadSettings();
}

bool CCmdScc::FilterByStatus(SccLists& lists, int kind) {
  // The result is collected apart and assigned at the end, so a false return leaves the caller's
  // lists unchanged.
  SccLists kept;
  for (size_t i = 0; i < lists.size(); ++i) {
    if (lists.projects[i].empty()) {
      // A file without a project cannot be queried, so it is a candidate for adding and for
      // nothing else.
      if (kind == 0) kept.Append(lists, i);
      continue;
    }
    if (scc_.OpenProject(owner_, user_, lists.projects[i], LocalFolderOf(lists.files[i]), lists.auxPaths[i], "",
                         nullptr, msscci::SCC_OP_SILENTOPEN) != msscci::SCC_OK)
      return false;
    LONG s = 0;
    if (scc_.QueryInfo(lists.files[i].c_str(), &s) != msscci::SCC_OK) {
      // The project is closed before giving up, so that no open context is left behind.
      scc_.CloseProject();
      return false;
    }
    if (scc_.CloseProject() != msscci::SCC_OK) return false;
    // The order of the tests matters. -1 has all bits set and would otherwise pass as checked out.
    // Controlled plus checked out gives 1, controlled alone gives 2, controlled plus deleted gives
    // 0. What stays at -1 matches none of the kinds 0, 1 and 2 and is dropped.
    int keptFor = -1;
    if (s == -1 || s == 0)
      keptFor = 0;
    else if ((s & msscci::SCC_STATUS_CONTROLLED) == 0)
      keptFor = -1;
    else if (s & (msscci::SCC_STATUS_CHECKEDOUT | msscci::SCC_STATUS_OUTBYUSER))
      keptFor = 1;
    else if (s == msscci::SCC_STATUS_CONTROLLED)
      keptFor = 2;
    else if (s & msscci::SCC_STATUS_DELETED)
      keptFor = 0;
    if (keptFor == kind) kept.Append(lists, i);
  }
  lists = kept;
  return true;
}

void CCmdScc::ExecuteGrouped(const SccLists& lists, int operation, LONG checkinOptions) {
  // Files that can share one open project. The entries are indexes into the caller's lists, which
  // lets a status find its way back to its file.
  struct Group {
    std::string project, folder, aux;
    std::vector<size_t> entries;
  };
  std::vector<Group> groups;
  for (size_t i = 0; i < lists.size(); ++i) {
    const std::string folder = LocalFolderOf(lists.files[i]);
    // Compares with the last group only, which keeps the caller's order. Folders A, A, B, A
    // therefore give three groups, and files sorted by folder need the fewest opens. Case is
    // ignored, and the auxiliary path comes from the group's first file.
    if (!groups.empty() && zw::EqualNoCase(groups.back().project, lists.projects[i]) &&
        zw::EqualNoCase(groups.back().folder, folder)) {
      groups.back().entries.push_back(i);
      continue;
    }
    groups.push_back({lists.projects[i], folder, lists.auxPaths[i], {i}});
  }
  // The current directory follows each group's folder below, so it is saved here and restored at
  // the end.
  const std::string remembered = CurrentFolder();
  for (const Group& group : groups) {
    ::SetCurrentDirectoryA(group.folder.c_str());
    // A group that cannot be opened is skipped and the others still run. In a status query its
    // files keep the 0 set by QueryRun.
    if (scc_.OpenProject(owner_, user_, group.project, group.folder, group.aux, "", nullptr,
                         msscci::SCC_OP_SILENTOPEN) != msscci::SCC_OK)
      continue;
    // 450 files go out as entries 0 to 199, 200 to 399 and 400 to 449, all within the same open
    // project.
    for (size_t from = 0; from < group.entries.size(); from += kBatch) {
      const size_t to = std::min(group.entries.size(), from + kBatch);
      std::vector<const char*> paths;
      // These pointers refer to strings in lists, which must not change until the provider call
      // returns.
      for (size_t k = from; k < to; ++k) paths.push_back(lists.files[group.entries[k]].c_str());
      switch (operation) {
        case kSccCheckOut:
          scc_.Checkout(owner_, paths, 0);
          break;
        case kSccCheckIn:
          scc_.Checkin(owner_, paths, checkinOptions);
          break;
        case kSccUndo:
          scc_.Uncheckout(owner_, paths);
          break;
        case kSccAdd:
          scc_.Add(owner_, paths);
          break;
        case kSccStatus:
          // Statuses are queried file by file and stored under the file's index in lists, not its
          // place in the batch. The size check guards status_, which QueryRun has to size
          // beforehand.
          for (size_t k = from; k < to; ++k) {
            LONG s = 0;
            scc_.QueryInfo(lists.files[group.entries[k]].c_str(), &s);
            if (group.entries[k] < status_.size()) status_[group.entries[k]] = s;
          }
          break;
        default:
          break;
      }
    }
    scc_.CloseProject();
  }
  ::SetCurrentDirectoryA(remembered.c_str());
}

// Opens the project, queries one file and closes again; a failure in any of the three gives false.
// The current directory is left at the file's folder, so callers that need the old one must save
// it first.
bool CCmdScc::OpenAndQuery(const std::string& project, const std::string& local, const std::string& auxPath,
                           const std::string& file, LONG& status) {
  ::SetCurrentDirectoryA(LocalFolderOf(file).c_str());
  if (scc_.OpenProject(owner_, user_, project, local, auxPath, "", nullptr, msscci::SCC_OP_SILENTOPEN) !=
      msscci::SCC_OK)
    return false;
  status = 0;
  if (scc_.QueryInfo(file.c_str(), &status) != msscci::SCC_OK) {
    // Closing here keeps the next OpenProject from overwriting a context that is still open.
    scc_.CloseProject();
    return false;
  }
  return scc_.CloseProject() == msscci::SCC_OK;
}

void CCmdScc::QueryRun(SccLists& run, LONG* out) {
  if (run.size() == 0) return;
  // Starts from zeros so that no status of an earlier run shows up for a file that could not be
  // queried.
  status_.assign(run.size() + 1, 0);
  ExecuteGrouped(run, kSccStatus);
  // Writes one value per file in run order, so out must have room for run.size() values.
  for (size_t k = 0; k < run.size(); ++k) out[k] = status_[k];
  // The caller goes on collecting in the same object, so it has to be empty again.
  run = SccLists();
}

}  // namespace versionvault
