// Table files (*.tbl): a code plug on disk is exactly its 1152 image bytes, with
// no header and no checksum; a file is recognised by "KV350" at 1056..1060.
#pragma once

#include <filesystem>
#include <string>

#include "codeplug/CodePlug.h"

namespace kv350 {

enum class TableReadStatus {
    Ok,
    CannotRead,  // the file could not be opened, positioned, read or closed
    TooShort,    // fewer than 1152 bytes: the format has no shorter form
    NotKv350,    // bytes 1056..1060 are not "KV350"
};

struct TableReadResult {
    TableReadStatus status = TableReadStatus::CannotRead;
    Image image{};  // the file's first 1152 bytes when status is Ok
};

// Reads a table file; bytes after the first 1152 are ignored. With checkModel
// false (the default file at start-up) the model name is not compared.
TableReadResult readTableFile(const std::filesystem::path& path, bool checkModel = true);

// "pager.tbl" gives "pager.BAK" in the same directory; "x.y.tbl" gives "x.y.BAK".
std::filesystem::path backupPathFor(const std::filesystem::path& target);

// Writes the image to `target` without ever leaving a truncated file behind:
// the bytes go to a new file in the target's directory first and are flushed to
// disk; only then is an existing target given its backup name (an existing
// backup is kept as it was) and the new file renamed over the target.
// Returns false, with the target as it was, when any step fails.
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

    // The path a title shows after a save: the start-up directory and the
    // target's file name.
    std::string shownPathAfterSave(const std::filesystem::path& target) const;

    static constexpr char kDefaultFileName[] = "default.tbl";

private:
    std::filesystem::path startupDirectory_;
    std::filesystem::path saveTarget_;
    bool saveAsConfirmed_ = false;
};

}  // namespace kv350
