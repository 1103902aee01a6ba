// CPoint, CSize and CRect: the Win32 POINT, SIZE and RECT with their
// operations.  A rectangle's right and bottom edges lie outside it.
#pragma once

#include "win/base.h"

// Gives points, sizes and rectangles value arithmetic while they stay usable wherever the plain
// Win32 structures are expected. The operand's type picks the meaning: a point or size moves a
// rectangle, while another rectangle grows or shrinks it side by side. Compound operators change
// the object in place and return nothing; the binary rectangle operators run them on a copy. Edges
// are stored as given, so a rectangle can be inverted until it is normalized. Functions that need
// a class declared further down are defined after all three classes.
class CSize;
class CRect;

// Adds no fields or virtual functions to POINT, and must not: CRect views pairs of its own edges
// as CPoint objects.
class CPoint : public POINT {
 public:
  CPoint() : POINT{0, 0} {}
  CPoint(int initX, int initY) : POINT{initX, initY} {}
  CPoint(POINT pt) : POINT(pt) {}
  inline CPoint(SIZE size);
  // Unpacks a message parameter, x in the low word and y in the high one. The SHORT casts keep the
  // sign: 0xFFF60014 gives x = 20 and y = -10, as happens on a monitor left of or above the main
  // one.
  explicit CPoint(DWORD dwPoint) : POINT{static_cast<SHORT>(LOWORD(dwPoint)), static_cast<SHORT>(HIWORD(dwPoint))} {}

  void Offset(int xOffset, int yOffset) {
    x += xOffset;
    y += yOffset;
  }
  void Offset(POINT point) { Offset(point.x, point.y); }
  inline void Offset(SIZE size);
  void SetPoint(int X, int Y) {
    x = X;
    y = Y;
  }
  BOOL operator==(POINT point) const { return x == point.x && y == point.y; }
  BOOL operator!=(POINT point) const { return !(*this == point); }
  void operator+=(SIZE size) { Offset(size); }
  void operator-=(SIZE size) { Offset(-size.cx, -size.cy); }
  void operator+=(POINT point) { Offset(point); }
  void operator-=(POINT point) { Offset(-point.x, -point.y); }
  inline CPoint operator+(SIZE size) const;
  inline CPoint operator-(SIZE size) const;
  CPoint operator-() const { return CPoint(-x, -y); }
  CPoint operator+(POINT point) const { return CPoint(x + point.x, y + point.y); }
  // The difference of two points is a distance, hence a CSize; adding a size to a point gives a
  // point again.
  inline CSize operator-(POINT point) const;
  inline CRect operator+(const RECT* lpRect) const;
  // Moves the rectangle back by this point; the point is not the left operand of a real
  // subtraction. Point (3, 4) and rectangle (10, 10, 20, 20) give (7, 6, 17, 16).
  inline CRect operator-(const RECT* lpRect) const;
};

class CSize : public SIZE {
 public:
  CSize() : SIZE{0, 0} {}
  CSize(int initCX, int initCY) : SIZE{initCX, initCY} {}
  CSize(SIZE initSize) : SIZE(initSize) {}
  CSize(POINT initPt) : SIZE{initPt.x, initPt.y} {}
  // Low word is the width and high word the height, both sign-extended: 0x00200010 gives 16 by 32.
  explicit CSize(DWORD dwSize) : SIZE{static_cast<SHORT>(LOWORD(dwSize)), static_cast<SHORT>(HIWORD(dwSize))} {}

  BOOL operator==(SIZE size) const { return cx == size.cx && cy == size.cy; }
  BOOL operator!=(SIZE size) const { return !(*this == size); }
  void operator+=(SIZE size) {
    cx += size.cx;
    cy += size.cy;
  }
  void operator-=(SIZE size) {
    cx -= size.cx;
    cy -= size.cy;
  }
  void SetSize(int CX, int CY) {
    cx = CX;
    cy = CY;
  }
  CSize operator+(SIZE size) const { return CSize(cx + size.cx, cy + size.cy); }
  CSize operator-(SIZE size) const { return CSize(cx - size.cx, cy - size.cy); }
  CSize operator-() const { return CSize(-cx, -cy); }
  CPoint operator+(POINT point) const { return CPoint(cx + point.x, cy + point.y); }
  CPoint operator-(POINT point) const { return CPoint(cx - point.x, cy - point.y); }
};

