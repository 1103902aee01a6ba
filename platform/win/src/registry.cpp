// The registry functions over the file-backed store.
#include "win/registry.h"

#include <algorithm>
#include <cstring>

#include "registry_store.h"
#include "win/clock.h"
#include "win/error.h"
#include "win/handles.h"

namespace {

using zw::reg::Node;
using zw::reg::Store;
using zw::reg::Tree;
using zw::regutil::Fold;

// An open key: the store it lives in and its path from a root.
struct KeyObject : zw::HandleObject {
  std::shared_ptr<Store> store;
  int root = 0;
  std::vector<std::string> path;  // folded components
  DWORD access = 0;
};

struct KeyRef {
  std::shared_ptr<Store> store;
  int root = 0;
  std::vector<std::string> path;
  DWORD access = 0;
  bool predefined = false;
};

constexpr DWORD kGenericRead = 0x80000000u, kGenericWrite = 0x40000000u, kGenericExecute = 0x20000000u,
                kGenericAll = 0x10000000u, kMaximumAllowed = 0x02000000u;

DWORD granted(REGSAM sam) {
  DWORD a = sam & KEY_ALL_ACCESS;
  if (sam & (kGenericRead | kGenericExecute)) a |= KEY_READ;
  if (sam & kGenericWrite) a |= KEY_WRITE;
  if (sam & (kGenericAll | kMaximumAllowed)) a |= KEY_ALL_ACCESS;
  return a;
}

LONG refOf(HKEY key, KeyRef& out) {
  auto token = static_cast<std::uint32_t>(key);
  int root = zw::reg::RootIndex(token);
  if (root >= 0) {
    out.store = zw::reg::CurrentStore();
    out.root = root;
    out.path.clear();
    out.access = KEY_ALL_ACCESS;
    out.predefined = true;
    return ERROR_SUCCESS;
  }
  auto obj = zw::HandleTable::instance().getAs<KeyObject>(token, zw::Kind::Key);
  if (!obj) return ERROR_INVALID_HANDLE;
  out.store = obj->store;
  out.root = obj->root;
  out.path = obj->path;
  out.access = obj->access;
  out.predefined = false;
  return ERROR_SUCCESS;
}

// Splits "a\b\c" into its components; a leading "\" is refused.
LONG splitSubKey(LPCSTR subKey, std::vector<std::string>& names) {
  names.clear();
  if (!subKey || !*subKey) return ERROR_SUCCESS;
  if (*subKey == '\\') return ERROR_BAD_PATHNAME;
  const char* p = subKey;
  while (*p) {
    const char* e = std::strchr(p, '\\');
    std::size_t n = e ? static_cast<std::size_t>(e - p) : std::strlen(p);
    if (n > 255) return ERROR_INVALID_PARAMETER;
    if (n) names.emplace_back(p, n);
    p += n;
    if (*p) ++p;
  }
  return ERROR_SUCCESS;
}

HKEY newHandle(const KeyRef& parent, const std::vector<std::string>& names, REGSAM sam) {
  auto obj = std::make_shared<KeyObject>();
  obj->store = parent.store;
  obj->root = parent.root;
  obj->path = parent.path;
  for (const auto& n : names) obj->path.push_back(Fold(n));
  obj->access = granted(sam);
  return HKEY(zw::HandleTable::instance().add(std::move(obj), zw::Kind::Key));
}

// The key of a reference in the refreshed tree (store mutex held).
Node* keyNode(const KeyRef& ref) { return zw::reg::Find(ref.store->tree, ref.root, ref.path); }

Node* childPath(Node* n, const std::vector<std::string>& names) {
  for (const auto& name : names) {
    if (!n) return nullptr;
    n = n->child(Fold(name));
  }
  return n;
}

bool isStringType(DWORD t) { return t == REG_SZ || t == REG_EXPAND_SZ || t == REG_MULTI_SZ; }

// Strings are kept terminated, so that a query always answers a string a
// caller can use as one.
std::string normalised(DWORD type, const BYTE* data, DWORD size) {
  std::string d(reinterpret_cast<const char*>(data), data ? size : 0);
  if (type == REG_SZ || type == REG_EXPAND_SZ) {
    if (d.empty() || d.back() != '\0') d += '\0';
  } else if (type == REG_MULTI_SZ) {
    if (d.empty() || d.back() != '\0')
      d.append(d.empty() ? 1 : 2, '\0');
    else if (d.size() >= 2 && d[d.size() - 2] != '\0')
      d += '\0';
  }
  return d;
}

// Deletes the key at names below ref (the key of ref itself when names is
// empty).  With tree false, a key with subkeys is refused.
LONG deleteKey(const KeyRef& ref, const std::vector<std::string>& names, bool tree) {
  if (names.empty() && ref.path.empty()) return ERROR_ACCESS_DENIED;  // a root
  std::vector<std::string> full = ref.path;
  for (const auto& n : names) full.push_back(Fold(n));
  std::string last = full.back();
  full.pop_back();
  std::lock_guard<std::mutex> lock(ref.store->mu);
  return ref.store->modify([&](Tree& t, bool& changed) -> LONG {
    if (!zw::reg::Find(t, ref.root, ref.path)) return ERROR_KEY_DELETED;
    Node* parent = zw::reg::Find(t, ref.root, full);
    Node* target = parent ? parent->child(last) : nullptr;
    if (!target) return ERROR_FILE_NOT_FOUND;
    if (!tree && !target->kids.empty()) return ERROR_ACCESS_DENIED;
    parent->eraseChild(last);
    changed = true;
    return ERROR_SUCCESS;
  });
}

LONG copyString(const std::string& s, LPSTR out, LPDWORD room) {
  if (*room < s.size() + 1) return ERROR_MORE_DATA;
  std::memcpy(out, s.c_str(), s.size() + 1);
  *room = static_cast<DWORD>(s.size());
  return ERROR_SUCCESS;
}

void fileTime(const KeyRef& ref, PFILETIME ft) {
  if (ft) *ft = zw::FileTimeFromUnixMs(ref.store->fileTimeMs());
}

// Keys have no class: an empty one.
void noClass(LPSTR keyClass, LPDWORD classSize) {
  if (!classSize) return;
  if (keyClass && *classSize) keyClass[0] = '\0';
  *classSize = 0;
}

// The reference of an open key and the components of a subkey below it.
LONG refAndNames(HKEY key, LPCSTR subKey, KeyRef& ref, std::vector<std::string>& names) {
  if (LONG rc = refOf(key, ref)) return rc;
  return splitSubKey(subKey, names);
}

// Reads ref and the subkey names of key and subKey, then runs f(node) on
// the key of ref, with the store mutex held and the tree refreshed.
template <class F>
LONG readBelow(HKEY key, LPCSTR subKey, KeyRef& ref, std::vector<std::string>& names, F&& f) {
  if (LONG rc = refAndNames(key, subKey, ref, names)) return rc;
  std::lock_guard<std::mutex> lock(ref.store->mu);
  ref.store->refresh();
  Node* n = keyNode(ref);
  if (!n) return ERROR_KEY_DELETED;
  return f(*n);
}

// Runs f(ref, node) on an open key granted `access`, with the store mutex
// held and the tree refreshed.
template <class F>
LONG readKey(HKEY key, DWORD access, F&& f) {
  KeyRef ref;
  if (LONG rc = refOf(key, ref)) return rc;
  if (!(ref.access & access)) return ERROR_ACCESS_DENIED;
  std::lock_guard<std::mutex> lock(ref.store->mu);
  ref.store->refresh();
  Node* n = keyNode(ref);
  if (!n) return ERROR_KEY_DELETED;
  return f(ref, *n);
}

// Changes the key of ref in the store (store mutex held): f(node, changed).
template <class F>
LONG modifyKey(const KeyRef& ref, F&& f) {
  return ref.store->modify([&](Tree& t, bool& changed) -> LONG {
    Node* n = zw::reg::Find(t, ref.root, ref.path);
    if (!n) return ERROR_KEY_DELETED;
    return f(*n, changed);
  });
}

// Copies `bytes` into a caller's buffer of *size bytes; ERROR_MORE_DATA when
// it is too small.  *size (when given) becomes the bytes' length.
template <class Size>
LONG copyData(const std::string& bytes, void* data, Size* size) {
  auto need = static_cast<Size>(bytes.size());
  if (data) {
    if (*size < need) {
      *size = need;
      return ERROR_MORE_DATA;
    }
    std::memcpy(data, bytes.data(), bytes.size());
  }
  if (size) *size = need;
  return ERROR_SUCCESS;
}

// Short forms with no subkey answer the key itself.
LONG sameKey(HKEY key, PHKEY result) {
  KeyRef ref;
  if (LONG rc = refOf(key, ref)) return rc;
  *result = key;
  return ERROR_SUCCESS;
}

LONG deleteSubKey(HKEY key, LPCSTR subKey, bool tree) {
  if (!subKey) return ERROR_INVALID_PARAMETER;
  KeyRef ref;
  std::vector<std::string> names;
  if (LONG rc = refAndNames(key, subKey, ref, names)) return rc;
  return deleteKey(ref, names, tree);
}

}  // namespace

