// Telnet option negotiation (each side asks once and answers only changes, so no two ends
// can loop) and the RFC 2217 port settings with the check of their answers.
#include "line/telnet_session.h"

#include <iterator>

namespace telvyra {

namespace {

constexpr uint8_t IAC = 255, DONT = 254, DO = 253, WONT = 252, WILL = 251, SB = 250, SE = 240;
// IAC and a byte below this is no telnet command at all.
constexpr uint8_t FIRST_COMMAND = SE;
constexpr uint8_t CR = 0x0D, NUL = 0x00;
constexpr uint8_t BINARY = 0, SUPPRESS_GO_AHEAD = 3, COM_PORT_OPTION = 44;
// A server answers a COM-PORT-OPTION command with its code plus 100.
constexpr uint8_t SERVER_ANSWER_OFFSET = 100;
constexpr std::size_t SUB_LIMIT = 64; // no answer of the option is longer; a longer one is broken

// What this side performs, and what it asks the far side to perform.
constexpr uint8_t OURS[] = {BINARY, SUPPRESS_GO_AHEAD, COM_PORT_OPTION};
constexpr uint8_t THEIRS[] = {BINARY, SUPPRESS_GO_AHEAD};

// The COM-PORT-OPTION commands this side sends: codes on the wire, constants of the protocol.
constexpr uint8_t SET_BAUDRATE = 1, SET_DATASIZE = 2, SET_PARITY = 3, SET_STOPSIZE = 4,
                  SET_CONTROL = 5;

// The settings the far port must confirm, with the values asked for (the rate is the line's).
struct PortSetting {
    uint8_t command;
    uint8_t value;
    const char* what;
};

constexpr PortSetting PORT_SETTINGS[] = {
    {SET_BAUDRATE, 0, "the rate"},       {SET_DATASIZE, 8, "8 data bits"},
    {SET_PARITY, 1, "no parity"},        {SET_STOPSIZE, 1, "1 stop bit"},
    {SET_CONTROL, 1, "no flow control"},
};
constexpr unsigned ALL_CONFIRMED = (1u << std::size(PORT_SETTINGS)) - 1;

// SET-CONTROL values for the modem lines; answers in their ranges are not the flow control's.
constexpr uint8_t DTR_ON = 8, DTR_OFF = 9, RTS_ON = 11, RTS_OFF = 12;
constexpr uint8_t FLOW_ANSWER_FIRST = 1, FLOW_ANSWER_LAST = 3;

bool contains(const uint8_t* options, std::size_t count, uint8_t option) {
    for (std::size_t i = 0; i < count; ++i)
        if (options[i] == option) return true;
    return false;
}

void put_escaped(uint8_t byte, TelnetSession::Bytes& out) {
    out.push_back(byte);
    if (byte == IAC) out.push_back(IAC);
}

void put_command(uint8_t command, const uint8_t* value, std::size_t length,
                 TelnetSession::Bytes& out) {
    out.insert(out.end(), {IAC, SB, COM_PORT_OPTION, command});
    for (std::size_t i = 0; i < length; ++i)
        put_escaped(value[i], out);
    out.insert(out.end(), {IAC, SE});
}

} // namespace

void TelnetSession::start(long baud, bool dtr, bool rts, Bytes& out) {
    baud_ = baud > 0 ? baud : 9600;
    dtr_ = dtr;
    rts_ = rts;
    for (const uint8_t option : OURS) {
        ours_[option] = Agreement::asked;
        out.insert(out.end(), {IAC, WILL, option});
    }
    for (const uint8_t option : THEIRS) {
        theirs_[option] = Agreement::asked;
        out.insert(out.end(), {IAC, DO, option});
    }
}

void TelnetSession::receive(const uint8_t* bytes, std::size_t count, Bytes& data, Bytes& out) {
    // A failed session reads nothing more, however its bytes were cut into calls.
    if (state_ == NegotiationState::failed) return;
    for (std::size_t i = 0; i < count; ++i) {
        const uint8_t byte = bytes[i];
        switch (reading_) {
        case Reading::data:
            if (byte == IAC) {
                reading_ = Reading::command;
            } else {
                // Outside binary transmission a CR comes as CR NUL: the NUL is no data.
                const bool stuffing = after_cr_ && byte == NUL && theirs_[BINARY] != Agreement::yes;
                if (!stuffing) data.push_back(byte);
                after_cr_ = byte == CR;
            }
            break;
        case Reading::command:
            after_cr_ = false;
            if (byte == IAC) {
                data.push_back(IAC);
                reading_ = Reading::data;
            } else {
                on_command(byte, out);
            }
            break;
        case Reading::option:
            on_option(verb_, byte, out);
            reading_ = Reading::data;
            break;
        case Reading::sub:
            if (byte == IAC)
                reading_ = Reading::sub_command;
            else
                add_to_sub(byte);
            break;
        case Reading::sub_command:
            if (byte == IAC) {
                add_to_sub(IAC);
                reading_ = Reading::sub;
            } else if (byte == SE) {
                on_sub_end();
                reading_ = Reading::data;
            } else {
                // Everything after it would be taken for the subnegotiation.
                fail("telnet broken: subnegotiation cut short");
            }
            break;
        }
        if (state_ == NegotiationState::failed) return; // nothing more is read from it
    }
}

// A subnegotiation that never ends would swallow every later byte.
void TelnetSession::add_to_sub(uint8_t byte) {
    if (sub_.size() < SUB_LIMIT)
        sub_.push_back(byte);
    else
        fail("telnet broken: subnegotiation too long");
}

void TelnetSession::on_command(uint8_t command, Bytes&) {
    switch (command) {
    case WILL:
    case WONT:
    case DO:
    case DONT:
        verb_ = command;
        reading_ = Reading::option;
        break;
    case SB:
        sub_.clear();
        reading_ = Reading::sub;
        break;
    default:
        reading_ = Reading::data;
        // NOP, data mark, go ahead, break, ...: nothing for a serial line to do. SE with no
        // subnegotiation open, or a byte that is no command, is a broken far side.
        if (command == SE || command < FIRST_COMMAND)
            fail("telnet broken: IAC " + std::to_string(command));
        break;
    }
}

void TelnetSession::on_option(uint8_t verb, uint8_t option, Bytes& out) {
    const bool enable = verb == WILL || verb == DO;
    const bool about_ours = verb == DO || verb == DONT;
    Agreement& agreement = about_ours ? ours_[option] : theirs_[option];
    const bool wanted = about_ours ? contains(OURS, std::size(OURS), option)
                                   : contains(THEIRS, std::size(THEIRS), option);
    const uint8_t yes = about_ours ? WILL : DO, no = about_ours ? WONT : DONT;
    // Each answer goes out once for each option: a far side that asks again and again, and
    // perhaps never reads, gets nothing more to pile up.
    const auto answer = [&](uint8_t reply) {
        bool& given = answered_[reply - WILL][option];
        if (given) return;
        given = true;
        out.insert(out.end(), {IAC, reply, option});
    };
    if (enable) {
        if (agreement == Agreement::yes) return;
        if (agreement == Agreement::no && !wanted) {
            answer(no);
            return;
        }
        if (agreement == Agreement::no) answer(yes);
        agreement = Agreement::yes;
        if (about_ours && option == COM_PORT_OPTION) send_port_settings(out);
        return;
    }
    // A refusal, or the end of an option: acknowledged only when it changes something.
    if (agreement == Agreement::yes) answer(no);
    agreement = Agreement::no;
    if (about_ours && option == COM_PORT_OPTION)
        fail("the far side offers no RFC 2217 port control");
}

void TelnetSession::send_port_settings(Bytes& out) {
    if (settings_sent_) return;
    settings_sent_ = true;
    for (const PortSetting& setting : PORT_SETTINGS) {
        if (setting.command == SET_BAUDRATE) {
            const uint32_t rate = static_cast<uint32_t>(baud_);
            const uint8_t value[4] = {static_cast<uint8_t>(rate >> 24),
                                      static_cast<uint8_t>(rate >> 16),
                                      static_cast<uint8_t>(rate >> 8), static_cast<uint8_t>(rate)};
            put_command(SET_BAUDRATE, value, 4, out);
        } else {
            put_command(setting.command, &setting.value, 1, out);
        }
    }
    const uint8_t dtr = dtr_ ? DTR_ON : DTR_OFF, rts = rts_ ? RTS_ON : RTS_OFF;
    put_command(SET_CONTROL, &dtr, 1, out);
    put_command(SET_CONTROL, &rts, 1, out);
}

void TelnetSession::on_sub_end() {
    if (sub_.size() < 2 || sub_[0] != COM_PORT_OPTION) return;
    const uint8_t answer = sub_[1];
    on_port_answer(answer, Bytes(sub_.begin() + 2, sub_.end()));
}

// Line-state and modem-state notices, flow-control suspends and answers to nothing asked are
// read and ignored: the program never looks at the modem lines.
void TelnetSession::on_port_answer(uint8_t answer, const Bytes& value) {
    if (answer <= SERVER_ANSWER_OFFSET || state_ != NegotiationState::negotiating) return;
    const uint8_t command = static_cast<uint8_t>(answer - SERVER_ANSWER_OFFSET);
    for (std::size_t i = 0; i < std::size(PORT_SETTINGS); ++i) {
        const PortSetting& setting = PORT_SETTINGS[i];
        if (setting.command != command) continue;
        if (command == SET_BAUDRATE) {
            if (value.size() != 4) return fail("the far port sent a damaged rate");
            const long rate = static_cast<long>(value[0]) << 24 |
                              static_cast<long>(value[1]) << 16 | static_cast<long>(value[2]) << 8 |
                              static_cast<long>(value[3]);
            if (rate != baud_)
                return fail("the far port runs at " + std::to_string(rate) + " baud, not " +
                            std::to_string(baud_));
        } else {
            if (value.size() != 1)
                return fail(std::string("the far port sent a damaged answer for ") + setting.what);
            if (command == SET_CONTROL &&
                (value[0] < FLOW_ANSWER_FIRST || value[0] > FLOW_ANSWER_LAST))
                return; // the answer about a modem line
            if (value[0] != setting.value)
                return fail(std::string("the far port would not take ") + setting.what);
        }
        confirmed_ |= 1u << i;
        if (confirmed_ == ALL_CONFIRMED) state_ = NegotiationState::ready;
        return;
    }
}

void TelnetSession::escape(const uint8_t* bytes, std::size_t count, Bytes& out) const {
    const bool binary = ours_[BINARY] == Agreement::yes;
    for (std::size_t i = 0; i < count; ++i) {
        put_escaped(bytes[i], out);
        if (!binary && bytes[i] == CR) out.push_back(NUL);
    }
}

void TelnetSession::fail(std::string reason) {
    if (state_ == NegotiationState::failed) return;
    state_ = NegotiationState::failed;
    failure_ = std::move(reason);
}

} // namespace telvyra
