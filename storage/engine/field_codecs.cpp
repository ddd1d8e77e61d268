#include "storage/engine/field_codecs.h"

#include "common/host_hooks.h"
#include "storage/messages.h"

namespace zul {
namespace {

// A TXT field is kept only in its pool's value dictionary; packing its value
// into a record is a configuration error, told in a plain box.
int32_t refuseTxtPacked(void *, int16_t, int16_t) {
    dbe::showMessage(msg::kTxtNotPacked, msg::kTxtNotPackedCaption, dbe::kStylePlain);
    return 0;
}

}  // namespace

int32_t refusingCodec(void *, int16_t, int16_t) { return 0; }

KindLayout kindLayout(std::string_view text, int16_t a) {
    if (text == "SHORT") return {FieldKind::Short, a, a, kKindCodeShort};
    if (text == "BIN") return {FieldKind::Bin, 30, 40, kKindCodeBin};
    if (text == "AMOUNT") return {FieldKind::Amount, 160, 100, kKindCodeAmount};
    if (text == "YYMMDD") return {FieldKind::Date, 15, 15, kKindCodeDate};
    if (text == "DOUBLE") return {FieldKind::Double, 20, 70, kKindCodeDouble};
    if (text == "LONG") return {FieldKind::Long, a, a, kKindCodeLong};
    if (text == "TIME") return {FieldKind::Time, 20, 25, kKindCodeTime};
    if (text == "CHARC") return {FieldKind::Charc, 30, 30, kKindCodeText};
    if (text == "TXT") return {FieldKind::Txt, a, 30, kKindCodeText};
    return {FieldKind::Unknown, 0, 0, kKindCodeShort};
}

FieldCodecs codecsOf(FieldKind kind) {
    FieldCodecs codecs{refusingCodec, refusingCodec, refusingCodec, refusingCodec};
    if (kind == FieldKind::Txt) codecs.encodePacked = refuseTxtPacked;
    return codecs;
}

bool hasPackedForm(FieldKind kind) { return kind != FieldKind::Double && kind != FieldKind::Unknown; }

}  // namespace zul
