// Read, Write, Verify and the serial-number quick write: the whole code plug
// between the program and the pager in nine blocks of 128 bytes, with the
// model, serial-number and firmware steps around them.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "codeplug/CodePlug.h"
#include "link/CommPort.h"
#include "link/ConnectionWatch.h"
#include "link/PagerLink.h"
#include "programming/ProgrammingView.h"

namespace kv350 {

// How an operation ended, beyond the message it showed.
enum class OperationOutcome {
    Succeeded,
    LinkFailed,    // no reply, a bad reply, a refused block, a port error
    PagerRefused,  // not a KV350, or its serial number fails its checksum
    Differs,       // Verify found the pager holding other bytes
};

class ProgrammingOperations {
public:
    enum class Kind { Read, Write, Verify };

    static constexpr int kBlockCount = 9;
    static constexpr int kBlockSize = 128;
    // Replies of blocks read at 1040 and 1056 reach address 1183.
    static constexpr std::size_t kScratchSize = 1536;
    static constexpr std::uint16_t kModelAddress = 1056;
    static constexpr std::uint16_t kSerialAddress = 1040;
    static constexpr std::uint16_t kFirmwareAddress = 66;

    ProgrammingOperations(CodePlug& plug, TCommPort& port, PagerLink& link, ConnectionWatch& watch,
                          ProgrammingView& view);

    // Each operation runs to its end and reports through the view. While one
    // runs (its waits let window events through) or the connection watch is
    // probing, a further request is ignored.
    void Read();
    void Write();
    void Verify();
    // Writes the code plug as it is (the serial record was just stored by the
    // serial-number field), with the model and firmware checks only.
    void QuickWrite();

    bool running() const { return running_; }
    // The outcome of the last operation that ran.
    OperationOutcome lastOutcome() const { return outcome_; }
    // True while an operation runs or the connection watch holds the port: a
    // request now would be ignored.
    bool busy() const;

    // "FW Ver : 1.2" for a firmware byte of 12.
    static std::string firmwareText(std::uint8_t tenths);
    // "Serial port error (code 18): Input/output error", for support.
    static std::string commErrorText(const ECommError& error);
    // What a port error in the middle of an operation means for the pager and
    // the code plug, followed by commErrorText. `blocksWritten` is set once a
    // write has begun sending blocks: the blocks the pager acknowledged.
    static std::string interruptedText(Kind kind, std::optional<int> blocksWritten,
                                       const ECommError& error);

private:
    using Scratch = std::array<std::uint8_t, kScratchSize>;

    // Runs `operation` unless another one holds the port; a port error ends
    // it with the window usable again and the port closed.
    template <class Operation>
    void guarded(Kind kind, Operation operation);
    void reopenIfClosed();
    void closePort();
    bool readBlock(Scratch& scratch, std::uint16_t address);
    // Progress 0 and panel 2 empty, the way every failure ends.
    void resetStatus();
    void failWithMessage(const std::string& message);
    void refuseWithMessage(const std::string& message);
    void failClosingPort(const std::string& message);
    bool modelAccepted(const Scratch& scratch, bool erasedAllowed) const;
    bool checkModelForWrite(Scratch& scratch);
    bool readFirmware(Scratch& scratch);
    bool writeBlocks(bool letEventsRun);

    void read();
    void write();
    void verify();
    void quickWrite();

    CodePlug& plug_;
    TCommPort& port_;
    PagerLink& link_;
    ConnectionWatch& watch_;
    ProgrammingView& view_;
    bool running_ = false;
    OperationOutcome outcome_ = OperationOutcome::LinkFailed;
    // Blocks the pager has acknowledged since the write's block loop began.
    std::optional<int> blocksWritten_;
};

}  // namespace kv350
