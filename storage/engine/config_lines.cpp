#include "storage/engine/config_lines.h"

#include <cstdlib>
#include <sys/types.h>

namespace zul {

bool ConfigLines::readPhysical(std::string &line) {
    line.clear();
    if (!file_) return false;
    char *buffer = nullptr;
    std::size_t size = 0;
    ssize_t n = ::getline(&buffer, &size, file_);
    if (n < 0) {
        std::free(buffer);
        return false;
    }
    line.assign(buffer, static_cast<std::size_t>(n));
    std::free(buffer);
    if (!line.empty() && line.back() == '\n') line.pop_back();
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return true;
}

bool ConfigLines::next(std::string &out) {
    out.clear();
    std::string line;
    while (readPhysical(line)) {
        const std::size_t n = line.size();
        for (std::size_t i = 0; i < n;) {
            if (inComment_) {
                if (line[i] == '*' && i + 1 < n && line[i + 1] == '/') {
                    inComment_ = false;
                    i += 2;
                } else {
                    ++i;
                }
                continue;
            }
            if (line[i] == '/' && i + 1 < n && line[i + 1] == '/') break;
            if (line[i] == '/' && i + 1 < n && line[i + 1] == '*') {
                inComment_ = true;
                i += 2;
                continue;
            }
            if (line[i] != ' ') out.push_back(line[i]);
            ++i;
        }
        if (!inComment_ && !out.empty()) return true;
    }
    // A comment left open at the end of the file still ends the text
    // before it.
    return !out.empty();
}

}  // namespace zul
