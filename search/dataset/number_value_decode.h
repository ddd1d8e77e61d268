// Readable texts of the packed number forms inside record values.
//
// The loader packs numbers and dates into forms whose byte order is their
// order (first byte 0x10..0x14). x is two digits, the decimal exponent plus
// 50; d the first digit; f the further decimals without trailing zeros;
// n the digit count as one character:
//
//   0x10 x d f                 a number d.f * 10^(x-50)
//   0x11 text " " x d f        the same number followed by a text
//   0x12 ("0"+n) digits        an integer
//   0x13 text " " ("1"+n) digits [" "]
//                              an integer followed by a text (the counted
//                              numbers of the loader end without the blank)
//   0x14 sep yyyy mm dd        a date
//
// They read back as:
//   0x10  the number with a decimal comma and no trailing zeros, in
//         thousands with " тыс." for exponents 3 to 5, in millions with
//         " млн." for exponents of 6 and more, plain below 3
//   0x11  the number as for 0x10, a blank and the text; a text that ends
//         in " -" (the sign of a negative number, moved behind the text)
//         gives the number with its "-" and the text without it
//   0x12  the digits
//   0x13  the digits, a blank and the text
//   0x14  dd.mm.yyyy
// A form that does not parse is left as it stands.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace fyn {

// The readable text of a packed value (starting at its first byte
// 0x10..0x14); empty when the value is not a well-formed packed form.
std::optional<std::string> decodePackedNumber(std::string_view packed);

// wordText: a record word from its kind digit on. The packed form is looked
// for at the first byte of the value (after the tag's blank) or, for kind
// "5" words, at the value's first control byte; the word with that form
// read back, or the word unchanged when there is none.
std::string decodeNumberValue(std::string_view wordText);

}  // namespace fyn
