/*
 * Builds a larger description in two phases: copies of the sample's enterprises come first, then
 * recombined ones until the requested count is reached. The generated ones draw on a single Dice,
 * so adding, removing or reordering a draw changes everything generated after it for the same
 * seed.
 */
#include "tools/delivery/scale_up.h"

#include <cstdio>
#include <random>

namespace delivery {

namespace {

// Each draw advances the shared engine. A bound of zero yields 0 without advancing it.
class Dice {
public:
    explicit Dice(uint32_t seed) : rng_(seed) {}
    // Uniform enough for test data, and the same on every platform (the
    // generator fixes its own engine, the standard distributions differ between libraries).
    uint32_t below(uint32_t n) { return n ? static_cast<uint32_t>(rng_() % n) : 0; }
    template <class T>
    const T &pick(const std::vector<T> &v) { return v[below(static_cast<uint32_t>(v.size()))]; }

private:
    std::mt19937 rng_;
};

// Pads with zeros but never truncates: 7 at width 2 gives "07".
std::string digits(uint32_t v, int width) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%0*u", width, static_cast<unsigned>(v));
    return buf;
}

// Replaces the last run of digits in a text by a new number.
std::string renumber(std::string s, uint32_t n) {
    std::size_t end = s.find_last_of("0123456789");
    if (end == std::string::npos) return s;
    // For "12-34" and 7, the last digit is at 4 and the hyphen at 2, so two characters from 3 are
    // replaced, giving "12-7". Text without digits comes back unchanged.
    std::size_t start = s.find_last_not_of("0123456789", end);
    start = start == std::string::npos ? 0 : start + 1;
    return s.replace(start, end - start + 1, std::to_string(n));
}

std::string phoneLike(const std::string &phone, Dice &dice) {
    std::string p = phone;
    // New subscriber digits after the area code keep the number's look.
    std::size_t from = p.find(')');
    // Without a closing bracket every digit is redrawn; punctuation stays either way.
    from = from == std::string::npos ? 0 : from + 1;
    for (std::size_t i = from; i < p.size(); ++i)
        if (p[i] >= '0' && p[i] <= '9') p[i] = static_cast<char>('0' + dice.below(10));
    return p;
}

}  // namespace

Description scaleUp(const Description &sample, uint32_t count, uint32_t seed) {
    Description d = sample;
    d.enterprises.clear();
    d.highestRecord.reset();
    const auto &pool = sample.enterprises;
    // These point into the sample, which stays unchanged, while d.enterprises may reallocate as it
    // grows.
    std::vector<const Enterprise *> full;
    for (const auto &e : pool)
        if (!e.empty) full.push_back(&e);
    uint32_t nextNomer = 0;
    // Empty entries count too, so new numbers continue above the sample's highest; std::stoul
    // throws on text that does not start with a number.
    for (const auto &e : pool) nextNomer = std::max(nextNomer, static_cast<uint32_t>(std::stoul(e.nomerAnk)));
    for (std::size_t i = 0; i < pool.size() && d.enterprises.size() < count; ++i) {
        d.enterprises.push_back(pool[i]);
        d.enterprises.back().record.reset();
    }
    // With no filled enterprise to draw from, the result may stay shorter than count.
    if (full.empty()) return d;

    Dice dice(seed);
    uint32_t record = static_cast<uint32_t>(d.enterprises.size());
    while (d.enterprises.size() < count) {
        const Enterprise &base = *full[dice.below(static_cast<uint32_t>(full.size()))];
        Enterprise e = base;
        e.nomerAnk = digits(++nextNomer % 10000000u, 7);
        // Now and then the delivery skips record numbers.
        if (dice.below(1000) == 0) record += 1 + dice.below(40);
        e.record = record++;
        // A blank keeps its record and questionnaire numbers and counts towards the total.
        if (dice.below(500) == 0) {
            Enterprise blank;
            blank.record = e.record;
            blank.empty = true;
            blank.nomerAnk = e.nomerAnk;
            d.enterprises.push_back(blank);
            continue;
        }
        const Enterprise &named = *full[dice.below(static_cast<uint32_t>(full.size()))];
        e.name = named.name;
        e.mng = full[dice.below(static_cast<uint32_t>(full.size()))]->mng;
        for (auto &t : e.tel) t = phoneLike(t, dice);
        for (auto &f : e.fax) f = phoneLike(f, dice);
        e.addr = renumber(e.addr, 1 + dice.below(150));
        // Stopping at day 28 keeps the date valid in any month.
        e.date = digits(1 + dice.below(28), 2) + "." + digits(1 + dice.below(12), 2) + "." +
                 digits(1996 + dice.below(8), 4);
        const Enterprise &trader = *full[dice.below(static_cast<uint32_t>(full.size()))];
        // Products, lists and branches move together, and only between enterprises with equal
        // kodOtr; otherwise the base's own stay.
        if (trader.kodOtr == e.kodOtr) {
            e.products = trader.products;
            e.productLists = trader.productLists;
            e.branches = trader.branches;
        }
        d.enterprises.push_back(std::move(e));
    }
    return d;
}

}  // namespace delivery
