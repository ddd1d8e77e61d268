#include "storage/statements/statement_run.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "common/host_hooks.h"
#include "storage/base/error_box.h"
#include "storage/base/limits.h"
#include "storage/base/messages.h"
#include "storage/engine/engine_state.h"
#include "storage/statements/small_model_records.h"
#include "storage/statements/staged_loader.h"
#include "storage/pages/dictionary_request.h"
#include "storage/statements/statement_plan.h"
#include "storage/statements/statement_store.h"
#include "storage/statements/statement_values.h"
#include "storage/tables/codec_context.h"
#include "storage/tables/record_bits.h"
#include "storage/tables/table_descriptor.h"
#include "storage/tables/table_dictionary.h"
#include "storage/tables/table_records.h"
#include "storage/tables/value_text.h"

namespace zul {
namespace {

// Bytes of a plan node's block buffer (after its 2-byte capacity), and the
// most words one block read asks for: the buffer's room is the limit.
constexpr uint16_t kBlockBytes = 32000;
constexpr uint32_t kBlockWords = kBlockBytes;
// Words of the first block of a range found by one look-up of its key,
// and the end such a range is given until its end is looked up. Two words
// settle a key of one record (its word and the next, which does not begin
// with the key), the common inner level of a join, with the fewest words
// read; a longer range looks up its end after them.
constexpr uint32_t kFirstBlockWords = 2;
constexpr uint32_t kUnknownEnd = UINT32_MAX - 1;

// Results of a level's next candidate besides a record number.
constexpr int32_t kLevelExhausted = -1;
constexpr int32_t kLevelStopped = -2;
constexpr int32_t kLevelFailed = -3;

// Copies a host's value text into a value buffer: at most 255 bytes and the
// terminator.
void copyValue(char *to, const char *from) {
    const std::size_t n = from ? ::strnlen(from, kValueSlotSize - 1) : 0;
    if (n) std::memcpy(to, from, n);
    to[n] = '\0';
}

std::string withoutTrailingBlanks(const char *text) {
    std::string s = text;
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

bool isModelL(const EngineState &state, const Table &table) { return state.poolModel[table.pool] == PoolModel::L; }

int32_t pageSetOf(const Table &table, int32_t k) { return table.firstDictionary + k; }

// The decimal record number of a value text, or -1.
int32_t recordNumberOf(const char *text) {
    char *end = nullptr;
    const long n = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || n < 0 || n > INT32_MAX) return -1;
    return static_cast<int32_t>(n);
}

void packRecordNumber(int32_t r, uint8_t *packed) {
    std::memset(packed, 0, kCodecSlotSize);
    const auto n = static_cast<uint32_t>(r);
    for (int b = 0; b < 4; ++b) packed[b] = static_cast<uint8_t>(n >> (8 * b));
}

// A field's value in record r (at record, a model "L" record) as text
// (kValueSlotSize bytes at most).
bool fieldValueText(const EngineState &state, const Table &table, int32_t field, int32_t r, const uint8_t *record,
                    char *out) {
    if (field == kRecordNumberField) {
        *std::to_chars(out, out + kValueSlotSize - 1, r).ptr = '\0';
        return true;
    }
    if (!record) return false;
    // The text is cut at the value slot's size as it is written.
    CodecScope scope(nullptr, state.poolFiles[table.pool], table.charcCount);
    return fieldText(record, *table.fields[field], out, kValueSlotSize) != 0;
}

class SelectRun {
public:
    // wholeRanges: every key range is looked up whole (its end too), so
    // that a key without words is known when its level starts.
    SelectRun(EngineState &state, StatementStore &store, StmtDesc &desc, bool wholeRanges = false)
        : state_(state), store_(store), desc_(desc), wholeRanges_(wholeRanges) {}

