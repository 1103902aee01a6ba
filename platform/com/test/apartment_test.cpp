// Apartments: initialisation modes per thread and what activation needs.
#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "com/comptr.h"
#include "com/objbase.h"
#include "com_test_util.h"
#include "comtest.h"

namespace {

using comtest::ComTest;
using zc::ComPtr;

TEST(ComApartment, InitialisationModesAndCounts) {
  // Each sequence runs on a fresh thread: {calls, expected answers}.
  struct Step {
    int call;  // 0 CoInitialize, 1 CoInitializeEx MTA, 2 CoUninitialize
    HRESULT want;
    zc::Apartment after;
  };
  using A = zc::Apartment;
  const std::vector<std::vector<Step>> sequences = {
      {{0, S_OK, A::SingleThreaded},
       {0, S_FALSE, A::SingleThreaded},
       {1, RPC_E_CHANGED_MODE, A::SingleThreaded},
       {2, S_OK, A::SingleThreaded},
       {2, S_OK, A::None}},
      {{1, S_OK, A::MultiThreaded},
       {0, RPC_E_CHANGED_MODE, A::MultiThreaded},
       {1, S_FALSE, A::MultiThreaded},
       {2, S_OK, A::MultiThreaded},
       {2, S_OK, A::None},
       {0, S_OK, A::SingleThreaded},
       {2, S_OK, A::None}},
      // An extra CoUninitialize is ignored.
      {{2, S_OK, A::None}, {1, S_OK, A::MultiThreaded}, {2, S_OK, A::None}, {2, S_OK, A::None}},
  };
  for (std::size_t i = 0; i < sequences.size(); ++i) {
    std::thread t([&, i] {
      for (std::size_t s = 0; s < sequences[i].size(); ++s) {
        const Step& step = sequences[i][s];
        HRESULT hr = S_OK;
        if (step.call == 0) hr = CoInitialize(nullptr);
        if (step.call == 1) hr = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
        if (step.call == 2) CoUninitialize();
        EXPECT_EQ(hr, step.want) << "sequence " << i << " step " << s;
        EXPECT_EQ(zc::CurrentApartment(), step.after) << "sequence " << i << " step " << s;
      }
    });
    t.join();
  }
  EXPECT_EQ(CoInitializeEx(reinterpret_cast<void*>(1), COINIT_MULTITHREADED), E_INVALIDARG);
  EXPECT_EQ(CoInitializeEx(nullptr, 0x100), E_INVALIDARG);
  EXPECT_EQ(zc::CurrentApartment(), zc::Apartment::None);
  EXPECT_EQ(OleInitialize(nullptr), S_OK);
  EXPECT_EQ(zc::CurrentApartment(), zc::Apartment::SingleThreaded);
  EXPECT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), RPC_E_CHANGED_MODE);
  OleUninitialize();
  EXPECT_EQ(zc::CurrentApartment(), zc::Apartment::None);
}

TEST_F(ComTest, ActivationNeedsAnApartmentOrTheImplicitMta) {
  ASSERT_EQ(Register(), S_OK);
  auto tryCreate = [] {
    HRESULT hr = E_UNEXPECTED;
    std::thread t([&] {
      ComPtr<ITestInner> p;
      hr = CoCreateInstance(CLSID_TestInner, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&p));
    });
    t.join();
    return hr;
  };
  // This thread is single-threaded; another thread without COM may not
  // activate...
  EXPECT_EQ(tryCreate(), CO_E_NOTINITIALIZED);

  // ...until some thread holds the multithreaded apartment.
  std::mutex m;
  std::condition_variable cv;
  bool ready = false, done = false;
  std::thread mta([&] {
    CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    std::unique_lock<std::mutex> lock(m);
    ready = true;
    cv.notify_all();
    cv.wait(lock, [&] { return done; });
    CoUninitialize();
  });
  {
    std::unique_lock<std::mutex> lock(m);
    cv.wait(lock, [&] { return ready; });
  }
  EXPECT_EQ(tryCreate(), S_OK);
  {
    std::lock_guard<std::mutex> lock(m);
    done = true;
  }
  cv.notify_all();
  mta.join();
  EXPECT_EQ(tryCreate(), CO_E_NOTINITIALIZED);
}

}  // namespace
