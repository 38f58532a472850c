/*
 * Tests a per-board slot table that gives each running instance one of CSlotTable::kSlots slot
 * numbers, using forked child processes as the instances. Holder forks a child that may wait on a
 * shared gate pipe, claims a slot, reports it over one pipe, and releases whenever a byte arrives
 * on the other; the parent reads the report lazily. The fixture tells whether a table file is
 * still open by trying a non-blocking exclusive flock on it. The tests cover simultaneous claims,
 * reuse order, slots left by ended instances, the table starting afresh, refused names, file
 * modes, and how the default folder is chosen from the environment.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <iterator>
#include <memory>
#include <numeric>
#include <optional>
#include <string>
#include <vector>

#include "OtherUser.h"
#include "ScratchDir.h"
#include "platform/SlotTable.h"
#include "ScopedEnv.h"

namespace fs = std::filesystem;

namespace {

const std::string kBoard = "Kestrel Object3";

// A forked child only keeps the descriptors it needs, so that the pipes of other children
// reach end of file when the test closes its ends.
void CloseAllExcept(std::vector<int> keep) {
    // Sorting lets one pass close each gap between kept descriptors; for keep {7, 4, -1} it closes
    // 3, then 5 to 6, then 8 upward, and -1 (no gate) is skipped.
    std::sort(keep.begin(), keep.end());
    unsigned int next = 3;
    for (const int fd : keep) {
        if (fd < static_cast<int>(next)) continue;
        if (static_cast<unsigned int>(fd) > next) ::close_range(next, static_cast<unsigned int>(fd) - 1, 0);
        next = static_cast<unsigned int>(fd) + 1;
    }
    ::close_range(next, ~0U, 0);
}

// An instance of the program: a child process that claims a slot and holds it until told to
// release it, told to end (without releasing), or killed.
class Holder {
public:
    // With a gate, the child claims only once the gate pipe reaches end of file.
    Holder(const std::string& dir, const std::string& name, int gate = -1) {
        int command[2];
        int report[2];
        if (::pipe(command) != 0 || ::pipe(report) != 0) return;
        m_pid = ::fork();
        if (m_pid == 0) {
            // The child must drop the gate's write end and the pipes of earlier holders, or the
            // gate read below would never see end of file.
            CloseAllExcept({command[0], report[1], gate});
            char c;
            // Blocks until every process holding the gate's write end has closed it, so all gated
            // children claim at about the same moment.
            while (gate >= 0 && ::read(gate, &c, 1) > 0) {
            }
            {
                // The table lives in its own block so that its destructor runs before _exit, which
                // runs none; leaving the block without Release is what Exit() models.
                CSlotTable table(dir);
                const int slot = table.Claim(name);
                // If this write fails, the parent's Slot() reads end of file and records -2.
                if (::write(report[1], &slot, sizeof slot) != sizeof slot) ::_exit(1);
                // Each command byte means one Release, acknowledged by echoing the byte; end of
                // file on the command pipe leaves the loop.
                while (::read(command[0], &c, 1) == 1) {
                    table.Release();
                    if (::write(report[1], &c, 1) != 1) ::_exit(1);
                }
            }
            ::_exit(0);
        }
        ::close(command[0]);
        ::close(report[1]);
        m_command = command[1];
        m_report = report[0];
    }
    ~Holder() {
        Kill();
        if (m_report >= 0) ::close(m_report);
    }
    Holder(const Holder&) = delete;
    Holder& operator=(const Holder&) = delete;

    // The slot is read once and cached; -2 marks a failed read, which is distinct from the -1 that
    // Claim returns when it refuses.
    int Slot() {
        if (!m_slot) {
            int slot = -2;
            m_slot = ::read(m_report, &slot, sizeof slot) == sizeof slot ? slot : -2;
        }
        return *m_slot;
    }
    void Release() {
        // The slot report must be consumed first, or the acknowledgement read below would take the
        // slot's bytes instead.
        Slot();
        char c = 'r';
        if (::write(m_command, &c, 1) == 1 && ::read(m_report, &c, 1) == 1) return;
        ADD_FAILURE() << "holder did not release";
    }
    // Ends the instance without releasing its slot.
    void Exit() { End(false); }
    void Kill() { End(true); }

private:
    // Closing the command pipe makes the child's read return 0, so without a kill it destroys its
    // table unreleased and exits; waitpid reaps it either way, and clearing m_pid makes a second
    // call harmless.
    void End(bool kill) {
        if (m_command >= 0) ::close(m_command);
        m_command = -1;
        if (m_pid <= 0) return;
        if (kill) ::kill(m_pid, SIGKILL);
        ::waitpid(m_pid, nullptr, 0);
        m_pid = -1;
    }

    pid_t m_pid = -1;
    int m_command = -1;
    int m_report = -1;
    std::optional<int> m_slot;
};

class SlotTableTest : public ::testing::Test {
protected:
    // Whether some holder still has the table open.
    bool InUse(const std::string& name) const {
        // Closing this descriptor drops the probe's own lock, so the check leaves the table as it
        // was.
        const int fd = ::open((dir.Path() + "/" + name).c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) return false;
        const bool busy = ::flock(fd, LOCK_EX | LOCK_NB) != 0;
        ::close(fd);
        return busy;
    }

    ScratchDir dir;
};

TEST_F(SlotTableTest, SixteenInstancesStartingAtOnceGetDistinctSlots) {
    int gate[2];
    ASSERT_EQ(::pipe(gate), 0);
    std::vector<std::unique_ptr<Holder>> holders;
    // All holders share the gate, and closing both ends next releases them together, so their
    // claims race.
    for (int i = 0; i < CSlotTable::kSlots; ++i) holders.push_back(std::make_unique<Holder>(dir.Path(), kBoard, gate[0]));
    ::close(gate[0]);
    ::close(gate[1]);

    std::vector<int> slots;
    for (auto& holder : holders) slots.push_back(holder->Slot());
    std::sort(slots.begin(), slots.end());
    std::vector<int> all(CSlotTable::kSlots);
    std::iota(all.begin(), all.end(), 0);
    // The sorted slots equal 0 to kSlots - 1 only if each slot went to exactly one holder.
    EXPECT_EQ(slots, all);

    CSlotTable seventeenth(dir.Path());
    EXPECT_EQ(seventeenth.Claim(kBoard), -1);
    EXPECT_TRUE(seventeenth.IsFull());
    // An empty TableProblem together with IsFull separates a full table from one that could not be
    // opened.
    EXPECT_EQ(seventeenth.TableProblem(), "");
    const int freed = holders[5]->Slot();
    holders[5]->Release();
    EXPECT_EQ(seventeenth.Claim(kBoard), freed);
}

TEST_F(SlotTableTest, FreedSlotsAreReusedLowestFirst) {
    Holder a(dir.Path(), kBoard);
    ASSERT_EQ(a.Slot(), 0);
    Holder b(dir.Path(), kBoard);
    ASSERT_EQ(b.Slot(), 1);
    Holder c(dir.Path(), kBoard);
    ASSERT_EQ(c.Slot(), 2);
    b.Release();
    Holder d(dir.Path(), kBoard);
    // After b frees slot 1 it is the lowest free slot; e then gets 3 because 0 to 2 are held.
    EXPECT_EQ(d.Slot(), 1);
    Holder e(dir.Path(), kBoard);
    EXPECT_EQ(e.Slot(), 3);
}

TEST_F(SlotTableTest, InstanceEndingWithoutReleaseKeepsItsSlotWhileOthersRun) {
    const std::vector<std::pair<const char*, std::function<void(Holder&)>>> endings = {
        {"killed", [](Holder& h) { h.Kill(); }},
        {"ended without Release", [](Holder& h) { h.Exit(); }},
    };
    for (const auto& [what, end] : endings) {
        SCOPED_TRACE(what);
        Holder a(dir.Path(), kBoard);
        ASSERT_EQ(a.Slot(), 0);
        Holder b(dir.Path(), kBoard);
        ASSERT_EQ(b.Slot(), 1);
        // Ending a without Release keeps slot 0 taken while b runs, so c gets 2 rather than 0.
        end(a);
        Holder c(dir.Path(), kBoard);
        EXPECT_EQ(c.Slot(), 2);
        end(b);
        end(c);
        EXPECT_FALSE(InUse(kBoard));
        Holder d(dir.Path(), kBoard);
        // Once every holder has ended, InUse is false and the next claim sees no taken slots.
        EXPECT_EQ(d.Slot(), 0) << "the table starts afresh after the last instance";
        d.Release();
    }
}

TEST_F(SlotTableTest, TableClosesWhenNoSlotIsTakenAnyMore) {
    {
        CSlotTable own(dir.Path());
        ASSERT_EQ(own.Claim(kBoard), 0);
        EXPECT_TRUE(InUse(kBoard));
        own.Release();
        EXPECT_FALSE(InUse(kBoard));
    }
    {
        Holder crashed(dir.Path(), kBoard);
        ASSERT_EQ(crashed.Slot(), 0);
        CSlotTable own(dir.Path());
        ASSERT_EQ(own.Claim(kBoard), 1);
        // The killed holder's slot 0 stays taken after own releases 1, so the table stays open and
        // next reuses 1.
        crashed.Kill();
        own.Release();
        EXPECT_TRUE(InUse(kBoard)) << "slot 0 is still taken, so the table stays open";
        Holder next(dir.Path(), kBoard);
        EXPECT_EQ(next.Slot(), 1);
        next.Exit();
    }
    // With no holder left the lock is free, and a fresh claim starts again at 0.
    EXPECT_FALSE(InUse(kBoard));
    Holder fresh(dir.Path(), kBoard);
    EXPECT_EQ(fresh.Slot(), 0);
}

TEST_F(SlotTableTest, TablesOfDifferentBoardsAreIndependent) {
    Holder a(dir.Path(), "Kestrel Object3");
    ASSERT_EQ(a.Slot(), 0);
    Holder b(dir.Path(), "Kestrel Object-1");
    EXPECT_EQ(b.Slot(), 0);
    Holder c(dir.Path(), "Kestrel Object3");
    EXPECT_EQ(c.Slot(), 1);
    for (const char* name : {"Kestrel Object3", "Kestrel Object-1"}) {
        struct stat info {};
        ASSERT_EQ(::stat((dir.Path() + "/" + name).c_str(), &info), 0);
        // Each board has its own file, readable and writable only by its owner, whose size in
        // bytes equals kSlots.
        EXPECT_EQ(info.st_mode & 0777, 0600u);
        EXPECT_EQ(info.st_size, CSlotTable::kSlots);
    }
}

TEST_F(SlotTableTest, RefusesUnsafeNamesMissingFoldersAndSecondClaims) {
    const std::string outside = dir.Path() + "/outside";
    fs::create_directories(outside + "/tables");
    CSlotTable table(outside + "/tables");
    // Refused names cover empty, a slash, dot names, a leading dot, a .lock ending and an embedded
    // NUL; the checks below show no file was created in the tables folder or beside it.
    for (const std::string& name : {std::string(""), std::string("a/b"), std::string(".."), std::string("../x"),
                                    std::string(".hidden"), std::string("a.lock"), std::string("a\0b", 3)}) {
        EXPECT_EQ(table.Claim(name), -1) << name;
    }
    EXPECT_TRUE(fs::is_empty(outside + "/tables"));
    EXPECT_EQ(std::distance(fs::directory_iterator(outside), fs::directory_iterator()), 1);

    CSlotTable noFolder("");
    EXPECT_EQ(noFolder.Claim(kBoard), -1);
    CSlotTable missing(dir.Path() + "/missing");
    EXPECT_EQ(missing.Claim(kBoard), -1);
    EXPECT_FALSE(missing.IsFull());
    // The table file is the board name plus .lock in the given folder, and the problem text is
    // that path followed by the system error message.
    EXPECT_EQ(missing.TableProblem(), dir.Path() + "/missing/" + kBoard + ".lock: No such file or directory");

    CSlotTable twice(dir.Path());
    EXPECT_EQ(twice.Claim(kBoard), 0);
    EXPECT_EQ(twice.Claim(kBoard), -1);
    CSlotTable other(dir.Path());
    // The second Claim on the same table returned -1 without taking slot 1.
    EXPECT_EQ(other.Claim(kBoard), 1) << "a refused second claim takes no slot";
}

TEST(SlotTableDirectory, FollowsTheEnvironmentAndRefusesFoldersOpenToOthers) {
    ScratchDir scratch;
    const std::string base = scratch.Path();
    const auto makeDir = [](const std::string& path, mode_t mode) {
        fs::create_directories(path);
        ::chmod(path.c_str(), mode);
    };
    const std::string notSet = "XDG_RUNTIME_DIR is not set; ";
    struct Case {
        const char* what;
        std::optional<std::string> runtime;
        std::optional<std::string> state;
        std::function<void()> setup;
        std::string expected;
        std::string problem = "";  // when none is usable
        std::optional<std::string> home = std::nullopt;
    };
    // Each case uses its own folder names, because the cases run one after another in the same
    // scratch folder and earlier setups remain.
    std::vector<Case> cases = {
        {"runtime folder", base + "/run", base + "/state", [&] { makeDir(base + "/run", 0700); }, base + "/run/kestrel2"},
        {"state folder, made with its parents", std::nullopt, base + "/state/deep", [] {}, base + "/state/deep/kestrel2"},
        {"state folder below the home folder", std::nullopt, std::nullopt, [] {},
         base + "/home/.local/state/kestrel2", "", base + "/home"},
        {"runtime folder that does not exist", base + "/gone", base + "/state2", [] {}, base + "/state2/kestrel2"},
        {"runtime subfolder open to the group", base + "/run2", base + "/state3",
         [&] { makeDir(base + "/run2/kestrel2", 0750); }, base + "/state3/kestrel2"},
        {"state subfolder open to others", std::nullopt, base + "/state4",
         [&] { makeDir(base + "/state4/kestrel2", 0755); }, "", notSet + base + "/state4/kestrel2: open to other users"},
        {"state subfolder that is a link", std::nullopt, base + "/state5",
         [&] {
             makeDir(base + "/private", 0700);
             makeDir(base + "/state5", 0700);
             fs::create_directory_symlink(base + "/private", base + "/state5/kestrel2");
         },
         "", notSet + base + "/state5/kestrel2: not a folder"},
    };
    // Only root can give a folder to another user.
    if (::geteuid() == 0) {
        cases.push_back({"state subfolder of another user", std::nullopt, base + "/state6",
                         [&] {
                             makeDir(base + "/state6/kestrel2", 0700);
                             ASSERT_EQ(::chown((base + "/state6/kestrel2").c_str(), kNobody, kNobody), 0);
                         },
                         "", notSet + base + "/state6/kestrel2: owned by another user"});
    }
    // Another user took the name the temporary folder would give first: it is not used at all.
    const std::string planted = base + "/tmp/kestrel2-" + std::to_string(::geteuid());
    cases.push_back({"name planted in the temporary folder by another user", std::nullopt, base + "/state7",
                     [&] {
                         makeDir(base + "/tmp", 01777);
                         // The scratch base must be reachable by the other user for the planted
                         // mkdir to succeed.
                         ASSERT_EQ(::chmod(base.c_str(), 0755), 0);
                         // The other user's mkdir result comes back as text, and "0" means the
                         // planted folder now exists.
                         ASSERT_EQ(InChildAsOtherUser([&] { return std::to_string(::mkdir(planted.c_str(), 0700)); }), "0");
                     },
                     base + "/state7/kestrel2"});

    // TMPDIR points into the scratch folder for every case.
    const CScopedEnv tmp("TMPDIR", base + "/tmp");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.setup();
        const CScopedEnv runtime("XDG_RUNTIME_DIR", c.runtime);
        const CScopedEnv state("XDG_STATE_HOME", c.state);
        // Unless a case names a home folder, HOME points to a folder that was never made.
        const CScopedEnv home("HOME", c.home ? c.home : std::optional<std::string>(base + "/nohome"));
        std::string problem;
        const std::string found = CSlotTable::DefaultDirectory(&problem);
        EXPECT_EQ(found, c.expected);
        EXPECT_EQ(problem, c.problem);
        // Any folder returned must be a real directory, checked with lstat so that a link fails,
        // with mode exactly 0700.
        if (!found.empty()) {
            struct stat info {};
            ASSERT_EQ(::lstat(found.c_str(), &info), 0);
            EXPECT_TRUE(S_ISDIR(info.st_mode));
            EXPECT_EQ(info.st_mode & 0777, 0700u);
        }
    }
}

}  // namespace
