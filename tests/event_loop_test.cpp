// Timers of the headless event loop, on the clock the test moves, and the set of timers
// that ends with its holder.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/TimerSet.h"
#include "platform/headless/HeadlessEventLoop.h"

namespace {

TEST(HeadlessTimers, RunAtTheirDueTimeInOrderOnTheTestsClock) {
    CHeadlessEventLoop loop;
    std::string ran;
    loop.StartTimer(30, false, [&] { ran += "b@" + std::to_string(loop.NowMs()) + " "; });
    loop.StartTimer(10, false, [&] { ran += "a@" + std::to_string(loop.NowMs()) + " "; });
    const int tick = loop.StartTimer(25, true, [&] { ran += "t@" + std::to_string(loop.NowMs()) + " "; });
    loop.StartTimer(30, false, [&] { ran += "c@" + std::to_string(loop.NowMs()) + " "; });
    loop.Pump();
    EXPECT_EQ(ran, "");  // the clock stands still
    EXPECT_EQ(loop.AdvanceClock(9), 0);
    EXPECT_EQ(loop.AdvanceClock(41), 5);
    EXPECT_EQ(ran, "a@10 t@25 b@30 c@30 t@50 ");
    EXPECT_EQ(loop.NowMs(), 50);
    loop.CancelTimer(tick);
    EXPECT_EQ(loop.AdvanceClock(1000), 0);
    EXPECT_FALSE(loop.HasTimers());
}

TEST(HeadlessTimers, ATaskMayCancelItselfOrStartAnotherThatFallsDueOnTheWay) {
    CHeadlessEventLoop loop;
    int ticks = 0;
    int later = 0;
    int id = 0;
    id = loop.StartTimer(10, true, [&] {
        if (++ticks == 3) loop.CancelTimer(id);
        if (ticks == 1) loop.StartTimer(5, false, [&] { later = static_cast<int>(loop.NowMs()); });
    });
    loop.AdvanceClock(100);
    EXPECT_EQ(ticks, 3);
    EXPECT_EQ(later, 15);
    // A timer due now runs at the next pump; spent ids and 0 are ignored.
    int now = 0;
    loop.StartTimer(0, false, [&] { ++now; });
    loop.CancelTimer(id);
    loop.CancelTimer(0);
    EXPECT_EQ(loop.Pump(), 1);
    EXPECT_EQ(now, 1);
}

TEST(TimerSet, CancelsWhatIsStillWaitingWhenItEnds) {
    CHeadlessEventLoop loop;
    int ran = 0;
    {
        CTimerSet timers(loop);
        const int once = timers.Once(10, [&] { ++ran; });
        timers.Once(20, [&] { ran += 10; });
        timers.Repeat(5, [&] { ran += 100; });
        loop.AdvanceClock(10);
        EXPECT_FALSE(timers.IsPending(once));  // forgotten once run
        EXPECT_EQ(ran, 201);
    }
    EXPECT_FALSE(loop.HasTimers());
    loop.AdvanceClock(100);
    EXPECT_EQ(ran, 201);
}

}  // namespace
