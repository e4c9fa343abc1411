// Looking up a host's addresses without blocking: numeric addresses at once, names by the C
// library's asynchronous lookup (getaddrinfo_a), asked after in later passes.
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
    LookupState state_ = LookupState::idle;
    std::unique_ptr<Request> request_;
    addrinfo* numeric_ = nullptr;
    const char* failure_ = "";
};

} // namespace telvyra
