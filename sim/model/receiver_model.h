// The simulated Telvyra receiver: its state and its answer to each frame. Pure: no I/O, the
// time is passed in (seconds on any steady clock), so the program's tests can use it as their
// peer in-process.
#pragma once
#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

#include "model/band.h"
#include "model/band_tables.h"
#include "model/bus.h"

namespace telvyra::sim {

using bus::RECEIVER_ADDRESS;

struct ModelOptions {
    bool emulation = false; // start as an emulated ZR418
    bool silent = false;    // never answer
    uint64_t frequency_hz = 146'520'000;
    uint8_t mode = MODE_NFM;
    uint64_t memory0_hz = 0; // 0: channel 0 stays empty
    Scenario scenario = Scenario::quiet;
    uint64_t seed = 1;
};

enum class Decoder { dcs, ltr };
// What the operator forces on the receiver from the control channel; Auto leaves it to the band.
enum class Force { automatic, off, on };

class ReceiverModel {
  public:
    explicit ReceiverModel(const ModelOptions& options);

    // One complete frame as it came off the line, FE FE .. FD. Returns the reply frame,
    // FE FE <sender> 80 .. FD, or nothing for frames addressed elsewhere, malformed frames and
    // while silent.
    std::vector<uint8_t> handle_frame(const uint8_t* frame, std::size_t length, double now_seconds);
    // Runs the band and the scanner up to now; time never goes back.
    void advance(double now_seconds);

    // State, as the receiver's front panel would show it.
    bool emulation() const { return emulation_; }
    bool silent() const { return silent_; }
    uint64_t frequency_hz() const { return frequency_hz_; }
    uint8_t mode() const { return mode_; }
    int volume() const { return remote_ ? remote_volume_ : knob_volume_; }
    int squelch() const { return remote_ ? remote_squelch_ : knob_squelch_; }
    int knob_volume() const { return knob_volume_; }
    int knob_squelch() const { return knob_squelch_; }
    bool remote() const { return remote_; }
    bool speaker() const { return speaker_; }
    bool tape_relay() const { return tape_relay_; }
    Decoder decoder() const { return decoder_; }
    bool scanning() const { return scanning_; }
    int scan_channel() const { return scan_channel_; }
    int store_count() const { return store_count_; }
    const MemoryChannel& memory(int channel) const { return memory_[channel]; }
    Scenario scenario() const { return band_.scenario(); }
    uint64_t seed() const { return seed_; }
    double now() const { return now_; }

    // What the receiver hears now.
    bool squelch_open() const;
    int signal_level() const; // dBm without sign; the noise floor when nothing is heard
    bool modulation_present() const;
    int ctcss_tenths() const; // 0 when no tone is decoded
    int dcs_code() const;     // 0 when no code is decoded
    bool ltr_decoded(LtrData& data) const;
    std::size_t dtmf_waiting() const { return dtmf_queue_.size(); }
    bool dtmf_overrun() const { return dtmf_overrun_; }
    // The status bytes as the status query reports them (4 native, 3 emulation).
    std::vector<uint8_t> status_bytes() const;

    // Operator controls.
    void set_emulation(bool on) { emulation_ = on; }
    void set_silent(bool on) { silent_ = on; }
    void set_frequency(uint64_t hz) { frequency_hz_ = hz; }
    void set_mode(uint8_t mode) { mode_ = mode; }
    void set_knobs(int volume, int squelch);
    // Remote control starts from the levels the knobs had.
    void set_remote(bool on);
    void set_scanning(bool on);
    void set_decoder(Decoder decoder) { decoder_ = decoder; }
    void set_memory(int channel, const MemoryChannel& contents) { memory_[channel] = contents; }
    // The scan scenario also starts the scanner.
    void set_scenario(Scenario scenario);
    void force_squelch(Force force) { squelch_force_ = force; }
    void force_signal(int level) { signal_force_ = level; } // -1: from the band
    void force_ctcss(Force force, int tenths = 0);
    void force_dcs(Force force, int code = 0);
    void force_ltr(Force force, const LtrData& data = {});
    // Codes 00-15 as the DTMF query reports them.
    void queue_dtmf(uint8_t code);

  private:
    const Transmission* heard() const;
    bool audible(const Transmission& transmission) const;
    Tuning tuning() const;
    void step_scanner();
    void deliver_dtmf(double up_to);
    double next_dtmf_time() const;

    // The decoders hold their last result, so a query just after a call ended still reads it.
    void hold_decoded();
    std::vector<uint8_t> answer(const uint8_t* body, std::size_t length);
    std::vector<uint8_t> answer_vendor(const uint8_t* data, std::size_t length);
    std::vector<uint8_t> switch_mode(const uint8_t* data, std::size_t length);

    uint64_t seed_;
    bool emulation_;
    bool silent_;
    uint64_t frequency_hz_;
    uint8_t mode_;
    int knob_volume_ = 35, knob_squelch_ = 25;
    int remote_volume_ = 35, remote_squelch_ = 25;
    bool remote_ = false;
    bool speaker_ = true;
    bool tape_relay_ = false;
    Decoder decoder_ = Decoder::dcs;
    bool scanning_ = false;
    int scan_channel_ = 0;
    double scan_next_step_ = 0;
    double scan_last_activity_ = -1e9;
    int store_count_ = 0;
    bool frequency_received_ = false, mode_received_ = false;
    MemoryChannel memory_[MEMORY_CHANNELS];

    Band band_;
    double now_ = 0;
    struct Held {
        int ctcss_tenths = 0;
        int dcs_code = 0;
        LtrData ltr;
    } held_;
    std::deque<uint8_t> dtmf_queue_;
    bool dtmf_overrun_ = false;

    Force squelch_force_ = Force::automatic;
    int signal_force_ = -1;
    Force ctcss_force_ = Force::automatic;
    int ctcss_forced_ = 0;
    Force dcs_force_ = Force::automatic;
    int dcs_forced_ = 0;
    Force ltr_force_ = Force::automatic;
    LtrData ltr_forced_;
};

} // namespace telvyra::sim
