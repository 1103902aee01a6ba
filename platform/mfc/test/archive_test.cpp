// CArchive: the byte format of numbers, strings and object graphs, round
// trips, and the exceptions of damaged archives.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "afxtest.h"
#include "mfc/afx.h"

namespace {

class CNode : public CObject {
  DECLARE_SERIAL(CNode)
 public:
  CNode() = default;
  explicit CNode(const char* n, int v = 0) : name(n), value(v) {}
  ~CNode() override {
    for (INT_PTR i = 0; i < children.GetSize(); ++i) delete children[i];
  }
  void Serialize(CArchive& ar) override {
    if (ar.IsStoring()) {
      ar << name << value << parent;
    } else {
      ar >> name >> value >> parent;
    }
    children.Serialize(ar);
  }
  CNode* Add(CNode* c) {
    c->parent = this;
    children.Add(c);
    return c;
  }
  CString name;
  int value = 0;
  CNode* parent = nullptr;
  CObArray children;
};
IMPLEMENT_SERIAL(CNode, CObject, 1)

// A class whose schema is versionable: it reads schema 1 and 2.
class CVersioned : public CObject {
  DECLARE_SERIAL(CVersioned)
 public:
  void Serialize(CArchive& ar) override {
    if (ar.IsStoring()) {
      ar << a << b;
    } else {
      UINT schema = ar.GetObjectSchema();
      ar >> a;
      if (schema >= 2) ar >> b;
      seen = schema;
    }
  }
  int a = 0, b = 0;
  UINT seen = 0;
};
IMPLEMENT_SERIAL(CVersioned, CObject, VERSIONABLE_SCHEMA | 2)

std::string Bytes(CMemFile& f) {
  ULONGLONG len = f.GetLength();
  std::string out(static_cast<size_t>(len), '\0');
  f.SeekToBegin();
  f.Read(out.data(), static_cast<UINT>(len));
  f.SeekToBegin();
  return out;
}

std::string Hex(const std::string& s) {
  static const char* d = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : s) {
    out += d[c >> 4];
    out += d[c & 15];
  }
  return out;
}

void LoadFrom(CMemFile& f, const std::string& bytes) {
  f.SetLength(0);
  f.Write(bytes.data(), static_cast<UINT>(bytes.size()));
  f.SeekToBegin();
}

TEST(MfcArchive, NumbersAreLittleEndianBytes) {
  CMemFile f;
  {
    CArchive ar(&f, CArchive::store);
    ar << BYTE(0x12) << WORD(0x3456) << UINT(0x789ABCDEu) << int(-2) << LONGLONG(0x0102030405060708LL) << 1.5f << true;
  }
  EXPECT_EQ(Hex(Bytes(f)),
            "125634DEBC9A78FEFFFFFF0807060504030201"
            "0000C03F"
            "01");
  CArchive in(&f, CArchive::load);
  BYTE b;
  WORD w;
  UINT d;
  int i;
  LONGLONG q;
  float fl;
  bool flag;
  in >> b >> w >> d >> i >> q >> fl >> flag;
  EXPECT_EQ(b, 0x12);
  EXPECT_EQ(w, 0x3456);
  EXPECT_EQ(d, 0x789ABCDEu);
  EXPECT_EQ(i, -2);
  EXPECT_EQ(q, 0x0102030405060708LL);
  EXPECT_EQ(fl, 1.5f);
  EXPECT_TRUE(flag);
}

TEST(MfcArchive, StringLengthPrefixes) {
  struct Case {
    size_t length;
    std::string prefix;
  };
  const std::vector<Case> cases = {
      {0, "00"},
      {5, "05"},
      {254, "FE"},
      {255, "FFFF00"},
      {0xFFFD, "FFFDFF"},
      {0xFFFE, "FFFFFFFEFF0000"},
      {70000, "FFFFFF70110100"},
  };
  for (const Case& c : cases) {
    std::string text(c.length, 'x');
    if (c.length) text.back() = 'z';
    CMemFile f;
    {
      CArchive ar(&f, CArchive::store);
      ar << CString(text);
      ar << CString("end");
    }
    std::string bytes = Bytes(f);
    EXPECT_EQ(Hex(bytes.substr(0, c.prefix.size() / 2)), c.prefix) << c.length;
    EXPECT_EQ(bytes.size(), c.prefix.size() / 2 + c.length + 4) << c.length;
    CArchive ar(&f, CArchive::load);
    CString back, end;
    ar >> back >> end;
    EXPECT_EQ(back.GetLength(), static_cast<int>(c.length));
    EXPECT_EQ(back.str(), text);
    EXPECT_EQ(end, CString("end"));
  }
}

