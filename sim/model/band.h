// The traffic on the simulated band: stations that come on the air for a few seconds with
// their tone, code or trunking data and now and then a burst of DTMF digits. The band knows
// nothing of the receiver; whoever tunes decides what is heard.
#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

#include "model/band_tables.h"
#include "model/random.h"

namespace telvyra::sim {

enum class Scenario { quiet, lively, busy, scan };

bool parse_scenario(std::string_view name, Scenario& scenario);
const char* scenario_name(Scenario scenario);
// "quiet|lively|busy|scan"
const char* scenario_names();

struct LtrData {
    int area = 0;  // 0..1
    int go_to = 0; // repeater the call is on, 1..20
    int home = 0;  // the mobile's home repeater, 1..20
    int id = 0;    // group id, 1..254
    int free = 0;  // a free repeater, 0..20
};

struct DtmfTone {
    double time;
    uint8_t code; // 00-09, 10-13 for A-D, 14 for *, 15 for #
};

struct Transmission {
    uint32_t serial = 0;
    double start = 0, end = 0;
    uint64_t frequency_hz = 0;
    uint8_t mode = MODE_NFM;
    int level = 100;      // dBm without sign at its mean: smaller is stronger
    int ctcss_tenths = 0; // 0: no tone
    int dcs_code = 0;     // 0: no code
    bool has_ltr = false;
    LtrData ltr;
    bool voice = true; // false: a carrier without modulation
    std::vector<DtmfTone> dtmf;
    std::size_t dtmf_sent = 0; // tones already past
};

// Where a transmission that starts now goes: the channel the receiver sits on, or, while it
// scans, one of its memory channels.
struct Tuning {
    bool scanning = false;
    uint64_t frequency_hz = 0;
    uint8_t mode = MODE_NFM;
    bool ltr_selected = false;
    const MemoryChannel* memory = nullptr; // MEMORY_CHANNELS entries
};

class Band {
  public:
    Band(Scenario scenario, uint64_t seed);

    Scenario scenario() const { return scenario_; }
    // A new scenario takes over from now; what is on the air finishes.
    void set_scenario(Scenario scenario, double now);

    // Time of the next start or end on the band (infinity when nothing is due).
    double next_event() const;
    // Starts and ends every transmission due at or before now.
    void run_until(double now, const Tuning& tuning);

    std::vector<Transmission>& on_air() { return on_air_; }
    const std::vector<Transmission>& on_air() const { return on_air_; }

    // The level a transmission shows at a given moment: its mean, moving a little.
    static int level_at(const Transmission& transmission, double now);
    // Whether its audio carries modulation at that moment (speech has pauses).
    static bool modulated_at(const Transmission& transmission, double now);

  private:
    struct Station {
        int level;
        int ctcss_tenths;
        int dcs_code;
        bool ltr;
        LtrData ltr_data;
        bool talks_dtmf;
        bool voice;
        double weight;
    };
    struct Stream {
        double next_start;
    };

    void plan_streams(double now);
    Transmission make_transmission(double start, const Tuning& tuning);
    const Station& pick_station(bool ltr_selected, bool nearby_only);
    void add_dtmf(Transmission& transmission);

    Scenario scenario_;
    Random random_;
    std::vector<Station> stations_;
    std::vector<Stream> streams_;
    std::vector<Transmission> on_air_;
    uint32_t serial_ = 0;
};

} // namespace telvyra::sim
