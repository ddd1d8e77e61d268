// Words of the loader's batch dictionary "_fynnn".
//
// Each word is a record word behind an 11-character head:
//   characters 1-4   the record's index in the batch, four decimal digits
//                    (the last four of "%07lu")
//   characters 5-11  the order key:
//                      "0000000"          the record's closing word "0Mask 0"
//                      order text + "%03lu"  a field with a display order word
//                                         ("p" + tag + "=" + four characters)
//                      "1" + "%06lu"      a field without one
//                      "2" + "%06lu"      a "0Branch " word
//   characters 12-   the word text (kind digit, tag, blank, value)
// The running number counts the words written for one record from 0, so the
// batch collates per record: closing word first, then fields in display order.
// The closing word is the record's start word when the batch is read back.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace fyn {

inline constexpr std::size_t kBatchIndexLength = 4;
inline constexpr std::size_t kBatchOrderKeyLength = 7;
inline constexpr std::size_t kBatchHeadLength = kBatchIndexLength + kBatchOrderKeyLength;  // 11
inline constexpr std::size_t kDisplayOrderTextLength = 4;
inline constexpr const char *kClosingOrderKey = "0000000";
// The start word also has "k" as its 16th character (0-based 15), the end
// of the tag of "0Mask 0".
inline constexpr std::size_t kStartMarkPosition = 15;
inline constexpr char kStartMark = 'k';

std::string closingOrderKey();
// An order key from the four characters of a display order word; empty when
// orderText is not four characters.
std::optional<std::string> displayOrderKey(std::string_view orderText, uint32_t running);
std::string unorderedKey(uint32_t running);
std::string branchOrderKey(uint32_t running);

// The whole batch word.
std::string batchWord(uint32_t indexInBatch, std::string_view orderKey, std::string_view wordText);

struct BatchWordParts {
    uint32_t indexInBatch;
    std::string_view orderKey;
    std::string_view wordText;
    bool isStart;  // the closing word, which opens the record when read back:
                   // order key "0000000" and "k" as the 16th character
};
// Splits a batch word; empty when its head is not four digits and seven
// characters.
std::optional<BatchWordParts> splitBatchWord(std::string_view word);

}  // namespace fyn
