/*
 * Maps system file names to native paths and does the file work on them. Names given to the open,
 * test, remove, rename and copy functions pass through nativePath(), which folds letter case one
 * folder at a time, while the positioned read and the size query work on a stream already open.
 * ReplacementFile writes to a temporary neighbour of its target and renames it over on commit();
 * copyFile() is built on it.
 */
#include "common/system_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace dbe {
namespace {

// lstat does not follow links, so a symbolic link counts as existing even when its target is gone.
bool exists(const std::string &path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

// The entries of folder whose names equal name but for letter case (ASCII
// letters only, as the old file system folded them), in the folder's order.
std::vector<std::string> caseMatches(const std::string &folder, const std::string &name) {
    // A folder that cannot be opened gives an empty list, the same result as a folder without a
    // match.
    std::vector<std::string> found;
    DIR *dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (!dir) return found;
    while (dirent *e = ::readdir(dir))
        if (::strcasecmp(e->d_name, name.c_str()) == 0) found.emplace_back(e->d_name);
    ::closedir(dir);
    return found;
}

// The first of them, or an empty string.
std::string caseMatch(const std::string &folder, const std::string &name) {
    std::vector<std::string> found = caseMatches(folder, name);
    return found.empty() ? std::string() : found.front();
}

std::string joinPath(const std::string &folder, const std::string &name) {
    if (folder.empty()) return name;
    if (folder.back() == '/') return folder + name;
    return folder + "/" + name;
}

// True for a normal stdio mode letter that we keep ('t' is dropped).
std::string binaryMode(const char *mode) {
    // Drops 't' and 'b' and keeps the rest in order: "rt" becomes "r" and "r+b" becomes "r+".
    // POSIX streams make no difference between text and binary.
    std::string m;
    for (const char *p = mode; *p; ++p)
        if (*p != 't' && *p != 'b') m.push_back(*p);
    return m;
}

}  // namespace

// For example, "DATA\words.adm" becomes "data/words.ADM" when only that spelling is on disk. An
// exact hit returns early, without reading any folder.
std::string nativePath(std::string_view systemName) {
    std::string path(systemName);
    for (char &c : path)
        if (c == '\\') c = '/';
    if (path.empty() || exists(path)) return path;

    // Resolve component by component; stop folding at the first component
    // that exists in no letter case (the rest is kept as spelled).
    std::string resolved;
    std::size_t pos = 0;
    if (path[0] == '/') {
        resolved = "/";
        pos = 1;
    }
    bool folding = true;
    while (pos <= path.size()) {
        std::size_t slash = path.find('/', pos);
        std::size_t end = slash == std::string::npos ? path.size() : slash;
        std::string part = path.substr(pos, end - pos);
        // Empty parts come from doubled or trailing slashes: "a//b" resolves to "a/b", while the
        // slash at the end of "data/" is kept.
        if (!part.empty()) {
            std::string candidate = joinPath(resolved, part);
            // Once folding is off, the later parts are appended without touching the disk, since
            // their parent folder was not found.
            if (folding && !exists(candidate) && part != "." && part != "..") {
                std::string match = caseMatch(resolved, part);
                if (!match.empty())
                    candidate = joinPath(resolved, match);
                else
                    folding = false;
            }
            resolved = candidate;
        }
        if (slash == std::string::npos) break;
        if (!resolved.empty() && resolved.back() != '/') resolved.push_back('/');
        pos = slash + 1;
    }
    return resolved;
}

std::FILE *openFile(std::string_view systemName, const char *mode) {
    return std::fopen(nativePath(systemName).c_str(), binaryMode(mode).c_str());
}

bool fileExists(std::string_view systemName) { return exists(nativePath(systemName)); }

// pread may deliver less than asked, so the loop advances pointer and offset until size reaches
// zero. End of file or an error returns false, and the destination may then be partly filled.
bool readFileAt(std::FILE *file, uint64_t offset, void *destination, std::size_t size) {
    if (!file) return false;
    auto *out = static_cast<char *>(destination);
    while (size > 0) {
        const ssize_t got = ::pread(::fileno(file), out, size, static_cast<off_t>(offset));
        if (got <= 0) return false;
        out += got;
        offset += static_cast<uint64_t>(got);
        size -= static_cast<std::size_t>(got);
    }
    return true;
}

int64_t openFileSize(std::FILE *file) {
    struct stat status {};
    if (!file || ::fstat(::fileno(file), &status) != 0) return -1;
    return static_cast<int64_t>(status.st_size);
}

bool removeFile(std::string_view systemName) {
    return ::unlink(nativePath(systemName).c_str()) == 0;
}

bool renameFile(std::string_view fromSystemName, std::string_view toSystemName) {
    // Both names are resolved, so a target that exists only in another letter case is replaced
    // under its existing spelling instead of gaining a second file beside it.
    return std::rename(nativePath(fromSystemName).c_str(), nativePath(toSystemName).c_str()) == 0;
}

bool copyFile(std::string_view fromSystemName, std::string_view toSystemName) {
    std::FILE *in = openFile(fromSystemName, "rb");
    if (!in) return false;
    ReplacementFile out(toSystemName);
    bool ok = out.file() != nullptr;
    char buffer[4096];
    while (ok) {
        std::size_t n = std::fread(buffer, 1, sizeof buffer, in);
        if (n > 0 && std::fwrite(buffer, 1, n, out.file()) != n) ok = false;
        // A short read means end of file or an error, and ferror tells them apart. A source of
        // exactly 8192 bytes takes a third read that returns 0.
        if (n < sizeof buffer) {
            if (std::ferror(in)) ok = false;
            break;
        }
    }
    std::fclose(in);
    // After a failure commit() is not called, and the destructor of out removes the work file.
    return ok && out.commit();
}

std::string findConfigFile(std::string_view pattern) {
    // Without the '*' nothing is checked for existence, so the result may name a file that is not
    // there.
    if (pattern.empty() || pattern[0] != '*') return nativePath(pattern);
    std::string name(pattern.substr(1));
    for (char &c : name)
        if (c == '\\') c = '/';

    std::vector<std::string> folders{"."};
    if (const char *env = std::getenv("PATH")) {
        std::string list(env);
        std::size_t pos = 0;
        while (true) {
            std::size_t colon = list.find(':', pos);
            std::string entry = list.substr(pos, colon == std::string::npos ? std::string::npos
                                                                          : colon - pos);
            // An empty PATH entry, as between the colons of "/a::/b", stands for the current
            // folder.
            folders.push_back(entry.empty() ? "." : entry);
            if (colon == std::string::npos) break;
            pos = colon + 1;
        }
    }
    auto readableFile = [](const std::string &path) {
        struct stat st;
        return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), R_OK) == 0;
    };
    for (const std::string &folder : folders) {
        std::string exact = joinPath(folder, name);
        if (readableFile(exact)) return exact;
        // Several entries may differ only in letter case; each is tried, because the first could
        // be a folder or unreadable.
        for (const std::string &match : caseMatches(folder, name)) {
            std::string candidate = joinPath(folder, match);
            if (readableFile(candidate)) return candidate;
        }
    }
    return {};
}

