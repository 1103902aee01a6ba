#include "toolchain/bytereader.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "bytes.h"

namespace {

using tc::ieee::ByteReader;
using tc::ieee::MemorySource;
using tc::ieee::ReadError;
using tc::ieee::ReadFailure;

using tctest::bytes;

class StringSink : public tc::ieee::ByteSink {
 public:
  bool put(std::uint8_t b) override {
    if (refuse) return false;
    data.push_back(static_cast<char>(b));
    return true;
  }
  std::string data;
  bool refuse = false;
};

ReadFailure failureOf(const std::string& input, void (*read)(ByteReader&)) {
  MemorySource src(input);
  ByteReader r(&src);
  try {
    read(r);
  } catch (const ReadError& e) {
    return e.failure;
  }
  ADD_FAILURE() << "no failure";
  return ReadFailure::GiveBackOverflow;
}

TEST(ByteReader, Numbers) {
  struct {
    std::string input;
    std::uint32_t value;
  } cases[] = {
      {bytes({0x84, 0x00, 0x00, 0x01, 0x00}), 256},
      {bytes({0x80}), 0},
      {bytes({0x85, 0xAB, 0x12, 0x34, 0x56, 0x78}), 0x12345678},  // low 32 bits of 40
      {bytes({0x88, 1, 2, 3, 4, 5, 6, 7, 8}), 0x05060708},
      {bytes({0x81, 0x05}), 5},  // not the shortest form, still read
      {bytes({0x7F}), 0x7F},
  };
  for (const auto& c : cases) {
    MemorySource src(c.input);
    ByteReader r(&src);
    EXPECT_EQ(r.readNumber(), c.value);
    EXPECT_EQ(r.offset(), c.input.size());
  }
  EXPECT_EQ(failureOf(bytes({0x90}), [](ByteReader& r) { r.readNumber(); }), ReadFailure::BadNumber);
  EXPECT_EQ(failureOf(bytes({0xE1}), [](ByteReader& r) { r.readNumber(); }), ReadFailure::BadNumber);
  EXPECT_EQ(failureOf(bytes({0x83, 0x01}), [](ByteReader& r) { r.readNumber(); }), ReadFailure::EndOfData);
}

TEST(ByteReader, ReaderFormsTakeTheBracketLongNameLengthsAndOnlyFourByteNumbers) {
  struct {
    std::string input;
    std::uint32_t value;
    std::size_t used;
  } cases[] = {
      {bytes({0xBE, 0x82, 0x10, 0x00, 0xBF}), 0x1000, 5},
      {bytes({0xBE, 0x05, 0xE1}), 5, 2},  // closing byte missing: given back
      {bytes({0x84, 0, 0, 1, 0}), 256, 5},
  };
  for (const auto& c : cases) {
    MemorySource src(c.input);
    ByteReader r(&src);
    r.setReaderForms(true);
    EXPECT_EQ(r.readNumber(), c.value);
    EXPECT_EQ(r.offset(), c.used);
  }
  auto strict = [](ByteReader& r) {
    r.setReaderForms(true);
    r.readNumber();
  };
  EXPECT_EQ(failureOf(bytes({0x85, 0, 0, 0, 0, 1}), strict), ReadFailure::BadNumber);
  EXPECT_EQ(failureOf(bytes({0xBE}), strict), ReadFailure::EndOfData);
  EXPECT_EQ(failureOf(bytes({0xBE, 0x82, 0x10, 0x00, 0xBF}), [](ByteReader& r) { r.readNumber(); }),
            ReadFailure::BadNumber)
      << "the linker never takes the bracket";

  std::string in = bytes({0xBE, 0x07, 0xBF, 0x82, 0x00, 0x02, 'a', 'b', 0x81, 0x01, 'c'});
  MemorySource src(in);
  ByteReader r(&src);
  r.setReaderForms(true);
  EXPECT_EQ(r.readOptionalNumber(), 7u);
  EXPECT_EQ(r.readName(), "ab");
  std::string name;
  EXPECT_TRUE(r.readLongName(name));
  EXPECT_EQ(name, "c");
  EXPECT_EQ(failureOf(bytes({0x81, 0x01, 'c'}), [](ByteReader& rr) { rr.readName(); }), ReadFailure::BadNameLength);
  EXPECT_EQ(failureOf(bytes({0x84, 0x7F, 0xFF, 0xFF, 0xFF, 'x'}),
                      [](ByteReader& rr) {
                        rr.setReaderForms(true);
                        std::string out;
                        rr.readLongName(out);
                      }),
            ReadFailure::EndOfData)
      << "a false long length ends at the end of the data";
}

TEST(ByteReader, OptionalNumberGivesBackARecordCode) {
  std::string in = bytes({0x05, 0xE1});
  MemorySource src(in);
  ByteReader r(&src);
  EXPECT_EQ(r.readOptionalNumber(), 5u);
  EXPECT_EQ(r.readOptionalNumber(), std::nullopt);
  EXPECT_EQ(r.offset(), 1u) << "the offset is unchanged overall";
  EXPECT_EQ(r.readByte(), 0xE1);
  EXPECT_EQ(r.offset(), 2u);
  std::string in2 = bytes({0x80, 0x90});
  MemorySource src2(in2);
  ByteReader r2(&src2);
  EXPECT_EQ(r2.readOptionalNumber(), 0u) << "the empty number is present and 0";
  EXPECT_EQ(r2.readOptionalNumber(), std::nullopt);
}

TEST(ByteReader, Names) {
  std::string n256 = bytes({0xDF, 0x01, 0x00}) + std::string(256, 'q') +
                     "\x01"
                     "z";
  MemorySource src(n256);
  ByteReader r(&src);
  EXPECT_EQ(r.readName(), std::string(256, 'q'));
  EXPECT_EQ(r.readName(), "z");

  // Any D0-DF other than DE takes a two-byte length; DE a one-byte length.
  std::string other = bytes({0xD3, 0x00, 0x02}) + "ab" + bytes({0xDE, 0x03}) + "cde";
  MemorySource src2(other);
  ByteReader r2(&src2);
  EXPECT_EQ(r2.readName(), "ab");
  EXPECT_EQ(r2.readName(), "cde");

  EXPECT_EQ(failureOf(bytes({0x80}), [](ByteReader& r) { r.readName(); }), ReadFailure::BadNameLength);
  EXPECT_EQ(failureOf(bytes({0xE0}), [](ByteReader& r) { r.readName(); }), ReadFailure::BadNameLength);
  EXPECT_EQ(failureOf(bytes({0x05, 'a', 'b'}), [](ByteReader& r) { r.readName(); }), ReadFailure::EndOfData);
}

TEST(ByteReader, OverlongNameIsSkippedAndReadsEmpty) {
  for (std::size_t len : {std::size_t{1284}, std::size_t{1285}}) {
    std::string in;
    in += static_cast<char>(0xDF);
    in += static_cast<char>(len >> 8);
    in += static_cast<char>(len & 0xFF);
    in += std::string(len, 'w');
    in += '\x07';
    MemorySource src(in);
    ByteReader r(&src);
    std::string_view name = r.readName();
    EXPECT_EQ(name.size(), len == 1284 ? 1284u : 0u);
    EXPECT_EQ(r.readByte(), 7) << "the reader stands behind the name";
    // readLongName has no limit.
    MemorySource src2(in);
    ByteReader r2(&src2);
    std::string longName;
    EXPECT_TRUE(r2.readLongName(longName));
    EXPECT_EQ(longName.size(), len);
  }
}

TEST(ByteReader, OptionalCountedString) {
  std::string in = bytes({0x03, 'a', 'b', 'c', 0x81, 0x02, 'x', 'y', 0x80, 0xE1});
  MemorySource src(in);
  ByteReader r(&src);
  EXPECT_EQ(r.readOptionalCountedString(), "abc");
  EXPECT_EQ(r.readOptionalCountedString(), "xy");
  EXPECT_EQ(r.readOptionalCountedString(), "") << "an empty string is present";
  EXPECT_EQ(r.readOptionalCountedString(), std::nullopt);
  EXPECT_EQ(r.readByte(), 0xE1);
}

TEST(ByteReader, EndOfDataReportsTheOffset) {
  std::string in = bytes({0xE0, 0x05, 'D', 'V'});
  MemorySource src(in);
  ByteReader r(&src);
  r.readByte();
  try {
    r.readName();
    FAIL();
  } catch (const ReadError& e) {
    EXPECT_EQ(e.failure, ReadFailure::EndOfData);
    EXPECT_EQ(e.offset, 4u);
  }
}

TEST(ByteReader, CopiesEveryByteOnceWhileCopying) {
  std::string in = bytes({0xE0, 0xE5, 0x01, 0xED, 0x02, 0xAA, 0xBB, 0xE1});
  MemorySource src(in);
  StringSink sink;
  ByteReader r(&src);
  r.setSink(&sink);
  EXPECT_EQ(r.readByte(), 0xE0);  // before copying: not copied
  EXPECT_EQ(r.readByte(), 0xE5);
  r.setCopying(true);
  EXPECT_EQ(r.readNumber(), 1u);
  std::uint8_t code = r.readByte();
  r.giveBack(code);
  EXPECT_EQ(r.offset(), 3u);
  EXPECT_EQ(r.readByte(), 0xED) << "given back, read again";
  EXPECT_EQ(r.readNumber(), 2u);
  r.readByte();
  r.readByte();
  EXPECT_EQ(r.readByte(), 0xE1);
  EXPECT_EQ(sink.data, bytes({0x01, 0xED, 0x02, 0xAA, 0xBB, 0xE1})) << "0xED was not copied a second time";
  EXPECT_EQ(r.offset(), in.size());
}

// Takes the bytes read in place in runs.
class RunSink : public StringSink {
 public:
  bool write(const std::uint8_t* b, std::size_t n) override {
    if (refuse) return false;
    data.append(reinterpret_cast<const char*>(b), n);
    ++runs;
    return true;
  }
  bool takesRuns() const override { return true; }
  int runs = 0;
};

TEST(ByteReader, ASinkOfRunsGetsTheSameBytesInOrderAtEachFlush) {
  // Copying starts inside the window, a byte given back is not copied
  // twice, the copy's end and a put of the caller's own keep the order.
  std::string in = bytes({0xE0, 0xE5, 0x01, 0xED, 0x02, 0xAA, 0xBB, 0xE1, 0xF0});
  MemorySource src(in);
  RunSink sink;
  ByteReader r(&src);
  r.setSink(&sink);
  EXPECT_EQ(r.readByte(), 0xE0);
  r.setCopying(true);
  EXPECT_EQ(r.readByte(), 0xE5);
  EXPECT_EQ(r.readNumber(), 1u);
  std::uint8_t code = r.readByte();
  r.giveBack(code);
  EXPECT_EQ(r.readByte(), 0xED);
  r.flushCopy();
  EXPECT_EQ(sink.data, bytes({0xE5, 0x01, 0xED}));
  sink.put(0x99);
  EXPECT_EQ(r.readNumber(), 2u);
  r.readByte();
  r.readByte();
  EXPECT_EQ(r.readByte(), 0xE1);
  r.setCopying(false);
  EXPECT_EQ(r.readByte(), 0xF0);
  r.flushCopy();
  EXPECT_EQ(sink.data, bytes({0xE5, 0x01, 0xED, 0x99, 0x02, 0xAA, 0xBB, 0xE1}));
  EXPECT_EQ(sink.runs, 2);
  EXPECT_EQ(r.offset(), in.size());

  // A refused run fails at the next flush, also when a setter handed it over.
  MemorySource src2(in);
  RunSink refusing;
  refusing.refuse = true;
  ByteReader r2(&src2);
  r2.setSink(&refusing);
  r2.setCopying(true);
  r2.readByte();
  EXPECT_NO_THROW(r2.setCopying(false));
  try {
    r2.flushCopy();
    FAIL();
  } catch (const ReadError& e) {
    EXPECT_EQ(e.failure, ReadFailure::CopyFailed);
  }
}

TEST(ByteReader, AStreamReadInBlocksFollowsItsMoves) {
  // More than a block, a seek back announced to the reader, and a copy in
  // runs across block ends: the bytes are the stream's, once each.
  std::FILE* f = std::tmpfile();
  ASSERT_NE(f, nullptr);
  std::string in;
  for (std::size_t i = 0; i < 3 * tc::ieee::StdioBlockSource::kBlockSize + 17; ++i)
    in.push_back(static_cast<char>((i * 7) & 0x7F));
  std::fwrite(in.data(), 1, in.size(), f);
  std::rewind(f);
  tc::ieee::StdioBlockSource src(f);
  RunSink sink;
  ByteReader r(&src);
  r.setSink(&sink);
  r.readByte();
  r.setCopying(true);
  std::string read;
  for (std::size_t i = 1; i < in.size(); ++i) read.push_back(static_cast<char>(r.readByte()));
  EXPECT_THROW(r.readByte(), ReadError);
  r.flushCopy();
  EXPECT_EQ(sink.data, in.substr(1));
  EXPECT_EQ(read, in.substr(1));
  r.setCopying(false);
  std::fseek(f, 5, SEEK_SET);
  r.sourceMoved();
  r.setOffset(5);
  EXPECT_EQ(r.readByte(), static_cast<std::uint8_t>(in[5]));
  EXPECT_EQ(r.offset(), 6u);
  std::fclose(f);
}

TEST(ByteReader, NamesAcrossABlockEndReadWhole) {
  // A long name that begins in one block and ends in the next (taken in
  // place as far as the block goes), then a short one from the new block.
  std::FILE* f = std::tmpfile();
  ASSERT_NE(f, nullptr);
  const std::size_t before = tc::ieee::StdioBlockSource::kBlockSize - 100;
  std::string longName(300, 'x');
  for (std::size_t i = 0; i < longName.size(); ++i) longName[i] = static_cast<char>('a' + i % 26);
  std::string in(before, '\x01');
  in += bytes({0xD1, 0x01, 0x2C}) + longName;  // 300 characters
  in += bytes({0x05}) + "tail!";
  std::fwrite(in.data(), 1, in.size(), f);
  std::rewind(f);
  tc::ieee::StdioBlockSource src(f);
  ByteReader r(&src);
  for (std::size_t i = 0; i < before; ++i) r.readByte();
  std::string name;
  ASSERT_TRUE(r.readLongName(name));
  EXPECT_EQ(name, longName);
  EXPECT_EQ(r.readName(), "tail!");
  EXPECT_EQ(r.offset(), in.size());
  std::fclose(f);
}

TEST(ByteReader, CopyFailureAndGiveBackOverflowFail) {
  std::string in = bytes({1, 2, 3});
  MemorySource src(in);
  StringSink sink;
  sink.refuse = true;
  ByteReader r(&src);
  r.setSink(&sink);
  r.setCopying(true);
  try {
    r.readByte();
    FAIL();
  } catch (const ReadError& e) {
    EXPECT_EQ(e.failure, ReadFailure::CopyFailed);
  }
  ByteReader r2(nullptr);
  for (std::size_t i = 0; i < ByteReader::kGiveBackMax; ++i) r2.giveBack(static_cast<std::uint8_t>(i));
  EXPECT_THROW(r2.giveBack(99), ReadError);
  for (std::size_t i = ByteReader::kGiveBackMax; i-- > 0;) EXPECT_EQ(r2.readByte(), i) << "last in, first out";
}

TEST(ByteReader, SubclassReportsFailuresItsOwnWay) {
  struct Reporting : ByteReader {
    using ByteReader::ByteReader;
    [[noreturn]] void fail(ReadFailure f) override { throw std::string(f == ReadFailure::EndOfData ? "eof" : "?"); }
  };
  MemorySource src("");
  Reporting r(&src);
  try {
    r.readByte();
    FAIL();
  } catch (const std::string& s) {
    EXPECT_EQ(s, "eof");
  }
}

TEST(ByteReader, ReadsAStdioStream) {
  std::FILE* f = std::tmpfile();
  ASSERT_NE(f, nullptr);
  std::string in = bytes({0xE0, 0x05, 'D', 'V', 'o', 'r', 'n', 0x01, 'm'});
  std::fwrite(in.data(), 1, in.size(), f);
  std::rewind(f);
  tc::ieee::StdioSource src(f);
  ByteReader r(&src);
  EXPECT_EQ(r.readByte(), 0xE0);
  EXPECT_EQ(r.readName(), "DVorn");
  EXPECT_EQ(r.readName(), "m");
  EXPECT_THROW(r.readByte(), ReadError);
  std::fclose(f);
}

}  // namespace