    // Starts level i: its key range or scan and its residual values.
    void startLevel(int32_t i) {
        PlanNode &node = desc_.plan[static_cast<std::size_t>(i)];
        const Table &table = *desc_.tables[i];
        const bool small = !isModelL(state_, table);
        node.exhausted = false;
        node.currentRecord = -1;
        node.range.reset();
        node.prefix.clear();
        node.firstBlockFailed = false;
        node.haveRecordWord = false;
        if (!node.residuals.empty() || !node.residualValues.empty())
            node.residualValues.assign(node.residuals.size(), ResidualValue{});
        for (std::size_t c = 0; c < node.residuals.size(); ++c) {
            const FieldCondition &cond = node.residuals[c];
            ResidualValue &v = node.residualValues[c];
            const char *text = desc_.slot(cond.slot);
            v.packed.assign(kCodecSlotSize, 0);
            if (cond.field == kRecordNumberField) {
                const int32_t r = recordNumberOf(text);
                v.valid = r >= 0;
                v.code = r;
                packRecordNumber(r, v.packed.data());
            } else if (table.fields[cond.field]->kind == FieldKind::Charc) {
                v.valid = true;
                v.text = withoutTrailingBlanks(text);
            } else if (small) {
                smallComparisonValue(state_, table, cond.field, text, v);
            } else {
                v.valid = codeFromText(*table.fields[cond.field], text, v.packed.data());
                v.code = signedCode(v.packed.data());
            }
        }
        node.readSlot = node.index;
        if (node.index < 0) {
            node.nextRecord = 0;
            node.lastRecord = table.recordCount - 1;
            if (node.recordNumberSlot >= 0) {
                const int32_t r = recordNumberOf(desc_.slot(node.recordNumberSlot));
                node.nextRecord = r;
                node.lastRecord = r >= 0 && r < table.recordCount ? r : -1;
                return;
            }
            // A scan of a model "S" table reads its record words.
            if (!small) return;
            node.readSlot = 0;
            startRange(node, 1, static_cast<uint32_t>(table.recordCount), kBlockWords);
            return;
        }
        std::string key;
        for (std::size_t f = 0; f < node.keyFields.size(); ++f) {
            const FieldPosition &k = node.keyFields[f];
            const int32_t width = node.keyWidths[f];
            const char *text = desc_.slot(k.position);
            const int64_t *number = desc_.slotNumber(k.position);
            if (small ? !smallKeyCode(state_, table, k.field, width, text, key, number)
                      : !appendKeyDigits(key, *table.fields[k.field], text, width, number)) {
                node.exhausted = true;
                return;
            }
        }
        uint32_t first = 0;
        uint32_t last = 0;
        const int32_t pageSet = pageSetOf(table, node.index);
        if (key.size() >= static_cast<std::size_t>(kDispatcherTextSize)) {
            node.exhausted = true;
            return;
        }
        // An inner level (run for every outer row, mostly a join by a key)
        // and a key of every field of its index begin few words (one, for
        // an index of distinct values); the outer level's key of the first
        // fields of its index only is taken as the start of a longer range,
        // looked up whole.
        const bool fewWords = i > 0 || node.keyCoversIndex;
        if (!key.empty() && fewWords && !countsAtOnce(i) && !wholeRanges_) {
            // One look-up: the key's place, from which the words are read
            // while they begin with it. The range's end is not known: the
            // first block, read in the same walk, holds the first
            // kFirstBlockWords words from the key's place (a place past the
            // last word is found when that block cannot be read).
            startRange(node, 0, kUnknownEnd, kFirstBlockWords);
            bool read = false;
            const Result found =
                startRangeAtKey(state_, pageSet, key.c_str(), kUnknownEnd, *node.range, first, read);
            if ((found != Result::Absent && found != Result::Found) || first == 0) {
                node.exhausted = true;
                return;
            }
            node.prefix = key;
            node.nextWord = first;
            node.firstBlockRead = read;
            node.firstBlockFailed = !read;
            return;
        }
        if (prefixRange(state_, pageSet, key.c_str(), first, last) != Result::Found || first == 0 || last < first) {
            node.exhausted = true;
            return;
        }
        startRange(node, first, last, kBlockWords);
    }

