// The asynchronous host lookup and what it leaves behind.
#include "line/name_lookup.h"

#include <sys/socket.h>

#include <cstring>
#include <ctime>

namespace telvyra {

namespace {
// How long a lookup still in flight at the end may hold the program up.
constexpr long CANCEL_WAIT_NS = 500'000'000;
} // namespace

// Resolves a host and port without waiting on a name server. start() tries the host as a numeric
// address, which is done at once, and otherwise queues a request that poll() asks after until it
// is done or failed. The request keeps its strings, hints and control block together on the heap,
// because the library uses them by pointer while the lookup runs. The list from addresses()
// belongs to this object and lasts until the next start() or reset().
struct NameLookup::Request {
    std::string host, service;
    addrinfo hints{};
    gaicb block{};
};

NameLookup::NameLookup() = default;
NameLookup::~NameLookup() {
    reset();
}

void NameLookup::start(const std::string& host, uint16_t port) {
    reset();
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_NUMERICSERV | AI_ADDRCONFIG;
    const std::string service = std::to_string(port);
    addrinfo numeric_hints = hints;
    numeric_hints.ai_flags |= AI_NUMERICHOST;
    // With AI_ADDRCONFIG a numeric address could be refused for want of a configured interface of
    // its family.
    numeric_hints.ai_flags &= ~AI_ADDRCONFIG;
    if (getaddrinfo(host.c_str(), service.c_str(), &numeric_hints, &numeric_) == 0) {
        state_ = LookupState::done;
        return;
    }
    numeric_ = nullptr;
    request_ = std::make_unique<Request>();
    request_->host = host;
    request_->service = service;
    request_->hints = hints;
    // The pointers are taken from the request's own copies, which outlive the caller's string.
    request_->block.ar_name = request_->host.c_str();
    request_->block.ar_service = request_->service.c_str();
    request_->block.ar_request = &request_->hints;
    gaicb* list[1] = {&request_->block};
    const int error = getaddrinfo_a(GAI_NOWAIT, list, 1, nullptr);
    if (error != 0) {
        failure_ = gai_strerror(error);
        state_ = LookupState::failed;
        request_.reset();
        return;
    }
    state_ = LookupState::busy;
}

LookupState NameLookup::poll() {
    if (state_ != LookupState::busy) return state_;
    const int error = gai_error(&request_->block);
    if (error == EAI_INPROGRESS) return state_;
    if (error == 0) {
        state_ = LookupState::done;
    } else {
        failure_ = gai_strerror(error);
        state_ = LookupState::failed;
    }
    return state_;
}

const addrinfo* NameLookup::addresses() const {
    if (state_ != LookupState::done) return nullptr;
    // start() resets first and queues a request only when the numeric try fails, so just one of
    // the two lists exists.
    return numeric_ != nullptr ? numeric_ : request_->block.ar_result;
}

void NameLookup::reset() {
    if (numeric_ != nullptr) freeaddrinfo(numeric_);
    numeric_ = nullptr;
    // Only a lookup already running refuses to be cancelled; it gets up to half a second to end.
    if (request_ && state_ == LookupState::busy &&
        gai_cancel(&request_->block) == EAI_NOTCANCELED) {
        const timespec wait{0, CANCEL_WAIT_NS};
        const gaicb* list[1] = {&request_->block};
        gai_suspend(list, 1, &wait);
        // A lookup the library still runs writes into its request when it ends: it must
        // outlive us.
        if (gai_error(&request_->block) == EAI_INPROGRESS) (void)request_.release();
    }
    // After a release request_ is null, so a result still being written is not touched.
    if (request_ && request_->block.ar_result != nullptr) freeaddrinfo(request_->block.ar_result);
    request_.reset();
    state_ = LookupState::idle;
    failure_ = "";
}

} // namespace telvyra
