/*
 * Loads and saves table files. Reading takes a regular file's first image bytes, then checks their
 * length and model name. Saving resolves links and replaces the file, keeping a backup named from
 * its stem beside it. TableFiles holds the start-up directory and the Save target; the target is
 * the default file until a Save As is confirmed.
 */
#include "codeplug/TableFile.h"

#include <algorithm>
#include <cstring>

namespace kv350 {
namespace fs = std::filesystem;

TableReadResult decodeTableFile(std::span<const std::uint8_t> bytes, bool checkModel) {
    TableReadResult result;
    // The length is checked before copying, so a short file never partly fills the image.
    if (bytes.size() < kCodePlugSize) {
        result.status = TableReadStatus::TooShort;
        return result;
    }
    std::copy_n(bytes.begin(), kCodePlugSize, result.image.begin());
    if (checkModel && std::memcmp(&result.image[field::ModelName.offset], kModelWord, 5) != 0) {
        result.status = TableReadStatus::NotKv350;
        return result;
    }
    result.status = TableReadStatus::Ok;
    return result;
}

TableReadResult readTableFile(const fs::path& path, bool checkModel) {
    // Bytes after the image are ignored, so they are not read either.
    const FileReadResult read = readRegularFile(path, kCodePlugSize);
    // On a read error the result keeps its default status, CannotRead.
    if (read.error.failed()) {
        TableReadResult result;
        result.error = read.error;
        return result;
    }
    return decodeTableFile(read.bytes, checkModel);
}

fs::path backupPathFor(const fs::path& target) {
    return target.parent_path() / (target.stem().string() + ".BAK");
}

TableWriteResult saveTableFile(const fs::path& target, const Image& image) {
    TableWriteResult result;
    // Links are resolved first, so the backup lands beside the file that is actually written.
    result.written = resolveFileLinks(target);
    const FileReplaceResult replaced =
        replaceFile(result.written, image, backupPathFor(result.written));
    result.error = replaced.error;
    result.inPlace = replaced.inPlace;
    return result;
}

bool writeTableFile(const fs::path& target, const Image& image) {
    return saveTableFile(target, image).ok();
}

std::string titleWithPath(const std::string& caption, const std::string& shownPath) {
    const auto bracket = caption.find('[');
    // E.g. "Editor [old]" with "a.tbl" gives "Editor [a.tbl]".
    if (bracket != std::string::npos) return caption.substr(0, bracket + 1) + shownPath + "]";
    return caption + " - [" + shownPath + "]";
}

// saveTarget_ is declared after startupDirectory_, so it is initialised later and defaultFile()
// already sees the directory.
TableFiles::TableFiles(fs::path startupDirectory)
    : startupDirectory_(std::move(startupDirectory)), saveTarget_(defaultFile()) {}

void TableFiles::confirmSaveAs(fs::path target) {
    saveTarget_ = std::move(target);
    saveAsConfirmed_ = true;
}

// E.g. "a/b/../c.tbl" is shown as "a/c.tbl".
std::string TableFiles::shownPathAfterSave(const fs::path& target) const {
    // A link may name its file through "..": the title shows the plain path.
    return target.lexically_normal().string();
}

}  // namespace kv350
