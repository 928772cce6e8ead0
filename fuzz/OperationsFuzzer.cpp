// Read, Write, Verify, the serial-number quick write and the connection watch
// against a programming board whose replies the fuzz input scripts, and whose
// pager holds a model name, a serial-number record and bytes the input picks.
//
// Properties: the code plug changes only by a complete Read, and then becomes
// the pager's memory; Verify never changes it; Write and the quick write
// change only the bytes they stamp; the pager is written only in the code
// plug's nine blocks; with every reply right, Read and Verify succeed as the
// pager's content says, and a reported success put the code plug on the pager
// byte for byte; every operation ends with the window enabled and the
// progress at 0.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "FuzzCheck.h"
#include "ScriptedBoard.h"
#include "ScriptedLine.h"
#include "codeplug/CodePlug.h"
#include "codeplug/Records.h"
#include "link/CommPort.h"
#include "link/ConnectionWatch.h"
#include "link/PagerLink.h"
#include "platform/EventPump.h"
#include "programming/Operations.h"

namespace kv350::fuzz {
namespace {

class RecordingView : public ProgrammingView {
public:
    explicit RecordingView(CodePlug& plug) : plug_(plug) {}

    std::vector<std::string> messages;
    bool windowEnabled = true;
    int progress = 0;
    int progressMaximum = 100;

