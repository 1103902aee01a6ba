#include "kitbag/convert.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "internal.h"
#include "oleaut/bstr.h"
#include "oleaut/safearray.h"
#include "win/error.h"
#include "win/text.h"

namespace {

// The one array pointer that transfer VARIANTs point at.
SAFEARRAY* g_transferArray = nullptr;

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// atoi as the Windows run time has it: blanks, a sign, digits; the result
// is held to the range of a 32-bit int.
int RuntimeAtoi(const char* text) {
  errno = 0;
  long long v = std::strtoll(text, nullptr, 10);
  if (v > INT_MAX) return INT_MAX;
  if (v < INT_MIN) return INT_MIN;
  return static_cast<int>(v);
}

bool IsWordByte(char c) {
  const unsigned char u = static_cast<unsigned char>(c);
  return u < 0x80 && (std::isalnum(u) || c == '_');
}

// Cells of a row text: each cell ends at ";", a last cell may lack it.
kbg::StrVec SplitCells(const std::string& row) {
  kbg::StrVec cells;
  std::size_t i = 0;
  while (i < row.size()) {
    std::size_t j = row.find(';', i);
    if (j == std::string::npos) {
      cells.push_back(row.substr(i));
      break;
    }
    cells.push_back(row.substr(i, j - i));
    i = j + 1;
  }
  return cells;
}

// The place a writer stores its new array: the reference of a by-reference
// array VARIANT; null, with ERROR_INVALID_PARAMETER, for any other VARIANT.
SAFEARRAY** StoreSlot(VARIANT* v) {
  if (!v || !(v->vt & VT_BYREF) || !(v->vt & VT_ARRAY) || !v->pparray) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return v->pparray;
}

// Stores the array make answers in the variant's slot: FALSE, storing
// nothing, without a slot or when make answers none.
template <class Make>
BOOL StoreNewArray(VARIANT* v, Make make) {
  SAFEARRAY** slot = StoreSlot(v);
  if (!slot) return FALSE;
  SAFEARRAY* psa = make();
  if (!psa) return FALSE;
  *slot = psa;
  return TRUE;
}

// The place a reader takes its array from.
SAFEARRAY** TakeSlot(VARIANT* v) {
  if (!v || !(v->vt & VT_ARRAY)) return nullptr;
  if (v->vt & VT_BYREF) return v->pparray;
  return &v->parray;
}

// Destroys a taken array and forgets it where it was held.
void DestroyTaken(VARIANT* v, SAFEARRAY** slot) {
  if (!slot || !*slot) return;
  if (FAILED(SafeArrayDestroy(*slot))) return;
  *slot = nullptr;
  if (!(v->vt & VT_BYREF)) v->vt = VT_EMPTY;
}

// Runs read on the variant's array, then destroys the array: TRUE for a
// variant without one, else what read answers.
template <class Read>
BOOL ReadTakenArray(VARIANT* v, Read read) {
  SAFEARRAY** slot = TakeSlot(v);
  if (!slot || !*slot) return TRUE;
  const BOOL ok = read(*slot);
  DestroyTaken(v, slot);
  return ok;
}

BSTR NewBstr(const std::string& text) { return zo::BstrFromAnsi(text); }

// An element of an array of BSTR or VARIANT as text.
std::string ElementText(SAFEARRAY* psa, VARTYPE vt, LONG* index) {
  std::string text;
  if (vt == VT_BSTR) {
    BSTR b = nullptr;
    if (SUCCEEDED(SafeArrayGetElement(psa, index, &b))) text = zo::AnsiFromBstr(b);
    SysFreeString(b);
  } else {
    VARIANT v, s;
    VariantInit(&v);
    VariantInit(&s);
    if (SUCCEEDED(SafeArrayGetElement(psa, index, &v)) && SUCCEEDED(VariantChangeType(&s, &v, 0, VT_BSTR)))
      text = zo::AnsiFromBstr(s.bstrVal);
    VariantClear(&s);
    VariantClear(&v);
  }
  return text;
}

// Checks a taken array: `dims` dimensions of BSTR or VARIANT.
bool ReadableArray(SAFEARRAY* psa, UINT dims, VARTYPE* vt) {
  if (SafeArrayGetDim(psa) != dims || FAILED(SafeArrayGetVartype(psa, vt))) return false;
  return *vt == VT_BSTR || *vt == VT_VARIANT;
}

// ReadTakenArray for an array of texts (BSTR or VARIANT) of dims dimensions;
// read gets the element type. FALSE for any other array.
template <class Read>
BOOL ReadTextArray(VARIANT* v, UINT dims, Read read) {
  return ReadTakenArray(v, [&](SAFEARRAY* psa) -> BOOL {
    VARTYPE vt;
    return ReadableArray(psa, dims, &vt) && read(psa, vt);
  });
}

// Bounds of a dimension; an empty range when they cannot be read.
void Bounds(SAFEARRAY* psa, UINT dim, LONG* lo, LONG* hi) {
  if (FAILED(SafeArrayGetLBound(psa, dim, lo)) || FAILED(SafeArrayGetUBound(psa, dim, hi))) {
    *lo = 0;
    *hi = -1;
  }
}

BSTR* VariantBstr(const VARIANT* v) {
  if (v->vt == VT_BSTR) return const_cast<BSTR*>(&v->bstrVal);
  if (v->vt == (VT_BSTR | VT_BYREF)) return v->pbstrVal;
  return nullptr;
}

const LONG* VariantLong(const VARIANT* v) {
  if (v->vt == VT_I4) return &v->lVal;
  if (v->vt == (VT_I4 | VT_BYREF)) return v->plVal;
  return nullptr;
}

// A one-dimensional BSTR array of the items.
SAFEARRAY* NewStringVector(const kbg::StrVec& items) {
  SAFEARRAY* psa = SafeArrayCreateVector(VT_BSTR, 0, static_cast<ULONG>(items.size()));
  if (!psa) return nullptr;
  for (LONG i = 0; i < static_cast<LONG>(items.size()); ++i) {
    BSTR b = NewBstr(items[static_cast<std::size_t>(i)]);
    SafeArrayPutElement(psa, &i, b);
    SysFreeString(b);
  }
  return psa;
}

}  // namespace

