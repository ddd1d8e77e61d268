// Texts of a description (UTF-8) in the delivery's code page (CP866).
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace delivery {

// The CP866 bytes of a UTF-8 text; empty when a character has no CP866 form
// or the text is not UTF-8.
std::optional<std::string> utf8ToCp866Strict(std::string_view utf8);

}  // namespace delivery
