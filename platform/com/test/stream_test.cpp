// Memory streams.
#include "com/stream.h"

#include <gtest/gtest.h>
#include <sys/file.h>

#include <string>

#include "com/comptr.h"
#include "com/objbase.h"

namespace {

using zc::ComPtr;

LARGE_INTEGER Li(LONGLONG v) {
  LARGE_INTEGER li;
  li.QuadPart = v;
  return li;
}
ULARGE_INTEGER Uli(ULONGLONG v) {
  ULARGE_INTEGER li;
  li.QuadPart = v;
  return li;
}
ULONGLONG Pos(IStream* s) {
  ULARGE_INTEGER p;
  EXPECT_EQ(s->Seek(Li(0), STREAM_SEEK_CUR, &p), S_OK);
  return p.QuadPart;
}
std::string ReadAll(IStream* s) {
  EXPECT_EQ(s->Seek(Li(0), STREAM_SEEK_SET, nullptr), S_OK);
  std::string out(64, '\0');
  ULONG n = 0;
  EXPECT_EQ(s->Read(out.data(), 64, &n), S_OK);
  out.resize(n);
  return out;
}

TEST(ComStream, ReadWriteSeekAndSize) {
  ComPtr<IStream> s;
  ASSERT_EQ(zc::CreateMemoryStream(&s), S_OK);
  ULONG n = 0;
  ASSERT_EQ(s->Write("Hello, world", 12, &n), S_OK);
  EXPECT_EQ(n, 12u);
  EXPECT_EQ(Pos(s.Get()), 12u);

  char buf[8] = {};
  ASSERT_EQ(s->Read(buf, 8, &n), S_OK);
  EXPECT_EQ(n, 0u) << "reading at the end answers S_OK and no bytes";

  struct {
    LONGLONG move;
    DWORD origin;
    HRESULT want;
    ULONGLONG pos;
  } seeks[] = {
      {7, STREAM_SEEK_SET, S_OK, 7},
      {-2, STREAM_SEEK_CUR, S_OK, 5},
      {-5, STREAM_SEEK_END, S_OK, 7},
      {-8, STREAM_SEEK_CUR, STG_E_INVALIDFUNCTION, 7},  // before the start: refused, position kept
      {0, 3, STG_E_INVALIDFUNCTION, 7},                 // unknown origin
      {20, STREAM_SEEK_SET, S_OK, 20},                  // past the end is allowed
  };
  for (const auto& sk : seeks) {
    ULARGE_INTEGER at = Uli(12345);
    EXPECT_EQ(s->Seek(Li(sk.move), sk.origin, &at), sk.want) << sk.move;
    EXPECT_EQ(Pos(s.Get()), sk.pos) << sk.move;
  }
  // A write past the end fills the gap with zeros.
  ASSERT_EQ(s->Write("!", 1, nullptr), S_OK);
  EXPECT_EQ(ReadAll(s.Get()), std::string("Hello, world\0\0\0\0\0\0\0\0!", 21));

  STATSTG st;
  ASSERT_EQ(s->Stat(&st, STATFLAG_NONAME), S_OK);
  EXPECT_EQ(st.type, static_cast<DWORD>(STGTY_STREAM));
  EXPECT_EQ(st.cbSize.QuadPart, 21u);
  EXPECT_EQ(st.pwcsName, nullptr);

  ASSERT_EQ(s->SetSize(Uli(5)), S_OK);
  EXPECT_EQ(ReadAll(s.Get()), "Hello");
  ASSERT_EQ(s->SetSize(Uli(7)), S_OK);
  EXPECT_EQ(ReadAll(s.Get()), std::string("Hello\0\0", 7));
  EXPECT_EQ(s->SetSize(Uli(0x100000000ull)), STG_E_MEDIUMFULL);
  EXPECT_EQ(s->LockRegion(Uli(0), Uli(1), LOCK_WRITE), STG_E_INVALIDFUNCTION);
  EXPECT_EQ(s->Commit(STGC_DEFAULT), S_OK);
  EXPECT_EQ(s->Read(nullptr, 1, nullptr), STG_E_INVALIDPOINTER);
}

// The lock types keep their values beside the system's file-lock flags,
// whichever header comes first.
TEST(ComStream, LockTypesKeepTheirValuesBesideTheSystemsFileLocks) {
  EXPECT_EQ(LOCK_WRITE, 1);
  EXPECT_EQ(LOCK_EXCLUSIVE, 2);
  EXPECT_EQ(LOCK_ONLYONCE, 4);
  EXPECT_EQ(LOCK_SH | LOCK_EX | LOCK_NB, 7);
}

TEST(ComStream, ClonesShareBytesNotPositions) {
  ComPtr<IStream> s;
  ASSERT_EQ(zc::CreateMemoryStream("abcdef", 6, &s), S_OK);
  EXPECT_EQ(Pos(s.Get()), 0u) << "a stream made from bytes starts at the beginning";
  ASSERT_EQ(s->Seek(Li(2), STREAM_SEEK_SET, nullptr), S_OK);
  ComPtr<IStream> c;
  ASSERT_EQ(s->Clone(&c), S_OK);
  EXPECT_EQ(Pos(c.Get()), 2u) << "a clone starts where its original stands";

  ASSERT_EQ(c->Write("XY", 2, nullptr), S_OK);
  EXPECT_EQ(Pos(c.Get()), 4u);
  EXPECT_EQ(Pos(s.Get()), 2u);
  EXPECT_EQ(ReadAll(s.Get()), "abXYef") << "the original sees the clone's write";

  // CopyTo moves both positions by the bytes copied.
  ComPtr<IStream> target;
  ASSERT_EQ(zc::CreateMemoryStream(&target), S_OK);
  ASSERT_EQ(s->Seek(Li(1), STREAM_SEEK_SET, nullptr), S_OK);
  ULARGE_INTEGER read, written;
  ASSERT_EQ(s->CopyTo(target.Get(), Uli(100), &read, &written), S_OK);
  EXPECT_EQ(read.QuadPart, 5u);
  EXPECT_EQ(written.QuadPart, 5u);
  EXPECT_EQ(Pos(s.Get()), 6u);
  EXPECT_EQ(ReadAll(target.Get()), "bXYef");
  // Copying into a clone of itself.
  ASSERT_EQ(s->Seek(Li(0), STREAM_SEEK_SET, nullptr), S_OK);
  ASSERT_EQ(c->Seek(Li(0), STREAM_SEEK_END, nullptr), S_OK);
  ASSERT_EQ(s->CopyTo(c.Get(), Uli(3), nullptr, nullptr), S_OK);
  EXPECT_EQ(ReadAll(s.Get()), "abXYefabX");

  s.Reset();
  EXPECT_EQ(ReadAll(c.Get()), "abXYefabX") << "the bytes live while a clone does";
}

TEST(ComStream, AnswersItsInterfaces) {
  ComPtr<IStream> s;
  ASSERT_EQ(zc::CreateMemoryStream(&s), S_OK);
  ComPtr<ISequentialStream> seq = s.As<ISequentialStream>();
  ASSERT_TRUE(seq);
  EXPECT_EQ(static_cast<ISequentialStream*>(s.Get()), seq.Get());
  EXPECT_EQ(zc::CreateMemoryStream(nullptr, 3, &s), E_INVALIDARG);
  EXPECT_EQ(zc::CreateMemoryStream(nullptr), E_INVALIDARG);
}

}  // namespace