TEST(MfcArchive, ReadsUtf16StringsIntoTheCodePage) {
  CMemFile f;
  LoadFrom(f, std::string("\xFF\xFE\xFF\x03"
                          "a\0b\0\xE9\0",
                          10));
  CArchive ar(&f, CArchive::load);
  CString s;
  ar >> s;
  EXPECT_EQ(s, CString("ab\xC3\xA9"));
}

// A length field larger than what follows ends the archive; the string is
// read in pieces, so no such length is reserved first (a fuzzed file of a
// few bytes claiming 2 GB).
TEST(MfcArchive, AStringLongerThanTheArchiveEndsIt) {
  const std::string cases[] = {
      std::string("\xFF\xFF\xFF\xFF\xFF\xFF\x7F"
                  "abc",
                  10),
      std::string("\xFF\xFE\xFF\xFF\xFF\xFF\xFF\xFF\xFF\x3F"
                  "a\0b\0",
                  14),
      std::string("\xFF\xFF\xFF\x01\x00\x01\x00", 7) + std::string(0x10000, 'x'),
  };
  for (const std::string& bytes : cases) {
    CMemFile f;
    LoadFrom(f, bytes);
    CArchive ar(&f, CArchive::load);
    CString s("kept");
    int cause = -1;
    try {
      ar >> s;
    } catch (CArchiveException* e) {
      cause = e->m_cause;
      e->Delete();
    }
    EXPECT_EQ(cause, CArchiveException::endOfFile) << bytes.size();
    EXPECT_EQ(s, CString("kept"));
  }
}

TEST(MfcArchive, ObjectGraphFormatAndBackReferences) {
  CNode root("r", 7);
  CNode* child = root.Add(new CNode("c", 9));
  CMemFile f;
  {
    CArchive ar(&f, CArchive::store);
    ar << &root;
    ar << child;  // already written: a back reference
    ar << static_cast<CObject*>(nullptr);
  }
  EXPECT_EQ(Hex(Bytes(f)),
            "FFFF"
            "0100"
            "0500"
            "434E6F6465"  // new class CNode, schema 1 (index 1)
            "0172"
            "07000000"
            "0000"  // root (index 2): "r", 7, parent NULL
            "0100"  // one child
            "0180"  // class index 1
            "0163"
            "09000000"
            "0200"    // child (index 3): "c", 9, parent = object 2
            "0000"    // no children
            "0300"    // the child again
            "0000");  // NULL

  CArchive ar(&f, CArchive::load);
  CNode* r = nullptr;
  CNode* c = nullptr;
  CObject* n = reinterpret_cast<CObject*>(1);
  ar >> r >> c >> n;
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->name, CString("r"));
  EXPECT_EQ(r->value, 7);
  EXPECT_EQ(r->parent, nullptr);
  ASSERT_EQ(r->children.GetSize(), 1);
  EXPECT_EQ(r->children[0], c);
  EXPECT_EQ(c->parent, r);
  EXPECT_EQ(c->value, 9);
  EXPECT_EQ(n, nullptr);
  EXPECT_TRUE(r->IsKindOf(RUNTIME_CLASS(CNode)));
  delete r;
}

TEST(MfcArchive, ManyObjectsUseBigIndexes) {
  CNode root("root");
  const int count = 0x8000 + 10;
  for (int i = 0; i < count; ++i) root.Add(new CNode("n", i));
  CNode* last = static_cast<CNode*>(root.children[count - 1]);
  CMemFile f;
  {
    CArchive ar(&f, CArchive::store);
    ar << &root << last;
  }
  std::string bytes = Bytes(f);
  // The back reference to object count + 2 (class 1, root 2, children 3...).
  DWORD index = static_cast<DWORD>(count + 2);
  std::string tail = bytes.substr(bytes.size() - 6);
  EXPECT_EQ(Hex(tail.substr(0, 2)), "FF7F");
  DWORD got = 0;
  std::memcpy(&got, tail.data() + 2, 4);
  EXPECT_EQ(got, index);

  CArchive ar(&f, CArchive::load);
  CNode* r = nullptr;
  CNode* l = nullptr;
  ar >> r >> l;
  ASSERT_EQ(r->children.GetSize(), count);
  EXPECT_EQ(l, r->children[count - 1]);
  EXPECT_EQ(l->value, count - 1);
  delete r;
}

