#include "programming/Operations.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "codeplug/Records.h"
#include "platform/SystemError.h"

namespace kv350 {
namespace {

constexpr char kModel[] = "KV350";

// The statuses of panel 2.
constexpr char kReadModelName[] = " Read Model Name .....";
constexpr char kReading[] = " Read .....";
constexpr char kReadSerial[] = " Read Serial No. .....";
constexpr char kReadFirmware[] = " Read Firmware Version .....";
constexpr char kWriteNow[] = " Write Now .....";
constexpr char kVerifying[] = " Verify .....";

// Clears the running flag however the operation ends.
class RunningFlag {
public:
    explicit RunningFlag(bool& flag) : flag_(flag) { flag_ = true; }
    ~RunningFlag() { flag_ = false; }
    RunningFlag(const RunningFlag&) = delete;
    RunningFlag& operator=(const RunningFlag&) = delete;

private:
    bool& flag_;
};

}  // namespace

ProgrammingOperations::ProgrammingOperations(CodePlug& plug, TCommPort& port, PagerLink& link,
                                             ConnectionWatch& watch, ProgrammingView& view)
    : plug_(plug), port_(port), link_(link), watch_(watch), view_(view) {}

std::string ProgrammingOperations::firmwareText(std::uint8_t tenths) {
    char text[32];
    std::snprintf(text, sizeof text, "FW Ver : %0.1f", tenths * 0.1);
    return text;
}

std::string ProgrammingOperations::commErrorText(const ECommError& error) {
    const std::string cause =
        error.systemError != 0 ? systemErrorText(error.systemError) : describeCommError(error);
    return "Serial port error (code " + std::to_string(error.code) + "): " + cause;
}

std::string ProgrammingOperations::interruptedText(Kind kind, std::optional<int> blocksWritten,
                                                   const ECommError& error) {
    constexpr char kLinkFailed[] = "the link to the programming board failed.\n";
    std::string text;
    switch (kind) {
        case Kind::Read:
            text =
                std::string("Read stopped: ") + kLinkFailed + "The code plug was left as it was.";
            break;
        case Kind::Verify:
            text = std::string("Verify stopped: ") + kLinkFailed +
                   "Neither the pager nor the code plug was changed.";
            break;
        case Kind::Write:
            if (!blocksWritten) {
                text = std::string("Write stopped before the pager was written: ") + kLinkFailed +
                       "The pager was left as it was.";
            } else {
                // The block under way when the link failed may have been
                // stored too: the pager's memory is a mix of old and new.
                text = "Write stopped after " + std::to_string(*blocksWritten) + " of " +
                       std::to_string(kBlockCount) + " blocks: " + kLinkFailed +
                       "The pager may now hold part of the new code plug and must be written "
                       "again.";
            }
            break;
    }
    return text + "\n\n" + commErrorText(error);
}

bool ProgrammingOperations::busy() const {
    return running_ || watch_.portBusy();
}

template <class Operation>
void ProgrammingOperations::guarded(Kind kind, Operation operation) {
    // The waits of an operation run window events, so a menu shortcut or a
    // key in the serial field can ask for another one meanwhile; two transfers
    // on one port would interleave their frames.
    if (busy()) return;
    RunningFlag running(running_);
    PortBusyScope holdPort(watch_);
    // A failure is the link's unless the operation ends otherwise.
    outcome_ = OperationOutcome::LinkFailed;
    blocksWritten_.reset();
    try {
        operation();
    } catch (const ECommError& error) {
        // The adapter went away or the device failed: the window is usable
        // again and the port is closed, so the next operation opens it anew.
        view_.setWindowEnabled(true);
        view_.setProgress(0);
        view_.setOperationText("");
        closePort();
        view_.showMessage(interruptedText(kind, blocksWritten_, error));
    }
}

void ProgrammingOperations::Read() {
    guarded(Kind::Read, [this] { read(); });
}
void ProgrammingOperations::Write() {
    guarded(Kind::Write, [this] { write(); });
}
void ProgrammingOperations::Verify() {
    guarded(Kind::Verify, [this] { verify(); });
}
void ProgrammingOperations::QuickWrite() {
    guarded(Kind::Write, [this] { quickWrite(); });
}

// A port that is closed (after a failure, or never opened) is opened again at
// the watch's port; if that fails the first block fails with its own message.
void ProgrammingOperations::reopenIfClosed() {
    if (!port_.IsOpen()) watch_.OpenPortAt(watch_.PortIndex());
}

void ProgrammingOperations::closePort() {
    try {
        port_.Close();
    } catch (const ECommError&) {
        // The descriptor is released even when closing reports an error.
    }
}

bool ProgrammingOperations::readBlock(Scratch& scratch, std::uint16_t address) {
    return link_.ReadBlock(scratch, address, kBlockSize);
}

void ProgrammingOperations::resetStatus() {
    view_.setProgress(0);
    view_.setOperationText("");
}

void ProgrammingOperations::failWithMessage(const std::string& message) {
    view_.showMessage(message);
    resetStatus();
}

void ProgrammingOperations::refuseWithMessage(const std::string& message) {
    outcome_ = OperationOutcome::PagerRefused;
    failWithMessage(message);
}

void ProgrammingOperations::failClosingPort(const std::string& message) {
    closePort();
    resetStatus();
    view_.showMessage(message);
}

bool ProgrammingOperations::modelAccepted(const Scratch& scratch, bool erasedAllowed) const {
    const std::uint8_t* model = scratch.data() + kModelAddress;
    if (std::memcmp(model, kModel, 5) == 0) return true;
    return erasedAllowed && std::all_of(model, model + 5, [](std::uint8_t b) { return b == 0xFF; });
}

void ProgrammingOperations::read() {
    reopenIfClosed();
    view_.setFirmwareText("");
    view_.setSerialNumberText("");
    view_.setOperationText(kReadModelName);
    Scratch scratch{};
    if (!readBlock(scratch, kModelAddress)) return failWithMessage("Read Model Error!");
    if (!modelAccepted(scratch, false)) return refuseWithMessage("This pager is not KV350 !");

    view_.setWindowEnabled(false);
    view_.setOperationText(kReading);
    view_.setProgressMaximum(kBlockCount);
    view_.setProgress(0);
    scratch.fill(0);
    for (int block = 0; block < kBlockCount; ++block) {
        if (!readBlock(scratch, std::uint16_t(block * kBlockSize))) {
            view_.setWindowEnabled(true);
            return failWithMessage("Read Error!");
        }
        view_.stepProgress();
    }
    view_.setWindowEnabled(true);
    view_.setProgress(0);
    outcome_ = OperationOutcome::Succeeded;
    view_.showMessage("Read Success!");

    // Only a complete read replaces the code plug.
    Image image;
    std::copy_n(scratch.begin(), kCodePlugSize, image.begin());
    plug_.replaceAll(image);
    view_.selectRangeFromImage();
    view_.setFirmwareText(firmwareText(plug_.get(field::FirmwareVersion)));
    const std::uint8_t variant = plug_.get(field::ScVariant);
    if (variant >= 1 && variant <= 3) view_.checkScBox(variant - 1);
    view_.refreshEditors();
    view_.setOperationText("");
}

void ProgrammingOperations::write() {
    reopenIfClosed();
    view_.setFirmwareText("");
    view_.setSerialNumberText("");

    Scratch scratch{};
    if (!checkModelForWrite(scratch)) return;

    // The pager keeps its own serial number: a valid one goes into the code
    // plug, an erased record or the placeholder gets the placeholder.
    view_.setOperationText(kReadSerial);
    scratch.fill(0);
    SerialRecordBytes local;
    local.fill(0xFF);
    if (!readBlock(scratch, kSerialAddress)) return failClosingPort("Read Serial No. Fail !");
    SerialRecordBytes pagerRecord;
    std::copy_n(scratch.begin() + kSerialAddress, pagerRecord.size(), pagerRecord.begin());
    const bool placeholder = isErasedSerial(pagerRecord) || startsWithPlaceholder(pagerRecord);
    if (!placeholder) {
        local = pagerRecord;
        // Pagers stamped by older programmers summed the bytes as signed
        // values, the quick write sums them unsigned; both are genuine.
        const std::uint16_t stored = storedSerialChecksum(local);
        if (stored != serialChecksumSigned(local) && stored != serialChecksumUnsigned(local)) {
            outcome_ = OperationOutcome::PagerRefused;
            return failClosingPort("Serial No. Checksum Error !");
        }
        std::copy(local.begin(), local.end(), plug_.range(field::SerialRecord).begin());
    } else {
        std::memcpy(plug_.range(field::SerialRecord).data(), kSerialPlaceholder, 11);
        std::memcpy(local.data(), kSerialPlaceholder, 11);
    }
    view_.setSerialNumberText(placeholder ? std::string(kSerialPlaceholder)
                                          : serialDisplayText(local));

    if (!readFirmware(scratch)) return;

    applyScVariantTable(plug_);
    plug_.StampIdentity();

    if (!writeBlocks(true)) return;
    view_.setWindowEnabled(true);
    outcome_ = OperationOutcome::Succeeded;
    view_.showMessage("Write Success !");
    resetStatus();
    view_.autoIncreaseCapcodes();
}

// A pager to be written must be a KV350 or an erased one.
bool ProgrammingOperations::checkModelForWrite(Scratch& scratch) {
    view_.setOperationText(kReadModelName);
    if (!readBlock(scratch, kModelAddress)) {
        failWithMessage("Read Model Name Fail !");
        return false;
    }
    if (!modelAccepted(scratch, true)) {
        refuseWithMessage("This pager is not KV350 !");
        return false;
    }
    return true;
}

bool ProgrammingOperations::readFirmware(Scratch& scratch) {
    view_.setOperationText(kReadFirmware);
    scratch.fill(0);
    if (!readBlock(scratch, kFirmwareAddress)) {
        failClosingPort("Read Firmware Version Fail !");
        return false;
    }
    view_.setFirmwareText(firmwareText(scratch[kFirmwareAddress]));
    return true;
}

// The nine blocks of the code plug, in address order, with the window
// disabled and the programmed flag set. A failure closes the port and ends
// with the window enabled and "Write Error!".
bool ProgrammingOperations::writeBlocks(bool letEventsRun) {
    view_.setWindowEnabled(false);
    view_.setProgressMaximum(kBlockCount);
    view_.setProgress(0);
    view_.setOperationText(kWriteNow);
    plug_.set(field::ProgrammedFlag, 1);
    blocksWritten_ = 0;
    for (int block = 0; block < kBlockCount; ++block) {
        if (!link_.WriteBlock(plug_.image(), std::uint16_t(block * kBlockSize), kBlockSize)) {
            closePort();
            resetStatus();
            view_.setWindowEnabled(true);
            view_.showMessage("Write Error!");
            return false;
        }
        blocksWritten_ = block + 1;
        view_.stepProgress();
        if (letEventsRun) view_.processEvents();
    }
    return true;
}

void ProgrammingOperations::verify() {
    reopenIfClosed();
    view_.setWindowEnabled(false);
    view_.setOperationText(kVerifying);
    view_.setProgressMaximum(kBlockCount);
    view_.setProgress(0);
    Scratch scratch{};
    for (int block = 0; block < kBlockCount; ++block) {
        const std::size_t address = std::size_t(block) * kBlockSize;
        if (!readBlock(scratch, std::uint16_t(address))) {
            view_.setWindowEnabled(true);
            return failWithMessage("Read Error!");
        }
        if (!std::equal(scratch.begin() + long(address), scratch.begin() + long(address) + kBlockSize,
                        plug_.image().begin() + long(address))) {
            view_.setWindowEnabled(true);
            outcome_ = OperationOutcome::Differs;
            return failWithMessage("Verify Error!");
        }
        view_.stepProgress();
    }
    view_.setWindowEnabled(true);
    view_.setProgress(0);
    // Panel 2 keeps " Verify ....." until another operation sets it.
    outcome_ = OperationOutcome::Succeeded;
    view_.showMessage("Verify Success!");
}

void ProgrammingOperations::quickWrite() {
    reopenIfClosed();
    Scratch scratch{};
    if (!checkModelForWrite(scratch)) return;

    if (!readFirmware(scratch)) return;

    if (!writeBlocks(false)) return;
    view_.setWindowEnabled(true);
    outcome_ = OperationOutcome::Succeeded;
    view_.showMessage("Write Success !");
    view_.setProgress(0);
    view_.focusSerialNumberField();
    view_.setOperationText("");
}

}  // namespace kv350
