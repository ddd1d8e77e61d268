/*
 * Joins folder names and stems into dictionary and file names, and judges from a file's first
 * bytes whether a dictionary holds words.
 */
#include "search/dataset/data_set_names.h"

#include <cstdio>

#include "common/system_files.h"

namespace fyn {

std::optional<std::string> makeFolderPrefix(std::string_view folderName) {
    if (folderName.empty()) return std::string();
    if (folderName.front() == '5') return std::nullopt;
    // With the backslash and the longest stem, a folder name may have at most 90 characters: 90 +
    // 1 + 8 = 99 passes, 91 is refused.
    if (folderName.size() + 1 + kLongestStemLength > kMaxBaseNameLength) return std::nullopt;
    std::string prefix(folderName);
    prefix.push_back('\\');
    return prefix;
}

std::string makeFullPrefix(std::string_view baseFolder, std::string_view folderPrefix) {
    std::string full(baseFolder);
    full.append(folderPrefix);
    return full;
}

std::string prefixedName(std::string_view prefix, std::string_view stem) {
    std::string name(prefix);
    name.append(stem);
    return name;
}

bool dictionaryFileHasWords(std::string_view baseFolder, std::string_view dictionaryName) {
    std::string path = makeFullPrefix(baseFolder, dictionaryName) + kDictionaryExtension;
    std::FILE *f = dbe::openFile(path, "rb");
    if (!f) return false;
    unsigned char head[2] = {0, 0};
    std::size_t got = std::fread(head, 1, 2, f);
    std::fclose(f);
    // A file shorter than two bytes counts as having no words; one nonzero byte of the two is
    // enough.
    return got == 2 && (head[0] != 0 || head[1] != 0);
}

}  // namespace fyn
