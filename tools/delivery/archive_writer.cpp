/*
 * Codes the records of an archive and writes them with their offset table, a dictionary of text
 * fragments, a dictionary of address codes and a link file naming the archive folder. writeArchive
 * codes everything twice over one Fragments object: the first pass only gathers fragment words,
 * then the dictionary is filled and asked for their numbers, and the second pass yields the bytes
 * that are kept. Both passes must meet the same fields in the same order, because a running field
 * count picks each coding. A failing step ends the run with a message and leaves the output of
 * earlier steps in place.
 */
#include "tools/delivery/archive_writer.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>

#include "common/code_pages.h"
#include "common/system_files.h"
#include "search/dataset/dictionary_handle.h"
#include "zul1.h"

namespace delivery {

namespace {

// Names of the archive and of its companions in the base folder.
constexpr const char *kOffsetsName = "ARCH.adr";
constexpr const char *kRecordsName = "ARCH.txt";
constexpr const char *kFragmentsStem = "fyn_data\\_up";
constexpr const char *kAddressCodesStem = "fyn_data\\sr";
constexpr const char *kLinkName = "fyn_data\\_fyn.ini";
// Stands in the offset table for a deleted record, which takes no bytes in the record file.
constexpr uint32_t kDeleted = 0xFFFFFFFFu;

// Code bytes of the layout.
constexpr unsigned char kEndOfValue = 254, kLiteralEnds = 254, kLiteralGoesOn = 253, kLiteral = 255;
// 61440 is 240 * 256, so a two-byte value number leads with a byte below 240 and a three-byte one
// with 240 or more; the first byte alone tells the length.
constexpr unsigned kTwoByteTagFrom = 250, kThreeByteValueFrom = 240, kThreeByteStep = 61440;
// A fragment word: two leading bytes (any raw codes), then nibble pairs,
// then maybe one separator byte (its code less 64). Tag fragments lead with
// 0x80 0x80 and value fragments with 0x80 0x81, so that the tags take the
// first numbers, which are the only ones a tag can name.
constexpr char kTagFragmentLead[] = "\x80\x80";
constexpr char kValueFragmentLead[] = "\x80\x81";
constexpr int32_t kSeparatorEndsValue = 208;
// A fragment text this long or longer is written as a literal (the
// dictionary keeps at most 219 code bytes).
constexpr std::size_t kLongestFragmentText = 100;

struct Separator {
    std::string_view text;
    int32_t code;
};
constexpr Separator kSeparators[] = {{"; ", 209}, {": ", 210}, {", ", 211}, {" ", 212}};

// Each byte of the result is 0x80 or higher, so the word holds no zero byte whatever the text.
// Nibbles give 0x80 to 0x8F and separators 208 to 212 give 0x90 to 0x94, so the two cannot be
// confused. For example, the value piece "A" (0x41) with separator 209 becomes 80 81 84 81 91.
std::string fragmentWord(std::string_view text, int32_t separator, bool tag) {
    std::string w = tag ? kTagFragmentLead : kValueFragmentLead;
    for (char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        w.push_back(static_cast<char>(0x80 + (c >> 4)));
        w.push_back(static_cast<char>(0x80 + (c & 15)));
    }
    if (separator) w.push_back(static_cast<char>(separator - 64));
    return w;
}

// The pieces of a value and the separator after each (0 after the last).
std::vector<std::pair<std::string, int32_t>> valuePieces(std::string_view v) {
    std::vector<std::pair<std::string, int32_t>> pieces;
    std::string piece;
    // A separator is taken whole and never stays in a piece: "a, b" gives ("a", 211) and ("b", 0),
    // while a comma without a space after it is plain text. Two spaces in a row give an empty
    // piece between them, and an empty value still gives one empty piece.
    for (std::size_t i = 0; i < v.size();) {
        const Separator *sep = nullptr;
        for (const auto &s : kSeparators)
            if (v.substr(i, s.text.size()) == s.text) {
                sep = &s;
                break;
            }
        if (sep) {
            pieces.emplace_back(piece, sep->code);
            piece.clear();
            i += sep->text.size();
        } else {
            piece.push_back(v[i++]);
        }
    }
    pieces.emplace_back(piece, 0);
    return pieces;
}

void putLiteral(std::string &out, std::string_view text, unsigned char end) {
    for (char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        // Zero and the codes 253 to 255 get a 255 in front, so a bare 253 or 254 can only be the
        // end of the literal.
        if (c == 0 || c >= kLiteralGoesOn) out.push_back(static_cast<char>(kLiteral));
        out.push_back(ch);
    }
    out.push_back(static_cast<char>(end));
}

// The coding of one field, chosen by its place among all fields written.
struct FieldCoding {
    int tagForm;    // 0 one-byte fragment, 1 two-byte fragment, 2 literal
    int valueForm;  // 0 two-byte fragments, 1 three-byte fragments, 2 literal, 3 literal then fragments
    bool endBy208;  // the last value fragment carries the separator 208 (else the byte 254 follows)
};
// The remainders by 3 and 4 make twelve fields in a row cover every pair of tag and value form.
// The ending follows the parity, so value form 0 ends by 208 and forms 1 and 3 by 254. Field 7,
// for example, gets tag form 1, value form 3 and the byte 254.
FieldCoding codingOf(uint64_t n) { return {static_cast<int>(n % 3), static_cast<int>(n % 4), n % 2 == 0}; }

bool fitsFragments(const std::vector<std::pair<std::string, int32_t>> &pieces) {
    for (const auto &p : pieces)
        if (p.first.size() >= kLongestFragmentText) return false;
    return true;
}

// The fragments a coding names, gathered before the dictionary is written,
// and their numbers once it is.
class Fragments {
public:
    // Pass 1 gathers; pass 2 gives numbers.
    std::optional<uint32_t> use(const std::string &word) {
        // While gathering, the answer is a placeholder 0, so the bytes of that pass are of no use
        // and may be shorter than the final ones. A repeated word is kept once.
        if (!numbered_) {
            numbers_.emplace(word, 0);
            return 0;
        }
        auto it = numbers_.find(word);
        if (it == numbers_.end()) return std::nullopt;
        return it->second;
    }
    bool write(std::string &error) {
        _DELSLV1(kFragmentsStem);
        {
            fyn::Dict dict(kFragmentsStem, fyn::kOpenWritable);
            if (!dict.isOpen()) {
                error = "cannot create fyn_data\\_up";
                return false;
            }
            _ZULklslv(0);
            // The map goes in byte order, so the tag words enter the dictionary before the first
            // value word.
            for (const auto &[word, n] : numbers_) {
                // The map's keys are const, so the call gets a writable copy.
                std::string buffer = word;
                if (_SLV_ADDM2(buffer.data(), dict.handle()) != 1) {
                    error = "a fragment the dictionary refuses";
                    return false;
                }
            }
        }
        // Opened only after the block above has destroyed the writable Dict. The numbers are
        // looked up in the dictionary, not assumed from the order of adding.
        fyn::Dict dict(kFragmentsStem, fyn::kOpenReadOnly);
        _ZULklslv(0);
        for (auto &[word, n] : numbers_) {
            auto number = dict.find(word);
            if (!number) {
                error = "a fragment not found again";
                return false;
            }
            n = static_cast<uint32_t>(*number);
        }
        // Set only once every word has its number; after a failure use() goes on gathering.
        numbered_ = true;
        return true;
    }

private:
    std::map<std::string, uint32_t> numbers_;
    bool numbered_ = false;
};

bool codeTag(std::string &out, const std::string &tag, int form, Fragments &fragments) {
    if (form == 2 || tag.size() >= kLongestFragmentText) {
        out.push_back(static_cast<char>(kLiteral));
        putLiteral(out, tag, kLiteralEnds);
        return true;
    }
    auto n = fragments.use(fragmentWord(tag, 0, true));
    if (!n || *n >= (256 - kTwoByteTagFrom) * 256) return false;
    // Form 0 falls back to two bytes when the number does not fit below 250. Number 7 is the byte
    // 7 in form 0 and 250, 7 in form 1; number 300 is 251, 44 in both.
    if (form == 0 && *n < kTwoByteTagFrom) {
        out.push_back(static_cast<char>(*n));
    } else {
        out.push_back(static_cast<char>(kTwoByteTagFrom + *n / 256));
        out.push_back(static_cast<char>(*n % 256));
    }
    return true;
}

bool codeValueFragment(std::string &out, const std::string &word, bool threeBytes, Fragments &fragments) {
    auto n = fragments.use(word);
    // The lead bytes 240 to 253 give 14 * 61440 = 860160 numbers and leave 254 and 255 free to
    // mean end of value and literal.
    if (!n || *n >= (kLiteralGoesOn - kThreeByteValueFrom + 1) * kThreeByteStep) return false;
    if (!threeBytes && *n < kThreeByteStep) {
        out.push_back(static_cast<char>(*n / 256));
        out.push_back(static_cast<char>(*n % 256));
    } else {
        // Number 70000 leaves 8560 after one step of 61440 and is written as 241, 33, 112. A small
        // number forced into this form, such as 5, becomes 240, 0, 5.
        const uint32_t rest = *n % kThreeByteStep;
        out.push_back(static_cast<char>(kThreeByteValueFrom + *n / kThreeByteStep));
        out.push_back(static_cast<char>(rest / 256));
        out.push_back(static_cast<char>(rest % 256));
    }
    return true;
}

bool codeValue(std::string &out, const std::string &value, const FieldCoding &c, Fragments &fragments) {
    auto pieces = valuePieces(value);
    std::size_t first = 0;
    // One long piece turns the whole value into a literal. So does form 3 with a single piece,
    // since no fragment would follow its literal.
    if (c.valueForm == 2 || !fitsFragments(pieces) || (c.valueForm == 3 && pieces.size() == 1)) {
        out.push_back(static_cast<char>(kLiteral));
        putLiteral(out, value, kLiteralEnds);
        return true;
    }
    // For "a, b" this writes 255, the text "a, " and 253, and the loop below codes only "b".
    if (c.valueForm == 3) {  // the first piece and its separator as a literal that goes on
        std::string head = pieces[0].first;
        for (const auto &s : kSeparators)
            if (s.code == pieces[0].second) head += s.text;
        out.push_back(static_cast<char>(kLiteral));
        putLiteral(out, head, kLiteralGoesOn);
        first = 1;
    }
    for (std::size_t i = first; i < pieces.size(); ++i) {
        const bool last = i + 1 == pieces.size();
        // The separator is part of the word, so the same text before a comma and at the end of a
        // value needs two dictionary entries.
        const int32_t sep = last ? (c.endBy208 ? kSeparatorEndsValue : 0) : pieces[i].second;
        if (!codeValueFragment(out, fragmentWord(pieces[i].first, sep, false), c.valueForm == 1, fragments)) return false;
    }
    if (!(c.endBy208)) out.push_back(static_cast<char>(kEndOfValue));
    return true;
}

// The coded records (empty for a deleted one) of the archive.
bool codeRecords(const ArchiveDescription &archive, Fragments &fragments, std::vector<std::optional<std::string>> &out,
                 std::string &error) {
    out.clear();
    // Starts at 0 in each pass and skips deleted records, so that a field gets the same coding,
    // and thus asks for the same words, both times.
    uint64_t n = 0;
    for (const auto &r : archive.records) {
        if (r.deleted) {
            // No value at all marks a deleted record; a live record without fields is an empty
            // string and is still written, with length 0.
            out.emplace_back();
            continue;
        }
        std::string coded;
        for (const auto &[tag866, value866] : r.fields) {
            const FieldCoding c = codingOf(n++);
            const std::string tag = dbe::cp866ToCp1251(tag866), value = dbe::cp866ToCp1251(value866);
            if (tag.empty()) {
                error = "an empty tag";
                return false;
            }
            if (!codeTag(coded, tag, c.tagForm, fragments) || !codeValue(coded, value, c, fragments)) {
                error = "more fragments than the coding can name";
                return false;
            }
        }
        // Decisive in the second pass, when real numbers may need longer forms than the
        // placeholders did.
        if (coded.size() > 32767) {
            error = "a record longer than 32767 bytes";
            return false;
        }
        out.emplace_back(std::move(coded));
    }
    return true;
}

// Writes bytes to a work file beside name and renames it over name.
bool replaceFile(const std::string &name, const std::string &bytes, std::string &error) {
    const std::string work = name + ".tmp";
    {
        std::ofstream f(dbe::nativePath(work), std::ios::binary | std::ios::trunc);
        f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        // Pushes buffered bytes out so that a failed write shows in the check below; the end of
        // the block then closes the file before it is renamed.
        f.flush();
        if (!f) {
            error = "cannot write " + work;
            return false;
        }
    }
    if (!dbe::renameFile(work, name)) {
        error = "cannot rename " + work;
        return false;
    }
    return true;
}

// Low byte first: 0x01020304 is written as 04 03 02 01.
void putUint32(std::string &out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

}  // namespace

// Both folder names must end in a separator, as file names are appended directly. The dictionary
// names go to the library without baseFolder. The offsets are filled before the first file is
// written, so they may be set even when the result is false.
bool writeArchive(const ArchiveDescription &archive, const std::string &baseFolder,
                  const std::string &archiveFolder, std::vector<uint32_t> &offsets, std::string &error) {
    std::error_code ec;
    std::filesystem::create_directories(dbe::nativePath(archiveFolder), ec);
    std::filesystem::create_directories(dbe::nativePath(baseFolder + "fyn_data"), ec);
    Fragments fragments;
    std::vector<std::optional<std::string>> coded;
    if (!codeRecords(archive, fragments, coded, error) || !fragments.write(error) ||
        !codeRecords(archive, fragments, coded, error))
        return false;

    std::string adr, txt;
    offsets.clear();
    for (const auto &r : coded) {
        // The offset points at the two-byte length, not at the coded bytes. With a first record of
        // 5 bytes, a deleted second and a live third, the table holds 0, 0xFFFFFFFF and 7.
        const uint32_t offset = r ? static_cast<uint32_t>(txt.size()) : kDeleted;
        offsets.push_back(offset);
        putUint32(adr, offset);
        if (!r) continue;
        txt.push_back(static_cast<char>(r->size() & 0xFF));
        txt.push_back(static_cast<char>(r->size() >> 8));
        txt += *r;
    }
    if (!replaceFile(archiveFolder + kOffsetsName, adr, error) ||
        !replaceFile(archiveFolder + kRecordsName, txt, error))
        return false;

    _DELSLV1(kAddressCodesStem);
    {
        fyn::Dict codes(kAddressCodesStem, fyn::kOpenWritable);
        if (!codes.isOpen()) {
            error = "cannot create fyn_data\\sr";
            return false;
        }
        _ZULklslv(0);
        for (const auto &c : archive.addressCodes)
            if (codes.add(c.codeSoFar + " " + c.component + "," + c.part) < 0) {
                error = "an address code the dictionary refuses";
                return false;
            }
    }
    // Written last, so a run that fails earlier does not touch the link to the archive folder.
    return replaceFile(baseFolder + kLinkName, archiveFolder + "\r\n", error);
}

}  // namespace delivery
