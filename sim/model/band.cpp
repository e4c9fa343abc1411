// The simulated band: its scenarios, its stations and who is on the air at a given time.
#include "model/band.h"

#include <cmath>
#include <limits>

namespace telvyra::sim {

namespace {

// Produces the band's traffic from a seed. Each stream holds the time of its next call; run_until
// works through the starts and ends that have come due, and make_transmission builds a call from a
// weighted choice of station and the tuning it is given. PLANS sets how many streams a scenario
// has and how long they pause. The constructor and the calls share random_, so an added, dropped
// or moved draw changes what a given seed produces from there on. level_at and modulated_at stay
// out of that sequence: they work from the serial and a time slot, so they can be asked at will.
struct ScenarioPlan {
    Scenario scenario;
    const char* name;
    int streams; // independent talkers that may overlap
    double first_min, first_max;
    double gap_min, gap_max;
};

constexpr ScenarioPlan PLANS[] = {
    {Scenario::quiet, "quiet", 0, 0, 0, 0, 0},
    {Scenario::lively, "lively", 1, 0.5, 2.0, 1.5, 6.0},
    {Scenario::busy, "busy", 2, 0.2, 1.0, 0.3, 2.5},
    {Scenario::scan, "scan", 3, 0.3, 1.5, 1.0, 4.0},
};

const ScenarioPlan& plan_of(Scenario scenario) {
    for (const ScenarioPlan& plan : PLANS)
        if (plan.scenario == scenario) return plan;
    // A scenario without a row gets the first one, quiet, which has no streams.
    return PLANS[0];
}

constexpr int STATION_COUNT = 12;
constexpr int NEARBY_LEVEL = 100; // dBm without sign: opens any squelch up to about 40
constexpr double NEVER = std::numeric_limits<double>::infinity();

// Digits as people key them: mostly numbers, now and then a star, a hash or a letter.
uint8_t dtmf_code(Random& random) {
    // A draw below 0.86 gives a digit, one from there up to 0.93 a star or a hash, and the rest a
    // letter; 0.90, for instance, ends as 14 or 15.
    double pick = random.unit();
    if (pick < 0.86) return static_cast<uint8_t>(random.between(0, 9));
    if (pick < 0.93) return random.chance(0.5) ? 14 : 15;
    return static_cast<uint8_t>(random.between(10, 13));
}

} // namespace

bool parse_scenario(std::string_view name, Scenario& scenario) {
    for (const ScenarioPlan& plan : PLANS) {
        if (name == plan.name) {
            scenario = plan.scenario;
            return true;
        }
    }
    // The caller's scenario keeps its value when no name matches.
    return false;
}

const char* scenario_name(Scenario scenario) {
    return plan_of(scenario).name;
}

const char* scenario_names() {
    // Written out by hand, so a new row in PLANS needs its name added here too.
    return "quiet|lively|busy|scan";
}

Band::Band(Scenario scenario, uint64_t seed) : scenario_(scenario), random_(seed) {
    // Every band has the usual mix: most stations with a tone, some with a digital code, a
    // trunked system or two, a few without any, and a third of them keying DTMF now and then.
    enum class Signalling { tone, code, trunk, plain };
    using enum Signalling;
    // The entries must keep up with STATION_COUNT: with too few the code still compiles, and the
    // stations left over become tone ones because tone is the zero value.
    constexpr Signalling MIX[STATION_COUNT] = {tone, tone, tone,  tone,  tone,  code,
                                               code, code, trunk, trunk, plain, plain};
    constexpr int DTMF_TALKERS = STATION_COUNT / 3;
    for (int i = 0; i < STATION_COUNT; ++i) {
        // The braces zero every field; a plain station relies on that for its missing tone, code
        // and LTR flag.
        Station station{};
        double strength = random_.unit();
        // Smaller is stronger. The first two ranges stay within NEARBY_LEVEL and can supply the
        // first call of a run; the third cannot.
        station.level = strength < 0.2   ? random_.between(55, 75)
                        : strength < 0.7 ? random_.between(76, 100)
                                         : random_.between(101, 118);
        switch (MIX[i]) {
        case tone:
            station.ctcss_tenths = CTCSS_TONES[random_.next() % CTCSS_TONE_COUNT];
            break;
        case code:
            station.dcs_code = DCS_CODES[random_.next() % DCS_CODE_COUNT];
            break;
        case trunk:
            station.ltr = true;
            break;
        case plain:
            break;
        }
        // Drawn for every station, trunked or not; the ltr flag decides whether the data counts.
        station.ltr_data.area = random_.between(0, 1);
        station.ltr_data.home = random_.between(1, 20);
        station.ltr_data.id = random_.between(1, 254);
        station.voice = random_.chance(0.9);
        station.weight = random_.between(0.5, 2.0);
        stations_.push_back(station);
    }
    // Draws again when it hits a station already chosen, until four different ones are marked.
    // DTMF_TALKERS must not exceed the number of stations, or this would not end.
    for (int talkers = 0; talkers < DTMF_TALKERS;) {
        Station& station = stations_[random_.next() % stations_.size()];
        if (!station.talks_dtmf) {
            station.talks_dtmf = true;
            ++talkers;
        }
    }
    plan_streams(0.0);
}

void Band::set_scenario(Scenario scenario, double now) {
    scenario_ = scenario;
    plan_streams(now);
}

void Band::plan_streams(double now) {
    const ScenarioPlan& plan = plan_of(scenario_);
    streams_.clear();
    // In the busy scenario at now = 10, two streams get a first start between 10.2 and 11.0. Calls
    // in on_air_ are left alone.
    for (int i = 0; i < plan.streams; ++i)
        streams_.push_back({now + random_.between(plan.first_min, plan.first_max)});
}

double Band::next_event() const {
    double next = NEVER;
    for (const Stream& stream : streams_)
        next = std::min(next, stream.next_start);
    for (const Transmission& transmission : on_air_)
        next = std::min(next, transmission.end);
    return next;
}

void Band::run_until(double now, const Tuning& tuning) {
    const ScenarioPlan& plan = plan_of(scenario_);
    // Handles one event per turn, the earliest first, until nothing is due. After a long jump of
    // now, a call can start and end within the same run_until.
    for (;;) {
        Stream* due_stream = nullptr;
        for (Stream& stream : streams_)
            if (stream.next_start <= now &&
                (due_stream == nullptr || stream.next_start < due_stream->next_start))
                due_stream = &stream;
        // The size of on_air_ as an index means that no end is due.
        std::size_t due_end = on_air_.size();
        for (std::size_t i = 0; i < on_air_.size(); ++i)
            if (on_air_[i].end <= now &&
                (due_end == on_air_.size() || on_air_[i].end < on_air_[due_end].end))
                due_end = i;

        // On a tie the end goes first: a call that ends at 5.0 is gone before one that starts at
        // 5.0 is added.
        bool end_first = due_end < on_air_.size() &&
                         (due_stream == nullptr || on_air_[due_end].end <= due_stream->next_start);
        if (end_first) {
            on_air_.erase(on_air_.begin() + static_cast<std::ptrdiff_t>(due_end));
        } else if (due_stream != nullptr) {
            Transmission transmission = make_transmission(due_stream->next_start, tuning);
            // The gap counts from the end of the call, so a stream never overlaps itself: start
            // 10.0, length 4 and gap 2 give a next start of 16.0. This also moves the stream
            // forward each time, which lets the loop finish.
            due_stream->next_start = transmission.end + random_.between(plan.gap_min, plan.gap_max);
            on_air_.push_back(std::move(transmission));
        } else {
            return;
        }
    }
}

const Band::Station& Band::pick_station(bool ltr_selected, bool nearby_only) {
    // A listener with the LTR decoder on is usually parked on a trunked system.
    bool want_ltr = ltr_selected && random_.chance(0.7);
    auto eligible = [&](const Station& station) {
        return (!want_ltr || station.ltr) && (!nearby_only || station.level <= NEARBY_LEVEL);
    };
    double total = 0;
    for (const Station& station : stations_)
        if (eligible(station)) total += station.weight;
    // Possible when a nearby trunked station is wanted and both trunked ones are weaker than
    // NEARBY_LEVEL; both wishes are then dropped.
    if (total == 0) return stations_[random_.next() % stations_.size()];
    // With weights 1.0, 2.0 and 0.5, a pick of 2.4 falls to 1.4 and then to -0.6, which selects
    // the second station.
    double pick = random_.between(0.0, total);
    for (const Station& station : stations_) {
        if (!eligible(station)) continue;
        pick -= station.weight;
        if (pick <= 0) return station;
    }
    // Reached only if rounding leaves pick just above zero after the last eligible station.
    return stations_.back();
}

Transmission Band::make_transmission(double start, const Tuning& tuning) {
    // The first call of a run comes from a nearby station, so the receiver shows life at once.
    const Station& station = pick_station(tuning.ltr_selected, serial_ == 0);
    Transmission transmission;
    // Must come after pick_station, whose nearby rule depends on serial_ still being 0 for the
    // first call.
    transmission.serial = ++serial_;
    transmission.start = start;
    double length = station.talks_dtmf ? random_.between(6.0, 14.0) : random_.between(2.0, 7.0);
    transmission.end = start + length;
    transmission.frequency_hz = tuning.frequency_hz;
    transmission.mode = tuning.mode;
    if (tuning.scanning && tuning.memory != nullptr) {
        int filled[MEMORY_CHANNELS];
        int count = 0;
        // Gathers the filled channels so that each draw hits one. If all are empty, the call stays
        // on the tuned frequency and mode set above.
        for (int channel = 0; channel < MEMORY_CHANNELS; ++channel)
            if (tuning.memory[channel].frequency_hz != 0) filled[count++] = channel;
        if (count > 0) {
            const MemoryChannel& channel = tuning.memory[filled[random_.between(0, count - 1)]];
            transmission.frequency_hz = channel.frequency_hz;
            transmission.mode = channel.mode;
        }
    }
    transmission.level = station.level;
    transmission.ctcss_tenths = station.ctcss_tenths;
    transmission.dcs_code = station.dcs_code;
    transmission.has_ltr = station.ltr;
    transmission.ltr = station.ltr_data;
    // These two change from call to call, while area, home and id belong to the station.
    transmission.ltr.go_to = random_.between(1, 20);
    transmission.ltr.free = random_.between(0, 20);
    transmission.voice = station.voice;
    if (station.talks_dtmf) add_dtmf(transmission);
    return transmission;
}

void Band::add_dtmf(Transmission& transmission) {
    double time = transmission.start + random_.between(0.6, 1.5);
    // For a call that ends at 16.0, a burst begins only before 15.7 and its digits fall before
    // 15.9. Time only moves forward here, so the tones are stored in order.
    while (time < transmission.end - 0.3) {
        int digits = random_.between(3, 8);
        for (int i = 0; i < digits && time < transmission.end - 0.1; ++i) {
            transmission.dtmf.push_back({time, dtmf_code(random_)});
            time += random_.between(0.2, 0.5);
        }
        time += random_.between(3.0, 6.0);
    }
}

int Band::level_at(const Transmission& transmission, double now) {
    // The level holds for a quarter of a second: 2.6 s is slot 10. The clamp is needed because
    // converting a negative double to an unsigned type is undefined.
    uint64_t slot = static_cast<uint64_t>(std::floor(std::max(0.0, now) * 4));
    // A remainder of 3 gives +1, so a mean level of 80 shows as 81.
    int wobble = static_cast<int>(mix(transmission.serial, slot) % 5) - 2;
    return transmission.level + wobble;
}

bool Band::modulated_at(const Transmission& transmission, double now) {
    if (!transmission.voice) return false;
    // Slots last half a second, and eight of the ten remainders count as speech. The changed
    // serial keeps the pauses from following the level's wobble.
    uint64_t slot = static_cast<uint64_t>(std::floor(std::max(0.0, now) * 2));
    return mix(transmission.serial ^ 0x5555, slot) % 10 < 8;
}

} // namespace telvyra::sim
