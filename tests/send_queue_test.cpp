// The send queue on a scripted stream: each call of the stream's send takes what the script
// says it has room for (a count, 0 for no room, -1 for a failure). The rows check what the
// stream got, in order, what the queue says and what still waits.
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "net/SendQueue.h"

namespace {

// A stream that takes as much as the next entry of its script allows; past the script it
// has no room. A queue that keeps calling a stream without room would never return, so
// the stream stops it after a bound with a failure of the test.
class CScriptedStream {
public:
    static constexpr int kMaxCalls = 1000;

    void Allow(std::vector<int> room) { m_room.assign(room.begin(), room.end()); }
    CSendQueue::SendFn Fn() {
        return [this](const char* data, int length) {
            if (++m_nCalls > kMaxCalls) {
                ADD_FAILURE() << "the queue called a stream without room " << kMaxCalls << " times in a row";
                return -1;
            }
            int room = 0;
            if (!m_room.empty()) {
                room = m_room.front();
                m_room.pop_front();
            }
            if (room < 0) return -1;
            const int taken = std::min(room, length);
            received.append(data, static_cast<size_t>(taken));
            if (taken > 0) m_nCalls = 0;
            return taken;
        };
    }

    std::string received;

private:
    std::deque<int> m_room;
    int m_nCalls = 0;
};

// One call on the queue: a send of `bytes`, or (bytes empty) a drain once the stream has the
// room `room` lists.
struct Op {
    std::string bytes;
    std::vector<int> room;
    const char* result;  // "Sent", "Failed", "Full"; for a drain "empty" or "waiting"
};

struct QueueCase {
    const char* name;
    std::vector<Op> ops;
    std::string received;  // what the stream got in all
    size_t left;           // what still waits at the end
};

const char* ResultText(CSendQueue::Result r) {
    switch (r) {
    case CSendQueue::Result::Sent: return "Sent";
    case CSendQueue::Result::Failed: return "Failed";
    case CSendQueue::Result::Full: return "Full";
    }
    return "?";
}

const QueueCase kCases[] = {
    {"TakenWhole", {{"abc", {3}, "Sent"}}, "abc", 0},
    {"RestWaitsForRoom", {{"abcdef", {2}, "Sent"}, {"", {1, 0}, "waiting"}, {"", {10}, "empty"}}, "abcdef", 0},
    {"NoRoomAtAllWaitsWhole", {{"abc", {0}, "Sent"}, {"", {}, "waiting"}}, "", 3},
    // Bytes sent while others wait go behind them, never before.
    {"LaterBytesQueueBehind", {{"abc", {1}, "Sent"}, {"de", {5}, "Sent"}, {"", {2, 2}, "empty"}}, "abcde", 0},
    {"FailureOfTheFirstSendIsReported", {{"abc", {-1}, "Failed"}}, "", 0},
    // A failure while draining leaves the rest waiting for the close that follows.
    {"FailureWhileDrainingKeepsTheRest", {{"abcd", {1}, "Sent"}, {"", {1, -1}, "waiting"}}, "ab", 2},
    // Drained empty, the queue starts afresh: the next bytes go straight to the stream.
    {"EmptiedQueueSendsAtOnceAgain", {{"abc", {1}, "Sent"}, {"", {5}, "empty"}, {"xy", {2}, "Sent"}, {"z", {0}, "Sent"},
                                      {"", {1}, "empty"}}, "abcxyz", 0},
    {"NothingWaitingDrainsAtOnce", {{"", {}, "empty"}}, "", 0},
};

void PrintTo(const QueueCase& c, std::ostream* os) { *os << c.name; }

class SendQueueRows : public ::testing::TestWithParam<QueueCase> {};

TEST_P(SendQueueRows, SendInOrderAndKeepWhatTheStreamDidNotTake) {
    const QueueCase& c = GetParam();
    CSendQueue queue;
    CScriptedStream stream;
    for (size_t i = 0; i < c.ops.size(); ++i) {
        const Op& op = c.ops[i];
        SCOPED_TRACE("call " + std::to_string(i));
        stream.Allow(op.room);
        if (op.bytes.empty()) {
            EXPECT_STREQ(queue.Drain(stream.Fn()) ? "empty" : "waiting", op.result);
        } else {
            EXPECT_STREQ(ResultText(queue.SendAll(op.bytes.data(), static_cast<int>(op.bytes.size()), stream.Fn())),
                         op.result);
        }
    }
    EXPECT_EQ(stream.received, c.received);
    EXPECT_EQ(queue.Size(), c.left);
}

INSTANTIATE_TEST_SUITE_P(Cases, SendQueueRows, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// More than the queue may hold is refused whole, and what waits is kept.
TEST(SendQueue, RefusesWhatWouldPassItsBound) {
    CSendQueue queue;
    CScriptedStream stream;
    const std::string big(CSendQueue::kMaxPending, 'x');
    EXPECT_EQ(queue.SendAll(big.data(), static_cast<int>(big.size()), stream.Fn()), CSendQueue::Result::Sent);
    EXPECT_EQ(queue.Size(), CSendQueue::kMaxPending);
    EXPECT_EQ(queue.SendAll("y", 1, stream.Fn()), CSendQueue::Result::Full);
    EXPECT_EQ(queue.Size(), CSendQueue::kMaxPending);
    stream.Allow({1});
    EXPECT_FALSE(queue.Drain(stream.Fn()));
    EXPECT_EQ(queue.SendAll("y", 1, stream.Fn()), CSendQueue::Result::Sent);
}

}  // namespace
