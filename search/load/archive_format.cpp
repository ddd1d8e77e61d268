/*
 * Turns the two archive files into tag and value fields. ArchiveFiles reads the whole offset list
 * into memory and then fetches one record at a time; decodeArchiveRecord walks those bytes once
 * and asks ArchiveFragments for the text behind each fragment number. Bad input comes back as an
 * empty optional, so a caller gets a whole record or none. ArchiveFragments keeps a reference to
 * its dictionary, which has to outlive it.
 */
#include "search/load/archive_format.h"

#include "common/system_files.h"

namespace fyn {

namespace {

// Separator codes of value fragments and the texts they give.
std::string_view separatorText(unsigned code) {
    // Code 0, a fragment without a separator, takes the default and adds nothing. A last byte of
    // 145 gives 145 + 64 = 209, the text "; ".
    switch (code) {
        case 209: return "; ";
        case 210: return ": ";
        case 211: return ", ";
        case 212:
        case 213: return " ";
        default: return "";
    }
}

// A cursor over the L bytes of one coded record: every read is checked.
class CodedBytes {
public:
    explicit CodedBytes(std::string_view bytes) : bytes_(bytes) {}
    bool atEnd() const { return at_ >= bytes_.size(); }
    std::optional<unsigned> next() {
        if (atEnd()) return std::nullopt;
        // Through unsigned char, so that bytes from 128 up compare as 128 to 255 and not as
        // negative numbers.
        return static_cast<unsigned char>(bytes_[at_++]);
    }

private:
    // A view only: the record's bytes must outlive the cursor.
    std::string_view bytes_;
    std::size_t at_ = 0;
};

// A literal run up to its ending byte; the ending byte (253 or 254) is
// returned, empty when the record ends first. A tag run ends only at 254.
std::optional<unsigned> readLiteral(CodedBytes &in, std::string &out, bool tag) {
    for (;;) {
        auto b = in.next();
        if (!b) return std::nullopt;
        // Inside a tag, 253 is ordinary text and falls through to the append below.
        if (*b == kLiteralEnds || (!tag && *b == kLiteralGoesOn)) return *b;
        // The bytes 255, 254 append a 254 without ending the run; an escape with nothing behind it
        // is a cut record.
        if (*b == kLiteral) {
            b = in.next();
            if (!b) return std::nullopt;
        }
        if (*b != 0) out.push_back(static_cast<char>(*b));
    }
}

}  // namespace

ArchiveFragments::ArchiveFragments(const Dict &dict) : dict_(dict) {
    selectSegment(0);
    const WordRange all = dict.range("");
    // Stays 0 when the words are not numbered from 1, and then get refuses every number.
    if (!all.empty() && all.first == 1) count_ = static_cast<uint32_t>(all.last);
}

// The pointer leads into cache_, whose elements keep their address when the map grows, so it stays
// valid as long as this object does.
const ArchiveFragments::Text *ArchiveFragments::get(uint32_t n, bool tag) {
    // Number 5 has key 10 as a value and 11 as a tag: the two are kept apart because only the
    // value form keeps the separator.
    const uint64_t key = (static_cast<uint64_t>(n) << 1) | (tag ? 1u : 0u);
    auto it = cache_.find(key);
    if (it == cache_.end()) {
        // A number without a word is cached too, as an empty entry, and is not looked up again.
        std::optional<Text> decoded;
        if (n > 0 && n <= count_) {
            selectSegment(0);
            if (auto word = dict_.restore(static_cast<int32_t>(n))) {
                Text t;
                const std::string &w = *word;
                for (std::size_t i = kFragmentTextAt; i < w.size(); i += 2) {
                    const unsigned a = static_cast<unsigned char>(w[i]);
                    if (i + 1 == w.size()) {  // (a, 0): a separator
                        if (!tag) t.separator = a + kSeparatorBase;
                        break;
                    }
                    const unsigned b = static_cast<unsigned char>(w[i + 1]);
                    // The pair (132, 129) gives 4 * 16 + 1 = 65, the letter A. The mask keeps the
                    // result within one byte when a or b lies outside 128 to 143.
                    t.text.push_back(static_cast<char>(((a - kNibbleBase) * 16 + (b - kNibbleBase)) & 0xFF));
                }
                decoded = std::move(t);
            }
        }
        it = cache_.emplace(key, std::move(decoded)).first;
    }
    return it->second ? &*it->second : nullptr;
}

// Fields come out in record order and a repeated tag gives a field of its own. Empty input is no
// damage: it gives an empty list.
std::optional<std::vector<ArchiveField>> decodeArchiveRecord(std::string_view coded, ArchiveFragments &fragments) {
    std::vector<ArchiveField> fields;
    CodedBytes in(coded);
    while (!in.atEnd()) {
        ArchiveField field;
        const unsigned t = *in.next();
        if (t == kLiteral) {
            if (!readLiteral(in, field.tag, true)) return std::nullopt;
        } else {
            uint32_t n = t;
            if (t >= kTagTwoByteFrom) {
                auto low = in.next();
                if (!low) return std::nullopt;
                // The bytes 251, 4 name fragment 1 * 256 + 4 = 260.
                n = (t - kTagTwoByteFrom) * 256 + *low;
            }
            const auto *text = fragments.tag(n);
            if (!text) return std::nullopt;
            field.tag = text->text;
        }
        if (field.tag.empty()) return std::nullopt;
        for (bool valueEnds = false; !valueEnds;) {
            auto b = in.next();
            if (!b) return std::nullopt;
            // Directly after the tag this leaves an empty value, which is still a field.
            if (*b == kLiteralEnds) break;
            if (*b == kLiteral) {
                auto end = readLiteral(in, field.value, false);
                if (!end) return std::nullopt;
                // A run ended by 253 leaves this false, so further items are appended to the same
                // value.
                valueEnds = *end == kLiteralEnds;
                continue;
            }
            auto second = in.next();
            if (!second) return std::nullopt;
            uint32_t n = *b * 256 + *second;
            if (*b >= kValueThreeByteFrom) {
                auto third = in.next();
                if (!third) return std::nullopt;
                // The step is 240 * 256, the count of two-byte numbers: 241, 1, 2 gives 61440 +
                // 256 + 2 = 61698.
                n = (*b - kValueThreeByteFrom) * kValueThreeByteStep + *second * 256 + *third;
            }
            const auto *text = fragments.value(n);
            if (!text) return std::nullopt;
            field.value += text->text;
            if (text->separator == kSeparatorEndsValue) valueEnds = true;
            else field.value += separatorText(text->separator);
        }
        fields.push_back(std::move(field));
    }
    return fields;
}

bool ArchiveFiles::open(std::string_view folder) {
    // Drops the offsets of an earlier open, since the loop below appends.
    close();
    const std::string dir(folder);
    std::FILE *adr = dbe::openFile(dir + kArchiveOffsetsName, "rb");
    if (!adr) return false;
    records_ = dbe::openFile(dir + kArchiveRecordsName, "rb");
    if (!records_) {
        std::fclose(adr);
        return false;
    }
    recordsSize_ = dbe::openFileSize(records_);
    unsigned char buf[4096];
    // Bytes at the front of buf that do not yet make a whole offset; at most 3 are carried over,
    // so there is room for the next read.
    std::size_t held = 0, got;
    while ((got = std::fread(buf + held, 1, sizeof buf - held, adr)) > 0) {
        held += got;
        std::size_t i = 0;
        for (; i + 4 <= held; i += 4)
            offsets_.push_back(static_cast<uint32_t>(buf[i]) | static_cast<uint32_t>(buf[i + 1]) << 8 |
                               static_cast<uint32_t>(buf[i + 2]) << 16 | static_cast<uint32_t>(buf[i + 3]) << 24);
        held -= i;
        // Moves the rest to the front; copying upwards from the first byte is right although the
        // ranges may overlap.
        for (std::size_t k = 0; k < held; ++k) buf[k] = buf[i + k];
    }
    trailing_ = static_cast<uint32_t>(held);
    std::fclose(adr);
    return true;
}

void ArchiveFiles::close() {
    if (records_) std::fclose(records_);
    records_ = nullptr;
    recordsSize_ = 0;
    offsets_.clear();
    trailing_ = 0;
}

std::optional<std::string> ArchiveFiles::record(uint32_t offset) const {
    // The size is tested first, so that the subtraction cannot go below zero.
    if (!records_ || recordsSize_ < 2 || offset > static_cast<uint64_t>(recordsSize_) - 2) return std::nullopt;
    unsigned char head[2];
    if (!dbe::readFileAt(records_, offset, head, sizeof head)) return std::nullopt;
    const int16_t length = static_cast<int16_t>(static_cast<uint16_t>(head[0] | head[1] << 8));
    // Added in 64 bits, so that an offset near the top of its range cannot wrap and pass the test.
    if (length < 0 || static_cast<uint64_t>(offset) + 2 + static_cast<uint64_t>(length) >
                          static_cast<uint64_t>(recordsSize_))
        return std::nullopt;
    std::string bytes(static_cast<std::size_t>(length), '\0');
    if (length > 0 && !dbe::readFileAt(records_, offset + 2u, bytes.data(), bytes.size())) return std::nullopt;
    return bytes;
}

}  // namespace fyn