int StringToArray(const char* text, CStringArray& array) {
  array.RemoveAll();
  if (!text) return 0;
  int separators = 0;
  const char* start = text;
  for (const char* p = text;; ++p) {
    if (*p == ';' || *p == '\0') {
      if (p > start) array.Add(CString(start, static_cast<int>(p - start)));
      if (*p == '\0') break;
      ++separators;
      start = p + 1;
    }
  }
  return separators;
}

BOOL ArrayToString(CString& text, const CStringArray& array) {
  for (INT_PTR i = 0; i < array.GetSize(); ++i) {
    text += array[i];
    text += ';';
  }
  return TRUE;
}

int SearchArrayByString(const char* text, const CStringArray& array) {
  if (!text) return -1;
  for (INT_PTR i = 0; i < array.GetSize(); ++i)
    if (_stricmp(array[i], text) == 0) return static_cast<int>(i);
  return -1;
}

BOOL KbgA2H(const char* text, int length, DWORD* value) {
  if (!value) return FALSE;
  if (!text) {
    *value = 0;
    return TRUE;
  }
  if (text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    DWORD v = 0;
    for (int i = 2; i < length; ++i) {
      // The NUL ends the text before `length` is used up: no digit either.
      int d = text[i] == '\0' ? -1 : HexDigit(text[i]);
      if (d < 0) {
        *value = 0xFFFFFFFFu;
        return FALSE;
      }
      v = v * 16u + static_cast<DWORD>(d);
    }
    *value = v;
    return TRUE;
  }
  *value = static_cast<DWORD>(RuntimeAtoi(text));
  return TRUE;
}

COLORREF StringToRGB(const char* text) {
  CStringArray items;
  StringToArray(text, items);
  DWORD part[3] = {0, 0, 0};
  for (INT_PTR i = 0; i < 3 && i < items.GetSize(); ++i) KbgA2H(items[i], items[i].GetLength(), &part[i]);
  return RGB(part[0] & 0xFF, part[1] & 0xFF, part[2] & 0xFF);
}