    void setOperationText(const std::string&) override {}
    void setProgressMaximum(int maximum) override { progressMaximum = maximum; }
    void setProgress(int position) override { progress = position; }
    void stepProgress() override {
        ++progress;
        FUZZ_CHECK(progress <= progressMaximum);
    }
    void showMessage(const std::string& text) override { messages.push_back(text); }
    void setWindowEnabled(bool enabled) override { windowEnabled = enabled; }
    void processEvents() override {}
    void setFirmwareText(const std::string&) override {}
    void setSerialNumberText(const std::string&) override {}
    void selectRangeFromImage() override {}
    // The window's SC box handler stores the variant that ticked it.
    void checkScBox(int index) override {
        FUZZ_CHECK(index >= 0 && index <= 2);
        plug_.set(field::ScVariant, std::uint8_t(index + 1));
    }
    void refreshEditors() override {}
    void autoIncreaseCapcodes() override {}
    void focusSerialNumberField() override {}

private:
    CodePlug& plug_;
};

class QuietConnectionView : public ConnectionView {
public:
    void setConnectionText(const std::string&) override {}
    void setConnectionColour(Rgb) override {}
    void setConnectionToolTip(const std::string&) override {}
    void setPagerMenuEnabled(bool) override {}
    void setTimer1Enabled(bool) override {}
};

enum class Model { Kv350, Erased, Other };

// The pager on the board: the built-in image stamped, 0xFF past the code plug,
// with the model name, serial-number record and other bytes the input picks.
ScriptedBoard::Memory pagerMemory(FuzzedDataProvider& input) {
    ScriptedBoard::Memory memory;
    memory.fill(0xFF);
    CodePlug defaults;
    defaults.StampIdentity();
    std::copy(defaults.image().begin(), defaults.image().end(), memory.begin());

    std::uint8_t* name = memory.data() + field::ModelName.offset;
    switch (input.ConsumeIntegralInRange(0, 3)) {
        case 0:
            break;
        case 1:
            std::memset(name, 0xFF, 5);
            break;
        case 2:
            std::memcpy(name, "KV220", 5);
            break;
        default:
            for (int i = 0; i < 5; ++i) name[i] = input.ConsumeIntegral<std::uint8_t>();
            break;
    }
    SerialRecordBytes record{};
    switch (input.ConsumeIntegralInRange(0, 4)) {
        case 0:
            record.fill(0xFF);
            break;
        case 1:
            record = buildSerialRecord(kSerialPlaceholder);
            break;
        case 2:
            record = buildSerialRecord(input.ConsumeRandomLengthString(16));
            break;
        default:
            for (std::uint8_t& byte : record) byte = input.ConsumeIntegral<std::uint8_t>();
            break;
    }
    std::copy(record.begin(), record.end(), memory.begin() + field::SerialRecord.offset);
    for (int pokes = input.ConsumeIntegralInRange(0, 4); pokes > 0; --pokes)
        memory[input.ConsumeIntegralInRange<std::size_t>(0, memory.size() - 1)] =
            input.ConsumeIntegral<std::uint8_t>();
    return memory;
}

// What the pager's model name says now: a Write changes it.
Model modelOf(const ScriptedBoard::Memory& memory) {
    const std::uint8_t* name = memory.data() + field::ModelName.offset;
    if (std::memcmp(name, "KV350", 5) == 0) return Model::Kv350;
    if (std::all_of(name, name + 5, [](std::uint8_t b) { return b == 0xFF; })) return Model::Erased;
    return Model::Other;
}

bool pagerHoldsPlug(const ScriptedBoard& board, const CodePlug& plug) {
    return std::equal(plug.image().begin(), plug.image().end(), board.memory().begin());
}

// Offsets a Write stamps: contrast block, programmed flag, model and version
// stamps, serial-number record, model name.
bool stampedByWrite(std::size_t offset) {
    const auto in = [offset](const Field& f) { return offset >= f.offset && offset < f.end(); };
    return in(field::ContrastBlock) || in(field::ProgrammedFlag) || in(field::ModelStamp) ||
           in(field::VersionStamp) || in(field::SerialRecord) || in(field::ModelName);
}

bool changedOnlyWhere(const Image& before, const CodePlug& plug, bool (*allowed)(std::size_t)) {
    for (std::size_t i = 0; i < before.size(); ++i)
        if (plug[i] != before[i] && !allowed(i)) return false;
    return true;
}

bool contains(const std::vector<std::string>& messages, std::size_t from, const char* text) {
    return std::find(messages.begin() + long(from), messages.end(), text) != messages.end();
}

// Only whole blocks of the code plug are ever written to the pager.
void checkWritesInsideTheCodePlug(const ScriptedLine& line, std::size_t fromRequest) {
    for (std::size_t r = fromRequest; r < line.requests.size(); ++r) {
        const auto& request = line.requests[r];
        if (request[10] != frame::kGroupMemory || request[11] != frame::kDirectionStore) continue;
        const std::size_t address = std::size_t{request[13]} * 256 + request[14];
        const std::size_t count = request[12] - 2u;
        FUZZ_CHECK(count == ProgrammingOperations::kBlockSize);
        FUZZ_CHECK(address % ProgrammingOperations::kBlockSize == 0);
        FUZZ_CHECK(address + count <= kCodePlugSize);
    }
}

}  // namespace
}  // namespace kv350::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace kv350;
    using namespace kv350::fuzz;
    setWaitUntil([](WaitDeadline) {});
    FuzzedDataProvider input(data, size);
    ScriptedLine& line = scriptedLine();
    line.reset();
    ScriptedBoard board(input, line, pagerMemory(input));

    CodePlug plug;
    plug.StampIdentity();
    for (int pokes = input.ConsumeIntegralInRange(0, 3); pokes > 0; --pokes)
        plug[input.ConsumeIntegralInRange<std::size_t>(0, kCodePlugSize - 1)] =
            input.ConsumeIntegral<std::uint8_t>();

    TCommPort port("/nonexistent");
    PagerLink link(port);
    QuietConnectionView connectionView;
    ConnectionWatch watch(port, link, connectionView, [] {
        return std::vector<SerialDeviceInfo>{
            {"ttyUSB0", "USB-Serial Controller (COM33)", "pl2303"}};
    });
    RecordingView view(plug);
    ProgrammingOperations operations(plug, port, link, watch, view);
    watch.ScanPorts();

    for (int steps = input.ConsumeIntegralInRange(1, 4); steps > 0; --steps) {
        const int operation = input.ConsumeIntegralInRange(0, 4);
        line.openError = input.ConsumeIntegralInRange(0, 7) == 7 ? EBUSY : 0;
        const Image before = plug.image();
        const ScriptedBoard::Memory pagerBefore = board.memory();
        const std::size_t messagesBefore = view.messages.size();
        const std::size_t requestsBefore = line.requests.size();
        board.markRight();
        // A port that opens, holds no bytes left from earlier replies, and
        // whose adapter is not about to go.
        const bool portFree = !line.lost && line.callsBeforeLoss < 0 && line.openError == 0 &&
                              watch.PortIndex() >= 0 && line.received.empty();
        const Model model = modelOf(board.memory());

        switch (operation) {
            case 0: {
                operations.Read();
                const bool success = contains(view.messages, messagesBefore, "Read Success!");
                if (!success) FUZZ_CHECK(plug.image() == before);
                if (success && board.allRightSinceMark()) FUZZ_CHECK(pagerHoldsPlug(board, plug));
                if (board.allRightSinceMark() && portFree && model == Model::Kv350)
                    FUZZ_CHECK(success);
                break;
            }
            case 1: {
                operations.Write();
                FUZZ_CHECK(changedOnlyWhere(before, plug, stampedByWrite));
                if (contains(view.messages, messagesBefore, "Write Success !") &&
                    board.allRightSinceMark())
                    FUZZ_CHECK(pagerHoldsPlug(board, plug));
                break;
            }
            case 2: {
                operations.Verify();
                FUZZ_CHECK(plug.image() == before);
                if (board.allRightSinceMark() && portFree)
                    FUZZ_CHECK(contains(view.messages, messagesBefore, "Verify Success!") ==
                               pagerHoldsPlug(board, plug));
                break;
            }
            case 3: {
                operations.QuickWrite();
                FUZZ_CHECK(changedOnlyWhere(before, plug, [](std::size_t offset) {
                    return offset == field::ProgrammedFlag.offset;
                }));
                if (contains(view.messages, messagesBefore, "Write Success !") &&
                    board.allRightSinceMark())
                    FUZZ_CHECK(pagerHoldsPlug(board, plug));
                break;
            }
            default:
                watch.Timer1Timer();
                FUZZ_CHECK(plug.image() == before);
                break;
        }
        checkWritesInsideTheCodePlug(line, requestsBefore);
        // Past the code plug the pager is never written.
        FUZZ_CHECK(std::equal(pagerBefore.begin() + kCodePlugSize, pagerBefore.end(),
                              board.memory().begin() + kCodePlugSize));
        FUZZ_CHECK(view.windowEnabled);
        FUZZ_CHECK(view.progress == 0);
        FUZZ_CHECK(!operations.running());
        FUZZ_CHECK(!watch.portBusy());
    }
    return 0;
}