    // Whether level i is the last level of a count-only select that counts
    // its range at once (nothing else is tested there).
    bool countsAtOnce(int32_t i) const {
        const PlanNode &node = desc_.plan[static_cast<std::size_t>(i)];
        return desc_.countOnly && i == desc_.tableCount - 1 && node.index >= 0 && node.residuals.empty();
    }

    // The words of a level's range not yet read (a count-only select counts
    // them at once, before any is read, when nothing else is tested).
    static uint64_t rangeLeft(const PlanNode &node) { return node.range ? node.range->remaining() : 0; }

    // The next candidate record of level i, or a kLevel... result.
    int32_t nextCandidate(int32_t i) {
        PlanNode &node = desc_.plan[static_cast<std::size_t>(i)];
        const Table &table = *desc_.tables[i];
        const bool small = !isModelL(state_, table);
        for (;;) {
            if (node.exhausted) return kLevelExhausted;
            if (dbe::pumpMessages()) return kLevelStopped;
            node.haveRecordWord = false;
            if (!node.range) {
                if (node.nextRecord < 0 || node.nextRecord > node.lastRecord) {
                    node.exhausted = true;
                    continue;
                }
                const int32_t r = node.nextRecord++;
                node.currentRecord = r;
                node.record = small ? nullptr : tableRecord(table, r);
                if (small) {
                    // The one record a key code names: its record word.
                    if (!smallRecordWord(state_, store_, table, r, node.recordWord)) continue;
                    node.readSlot = 0;
                    node.word = node.recordWord;
                    node.haveRecordWord = true;
                }
                return r;
            }
            if (!node.range->hasText()) {
                if (node.range->remaining() == 0) {
                    node.exhausted = true;
                    continue;
                }
                if (!node.prefix.empty() && node.firstBlockRead) {
                    // The range goes on past its first block: its end is
                    // looked up, and the rest read in full blocks.
                    uint32_t first = 0;
                    uint32_t last = 0;
                    if (prefixRange(state_, pageSetOf(table, node.readSlot), node.prefix.c_str(), first, last) !=
                            Result::Found ||
                        last < node.nextWord) {
                        node.exhausted = true;
                        continue;
                    }
                    node.prefix.clear();
                    startRange(node, node.nextWord, last, kBlockWords);
                }
                // The first block, read with the key's place, could not be read.
                const bool failed = node.firstBlockFailed;
                node.firstBlockFailed = false;
                if (failed || !readRangeBlock(state_, pageSetOf(table, node.readSlot), *node.range)) {
                    node.exhausted = true;
                    // A first block from a place past the last word: the
                    // range is empty.
                    if (!node.prefix.empty() && !node.firstBlockRead && beyondLastWord(table, node)) continue;
                    ErrorBox(msg::kRestoreBlock, msg::kRestoreBlockCaption);
                    return kLevelFailed;
                }
                node.firstBlockRead = true;
                continue;
            }
            std::size_t length = 0;
            const char *word = node.range->take(length);
            ++node.nextWord;
            if (!node.prefix.empty() &&
                (length < node.prefix.size() || std::memcmp(word, node.prefix.data(), node.prefix.size()) != 0)) {
                node.exhausted = true;
                continue;
            }
            const int32_t width = small ? table.recordNumberWidth : kRecordNumberCharacters;
            if (length < static_cast<std::size_t>(width)) continue;
            const auto r = static_cast<int32_t>(readDigits(word + length - width, width));
            // A word naming no record of the table is passed over.
            if (r >= table.recordCount) continue;
            node.currentRecord = r;
            node.record = small ? nullptr : tableRecord(table, r);
            if (small) {
                node.word.assign(word, length);
                if (node.readSlot == 0) {
                    node.recordWord = node.word;
                    node.haveRecordWord = true;
                }
            }
            return r;
        }
    }

