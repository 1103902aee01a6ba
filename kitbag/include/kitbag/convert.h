// Lists as ";"-separated texts, string arrays and SAFEARRAYs; numbers,
// colours and whole-word search.
//
// A list text holds items each followed by ";" (a last ";" may be
// missing); splitting drops empty items and trims nothing.  A row text is
// one table row, every cell followed by ";"; empty cells count.
//
// Names used by the project service's workspace model for some of these:
// SplitList = StringToArray, FindInList = SearchArrayByString,
// JoinList = ArrayToString, VariantToString = VariantTOCString,
// StringArrayToVariant = StringArrayToSafeArray.
#pragma once

#include "kitbag/kbgtypes.h"
#include "oleaut/variant.h"

// Empties `array` and appends the non-empty items of `text`; answers the
// number of ";" in the text.
int StringToArray(const char* text, CStringArray& array);
// Appends every item followed by ";" to `text`.
BOOL ArrayToString(CString& text, const CStringArray& array);
// Index of the first item equal to `text` without regard to case, or -1.
int SearchArrayByString(const char* text, const CStringArray& array);

// "0x"/"0X" followed by length-2 hexadecimal digits, else a decimal
// integer as atoi reads it.  A non-digit after "0x" gives 0xFFFFFFFF and
// FALSE.
BOOL KbgA2H(const char* text, int length, DWORD* value);
// "red;green;blue", each read with KbgA2H; missing items are 0.
COLORREF StringToRGB(const char* text);
// TRUE when `word` occurs in `text` (at a character boundary); with
// wholeWord only where it stands as a word of its own.
BOOL KbgFindWord(const char* text, const char* word, BOOL wholeWord);

// A VT_BSTR VARIANT (or a reference to one) as text; FALSE for any other
// type.
BOOL VariantTOCString(const VARIANT* variant, CString& text);
BOOL VariantTOCString(VARIANT variant, CString& text);
// A VT_I4 VARIANT (or a reference to one) as a number; FALSE otherwise.
BOOL VariantTOI4(const VARIANT* variant, LONG& value);
BOOL VariantTOI4(VARIANT variant, LONG& value);

// The transfer VARIANT: VT_BYREF|VT_ARRAY|VT_BSTR pointing at the one
// array pointer Kitbag keeps for the process, which is set to NULL.  The
// writers below store the array they create through the reference of the
// VARIANT they are given (any VT_BYREF|VT_ARRAY VARIANT with a place for
// the pointer); they answer FALSE (storing nothing) for another VARIANT.
// Meant for the user-interface thread: all users share the one place.
BOOL InitStringSafeArray(VARIANT* variant);
// One-dimensional array of BSTR, lower bound 0.
BOOL StringArrayToSafeArray(VARIANT* variant, const CStringArray& array);
// One-dimensional array of VT_UI4.
BOOL DWordArrayToSafeArray(VARIANT* variant, const CDWordArray& array);
// Rows x columns array of BSTR; the columns are the cells of row 0, and a
// row with fewer cells fails (E_INVALIDARG as the last error).  FALSE for
// no rows.
BOOL DimStringArrayToSafeArray(VARIANT* variant, const CStringArray& rows);
// One-dimensional array of VARIANT, each holding a VT_ARRAY|VT_BSTR array
// with the cells of one row.
BOOL DimStringArrayToSafeArrayORG(VARIANT* variant, const CStringArray& rows);

// The readers take the array from the VARIANT (through its reference when
// VT_BYREF is set), read it from its lower bound to its upper bound and
// destroy it, leaving NULL where it was held.  Elements are BSTRs or
// VARIANTs converted to text.  FALSE (the array destroyed all the same)
// for an array of another element type or dimension count.
BOOL SafeArrayToStringArray(VARIANT* variant, CStringArray& array);
// Two dimensions: one row text per index of dimension 1.
BOOL SafeArrayToDimStringArray(VARIANT* variant, CStringArray& rows);
// An array of VARIANTs, each a string array: one row text per element.
BOOL SafeArrayToDimStringArrayORG(VARIANT* variant, CStringArray& rows);
