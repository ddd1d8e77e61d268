// The rewriting rules of a field's word text (tag, blank, value) shared by
// the conversion of delivered records and the word builder of archive
// records. The first rule whose test matches applies:
//
//   tag "Tel..." / "Fax..."   a leading "(digits)" becomes the area code
//                             (kept for the following telephone words); a
//                             value without "(" gets the held area code in
//                             front when no "(" is open; the value is cut
//                             at its first ";" and the text from two
//                             characters after it becomes a pending word
//   "Ass "                    "Servis Продукция и услуги"
//   "BadF " (value 1-3)       "BadF ", 0x13, "% ", "1" + n, the value
//   "Ccm "                    "Ccm ", 0x13, ". ", "1" + n, the value
//   "HotMest "                the value up to its first blank, counted with
//                             the unit "мест "
//   dates                     "DateP"/"DateR" (and "DATE1" for archive
//                             records) with dd.mm.yy or dd.mm.yyyy ("." or
//                             "/"): 0x14, "/", yyyymmdd; a two-digit year
//                             is 20yy when it begins with "0", else 19yy
//   "Lic" + B/C/N/R           a date: "Lic" + X + "Dat ", 0x14, "/", yyyymmdd
//                             (four year digits only when they begin with
//                             "2"; 20yy for "0y", else 19yy), the text after
//                             a blank or ", " behind it pending as
//                             "Lic" + X + " " + text; a value beginning
//                             with a letter (a byte above 0x9F but "№"):
//                             "Vid_Lic " (for N) or "Lic" + X + "Vid ";
//                             else "Lic" + X + "Num " + the value up to its
//                             first "," or ";", the rest pending
//   "Lic_" + 4 characters     a date value rewritten as above
//   "Prib -"                  the value after "-" packed (mode "B"), the
//                             "-" moved in front of the last part: the
//                             text up to its last blank, " -", that blank
//                             and the last part; a value the packer does
//                             not take stays as it is
// Any text that is not a telephone text clears the area code first.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace fyn {

struct TelephoneState {
    std::string areaCode;    // "(" digits ") " of the last value that began with one
    int32_t parenDepth = 0;  // "(" open in the current telephone value
};

enum class DateRule { DatePR, DatePRAndDate1 };

// Applies the first matching rule to text in place; pending receives a
// further word text to be written after it (empty when none). Returns 1
// when a rule changed the text.
int rewriteFieldWord(std::string &text, std::string &pending, TelephoneState &phones,
                     DateRule dates = DateRule::DatePRAndDate1);

// The date of a licence value "dd.mm.yy..." or "dd.mm.yyyy..." as the
// eight digits yyyymmdd and the length of the date in the value; empty when
// the value does not begin with a date.
struct LicenceDate {
    std::string yyyymmdd;
    std::size_t length;
};
std::optional<LicenceDate> licenceDate(std::string_view value);

}  // namespace fyn