    bool passes(int32_t i, int32_t r) {
        PlanNode &node = desc_.plan[static_cast<std::size_t>(i)];
        const Table &table = *desc_.tables[i];
        const bool small = !isModelL(state_, table);
        const uint8_t *record = node.record;
        if (!small && !record) return false;
        return node.residuals.empty() || passesResiduals(i, r);
    }

    // Whether the candidate r of level i (its record taken) meets the
    // level's residual conditions.
    bool passesResiduals(int32_t i, int32_t r) {
        PlanNode &node = desc_.plan[static_cast<std::size_t>(i)];
        const Table &table = *desc_.tables[i];
        const bool small = !isModelL(state_, table);
        const uint8_t *record = node.record;
        for (std::size_t c = 0; c < node.residuals.size(); ++c) {
            const FieldCondition &cond = node.residuals[c];
            const ResidualValue &v = node.residualValues[c];
            if (!v.valid) return false;
            int cmp = 0;
            if (cond.field == kRecordNumberField) {
                cmp = r < v.code ? -1 : r > v.code ? 1 : 0;
            } else {
                const TableField &field = *table.fields[cond.field];
                if (field.kind == FieldKind::Charc) {
                    char text[kValueSlotSize];
                    if (!valueText(i, r, cond.field, text)) return false;
                    const int d = std::strcmp(withoutTrailingBlanks(text).c_str(), v.text.c_str());
                    cmp = d < 0 ? -1 : d > 0 ? 1 : 0;
                } else {
                    uint8_t packed[kCodecSlotSize] = {};
                    int32_t bits = field.firstWidth;
                    if (small) {
                        CodePlace place;
                        const char *code = smallCode(node, table, cond.field, place);
                        if (!code) return false;
                        if (v.ranked) {
                            const int64_t rank = storedRank(readDigits(code, place.width));
                            cmp = rank < v.rank ? -1 : rank > v.rank ? 1 : 0;
                        }
                        packedFromDigits(code, place.width, packed);
                        bits = place.width * kBitsPerCharacter;
                    } else {
                        loadFieldCode(record, field, packed);
                    }
                    const bool wide = bits > 32;
                    if (!v.ranked && wide && (cond.sign == Comparison::Equal || cond.sign == Comparison::NotEqual)) {
                        cmp = std::memcmp(packed, v.packed.data(), kPackedFormSize) == 0 ? 0 : 1;
                    } else if (!v.ranked) {
                        const int32_t code = signedCode(packed);
                        cmp = code < v.code ? -1 : code > v.code ? 1 : 0;
                    }
                }
            }
            bool holds = false;
            switch (cond.sign) {
            case Comparison::Less: holds = cmp < 0; break;
            case Comparison::LessEqual: holds = cmp <= 0; break;
            case Comparison::Equal: holds = cmp == 0; break;
            case Comparison::NotEqual: holds = cmp != 0; break;
            case Comparison::GreaterEqual: holds = cmp >= 0; break;
            case Comparison::Greater: holds = cmp > 0; break;
            }
            if (!holds) return false;
        }
        return true;
    }

    // Writes level i's published fields into their value slots and its
    // columns into the output descriptors.
    bool deliver(int32_t i, int32_t r, const ZulParam *outputs) {
        const TableClause &clause = desc_.clauses[static_cast<std::size_t>(i)];
        for (const FieldPosition &p : clause.publishes)
            if (!publish(i, r, p)) return false;
        if (desc_.countOnly) return true;
        for (const FieldPosition &o : clause.outputs) {
            if (!outputs || !outputs[o.position].value) return false;
            if (clause.publishes.empty()) {
                if (!valueText(i, r, o.field, outputs[o.position].value)) return false;
                continue;
            }
            // A field the level publishes is decoded once.
            const auto published = std::find_if(clause.publishes.begin(), clause.publishes.end(),
                                                 [&](const FieldPosition &p) { return p.field == o.field; });
            if (published != clause.publishes.end())
                copyValue(outputs[o.position].value, desc_.slot(published->position));
            else if (!valueText(i, r, o.field, outputs[o.position].value))
                return false;
        }
        return true;
    }

private:
    // Bits of one base-32 character.
    static constexpr int32_t kBitsPerCharacter = 5;

