// The persistent tree: named nodes with named values (text, integer,
// binary) and ordered children, made and owned by a node factory, and
// saved or loaded through a storage strategy.  A strategy addresses a
// node by its path: the names from the root joined by ".".
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "mfc/cstring.h"

class SECPTNStrategy;

class SECPersistentTreeNode {
 public:
  enum ValueType { vtString = 0, vtInt = 1, vtBinary = 2 };
  struct Value {
    std::string key;
    ValueType type = vtString;
    std::string text;  // integers as decimal, binary blocks as hex digits
  };

  SECPersistentTreeNode(const char* name, SECPersistentTreeNode* parent);
  ~SECPersistentTreeNode();
  SECPersistentTreeNode(const SECPersistentTreeNode&) = delete;
  SECPersistentTreeNode& operator=(const SECPersistentTreeNode&) = delete;

  const std::string& GetNodeName() const { return m_name; }
  SECPersistentTreeNode* GetParentNode() const { return m_parent; }
  // The names from the root down to this node joined by ".".
  std::string GetNodePath() const;

  // Children in order.  AddChild appends a node (a name present already
  // gives a second node of that name).
  SECPersistentTreeNode* AddChild(const char* name);
  SECPersistentTreeNode* FindChild(const char* name) const;
  BOOL RemoveChild(SECPersistentTreeNode* child);
  BOOL RemoveChild(const char* name);
  int GetChildCount() const { return static_cast<int>(m_children.size()); }
  SECPersistentTreeNode* GetChildAt(int index) const;

  // A key set again gets the new value (and type).
  void SetStringValue(const char* key, const char* value);
  void SetIntValue(const char* key, int value);
  void SetBinaryValue(const char* key, const void* data, UINT size);
  BOOL GetStringValue(const char* key, CString& value) const;
  BOOL GetIntValue(const char* key, int& value) const;
  // The block's bytes; FALSE when missing or not hex digits.
  BOOL GetBinaryValue(const char* key, std::vector<BYTE>& data) const;
  BOOL HasValue(const char* key) const;
  BOOL RemoveValue(const char* key);
  const std::vector<Value>& GetValues() const { return m_values; }

  // Writes this node (values, then child list) and all below it.
  BOOL SaveTree(SECPTNStrategy& strategy) const;
  // Replaces values and children by what the strategy has for this
  // node's path and below.
  BOOL LoadTree(SECPTNStrategy& strategy);

 private:
  Value* Find(const char* key);
  const Value* Find(const char* key) const;

  std::string m_name;
  SECPersistentTreeNode* m_parent;
  std::vector<std::unique_ptr<SECPersistentTreeNode>> m_children;
  std::vector<Value> m_values;
};

// Makes root nodes and owns them (children belong to their parents).
class SECPTNFactory {
 public:
  SECPTNFactory();
  ~SECPTNFactory();
  SECPTNFactory(const SECPTNFactory&) = delete;
  SECPTNFactory& operator=(const SECPTNFactory&) = delete;

  SECPersistentTreeNode* CreateNode(const char* name, SECPersistentTreeNode* parent = nullptr);
  // The first root of that name.
  SECPersistentTreeNode* FindRoot(const char* name) const;
  void DeleteAll() { m_roots.clear(); }

 private:
  std::vector<std::unique_ptr<SECPersistentTreeNode>> m_roots;
};

// Storage of a tree, node by node.
class SECPTNStrategy {
 public:
  virtual ~SECPTNStrategy() = default;
  static constexpr const char* kChildPrefix = "ptn_Child";
  static constexpr const char* kPathSeparator = ".";

  virtual BOOL DeleteNode(const std::string& nodePath) = 0;
  virtual BOOL WriteNodeValue(const std::string& nodePath, const char* key, const char* value) = 0;
  // Writes "ptn_Child1", "ptn_Child2" ... with the children's names.
  virtual BOOL WriteNodeChildren(const std::string& nodePath, const std::vector<std::string>& children) = 0;
  // Empties the lists and fills them from the node's stored keys.
  virtual BOOL ReadNode(const std::string& nodePath, std::vector<std::string>& children, std::vector<std::string>& keys,
                        std::vector<std::string>& values) = 0;
  virtual BOOL GetNodeKeys(const std::string& nodePath, std::vector<std::string>& keys) = 0;
};

// The toolkit's strategy over a private-profile file: one section per
// node, named by its path.
class SECPTNStrategyProfile : public SECPTNStrategy {
 public:
  explicit SECPTNStrategyProfile(const char* path = "");
  ~SECPTNStrategyProfile() override;

  const std::string& GetFilePath() const { return m_path; }
  void SetFilePath(const char* path) { m_path = path ? path : ""; }

  BOOL DeleteNode(const std::string& nodePath) override;
  BOOL WriteNodeValue(const std::string& nodePath, const char* key, const char* value) override;
  BOOL WriteNodeChildren(const std::string& nodePath, const std::vector<std::string>& children) override;
  BOOL ReadNode(const std::string& nodePath, std::vector<std::string>& children, std::vector<std::string>& keys,
                std::vector<std::string>& values) override;
  BOOL GetNodeKeys(const std::string& nodePath, std::vector<std::string>& keys) override;

 protected:
  std::string m_path;
};
