// One randomized model run over every owner of a page set: a memory-only
// page set, a single dictionary through the exports, the value dictionary of
// a pool, a memory dictionary and a user dictionary of a dictionary set.
// Each owner takes the same adds, removals and finds, is compared with a
// plain model, and is written to its own file form and read back (block,
// dictionary file, pool file, set part) along the way; a memory dictionary
// has no file form.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "common/code_pages.h"
#include "storage/dict/memory_dictionary_registry.h"
#include "storage/dict/slot_dispatch.h"
#include "storage/dict/word_recoding.h"
#include "storage/engine/engine_state.h"
#include "storage/pages/page_store_harness.h"
#include "storage/pages/word_coding.h"
#include "storage/tables/pool_store.h"
#include "storage/tables/table_dictionary.h"
#include "support/engine_fixture.h"
#include "support/message_recorder.h"
#include "support/temp_folder.h"
#include "zul1.h"

namespace {

using zul::pages::TextMode;

// The operations every owner offers, on CP866 words.
class Owner {
public:
    // Virtual because the test destroys its owner through a std::unique_ptr<Owner>, and the
    // derived destructors shut the engine down.
    virtual ~Owner() = default;
    // 1 added, 2 present, else failed.
    virtual int add(const std::string &word) = 0;
    // 1 removed, else not.
    virtual int remove(const std::string &word) = 0;
    // 1 present, 0 absent; number is the word's number or where it would go.
    virtual int find(const std::string &word, uint32_t &number) = 0;
    // The text of word number n, empty when there is none.
    virtual std::string text(uint32_t n) = 0;
    // Writes the dictionary to the owner's file form and reads it back.
    virtual void reopen() = 0;
    // The bytes whose order is the owner's order of a word (empty for a
    // word the owner cannot keep), and the text it gives the word back as.
    virtual std::string order(const std::string &word);
    virtual std::string shown(const std::string &word);
};

class MemoryOwner : public Owner {
public:
    // The add operation gets the word behind a 0x01 byte, while find and remove get it bare.
    // PoolOwner and MemoryDictionaryOwner do the same.
    int add(const std::string &w) override { return d_.run(zul::pages::kOpAdd, "\x01" + w).code; }
    int remove(const std::string &w) override { return d_.run(zul::pages::kOpRemove, w).code; }
    int find(const std::string &w, uint32_t &number) override {
        const auto o = d_.run(zul::pages::kOpFind, w);
        number = o.number;
        return o.code;
    }
    std::string text(uint32_t n) override {
        const auto o = d_.byNumber(zul::pages::kOpTextByNumber, n);
        return o.code == 1 ? o.text : std::string();
    }
    // Loads the dictionary from its own block, so whatever the block does not carry is missed by
    // the check after the reopen.
    void reopen() override { ASSERT_EQ(d_.load(d_.block()), 1); }

private:
    zul::pages::test::MemoryDictionary d_;
};

// The destructor body runs before the members are destroyed, so the engine is stopped while dir_
// still exists. The same holds for the other owners that keep a TempFolder.
class ExportsOwner : public Owner {
public:
    ExportsOwner() {
        dir_.enter();
        std::filesystem::create_directory(dir_.file("data"));
        dir_.write("zul_arx.ini",
                   zul::test::sourceFile("tests/storage/tables/fixtures/table_layer_zul_arx.ini"));
        EXPECT_NE(INIT_SYST("sys\\"), 0u);
        handle_ = SLV_INIT("model", 0);
        EXPECT_GE(handle_, 0);
    }
    ~ExportsOwner() override { STOP_SYST(); }
    int add(const std::string &w) override { return SLV_ADD1(w.c_str(), handle_); }
    int remove(const std::string &w) override {
        // SLV_MIN wants a writable buffer; the copy keeps the caller's text intact for the find
        // that follows.
        std::string copy = w;
        return SLV_MIN(copy.data(), handle_);
    }
    int find(const std::string &w, uint32_t &number) override {
        int32_t n = 0, length = 0;
        const int r = YES_WORD(handle_, w.c_str(), &n, &length);
        number = static_cast<uint32_t>(n);
        return r;
    }
    std::string text(uint32_t n) override {
        // Zeroed, so if the call writes nothing the result is the empty text that Owner::text
        // promises.
        char buffer[ZUL_WORD_BUFFER_SIZE] = {};
        SLV_RESTW(static_cast<int32_t>(n), buffer, handle_);
        return buffer;
    }
    void reopen() override {
        SLV_END(handle_);
        // SLV_INIT in this mode also succeeds when there is no file, as the constructor shows.
        // Without this check an unsaved dictionary would come back empty and be noticed only
        // later.
        ASSERT_TRUE(std::filesystem::exists(dir_.file("data/model.ADM")));
        handle_ = SLV_INIT("model", 0);
        ASSERT_GE(handle_, 0);
    }

private:
    zul::test::TempFolder dir_;
    int32_t handle_ = -1;
};

class PoolOwner : public Owner {
public:
    PoolOwner() {
        dir_.enter();
        std::filesystem::create_directory(dir_.file("data"));
        const std::string config =
            dir_.write("zul_arx.ini", zul::test::sourceFile("tests/storage/tables/fixtures/table_layer_zul_arx.ini"));
        _INITzul(header_, config.c_str());
        state_ = zul::engineStateOf(header_);
        EXPECT_NE(state_, nullptr);
        if (state_) {
            EXPECT_EQ(_InitPull(header_, kPool), 0);
            // The page set is looked up once, here, and the same number is used again after each
            // reopen.
            set_ = zul::poolFirstPageSet(*state_, kPool);
        }
    }
    ~PoolOwner() override { _ENDzul(header_); }
    int add(const std::string &w) override { return code(zul::tableDispatch(*state_, set_, zul::pages::kOpAdd, ("\x01" + w).c_str())); }
    int remove(const std::string &w) override { return code(zul::tableDispatch(*state_, set_, zul::pages::kOpRemove, w.c_str())); }
    int find(const std::string &w, uint32_t &number) override {
        const int r = code(zul::tableDispatch(*state_, set_, zul::pages::kOpFind, w.c_str()));
        // The number is left in a result that later dispatches share, so it must be read before
        // the next call.
        number = zul::tableResult().number;
        return r;
    }
    std::string text(uint32_t n) override {
        return zul::tableDispatch(*state_, set_, zul::pages::kOpTextByNumber, nullptr, n) == zul::Result::Found
                   ? zul::tableResult().resultText
                   : std::string();
    }
    // The pool is freed between writing and reading, so the words found afterwards have to come
    // from the file and not from pages still in memory.
    void reopen() override {
        ASSERT_EQ(_WritePull(header_, kPool, "POOLM"), 0);
        ASSERT_EQ(_FreePull(header_, kPool), 0);
        // The pages stay in the pool file until a walk reaches them.
        ASSERT_EQ(_ReadPull(header_, kPool, "POOLM"), 0);
    }

private:
    static constexpr int32_t kPool = 10;
    // Turns the engine's results into the codes of Owner. Everything other than found, present and
    // absent becomes -1, which is also what the test expects for removing an absent word.
    static int code(zul::Result r) {
        switch (r) {
            case zul::Result::Found: return 1;
            case zul::Result::Present: return 2;
            case zul::Result::Absent: return 0;
            default: return -1;
        }
    }
    zul::test::TempFolder dir_;
    uintptr_t header_[ZUL_HEADER_WORDS] = {};
    zul::EngineState *state_ = nullptr;
    int32_t set_ = -1;
};

// A memory dictionary of the dictionary layer, on the layer's dispatcher
// state, named by a host descriptor.
class MemoryDictionaryOwner : public Owner {
public:
    MemoryDictionaryOwner() { d_ = registry_.attach(descriptor_); }
    int add(const std::string &w) override {
        std::string word = "\x01" + w;
        return zul::memoryAdd(work(), *d_, word.data());
    }
    int remove(const std::string &w) override {
        std::string word = w;
        return zul::memoryRemove(work(), *d_, word.data());
    }
    int find(const std::string &w, uint32_t &number) override {
        // The request holds pointers to the word, to `start` and to the page set, so all three
        // must live until dispatch returns. The number comes from the engine's shared result, not
        // from `start`.
        zul::pages::DictRequest request;
        uint32_t start = 0;
        request.operation = zul::pages::kOpFind;
        request.text = w.c_str();
        request.result = &start;
        request.pageSet = &d_->set;
        const int r = zul::pages::dispatcherCode(zul::pages::dispatch(zul::dictionaryEngine(), request, d_->context));
        number = zul::dictionaryEngine().result.number;
        return r;
    }
    std::string text(uint32_t n) override {
        char buffer[ZUL_WORD_BUFFER_SIZE] = {};
        zul::memoryReadByNumber(work(), *d_, static_cast<int32_t>(n), buffer);
        return buffer;
    }
    // With no file to go through, this checks that the descriptor still leads to the same
    // dictionary object after all the adds and removals.
    void reopen() override { ASSERT_EQ(registry_.find(descriptor_), d_); }

private:
    // Built anew for each call from the shared engine and this owner's word buffer, which is a
    // member and so outlives the call.
    zul::DictionaryWork work() { return {zul::dictionaryEngine(), word_}; }
    char word_[ZUL_WORD_BUFFER_SIZE] = {};
    zul::MemoryDictionaryRegistry registry_;
    unsigned char descriptor_[ZUL_MEMORY_DICTIONARY_SIZE] = {};
    zul::MemoryDictionary *d_ = nullptr;
};

// A user dictionary of a dictionary set through the exports, given the CP866
// words converted (the set keeps CP1251 words recoded into 5-bit codes).
class DictionarySetOwner : public Owner {
public:
    DictionarySetOwner() {
        dir_.enter();
        std::filesystem::create_directory(dir_.file("data"));
        dir_.write("zul_arx.ini", ".\nHRDT\ndata\\\n0,0\n0\n0\n");
        EXPECT_NE(INIT_SYST("sys\\"), 0u);
        EXPECT_EQ(_StartSLVCD("MODEL", 2, 1), 0);
    }
    ~DictionarySetOwner() override { STOP_SYST(); }
    int add(const std::string &w) override {
        std::string word = w;
        const int r = _AddSLVCD(1, kIndex, word.data());
        // _AddSLVCD reports a word already present as 0, where Owner asks for 2. The other results
        // pass through unchanged.
        return r == 0 ? 2 : r;
    }
    int remove(const std::string &w) override {
        std::string word = w;
        return _MinSLVCD(1, kIndex, word.data());
    }
    int find(const std::string &w, uint32_t &number) override {
        int32_t first = 0, last = 0;
        const int32_t range = _restNumbCD(1, kIndex, w.c_str(), &first, &last);
        // Takes the start of the range when there is one, or when the dictionary is empty.
        // Otherwise it gives 0, which cannot pass in step(), where the expected number is at least
        // 1.
        number = range > 0 || _GetWordsInSLVCD(kIndex) == 0 ? static_cast<uint32_t>(first) : 0;
        std::string word = w;
        return _YesWordWCD(kIndex, word.data(), 1);
    }
    std::string text(uint32_t n) override {
        char buffer[ZUL_WORD_BUFFER_SIZE] = {};
        _restWCD(kIndex, static_cast<int32_t>(n), buffer, 1);
        return buffer;
    }
    void reopen() override {
        _FreeSLVCD(3, "MODEL");
        ASSERT_TRUE(std::filesystem::exists(dir_.file("data/MODEL.usr")));
        ASSERT_EQ(_StartSLVCD("MODEL", 2, 1), 0);
    }
    // The key is the recoded word, since that is what the set sorts by. A word that cannot be
    // recoded or is longer than kMaxWordBytes gives an empty key, and step() skips it.
    std::string order(const std::string &w) override {
        auto c = zul::recodeWord(dbe::cp866ToCp1251(w), true);
        return c && c->size() <= zul::kMaxWordBytes ? *c : std::string();
    }
    std::string shown(const std::string &w) override { return dbe::cp1251ToCp866(dbe::cp866ToCp1251(w)); }

private:
    // User dictionary 1 of a set of two, behind a read-only administrator part.
    static constexpr int32_t kIndex = 3;
    zul::test::TempFolder dir_;
};

enum class OwnerKind {
    MemoryPageSet,
    FileDictionaryThroughTheExports,
    PoolValueDictionary,
    MemoryDictionary,
    DictionarySetUserPart
};

std::unique_ptr<Owner> make(OwnerKind kind) {
    switch (kind) {
        case OwnerKind::MemoryPageSet: return std::make_unique<MemoryOwner>();
        case OwnerKind::FileDictionaryThroughTheExports: return std::make_unique<ExportsOwner>();
        case OwnerKind::MemoryDictionary: return std::make_unique<MemoryDictionaryOwner>();
        case OwnerKind::DictionarySetUserPart: return std::make_unique<DictionarySetOwner>();
        // Leaves the switch for the return below it, so every path through the function returns an
        // owner.
        case OwnerKind::PoolValueDictionary: break;
    }
    return std::make_unique<PoolOwner>();
}

std::string coded(const std::string &text) {
    uint8_t out[zul::pages::kCodedRoom + 4];
    const int n = zul::pages::codeText(text.c_str(), TextMode::Cp866, out);
    // Built with an explicit length, so a zero byte among the codes would not cut the key short.
    // Text that cannot be coded gives an empty string, the sign for step() to skip it.
    return n < 0 ? std::string() : std::string(reinterpret_cast<char *>(out), static_cast<std::size_t>(n));
}

std::string Owner::order(const std::string &word) { return coded(word); }

// Codes the word and decodes it again, because an owner keeps codes and not the original
// characters. It is called for words whose key was accepted, so the coding has already succeeded
// once.
std::string Owner::shown(const std::string &word) {
    const std::string c = coded(word);
    char decoded[zul::pages::kCodedRoom + 4];
    zul::pages::decodeText(reinterpret_cast<const uint8_t *>(c.data()), static_cast<int>(c.size()), TextMode::Cp866,
                           decoded);
    return decoded;
}

// DBE_MODEL_OPS changes the number of steps.
int steps() {
    const char *env = std::getenv("DBE_MODEL_OPS");
    // Text that is not a number makes atoi return 0; the run then takes no steps and fails the
    // size check at the end.
    return env != nullptr ? std::atoi(env) : 1500;
}

class PageSetOwners : public ::testing::TestWithParam<OwnerKind> {
protected:
    std::string randomText() {
        // A small alphabet makes shared prefixes and repeated words likely. It mixes upper and
        // lower case Cyrillic letters, a space, a digit and a Latin letter, kept as strings so
        // they can be appended directly.
        static const char *const alphabet[] = {"\x80", "\x81", "\x82", "\xA0", "\xA1", " ", "1", "\xE8", "\xF0", "Z"};
        std::string t;
        // Seven times in ten, once there are words, the text starts with part of an existing one.
        // The cut may be from nothing to the whole word: for 4 bytes, rng() % 5 gives 0 to 4.
        if (!words.empty() && rng() % 10 < 7) {
            auto it = words.begin();
            std::advance(it, static_cast<long>(rng() % words.size()));
            t = it->second.substr(0, rng() % (it->second.size() + 1));
        }
        // Nine times in ten 1 to 6 characters are added, otherwise 1 to 60. At least one is added,
        // so the text is not empty, and long ones can build up on long prefixes.
        const std::size_t extra = rng() % 100 < 90 ? 1 + rng() % 6 : 1 + rng() % 60;
        for (std::size_t i = 0; i < extra; ++i) t += alphabet[rng() % std::size(alphabet)];
        return t;
    }