    // Whether the place a level's range starts at lies past the last word
    // of the index it reads (an index without pages has none).
    bool beyondLastWord(const Table &table, const PlanNode &node) {
        uint32_t first = 0;
        uint32_t last = 0;
        const Result r = prefixRange(state_, pageSetOf(table, node.readSlot), "", first, last);
        return r == Result::Absent || (r == Result::Found && node.nextWord > last);
    }

    void startRange(PlanNode &node, uint32_t first, uint32_t last, uint32_t blockWords) {
        if (node.block.empty()) node.block.assign(2u + kBlockBytes, 0);
        node.range.emplace(node.block.data(), kBlockBytes, blockWords);
        node.range->start(first, last);
    }

    // The code of a field in the candidate of a model "S" level: from the
    // word of the slot the level reads when that holds it, else from the
    // record's word (found by its number at the first need). Null when the
    // record has no word.
    const char *smallCode(PlanNode &node, const Table &table, int32_t field, CodePlace &place) {
        const std::string *word = &node.word;
        if (!codePlace(table, node.readSlot, field, place)) {
            if (!node.haveRecordWord) {
                if (!smallRecordWord(state_, store_, table, node.currentRecord, node.recordWord)) return nullptr;
                node.haveRecordWord = true;
            }
            word = &node.recordWord;
            if (!codePlace(table, 0, field, place)) return nullptr;
        }
        if (static_cast<std::size_t>(place.offset + place.width) > word->size()) return nullptr;
        return word->data() + place.offset;
    }

    // Writes a field of record r of level i into the value slot it
    // publishes to, as valueText writes it, noting the whole number of a
    // record number and of a SHORT or LONG field of a model "L" record.
    bool publish(int32_t i, int32_t r, const FieldPosition &p) {
        const Table &table = *desc_.tables[i];
        const PlanNode &node = desc_.plan[static_cast<std::size_t>(i)];
        char *slot = desc_.slot(p.position);
        int64_t &number = desc_.slotNumbers[static_cast<std::size_t>(p.position)];
        int32_t value = 0;
        if (p.field == kRecordNumberField) {
            number = r;
        } else if (isModelL(state_, table) && node.record && wholeFieldValue(node.record, *table.fields[p.field], value)) {
            number = value;
        } else {
            number = kNoSlotNumber;
            return valueText(i, r, p.field, slot);
        }
        *std::to_chars(slot, slot + kValueSlotSize - 1, number).ptr = '\0';
        return true;
    }

    // A field's value in record r of level i as text (kValueSlotSize bytes
    // at most).
    bool valueText(int32_t i, int32_t r, int32_t field, char *out) {
        const Table &table = *desc_.tables[i];
        PlanNode &node = desc_.plan[static_cast<std::size_t>(i)];
        const bool modelL = isModelL(state_, table);
        // The common case first: a field of a model "L" record that is no
        // CHARC text, whose decoder reads no value file (cut at the value
        // slot's size as it is written).
        if (modelL && field != kRecordNumberField && table.fields[field]->kind != FieldKind::Charc)
            return node.record && fieldText(node.record, *table.fields[field], out, kValueSlotSize) != 0;
        if (modelL || field == kRecordNumberField) return fieldValueText(state_, table, field, r, node.record, out);
        CodePlace place;
        const char *code = smallCode(node, table, field, place);
        return code && smallFieldText(state_, table, field, code, place.width, out);
    }