// Nothing keeps left <= right or top <= bottom. PtInRect finds no point in an inverted rectangle
// and the set operations count it as empty, so call NormalizeRect first when the corners come from
// a mouse drag.
class CRect : public RECT {
 public:
  CRect() : RECT{0, 0, 0, 0} {}
  CRect(int l, int t, int r, int b) : RECT{l, t, r, b} {}
  CRect(const RECT& srcRect) : RECT(srcRect) {}
  // A null pointer gives the all-zero rectangle, unlike CopyRect, which then leaves the rectangle
  // as it was.
  CRect(const RECT* lpSrcRect) : RECT(lpSrcRect ? *lpSrcRect : RECT{0, 0, 0, 0}) {}
  // The second argument's type decides: (10, 20) with a SIZE of (30, 40) gives (10, 20, 40, 60),
  // with a POINT of (30, 40) it gives (10, 20, 30, 40).
  CRect(POINT point, SIZE size) : RECT{point.x, point.y, point.x + size.cx, point.y + size.cy} {}
  CRect(POINT topLeft, POINT bottomRight) : RECT{topLeft.x, topLeft.y, bottomRight.x, bottomRight.y} {}

  // Negative while the rectangle is inverted.
  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
  CSize Size() const { return CSize(Width(), Height()); }
  // A reference into this rectangle, not a copy: changing it moves left and top alone and so
  // resizes the rectangle. The cast relies on left and top lying next to each other like the x and
  // y of a POINT.
  CPoint& TopLeft() { return *reinterpret_cast<CPoint*>(&left); }
  CPoint& BottomRight() { return *reinterpret_cast<CPoint*>(&right); }
  const CPoint& TopLeft() const { return *reinterpret_cast<const CPoint*>(&left); }
  const CPoint& BottomRight() const { return *reinterpret_cast<const CPoint*>(&right); }
  // Integer division drops the half towards zero: edges 0 and 5 give 2, edges -5 and 0 give -2.
  CPoint CenterPoint() const { return CPoint((left + right) / 2, (top + bottom) / 2); }
  void SwapLeftRight() {
    LONG t = left;
    left = right;
    right = t;
  }

  // Lets a CRect be passed straight to functions taking a rectangle pointer; a const one yields
  // only the read-only pointer.
  operator LPRECT() { return this; }
  operator LPCRECT() const { return this; }

  // Empty: no area (width or height <= 0).  Null: all coordinates 0.
  BOOL IsRectEmpty() const { return left >= right || top >= bottom; }
  BOOL IsRectNull() const { return left == 0 && right == 0 && top == 0 && bottom == 0; }
  // Left and top edges are inside, right and bottom outside, so of two adjoining rectangles only
  // one claims a point on their common edge.
  BOOL PtInRect(POINT point) const { return point.x >= left && point.x < right && point.y >= top && point.y < bottom; }

  void SetRect(int x1, int y1, int x2, int y2) {
    left = x1;
    top = y1;
    right = x2;
    bottom = y2;
  }
  void SetRect(POINT topLeft, POINT bottomRight) { SetRect(topLeft.x, topLeft.y, bottomRight.x, bottomRight.y); }
  void SetRectEmpty() { SetRect(0, 0, 0, 0); }
  void CopyRect(LPCRECT lpSrcRect) {
    if (lpSrcRect) *static_cast<RECT*>(this) = *lpSrcRect;
  }
  // A null pointer compares unequal.
  BOOL EqualRect(LPCRECT lpRect) const {
    return lpRect && left == lpRect->left && top == lpRect->top && right == lpRect->right && bottom == lpRect->bottom;
  }