    // Does one random add or removal on the owner and the model, then finds the same word in both.
    // Comparisons go by the order key, so two texts with one key count as one word.
    void step(Owner &o) {
        const bool add = words.empty() || rng() % 100 < 65;
        std::string text = randomText();
        // Most removals take a word that exists; the rest keep the random text and so also try
        // absent words.
        if (!add && rng() % 10 < 8) {
            auto it = words.begin();
            std::advance(it, static_cast<long>(rng() % words.size()));
            text = it->second;
        }
        const std::string c = o.order(text);
        if (c.empty()) return;
        const bool present = words.count(c) > 0;
        if (add) {
            ASSERT_EQ(o.add(text), present ? 2 : 1);
            // Stores the latest spelling under the key. verifyAll passes it through shown(), so it
            // does not matter which spelling the owner was given first.
            words[c] = text;
        } else {
            ASSERT_EQ(o.remove(text), present ? 1 : -1);
            words.erase(c);
        }
        uint32_t number = 0;
        ASSERT_EQ(o.find(text, number), words.count(c) ? 1 : 0);
        // The number is one more than the count of smaller keys, whether or not the word is there.
        // With keys A and C, the absent B gives 1 + 1 = 2, and so does the present C.
        ASSERT_EQ(number, static_cast<uint32_t>(std::distance(words.begin(), words.lower_bound(c))) + 1);
    }

