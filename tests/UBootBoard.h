// A real board's console for tests: U-Boot on QEMU's emulated ARM board (Debian's
// qemu-system-arm running the virt machine with u-boot-qemu's image), its serial console a
// TCP server on 127.0.0.1.
//
// - The port is free and stays the board's: the listening socket is made here and handed to
//   QEMU, so nothing can take the port between its choice and QEMU listening on it.
// - The board is held until the first client connects, which therefore sees the whole boot
//   and the autoboot countdown (kAutoboot). Later clients find the board as the last one left
//   it; what the board writes while no client is connected is lost, as on a console server.
// - U-Boot's environment is its default at every start: nothing saved survives QEMU.
// - Stop() and the object's end stop QEMU, and so does the test program's death (a failed
//   assertion, a crash, a timeout's kill): no QEMU outlives its test.
//
// Headless, with ConsoleClient:
//   UBootBoard board;
//   ASSERT_TRUE(board.Start());
//   ConsoleClient console;
//   ASSERT_TRUE(board.ConnectAtPrompt(console));   // the autoboot stopped, "=> " shown
//   console.Send("version\r");
//   ASSERT_TRUE(console.ReadUntil(UBootBoard::kPrompt));
//   EXPECT_NE(console.Taken().find("U-Boot 20"), std::string::npos);
// With the real program (e2e): UseConsole(board.Port()) before Start() points it at the board;
// WaitForClient() tells when it has connected (keys typed before go nowhere).
// One board for all tests of a program (QEMU starts in about a second; each test connects
// anew and finds the prompt):
//   class Board : public ::testing::Test {
//   protected:
//       static void SetUpTestSuite() { board = std::make_unique<UBootBoard>(); EXPECT_TRUE(board->Start()); }
//       static void TearDownTestSuite() { board.reset(); }
//       static inline std::unique_ptr<UBootBoard> board;
//   };
#pragma once

#include <chrono>
#include <gtest/gtest.h>
#include <string>

#include "ChildProcess.h"
#include "ConsoleClient.h"
#include "ScratchDir.h"

class UBootBoard {
public:
    static constexpr const char* kPrompt = "=> ";
    static constexpr const char* kAutoboot = "Hit any key to stop autoboot";
    static constexpr const char* kFirmware = "/usr/lib/u-boot/qemu_arm/u-boot.bin";
    // Long enough for a sanitizer build on a busy machine; waits end as soon as they can.
    static constexpr std::chrono::milliseconds kPatience{20000};

    UBootBoard() = default;
    UBootBoard(const UBootBoard&) = delete;
    UBootBoard& operator=(const UBootBoard&) = delete;
    ~UBootBoard() { Stop(); }

    // Starts QEMU, the board held until a client connects. Fails, with QEMU's messages, when
    // QEMU or the image is missing or QEMU is not up within `deadline`.
    ::testing::AssertionResult Start(std::chrono::milliseconds deadline = kPatience);
    int Port() const { return m_nPort; }
    bool Running() { return m_process.Running(); }
    // Connects `client` and brings the board to its prompt: the first client waits for the
    // autoboot countdown and stops it with a key; a later one interrupts whatever runs
    // (Ctrl+C). Succeeds once kPrompt has arrived (taken from the client's input).
    ::testing::AssertionResult ConnectAtPrompt(ConsoleClient& client, std::chrono::milliseconds timeout = kPatience);
    // Waits until a client (the program under test) is connected to the console.
    ::testing::AssertionResult WaitForClient(std::chrono::milliseconds timeout = kPatience);
    // Resets the board as its reset line does (QEMU's system_reset): U-Boot starts again and
    // counts down; the console's connection stays.
    ::testing::AssertionResult Reset();
    // Stops QEMU (SIGTERM, SIGKILL if it lingers).
    void Stop() { m_process.Stop(); }
    // What QEMU wrote on its standard output and error.
    std::string Output() const;

private:
    std::string QmpPath() const { return m_dir.Path() + "/qmp"; }

    ScratchDir m_dir;
    ChildProcess m_process;
    int m_nPort = 0;
    bool m_bConnectedBefore = false;
};