    EngineState &state_;
    StatementStore &store_;
    StmtDesc &desc_;
    bool wholeRanges_;
};

// Copies the input parameters into their value slots. False when one is
// missing.
bool placeParameters(StmtDesc &desc, const ZulParam *inputs) {
    desc.values.assign(static_cast<std::size_t>(desc.valueSlotCount) * kValueSlotSize, 0);
    desc.slotNumbers.assign(static_cast<std::size_t>(desc.valueSlotCount), kNoSlotNumber);
    for (int32_t p = 0; p < desc.parameterCount; ++p) {
        if (!inputs || !inputs[p].value) return false;
        copyValue(desc.slot(desc.parameterSlots[static_cast<std::size_t>(p)]), inputs[p].value);
    }
    return true;
}

// Encodes the value text of a field into its packed form. CHARC texts are
// written to the pool's value file.
bool encodeForRecord(const EngineState &state, const Table &table, const TableField &field, const char *text,
                     uint8_t *packed) {
    FieldValue value;
    char copy[kValueSlotSize];
    copyValue(copy, text);
    if (!valueFromText(field, copy, value) || field.firstWidth <= 0 || field.firstWidth > kPackedFormSize * 8)
        return false;
    std::memset(packed, 0, kCodecSlotSize);
    CodecScope scope(packed, state.poolFiles[table.pool], table.charcCount);
    return field.codecs.encodePacked(value.address(), field.a, field.b) == 1;
}

void putField(uint8_t *record, const TableField &field, const uint8_t *packed) {
    writeBits(record, field.bytePosition * 8 + field.bitPosition, packed, field.firstWidth);
}

bool indexHasField(const KeySlot &key, int32_t field) {
    for (const uint8_t *f = key.fieldIndexes; f && *f; ++f)
        if (*f - 1 == field) return true;
    return false;
}

bool addIndexWord(EngineState &state, const Table &table, int32_t k, const std::string &word) {
    if (word.size() >= static_cast<std::size_t>(kDispatcherTextSize)) return false;
    return succeeded(tableDispatch(state, pageSetOf(table, k), pages::kOpAdd, word.c_str()));
}

void removeIndexWord(EngineState &state, const Table &table, int32_t k, const std::string &word) {
    tableDispatch(state, pageSetOf(table, k), pages::kOpRemove, word.c_str());
}

void reportIndexFailure(const EngineState &state, const Table &table, int32_t k, const char *caption) {
    if (state.pageSets[pageSetOf(table, k)].readOnly)
        ErrorBox(msg::kReadOnlyDictionary, caption);
    else
        ErrorBox(formatMessage(msg::kTableWordNotAdded, table.name), caption);
}

}  // namespace

void restartSelect(StmtDesc &desc) {
    desc.level = -1;
    desc.count = 0;
    desc.finished = false;
}

FetchOutcome fetchRow(EngineState &state, StatementStore &store, StmtDesc &desc, const ZulParam *inputs,
                 const ZulParam *outputs) {
    if (desc.kind != StatementKind::Select || desc.tableCount == 0) return FetchOutcome::Error;
    if (desc.finished) return FetchOutcome::NoMore;
    for (int32_t i = 0; i < desc.tableCount; ++i)
        if (state.poolEmpty[desc.tables[i]->pool]) return FetchOutcome::Error;
    SelectRun run(state, store, desc);
    int32_t level = desc.level;
    if (level < 0) {
        if (!placeParameters(desc, inputs)) return FetchOutcome::Error;
        desc.count = 0;
        level = 0;
        run.startLevel(0);
    }
    const int32_t last = desc.tableCount - 1;
    for (;;) {
        PlanNode &node = desc.plan[static_cast<std::size_t>(level)];
        // A count-only select counts a range that nothing else tests at once.
        if (run.countsAtOnce(level) && !node.exhausted) {
            desc.count += static_cast<int64_t>(run.rangeLeft(node));
            node.exhausted = true;
        }
        const int32_t r = run.nextCandidate(level);
        if (r == kLevelFailed) {
            desc.finished = true;
            return FetchOutcome::Error;
        }
        if (r == kLevelExhausted || r == kLevelStopped) {
            if (r == kLevelExhausted && level > 0) {
                --level;
                continue;
            }
            desc.finished = true;
            desc.level = -1;
            if (desc.countOnly && outputs && outputs[0].value)
                std::snprintf(outputs[0].value, kValueSlotSize, "%lld", static_cast<long long>(desc.count));
            return FetchOutcome::NoMore;
        }
        if (!run.passes(level, r)) continue;
        node.currentRecord = r;
        if (!run.deliver(level, r, outputs)) {
            desc.finished = true;
            return FetchOutcome::Error;
        }
        if (level < last) {
            ++level;
            run.startLevel(level);
            continue;
        }
        if (desc.countOnly) {
            ++desc.count;
            continue;
        }
        if (desc.cursor >= 0) {
            StatementStore::CursorRow &row = store.cursors[desc.cursor];
            row = StatementStore::CursorRow{};
            for (int32_t i = 0; i < desc.tableCount; ++i) {
                row.tables[i] = desc.tables[i];
                row.records[i] = desc.plan[static_cast<std::size_t>(i)].currentRecord;
            }
        }
        desc.level = level;
        return FetchOutcome::Row;
    }
}

RunOutcome runInsert(EngineState &state, StmtDesc &desc, const ZulParam *outputs) {
    if (desc.kind != StatementKind::Insert || desc.tableCount != 1) return RunOutcome::Failed;
    Table &table = *desc.tables[0];
    if (!isModelL(state, table)) {
        // Records of a small-model table are written by a load run only.
        LoadRun *load = loadRunOf(state, table.pool);
        if (!load) {
            ErrorBox(formatMessage(msg::kNoLoadRun, static_cast<int>(table.pool)), msg::kInsertCaption);
            return RunOutcome::Failed;
        }
        std::vector<LoadField> fields;
        for (const FieldPosition &l : desc.listed)
            fields.push_back({l.field, outputs ? outputs[l.position].value : nullptr});
        return appendLoadRecord(state, *load, table, fields) ? RunOutcome::Done : RunOutcome::Failed;
    }
    if (state.poolEmpty[table.pool]) {
        ErrorBox(msg::kPoolNotInitialised, msg::kAddRecordCaption);
        return RunOutcome::Failed;
    }
    std::vector<bool> &numberedIndexes = desc.numberedIndexes;
    if (numberedIndexes.size() != table.keyCount) {
        numberedIndexes.clear();
        for (int32_t k = 0; k < table.keyCount; ++k) numberedIndexes.push_back(keyHasRecordNumbers(table.keys[k]));
    }
    const bool numbered = std::find(numberedIndexes.begin(), numberedIndexes.end(), true) != numberedIndexes.end();
    if (numbered && table.recordCount >= kMaxIndexedRecords) {
        ErrorBox(msg::kTableRecordOverflow, msg::kAddRecordCaption);
        return RunOutcome::Failed;
    }
    // Every value is encoded before anything is taken, into the
    // statement's scratch record (kept from run to run).
    std::vector<uint8_t> &scratch = desc.scratchRecord;
    scratch.assign(static_cast<std::size_t>(std::max(table.recordLength, 1)), 0);
    for (const FieldPosition &l : desc.listed) {
        uint8_t packed[kCodecSlotSize];
        if (!outputs || !outputs[l.position].value ||
            !encodeForRecord(state, table, *table.fields[l.field], outputs[l.position].value, packed))
            return RunOutcome::Failed;
        putField(scratch.data(), *table.fields[l.field], packed);
    }
    uint8_t *record = AddRecord(state, table);
    if (!record) return RunOutcome::Failed;
    const int32_t r = table.recordCount - 1;
    std::memcpy(record, scratch.data(), scratch.size());
    for (int32_t k = 0; k < table.keyCount; ++k) {
        const bool numberedIndex = numberedIndexes[static_cast<std::size_t>(k)];
        if (!addIndexWord(state, table, k, indexWord(table, k, record, r, numberedIndex))) {
            reportIndexFailure(state, table, k, msg::kInsertCaption);
            // The record and the words already added (made again from the
            // record) are taken back. Words of "d" indexes may have been
            // there before and stay.
            for (int32_t j = 0; j < k; ++j)
                if (numberedIndexes[static_cast<std::size_t>(j)])
                    removeIndexWord(state, table, j, indexWord(table, j, record, r, true));
            table.recordCount = r;
            return RunOutcome::Failed;
        }
    }
    return RunOutcome::Done;
}

RunOutcome runUpdate(EngineState &state, StatementStore &store, StmtDesc &desc, const ZulParam *inputs) {
    if (desc.kind != StatementKind::Update || desc.tableCount != 1) return RunOutcome::Failed;
    Table &table = *desc.tables[0];
    if (!isModelL(state, table)) {
        ErrorBox(msg::kUpdateSmallModel, msg::kRunUpdateCaption);
        return RunOutcome::Failed;
    }
    if (state.poolEmpty[table.pool]) {
        ErrorBox(msg::kPoolNotInitialised, msg::kRunUpdateCaption);
        return RunOutcome::Failed;
    }
    if (!placeParameters(desc, inputs)) return RunOutcome::Failed;
    // The indexes whose words change with the set fields.
    std::vector<int32_t> touched;
    for (int32_t k = 0; k < table.keyCount; ++k) {
        const bool has = std::any_of(desc.listed.begin(), desc.listed.end(),
                                     [&](const FieldPosition &l) { return indexHasField(table.keys[k], l.field); });
        if (!has) continue;
        if (state.pageSets[pageSetOf(table, k)].readOnly) {
            ErrorBox(msg::kReadOnlyDictionary, msg::kRunUpdateCaption);
            return RunOutcome::Failed;
        }
        touched.push_back(k);
    }

    // The records to change, all found before any changes.
    std::vector<int32_t> records;
    if (desc.cursor >= 0) {
        // The record of the update's own table in the cursor's row.
        const int32_t r = store.cursors[desc.cursor].recordOf(&table);
        if (r < 0 || r >= table.recordCount) return RunOutcome::RunFailed;
        records.push_back(r);
    } else {
        if (table.recordCount == 0) return RunOutcome::Done;
        SelectRun run(state, store, desc, true);
        run.startLevel(0);
        const PlanNode &node = desc.plan[0];
        if (node.index >= 0 && node.exhausted) return RunOutcome::RunFailed;
        for (;;) {
            const int32_t r = run.nextCandidate(0);
            if (r == kLevelFailed) return RunOutcome::Failed;
            if (r < 0) break;
            if (run.passes(0, r)) records.push_back(r);
        }
    }

    // The set values, encoded once.
    std::vector<std::vector<uint8_t>> values;
    for (const FieldPosition &l : desc.listed) {
        std::vector<uint8_t> packed(kCodecSlotSize, 0);
        if (!encodeForRecord(state, table, *table.fields[l.field],
                             desc.slot(desc.parameterSlots[static_cast<std::size_t>(l.position)]), packed.data()))
            return RunOutcome::Failed;
        values.push_back(std::move(packed));
    }
    for (const int32_t r : records) {
        uint8_t *record = tableRecord(table, r);
        if (!record) continue;
        std::vector<uint8_t> changed(record, record + std::max(table.recordLength, 1));
        for (std::size_t i = 0; i < desc.listed.size(); ++i)
            putField(changed.data(), *table.fields[desc.listed[i].field], values[i].data());
        for (const int32_t k : touched) {
            const std::string before = indexWord(table, k, record, r);
            const std::string after = indexWord(table, k, changed.data(), r);
            if (before == after) continue;
            if (keyHasRecordNumbers(table.keys[k])) removeIndexWord(state, table, k, before);
            if (!addIndexWord(state, table, k, after)) {
                if (keyHasRecordNumbers(table.keys[k])) addIndexWord(state, table, k, before);
                reportIndexFailure(state, table, k, msg::kRunUpdateCaption);
                return RunOutcome::Failed;
            }
        }
        std::memcpy(record, changed.data(), changed.size());
    }
    return RunOutcome::Done;
}

}  // namespace zul