BOOL KbgFindWord(const char* text, const char* word, BOOL wholeWord) {
  if (!text || !word) return FALSE;
  const std::string_view t(text), w(word);
  if (w.empty()) return wholeWord ? FALSE : TRUE;
  // A byte below 0x80 at a character start is a character of its own in
  // every code page, so only the others ask the code page.
  auto lengthIn = [](std::string_view s, std::size_t at) {
    return static_cast<unsigned char>(s[at]) < 0x80 ? std::size_t{1} : zw::CharLengthAt(s, at);
  };
  auto lengthAt = [&](std::size_t at) { return lengthIn(t, at); };
  // Where the word's own first and last characters are double-byte, its
  // edges count as word boundaries.
  const bool wordStartsWide = lengthIn(w, 0) > 1;
  bool wordEndsWide = false;
  for (std::size_t i = 0; i < w.size();) {
    std::size_t len = lengthIn(w, i);
    if (len == 0) len = 1;
    wordEndsWide = len > 1;
    i += len;
  }
  std::size_t prevLen = 0;
  auto step = [&](std::size_t& at) {
    const std::size_t len = lengthAt(at);
    prevLen = len ? len : 1;
    at += prevLen;
  };
  // From one byte match to the next, by characters: a match that starts
  // inside a character does not count.
  for (std::size_t p = 0; p < t.size();) {
    const std::size_t hit = t.find(w, p);
    if (hit == std::string_view::npos) return FALSE;
    while (p < hit) {
      if (static_cast<unsigned char>(t[p]) >= 0x80) {
        step(p);
        continue;
      }
      // A run of bytes below 0x80 at once: each is a character.
      while (p < hit && static_cast<unsigned char>(t[p]) < 0x80) ++p;
      prevLen = 1;
    }
    if (p != hit) continue;
    if (!wholeWord) return TRUE;
    const bool startOk = p == 0 || prevLen > 1 || wordStartsWide || !IsWordByte(t[p - prevLen]);
    const std::size_t e = p + w.size();
    const bool endOk = e >= t.size() || lengthAt(e) > 1 || wordEndsWide || !IsWordByte(t[e]);
    if (startOk && endOk) return TRUE;
    step(p);
  }
  return FALSE;
}

BOOL VariantTOCString(const VARIANT* variant, CString& text) {
  if (!variant) return FALSE;
  // Only strings: an array of strings also has VT_BSTR in its low bits.
  BSTR* b = VariantBstr(variant);
  if (!b) return FALSE;
  text = zo::AnsiFromBstr(*b);
  return TRUE;
}

BOOL VariantTOCString(VARIANT variant, CString& text) { return VariantTOCString(&variant, text); }

BOOL VariantTOI4(const VARIANT* variant, LONG& value) {
  if (!variant) return FALSE;
  const LONG* p = VariantLong(variant);
  if (!p) return FALSE;
  value = *p;
  return TRUE;
}

BOOL VariantTOI4(VARIANT variant, LONG& value) { return VariantTOI4(&variant, value); }

BOOL InitStringSafeArray(VARIANT* variant) {
  if (!variant) return FALSE;
  g_transferArray = nullptr;
  variant->vt = VT_BYREF | VT_ARRAY | VT_BSTR;
  variant->pparray = &g_transferArray;
  return TRUE;
}

BOOL StringArrayToSafeArray(VARIANT* variant, const CStringArray& array) {
  return StoreNewArray(variant, [&] { return NewStringVector(kbg::ToVec(array)); });
}

BOOL DWordArrayToSafeArray(VARIANT* variant, const CDWordArray& array) {
  return StoreNewArray(variant, [&] {
    SAFEARRAY* psa = SafeArrayCreateVector(VT_UI4, 0, static_cast<ULONG>(array.GetSize()));
    if (!psa) return psa;
    for (LONG i = 0; i < static_cast<LONG>(array.GetSize()); ++i) {
      DWORD v = array[i];
      SafeArrayPutElement(psa, &i, &v);
    }
    return psa;
  });
}

