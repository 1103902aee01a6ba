// Small building blocks of the evaluator: the error holder every evaluator
// object carries, a growable zero-terminated text, and the pool of texts
// one evaluation allocates and frees together.
#pragma once

#include <cstdarg>
#include <cstdint>

#include "mfc/cstring.h"

class ECLASS {
 public:
  ECLASS() = default;
  ECLASS(const ECLASS&) = delete;
  ECLASS& operator=(const ECLASS&) = delete;

  virtual int SetError(std::int32_t code, const char* text);
  virtual std::int32_t GetErrorCode();
  virtual const char* GetErrorText();
  virtual void ClearError();
  // 0 for the errors (low byte 0x60 to 0xEF, or 0xFF), 1 otherwise.
  virtual int IsSuccess();

 protected:
  ~ECLASS() = default;

  std::int32_t m_errorCode = 0;
  CString m_errorText;
};

struct DynString {
  std::uint32_t capacity = 0;  // bytes of the buffer, terminator included
  std::int32_t length = 0;
  char* text = nullptr;
};

DynString* NewDynString(const char* text);
void FreeDynString(DynString* string);
void GrowDynString(DynString* string);
void AssignDynString(DynString* string, const char* text);
void AppendDynString(DynString* string, const char* text);
// Replaces count characters at offset by the text; offset and count are
// kept inside the text.
void SpliceDynString(DynString* string, int offset, int count, const char* text);
// The formatted text is cut at 1023 characters.
void AppendFormatDynString(DynString* string, const char* format, ...);
void AssignFormatDynString(DynString* string, const char* format, ...);

// A circular list of texts with a head node; entries are appended at the
// tail and freed all together.
struct TextPoolLink {
  TextPoolLink* next;
  TextPoolLink* previous;
};
using TextPool = TextPoolLink;

TextPool* NewTextPool();
void DeleteTextPool(TextPool* pool);  // frees the entries and the head
// The texts joined; the list of further texts ends with null.
char* TextPoolConcat(TextPool* pool, const char* first, ...);
char* TextPoolConcatV(TextPool* pool, const char* first, va_list further);
// Formatted; a text longer than the format plus 255 characters is cut.
char* TextPoolFormat(TextPool* pool, const char* format, ...);
char* TextPoolFormatV(TextPool* pool, const char* format, va_list args);
void FreeTextPool(TextPool* pool);
