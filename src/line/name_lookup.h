// Looking up a host's addresses without blocking: numeric addresses at once, names by the C
// library's asynchronous lookup (getaddrinfo_a), asked after in later passes. A lookup given up
// while the library still runs it is never waited for: it is kept, and a new lookup of the same
// name takes it up again, so a name server that does not answer holds nothing up and costs one
// of the library's threads, not one more for each try.
#pragma once
#include <netdb.h>

#include <cstdint>
#include <memory>
#include <string>

namespace telvyra {

enum class LookupState { idle, busy, done, failed };

class NameLookup {
  public:
    NameLookup();
    ~NameLookup();
    NameLookup(const NameLookup&) = delete;
    NameLookup& operator=(const NameLookup&) = delete;

    void start(const std::string& host, uint16_t port);
    // Looks whether the lookup has ended; never waits.
    LookupState poll();
    // The addresses found (Done), in the order to try them.
    const addrinfo* addresses() const;
    // Why it failed, such as "Name or service not known".
    const char* failure() const { return failure_; }
    void reset();

  private:
    struct Request; // the library's request and the strings it points to, kept in one place
    // Frees what has ended of a request given up; false while the library still runs it.
    static bool finish(Request& request);

    LookupState state_ = LookupState::idle;
    std::unique_ptr<Request> request_;
    std::unique_ptr<Request> given_up_; // still running in the library
    addrinfo* numeric_ = nullptr;
    const char* failure_ = "";
};

} // namespace telvyra
