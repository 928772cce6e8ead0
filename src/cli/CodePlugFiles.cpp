/*
 * Loads a code-plug image from either the readable text format or a table file, and saves either
 * form, writing each problem to the given stream with the file's path in front. loadCodePlug()
 * first reads the file through readText(). If isCodePlugText() accepts the content, the text is
 * decoded; otherwise the file is read a second time as a table file. The model word is then
 * checked for both kinds, and ModelCheck decides whether a mismatch refuses the file or only
 * warns.
 */
#include "cli/CodePlugFiles.h"

#include <cstring>
#include <fstream>
#include <iterator>

#include "cli/ProgramMessage.h"
#include "codeplug/TableFile.h"
#include "codeplug/TextFormat.h"

namespace kv350::cli {
namespace fs = std::filesystem;

namespace {

// The window's texts for a file it cannot open or will not take.
constexpr char kCannotRead[] =
    "Can't perform one of the following file operations: Open, Seek, Read, Close.";
// Also used for a table file that is too short, not only for a wrong model.
constexpr char kNotKv350[] = "The file is not KV350 code-plug file.";

// More than the text reader takes, so that it can say the text is too long.
constexpr std::size_t kTextReadLimit = (1 << 20) + 1;

bool isKv350(const Image& image) {
    return std::memcmp(&image[field::ModelName.offset], kModelWord, field::ModelName.length) == 0;
}

std::string where(const fs::path& path, int line) {
    std::string place = path.string();
    if (line > 0) {
        place += ':';
        place += std::to_string(line);
    }
    place += ": ";
    return place;
}

}  // namespace

// Prints every warning, then every error, and passes on the decoder's image as it came.
std::optional<Image> imageOfText(const fs::path& path, const std::string& text, std::ostream& err) {
    const CodePlugFromText read = codePlugFromText(text);
    for (const TextError& warning : read.warnings)
        err << where(path, warning.line) << "warning: " << warning.message << '\n';
    for (const TextError& error : read.errors)
        err << where(path, error.line) << error.message << '\n';
    return read.image;
}

std::optional<std::string> readText(const fs::path& path, std::ostream& err) {
    std::ifstream in(path, std::ios::binary);
    std::string text(kTextReadLimit, '\0');
    if (in) in.read(text.data(), std::streamsize(text.size()));
    // A file shorter than the buffer sets eofbit together with failbit, which is the normal end;
    // failure without eofbit means the file did not open or the read failed.
    if (!in && !in.eof()) {
        err << fromProgram(path.string() + ": " + kCannotRead) << '\n';
        return std::nullopt;
    }
    // gcount() is the number of bytes actually read, so a file at or above the limit keeps
    // kTextReadLimit bytes.
    text.resize(std::size_t(in.gcount()));
    return text;
}

std::optional<LoadedCodePlug> loadCodePlug(const fs::path& path, ModelCheck check,
                                           std::ostream& err) {
    const auto content = readText(path, err);
    if (!content) return std::nullopt;
    std::optional<Image> image;
    const bool text = isCodePlugText(*content);
    if (text) {
        image = imageOfText(path, *content, err);
        if (!image) return std::nullopt;
    } else {
        // The model check stays off here so that the check below applies ModelCheck to table and
        // text images alike.
        const TableReadResult read = readTableFile(path, false);
        switch (read.status) {
            case TableReadStatus::Ok:
                image = read.image;
                break;
            case TableReadStatus::CannotRead:
                err << fromProgram(path.string() + ": " + kCannotRead) << '\n';
                return std::nullopt;
            case TableReadStatus::TooShort:
            case TableReadStatus::NotKv350:
                err << fromProgram(path.string() + ": " + kNotKv350) << '\n';
                return std::nullopt;
        }
    }
    if (!isKv350(*image)) {
        if (check == ModelCheck::Refuse) {
            err << fromProgram(path.string() + ": " + kNotKv350) << '\n';
            return std::nullopt;
        }
        err << fromProgram(path.string() + ": warning: " + kNotKv350) << '\n';
    }
    return LoadedCodePlug{*image, text};
}

bool saveTableFile(const fs::path& path, const Image& image, std::ostream& err) {
    const TableWriteResult written = kv350::saveTableFile(path, image);
    if (written.ok()) return true;
    err << fromProgram(path.string() + ": the table file cannot be written (" + written.cause() +
                       ")")
        << '\n';
    return false;
}

bool saveTextFile(const fs::path& path, const std::string& text, std::ostream& err) {
    fs::path temporary = path;
    // The text goes to a temporary beside the target and is renamed over it, so an existing file
    // stays untouched when the write fails.
    temporary += ".kv350-cli.tmp";
    bool written = false;
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << text;
        out.close();
        // Closing before the test makes a failed final flush count as a failed write.
        written = bool(out);
    }
    std::error_code ec;
    if (written) fs::rename(temporary, path, ec);
    if (written && !ec) return true;
    // Also reached when the rename fails; a failed removal is not reported.
    fs::remove(temporary, ec);
    err << fromProgram(path.string() + ": the text cannot be written") << '\n';
    return false;
}

}  // namespace kv350::cli