LONG RegCreateKeyExA(HKEY key, LPCSTR subKey, DWORD, LPSTR, DWORD, REGSAM access, const SECURITY_ATTRIBUTES*,
                     PHKEY result, LPDWORD disposition) {
  if (!result) return ERROR_INVALID_PARAMETER;
  KeyRef ref;
  std::vector<std::string> names;
  bool createdLast = false;
  LONG rc = readBelow(key, subKey, ref, names, [&](Node& parent) -> LONG {
    if (childPath(&parent, names)) return ERROR_SUCCESS;
    if (!(ref.access & KEY_CREATE_SUB_KEY)) return ERROR_ACCESS_DENIED;
    return modifyKey(ref, [&](Node& top, bool& changed) -> LONG {
      Node* n = &top;
      for (const auto& name : names) {
        bool made = false;
        n = n->ensureChild(name, &made);
        changed |= made;
        createdLast = made;
      }
      return ERROR_SUCCESS;
    });
  });
  if (rc) return rc;
  *result = newHandle(ref, names, access);
  if (disposition) *disposition = createdLast ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
  return ERROR_SUCCESS;
}

LONG RegCreateKeyA(HKEY key, LPCSTR subKey, PHKEY result) {
  if (!result) return ERROR_INVALID_PARAMETER;
  if (!subKey || !*subKey) return sameKey(key, result);
  return RegCreateKeyExA(key, subKey, 0, nullptr, 0, kMaximumAllowed, nullptr, result, nullptr);
}

