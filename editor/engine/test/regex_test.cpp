// OERegExp: the engine's own compiler, matcher and replacement builder.
#include "engine/regex.h"

#include <gtest/gtest.h>
#include <pthread.h>

#include <memory>
#include <string>

namespace {

// Each pattern goes to a new object, so a refusal cannot come from the pattern before it. Refusal
// is a null return, and Match then gives -1 for whatever subject it gets.
TEST(RegexCompile, RefusesMalformedPatterns) {
  // Repeating something that may be empty is refused, as in "(a*)*" and "()+", and so is a
  // repetition with nothing before it. Ten groups are one too many; the nine in the next test
  // compile. "[a-\xC0]" counts as reversed because bytes compare as signed: 0xC0 is -64, below 'a'
  // at 97.
  const char* refused[] = {
      "a**", "(a*)*", "*a",  "a(", "a)",  "[z-a]", "[abc", "abc\\",    "(a)(b)(c)(d)(e)(f)(g)(h)(i)(j)",
      "()+", "^*",    "a+?", "+",  "x|?", "((a)",  "a))",  "[a-\xC0]",
  };
  for (const char* pattern : refused) {
    OERegExp re;
    EXPECT_EQ(re.Compile(pattern), nullptr) << pattern;
    EXPECT_EQ(re.Match("anything"), -1) << pattern;
  }
  OERegExp re;
  EXPECT_EQ(re.Compile(nullptr), nullptr);
}

TEST(RegexCompile, AcceptsEdgeForms) {
  // These sit just inside the limits of the refused list: "()?" passes where "()+" does not, and
  // "[\xC0-a]" is an ascending range once 0xC0 is read as -64. A ']' placed first in a set is a
  // member, and braces are plain text.
  const char* accepted[] = {"a|",  "()", "(a|)b",    "",    "(a)(b)(c)(d)(e)(f)(g)(h)(i)",
                            "()?", "^?", "[\xC0-a]", "[]]", "a{2}"};
  for (const char* pattern : accepted) {
    OERegExp re;
    EXPECT_EQ(re.Compile(pattern), &re) << pattern;
  }
}

TEST(RegexCompile, AFailedCompileLeavesNothingToMatch) {
  OERegExp re;
  ASSERT_NE(re.Compile("abc"), nullptr);
  // This match has to succeed first: it shows that the -1 and the length of 0 below come from the
  // failed compile, which drops both the old program and the old result of 3 bytes.
  ASSERT_EQ(re.Match("xabc"), 1);
  EXPECT_EQ(re.Compile("a**"), nullptr);
  EXPECT_EQ(re.Match("xabc"), -1);
  EXPECT_EQ(re.MatchLength(), 0);
}

// Walks the compiled nodes of "abc*". The literal run must give up its last byte, leaving "ab"
// followed by a STAR over "c"; otherwise the star would repeat all of "abc".
TEST(RegexCompile, RepetitionAfterARunAppliesToItsLastByte) {
  OERegExp re;
  ASSERT_NE(re.Compile("abc*"), nullptr);
  const char* branch = re.program;
  ASSERT_EQ(OERegExp::NodeOpcode(branch), OERegExp::BRANCH);
  // A branch's operand is itself the first node of that alternative, while the operand of an
  // EXACTLY node is its NUL-terminated text.
  const char* exact = OERegExp::NodeOperand(branch);
  ASSERT_EQ(OERegExp::NodeOpcode(exact), OERegExp::EXACTLY);
  EXPECT_STREQ(OERegExp::NodeOperand(exact), "ab");
  const char* star = OERegExp::NextNode(exact);
  ASSERT_NE(star, nullptr);
  ASSERT_EQ(OERegExp::NodeOpcode(star), OERegExp::STAR);
  const char* repeated = OERegExp::NodeOperand(star);
  EXPECT_EQ(OERegExp::NodeOpcode(repeated), OERegExp::EXACTLY);
  EXPECT_STREQ(OERegExp::NodeOperand(repeated), "c");
  EXPECT_EQ(OERegExp::NodeOpcode(OERegExp::NextNode(star)), OERegExp::END);
  EXPECT_EQ(re.firstByte, 'a');
  // Zero repetitions of "c" are enough, so "abd" matches with just "ab", length 2.
  EXPECT_EQ(re.Match("abd"), 0);
  EXPECT_EQ(re.MatchLength(), 2);
}

struct MatchCase {
  const char* pattern;
  const char* subject;
  // Byte offset of the match in the subject; with -1 the remaining fields of the row are not
  // checked.
  int offset;
  int length;
  int group1Start;  // -1: group 1 unset
  // One past the group's last byte, so an empty group has equal bounds, as "(a|)b" on "b" gives 0
  // and 0.
  int group1End;
};

TEST(RegexMatch, Table) {
  // A repeated group reports its last round: "a(b|c)+d" on "xabcbd" takes b, c, b at 2, 3 and 4,
  // so group 1 spans 4 to 5. "\\d" is a literal 'd' and not a digit class, and '.' also matches a
  // newline.
  const MatchCase cases[] = {
      {"[]a]", "x]", 1, 1, -1, -1},       {"[]a]", "xa", 1, 1, -1, -1},
      {"[a-]", "x-", 1, 1, -1, -1},       {"[a-]", "xa", 1, 1, -1, -1},
      {"[^-]", "--a", 2, 1, -1, -1},      {"[^-]", "--", -1, 0, -1, -1},
      {"[\xC0-a]", "zb0", 2, 1, -1, -1},  // signed range: 0xC0 .. 'a' holds digits
      {"\\d", "1d", 1, 1, -1, -1},        {"a{2}", "aa{2}", 1, 4, -1, -1},
      {"a.c", "a\nc", 0, 3, -1, -1},      {"(a)*", "aaa", 0, 3, 2, 3},
      {"x*", "yyy", 0, 0, -1, -1},        {"$", "abc", 3, 0, -1, -1},
      {"^ab", "ab", 0, 2, -1, -1},        {"^ab", "xab", -1, 0, -1, -1},
      {"a|b", "cb", 1, 1, -1, -1},        {"(b)c", "abcd", 1, 2, 1, 2},
      {"a(b|c)+d", "xabcbd", 1, 5, 4, 5}, {"w(a|b)*z", "wababz", 0, 6, 4, 5},
      {"(ab)+c", "xababc", 1, 5, 3, 5},   {"(a|)b", "b", 0, 1, 0, 0},
      {"x*abc", "xxab", -1, 0, -1, -1},  // the literal every match holds is missing
      {"x*abc", "xxabc", 0, 5, -1, -1},   {"a+b", "caaab", 1, 4, -1, -1},
      {"ab?c", "xac", 1, 2, -1, -1},      {"a[bc]*d", "abcbcd", 0, 6, -1, -1},
      {"a[^x]+z", "a12z", 0, 4, -1, -1},
  };
  for (const MatchCase& c : cases) {
    OERegExp re;
    ASSERT_NE(re.Compile(c.pattern), nullptr) << c.pattern;
    EXPECT_EQ(re.Match(c.subject), c.offset) << c.pattern << " on " << c.subject;
    if (c.offset < 0) continue;
    EXPECT_EQ(re.MatchLength(), c.length) << c.pattern;
    EXPECT_EQ(std::string(re.matchText), std::string(c.subject + c.offset, static_cast<size_t>(c.length)));
    if (c.group1Start < 0) {
      EXPECT_EQ(re.groupStart[1], nullptr) << c.pattern;
    } else {
      // Group pointers point into the subject itself, so subtracting its start gives an offset.
      // That needs a non-null pointer, hence the assertion first.
      ASSERT_NE(re.groupStart[1], nullptr) << c.pattern;
      EXPECT_EQ(re.groupStart[1] - c.subject, c.group1Start) << c.pattern;
      EXPECT_EQ(re.groupEnd[1] - c.subject, c.group1End) << c.pattern;
    }
  }
}

TEST(RegexMatch, NullSubjectAndUncompiledObject) {
  OERegExp fresh;
  EXPECT_EQ(fresh.Match("abc"), -1);
  OERegExp re;
  ASSERT_NE(re.Compile("a"), nullptr);
  // The pattern compiled, so here the null subject alone causes the -1.
  EXPECT_EQ(re.Match(nullptr), -1);
}

TEST(RegexReplace, InsertsMatchAndGroups) {
  OERegExp re;
  ASSERT_NE(re.Compile("(b)c"), nullptr);
  EXPECT_EQ(re.BuildReplacement("x"), nullptr);  // nothing matched yet
  // All models below are filled from this one match, "bc" with group 1 = "b". '&' and "\\0" insert
  // the whole match, "\\&" a plain '&'; an unknown escape such as "\\q" and a final backslash stay
  // as written.
  ASSERT_EQ(re.Match("abcd"), 1);
  struct {
    const char* model;
    const char* result;
  } cases[] = {
      {"[&] \\1 \\\\ \\q", "[bc] b \\ \\q"},
      {"\\&-\\0-\\2", "&-bc-"},  // group 2 is unset
      {"tail\\", "tail\\"},
      {"", ""},
  };
  for (const auto& c : cases) {
    // The caller owns the returned array and releases it with delete[]. An empty model still
    // yields an allocated empty string; only a null model gives null here.
    std::unique_ptr<char[]> out(re.BuildReplacement(c.model));
    ASSERT_NE(out, nullptr) << c.model;
    EXPECT_STREQ(out.get(), c.result) << c.model;
  }
  EXPECT_EQ(re.BuildReplacement(nullptr), nullptr);
}

// Runs a match on a thread with a known stack so that the result does not
// depend on the build's frame sizes.
int MatchOnThread(const char* pattern, const std::string& subject, int* length) {
  // pthread passes a single pointer, so arguments and results share this struct. The offset starts
  // at -2 to tell a pattern that did not compile from a match that was not found (-1).
  struct Job {
    const char* pattern;
    const std::string* subject;
    int offset;
    int length;
  } job{pattern, &subject, -2, 0};
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setstacksize(&attr, size_t{64} << 20);
  pthread_t thread;
  auto run = [](void* arg) -> void* {
    auto* j = static_cast<Job*>(arg);
    OERegExp re;
    if (re.Compile(j->pattern) != nullptr) {
      j->offset = re.Match(j->subject->c_str());
      j->length = re.MatchLength();
    }
    return nullptr;
  };
  EXPECT_EQ(pthread_create(&thread, &attr, run, &job), 0);
  // The thread reads the caller's subject and writes into job on this stack frame, so it must have
  // ended before the results are read or the function returns.
  pthread_join(thread, nullptr);
  pthread_attr_destroy(&attr);
  *length = job.length;
  return job.offset;
}

TEST(RegexMatch, LongSubjectsNeverOverflowTheStack) {
  int length = 0;
  // A full editor line matches completely.
  EXPECT_EQ(MatchOnThread("(a)*b", std::string(16384, 'a') + "b", &length), 0);
  EXPECT_EQ(length, 16385);
  // Far beyond what the stack holds: reported as no match, not a crash
  // and not a shorter match.
  EXPECT_EQ(MatchOnThread("(a)*b", std::string(2000000, 'a') + "b", &length), -1);
  EXPECT_EQ(length, 0);
}

}  // namespace

