// The number packer: numbers and dates of a record word's value in byte
// forms whose unsigned byte order is their natural order (the record texts
// decode them back).
//
//   mode  accepted value                         packed form
//   "A"   d.dddddde+0tt (13 characters), or      0x10, x, d, the decimals
//         d.ddde+0tt (10, widened to six         without trailing zeros
//         decimals)
//   "B"   the same number, a blank, a text       0x11, the text, a blank, x, d,
//                                                the decimals without trailing
//                                                zeros
//   "C"   digits only                            0x12, "0" + digit count, the
//                                                digits
//   "D"   digits, a blank, a text                0x13, the text, a blank, "1" +
//                                                digit count, the digits, a blank
//   "E"   ten characters, the third and sixth    0x14, the separator, yyyy, mm, dd
//         the same separator (dd.mm.yyyy)
//
// x is the exponent plus 50 in two digits: "5" + t, u for +0tu and the two
// digits of 50 - tu for -0tu; only exponents whose tens digit t is 0 to 4
// are packed. A value of another form, and any other mode letter, is left as
// it is. The packed form of 0 (exponent 50) collates above small positive
// numbers: it is a stored form and stays so.
#pragma once

#include <string>
#include <string_view>

namespace fyn {

inline constexpr char kPackedExponentNumber = 0x10;
inline constexpr char kPackedExponentWithText = 0x11;
inline constexpr char kPackedDigits = 0x12;
inline constexpr char kPackedDigitsWithText = 0x13;
inline constexpr char kPackedDate = 0x14;

// Packs value in place by the mode letter; 1 when it was packed, 0 when it
// was left as it is.
int packNumberValue(std::string &value, char mode);

// Rewrites a leading number of value into the 13-character exponent form
// (1.500000e+003), in place: the text up to the first blank is read as a
// single-precision number; a following "тыс." (and its blank) multiplies it
// by 1000 and is dropped; the rest of the value follows behind a blank.
// Independent of the process locale. A value that does not begin with a
// finite number is left as it is (result 0; 1 when rewritten).
int toExponentForm(std::string &value);

}  // namespace fyn
