// The words of one delivered record, in the forms of the delivery profile
// (docs/delivery-profile.md).
//
// A record word is a text (kind digit, tag, blank, value) that goes into
// class 0x82 of its segment. Product words name a shared text of their
// segment by its position in the shared text's class; their text is only
// complete once the positions of the segment are known, so such a word is
// given as head + position + tail together with the shared text it names.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "tools/delivery/description.h"

namespace delivery {

struct SharedText {
    unsigned char wordClass;  // 0x83, 0x85, 0x87 or 0x89
    std::string text;         // after the three leading bytes
    bool operator<(const SharedText &o) const {
        return wordClass != o.wordClass ? wordClass < o.wordClass : text < o.text;
    }
};

struct PlannedRecordWord {
    std::string head;                 // the whole text of a plain word
    std::optional<SharedText> shared;
    std::string tail;                 // after the position

    std::string textWithPosition(uint32_t position) const {
        return head + std::to_string(position) + tail;
    }
};

// The record words of an enterprise in delivery order: KOD_OTR and KOD_TERR
// before DATE1, then the fields in display order, branch items, products and
// the comment. An empty enterprise has no words.
std::vector<PlannedRecordWord> deliveredWords(const Enterprise &e, const Description &d);

// A licence date (dd.mm.yyyy) in its delivered form. The load takes a
// four-digit year only when it begins with "2" and reads any other year as
// two digits yy, "0" + digit for 200x and 19yy otherwise: a year 2000 or
// later stays dd.mm.yyyy, a year 1910 to 1999 becomes dd.mm.yy; other years
// have no delivered form (empty).
std::optional<std::string> deliveredLicenceDate(const std::string &ddmmyyyy);

// Product list and comment values longer than this are cut at a blank into
// continued words, so that no word reaches the dictionary's limit.
inline constexpr std::size_t kLongValuePiece = 90;

}  // namespace delivery