LONG RegOpenKeyExA(HKEY key, LPCSTR subKey, DWORD, REGSAM access, PHKEY result) {
  if (!result) return ERROR_INVALID_PARAMETER;
  KeyRef ref;
  std::vector<std::string> names;
  LONG rc = readBelow(key, subKey, ref, names, [&](Node& parent) -> LONG {
    return childPath(&parent, names) ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND;
  });
  if (rc) return rc;
  *result = newHandle(ref, names, access);
  return ERROR_SUCCESS;
}

LONG RegOpenKeyA(HKEY key, LPCSTR subKey, PHKEY result) {
  if (!result) return ERROR_INVALID_PARAMETER;
  if (!subKey || !*subKey) return sameKey(key, result);
  return RegOpenKeyExA(key, subKey, 0, kMaximumAllowed, result);
}

LONG RegCloseKey(HKEY key) {
  auto token = static_cast<std::uint32_t>(key);
  if (zw::reg::RootIndex(token) >= 0) return ERROR_SUCCESS;
  auto& table = zw::HandleTable::instance();
  if (table.kindOf(token) != zw::Kind::Key || !table.remove(token)) return ERROR_INVALID_HANDLE;
  return ERROR_SUCCESS;
}

LONG RegFlushKey(HKEY key) {
  KeyRef ref;
  return refOf(key, ref);
}

