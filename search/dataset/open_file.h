// A file of the system opened through the platform layer and closed at the
// end of its owner's scope.
#pragma once

#include <cstdio>
#include <string_view>

#include "common/system_files.h"

namespace fyn {

class OpenFile {
public:
    OpenFile(std::string_view systemName, const char *mode) : file_(dbe::openFile(systemName, mode)) {}
    ~OpenFile() {
        if (file_) std::fclose(file_);
    }
    OpenFile(const OpenFile &) = delete;
    OpenFile &operator=(const OpenFile &) = delete;

    // The stream, or null when the open failed.
    std::FILE *get() const { return file_; }

private:
    std::FILE *file_;
};

}  // namespace fyn
