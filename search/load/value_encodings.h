// Encodings inside the value of a record word (after the tag's blank).
//
//   counted number  0x13, unit text, one length character ("1" + number of
//                   digits), the digits; the length character makes numbers
//                   of more digits collate after numbers of fewer
//   date            0x14, "/", eight digits yyyymmdd
//   packed number   a first byte 0x10..0x14 and digits (number packer)
//   continued       the word's text ends with 0x01: the value goes on in the
//                   record's next word
//   continuation    0x02 right after the tag's blank: the word continues the
//                   previous one
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "search/dataset/cp866_literal.h"

namespace fyn {

inline constexpr char kPackedNumberFirst = 0x10;
inline constexpr char kPackedNumberLast = 0x14;
inline constexpr char kCountedNumberLead = 0x13;
inline constexpr char kDateLead = 0x14;
inline constexpr char kDateSeparator = '/';
inline constexpr char kContinuedMark = 0x01;
inline constexpr char kContinuationMark = 0x02;

// Units of the counted numbers of the loader.
// The unit of the counted number of a tag: "Ccm" ". ", "HotMest" "мест ",
// "BadF" "% "; empty for other tags.
std::string_view countedUnitOfTag(std::string_view tag);

// Counted number of a digit string (1 to 8 digits); empty for other text.
std::optional<std::string> countedNumber(std::string_view unit, std::string_view digits);

// Date form of eight digits yyyymmdd; empty for other text.
std::optional<std::string> dateValue(std::string_view yyyymmdd);

// Fixed texts.
inline constexpr const char *kServiceWordText = "Servis Продукция и услуги"_cp866;
inline constexpr const char *kUserChangesTitle = "Словарь данных пользователя"_cp866;
inline constexpr const char *kRecordClosingWord = "0Mask 0";
inline constexpr const char *kBranchWordHead = "0Branch ";

}  // namespace fyn
