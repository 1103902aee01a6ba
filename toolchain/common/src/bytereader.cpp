#include "toolchain/bytereader.h"

#include <algorithm>
#include <cstring>

namespace tc::ieee {

ByteSource::~ByteSource() = default;
ByteSink::~ByteSink() = default;

bool ByteSink::write(const std::uint8_t* bytes, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i)
    if (!put(bytes[i])) return false;
  return true;
}

int StdioBlockSource::get() {
  if (next_ != end_) return *next_++;
  if (!f_) return -1;
  if (!block_) block_.reset(new char[kBlockSize]);
  const std::size_t got = fread_unlocked(block_.get(), 1, kBlockSize, f_);
  if (got == 0) return -1;
  next_ = reinterpret_cast<const std::uint8_t*>(block_.get());
  end_ = next_ + got;
  return *next_++;
}
ByteReader::~ByteReader() = default;

namespace {
const char* failureText(ReadFailure f) {
  switch (f) {
    case ReadFailure::EndOfData:
      return "unexpected end of module";
    case ReadFailure::BadNumber:
      return "malformed number";
    case ReadFailure::BadNameLength:
      return "malformed name length";
    case ReadFailure::CopyFailed:
      return "copy failed";
    case ReadFailure::GiveBackOverflow:
      return "too many bytes given back";
  }
  return "read failure";
}
}  // namespace

ReadError::ReadError(ReadFailure f, std::uint32_t off) : std::runtime_error(failureText(f)), failure(f), offset(off) {}

void ByteReader::fail(ReadFailure failure) { throw ReadError(failure, offset_); }

void ByteReader::raise(ReadFailure failure) {
  fail(failure);
  throw ReadError(failure, offset_);  // for a fail() that returned after all
}

void ByteReader::flushRun() {
  const std::uint8_t* from = copyFrom_;
  copyFrom_ = source_->next_;
  if (sink_ && from && !sink_->write(from, static_cast<std::size_t>(source_->next_ - from))) copyRefused_ = true;
}

std::uint8_t ByteReader::readByteSlow() {
  if (held_ > 0) {
    ++offset_;
    return held_bytes_[--held_];
  }
  int c = -1;
  if (source_) {
    if (source_->next_ != source_->end_) {
      c = *source_->next_++;  // not copying in runs: put below
    } else {
      // The window is used up: its run goes to the sink before a new one
      // (the byte get() takes is put below).
      flushCopy();
      c = source_->get();
      copyFrom_ = source_->next_;
    }
  }
  if (c < 0) raise(ReadFailure::EndOfData);
  ++offset_;
  auto b = static_cast<std::uint8_t>(c);
  if (copying_ && sink_ && !sink_->put(b)) raise(ReadFailure::CopyFailed);
  return b;
}

std::uint32_t ByteReader::readNumberAfter(std::uint8_t first) {
  const bool bracket = readerForms_ && first == 0xBE;
  if (bracket) first = readByte();
  if (first < 0x80) {
    if (bracket) closeBracket();
    return first;
  }
  if (first > (readerForms_ ? 0x84 : 0x8F)) raise(ReadFailure::BadNumber);
  std::uint32_t v = 0;
  for (unsigned n = first - 0x80u; n > 0; --n) v = (v << 8) | readByte();
  if (bracket) closeBracket();
  return v;
}

void ByteReader::closeBracket() {
  const std::uint8_t b = readByte();
  if (b != 0xBF) giveBack(b);
}

std::optional<std::uint32_t> ByteReader::readOptionalNumber() {
  std::uint8_t first = readByte();
  if (first > 0x8F && !(readerForms_ && first == 0xBE)) {
    giveBack(first);
    return std::nullopt;
  }
  return readNumberAfter(first);
}

std::size_t ByteReader::readNameLength() {
  std::uint8_t first = readByte();
  if (first < 0x80) return first;
  if (readerForms_ && first <= 0x84) {
    std::size_t n = 0;
    for (unsigned k = first - 0x80u; k > 0; --k) n = (n << 8) | readByte();
    return n;
  }
  if (first == 0xDE) return readByte();
  if (first >= 0xD0 && first <= 0xDF) {
    std::size_t high = readByte();
    return (high << 8) | readByte();
  }
  raise(ReadFailure::BadNameLength);
}

std::size_t ByteReader::takeInPlace(char* out, std::size_t n) {
  ByteSource* s = source_;
  if (held_ != 0 || (copying_ && !runs_) || !s) return 0;
  const std::size_t take = std::min(n, s->windowed());
  if (out && take) std::memcpy(out, s->next_, take);
  s->next_ += take;
  offset_ += static_cast<std::uint32_t>(take);
  return take;
}

void ByteReader::readBytesSlow(std::uint8_t* out, std::size_t n) {
  std::size_t i = takeInPlace(reinterpret_cast<char*>(out), n);
  for (; i < n; ++i) {
    const std::uint8_t b = readByte();
    if (out) out[i] = b;
  }
}

std::string_view ByteReader::readCharacters(std::size_t n) {
  if (n > kNameMax) {
    for (std::size_t i = takeInPlace(nullptr, n); i < n; ++i) readByte();
    nameLength_ = 0;
  } else {
    for (std::size_t i = takeInPlace(name_, n); i < n; ++i) name_[i] = static_cast<char>(readByte());
    nameLength_ = n;
  }
  name_[nameLength_] = 0;
  return nameBuffer();
}

std::string_view ByteReader::readName() { return readCharacters(readNameLength()); }

bool ByteReader::readLongName(std::string& out) {
  std::size_t n = readNameLength();
  out.clear();
  if (n == 0) return false;
  out.reserve(n < kNameMax ? n : kNameMax);  // a false length ends at the end of the data
  const std::size_t window = source_ ? std::min(n, source_->windowed()) : 0;
  out.resize(window);
  std::size_t i = takeInPlace(out.data(), window);
  out.resize(i);
  for (; i < n; ++i) out.push_back(static_cast<char>(readByte()));
  return true;
}

std::optional<std::string_view> ByteReader::readOptionalCountedString() {
  std::uint8_t first = readByte();
  if (first > 0x8F) {
    giveBack(first);
    return std::nullopt;
  }
  return readCharacters(readNumberAfter(first));
}

}  // namespace tc::ieee
