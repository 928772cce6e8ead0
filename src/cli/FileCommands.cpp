/*
 * Commands on code plug files that need no board: a code plug printed as text, a text checked and
 * written as a table file, and a field-by-field comparison of two code plugs. Each loads through
 * CodePlugFiles, which tells its own failures on stderr, and turns the result into an ExitStatus,
 * with results on stdout.
 */
#include "cli/FileCommands.h"

#include <iostream>
#include <map>
#include <set>

#include "cli/CodePlugFiles.h"
#include "cli/ProgramMessage.h"
#include "codeplug/TextFormat.h"

namespace kv350::cli {
namespace fs = std::filesystem;

ExitStatus dumpCodePlug(const fs::path& file, const std::optional<fs::path>& output) {
    // Warn rather than Refuse, so a code plug of another model can still be dumped.
    const auto loaded = loadCodePlug(file, ModelCheck::Warn, std::cerr);
    if (!loaded) return ExitStatus::FileError;
    const std::string text = codePlugToText(loaded->image);
    if (!output) {
        std::cout << text << std::flush;
        // A failed stdout gives FileError instead of Success.
        return std::cout ? ExitStatus::Success : ExitStatus::FileError;
    }
    return saveTextFile(*output, text, std::cerr) ? ExitStatus::Success : ExitStatus::FileError;
}

ExitStatus encodeText(const fs::path& text, const fs::path& output) {
    const auto content = readText(text, std::cerr);
    if (!content) return ExitStatus::FileError;
    const auto image = imageOfText(text, *content, std::cerr);
    if (!image) {
        // imageOfText has already told each refused value; this line adds that the output file
        // stays untouched.
        std::cerr << fromProgram(output.string() + " is not written") << '\n';
        return ExitStatus::FileError;
    }
    return saveTableFile(output, *image, std::cerr) ? ExitStatus::Success : ExitStatus::FileError;
}

ExitStatus diffCodePlugs(const fs::path& a, const fs::path& b) {
    const auto first = loadCodePlug(a, ModelCheck::Warn, std::cerr);
    const auto second = loadCodePlug(b, ModelCheck::Warn, std::cerr);
    // Both files are loaded before the check, so a failure in each of them is told.
    if (!first || !second) return ExitStatus::FileError;
    const std::vector<TextField> before = codePlugFields(first->image);
    const std::vector<TextField> after = codePlugFields(second->image);
    std::map<std::string, std::string> afterByPath;
    // emplace keeps the first value when a path repeats in B.
    for (const TextField& f : after) afterByPath.emplace(f.path, f.value);
    constexpr char kAbsent[] = "(none)";
    bool differs = false;
    auto report = [&](const std::string& path, const std::string& old, const std::string& now) {
        std::cout << path << ": " << old << " -> " << now << '\n';
        differs = true;
    };
    std::set<std::string> seen;
    for (const TextField& f : before) {
        seen.insert(f.path);
        const auto other = afterByPath.find(f.path);
        if (other == afterByPath.end())
            report(f.path, f.value, kAbsent);
        else if (other->second != f.value)
            report(f.path, f.value, other->second);
    }
    // Paths found only in B come last, in B's order. A field only in A prints as "path: old ->
    // (none)", and one only in B as "path: (none) -> new"; any such line gives Differs (1).
    for (const TextField& f : after)
        if (!seen.count(f.path)) report(f.path, kAbsent, f.value);
    std::cout << std::flush;
    return differs ? ExitStatus::Differs : ExitStatus::Success;
}

}  // namespace kv350::cli
