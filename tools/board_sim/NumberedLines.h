// The output of the `lines N` command, produced block by block so that even
// 100000000 lines never sit in memory at once.
//
// Each line is 78 characters and CR LF: the line number right-aligned in 8 columns, a
// space, and a run of the printable ASCII characters ('!' to '~', wrapping) that starts
// one character later on each line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

class NumberedLines {
public:
    explicit NumberedLines(std::uint64_t count);

    bool Done() const { return m_next > m_count; }
    // Appends whole lines, at least one and about `bytes` in all, until the last line.
    void Produce(std::string& out, std::size_t bytes);

private:
    void IncrementNumber();

    std::uint64_t m_count;
    std::uint64_t m_next = 1;
    std::string m_digits = "1";  // m_next in decimal, counted up digit by digit
};