  // Moves both opposite edges, so the width grows by 2 * x: (10, 10, 20, 20) inflated by (2, 3) is
  // (8, 7, 22, 23).
  void InflateRect(int x, int y) {
    left -= x;
    top -= y;
    right += x;
    bottom += y;
  }
  void InflateRect(SIZE size) { InflateRect(size.cx, size.cy); }
  // Each field is the amount for its own side, not a position; the pointer must not be null.
  void InflateRect(LPCRECT lpRect) {
    left -= lpRect->left;
    top -= lpRect->top;
    right += lpRect->right;
    bottom += lpRect->bottom;
  }
  void InflateRect(int l, int t, int r, int b) {
    left -= l;
    top -= t;
    right += r;
    bottom += b;
  }
  // Does not stop at zero size: a width of 10 deflated by 6 becomes -2, and the rectangle is then
  // inverted.
  void DeflateRect(int x, int y) { InflateRect(-x, -y); }
  void DeflateRect(SIZE size) { InflateRect(-size.cx, -size.cy); }
  void DeflateRect(LPCRECT lpRect) {
    left += lpRect->left;
    top += lpRect->top;
    right -= lpRect->right;
    bottom -= lpRect->bottom;
  }
  void DeflateRect(int l, int t, int r, int b) { InflateRect(-l, -t, -r, -b); }
  void OffsetRect(int x, int y) {
    left += x;
    top += y;
    right += x;
    bottom += y;
  }
  void OffsetRect(SIZE size) { OffsetRect(size.cx, size.cy); }
  void OffsetRect(POINT point) { OffsetRect(point.x, point.y); }
  void MoveToX(int x) {
    // The right edge comes first because Width() still needs the old left. From 10 and 30, moving
    // to 5 gives right = 25, then left = 5; the other order would leave right at 30.
    right = Width() + x;
    left = x;
  }
  void MoveToY(int y) {
    bottom = Height() + y;
    top = y;
  }
  void MoveToXY(int x, int y) {
    MoveToX(x);
    MoveToY(y);
  }
  void MoveToXY(POINT point) { MoveToXY(point.x, point.y); }
  // Swaps each pair of edges independently, so one inverted axis does not disturb the other.
  void NormalizeRect() {
    if (left > right) SwapLeftRight();
    if (top > bottom) {
      LONG t = top;
      top = bottom;
      bottom = t;
    }
  }

  // The overlap (empty: all 0, answering FALSE), the bounding rectangle
  // of two (empty inputs ignored), and lpRectSrc1 less lpRectSrc2 where
  // that leaves a rectangle (else a copy of lpRectSrc1).
  BOOL IntersectRect(LPCRECT lpRect1, LPCRECT lpRect2);
  BOOL UnionRect(LPCRECT lpRect1, LPCRECT lpRect2);
  BOOL SubtractRect(LPCRECT lpRectSrc1, LPCRECT lpRectSrc2);

  // Assigning a plain RECT returns nothing and so cannot be chained.
  void operator=(const RECT& srcRect) { CopyRect(&srcRect); }
  BOOL operator==(const RECT& rect) const { return EqualRect(&rect); }
  BOOL operator!=(const RECT& rect) const { return !EqualRect(&rect); }
  void operator+=(POINT point) { OffsetRect(point); }
  void operator+=(SIZE size) { OffsetRect(size); }
  void operator+=(LPCRECT lpRect) { InflateRect(lpRect); }
  void operator-=(POINT point) { OffsetRect(-point.x, -point.y); }
  void operator-=(SIZE size) { OffsetRect(-size.cx, -size.cy); }
  void operator-=(LPCRECT lpRect) { DeflateRect(lpRect); }
  // Passing this rectangle as source and target works because IntersectRect computes into a local
  // before storing.
  void operator&=(const RECT& rect) { IntersectRect(this, &rect); }
  void operator|=(const RECT& rect) { UnionRect(this, &rect); }
  // The template argument names which overload of the compound operator is meant, since its name
  // alone is ambiguous.
  CRect operator+(POINT pt) const { return With<POINT>(&CRect::operator+=, pt); }
  CRect operator-(POINT pt) const { return With<POINT>(&CRect::operator-=, pt); }
  CRect operator+(SIZE size) const { return With<SIZE>(&CRect::operator+=, size); }
  CRect operator-(SIZE size) const { return With<SIZE>(&CRect::operator-=, size); }
  CRect operator+(LPCRECT lpRect) const { return With<LPCRECT>(&CRect::operator+=, lpRect); }
  CRect operator-(LPCRECT lpRect) const { return With<LPCRECT>(&CRect::operator-=, lpRect); }
  CRect operator&(const RECT& rect2) const { return With<const RECT&>(&CRect::operator&=, rect2); }
  CRect operator|(const RECT& rect2) const { return With<const RECT&>(&CRect::operator|=, rect2); }

 private:
  // A copy of this rectangle changed by one of the compound operators.
  template <typename T>
  CRect With(void (CRect::*op)(T), T arg) const {
    // Working on the copy lets the binary operators be const and share the rules of the compound
    // ones.
    CRect r(*this);
    (r.*op)(arg);
    return r;
  }
};

