/*
 * Keeps a registry tree in memory in step with its text file, which other processes may also
 * change. Readers refresh a Store and then walk its tree; writers go through modify() or a batch,
 * which take a lock file, re-read the file if it changed, apply the change and write the whole
 * tree back. The caller holds the Store's mu around these calls. CurrentStore() hands out one
 * shared Store per path, so threads using the same file share its mutex and batch count.
 */
#include "registry_store.h"

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <map>

#include "win/atomicfile.h"
#include "win/error.h"
#include "win/registry.h"

namespace zw::reg {

using regutil::EqualNoCase;
using regutil::Fold;

namespace {
bool lessFolded(const std::unique_ptr<Node>& n, std::string_view f) { return n->folded < f; }
}  // namespace

// The name must already be folded with Fold, as the kids are sorted by that form. The lower bound
// is merely the first name not less than it, so equality is checked as well.
Node* Node::child(std::string_view foldedName) const {
  auto it = std::lower_bound(kids.begin(), kids.end(), foldedName, lessFolded);
  return (it != kids.end() && (*it)->folded == foldedName) ? it->get() : nullptr;
}

Node* Node::ensureChild(std::string_view name, bool* created) {
  std::string f = Fold(name);
  auto it = std::lower_bound(kids.begin(), kids.end(), std::string_view(f), lessFolded);
  if (it != kids.end() && (*it)->folded == f) {
    if (created) *created = false;
    return it->get();
  }
  auto n = std::make_unique<Node>();
  n->name = std::string(name);
  n->folded = std::move(f);
  if (created) *created = true;
  // Inserting at the lower bound keeps kids sorted for the binary searches. The vector moves the
  // owning pointers, not the nodes, so a Node* held elsewhere, such as the parser's current key,
  // stays valid.
  return kids.insert(it, std::move(n))->get();
}

bool Node::eraseChild(std::string_view foldedName) {
  auto it = std::lower_bound(kids.begin(), kids.end(), foldedName, lessFolded);
  if (it == kids.end() || (*it)->folded != foldedName) return false;
  // The whole subtree goes with the child, so pointers into it become invalid. linesKept can stay,
  // since a key's kept lines do not mention its subkeys.
  kids.erase(it);
  return true;
}

const Value* Node::findValue(std::string_view name) const {
  for (const Value& v : values)
    if (v.name.size() == name.size() && EqualNoCase(v.name, name)) return &v;
  return nullptr;
}

bool Node::setValue(std::string_view name, DWORD type, std::string data) {
  for (Value& v : values) {
    if (v.name.size() != name.size() || !EqualNoCase(v.name, name)) continue;
    // Setting the same type and data again reports no change and keeps the cached lines, which
    // lets a caller avoid a needless write of the file.
    if (v.type == type && v.data == data) return false;
    v.type = type;
    v.data = std::move(data);
    linesKept = false;
    return true;
  }
  values.push_back(Value{std::string(name), Fold(name), type, std::move(data)});
  linesKept = false;
  return true;
}

bool Node::eraseValue(std::string_view name) {
  for (auto it = values.begin(); it != values.end(); ++it) {
    if (it->name.size() == name.size() && EqualNoCase(it->name, name)) {
      values.erase(it);
      linesKept = false;
      return true;
    }
  }
  return false;
}

const char* RootName(int root) {
  static const char* const names[kRootCount] = {
      "HKEY_CLASSES_ROOT", "HKEY_CURRENT_USER", "HKEY_LOCAL_MACHINE", "HKEY_USERS", nullptr, "HKEY_CURRENT_CONFIG"};
  return (root >= 0 && root < kRootCount) ? names[root] : nullptr;
}

int RootIndex(std::uint32_t hkey) {
  // The mask ignores bits 20-22 and requires the rest to be exactly 0x80000000. 0x80100000 passes
  // and gives index 1; 0x80400000 passes too, but index 4 has no name and so gives -1.
  if ((hkey & 0xFF8FFFFFu) != 0x80000000u) return -1;
  int root = static_cast<int>((hkey >> 20) & 7);
  return RootName(root) ? root : -1;
}

Node* Find(Tree& tree, int root, const std::vector<std::string>& folded) {
  // An empty list of components answers the root itself. root is not checked here and must be a
  // valid index.
  Node* n = &tree.roots[root];
  for (const std::string& f : folded) {
    n = n->child(f);
    if (!n) return nullptr;
  }
  return n;
}

void Store::leaveInheritedBatch() {
  // A child forked during a batch neither shares its changes nor its lock
  // (the lock's file, shared with the parent, is closed here only).
  if (batches_ == 0 || batchPid_ == getpid()) return;
  // The inherited tree may hold the parent's unwritten changes, so the snapshot is invalidated as
  // well, to have the file read again before the tree is used.
  batchLock_.release();
  batches_ = 0;
  batchChanged_ = false;
  snap_.invalidate();
}

void Store::refresh() {
  leaveInheritedBatch();
  if (batches_ > 0) return;  // the tree is ahead of the file, which no one else writes meanwhile
  if (snap_.refresh(path_) == regutil::FileSnapshot::Result::Changed) {
    tree.clear();
    Parse(snap_.bytes(), tree);
  }
  // An unreadable file keeps the last tree; modify() refuses to write it.
}

LONG Store::makeFolder() const {
  std::size_t slash = path_.rfind('/');
  // A path without a slash, or directly under "/", needs no folder. For "a/b/r.txt" the folder
  // "a/b" is made.
  if (slash != std::string::npos && slash > 0 && !regutil::MakeFolders(path_.substr(0, slash)))
    return static_cast<LONG>(ErrorFromErrno(errno));
  return ERROR_SUCCESS;
}

LONG Store::write() {
  std::string text = Serialize(tree);
  if (!WriteFileAtomic(path_, text)) {
    // errno is read first, before another call can change it.
    LONG err = static_cast<LONG>(ErrorFromErrno(errno));
    snap_.invalidate();  // the next refresh puts the tree back as the file is
    return err ? err : ERROR_CANTWRITE;
  }
  // Recording the text just written lets the next refresh find the file unchanged, so the tree is
  // not rebuilt and its nodes stay in place.
  snap_.assign(path_, std::move(text));
  return ERROR_SUCCESS;
}

LONG Store::modify(const std::function<LONG(Tree&, bool& changed)>& fn) {
  leaveInheritedBatch();
  // Inside a batch the file lock is already held and the tree is current, so fn runs at once. Its
  // change is just noted, and a write error shows up in endBatch() instead of here.
  if (batches_ > 0) {
    bool changed = false;
    LONG rc = fn(tree, changed);
    batchChanged_ = batchChanged_ || changed;
    return rc;
  }
  if (LONG rc = makeFolder(); rc != ERROR_SUCCESS) return rc;
  regutil::FileLock lock;
  if (!lock.lockFile(path_ + ".lock")) return static_cast<LONG>(ErrorFromErrno(errno));
  // The refresh must follow the lock. Done before it, another process could write in between and
  // its changes would be overwritten.
  switch (snap_.refresh(path_)) {
    case regutil::FileSnapshot::Result::Error:
      return ERROR_CANTREAD;  // never overwrite a file we could not read
    case regutil::FileSnapshot::Result::Changed:
      tree.clear();
      Parse(snap_.bytes(), tree);
      break;
    case regutil::FileSnapshot::Result::Same:
      break;
  }
  bool changed = false;
  LONG rc = fn(tree, changed);
  // The changed flag decides about writing, not rc: an fn that fails after changing something
  // still has its change written, and its code is returned if the write succeeds.
  if (!changed) return rc;
  if (LONG err = write(); err != ERROR_SUCCESS) return err;
  return rc;
}

LONG Store::beginBatch() {
  leaveInheritedBatch();
  // Nested batches are counted and share the outermost one's lock, so each successful begin needs
  // its own endBatch().
  if (batches_ > 0) {
    ++batches_;
    return ERROR_SUCCESS;
  }
  if (LONG rc = makeFolder(); rc != ERROR_SUCCESS) return rc;
  if (!batchLock_.lockFile(path_ + ".lock")) return static_cast<LONG>(ErrorFromErrno(errno));
  switch (snap_.refresh(path_)) {
    case regutil::FileSnapshot::Result::Error:
      // batchLock_ is a member and outlives this call, unlike the local lock in modify(), so it
      // has to be released by hand on failure.
      batchLock_.release();
      return ERROR_CANTREAD;
    case regutil::FileSnapshot::Result::Changed:
      tree.clear();
      Parse(snap_.bytes(), tree);
      break;
    case regutil::FileSnapshot::Result::Same:
      break;
  }
  batches_ = 1;
  batchPid_ = getpid();
  batchChanged_ = false;
  return ERROR_SUCCESS;
}

LONG Store::endBatch() {
  leaveInheritedBatch();
  if (batches_ == 0) return ERROR_SUCCESS;
  if (--batches_ > 0) return ERROR_SUCCESS;
  LONG rc = ERROR_SUCCESS;
  if (batchChanged_) {
    rc = write();
    if (rc != ERROR_SUCCESS) {
      // The file stays as it was: so does the tree, at the next look.
      tree.clear();
      if (snap_.refresh(path_) != regutil::FileSnapshot::Result::Error) Parse(snap_.bytes(), tree);
    }
  }
  batchChanged_ = false;
  // The lock is held until the write, or the re-read after a failed one, is over, so that no other
  // process using the lock gets in between.
  batchLock_.release();
  return rc;
}

namespace {

struct Stores {
  std::mutex mu;
  std::string override;
  std::map<std::string, std::shared_ptr<Store>> byPath;
};

Stores& stores() {
  static Stores* s = new Stores();  // lives until exit
  return *s;
}

std::string homeFolder() {
  const char* home = std::getenv("HOME");
  if (home && *home) return home;
  if (passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) return pw->pw_dir;
  return "/tmp";
}

std::string defaultFile() {
  const char* env = std::getenv("ZELT_REGISTRY");
  if (env && *env) return env;
  return zw::UserConfigFolder() + "/zelt/registry.txt";
}

}  // namespace

std::shared_ptr<Store> CurrentStore() {
  Stores& s = stores();
  std::lock_guard<std::mutex> lock(s.mu);
  // The path is worked out anew on each call, so a changed override or environment variable leads
  // to another Store. Those already handed out keep their own path.
  std::string path = s.override.empty() ? defaultFile() : s.override;
  auto& slot = s.byPath[path];
  if (!slot) slot = std::make_shared<Store>(path);
  return slot;
}

}  // namespace zw::reg

