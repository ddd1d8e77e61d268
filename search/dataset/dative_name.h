// The manager's name in the dative case, for letters and envelopes.
//
// The manager's word is "Mng", a blank, then up to three names: surname,
// first name and patronymic, CP866 lower-case letters after a capital. The
// names are declined by their endings alone; the gender comes from the
// surname's ending and, where the surname does not tell, from the
// patronymic. Rules, in the order they are tried:
//
//   * A title "- глава администрации" at the end is cut off first.
//   * A name with a hyphen, or more than three names, is given back as it
//     stands; so is a name longer than kMaxDativeNameLength bytes.
//   * Surname classes by ending (the first matching line wins):
//       ин ын            3 male      у appended
//       кая              2 female    ая -> ой
//       ий ой ый         4 male      the last two letters -> ому
//       ева ова ина ына  1 female    а -> ой
//       other ...ка      1 none      а -> ой
//       ев ов            3 male      у appended
//       anything else    0 none      unchanged
//   * Male first names: у after a consonant of table A (Лев -> Льву,
//     Павел -> Павлу); й and ь -> ю; я -> е when a patronymic follows.
//     Female first names: а -> е after a consonant of table B; я -> е after
//     ь and -> и otherwise; ь after в -> и.
//   * One or two names: the surname by its class, the first name by the
//     surname's gender (unchanged without one).
//   * Three names: a male surname needs a patronymic in ч, a female one a
//     patronymic in а, or nothing changes. A surname that tells no gender
//     takes it from the patronymic: a man's (in ч) surname gets у after a
//     consonant of table C, енок/онок -> енку/онку, у after к, and for ц:
//     у appended, лец -> льцу, ец -> цу; a woman's (in а) surname stays.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace fyn {

// Names longer than this are given back undeclined.
inline constexpr std::size_t kMaxDativeNameLength = 99;

// wordText: the manager's word from the tag on ("Mng", a blank, the names
// from the fifth byte). The names in the dative case: surname, then first
// name and patronymic when present, separated by single blanks. A text of
// four bytes or fewer gives an empty text.
std::string toDative(std::string_view wordText);

}  // namespace fyn
