#include "symstore/evaltext.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "win/text.h"

int ECLASS::SetError(std::int32_t code, const char* text) {
  m_errorCode = code;
  m_errorText = text ? text : "";
  return 0;
}

std::int32_t ECLASS::GetErrorCode() { return m_errorCode; }

const char* ECLASS::GetErrorText() { return m_errorText; }

void ECLASS::ClearError() {
  m_errorCode = 0;
  m_errorText.Empty();
}

int ECLASS::IsSuccess() {
  const int low = m_errorCode & 0xFF;
  return (low >= 0x60 && low <= 0xEF) || low == 0xFF ? 0 : 1;
}

namespace {

void Reserve(DynString* s, std::uint32_t needed) {
  if (needed < s->capacity) return;
  char* grown = static_cast<char*>(std::realloc(s->text, needed + 1));
  if (!grown) throw std::bad_alloc();
  s->text = grown;
  s->capacity = needed + 1;
}

}  // namespace

DynString* NewDynString(const char* text) {
  if (!text) text = "";
  const std::size_t n = std::strlen(text);
  auto* s = new DynString;
  s->text = static_cast<char*>(std::malloc(n + 1));
  if (!s->text) {
    delete s;
    throw std::bad_alloc();
  }
  std::memcpy(s->text, text, n + 1);
  s->capacity = static_cast<std::uint32_t>(n + 1);
  s->length = static_cast<std::int32_t>(n);
  return s;
}

void FreeDynString(DynString* string) {
  if (!string) return;
  std::free(string->text);
  delete string;
}

void GrowDynString(DynString* string) {
  const std::uint32_t wanted = string->capacity ? string->capacity * 2 : 1;
  char* grown = static_cast<char*>(std::realloc(string->text, wanted));
  if (!grown) throw std::bad_alloc();
  string->text = grown;
  string->capacity = wanted;
}

void AssignDynString(DynString* string, const char* text) {
  if (!text) text = "";
  const std::size_t n = std::strlen(text);
  Reserve(string, static_cast<std::uint32_t>(n));
  std::memmove(string->text, text, n + 1);
  string->length = static_cast<std::int32_t>(n);
}

void AppendDynString(DynString* string, const char* text) { SpliceDynString(string, string->length, 0, text); }

void SpliceDynString(DynString* string, int offset, int count, const char* text) {
  if (!text) text = "";
  const int old = string->length;
  if (offset < 0) offset = 0;
  if (offset > old) offset = old;
  if (count < 0) count = 0;
  if (count > old - offset) count = old - offset;
  const int n = static_cast<int>(std::strlen(text));
  // The text may live inside the buffer: keep a copy across the growth.
  char* copy = static_cast<char*>(std::malloc(static_cast<std::size_t>(n) + 1));
  if (!copy) throw std::bad_alloc();
  std::memcpy(copy, text, static_cast<std::size_t>(n) + 1);
  const int length = old + n - count;
  Reserve(string, static_cast<std::uint32_t>(length));
  std::memmove(string->text + offset + n, string->text + offset + count,
               static_cast<std::size_t>(old - offset - count + 1));
  std::memcpy(string->text + offset, copy, static_cast<std::size_t>(n));
  std::free(copy);
  string->length = length;
}

void AppendFormatDynString(DynString* string, const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string text = zw::FormatV(format ? format : "", args);
  va_end(args);
  if (text.size() > 1023) text.resize(1023);
  AppendDynString(string, text.c_str());
}

void AssignFormatDynString(DynString* string, const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string text = zw::FormatV(format ? format : "", args);
  va_end(args);
  if (text.size() > 1023) text.resize(1023);
  AssignDynString(string, text.c_str());
}

namespace {

char* EntryText(TextPoolLink* entry) { return reinterpret_cast<char*>(entry + 1); }

TextPoolLink* NewEntry(std::size_t textBytes) {
  auto* e = static_cast<TextPoolLink*>(std::malloc(sizeof(TextPoolLink) + textBytes));
  if (!e) throw std::bad_alloc();
  EntryText(e)[0] = 0;
  return e;
}

char* Append(TextPool* pool, TextPoolLink* e) {
  e->previous = pool->previous;
  e->next = pool;
  pool->previous->next = e;
  pool->previous = e;
  return EntryText(e);
}

}  // namespace

TextPool* NewTextPool() {
  auto* pool = new TextPool;
  pool->next = pool;
  pool->previous = pool;
  return pool;
}

void DeleteTextPool(TextPool* pool) {
  if (!pool) return;
  FreeTextPool(pool);
  delete pool;
}

char* TextPoolConcatV(TextPool* pool, const char* first, va_list further) {
  std::size_t length = first ? std::strlen(first) : 0;
  va_list count;
  va_copy(count, further);
  for (const char* t = va_arg(count, const char*); t; t = va_arg(count, const char*)) length += std::strlen(t);
  va_end(count);
  TextPoolLink* e = NewEntry(length + 1);
  char* out = EntryText(e);
  std::size_t at = 0;
  if (first) {
    std::memcpy(out, first, std::strlen(first));
    at = std::strlen(first);
  }
  for (const char* t = va_arg(further, const char*); t; t = va_arg(further, const char*)) {
    const std::size_t n = std::strlen(t);
    std::memcpy(out + at, t, n);
    at += n;
  }
  out[at] = 0;
  return Append(pool, e);
}

char* TextPoolConcat(TextPool* pool, const char* first, ...) {
  va_list args;
  va_start(args, first);
  char* out = TextPoolConcatV(pool, first, args);
  va_end(args);
  return out;
}

char* TextPoolFormatV(TextPool* pool, const char* format, va_list args) {
  if (!format) format = "";
  const std::size_t room = std::strlen(format) + 255 + 1;
  TextPoolLink* e = NewEntry(room);
  std::string text = zw::FormatV(format, args);
  if (text.size() >= room) text.resize(room - 1);
  std::memcpy(EntryText(e), text.c_str(), text.size() + 1);
  return Append(pool, e);
}

char* TextPoolFormat(TextPool* pool, const char* format, ...) {
  va_list args;
  va_start(args, format);
  char* out = TextPoolFormatV(pool, format, args);
  va_end(args);
  return out;
}

void FreeTextPool(TextPool* pool) {
  if (!pool) return;
  TextPoolLink* e = pool->next;
  while (e != pool) {
    TextPoolLink* next = e->next;
    std::free(e);
    e = next;
  }
  pool->next = pool;
  pool->previous = pool;
}
