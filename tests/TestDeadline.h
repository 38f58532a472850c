// A deadline for every test of a test program: a test still running after it (a wait that
// never ends, or a loop in the code under test that never returns) is named on stderr and
// the program ends with a failure, well before ctest's own timeout stops it without a word.
// KESTREL2_TEST_DEADLINE sets the seconds (90 by default).
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

class CTestDeadline : public ::testing::EmptyTestEventListener {
public:
    explicit CTestDeadline(std::chrono::seconds limit) : m_limit(limit), m_watch([this] { Watch(); }) {}
    ~CTestDeadline() override {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_bStop = true;
        }
        m_wake.notify_one();
        m_watch.join();
    }
    CTestDeadline(const CTestDeadline&) = delete;
    CTestDeadline& operator=(const CTestDeadline&) = delete;

    void OnTestStart(const ::testing::TestInfo& test) override {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_strTest = std::string(test.test_suite_name()) + "." + test.name();
            m_end = std::chrono::steady_clock::now() + m_limit;
            m_bArmed = true;
        }
        m_wake.notify_one();
    }
    void OnTestEnd(const ::testing::TestInfo& /*test*/) override {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_bArmed = false;
    }

    // Adds a deadline to the tests of this program.
    static void AddToTests() {
        const char* text = std::getenv("KESTREL2_TEST_DEADLINE");
        const int seconds = text && std::atoi(text) > 0 ? std::atoi(text) : 90;
        ::testing::UnitTest::GetInstance()->listeners().Append(new CTestDeadline(std::chrono::seconds(seconds)));
    }

private:
    void Watch() {
        std::unique_lock<std::mutex> lock(m_mutex);
        while (!m_bStop) {
            if (!m_bArmed) {
                m_wake.wait(lock);
                continue;
            }
            const auto end = m_end;
            m_wake.wait_until(lock, end);
            if (m_bArmed && !m_bStop && m_end == end && std::chrono::steady_clock::now() >= end) {
                std::fprintf(stderr, "\n%s is still running after %lld s: stopped at its deadline (a wait that never ends, "
                                     "or a loop that never returns)\n",
                             m_strTest.c_str(), static_cast<long long>(m_limit.count()));
                std::fflush(stderr);
                std::_Exit(1);
            }
        }
    }

    const std::chrono::seconds m_limit;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::string m_strTest;
    std::chrono::steady_clock::time_point m_end;
    bool m_bArmed = false;
    bool m_bStop = false;
    std::thread m_watch;  // last: started once the members above exist
};