    // Walks the model in key order and checks the number and the text of every word. An extra word
    // in the owner would shift the numbers of the words behind it and show up here.
    void verifyAll(Owner &o) {
        uint32_t n = 1;
        for (const auto &[c, text] : words) {
            uint32_t number = 0;
            ASSERT_EQ(o.find(text, number), 1);
            ASSERT_EQ(number, n);
            ASSERT_EQ(o.text(n), o.shown(text)) << "word " << n;
            ++n;
        }
    }

    // A fixed seed, so a failing step comes back at the same place in the next run.
    std::mt19937 rng{17};
    std::map<std::string, std::string> words;
    dbe::test::MessageRecorder messages;
};

TEST_P(PageSetOwners, AgreeWithTheModelThroughTheirFileForms) {
    std::unique_ptr<Owner> owner = make(GetParam());
    const int total = steps();
    for (int i = 0; i < total; ++i) {
        // A fatal assertion in a helper leaves just that helper. The wrapper ends the test too, so
        // later steps do not run on an owner and a model that already disagree.
        ASSERT_NO_FATAL_FAILURE(step(*owner)) << "step " << i;
        // True at steps 499, 999 and 1499, so the default run reopens three times. Checking before
        // and after tells a wrong dictionary from one damaged by its file form.
        if (i % 500 == 499) {
            ASSERT_NO_FATAL_FAILURE(verifyAll(*owner)) << "step " << i;
            ASSERT_NO_FATAL_FAILURE(owner->reopen()) << "step " << i;
            ASSERT_NO_FATAL_FAILURE(verifyAll(*owner)) << "step " << i << " after the reopen";
        }
    }
    // Covers the steps after the last reopen when the total is not a multiple of 500.
    ASSERT_NO_FATAL_FAILURE(verifyAll(*owner));
    // A step adds at most one word, so a run set to 200 steps or fewer fails here.
    EXPECT_GT(words.size(), 200u) << "the run should build a dictionary of some size";
}

INSTANTIATE_TEST_SUITE_P(Owners, PageSetOwners,
                         ::testing::Values(OwnerKind::MemoryPageSet, OwnerKind::FileDictionaryThroughTheExports,
                                           OwnerKind::PoolValueDictionary, OwnerKind::MemoryDictionary,
                                           OwnerKind::DictionarySetUserPart),
                         [](const ::testing::TestParamInfo<OwnerKind> &kind) {
                             // Gives the test names a readable suffix. GoogleTest needs these to
                             // be unique and made of letters, digits or underscores, so a new kind
                             // needs a name of its own here.
                             switch (kind.param) {
                                 case OwnerKind::MemoryPageSet: return std::string("MemoryPageSet");
                                 case OwnerKind::FileDictionaryThroughTheExports:
                                     return std::string("FileDictionaryThroughTheExports");
                                 case OwnerKind::MemoryDictionary: return std::string("MemoryDictionary");
                                 case OwnerKind::DictionarySetUserPart: return std::string("DictionarySetUserPart");
                                 case OwnerKind::PoolValueDictionary: break;
                             }
                             return std::string("PoolValueDictionary");
                         });

}  // namespace