BOOL DimStringArrayToSafeArray(VARIANT* variant, const CStringArray& rows) {
  if (rows.IsEmpty()) return FALSE;
  return StoreNewArray(variant, [&]() -> SAFEARRAY* {
    const std::size_t columns = SplitCells(rows[0].str()).size();
    SAFEARRAYBOUND bounds[2] = {{static_cast<ULONG>(rows.GetSize()), 0}, {static_cast<ULONG>(columns), 0}};
    SAFEARRAY* psa = SafeArrayCreate(VT_BSTR, 2, bounds);
    if (!psa) return nullptr;
    for (INT_PTR i = 0; i < rows.GetSize(); ++i) {
      kbg::StrVec cells = SplitCells(rows[i].str());
      if (cells.size() < columns) {
        SafeArrayDestroy(psa);
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
      }
      for (std::size_t j = 0; j < columns; ++j) {
        LONG index[2] = {static_cast<LONG>(i), static_cast<LONG>(j)};
        BSTR b = NewBstr(cells[j]);
        SafeArrayPutElement(psa, index, b);
        SysFreeString(b);
      }
    }
    return psa;
  });
}

BOOL DimStringArrayToSafeArrayORG(VARIANT* variant, const CStringArray& rows) {
  return StoreNewArray(variant, [&] {
    SAFEARRAY* outer = SafeArrayCreateVector(VT_VARIANT, 0, static_cast<ULONG>(rows.GetSize()));
    if (!outer) return outer;
    for (LONG i = 0; i < static_cast<LONG>(rows.GetSize()); ++i) {
      VARIANT row;
      VariantInit(&row);
      row.parray = NewStringVector(SplitCells(rows[i].str()));
      if (row.parray) row.vt = VT_ARRAY | VT_BSTR;
      SafeArrayPutElement(outer, &i, &row);
      VariantClear(&row);
    }
    return outer;
  });
}

BOOL SafeArrayToStringArray(VARIANT* variant, CStringArray& array) {
  array.RemoveAll();
  return ReadTextArray(variant, 1, [&](SAFEARRAY* psa, VARTYPE vt) -> BOOL {
    LONG lo, hi;
    Bounds(psa, 1, &lo, &hi);
    for (LONG i = lo; i <= hi; ++i) array.Add(CString(ElementText(psa, vt, &i)));
    return TRUE;
  });
}

BOOL SafeArrayToDimStringArray(VARIANT* variant, CStringArray& rows) {
  rows.RemoveAll();
  return ReadTextArray(variant, 2, [&](SAFEARRAY* psa, VARTYPE vt) -> BOOL {
    LONG lo1, hi1, lo2, hi2;
    Bounds(psa, 1, &lo1, &hi1);
    Bounds(psa, 2, &lo2, &hi2);
    for (LONG i = lo1; i <= hi1; ++i) {
      std::string row;
      for (LONG j = lo2; j <= hi2; ++j) {
        LONG index[2] = {i, j};
        row += ElementText(psa, vt, index);
        row += ';';
      }
      rows.Add(CString(row));
    }
    return TRUE;
  });
}

BOOL SafeArrayToDimStringArrayORG(VARIANT* variant, CStringArray& rows) {
  rows.RemoveAll();
  return ReadTakenArray(variant, [&](SAFEARRAY* psa) -> BOOL {
    VARTYPE vt;
    if (SafeArrayGetDim(psa) != 1 || FAILED(SafeArrayGetVartype(psa, &vt)) || vt != VT_VARIANT) return FALSE;
    LONG lo, hi;
    Bounds(psa, 1, &lo, &hi);
    for (LONG i = lo; i <= hi; ++i) {
      VARIANT element, value;
      VariantInit(&element);
      VariantInit(&value);
      CStringArray cells;
      // A copy of the element's own array, which the reader then destroys.
      if (SUCCEEDED(SafeArrayGetElement(psa, &i, &element)) && SUCCEEDED(VariantCopyInd(&value, &element)))
        SafeArrayToStringArray(&value, cells);
      VariantClear(&value);
      VariantClear(&element);
      CString row;
      ArrayToString(row, cells);
      rows.Add(CString(row));
    }
    return TRUE;
  });
}
