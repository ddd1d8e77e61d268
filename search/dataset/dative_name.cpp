#include "search/dataset/dative_name.h"

#include <array>
#include <optional>
#include <vector>

#include "search/dataset/cp866_literal.h"

namespace fyn {

namespace {

// Where the names begin in the manager's word ("Mng" and a blank).
constexpr std::size_t kNamesOffset = 4;

// One flag per lower-case letter а..я in alphabetical order.
using LetterTable = std::string_view;
// б в г д з к л м н р с т ф х ц ч ш: first names that take у.
constexpr LetterTable kConsonantTableA = "01111001001111001110111110000000";
// Table A with ж and п: female first names whose а becomes е after them.
constexpr LetterTable kConsonantTableB = "01111011001111011110111110000000";
// г м н р с т ч ш: surnames without a gender that take у.
constexpr LetterTable kConsonantTableC = "00010000000011001110000110000000";

// The index of a lower-case CP866 letter (а..п 0xA0..0xAF, р..я
// 0xE0..0xEF), or none.
std::optional<int> letterIndex(unsigned char c) {
    if (c >= 0xA0 && c <= 0xAF) return c - 0xA0;
    if (c >= 0xE0 && c <= 0xEF) return c - 0xA0 - 48;
    return std::nullopt;
}

bool flagged(LetterTable table, unsigned char c) {
    auto i = letterIndex(c);
    return i && table[static_cast<std::size_t>(*i)] == '1';
}

bool endsWith(std::string_view s, std::string_view end) {
    return s.size() >= end.size() && s.substr(s.size() - end.size()) == end;
}

// The byte before the last n bytes, or 0.
unsigned char letterBefore(std::string_view s, std::size_t n) {
    return s.size() > n ? static_cast<unsigned char>(s[s.size() - n - 1]) : 0;
}

unsigned char lastLetter(std::string_view s) { return s.empty() ? 0 : static_cast<unsigned char>(s.back()); }

// Replaces the last n bytes of s by the replacement.
void replaceEnd(std::string &s, std::size_t n, std::string_view replacement) {
    s.replace(s.size() - n, n, replacement);
}

enum class Gender { None, Male, Female };

struct SurnameClass {
    int number;
    Gender gender;
};

SurnameClass classOfSurname(std::string_view w) {
    for (const char *e : {"ин"_cp866, "ын"_cp866})
        if (endsWith(w, e)) return {3, Gender::Male};
    if (endsWith(w, "кая"_cp866)) return {2, Gender::Female};
    for (const char *e : {"ий"_cp866, "ой"_cp866, "ый"_cp866})
        if (endsWith(w, e)) return {4, Gender::Male};
    for (const char *e : {"ева"_cp866, "ова"_cp866, "ина"_cp866, "ына"_cp866})
        if (endsWith(w, e)) return {1, Gender::Female};
    if (endsWith(w, "ка"_cp866)) return {1, Gender::None};
    for (const char *e : {"ев"_cp866, "ов"_cp866})
        if (endsWith(w, e)) return {3, Gender::Male};
    return {0, Gender::None};
}

void declineSurname(std::string &w, int surnameClass) {
    switch (surnameClass) {
        case 1: replaceEnd(w, 1, "ой"_cp866); break;
        case 2: replaceEnd(w, 2, "ой"_cp866); break;
        case 3: w += "у"_cp866; break;
        case 4: replaceEnd(w, 2, "ому"_cp866); break;
        default: break;
    }
}

void declineMaleFirstName(std::string &w, bool hasPatronymic) {
    if (w.empty()) return;
    if (w == "Лев"_cp866) {
        w = "Льву"_cp866;
    } else if (w == "Павел"_cp866) {
        w = "Павлу"_cp866;
    } else if (flagged(kConsonantTableA, lastLetter(w))) {
        w += "у"_cp866;
    } else if (endsWith(w, "й"_cp866) || endsWith(w, "ь"_cp866)) {
        replaceEnd(w, 1, "ю"_cp866);
    } else if (hasPatronymic && endsWith(w, "я"_cp866)) {
        replaceEnd(w, 1, "е"_cp866);
    }
}

void declineFemaleFirstName(std::string &w) {
    if (endsWith(w, "а"_cp866)) {
        if (flagged(kConsonantTableB, letterBefore(w, 1))) replaceEnd(w, 1, "е"_cp866);
    } else if (endsWith(w, "я"_cp866)) {
        replaceEnd(w, 1, letterBefore(w, 1) == static_cast<unsigned char>("ь"_cp866[0]) ? "е"_cp866 : "и"_cp866);
    } else if (endsWith(w, "вь"_cp866)) {
        replaceEnd(w, 1, "и"_cp866);
    }
}

void declineFirstName(std::string &w, Gender gender, bool hasPatronymic) {
    if (gender == Gender::Male) declineMaleFirstName(w, hasPatronymic);
    else if (gender == Gender::Female) declineFemaleFirstName(w);
}

// A surname that tells no gender, of a man (the patronymic ends in ч).
void declineMaleSurnameByLetters(std::string &w) {
    const unsigned char last = lastLetter(w);
    if (flagged(kConsonantTableC, last)) {
        w += "у"_cp866;
    } else if (endsWith(w, "к"_cp866)) {
        if (endsWith(w, "енок"_cp866)) replaceEnd(w, 4, "енку"_cp866);
        else if (endsWith(w, "онок"_cp866)) replaceEnd(w, 4, "онку"_cp866);
        if (!endsWith(w, "у"_cp866)) w += "у"_cp866;
    } else if (endsWith(w, "ц"_cp866)) {
        if (!endsWith(w, "ец"_cp866)) w += "у"_cp866;
        else if (endsWith(w, "лец"_cp866)) replaceEnd(w, 3, "льцу"_cp866);
        else replaceEnd(w, 2, "цу"_cp866);
    }
}

void declineThreeNames(std::array<std::string, 3> &names) {
    auto &[surname, firstName, patronymic] = names;
    const SurnameClass sc = classOfSurname(surname);
    const bool manByPatronymic = endsWith(patronymic, "ч"_cp866);
    const bool womanByPatronymic = endsWith(patronymic, "а"_cp866);
    if (sc.gender == Gender::Male) {
        if (!manByPatronymic) return;
        patronymic += "у"_cp866;
        declineSurname(surname, sc.number);
        declineMaleFirstName(firstName, true);
    } else if (sc.gender == Gender::Female) {
        if (!womanByPatronymic) return;
        replaceEnd(patronymic, 1, "е"_cp866);
        declineSurname(surname, sc.number);
        declineFemaleFirstName(firstName);
    } else if (manByPatronymic) {
        patronymic += "у"_cp866;
        declineMaleFirstName(firstName, true);
        declineMaleSurnameByLetters(surname);
    } else if (womanByPatronymic) {
        replaceEnd(patronymic, 1, "е"_cp866);
        declineFemaleFirstName(firstName);
    }
}

// The names of the text, or none when the text is to be given back as it
// stands (a hyphen, a fourth name, an overlong name).
std::optional<std::vector<std::string>> splitNames(std::string_view names) {
    if (names.find('-') != std::string_view::npos) return std::nullopt;
    std::vector<std::string> out;
    for (std::size_t i = 0; i < names.size();) {
        if (names[i] == ' ') {
            ++i;
            continue;
        }
        std::size_t end = names.find(' ', i);
        if (end == std::string_view::npos) end = names.size();
        if (out.size() == 3 || end - i > kMaxDativeNameLength) return std::nullopt;
        out.emplace_back(names.substr(i, end - i));
        i = end;
    }
    return out;
}

}  // namespace

std::string toDative(std::string_view wordText) {
    const std::string_view title = "- глава администрации"_cp866;
    if (wordText.size() > title.size() && endsWith(wordText, title)) {
        wordText.remove_suffix(title.size());
        while (!wordText.empty() && wordText.back() == ' ') wordText.remove_suffix(1);
    }
    if (wordText.size() <= kNamesOffset) return {};
    const std::string_view text = wordText.substr(kNamesOffset);
    auto split = splitNames(text);
    if (!split) return std::string(text);
    std::vector<std::string> &names = *split;

    if (names.size() == 3) {
        std::array<std::string, 3> three{names[0], names[1], names[2]};
        declineThreeNames(three);
        return three[0] + " " + three[1] + " " + three[2];
    }
    if (names.empty()) return {};
    const SurnameClass sc = classOfSurname(names[0]);
    declineSurname(names[0], sc.number);
    if (names.size() == 1) return names[0];
    declineFirstName(names[1], sc.gender, false);
    return names[0] + " " + names[1];
}

}  // namespace fyn