LONG RegQueryValueExA(HKEY key, LPCSTR name, LPDWORD, LPDWORD type, LPBYTE data, LPDWORD size) {
  if (data && !size) return ERROR_INVALID_PARAMETER;
  return readKey(key, KEY_QUERY_VALUE, [&](const KeyRef&, Node& n) -> LONG {
    const zw::reg::Value* v = n.findValue(name ? name : "");
    if (!v) return ERROR_FILE_NOT_FOUND;
    if (type) *type = v->type;
    return copyData(v->data, data, size);
  });
}

LONG RegSetValueExA(HKEY key, LPCSTR name, DWORD, DWORD type, const BYTE* data, DWORD size) {
  if (!data && size) return ERROR_NOACCESS;
  std::string valueName = name ? name : "";
  std::string bytes = normalised(type, data, size);
  return readKey(key, KEY_SET_VALUE, [&](const KeyRef& ref, Node& n) -> LONG {
    if (const zw::reg::Value* v = n.findValue(valueName); v && v->type == type && v->data == bytes)
      return ERROR_SUCCESS;  // nothing to write
    return modifyKey(ref, [&](Node& node, bool& changed) -> LONG {
      changed = node.setValue(valueName, type, std::move(bytes));
      return ERROR_SUCCESS;
    });
  });
}

LONG RegQueryValueA(HKEY key, LPCSTR subKey, LPSTR data, PLONG size) {
  if (data && !size) return ERROR_INVALID_PARAMETER;
  KeyRef ref;
  std::vector<std::string> names;
  std::string value(1, '\0');
  LONG rc = readBelow(key, subKey, ref, names, [&](Node& parent) -> LONG {
    if (names.empty() && !(ref.access & KEY_QUERY_VALUE)) return ERROR_ACCESS_DENIED;
    Node* n = childPath(&parent, names);
    if (!n) return ERROR_FILE_NOT_FOUND;
    if (const zw::reg::Value* v = n->findValue("")) {
      if (!isStringType(v->type)) return ERROR_INVALID_DATA;
      value = v->data;
    }
    return ERROR_SUCCESS;
  });
  if (rc) return rc;
  return copyData(value, data, size);
}

LONG RegSetValueA(HKEY key, LPCSTR subKey, DWORD type, LPCSTR data, DWORD) {
  if (type != REG_SZ || !data) return ERROR_INVALID_PARAMETER;
  HKEY target = key;
  bool opened = false;
  if (subKey && *subKey) {
    if (LONG rc = RegCreateKeyExA(key, subKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &target, nullptr)) return rc;
    opened = true;
  }
  LONG rc = RegSetValueExA(target, "", 0, REG_SZ, reinterpret_cast<const BYTE*>(data),
                           static_cast<DWORD>(std::strlen(data) + 1));
  if (opened) RegCloseKey(target);
  return rc;
}

LONG RegEnumKeyExA(HKEY key, DWORD index, LPSTR name, LPDWORD nameSize, LPDWORD, LPSTR keyClass, LPDWORD classSize,
                   PFILETIME lastWrite) {
  if (!name || !nameSize) return ERROR_INVALID_PARAMETER;
  return readKey(key, KEY_ENUMERATE_SUB_KEYS, [&](const KeyRef& ref, Node& n) -> LONG {
    if (index >= n.kids.size()) return ERROR_NO_MORE_ITEMS;
    if (LONG rc = copyString(n.kids[index]->name, name, nameSize)) return rc;
    noClass(keyClass, classSize);
    fileTime(ref, lastWrite);
    return ERROR_SUCCESS;
  });
}

