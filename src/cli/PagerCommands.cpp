/*
 * Each board command follows the same order: build a code plug, load or fill it, open a
 * PagerSession over it with a TerminalView on stderr, find the board, then run one or two
 * programming operations and turn the outcome into an ExitStatus. Files are loaded with the check
 * that refuses other models. read saves the plug as the pager gave it. write with --auto-increase
 * adds a last step that steps capcodes in the file itself, starting from the image as loaded
 * rather than the one written.
 */
#include "cli/PagerCommands.h"

#include <algorithm>
#include <iostream>

#include "cli/CodePlugFiles.h"
#include "cli/PagerSession.h"
#include "cli/ProgramMessage.h"
#include "cli/TerminalView.h"
#include "codeplug/Records.h"
#include "codeplug/TableFile.h"
#include "platform/Terminal.h"

namespace kv350::cli {
namespace fs = std::filesystem;

namespace {

// Progress is drawn only where a person watches it; a script's stderr gets lines.
bool drawProgress() {
    return isTerminal(StandardStream::Error);
}

// Loads `file` into the code plug; false (told) when it cannot be used.
std::optional<LoadedCodePlug> loadInto(CodePlug& plug, const fs::path& file) {
    // The plug is replaced only when the file loads; otherwise it keeps its contents.
    auto loaded = loadCodePlug(file, ModelCheck::Refuse, std::cerr);
    if (loaded) plug.replaceAll(loaded->image);
    return loaded;
}

// The capcodes of the file step up by one, as the window's auto increase
// steps its edits; a capcode that would leave 8..2097151 stays, with the
// capcode editor's message.
ExitStatus stepCapcodes(const fs::path& file, Image image, AutoIncrease increase,
                        TerminalView& view) {
    CodePlug plug;
    plug.replaceAll(image);
    bool allStepped = true;
    // k 0 is cap-1 and k 1 is cap-2; a capcode not asked for is skipped.
    for (int k = 0; k < 2; ++k) {
        if (!(k == 0 ? increase.first : increase.second)) continue;
        // The value is widened to 64 bits before one is added, so the range check sees the true
        // sum. For example, 2097151 gives 2097152, which fails capcodeInRange, so that capcode
        // stays.
        const std::int64_t next = std::int64_t{readCapcode(plug, k).value} + 1;
        if (!capcodeInRange(next)) {
            view.say(kCapcodeRangeMessage);
            view.say(
                fromProgram(file.string() + ": cap-" + std::to_string(k + 1) + " stays as it is"));
            allStepped = false;
            continue;
        }
        writeCapcodeValue(plug, k, std::uint32_t(next));
        view.say(fromProgram(file.string() + ": cap-" + std::to_string(k + 1) + " is now " +
                             std::to_string(next)));
    }
    // The file is saved only when a capcode changed, so a run in which both stay leaves it
    // untouched.
    if (plug.image() != image && !saveTableFile(file, plug.image(), std::cerr))
        return ExitStatus::FileError;
    // Any capcode left as it was makes the result FileError, even when the other one was stepped
    // and saved.
    return allStepped ? ExitStatus::Success : ExitStatus::FileError;
}

bool printableAscii(const std::string& text) {
    // Only bytes 0x20 to 0x7E pass; an empty string passes too.
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= 0x20 && c < 0x7F; });
}

}  // namespace

// Only these exact strings are taken, both orders of the pair included; " 1" or "1,1" gives
// nothing.
std::optional<AutoIncrease> parseAutoIncrease(const std::string& text) {
    if (text == "1") return AutoIncrease{true, false};
    if (text == "2") return AutoIncrease{false, true};
    if (text == "1,2" || text == "2,1") return AutoIncrease{true, true};
    return std::nullopt;
}

ExitStatus detectBoard(const PagerOptions& options) {
    CodePlug plug;
    TerminalView view(std::cerr, drawProgress());
    PagerSession session(plug, view, options.port);
    // The candidates go to stdout as name TAB device before the board is probed, so they are
    // listed even when none answers.
    for (const PagerSession::Candidate& candidate : session.candidates())
        std::cout << candidate.name << '\t' << candidate.device << '\n';
    const bool found = session.findBoard();
    // std::endl flushes the board line before anything that follows on stderr.
    std::cout << "board\t" << (found ? session.boardPort() : "none") << std::endl;
    if (!found) return ExitStatus::LinkFailure;
    view.say(view.connectionText());
    return ExitStatus::Success;
}

