// Collections: array growth, insertion and removal, list positions, map
// lookups and iteration, the typed wrappers, and index errors.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "afxtest.h"
#include "mfc/afx.h"

namespace {

template <class A>
std::string Dump(const A& a) {
  std::string out;
  for (INT_PTR i = 0; i < a.GetSize(); ++i) out += (i ? "," : "") + std::to_string(a.GetAt(i));
  return out;
}

TEST(MfcCollArray, GrowInsertRemove) {
  CDWordArray a;
  EXPECT_EQ(a.Add(1), 0);
  EXPECT_EQ(a.Add(2), 1);
  a.SetAtGrow(4, 5);
  EXPECT_EQ(Dump(a), "1,2,0,0,5");
  EXPECT_EQ(a.GetUpperBound(), 4);
  a.InsertAt(1, 9, 2);
  EXPECT_EQ(Dump(a), "1,9,9,2,0,0,5");
  a.InsertAt(9, 7);  // past the end: grows with zeros first
  EXPECT_EQ(Dump(a), "1,9,9,2,0,0,5,0,0,7");
  a.RemoveAt(1, 3);
  EXPECT_EQ(Dump(a), "1,0,0,5,0,0,7");
  a.SetSize(3);
  EXPECT_EQ(Dump(a), "1,0,0");
  CDWordArray b;
  b.Add(8);
  b.Add(9);
  EXPECT_EQ(a.Append(b), 3);
  a.InsertAt(0, &b);
  EXPECT_EQ(Dump(a), "8,9,1,0,0,8,9");
  a[2] = 4;
  a.ElementAt(3) = 3;
  EXPECT_EQ(Dump(a), "8,9,4,3,0,8,9");
  a.Copy(b);
  EXPECT_EQ(Dump(a), "8,9");
  a.RemoveAll();
  EXPECT_TRUE(a.IsEmpty());
  EXPECT_EQ(a.GetData(), nullptr);
}

TEST(MfcCollArray, AddOfOwnElementSurvivesGrowth) {
  CStringArray a;
  a.Add("first");
  for (int i = 0; i < 100; ++i) a.Add(a[0]);
  EXPECT_EQ(a.GetSize(), 101);
  EXPECT_EQ(a[100], CString("first"));
  a.SetAtGrow(500, a[0]);
  EXPECT_EQ(a[500], CString("first"));
  EXPECT_TRUE(a[499].IsEmpty());
}

TEST(MfcCollArray, BadIndexesThrowInvalidArgument) {
  CPtrArray a;
  a.Add(nullptr);
  std::vector<std::function<void()>> bad = {
      [&] { a.GetAt(1); },
      [&] { a.GetAt(-1); },
      [&] { a.SetAt(1, nullptr); },
      [&] { a.RemoveAt(0, 2); },
      [&] { a.RemoveAt(-1); },
      [&] { a.InsertAt(-1, static_cast<void*>(nullptr)); },
      [&] { a.InsertAt(0, static_cast<void*>(nullptr), 0); },
      [&] { a.SetSize(-1); },
      [&] { a.SetAtGrow(-1, nullptr); },
      [&] { a.ElementAt(5); },
  };
  for (size_t i = 0; i < bad.size(); ++i) {
    try {
      bad[i]();
      ADD_FAILURE() << "case " << i << " did not throw";
    } catch (CInvalidArgException* e) {
      e->Delete();
    }
  }
  EXPECT_EQ(a.GetSize(), 1);
}

TEST(MfcCollList, PositionsWalkBothWays) {
  CStringList l;
  POSITION b = l.AddTail("b");
  l.AddHead("a");
  l.AddTail("d");
  l.InsertAfter(b, "c");
  l.InsertBefore(l.GetHeadPosition(), "0");
  std::string fwd;
  for (POSITION p = l.GetHeadPosition(); p;) fwd += l.GetNext(p).GetString();
  EXPECT_EQ(fwd, "0abcd");
  std::string back;
  for (POSITION p = l.GetTailPosition(); p;) back += l.GetPrev(p).GetString();
  EXPECT_EQ(back, "dcba0");
  EXPECT_EQ(l.GetCount(), 5);
  EXPECT_EQ(l.GetAt(l.FindIndex(2)), CString("b"));
  EXPECT_EQ(l.FindIndex(5), nullptr);
  POSITION c = l.Find("c");
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(l.Find("c", c), nullptr);
  l.RemoveAt(c);
  l.SetAt(l.GetHeadPosition(), "zero");
  EXPECT_EQ(l.RemoveHead(), CString("zero"));
  EXPECT_EQ(l.RemoveTail(), CString("d"));
  EXPECT_EQ(l.GetHead(), CString("a"));
  EXPECT_EQ(l.GetTail(), CString("b"));
  l.RemoveAll();
  EXPECT_TRUE(l.IsEmpty());
  EXPECT_AFX_THROW(l.GetHead(), CInvalidArgException);
}

TEST(MfcCollList, AddListAtBothEnds) {
  CObList a, b;
  CObject* p1 = reinterpret_cast<CObject*>(0x10);
  CObject* p2 = reinterpret_cast<CObject*>(0x20);
  a.AddTail(p1);
  b.AddTail(p2);
  b.AddTail(p2);
  a.AddHead(&b);
  a.AddTail(&a);  // a list appended to itself doubles
  EXPECT_EQ(a.GetCount(), 6);
  EXPECT_EQ(a.GetHead(), p2);
  EXPECT_EQ(a.GetAt(a.FindIndex(2)), p1);
}

TEST(MfcCollMap, LookupSetRemoveAndIterateInInsertionOrder) {
  CMapStringToString m;
  m.SetAt("one", "1");
  m["two"] = "2";
  m.SetAt("three", "3");
  m.SetAt("one", "uno");  // replacing keeps the place
  CString v;
  EXPECT_TRUE(m.Lookup("one", v));
  EXPECT_EQ(v, CString("uno"));
  EXPECT_FALSE(m.Lookup("ONE", v));  // keys compare with case
  EXPECT_EQ(m.GetCount(), 3);
  std::string order;
  CString key, value;
  for (POSITION p = m.GetStartPosition(); p;) {
    m.GetNextAssoc(p, key, value);
    order += std::string(key.GetString()) + "=" + value.GetString() + ";";
  }
  EXPECT_EQ(order, "one=uno;two=2;three=3;");
  EXPECT_TRUE(m.RemoveKey("two"));
  EXPECT_FALSE(m.RemoveKey("two"));
  EXPECT_TRUE(m["new"].IsEmpty());  // operator[] adds
  EXPECT_EQ(m.GetCount(), 3);
  m.RemoveAll();
  EXPECT_EQ(m.GetStartPosition(), nullptr);

  CMapWordToPtr w;
  int x = 0;
  w[7] = &x;
  void* got = nullptr;
  EXPECT_TRUE(w.Lookup(7, got));
  EXPECT_EQ(got, &x);
  CMapPtrToPtr pp;
  pp.SetAt(&x, &w);
  EXPECT_TRUE(pp.Lookup(&x, got));
  EXPECT_EQ(got, &w);
}

struct Item {
  int n;
};

TEST(MfcCollTemplates, TypedWrappersAndTemplates) {
  Item a{1}, b{2};
  CTypedPtrArray<CPtrArray, Item*> arr;
  arr.Add(&a);
  arr.Add(&b);
  EXPECT_EQ(arr[1]->n, 2);
  arr[0] = &b;
  EXPECT_EQ(arr.GetAt(0), &b);

  CTypedPtrList<CPtrList, Item*> list;
  list.AddTail(&a);
  list.AddTail(&b);
  POSITION p = list.GetHeadPosition();
  EXPECT_EQ(list.GetNext(p)->n, 1);
  EXPECT_EQ(list.GetNext(p)->n, 2);
  EXPECT_NE(list.Find(&b), nullptr);

  CTypedPtrMap<CMapStringToPtr, CString, Item*> map;
  map.SetAt("a", &a);
  map["b"] = &b;
  Item* found = nullptr;
  EXPECT_TRUE(map.Lookup("b", found));
  EXPECT_EQ(found, &b);
  CString k;
  Item* v = nullptr;
  POSITION mp = map.GetStartPosition();
  map.GetNextAssoc(mp, k, v);
  EXPECT_EQ(k, CString("a"));
  EXPECT_EQ(v, &a);

  CArray<CPoint, CPoint> pts;
  pts.Add(CPoint(1, 2));
  pts.SetAtGrow(2, CPoint(5, 6));
  EXPECT_EQ(pts[1], CPoint(0, 0));
  CList<int, int> ints;
  ints.AddTail(3);
  ints.AddHead(1);
  EXPECT_EQ(ints.GetHead() + ints.GetTail(), 4);
  CMap<int, int, CString, LPCSTR> names;
  names[5] = "five";
  CString five;
  EXPECT_TRUE(names.Lookup(5, five));
  EXPECT_EQ(five, CString("five"));
}

TEST(MfcGeometry, RectOperations) {
  CRect r(10, 20, 110, 70);
  EXPECT_EQ(r.Width(), 100);
  EXPECT_EQ(r.Height(), 50);
  EXPECT_EQ(r.CenterPoint(), CPoint(60, 45));
  EXPECT_TRUE(r.PtInRect(CPoint(10, 20)));
  EXPECT_FALSE(r.PtInRect(CPoint(110, 20)));
  CRect i;
  EXPECT_TRUE(i.IntersectRect(r, CRect(100, 60, 200, 200)));
  EXPECT_EQ(i, CRect(100, 60, 110, 70));
  EXPECT_FALSE(i.IntersectRect(r, CRect(200, 200, 300, 300)));
  EXPECT_TRUE(i.IsRectNull());
  CRect u;
  u.UnionRect(r, CRect(0, 0, 0, 0));
  EXPECT_EQ(u, r);
  u.UnionRect(r, CRect(0, 0, 5, 5));
  EXPECT_EQ(u, CRect(0, 0, 110, 70));
  CRect s;
  EXPECT_TRUE(s.SubtractRect(CRect(0, 0, 10, 10), CRect(0, 0, 10, 4)));
  EXPECT_EQ(s, CRect(0, 4, 10, 10));
  r.OffsetRect(-10, -20);
  r.InflateRect(1, 2);
  EXPECT_EQ(r, CRect(-1, -2, 101, 52));
  r.NormalizeRect();
  CRect flipped(5, 5, 0, 0);
  flipped.NormalizeRect();
  EXPECT_EQ(flipped, CRect(0, 0, 5, 5));
  EXPECT_EQ(CPoint(3, 4) - CPoint(1, 1), CSize(2, 3));
  EXPECT_EQ(r.TopLeft(), CPoint(-1, -2));
  r.BottomRight() = CPoint(9, 9);
  EXPECT_EQ(r.Size(), CSize(10, 11));
}

TEST(MfcTime, SpansAndFormatting) {
  CTimeSpan span(1, 2, 3, 4);
  EXPECT_EQ(span.GetTotalSeconds(), 93784);
  EXPECT_EQ(span.GetDays(), 1);
  EXPECT_EQ(span.GetHours(), 2);
  EXPECT_EQ(span.GetMinutes(), 3);
  EXPECT_EQ(span.GetSeconds(), 4);
  EXPECT_EQ(span.Format("%D days %H:%M:%S %%"), CString("1 days 02:03:04 %"));
  CTime t(946684800);  // 2000-01-01 00:00:00 UTC
  EXPECT_EQ(t.FormatGmt("%Y-%m-%d %H:%M:%S"), CString("2000-01-01 00:00:00"));
  EXPECT_EQ((t + CTimeSpan(0, 1, 0, 0)) - t, CTimeSpan(3600));
  EXPECT_TRUE(t < t + CTimeSpan(1));
}

}  // namespace
