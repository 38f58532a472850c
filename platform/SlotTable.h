// The numbered slots 0..15 shared by the instances that serve one board. The table is a
// 16-byte file named after the board (byte i is 1 while slot i is taken) in a private folder.
// It lives as long as some instance holds it open: every holder keeps a shared flock on it,
// so after the last holder has ended, however it ended, the next claim starts a fresh table.
// A holder that crashed keeps its slot until then.
#pragma once

#include <string>

class CSlotTable {
public:
    static constexpr int kSlots = 16;

    // Tables in this user's folder (DefaultDirectory).
    CSlotTable();
    // Folder where tables live.
    explicit CSlotTable(std::string directory);
    // $XDG_RUNTIME_DIR/kestrel2, else kestrel2 in the user's state folder ($XDG_STATE_HOME,
    // else ~/.local/state), never a name in a shared temporary folder that another user could
    // take first; created with mode 0700 (missing parents too). A folder that is not ours or
    // open to group or others is refused. Empty when no folder is usable; `problem` then says
    // why each was refused.
    static std::string DefaultDirectory(std::string* problem = nullptr);
    // Why this user's folder could not be used (every claim then fails); empty when it can.
    const std::string& FolderProblem() const { return m_problem; }
    // Why the last claim failed: every slot was taken, or the table could not be used (then
    // TableProblem says why).
    bool IsFull() const { return m_bFull; }
    const std::string& TableProblem() const { return m_tableProblem; }

    // Opens or creates the table of that name and claims its lowest free slot: 0..15, or -1
    // if all are taken, the name is unsafe (empty, holds "/" or "."), this object already holds
    // a slot, or the table cannot be opened. The table stays open until Release finds it empty
    // or this object dies.
    int Claim(const std::string& name);
    // Frees the claimed slot; closes the table at once when no slot is taken any more.
    void Release();
    // Closes the table without freeing the slot, as a crash would.
    ~CSlotTable();

    CSlotTable(const CSlotTable&) = delete;
    CSlotTable& operator=(const CSlotTable&) = delete;

private:
    int ClaimLocked();
    void Close();

    std::string m_directory;
    std::string m_problem;
    std::string m_tableProblem;
    bool m_bFull = false;
    int m_fd = -1;
    int m_slot = -1;
};