LONG RegEnumKeyA(HKEY key, DWORD index, LPSTR name, DWORD nameSize) {
  return RegEnumKeyExA(key, index, name, &nameSize, nullptr, nullptr, nullptr, nullptr);
}

LONG RegEnumValueA(HKEY key, DWORD index, LPSTR name, LPDWORD nameSize, LPDWORD, LPDWORD type, LPBYTE data,
                   LPDWORD dataSize) {
  if (!name || !nameSize || (data && !dataSize)) return ERROR_INVALID_PARAMETER;
  return readKey(key, KEY_QUERY_VALUE, [&](const KeyRef&, Node& n) -> LONG {
    if (index >= n.values.size()) return ERROR_NO_MORE_ITEMS;
    const zw::reg::Value& v = n.values[index];
    if (LONG rc = copyString(v.name, name, nameSize)) return rc;
    if (type) *type = v.type;
    return copyData(v.data, data, dataSize);
  });
}

LONG RegQueryInfoKeyA(HKEY key, LPSTR keyClass, LPDWORD classSize, LPDWORD, LPDWORD subKeys, LPDWORD maxSubKeyLen,
                      LPDWORD maxClassLen, LPDWORD values, LPDWORD maxValueNameLen, LPDWORD maxValueLen,
                      LPDWORD securityDescriptor, PFILETIME lastWrite) {
  return readKey(key, KEY_QUERY_VALUE, [&](const KeyRef& ref, Node& n) -> LONG {
    DWORD maxKey = 0, maxName = 0, maxData = 0;
    for (const auto& k : n.kids) maxKey = std::max(maxKey, static_cast<DWORD>(k->name.size()));
    for (const auto& v : n.values) {
      maxName = std::max(maxName, static_cast<DWORD>(v.name.size()));
      maxData = std::max(maxData, static_cast<DWORD>(v.data.size()));
    }
    noClass(keyClass, classSize);
    if (subKeys) *subKeys = static_cast<DWORD>(n.kids.size());
    if (maxSubKeyLen) *maxSubKeyLen = maxKey;
    if (maxClassLen) *maxClassLen = 0;
    if (values) *values = static_cast<DWORD>(n.values.size());
    if (maxValueNameLen) *maxValueNameLen = maxName;
    if (maxValueLen) *maxValueLen = maxData;
    if (securityDescriptor) *securityDescriptor = 0;
    fileTime(ref, lastWrite);
    return ERROR_SUCCESS;
  });
}

LONG RegDeleteKeyA(HKEY key, LPCSTR subKey) { return deleteSubKey(key, subKey, false); }

DWORD SHDeleteKeyA(HKEY key, LPCSTR subKey) { return static_cast<DWORD>(deleteSubKey(key, subKey, true)); }

LONG RegDeleteTreeA(HKEY key, LPCSTR subKey) {
  KeyRef ref;
  std::vector<std::string> names;
  if (LONG rc = refOf(key, ref)) return rc;
  if (subKey && *subKey) {
    if (LONG rc = splitSubKey(subKey, names)) return rc;
    return deleteKey(ref, names, true);
  }
  if (!(ref.access & KEY_SET_VALUE)) return ERROR_ACCESS_DENIED;
  std::lock_guard<std::mutex> lock(ref.store->mu);
  return modifyKey(ref, [&](Node& n, bool& changed) -> LONG {
    changed = !n.kids.empty() || !n.values.empty();
    n.clear();
    return ERROR_SUCCESS;
  });
}

LONG RegDeleteValueA(HKEY key, LPCSTR name) {
  KeyRef ref;
  if (LONG rc = refOf(key, ref)) return rc;
  if (!(ref.access & KEY_SET_VALUE)) return ERROR_ACCESS_DENIED;
  std::string valueName = name ? name : "";
  std::lock_guard<std::mutex> lock(ref.store->mu);
  return modifyKey(ref, [&](Node& n, bool& changed) -> LONG {
    changed = n.eraseValue(valueName);
    return changed ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND;
  });
}
