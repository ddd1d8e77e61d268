/*
 * Builds the file names of single dictionaries from a folder, a base name and an extension, and
 * replaces the base folder field. Folder fields are measured with a bounded scan, so a field that
 * lacks its terminator is not read past its end.
 */
#include "storage/dict/dictionary_folders.h"

#include <cstring>

#include "storage/base/error_box.h"
#include "storage/base/messages.h"
#include "storage/dict/dictionary_table.h"

namespace zul {

namespace {

// The limit counts the terminator as well: with the limit at 200, a 190-byte folder, "ABCDE" and
// ".ADM" make 199 bytes and pass, while one letter more gives nothing.
std::optional<std::string> joined(const char *folder, std::size_t folderLength, const char *name,
                                  const char *extension) {
    const std::size_t nameLength = std::strlen(name);
    const std::size_t extensionLength = std::strlen(extension);
    if (folderLength + nameLength + extensionLength >= kPathLimit) return std::nullopt;
    std::string path;
    path.reserve(folderLength + nameLength + extensionLength);
    path.append(folder, folderLength).append(name, nameLength).append(extension, extensionLength);
    return path;
}
}  // namespace

bool setBaseFolder(char *field, const char *folder) {
    const std::size_t length = ::strnlen(folder, kBaseFolderSize);
    if (length >= kBaseFolderSize) {
        // Shown cut to the message buffer; the old folder stays.
        ErrorBox(formatMessage(msg::kBaseFolderTooLong, folder), msg::kSetPrntCaption);
        return false;
    }
    // The check above guarantees a terminator inside the field's size, so length + 1 bytes fit,
    // terminator included.
    std::memcpy(field, folder, length + 1);
    return true;
}

bool baseNameFits(const char *base) { return base && ::strnlen(base, kBaseNameSize) < kBaseNameSize; }

const char *folderFor(const DictionaryState &state, const char *baseFolder, const char *base) {
    return base[0] == '5' ? state.systemFolder : baseFolder;
}

std::optional<std::string> dictionaryFileName(const DictionaryState &state, const char *baseFolder,
                                              const char *base, const char *folderOf) {
    if (!baseNameFits(base)) return std::nullopt;
    // folderOf picks only the folder, never the name: base "AB" with folderOf "5X" gives "AB.ADM"
    // in the system folder.
    const char *folder = folderFor(state, baseFolder, folderOf ? folderOf : base);
    // An unterminated folder field is as long as its field: refused below.
    const std::size_t size = folder == state.systemFolder ? kSystemFolderSize : kBaseFolderSize;
    return joined(folder, ::strnlen(folder, size), base, kDictionaryExtension);
}

std::optional<std::string> systemFileName(const DictionaryState &state, const char *name) {
    return joined(state.systemFolder, ::strnlen(state.systemFolder, kSystemFolderSize), name, "");
}

}  // namespace zul
