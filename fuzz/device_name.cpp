// Device names as a user gives them (the whole input is one name): a path, tcp:HOST:PORT or
// rfc2217:HOST:PORT. Checked: a path is taken as given and within its length; a network name
// has a host within its length, without brackets, and a port from 1 to 65535; written out again
// (an IPv6 address in brackets) it reads back the same; a name refused says why.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "line/device_name.h"

namespace {

using namespace telvyra;

std::string written(const DeviceName& name) {
    const char* prefix = name.kind == DeviceKind::tcp ? "tcp:" : "rfc2217:";
    const bool bracketed = name.host.find(':') != std::string::npos;
    return std::string(prefix) + (bracketed ? "[" + name.host + "]" : name.host) + ":" +
           std::to_string(name.port);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    DeviceName name;
    const DeviceNameError error = parse_device_name(text, name);
    if (error != DeviceNameError::none) {
        const char* why = device_name_error_text(error);
        FUZZ_CHECK(why != nullptr && why[0] != '\0', "error %d without a text",
                   static_cast<int>(error));
        return 0;
    }
    if (name.kind == DeviceKind::tty) {
        FUZZ_CHECK(!device_kind_is_network(name.kind), "a path taken as a network line");
        FUZZ_CHECK(!name.path.empty() && name.path.size() <= DEVICE_PATH_MAX && name.path == text,
                   "path \"%s\" from \"%.*s\"", name.path.c_str(), static_cast<int>(size),
                   text.data());
        return 0;
    }
    FUZZ_CHECK(device_kind_is_network(name.kind), "a network name taken as a path");
    FUZZ_CHECK(!name.host.empty() && name.host.size() <= DEVICE_HOST_MAX &&
                   name.host.find_first_of("[]") == std::string::npos,
               "host \"%s\"", name.host.c_str());
    FUZZ_CHECK(name.port >= 1, "port 0");
    DeviceName again;
    const std::string text_again = written(name);
    FUZZ_CHECK(parse_device_name(text_again, again) == DeviceNameError::none &&
                   again.kind == name.kind && again.host == name.host && again.port == name.port,
               "\"%s\" does not read back as it was written", text_again.c_str());
    return 0;
}
