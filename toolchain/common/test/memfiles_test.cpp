#include "toolchain/memfiles.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr std::size_t kChunk = tc::MemFiles::kChunkSize;

TEST(MemFiles, EleventhOpenFailsAndRemovedSlotIsReused) {
  tc::MemFiles files;
  for (int i = 0; i < tc::MemFiles::kSlots; ++i) EXPECT_EQ(files.open("f" + std::to_string(i)), i);
  EXPECT_EQ(files.open("f10"), -1);
  EXPECT_EQ(files.streamOpen("f10"), nullptr);
  EXPECT_EQ(files.close(3), 0);
  EXPECT_EQ(files.close(3), 1);
  EXPECT_EQ(files.remove("f3"), 1);
  EXPECT_EQ(files.remove("nothing"), 0);
  EXPECT_EQ(files.chunkCount(3), 0u);
  EXPECT_EQ(files.open("again"), 3);
  EXPECT_EQ(files.chunkCount(3), 1u);
}

TEST(MemFiles, ReadsAtAndPastTheEnd) {
  tc::MemFiles files;
  int h = files.open("t");
  ASSERT_EQ(files.write(h, "abcdef", 6), 6);
  char buf[16] = {};
  EXPECT_EQ(files.read(h, buf, 4), 0);  // at the end
  EXPECT_EQ(files.seek(h, 6, 0), 6);    // to the size: allowed
  EXPECT_EQ(files.seek(h, 7, 0), -1);   // one further: refused, position kept
  EXPECT_EQ(files.seek(h, -1, 1), 5);
  EXPECT_EQ(files.seek(h, -6, 1), -1);
  EXPECT_EQ(files.seek(h, 2, 0), 2);
  EXPECT_EQ(files.read(h, buf, 16), 4);  // only what is left
  EXPECT_EQ(std::string(buf, 4), "cdef");
  EXPECT_EQ(files.read(99, buf, 1), -1);
  EXPECT_EQ(files.write(-1, buf, 1), -1);
}

TEST(MemFiles, WriteAcrossChunksAddsOnlyTheMissingOnes) {
  tc::MemFiles files;
  int h = files.open("big");
  std::vector<char> first(kChunk - 10, 'a');
  ASSERT_EQ(files.write(h, first.data(), first.size()), static_cast<long>(first.size()));
  EXPECT_EQ(files.chunkCount(h), 1u);
  // Starts inside the last chunk and ends three chunks later.
  std::vector<char> data(3 * kChunk, 0);
  for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>(i * 7);
  ASSERT_EQ(files.write(h, data.data(), data.size()), static_cast<long>(data.size()));
  EXPECT_EQ(files.chunkCount(h), 4u);
  EXPECT_EQ(files.size(h), static_cast<long>(first.size() + data.size()));
  ASSERT_EQ(files.seek(h, static_cast<long>(first.size()), 0), static_cast<long>(first.size()));
  std::vector<char> back(data.size());
  ASSERT_EQ(files.read(h, back.data(), back.size()), static_cast<long>(back.size()));
  EXPECT_EQ(back, data);
}

TEST(MemFiles, StreamsOverwriteInPlaceAndReopenKeepsChunks) {
  tc::MemFiles files;
  tc::MemFiles::Stream* s = files.streamOpen("ref");
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(files.streamWrite("12345678", 4, 2, s), 2u);
  EXPECT_EQ(files.streamSeek(s, 2, 0), 0);
  EXPECT_EQ(files.putChar('x', s), 'x');
  EXPECT_EQ(files.streamSeek(s, 0, 2), 0);  // the last byte
  EXPECT_EQ(files.putChar('y', s), 'y');    // overwrites it
  EXPECT_EQ(files.putChar('z', s), 'z');    // appends
  EXPECT_EQ(files.streamSeek(s, 20, 0), -1);
  EXPECT_EQ(files.streamSeek(s, 0, 0), 0);
  char buf[16] = {};
  EXPECT_EQ(files.streamRead(buf, 1, 16, s), 16u);
  EXPECT_EQ(std::string(buf, 9), "12x4567yz");
  EXPECT_EQ(files.streamRead(buf, 1, 1, s), 0u);
  EXPECT_EQ(files.streamClose(s), 0);
  EXPECT_EQ(files.chunkCount(0), 1u);  // kept until removed
}

}  // namespace
