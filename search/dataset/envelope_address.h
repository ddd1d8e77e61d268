// The address of a record in the envelope order.
//
// An address value is a list of parts: the delivery writes them separated by
// ", " (postal index or town first, then street, house, office), and older
// texts separate them by ";". Both separators split, so one address reads
// the same either way. The envelope order puts the street first: the parts
// from the street to the last, then the parts before the street from the
// nearest back to the first. An address without a recognised street, or
// with the street as its first part, is written from the last part back to
// the first.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace fyn {

// At most this many parts take part in the envelope form; later ones are
// left out.
inline constexpr std::size_t kMaxAddressParts = 12;
// A part is cut to this many bytes.
inline constexpr std::size_t kMaxAddressPartLength = 120;

using AddressParts = std::vector<std::string>;

// The parts of an address value, split at ";" and at ",", without the
// blanks around them; empty parts are dropped; at most kMaxAddressParts,
// each cut to kMaxAddressPartLength bytes.
AddressParts splitAddressParts(std::string_view value);

// The index of the first part that begins with a street-type word
// ("ул. ", "пр. ", "просп. ", "шоссе " ...), or -1.
int findStreetPart(const AddressParts &parts);

// The parts in the envelope order, separated by ", ".
std::string envelopeAddress(const AddressParts &parts);

}  // namespace fyn