namespace zw {

void SetRegistryFile(const std::string& nativePath) {
  auto& s = reg::stores();
  std::lock_guard<std::mutex> lock(s.mu);
  s.override = nativePath;
}

std::string RegistryFile() { return reg::CurrentStore()->path(); }

std::string UserConfigFolder() {
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  // A relative XDG_CONFIG_HOME is ignored, as is an unset or empty one; the folder is then .config
  // under the home folder.
  return (xdg && *xdg == '/') ? std::string(xdg) : reg::homeFolder() + "/.config";
}

// The batch keeps the Store it began with, so a SetRegistryFile() call in the meantime does not
// make finish() end a batch on a different one.
RegistryBatch::RegistryBatch() : store_(reg::CurrentStore()) {
  auto* store = static_cast<reg::Store*>(store_.get());
  std::lock_guard<std::mutex> lock(store->mu);
  started_ = store->beginBatch();
}

RegistryBatch::~RegistryBatch() { finish(); }

LONG RegistryBatch::finish() {
  // started_ first holds the begin's result and later the end's. A second call, such as the
  // destructor's after an explicit finish(), repeats that result without ending the batch twice. A
  // batch that failed to begin is not ended at all.
  if (done_) return started_;
  done_ = true;
  if (started_ != ERROR_SUCCESS) return started_;
  auto* store = static_cast<reg::Store*>(store_.get());
  std::lock_guard<std::mutex> lock(store->mu);
  started_ = store->endBatch();
  return started_;
}

}  // namespace zw
