// The message rules of the reporter.
#include "messages.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

std::string contents(std::FILE* f) {
  std::string text;
  std::rewind(f);
  char buf[1024];
  std::size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) text.append(buf, n);
  return text;
}

TEST(QrprepReporter, TwoMessagesPerLineButEveryErrorLineCounts) {
  std::FILE* err = std::tmpfile();
  qrprep::Reporter r(err);
  r.beginLine();
  r.setPosition("a.app", 7);
  r.warning(503, "F");
  r.warning(503, "G");  // the same number again: dropped
  r.warning(510);
  r.error(202);  // a third message: not shown, yet the line has an error
  EXPECT_EQ(r.errorCount(), 1);
  r.beginLine();
  r.setPosition("a.app", 8);
  r.error(200);
  r.error(201);  // a second error of one line counts once
  EXPECT_EQ(r.errorCount(), 2);
  EXPECT_EQ(contents(err),
            "a.app 7: QRPREP-Warning-503: Illegal macro call F , mismatched number of paramters\n"
            "a.app 7: QRPREP-Warning-510: Unexpected character after directive, ignored\n"
            "a.app 8: QRPREP-Error-200: Attempt to divide by zero\n"
            "a.app 8: QRPREP-Error-201: Attempt to remaind by zero\n");
  std::fclose(err);
}

TEST(QrprepReporter, FatalIsAlwaysShownWithThreeDigits) {
  std::FILE* err = std::tmpfile();
  qrprep::Reporter r(err);
  r.beginLine();
  r.setPosition("a.app", 1);
  r.error(202);
  r.error(204, "!");
  EXPECT_THROW(r.fatal(20, "b.h"), qrprep::FatalStop);
  r.clearPosition();
  EXPECT_THROW(r.fatal(101), qrprep::FatalStop);
  EXPECT_EQ(contents(err),
            "a.app 1: QRPREP-Error-202: syntax error\n"
            "a.app 1: QRPREP-Error-204: Illegal character ! in #if\n"
            "a.app 1: QRPREP-Fatal-020: Can't open : b.h\n"
            "QRPREP-Fatal-101: Illegal file specification\n");
  std::fclose(err);
}

}  // namespace
