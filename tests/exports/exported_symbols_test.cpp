// The shared libraries export exactly the functions their public headers
// declare: nothing missing, nothing extra (no C++ or internal symbols).
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <set>
#include <string>

namespace {

// Compares two sets of names for each shared library: the lines of its listing file and the
// symbols that nm finds in its dynamic table. The parameterized test builds both sets and checks
// them in both directions, so a failure names the symbol and the side that lacks it. A reader that
// gets no input returns an empty set.
std::set<std::string> declaredExports(const std::string &listing) {
    std::set<std::string> names;
    std::ifstream in(listing);
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) names.insert(line);
    return names;
}

std::set<std::string> dynamicSymbols(const std::string &library) {
    std::set<std::string> names;
    // --defined-only leaves out the symbols the library merely imports; the quotes keep a path
    // with blanks in one piece for the shell.
    std::string command = "nm -D --defined-only '" + library + "'";
    std::FILE *pipe = ::popen(command.c_str(), "r");
    if (!pipe) return names;
    char line[1024];
    while (std::fgets(line, sizeof line, pipe)) {
        // "address type name"; versioned or absolute entries (type 'A') are
        // the version nodes of the script, not functions.
        char type = 0;
        char name[900] = {0};
        // The skipped address does not count, so 2 means that type and name were both read. The
        // width 899 leaves room for the terminating zero.
        if (std::sscanf(line, "%*s %c %899s", &type, name) == 2 && type != 'A')
            names.insert(name);
    }
    ::pclose(pipe);
    return names;
}

struct LibraryCase {
    const char *library;
    const char *listing;
};

class ExportedSymbols : public ::testing::TestWithParam<LibraryCase> {};

TEST_P(ExportedSymbols, MatchHeaderDeclarations) {
    const std::string bin = DBE_BINARY_DIR;
    const auto &c = GetParam();
    auto declared = declaredExports(bin + "/" + c.listing);
    auto exported = dynamicSymbols(bin + "/" + c.library);
    for (const auto &n : declared) EXPECT_TRUE(exported.count(n)) << "declared, not exported: " << n;
    for (const auto &n : exported) EXPECT_TRUE(declared.count(n)) << "exported, not declared: " << n;
}

INSTANTIATE_TEST_SUITE_P(Libraries, ExportedSymbols,
                         ::testing::Values(LibraryCase{"storage/libZul1.so", "storage/Zul1.exports"},
                                           LibraryCase{"search/libFyn1.so", "search/Fyn1.exports"}),
                         [](const auto &param_info) {
                             // Test names may hold only letters, digits and underscores and must
                             // be unique, so the path itself cannot serve; a further library needs
                             // its own branch here.
                             return std::string(param_info.param.library).find("Zul1") != std::string::npos
                                        ? std::string("Zul1")
                                        : std::string("Fyn1");
                         });

}  // namespace
