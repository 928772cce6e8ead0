// Table files (*.tbl): a code plug on disk is exactly its 1152 image bytes, with
// no header and no checksum; a file is recognised by "KV350" at 1056..1060.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

#include "codeplug/CodePlug.h"
#include "platform/FileSystem.h"

namespace kv350 {

enum class TableReadStatus {
    Ok,
    CannotRead,  // the file could not be opened, positioned, read or closed
    TooShort,    // fewer than 1152 bytes: the format has no shorter form
    NotKv350,    // bytes 1056..1060 are not "KV350"
};

struct TableReadResult {
    TableReadStatus status = TableReadStatus::CannotRead;
    Image image{};    // the file's first 1152 bytes when status is Ok
    FileError error;  // why, when status is CannotRead
};

// Reads a table file; bytes after the first 1152 are ignored. With checkModel
// false (the default file at start-up) the model name is not compared. Only a
// regular file is read: a named pipe, a device or a folder cannot be read, and
// nothing waits on it.
TableReadResult readTableFile(const std::filesystem::path& path, bool checkModel = true);

// The format's rules on a file's bytes, as readTableFile applies them.
TableReadResult decodeTableFile(std::span<const std::uint8_t> bytes, bool checkModel = true);

// "pager.tbl" gives "pager.BAK" in the same directory; "x.y.tbl" gives "x.y.BAK".
std::filesystem::path backupPathFor(const std::filesystem::path& target);

struct TableWriteResult {
    FileError error;
    std::filesystem::path written;  // the file written: the target, or the file its link names
    bool inPlace = false;           // written over the old file: its folder takes no new file

    bool ok() const { return !error.failed(); }
    // Why the save failed, in plain words: "permission denied", "disk full" ...
    std::string cause() const { return describeFileError(error); }
};

// Writes the image to `target` without ever leaving a truncated file behind. A
// symbolic link is followed: the file it names is written, with its backup
// beside it. The bytes go to a new file in that file's folder first, which
// takes the old file's permissions, and are flushed to disk; only then is an
// existing file given its backup name (an existing backup is kept as it was)
// and the new file renamed over it. A folder that takes no new file gets the
// bytes written in place. A file the user may not write, a folder or a device
// is refused. On failure the target is as it was.
TableWriteResult saveTableFile(const std::filesystem::path& target, const Image& image);
// The same, for callers that need no cause.
bool writeTableFile(const std::filesystem::path& target, const Image& image);

// The window title: keep the caption up to and including its first "[", or
// append " - [" when it has none, then the shown path and "]".
std::string titleWithPath(const std::string& caption, const std::string& shownPath);

// Where table files live for this run: the start-up directory, the default file
// in it and the save target of Save.
class TableFiles {
public:
    explicit TableFiles(std::filesystem::path startupDirectory);

    const std::filesystem::path& startupDirectory() const { return startupDirectory_; }
    std::filesystem::path defaultFile() const { return startupDirectory_ / kDefaultFileName; }

    // Save writes here; empty after a cancelled Save As.
    const std::filesystem::path& saveTarget() const { return saveTarget_; }
    // True until a Save As has been confirmed: Save then asks before it
    // overwrites the defaults that every start loads.
    bool saveTargetIsDefaultFile() const { return !saveAsConfirmed_; }
    void clearSaveTarget() { saveTarget_.clear(); }
    void confirmSaveAs(std::filesystem::path target);

    // The path a title shows after a save: the file saved, where it is.
    std::string shownPathAfterSave(const std::filesystem::path& target) const;

    static constexpr char kDefaultFileName[] = "default.tbl";

private:
    std::filesystem::path startupDirectory_;
    std::filesystem::path saveTarget_;
    bool saveAsConfirmed_ = false;
};

}  // namespace kv350
