// File names of the system and the file operations on them.
//
// The system spells its file names in the old platform's way: backslashes
// between folders ("fyn_data\\_fyny", "data\\"), and letter case that may
// differ between two spellings of one file (".ADM" and ".adm"). Every open,
// create, remove, rename and existence test goes through nativePath(), which
// turns backslashes into slashes and, where a name does not exist exactly,
// takes an existing entry of the same folder whose name differs only in
// letter case. Texts stored by the system keep their own spelling; only the
// file layer sees native paths.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

namespace dbe {

// The native path of a system file name, resolved as described above. A
// component that exists in no letter case keeps its spelling, so a new file
// is created under the name as given.
std::string nativePath(std::string_view systemName);

// fopen of the native path. Modes are the stdio ones; a text mode ("rt",
// "wt", "at") opens in binary, since the formats spell their line ends.
std::FILE *openFile(std::string_view systemName, const char *mode);

bool fileExists(std::string_view systemName);

// Reads size bytes at offset of an open file with one positioned read, which
// leaves the stream's position and buffer alone; false when fewer came.
bool readFileAt(std::FILE *file, uint64_t offset, void *destination, std::size_t size);
// The size of an open file, from its status (no seek, nothing read); -1 when
// it cannot be had.
int64_t openFileSize(std::FILE *file);
bool removeFile(std::string_view systemName);
// Renames in one step; an existing target is replaced.
bool renameFile(std::string_view fromSystemName, std::string_view toSystemName);

// Copies a whole file over another (or to a new name) through a
// ReplacementFile, in pieces of 4096 bytes; false when the source cannot be
// read or the copy cannot be put in place, the target then as it was.
bool copyFile(std::string_view fromSystemName, std::string_view toSystemName);

// The configuration search: a pattern that begins with '*' names a file
// looked up in the current folder, then in each folder of PATH; the first
// readable regular file found wins (exact name first, then one that differs
// only in letter case). Any other pattern is the path itself. Returns the
// native path, or an empty string when nothing was found.
std::string findConfigFile(std::string_view pattern);

// A file written beside its target and put in its place only when complete:
// the old file stays whole until commit() renames the flushed work file over
// it. Without commit() the work file is removed.
class ReplacementFile {
public:
    explicit ReplacementFile(std::string_view targetSystemName);
    ~ReplacementFile();
    ReplacementFile(const ReplacementFile &) = delete;
    ReplacementFile &operator=(const ReplacementFile &) = delete;

    // The open work file, or null when it could not be created.
    std::FILE *file() const { return file_; }
    // Flushes, syncs, closes and renames over the target. False when any
    // step failed; the target is then unchanged and the work file removed.
    bool commit();
    // Native path of the target.
    const std::string &targetPath() const { return target_; }

private:
    void discard();
    std::string target_;
    std::string work_;
    std::FILE *file_ = nullptr;
};

}  // namespace dbe