inline CPoint::CPoint(SIZE size) : POINT{size.cx, size.cy} {}
inline void CPoint::Offset(SIZE size) { Offset(size.cx, size.cy); }
inline CPoint CPoint::operator+(SIZE size) const { return CPoint(x + size.cx, y + size.cy); }
inline CPoint CPoint::operator-(SIZE size) const { return CPoint(x - size.cx, y - size.cy); }
// Defined down here because CSize has to be complete before it can be returned by value.
inline CSize CPoint::operator-(POINT point) const { return CSize(x - point.x, y - point.y); }
// A null pointer counts as the all-zero rectangle, so the result is then an empty rectangle at
// this point.
inline CRect CPoint::operator+(const RECT* lpRect) const { return CRect(lpRect) + *this; }
inline CRect CPoint::operator-(const RECT* lpRect) const { return CRect(lpRect) - *this; }

inline BOOL CRect::IntersectRect(LPCRECT a, LPCRECT b) {
  // Takes the larger of the left and top edges and the smaller of the right and bottom: (0, 0, 10,
  // 10) and (5, 5, 20, 20) give (5, 5, 10, 10).
  RECT r{a->left > b->left ? a->left : b->left, a->top > b->top ? a->top : b->top,
         a->right < b->right ? a->right : b->right, a->bottom < b->bottom ? a->bottom : b->bottom};
  // Rectangles that only touch do not overlap: (0, 0, 10, 10) and (10, 0, 20, 10) give left =
  // right = 10.
  if (r.left >= r.right || r.top >= r.bottom) {
    SetRectEmpty();
    return FALSE;
  }
  *static_cast<RECT*>(this) = r;
  return TRUE;
}

inline BOOL CRect::UnionRect(LPCRECT a, LPCRECT b) {
  // Empty inputs are sorted out first, since their coordinates would stretch the bounds: an empty
  // rectangle at (50, 50) must not widen (0, 0, 10, 10).
  bool ea = a->left >= a->right || a->top >= a->bottom;
  bool eb = b->left >= b->right || b->top >= b->bottom;
  if (ea && eb) {
    SetRectEmpty();
    return FALSE;
  }
  if (ea) {
    *static_cast<RECT*>(this) = *b;
    return TRUE;
  }
  if (eb) {
    *static_cast<RECT*>(this) = *a;
    return TRUE;
  }
  RECT r{a->left < b->left ? a->left : b->left, a->top < b->top ? a->top : b->top,
         a->right > b->right ? a->right : b->right, a->bottom > b->bottom ? a->bottom : b->bottom};
  *static_cast<RECT*>(this) = r;
  return TRUE;
}

inline BOOL CRect::SubtractRect(LPCRECT src1, LPCRECT src2) {
  // Copied before anything is written, so that this rectangle may itself be a source.
  RECT r = *src1;
  CRect overlap;
  if (overlap.IntersectRect(src1, src2)) {
    // A cut leaves one rectangle only if it spans the full width or height; a corner or a hole
    // would leave another shape, so r then stays whole.
    bool fullWidth = overlap.left <= r.left && overlap.right >= r.right;
    bool fullHeight = overlap.top <= r.top && overlap.bottom >= r.bottom;
    // Nothing is left when the overlap covers all of the first rectangle.
    if (fullWidth && fullHeight) {
      SetRectEmpty();
      return FALSE;
    }
    if (fullWidth) {
      // A strip at the top or bottom edge is cut off; one across the middle would leave two
      // pieces, so neither branch applies.
      if (overlap.top <= r.top)
        r.top = overlap.bottom;
      else if (overlap.bottom >= r.bottom)
        r.bottom = overlap.top;
    } else if (fullHeight) {
      // Taking (0, 0, 30, 50) from (0, 0, 100, 50) moves left to 30, leaving (30, 0, 100, 50).
      if (overlap.left <= r.left)
        r.left = overlap.right;
      else if (overlap.right >= r.right)
        r.right = overlap.left;
    }
  }
  *static_cast<RECT*>(this) = r;
  // An empty first rectangle has no overlap and is stored unchanged, so the answer still has to be
  // tested here.
  return r.left < r.right && r.top < r.bottom;
}
