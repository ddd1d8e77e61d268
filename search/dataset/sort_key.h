// Case folding, the sort key of a tagged value and the three-way byte
// comparison.
//
// Keys of the index are built so that their unsigned byte order is the order
// wanted by the selections. The sort key of "tag value" is:
//   the tag and its blank;
//   the first letter f of the value (after at most one skipped leading
//   double quote or control byte), folded, as two bytes (f >> 4) + 128 and
//   (f & 15) + 128, which sort like the letter and never collide with a
//   letter of the text;
//   every remaining byte folded, beginning again with f itself;
//   a final 0x01 (the mark of a value continued in the next word) is dropped,
//   and with it a comma right before it.
// A value that begins with 0, 1 or 2 (empty, continued, continuation) keys as
// the tag and its blank alone.
//
// Folding (CP866): a..z lose 0x20; а..п (0xA0..0xAF) lose 0x20; р..я
// (0xE0..0xEF) lose 0x50. Every other byte is unchanged, ё (0xF1) included.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace fyn {

unsigned char foldKeyByte(unsigned char b);
std::string foldKeyText(std::string_view text);

// The sort key of src (a tag, a blank and a value); empty when src holds no
// blank.
std::optional<std::string> makeSortKey(std::string_view src);

// 1 when a sorts before b in unsigned byte order, 2 when after, 3 when equal;
// a proper prefix sorts first.
int cmpBytes3(std::string_view a, std::string_view b);

}  // namespace fyn
