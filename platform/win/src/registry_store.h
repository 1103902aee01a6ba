// The registry's tree, its text file and the per-file store that keeps the
// tree in step with the file across processes.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "registry_util.h"
#include "win/base.h"

namespace zw::reg {

struct Value {
  std::string name;
  std::string folded;
  DWORD type = 0;
  std::string data;
};

struct Node {
  std::string name;
  std::string folded;
  std::vector<std::unique_ptr<Node>> kids;  // sorted by folded name
  std::vector<Value> values;                // in the order first set
  // The key's own lines of the file (its header and values), kept from the
  // last Serialize until its values change; the methods below drop it.
  mutable std::string lines;
  mutable bool linesKept = false;

  Node* child(std::string_view foldedName) const;
  // The child of that name, created when missing (*created tells).
  Node* ensureChild(std::string_view name, bool* created);
  bool eraseChild(std::string_view foldedName);
  const Value* findValue(std::string_view name) const;
  // True when the value was added or changed.
  bool setValue(std::string_view name, DWORD type, std::string data);
  bool eraseValue(std::string_view name);
  void clear() {
    kids.clear();
    values.clear();
    linesKept = false;
  }
};

// The predefined roots, by the index that HKEY values carry in bits 20-22.
constexpr int kRootCount = 6;
// Root name ("HKEY_CURRENT_USER") of an index; null for unused indexes.
const char* RootName(int root);
// Index of a predefined HKEY, -1 for other values.
int RootIndex(std::uint32_t hkey);

struct Tree {
  Node roots[kRootCount];
  void clear() {
    for (Node& n : roots) n.clear();
  }
};

std::string Serialize(const Tree& tree);
// Lines that cannot be read are skipped.
void Parse(std::string_view text, Tree& tree);

// Walks folded path components from a root; null when a key is missing.
Node* Find(Tree& tree, int root, const std::vector<std::string>& folded);

class Store {
 public:
  explicit Store(std::string path) : path_(std::move(path)) {}
  const std::string& path() const { return path_; }

  std::mutex mu;
  Tree tree;  // guarded by mu; current after refresh()

  // With mu held: re-reads the file when it changed.
  void refresh();
  // With mu held: under the file lock, refreshes and runs fn; when fn sets
  // changed, writes the file.  Answers fn's code or the write's error.
  LONG modify(const std::function<LONG(Tree&, bool& changed)>& fn);
  // With mu held: the batch (see zw::RegistryBatch) begins or ends; the
  // outermost begin takes the file lock, its end writes the changes.
  LONG beginBatch();
  LONG endBatch();
  // With mu held: the file's modification time (unix ms, 0 if none).
  std::int64_t fileTimeMs() const { return snap_.stamp().mtimeNs / 1'000'000; }

 private:
  LONG makeFolder() const;
  void leaveInheritedBatch();
  LONG write();

  std::string path_;
  regutil::FileSnapshot snap_;
  int batches_ = 0;
  int batchPid_ = 0;
  bool batchChanged_ = false;
  regutil::FileLock batchLock_;
};

// The store of the file the predefined keys use now.
std::shared_ptr<Store> CurrentStore();

}  // namespace zw::reg
