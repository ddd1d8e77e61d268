#include "common/code_page_display.h"

#include <iconv.h>

#include <cerrno>

namespace dbe {
namespace {

// Converts with glibc's iconv. An input byte (or character) that the target
// cannot represent is replaced by '?' so that display never fails.
std::string convert(std::string_view text, const char *to, const char *from) {
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) return std::string(text);
    std::string out;
    out.reserve(text.size() * 2);
    char *in = const_cast<char *>(text.data());
    size_t inLeft = text.size();
    char buffer[256];
    while (inLeft > 0) {
        char *o = buffer;
        size_t oLeft = sizeof buffer;
        size_t r = iconv(cd, &in, &inLeft, &o, &oLeft);
        out.append(buffer, static_cast<size_t>(o - buffer));
        if (r == static_cast<size_t>(-1) && errno != E2BIG) {
            // Skip one undecodable input byte (a UTF-8 sequence counts as one
            // character only when it decoded); mark the gap.
            out.push_back('?');
            ++in;
            --inLeft;
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
            if (std::string_view(from) == "UTF-8")
                while (inLeft > 0 && (static_cast<unsigned char>(*in) & 0xC0) == 0x80) {
                    ++in;
                    --inLeft;
                }
        }
    }
    iconv_close(cd);
    return out;
}

}  // namespace

std::string cp1251ToUtf8(std::string_view text) { return convert(text, "UTF-8", "CP1251"); }
std::string cp866ToUtf8(std::string_view text) { return convert(text, "UTF-8", "CP866"); }
std::string utf8ToCp1251(std::string_view text) { return convert(text, "CP1251", "UTF-8"); }
std::string utf8ToCp866(std::string_view text) { return convert(text, "CP866", "UTF-8"); }

}  // namespace dbe
