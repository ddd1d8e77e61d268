/*
 * Converts text between two single-byte code pages through one 256-byte table for each direction.
 * Each table starts as a copy of every byte onto itself and then overrides the letters and a few
 * signs. The exported function keeps its result in the shared data set state and hands out a
 * pointer into it.
 */
#include "search/dataset/host_code_page.h"

#include "fyn1.h"
#include "search/dataset/data_set_state.h"
#include "search/dataset/host_text.h"

namespace fyn {

namespace {

using Table = std::array<unsigned char, 256>;

Table identity() {
    Table t{};
    for (int b = 0; b < 256; ++b) t[static_cast<std::size_t>(b)] = static_cast<unsigned char>(b);
    return t;
}

Table toDataSet() {
    Table t = identity();
    // The offset moves 0xC0 to 0x80 and 0xEF to 0xAF. The remaining letters need another offset
    // because their target block starts at 0xE0.
    for (int b = 0xC0; b <= 0xEF; ++b) t[static_cast<std::size_t>(b)] = static_cast<unsigned char>(b - 0x40);
    for (int b = 0xF0; b <= 0xFF; ++b) t[static_cast<std::size_t>(b)] = static_cast<unsigned char>(b - 0x10);
    // These three lie below the moved ranges, so they are set singly. The table is not one-to-one:
    // 0x80 stays 0x80 and 0xC0 also becomes 0x80, so only ASCII and the mapped characters survive
    // a round trip.
    t[0xB9] = 0xFC;  // numero sign
    t[0xA8] = 0xF0;  // Ё
    t[0xB8] = 0xF1;  // ё
    return t;
}

Table toHost() {
    Table t = identity();
    for (int b = 0x80; b <= 0xAF; ++b) t[static_cast<std::size_t>(b)] = static_cast<unsigned char>(b + 0x40);
    for (int b = 0xE0; b <= 0xEF; ++b) t[static_cast<std::size_t>(b)] = static_cast<unsigned char>(b + 0x10);
    t[0xFC] = 0xB9;
    t[0xF0] = 0xA8;
    t[0xF1] = 0xB8;
    return t;
}

}  // namespace

std::optional<Table> hostCodePageTable(int direction) {
    // Both tables are built once, on the first call.
    static const Table kToDataSet = toDataSet();
    static const Table kToHost = toHost();
    if (direction == kToDataSetCodePage) return kToDataSet;
    if (direction == kToHostCodePage) return kToHost;
    return std::nullopt;
}

std::optional<std::string> convertHostCodePage(std::string_view text, int direction) {
    auto table = hostCodePageTable(direction);
    if (!table) return std::nullopt;
    std::string out(text);
    // The cast to unsigned char keeps bytes from 0x80 up from becoming negative indexes where char
    // is signed.
    for (char &c : out) c = static_cast<char>((*table)[static_cast<unsigned char>(c)]);
    return out;
}

}  // namespace fyn

FYN_API int32_t _FYN01(const char *text, char **out, int32_t direction) {
    fyn::DataSetState &state = fyn::dataSetState();
    // Any other direction converts nothing: an empty text.
    state.convertedText = fyn::convertHostCodePage(fyn::hostText(text), direction).value_or(std::string());
    // The pointer refers to the state's own buffer, so the next call replaces the text behind it.
    // A null out skips only the handing over; the stored text still changes.
    if (out) *out = state.convertedText.data();
    return 1;
}
