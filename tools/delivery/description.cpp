/*
 * Reads a JSON description, checks it and converts its texts from UTF-8 to CP866. Small helpers
 * fetch one value each and throw Bad with the place of the fault, such as "enterprises[2]"; parse
 * and parseEnterprise combine them into the structures. parseDescription is the border where
 * exceptions become an empty result with a message, so callers see no exception from a malformed
 * description and no half-filled one. Checks mostly cover the form of single values, while
 * conflicts between enterprises are left to planDelivery.
 */
#include "tools/delivery/description.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>

#include "tools/delivery/delivered_words.h"
#include "tools/delivery/text_cp866.h"

namespace delivery {

namespace {

using nlohmann::json;

// Carries the message for a value that does not fit; parseDescription catches it along with the
// JSON library's own exceptions.
struct Bad : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Fetches one text in CP866. A missing key and a null count the same: an error when required, else
// an empty text. An empty string in the JSON satisfies "required", so callers that need content
// check the length themselves.
std::string text(const json &j, const char *key, const std::string &where, bool required = false) {
    auto it = j.find(key);
    if (it == j.end() || it->is_null()) {
        if (required) throw Bad(where + ": missing \"" + key + "\"");
        return {};
    }
    if (!it->is_string()) throw Bad(where + ": \"" + key + "\" is not a text");
    auto cp866 = utf8ToCp866Strict(it->get<std::string>());
    if (!cp866) throw Bad(where + ": \"" + key + "\" holds a character without a CP866 form");
    return *cp866;
}

// A missing key gives an empty list, but a null is refused, unlike in text().
std::vector<std::string> texts(const json &j, const char *key, const std::string &where) {
    std::vector<std::string> out;
    auto it = j.find(key);
    if (it == j.end()) return out;
    if (!it->is_array()) throw Bad(where + ": \"" + key + "\" is not a list");
    for (const auto &e : *it) {
        // The element is wrapped in a small object so that text() can apply its type and CP866
        // checks to it. As "v" is required, a null element is an error.
        json wrap = {{"v", e}};
        out.push_back(text(wrap, "v", where + "." + key, true));
    }
    return out;
}

// The digit must be written as a JSON text: "2" is accepted, the number 2 is not. A missing or
// empty value gives the fallback.
char digitOf(const json &j, const char *key, const std::string &where, char fallback) {
    std::string t = text(j, key, where);
    if (t.empty()) return fallback;
    if (t.size() != 1 || t[0] < '0' || t[0] > '9') throw Bad(where + ": \"" + key + "\" is not one digit");
    return t[0];
}

// True when s has exactly n characters, all of them ASCII digits.
bool isDigits(const std::string &s, std::size_t n) {
    if (s.size() != n) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

// An empty text, or from min to max digits.
bool isOptionalDigitRun(const std::string &s, std::size_t min, std::size_t max) {
    // The length is already settled here, so isDigits gets the text's own size and tests the
    // characters alone.
    return s.empty() || (s.size() >= min && s.size() <= max && isDigits(s, s.size()));
}

// The load turns these values into counted numbers: "Ccm" and "HotMest" of up
// to eight digits (the length character stays a digit), "BadF" of one to
// three characters.
constexpr std::size_t kMaxCountedDigits = 8;
constexpr std::size_t kMaxShareDigits = 3;

// Tests the form dd.mm.yyyy and not the calendar: "31.02.2001" passes. The size comes first, which
// keeps the indexing and substr calls within the text.
bool isDate(const std::string &s) {
    return s.size() == 10 && s[2] == '.' && s[5] == '.' && isDigits(s.substr(0, 2), 2) &&
           isDigits(s.substr(3, 2), 2) && isDigits(s.substr(6), 4);
}

// The load cuts product texts at their first ":" (the note or the items
// follow it) and splits a list's items after each ", ".
void refuseSeparator(const std::string &text, const char *separator, const std::string &what) {
    // The separator is matched as a whole: with ", " the text "a, b" is refused and "a,b" is
    // accepted.
    if (text.find(separator) != std::string::npos)
        throw Bad(what + " holds \"" + separator + "\", which the load reads as a separator");
}

// Returns a reference into j, or to a static empty array when the key is missing, so callers can
// loop without a test. The reference is good only while j lives.
const json &list(const json &j, const char *key) {
    static const json empty = json::array();
    auto it = j.find(key);
    if (it == j.end()) return empty;
    if (!it->is_array()) throw Bad(std::string("\"") + key + "\" is not a list");
    return *it;
}

// Negative numbers, fractions and numbers written as texts are refused. Missing and null both give
// no value, which lets callers tell "not given" from 0.
std::optional<uint32_t> number(const json &j, const char *key, const std::string &where) {
    auto it = j.find(key);
    if (it == j.end() || it->is_null()) return std::nullopt;
    if (!it->is_number_unsigned()) throw Bad(where + ": \"" + key + "\" is not a number");
    return it->get<uint32_t>();
}

// Derives the level from the code length: "45" gives '0', "4501" gives '1', "450100" gives '2' and
// anything longer '3'.
char levelOfTerritoryCode(const std::string &code) {
    if (code.size() <= 2) return '0';
    if (code.size() <= 4) return '1';
    if (code.size() <= 6) return '2';
    return '3';
}

// Fills one enterprise in one of three forms: empty, given as ready words, or given by fields. The
// first two return early, so the keys of the field form are then neither read nor checked.
Enterprise parseEnterprise(const json &e, const std::string &where) {
    Enterprise x;
    x.record = number(e, "record", where);
    // The one status with an effect is "empty"; any other text leaves the enterprise a normal one.
    x.empty = text(e, "status", where) == "empty";
    x.nomerAnk = text(e, "nomerAnk", where, true);
    if (!isDigits(x.nomerAnk, 7)) throw Bad(where + ": nomerAnk must be seven digits");
    // An empty record still needs its nomerAnk, which is why this return stands after that check.
    if (x.empty) return x;
    // The presence of the key decides, not its content: an empty "words" list gives an enterprise
    // without words and still skips the fields.
    if (e.contains("words")) {
        x.words = texts(e, "words", where);
        for (const auto &w : x.words)
            if (w.size() < 3 || w[0] < '0' || w[0] > '9' || w.find(' ', 1) == std::string::npos)
                throw Bad(where + ": a word is a kind digit, a tag, a blank and a value");
        return x;
    }
    x.kodOtr = text(e, "kodOtr", where, true);
    if (!isDigits(x.kodOtr, 2)) throw Bad(where + ": kodOtr must be two digits");
    x.kodTerr = text(e, "kodTerr", where, true);
    if (x.kodTerr.size() < 6) throw Bad(where + ": kodTerr must have at least six digits");
    x.date = text(e, "date", where, true);
    if (!isDate(x.date)) throw Bad(where + ": date must be dd.mm.yyyy");
    x.name = text(e, "name", where, true);
    x.addr = text(e, "addr", where);
    x.postIndex = text(e, "postIndex", where);
    x.mng = text(e, "mng", where);
    x.tel = texts(e, "tel", where);
    x.fax = texts(e, "fax", where);
    x.sobstv = text(e, "sobstv", where);
    x.ccm = text(e, "ccm", where);
    x.hotMest = text(e, "hotMest", where);
    x.badF = text(e, "badF", where);
    if (!isOptionalDigitRun(x.ccm, 1, kMaxCountedDigits) || !isOptionalDigitRun(x.hotMest, 1, kMaxCountedDigits))
        throw Bad(where + ": ccm and hotMest are one to eight digits");
    if (!isOptionalDigitRun(x.badF, 1, kMaxShareDigits)) throw Bad(where + ": badF is one to three digits");
    x.dateR = text(e, "dateR", where);
    if (!x.dateR.empty() && !isDate(x.dateR)) throw Bad(where + ": dateR must be dd.mm.yyyy");
    for (const auto &l : list(e, "licences")) {
        Licence lic;
        std::string letter = text(l, "letter", where, true);
        // The size test also guards letter[0], because a required text may be empty.
        if (letter.size() != 1 || std::string("BCNR").find(letter[0]) == std::string::npos)
            throw Bad(where + ": a licence letter is one of B, C, N, R");
        lic.letter = letter[0];
        lic.date = text(l, "date", where, true);
        if (!isDate(lic.date)) throw Bad(where + ": a licence date must be dd.mm.yyyy");
        // isDate accepts any four-digit year, so the narrower range of licence years needs this
        // second test.
        if (!deliveredLicenceDate(lic.date))
            throw Bad(where + ": a licence year must be 1910 to 2999 (the load reads no other)");
        lic.number = text(l, "number", where);
        x.licences.push_back(lic);
    }
    x.branches = texts(e, "branches", where);
    for (const auto &l : list(e, "productLists")) {
        ProductList pl;
        pl.group = digitOf(l, "group", where, '4');
        pl.branch = text(l, "branch", where, true);
        if (pl.branch.size() != 2) throw Bad(where + ": a product list branch has two characters");
        pl.text = text(l, "text", where, true);
        // The text is refused for ":" and the items below for ", ", since each would be split at a
        // different separator.
        refuseSeparator(pl.text, ":", where + ": a product list text");
        pl.items = texts(l, "items", where);
        for (const auto &item : pl.items) refuseSeparator(item, ", ", where + ": a product list item");
        x.productLists.push_back(pl);
    }
    for (const auto &p : list(e, "products")) {
        Product pr;
        pr.group = digitOf(p, "group", where, '4');
        pr.name = text(p, "name", where, true);
        refuseSeparator(pr.name, ":", where + ": a product name");
        pr.note = text(p, "note", where);
        pr.amount = text(p, "amount", where);
        pr.amountUnit = text(p, "amountUnit", where);
        pr.volume = text(p, "volume", where);
        pr.volumeUnit = text(p, "volumeUnit", where);
        pr.price = text(p, "price", where);
        pr.currency = text(p, "currency", where);
        // Each comparison is true when one half of a pair is given without the other. An amount
        // "10" without a unit is refused; leaving out both is fine.
        if (pr.amount.empty() != pr.amountUnit.empty() || pr.volume.empty() != pr.volumeUnit.empty() ||
            pr.price.empty() != pr.currency.empty())
            throw Bad(where + ": a product number comes with its unit");
        x.products.push_back(pr);
    }
    x.commR = text(e, "commR", where);
    return x;
}

// Converts the whole document, throwing at the first value that does not fit. Missing lists are
// simply empty, so a description may hold just some of the parts.
Description parse(const json &j) {
    Description d;
    for (const auto &f : list(j, "fields")) {
        FieldDefinition fd;
        fd.tag = text(f, "tag", "fields", true);
        // Once the tag is known it becomes part of the place, so later messages name the field and
        // not just the list.
        fd.attributes = text(f, "attributes", "fields." + fd.tag, true);
        if (fd.attributes.size() != 3) throw Bad("fields." + fd.tag + ": attributes are three characters");
        fd.order = number(f, "order", "fields." + fd.tag);
        if (fd.order && *fd.order >= 200) throw Bad("fields." + fd.tag + ": order must be below 200");
        fd.title = text(f, "title", "fields." + fd.tag);
        d.fields.push_back(fd);
    }
    for (const auto &r : list(j, "sobstv"))
        d.sobstv.push_back({text(r, "code", "sobstv", true), text(r, "text", "sobstv", true)});
    for (const auto &t : list(j, "territories")) {
        Territory tr;
        tr.code = text(t, "code", "territories", true);
        tr.name = text(t, "name", "territories." + tr.code, true);
        // A level given in the JSON wins over the one derived from the code length.
        tr.level = digitOf(t, "level", "territories." + tr.code, levelOfTerritoryCode(tr.code));
        d.territories.push_back(tr);
    }
    for (const auto &b : list(j, "branches")) {
        Branch br{text(b, "code", "branches", true), text(b, "name", "branches", true)};
        if (!isDigits(br.code, 2)) throw Bad("branches: a branch code is two digits");
        d.branches.push_back(br);
    }
    for (const auto &p : list(j, "products")) {
        ProductEntry pe;
        pe.code = text(p, "code", "products", true);
        if (pe.code.size() != 12) throw Bad("products." + pe.code + ": a product code has 12 characters");
        pe.level = digitOf(p, "level", "products." + pe.code, '2');
        pe.text = text(p, "text", "products." + pe.code, true);
        refuseSeparator(pe.text, ":", "products." + pe.code + ": the text");
        pe.note = text(p, "note", "products." + pe.code);
        d.products.push_back(pe);
    }
    d.digitTexts = texts(j, "digitTexts", "digitTexts");
    const auto &es = list(j, "enterprises");
    // The place counts from zero: the third enterprise is reported as "enterprises[2]".
    for (std::size_t i = 0; i < es.size(); ++i)
        d.enterprises.push_back(parseEnterprise(es[i], "enterprises[" + std::to_string(i) + "]"));
    if (auto it = j.find("delivery"); it != j.end())
        d.highestRecord = number(*it, "highestRecord", "delivery");
    return d;
}

}  // namespace

// error is set only on failure. The catch takes std::exception, so JSON syntax errors and Bad are
// reported in the same way.
std::optional<Description> parseDescription(const std::string &jsonUtf8, DescriptionError &error) {
    try {
        return parse(json::parse(jsonUtf8));
    } catch (const std::exception &e) {
        error.message = e.what();
        return std::nullopt;
    }
}

std::optional<Description> readDescriptionFile(const std::string &path, DescriptionError &error) {
    // Binary mode hands the bytes to the parser unchanged, without line end translation.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error.message = "cannot read " + path;
        return std::nullopt;
    }
    // The whole file is held in memory. An empty file gives an empty string, which json::parse
    // refuses, so it ends as an error too.
    std::ostringstream all;
    all << in.rdbuf();
    return parseDescription(all.str(), error);
}

}  // namespace delivery
