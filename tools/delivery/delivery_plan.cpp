/*
 * Turns a parsed description into the plan from which the files of a delivery are written.
 * planDelivery gives each enterprise a record number, groups the enterprises by segment and then
 * formats the catalogue words and constant lines, returning nothing and a message at the first
 * conflict. segmentWords is called later with one segment of that plan and makes the words of its
 * records. The plan holds pointers into the description's enterprises, so that vector must not
 * change while the plan is in use.
 */
#include "tools/delivery/delivery_plan.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>

#include "search/dataset/record_code.h"
#include "search/dataset/record_file_layout.h"

namespace delivery {

namespace {

// Pads to at least four digits: 7 gives "0007". A longer number is not cut.
std::string fourDigits(uint32_t n) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04u", static_cast<unsigned>(n));
    return buf;
}

}  // namespace

SegmentWords segmentWords(const SegmentPlan &seg, const Description &d) {
    SegmentWords out;
    for (const auto &[index, e] : seg.members) {
        PlannedRecord rec;
        rec.index = index;
        rec.empty = e->empty;
        rec.words = deliveredWords(*e, d);
        // Words without a shared text add nothing here, and the set keeps a text used by several
        // records once.
        for (const auto &s : rec.words)
            if (s.shared) out.sharedTexts[s.shared->wordClass].insert(s.shared->text);
        out.records.push_back(std::move(rec));
    }
    return out;
}

std::optional<DeliveryPlan> planDelivery(const Description &d, std::string &error) {
    DeliveryPlan plan;
    plan.description = &d;
    // Record numbers: as given, else the next after the previous record.
    std::map<uint32_t, std::vector<std::pair<uint32_t, const Enterprise *>>> bySegment;
    std::set<uint32_t> used;
    uint32_t next = 0;
    for (const auto &e : d.enterprises) {
        // An absent number follows the enterprise before it, not the highest so far: given 5,
        // none, 2, none, the records are 5, 6, 2, 3. If that number is already used, the plan is
        // refused.
        uint32_t r = e.record.value_or(next);
        if (!used.insert(r).second) {
            error = "two enterprises on record " + std::to_string(r);
            return std::nullopt;
        }
        next = r + 1;
        plan.recordOfEnterprise.push_back(r);
        bySegment[fyn::segmentOfRecord(r)].push_back({fyn::indexInSegment(r), &e});
        plan.highestRecord = std::max(plan.highestRecord, r);
    }
    // A highest record given in the description replaces the computed one, even when it is lower.
    if (d.highestRecord) plan.highestRecord = *d.highestRecord;
    if (!bySegment.empty()) {
        uint32_t last = bySegment.rbegin()->first;
        // Tested before the loop, so one huge record number cannot make it create a vast run of
        // empty segments.
        if (last >= static_cast<uint32_t>(fyn::kMaxSegmentCount)) {
            error = "record numbers need more segments than a record file holds";
            return std::nullopt;
        }
        // bySegment[s] yields an empty list for a gap, so plan.segments[s] is segment s. With
        // records in segments 0 and 2 only, segment 1 is still planned, without members.
        for (uint32_t s = 0; s <= last; ++s) {
            SegmentPlan seg;
            seg.segment = s;
            seg.members = std::move(bySegment[s]);
            // Members arrive in the order of the description, which need not be that of the record
            // numbers. Indexes cannot tie, since duplicate records were refused above.
            std::sort(seg.members.begin(), seg.members.end(),
                      [](const auto &a, const auto &b) { return a.first < b.first; });
            plan.segments.push_back(std::move(seg));
        }
    }

    for (const auto &t : d.territories) plan.territoryWords.push_back(t.level + t.code + " " + t.name);
    for (const auto &b : d.branches) plan.productWords.push_back("0" + b.code + " " + b.name);
    for (const auto &p : d.products)
        plan.productWords.push_back(p.level + p.code + " " + p.text + (p.note.empty() ? "" : ":" + p.note));
    for (const auto &t : d.digitTexts) plan.digitTextWords.push_back("t0" + t);

    for (const auto &f : d.fields)
        plan.constantLines.push_back("0" + f.tag + " " + f.attributes + (f.title.empty() ? "" : " " + f.title));
    for (const auto &f : d.fields)
        if (f.order) plan.constantLines.push_back("p" + f.tag + "=" + fourDigits(*f.order));
    for (const auto &r : d.sobstv) plan.constantLines.push_back("vSOBSTV " + r.code + "$" + r.text);
    for (const auto &line : plan.constantLines)
        if (line.size() > kMaxConstantLineLength) {
            error = "a line of _fyndat.txt is longer than " + std::to_string(kMaxConstantLineLength) +
                    " characters: " + line.substr(0, 40);
            return std::nullopt;
        }
    return plan;
}

}  // namespace delivery