ExitStatus readPager(const fs::path& file, const PagerOptions& options) {
    CodePlug plug;
    TerminalView view(std::cerr, drawProgress());
    PagerSession session(plug, view, options.port);
    if (!session.findBoard()) return ExitStatus::LinkFailure;
    const ExitStatus status = session.run(&ProgrammingOperations::Read);
    if (status != ExitStatus::Success) return status;
    // The pager's bytes as they are: no stamps, so that a verify against the
    // file finds the pager equal to it.
    return saveTableFile(file, plug.image(), std::cerr) ? ExitStatus::Success
                                                        : ExitStatus::FileError;
}

ExitStatus writePager(const fs::path& file, AutoIncrease increase, const PagerOptions& options) {
    CodePlug plug;
    const auto loaded = loadInto(plug, file);
    if (!loaded) return ExitStatus::FileError;
    const bool stepping = increase.first || increase.second;
    // This is checked before the board is looked for, because stepping writes the capcodes back
    // into FILE, and that needs a table file.
    if (stepping && loaded->text) {
        std::cerr << fromProgram("--auto-increase steps the capcodes of a table file; encode " +
                                 file.string() + " into one first")
                  << '\n';
        return ExitStatus::Usage;
    }
    TerminalView view(std::cerr, drawProgress());
    PagerSession session(plug, view, options.port);
    if (!session.findBoard()) return ExitStatus::LinkFailure;
    ExitStatus status = session.run(&ProgrammingOperations::Write);
    // Verify runs only after a successful Write, against the plug as Write left it.
    if (status == ExitStatus::Success && options.verifyAfterWrite)
        status = session.run(&ProgrammingOperations::Verify);
    // Capcodes step only when the command line asked for them and the Write also requested it
    // through the view.
    if (status != ExitStatus::Success || !stepping || !view.increaseRequested()) return status;
    // Only the capcodes change in the file: what Write put into the code plug
    // for this pager (its serial number, the stamps) stays out of it.
    return stepCapcodes(file, loaded->image, increase, view);
}

ExitStatus verifyPager(const fs::path& file, const PagerOptions& options) {
    CodePlug plug;
    if (!loadInto(plug, file)) return ExitStatus::FileError;
    TerminalView view(std::cerr, drawProgress());
    PagerSession session(plug, view, options.port);
    if (!session.findBoard()) return ExitStatus::LinkFailure;
    return session.run(&ProgrammingOperations::Verify);
}

ExitStatus writeSerial(const std::string& serial, const std::optional<fs::path>& file,
                       const PagerOptions& options) {
    // As the serial-number field takes it: trimmed, letters in upper case.
    std::string text = serial;
    // Spaces are trimmed and letters upper-cased, e.g. "  ab12cd34ef56 " becomes "AB12CD34EF56".
    // An all-space string becomes empty and then fails the size check.
    text.erase(0, std::min(text.find_first_not_of(' '), text.size()));
    text.erase(text.find_last_not_of(' ') + 1);
    std::transform(text.begin(), text.end(), text.begin(),
                   [](char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; });
    if (text.size() < std::size_t(kSerialMinTextSize) ||
        text.size() > std::size_t(kSerialTextSize) || !printableAscii(text)) {
        // The message quotes the serial as given, before it was trimmed.
        std::cerr << fromProgram("a serial number is 12 to 14 characters of plain ASCII, not \"" +
                                 serial + "\"")
                  << '\n';
        return ExitStatus::Usage;
    }
    CodePlug plug;
    plug.StampIdentity();
    if (file) {
        if (!loadInto(plug, *file)) return ExitStatus::FileError;
    } else {
        const TableReadResult read = readTableFile(TableFiles::kDefaultFileName, false);
        // A default.tbl that is missing or cannot be read is passed over without a message, and
        // the plug keeps what it already held.
        if (read.status == TableReadStatus::Ok) plug.replaceAll(read.image);
    }
    const SerialRecordBytes record = buildSerialRecord(text);
    // The serial record is built from the trimmed text and copied over the plug's serial field
    // before the board is looked for.
    std::copy(record.begin(), record.end(), plug.range(field::SerialRecord).begin());
    TerminalView view(std::cerr, drawProgress());
    PagerSession session(plug, view, options.port);
    if (!session.findBoard()) return ExitStatus::LinkFailure;
    // QuickWrite first; Verify follows only when it was asked for and the write succeeded.
    const ExitStatus status = session.run(&ProgrammingOperations::QuickWrite);
    if (status != ExitStatus::Success || !options.verifyAfterWrite) return status;
    return session.run(&ProgrammingOperations::Verify);
}

}  // namespace kv350::cli
