// Conversion of the system's 8-bit texts to UTF-8, for display only (the
// default message sink, logs, tools). The system's own conversions between
// CP866 and CP1251 follow their own byte rules and live in code_pages.h.
#pragma once

#include <string>
#include <string_view>

namespace dbe {

std::string cp1251ToUtf8(std::string_view text);
std::string cp866ToUtf8(std::string_view text);

// UTF-8 to an 8-bit code page; characters without a form become '?'.
std::string utf8ToCp1251(std::string_view text);
std::string utf8ToCp866(std::string_view text);

}  // namespace dbe
