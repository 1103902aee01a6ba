// The retries of a group change refused for want of event resources.
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "dbgwin/eventeditor.h"

namespace {

using dbgwin::ResourceRetry;

struct RetryCase {
  ResourceRetry kind;
  std::vector<HRESULT> answers;  // of the call, in order
  bool mayHelp;
  std::vector<bool> released;  // the user's answers to the release dialog, in order
  std::string log;             // calls "c", release dialogs "r", reports "!"
  HRESULT hr;
  bool stop;
};

constexpr HRESULT kShort = static_cast<HRESULT>(0x80049103);  // a server code
constexpr HRESULT kOther = E_INVALIDARG;

class Retry : public ::testing::TestWithParam<RetryCase> {};

TEST_P(Retry, TriesAgainAsItsKindSays) {
  const RetryCase c = GetParam();
  std::deque<HRESULT> answers(c.answers.begin(), c.answers.end());
  std::deque<bool> released(c.released.begin(), c.released.end());
  std::string log;
  dbgwin::ResourceRetrySteps steps;
  steps.call = [&] {
    log += "c";
    const HRESULT hr = answers.empty() ? S_OK : answers.front();
    if (!answers.empty()) answers.pop_front();
    return hr;
  };
  steps.releaseMayHelp = [&] { return c.mayHelp; };
  steps.userReleased = [&] {
    log += "r";
    const bool freed = !released.empty() && released.front();
    if (!released.empty()) released.pop_front();
    return freed;
  };
  steps.report = [&](HRESULT) { log += "!"; };
  steps.isServerCode = [](HRESULT hr) { return hr == kShort; };
  const dbgwin::ResourceRetryResult r = dbgwin::RetryWithRelease(c.kind, steps);
  EXPECT_EQ(c.log, log);
  EXPECT_EQ(c.hr, r.hr);
  EXPECT_EQ(c.stop, r.stop);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, Retry,
    ::testing::Values(
        // Kind 1: any answer but S_OK (S_FALSE too) is tried once more after a release.
        RetryCase{ResourceRetry::Once, {S_OK}, true, {}, "c", S_OK, false},
        RetryCase{ResourceRetry::Once, {S_FALSE, S_OK}, true, {true}, "crc", S_OK, false},
        RetryCase{ResourceRetry::Once, {kShort, kShort}, true, {true}, "crc!", kShort, false},
        RetryCase{ResourceRetry::Once, {kShort}, true, {false}, "cr!", kShort, false},
        RetryCase{ResourceRetry::Once, {kShort}, false, {}, "c!", kShort, false},
        // Kind 2: skipped without a message when releasing cannot help; a
        // remaining error is reported and ends the loop.
        RetryCase{ResourceRetry::SkipOrOnce, {kShort}, false, {}, "c", kShort, false},
        RetryCase{ResourceRetry::SkipOrOnce, {kShort, S_OK}, true, {true}, "crc", S_OK, false},
        RetryCase{ResourceRetry::SkipOrOnce, {kShort, kShort}, true, {true}, "crc!", kShort, true},
        RetryCase{ResourceRetry::SkipOrOnce, {kShort}, true, {false}, "cr!", kShort, true},
        // Kind 3: reported first; only a server code is repeated, while the user frees.
        RetryCase{ResourceRetry::ReportThenWhile, {kOther}, true, {true}, "c!", kOther, false},
        RetryCase{ResourceRetry::ReportThenWhile, {kShort, kShort, S_OK}, true, {true, true}, "c!rcrc", S_OK, false},
        RetryCase{ResourceRetry::ReportThenWhile, {kShort, kShort}, true, {true, false}, "c!rcr", kShort, false},
        RetryCase{ResourceRetry::ReportThenWhile, {kShort}, false, {}, "c!", kShort, false}));

}  // namespace