namespace {

// Nested repetitions backtrack exponentially on a subject without a match;
// the search still ends at once with the right answer, also when the match
// lies behind a long run that fails, while ordinary patterns on a full
// editor line still find their match.
TEST(RegexMatch, ExponentialBacktrackingEndsWithTheRightAnswer) {
  OERegExp re;
  // A run of 60 'a' can be split among the three groups in a huge number of ways, and without a
  // final 'b' or 'c' each of them fails.
  ASSERT_NE(re.Compile("(a|aa)*(a|aa)*(a|aa)*[bc]"), nullptr);
  EXPECT_EQ(re.Match(std::string(60, 'a').c_str()), -1);
  EXPECT_EQ(re.MatchLength(), 0);
  EXPECT_EQ(re.Match((std::string(60, 'a') + "c").c_str()), 0);
  EXPECT_EQ(re.MatchLength(), 61);
  // The 'x' at offset 400 defeats every start before it, so the match begins at 401 and takes 300
  // 'a' plus the 'b'.
  const std::string late = std::string(400, 'a') + "x" + std::string(300, 'a') + "b";
  EXPECT_EQ(re.Match(late.c_str()), 401);
  EXPECT_EQ(re.MatchLength(), 301);

  OERegExp nested;
  ASSERT_NE(nested.Compile("((a|b)*c|(a|b)*d)*e"), nullptr);
  // The first round must scan 2000 'a', fail on 'c' and switch to the alternative ending in 'd';
  // the second takes the 'b' run and 'c', leaving 'e' for the end.
  const std::string runs = std::string(2000, 'a') + "d" + std::string(2000, 'b') + "ce";
  EXPECT_EQ(nested.Match(runs.c_str()), 0);
  EXPECT_EQ(nested.MatchLength(), static_cast<int>(runs.size()));

  OERegExp greedy;
  ASSERT_NE(greedy.Compile("a.*x"), nullptr);
  // ".*" first runs to the end of the line and must then give back one byte for the final 'x'.
  const std::string line = std::string(16000, 'a') + "x";
  EXPECT_EQ(greedy.Match(line.c_str()), 0);
  EXPECT_EQ(greedy.MatchLength(), 16001);
}

}  // namespace
