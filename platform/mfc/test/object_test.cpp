// Run-time classes, dynamic creation, and the exception macros.
#include <gtest/gtest.h>

#include "mfc/afxtls.h"
#include "mfc/afx.h"

namespace {

class CAnimal : public CObject {
  DECLARE_DYNAMIC(CAnimal)
};
IMPLEMENT_DYNAMIC(CAnimal, CObject)

class CDog : public CAnimal {
  DECLARE_DYNCREATE(CDog)
 protected:
  CDog() = default;  // creatable only through its class
};
IMPLEMENT_DYNCREATE(CDog, CAnimal)

class CCat : public CAnimal {
  DECLARE_SERIAL(CCat)
};
IMPLEMENT_SERIAL(CCat, CAnimal, 3)

TEST(MfcRuntimeClass, KindsNamesAndCreation) {
  CObject* dog = RUNTIME_CLASS(CDog)->CreateObject();
  ASSERT_NE(dog, nullptr);
  EXPECT_TRUE(dog->IsKindOf(RUNTIME_CLASS(CDog)));
  EXPECT_TRUE(dog->IsKindOf(RUNTIME_CLASS(CAnimal)));
  EXPECT_TRUE(dog->IsKindOf(RUNTIME_CLASS(CObject)));
  EXPECT_FALSE(dog->IsKindOf(RUNTIME_CLASS(CCat)));
  EXPECT_STREQ(dog->GetRuntimeClass()->m_lpszClassName, "CDog");
  EXPECT_FALSE(dog->IsSerializable());
  EXPECT_EQ(DYNAMIC_DOWNCAST(CCat, dog), nullptr);
  EXPECT_EQ(DYNAMIC_DOWNCAST(CAnimal, dog), dog);
  delete dog;

  EXPECT_EQ(RUNTIME_CLASS(CAnimal)->CreateObject(), nullptr);  // not creatable
  EXPECT_EQ(CRuntimeClass::FromName("CCat"), RUNTIME_CLASS(CCat));
  EXPECT_EQ(CRuntimeClass::FromName("CAnimal"), RUNTIME_CLASS(CAnimal));
  EXPECT_EQ(CRuntimeClass::FromName("NoSuchClass"), nullptr);
  CObject* cat = CRuntimeClass::CreateObject("CCat");
  ASSERT_NE(cat, nullptr);
  EXPECT_TRUE(cat->IsSerializable());
  EXPECT_EQ(cat->GetRuntimeClass()->m_wSchema, 3u);
  delete cat;
  EXPECT_TRUE(RUNTIME_CLASS(CStringArray)->IsDerivedFrom(RUNTIME_CLASS(CObject)));
  EXPECT_TRUE(RUNTIME_CLASS(CFileException)->IsDerivedFrom(RUNTIME_CLASS(CException)));
}

// Counts live exceptions so that the tests see when the macros free them.
int g_live = 0;
class CCountedException : public CException {
 public:
  CCountedException() { ++g_live; }
  ~CCountedException() override { --g_live; }
};

TEST(MfcExceptionMacros, CatchBlocksFreeTheirException) {
  g_live = 0;
  int caught = 0;
  TRY { throw new CCountedException; }
  CATCH(CFileException, e) {
    (void)e;
    caught = 1;
  }
  AND_CATCH(CException, e) {
    EXPECT_EQ(g_live, 1);
    e->Delete();  // inside the block: left to the block's end
    caught = 2;
  }
  END_CATCH
  EXPECT_EQ(caught, 2);
  EXPECT_EQ(g_live, 0);

  // THROW_LAST passes the same object on, still alive.
  CException* outer = nullptr;
  try {
    TRY { throw new CCountedException; }
    CATCH_ALL(e) { THROW_LAST(); }
    END_CATCH_ALL
  } catch (CException* e) {
    outer = e;
  }
  ASSERT_NE(outer, nullptr);
  EXPECT_EQ(g_live, 1);
  outer->Delete();
  EXPECT_EQ(g_live, 0);
}

TEST(MfcExceptionMacros, ThrowHelpersAndMessages) {
  try {
    AfxThrowFileException(CFileException::fileNotFound, ERROR_FILE_NOT_FOUND, "C:\\x.txt");
  } catch (CFileException* e) {
    EXPECT_EQ(e->m_cause, CFileException::fileNotFound);
    EXPECT_EQ(e->m_lOsError, ERROR_FILE_NOT_FOUND);
    char text[200];
    EXPECT_TRUE(e->GetErrorMessage(text, sizeof text));
    EXPECT_STREQ(text, "C:\\x.txt was not found.");
    EXPECT_TRUE(e->GetErrorMessage(text, 5));
    EXPECT_STREQ(text, "C:\\x");
    e->Delete();
  }
  // The memory exception is a static object: Delete leaves it alone.
  for (int i = 0; i < 2; ++i) {
    try {
      AfxThrowMemoryException();
    } catch (CMemoryException* e) {
      EXPECT_FALSE(e->m_bAutoDelete);
      e->Delete();
    }
  }
  struct Os {
    LONG err;
    int cause;
  };
  for (Os c : {Os{ERROR_PATH_NOT_FOUND, CFileException::badPath}, Os{ERROR_ACCESS_DENIED, CFileException::accessDenied},
               Os{ERROR_SHARING_VIOLATION, CFileException::sharingViolation},
               Os{ERROR_DISK_FULL, CFileException::diskFull}, Os{12345, CFileException::genericException}}) {
    EXPECT_EQ(CFileException::OsErrorToException(c.err), c.cause) << c.err;
  }
}

}  // namespace

namespace {

struct ProcessCounter : CNoTrackObject {
  int value = 0;
};

PROCESS_LOCAL(ProcessCounter, g_processCounter)

TEST(MfcProcessLocal, OneObjectPerProcessMadeOnFirstUse) {
  ProcessCounter* first = g_processCounter.GetData();
  ASSERT_NE(first, nullptr);
  ++g_processCounter->value;
  EXPECT_EQ(g_processCounter.GetData(), first);
  EXPECT_EQ(first->value, 1);
}

}  // namespace
