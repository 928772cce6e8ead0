/*
 * Parses the simulator's arguments in one pass into a CommandLine, with each option that takes a
 * value consuming the next argument whatever it looks like. Numbers are parsed with from_chars and
 * must fill their whole text, so signs other than a rejected minus, spaces and trailing characters
 * fail. Every error is a std::invalid_argument whose message is meant for the user. The choice of
 * pager memory is settled after the loop, so argument order does not matter for it; repeated value
 * options keep the last value while fault kinds accumulate. The other-model fault is only a flag
 * here; the simulator applies it to whichever memory was chosen.
 */
#include "CommandLine.h"

#include <charconv>
#include <stdexcept>
#include <utility>

#include "codeplug/TableFile.h"

namespace kv350::sim {

namespace {

// "N,M": two decimals, N at least `minimumFirst`, M at least 0.
std::pair<int, int> numberPair(const std::string& option, std::string_view text, int minimumFirst) {
    // Returns the exception rather than throwing it, so every failure shares one message, e.g.
    // "--bursts needs two numbers N,M (N >= 1, M >= 0)".
    const auto fail = [&] {
        return std::invalid_argument(
            option + " needs two numbers N,M (N >= " + std::to_string(minimumFirst) + ", M >= 0)");
    };
    // from_chars takes a leading minus, so "-1" parses and then fails the minimum; out-of-range
    // values report an error and fail too.
    auto number = [&](std::string_view digits, int minimum) {
        int value = -1;
        const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
        if (digits.empty() || ec != std::errc() || end != digits.data() + digits.size() ||
            value < minimum)
            throw fail();
        return value;
    };
    const std::size_t comma = text.find(',');
    if (comma == std::string_view::npos) throw fail();
    // Split at the first comma: "8,16" gives {8, 16}; "8," fails on the empty part and "8,16,3"
    // fails because ",3" is left over.
    return {number(text.substr(0, comma), minimumFirst), number(text.substr(comma + 1), 0)};
}

// Each kind sets its own option, so several --fault arguments combine; a repeated hangup-after
// keeps the last count.
void applyFault(SimulatorOptions& o, const std::string& kind) {
    constexpr std::string_view kHangUp = "hangup-after=";
    if (kind == "silence") {
        o.silence = true;
    } else if (kind == "noise-before") {
        o.noiseBefore = true;
    } else if (kind == "bad-checksum") {
        o.badChecksum = true;
    } else if (kind == "refuse-write") {
        o.refuseWrite = true;
    } else if (kind == "other-model") {
        o.otherModel = true;
    } else if (kind.starts_with(kHangUp)) {
        // "hangup-after=3" leaves "3", giving 3; "hangup-after=" leaves nothing and fails.
        const std::string_view n = std::string_view(kind).substr(kHangUp.size());
        int frames = -1;
        const auto [end, ec] = std::from_chars(n.data(), n.data() + n.size(), frames);
        if (n.empty() || ec != std::errc() || end != n.data() + n.size() || frames < 0)
            throw std::invalid_argument("--fault hangup-after=N needs a frame count N >= 0");
        o.hangUpAfter = frames;
    } else {
        throw std::invalid_argument("unknown fault: " + kind);
    }
}

}  // namespace

CommandLine parseCommandLine(const std::vector<std::string>& args) {
    CommandLine cl;
    std::optional<std::filesystem::path> image;
    bool erased = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Advances i so the loop does not treat the value as an option; a value missing at the end
        // throws naming the option.
        auto value = [&]() -> const std::string& {
            if (i + 1 >= args.size()) throw std::invalid_argument(arg + " needs a value");
            return args[++i];
        };
        if (arg == "--help" || arg == "-h") {
            cl.help = true;
        } else if (arg == "--root") {
            cl.root = value();
        } else if (arg == "--env-file") {
            cl.envFile = value();
        } else if (arg == "--image") {
            image = value();
        } else if (arg == "--erased") {
            erased = true;
        } else if (arg == "--dump") {
            cl.options.dumpFile = value();
        } else if (arg == "--log") {
            cl.options.logFile = value();
        } else if (arg == "--pace") {
            cl.options.pace = true;
        } else if (arg == "--trailing-byte") {
            cl.options.trailingByte = true;
        } else if (arg == "--bursts") {
            // The burst size must be at least 1, while --late-reply allows request 0.
            const auto [bytes, ms] = numberPair(arg, value(), 1);
            cl.options.bursts = Bursts{bytes, std::chrono::milliseconds(ms)};
        } else if (arg == "--late-reply") {
            const auto [request, ms] = numberPair(arg, value(), 0);
            cl.options.lateReplyAt = request;
            cl.options.lateReplyBy = std::chrono::milliseconds(ms);
        } else if (arg == "--product") {
            cl.options.adapterProduct = value();
        } else if (arg == "--fault") {
            applyFault(cl.options, value());
        } else if (arg == "--faults-from") {
            // Same checks as numberPair: whole text, a decimal, at least 0.
            const std::string& n = value();
            int request = -1;
            const auto [end, ec] = std::from_chars(n.data(), n.data() + n.size(), request);
            if (n.empty() || ec != std::errc() || end != n.data() + n.size() || request < 0)
                throw std::invalid_argument("--faults-from needs a request number N >= 0");
            cl.options.faultsFrom = request;
        } else {
            throw std::invalid_argument("unknown option: " + arg);
        }
    }
    // Checked after the loop so the order of the arguments makes no difference.
    if (image && erased) throw std::invalid_argument("--image and --erased exclude each other");
    if (cl.envFile && !cl.root) throw std::invalid_argument("--env-file needs --root");
    // Without --image or --erased, memory keeps the built-in default from SimulatorOptions.
    if (erased) cl.options.memory = erasedPagerMemory();
    if (image) {
        // Any table file's bytes, whatever model they name: --fault other-model
        // is not the only way to put a foreign pager on the board.
        const TableReadResult file = readTableFile(*image, false);
        // Every status other than Ok gets the same message.
        if (file.status != TableReadStatus::Ok)
            throw std::invalid_argument("cannot read a 1152-byte table file from " +
                                        image->string());
        cl.options.memory = pagerMemoryFrom(file.image);
    }
    return cl;
}

}  // namespace kv350::sim