ReplacementFile::ReplacementFile(std::string_view targetSystemName)
    : target_(nativePath(targetSystemName)) {
    // The work file lives in the target's folder so that the rename stays
    // within one file system and replaces the target in one step.
    std::string pattern = target_ + ".XXXXXX";
    // mkstemp overwrites the six X characters in place, so it needs a writable, zero-terminated
    // buffer.
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    int fd = ::mkstemp(buffer.data());
    if (fd < 0) return;
    // Recorded before fdopen so that discard() can remove the file if that call fails. When
    // mkstemp fails, work_ stays empty and there is nothing to remove.
    work_ = buffer.data();
    struct stat st;
    // mkstemp creates the file for its owner only. The work file takes the permissions of the
    // existing target, or 0644 for a new one, because the rename carries them over.
    mode_t mode = 0644;
    if (::stat(target_.c_str(), &st) == 0) mode = st.st_mode & 07777;
    ::fchmod(fd, mode);
    // From here the stream owns the descriptor, and fclose closes both.
    file_ = ::fdopen(fd, "wb");
    if (!file_) {
        ::close(fd);
        discard();
    }
}

ReplacementFile::~ReplacementFile() {
    if (file_) {
        std::fclose(file_);
        file_ = nullptr;
    }
    discard();
}

// Clearing the name makes a second call harmless, as when the destructor runs after a failed
// commit().
void ReplacementFile::discard() {
    if (!work_.empty()) ::unlink(work_.c_str());
    work_.clear();
}

bool ReplacementFile::commit() {
    if (!file_) return false;
    // The data must reach the disk before the rename; otherwise a crash could leave the target's
    // name on incomplete contents.
    bool ok = std::fflush(file_) == 0 && ::fsync(::fileno(file_)) == 0 && !std::ferror(file_);
    // fclose stands first so that it runs even after an earlier failure. It can itself report a
    // write error, which also prevents the rename.
    ok = (std::fclose(file_) == 0) && ok;
    // A later commit() now returns false, and the destructor does not close the stream twice.
    file_ = nullptr;
    if (ok && std::rename(work_.c_str(), target_.c_str()) == 0) {
        // The work name no longer exists after the rename, so the destructor must not try to
        // unlink it.
        work_.clear();
        return true;
    }
    discard();
    return false;
}

}  // namespace dbe