TEST(MfcArchive, VersionableSchemaIsReported) {
  // Schema 1 of CVersioned held only a.
  CMemFile f;
  LoadFrom(f, std::string("\xFF\xFF\x01\x00\x0A\x00"
                          "CVersioned"
                          "\x05\x00\x00\x00",
                          20));
  CArchive ar(&f, CArchive::load);
  CObject* o = ar.ReadObject(RUNTIME_CLASS(CVersioned));
  auto* v = static_cast<CVersioned*>(o);
  EXPECT_EQ(v->seen, 1u);
  EXPECT_EQ(v->a, 5);
  delete o;
}

int ArchiveCause(const std::string& bytes, const CRuntimeClass* want = nullptr) {
  CMemFile f;
  LoadFrom(f, bytes);
  CArchive ar(&f, CArchive::load);
  try {
    CObject* o = ar.ReadObject(want);
    delete o;
  } catch (CArchiveException* e) {
    int cause = e->m_cause;
    e->Delete();
    return cause;
  }
  return -1;
}

TEST(MfcArchive, DamagedArchivesThrow) {
  struct Case {
    std::string bytes;
    const CRuntimeClass* want;
    int cause;
  };
  const std::string node(
      "\xFF\xFF\x01\x00\x05\x00"
      "CNode",
      11);
  const std::vector<Case> cases = {
      {"", nullptr, CArchiveException::endOfFile},
      {node + "\x01", nullptr, CArchiveException::endOfFile},
      {std::string("\xFF\xFF\x01\x00\x05\x00"
                   "CNope",
                   11),
       nullptr, CArchiveException::badClass},
      {std::string("\xFF\xFF\x07\x00\x05\x00"
                   "CNode",
                   11),
       nullptr, CArchiveException::badSchema},
      {std::string("\x05\x00", 2), nullptr, CArchiveException::badIndex},
      {std::string("\x01\x80", 2), nullptr, CArchiveException::badIndex},
      {node + std::string("\x01"
                          "a"
                          "\0\0\0\0"
                          "\x09\x00",
                          8),
       nullptr, CArchiveException::badIndex},
      {node, RUNTIME_CLASS(CVersioned), CArchiveException::badClass},
      {std::string("\xFF\xFF\x01\x00\x40\x00", 6), nullptr, CArchiveException::badClass},
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    EXPECT_EQ(ArchiveCause(cases[i].bytes, cases[i].want), cases[i].cause) << "case " << i;
  }
}

TEST(MfcArchive, WrongDirectionAndLines) {
  CMemFile f;
  {
    CArchive ar(&f, CArchive::store);
    int x = 0;
    EXPECT_AFX_THROW(ar >> x, CArchiveException);
    ar.WriteString("one\r\ntwo\nthree");
  }
  f.SeekToBegin();
  CArchive ar(&f, CArchive::load);
  EXPECT_AFX_THROW(ar << 1, CArchiveException);
  CString line;
  std::vector<std::string> lines;
  while (ar.ReadString(line)) lines.push_back(line.str());
  EXPECT_EQ(lines, (std::vector<std::string>{"one", "two", "three"}));
}

TEST(MfcArchive, CollectionsRoundTrip) {
  CStringArray names;
  names.Add("a");
  names.Add(CString('b', 300));
  CDWordArray nums;
  nums.Add(1);
  nums.Add(0xFFFFFFFF);
  CMapStringToString map;
  map["k1"] = "v1";
  map["k2"] = "v2";
  CStringList list;
  list.AddTail("x");
  CArray<double, double> reals;
  reals.Add(2.5);
  CMemFile f;
  {
    CArchive ar(&f, CArchive::store);
    names.Serialize(ar);
    nums.Serialize(ar);
    map.Serialize(ar);
    list.Serialize(ar);
    reals.Serialize(ar);
  }
  f.SeekToBegin();
  CArchive ar(&f, CArchive::load);
  CStringArray names2;
  CDWordArray nums2;
  CMapStringToString map2;
  CStringList list2;
  CArray<double, double> reals2;
  names2.Serialize(ar);
  nums2.Serialize(ar);
  map2.Serialize(ar);
  list2.Serialize(ar);
  reals2.Serialize(ar);
  ASSERT_EQ(names2.GetSize(), 2);
  EXPECT_EQ(names2[1].GetLength(), 300);
  EXPECT_EQ(nums2[1], 0xFFFFFFFFu);
  CString v;
  EXPECT_TRUE(map2.Lookup("k2", v));
  EXPECT_EQ(v, CString("v2"));
  EXPECT_EQ(list2.GetHead(), CString("x"));
  EXPECT_EQ(reals2[0], 2.5);
}

}  // namespace
