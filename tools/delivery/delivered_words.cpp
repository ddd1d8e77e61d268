/*
 * Builds the ordered word texts of one enterprise's record. Plain fields become complete words at
 * once, while product words are split into head, shared text and tail, to be completed when the
 * segment's dictionary gives the positions. A long comment is cut into several words. The order of
 * the pushes is the order of the words in the record.
 */
#include "tools/delivery/delivered_words.h"

#include "search/load/record_word.h"
#include "search/load/value_encodings.h"

namespace delivery {

namespace {

PlannedRecordWord plain(char kind, const std::string &tag, const std::string &value) {
    return {fyn::composeWordText(kind, tag, value), std::nullopt, {}};
}

std::string joined(const std::vector<std::string> &parts, const char *separator) {
    std::string out;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i) out += separator;
        out += parts[i];
    }
    return out;
}

// The branch and group of a product named like an entry of the product
// tree; the enterprise's branch and the given group otherwise.
std::string productHead(const Product &p, const Enterprise &e, const Description &d) {
    for (const auto &entry : d.products)
        if (entry.text == p.name) {
            std::string bb = entry.code.substr(0, 2);
            // Code "0163" gives group 3 and so "301", while "0140" gives group 4 and "401". The
            // first entry with the product's name decides.
            char g = entry.code[2] == '6' ? entry.code[3] : entry.code[2];
            return std::string(1, g) + bb;
        }
    return std::string(1, p.group) + e.kodOtr;
}

void addPieces(std::vector<PlannedRecordWord> &out, char kind, const std::string &tag, const std::string &value) {
    // The pieces carry no continuation mark: the load puts 0x02 before the
    // value of a word that follows one ending with 0x01, or joins the pieces
    // of a long text with a blank in place of the 0x01.
    std::size_t at = 0;
    while (at < value.size()) {
        std::size_t end = value.size();
        if (end - at > kLongValuePiece) {
            // A blank at exactly at + 90 still counts, so a piece has at most 90 bytes before its
            // mark. A blank at or before the start is refused, as the loop would not advance; the
            // cut then falls at 90 bytes.
            std::size_t blank = value.rfind(' ', at + kLongValuePiece);
            end = blank != std::string::npos && blank > at ? blank : at + kLongValuePiece;
        }
        std::string piece = value.substr(at, end - at);
        at = end;
        while (at < value.size() && value[at] == ' ') ++at;
        // Blanks at the cut are skipped first, so trailing blanks alone do not cause a mark.
        if (at < value.size()) piece.push_back(fyn::kContinuedMark);
        out.push_back(plain(kind, tag, piece));
    }
}

}  // namespace

// "05.03.1998" becomes "05.03.98"; "05.03.1905" has no form, because "05" would be read as 2005.
std::optional<std::string> deliveredLicenceDate(const std::string &date) {
    if (date.size() != 10) return std::nullopt;
    const std::string year = date.substr(6);
    if (year[0] == '2') return date;
    if (year.compare(0, 2, "19") == 0 && year[2] != '0') return date.substr(0, 6) + year.substr(2);
    return std::nullopt;
}

std::vector<PlannedRecordWord> deliveredWords(const Enterprise &e, const Description &d) {
    std::vector<PlannedRecordWord> w;
    if (e.empty) return w;
    // Ready-made texts go in unchanged and replace all the fields below.
    if (!e.words.empty()) {
        for (const auto &text : e.words) w.push_back({text, std::nullopt, {}});
        return w;
    }
    auto field = [&](const char *tag, const std::string &value) {
        if (!value.empty()) w.push_back(plain(fyn::kKindPlain, tag, value));
    };
    field("NOMER_ANK", e.nomerAnk);
    field("KOD_OTR", e.kodOtr);
    field("KOD_TERR", e.kodTerr);
    field("DATE1", e.date);
    field("Name", e.name);
    field("Addr", e.addr);
    field("POST_INDEX", e.postIndex);
    field("Mng", e.mng);
    field("Tel", joined(e.tel, "; "));
    field("Fax", joined(e.fax, "; "));
    field("SOBSTV", e.sobstv);
    field("Ccm", e.ccm);
    field("HotMest", e.hotMest);
    field("BadF", e.badF);
    field("DateR", e.dateR);
    // A date without a delivered form is written as given. The string behind c_str() lives until
    // field returns.
    for (const auto &l : e.licences)
        field((std::string("Lic") + l.letter).c_str(),
              deliveredLicenceDate(l.date).value_or(l.date) + (l.number.empty() ? "" : " " + l.number));
    // Here the last entry with the code decides, unlike in productHead; without a text the code
    // stands alone.
    for (const auto &code : e.branches) {
        std::string text;
        for (const auto &entry : d.products)
            if (entry.code == code) text = entry.text;
        field("Branch", text.empty() ? code : code + " " + text);
    }
    // Group 3, branch "01", text "Pipes" and items "steel" and "cast" give "301 Pipes:steel,
    // cast$"; without items it is "301 Pipes$".
    for (const auto &pl : e.productLists) {
        std::string shared = std::string(1, pl.group) + pl.branch + " " + pl.text;
        if (!pl.items.empty()) {
            shared += ':';
            shared += joined(pl.items, ", ");
        }
        shared += "$";
        w.push_back({"4PrdLs ", SharedText{fyn::kClassSharedListText, shared}, ""});
    }
    // Each unit is a shared text in its own class, so its position is counted apart from the
    // name's: unit position 0 and amount 250 give "5Prd2 0. 250".
    for (const auto &p : e.products) {
        std::string name = productHead(p, e, d) + " " + p.name + " :" + p.note + "$";
        w.push_back({"5Prd1 ", SharedText{fyn::kClassSharedListText, name}, ""});
        if (!p.amount.empty())
            w.push_back({"5Prd2 ", SharedText{fyn::kClassSharedAmountUnit, p.amountUnit + "$"}, ". " + p.amount});
        if (!p.volume.empty())
            w.push_back({"5Prd4 ", SharedText{fyn::kClassSharedVolumeUnit, p.volumeUnit + "$"}, ". " + p.volume});
        if (!p.price.empty())
            w.push_back({"5Prd6 ", SharedText{fyn::kClassSharedPriceUnit, p.currency + "$"}, ". " + p.price});
    }
    if (!e.commR.empty()) addPieces(w, fyn::kKindComment, "CommR", e.commR);
    return w;
}

}  // namespace delivery
