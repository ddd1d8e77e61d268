/*
 * Wraps the engine's slot calls so that a closed or refused dictionary answers "nothing" instead
 * of reaching a slot. Words pass through engineText before look-ups and adds, and a refused text
 * counts as not found or failed. An open records the engine state and the name, and close compares
 * both before it ends the slot.
 */
#include "search/dataset/dictionary_handle.h"

#include <cstring>

#include "zul1.h"

namespace fyn {

namespace {
// Bytes of a slot name as GET_NAME writes it.
constexpr std::size_t kSlotNameSize = 100;

// A zero-terminated copy of a word for the engine; empty when it holds a zero
// byte or does not fit a word buffer.
std::optional<std::string> engineText(std::string_view text) {
    // The longest accepted text is kWordBufferSize - 1 bytes, which leaves room for the
    // terminator. A zero byte inside would cut the word short.
    if (text.size() >= kWordBufferSize || text.find('\0') != std::string_view::npos) return std::nullopt;
    return std::string(text);
}
}  // namespace

Dict &Dict::operator=(Dict &&other) noexcept {
    if (this != &other) {
        close();
        handle_ = other.handle_;
        engine_ = other.engine_;
        name_ = std::move(other.name_);
        other.handle_ = -1;
        // Counts on from this Dict's own number instead of taking the other's, so a count noted
        // before the move no longer matches.
        ++opens_;
    }
    return *this;
}

bool Dict::open(std::string_view name, int32_t mode) {
    close();
    std::string n(name);
    if (n.find('\0') != std::string::npos) return false;
    int32_t h = _SLV_INIT1(n.c_str(), mode);
    handle_ = h >= 0 ? h : -1;
    // Counted even when the engine refuses: the dictionary held before is already closed, so
    // anything kept from it is stale.
    ++opens_;
    if (isOpen()) {
        _GET_EG(&engine_);
        name_ = std::move(n);
    }
    return isOpen();
}

bool Dict::openedOnThisEngine() const {
    void *engine = nullptr;
    _GET_EG(&engine);
    // An adopted handle has a null engine_, so it fails here and close only drops it, leaving the
    // owner's dictionary open.
    if (engine == nullptr || engine != engine_) return false;
    char name[kSlotNameSize] = {};
    GET_NAME(name, handle_);
    name[kSlotNameSize - 1] = '\0';
    return name_ == name;
}

void Dict::close() {
    if (handle_ >= 0 && openedOnThisEngine()) _SLV_END1(handle_);
    handle_ = -1;
    engine_ = nullptr;
    name_.clear();
}

WordRange Dict::range(std::string_view prefix) const {
    WordRange r;
    auto p = engineText(prefix);
    if (!isOpen() || !p) return r;
    int32_t first = 1, last = 0;
    // Numbers go through locals, so a failed call still returns the empty range 1..0.
    if (_SLV_RESTNUMB1(&first, &last, p->c_str(), handle_) != 0) return r;
    r.first = first;
    r.last = last;
    return r;
}

std::optional<std::string> Dict::restore(int32_t n) const {
    if (!isOpen() || n < 1) return std::nullopt;
    char buffer[kWordBufferSize];
    // The engine leaves the buffer untouched when the number has no word.
    buffer[0] = '\0';
    buffer[kWordBufferSize - 1] = '\0';
    _SLV_RESTW1(n, buffer, handle_);
    std::size_t length = ::strnlen(buffer, kWordBufferSize - 1);
    if (length == 0) return std::nullopt;
    return std::string(buffer, length);
}

std::optional<int32_t> Dict::find(std::string_view word) const {
    auto w = engineText(word);
    if (!isOpen() || !w) return std::nullopt;
    int32_t number = 0, length = 0;
    if (_YES_WORD1(handle_, w->c_str(), &number, &length) != 1) return std::nullopt;
    return number;
}

int32_t Dict::add(std::string_view word) const { return target().add(word); }

int32_t WordTarget::add(std::string_view word) const {
    auto w = engineText(word);
    if (handle < 0 || !w) return -1;
    return _SLV_ADDR1(w->c_str(), handle);
}

int32_t Dict::addBulk(std::string_view word) const {
    auto w = engineText(word);
    if (!isOpen() || !w) return -1;
    return _SLV_ADDM1(w->c_str(), handle_);
}

int32_t Dict::addBulkUnasked(std::string_view word) const {
    auto w = engineText(word);
    if (!isOpen() || !w) return -1;
    return _SLV_ADDM3(w->data(), handle_);
}

bool Dict::remove(std::string_view word) const {
    auto w = engineText(word);
    if (!isOpen() || !w) return false;
    return _SLV_MIN1(w->data(), handle_) == 1;
}

Dict::WordWalk::WordWalk(const Dict &dict, std::string_view prefix) : handle_(dict.handle_), running_(false) {
    buffer_[0] = '\0';
    auto p = engineText(prefix);
    if (handle_ < 0 || !p) return;
    std::memcpy(buffer_, p->c_str(), p->size() + 1);
    running_ = true;
}

Dict::WordWalk::~WordWalk() {
    // Only a walk broken off early needs ending; next clears running_ once the engine reports the
    // end.
    if (!running_) return;
    // A buffer beginning with 0x01 ends the engine's enumeration early.
    buffer_[0] = '\x01';
    buffer_[1] = '\0';
    _SLV_GETZNPZNN1(buffer_, handle_);
}

const char *Dict::WordWalk::next() {
    if (!running_) return nullptr;
    buffer_[kWordBufferSize - 1] = '\0';
    if (_SLV_GETZNPZNN1(buffer_, handle_) == 0) {
        running_ = false;
        return nullptr;
    }
    // The same buffer carries the prefix in and each word out, so a returned word lasts only until
    // the following call.
    return buffer_;
}

// Only the low 16 bits count: 65536 would select segment 0.
void selectSegment(uint32_t segment) { _ZULklslv(static_cast<uint16_t>(segment)); }

}  // namespace fyn
