// The simulator's side of the line: frames out of a byte stream, the line's pace, the trace.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "model/frame_assembler.h"
#include "model/line_intake.h"
#include "model/line_pacer.h"
#include "trace/trace_format.h"

namespace telvyra::sim {
namespace {

using Bytes = std::vector<uint8_t>;

std::vector<Bytes> frames_of(const Bytes& stream) {
    FrameAssembler assembler;
    std::vector<Bytes> frames;
    for (uint8_t byte : stream)
        if (assembler.push(byte)) frames.push_back(assembler.frame());
    return frames;
}

const Bytes STATUS = {0xFE, 0xFE, 0x80, 0xE0, 0x7F, 0x05, 0xFD};
const Bytes MODE = {0xFE, 0xFE, 0x80, 0xE0, 0x04, 0xFD};

struct StreamCase {
    const char* name;
    Bytes stream;
    std::vector<Bytes> frames;
};

Bytes overlong() {
    Bytes stream = {0xFE, 0xFE};
    stream.insert(stream.end(), FrameAssembler::MAX_BODY + 1, 0x11);
    stream.push_back(0xFD);
    stream.insert(stream.end(), MODE.begin(), MODE.end());
    return stream;
}

const StreamCase STREAMS[] = {
    {"one frame", STATUS, {STATUS}},
    {"two frames back to back",
     {0xFE, 0xFE, 0x80, 0xE0, 0x7F, 0x05, 0xFD, 0xFE, 0xFE, 0x80, 0xE0, 0x04, 0xFD},
     {STATUS, MODE}},
    {"noise before", {0x00, 0x13, 0xFD, 0xFE, 0xFE, 0x80, 0xE0, 0x04, 0xFD}, {MODE}},
    {"three preamble bytes", {0xFE, 0xFE, 0xFE, 0x80, 0xE0, 0x04, 0xFD}, {MODE}},
    {"a single FE is no preamble", {0xFE, 0x80, 0xE0, 0x04, 0xFD}, {}},
    {"FE inside restarts",
     {0xFE, 0xFE, 0x80, 0xE0, 0x7F, 0xFE, 0xFE, 0x80, 0xE0, 0x04, 0xFD},
     {MODE}},
    {"empty frame", {0xFE, 0xFE, 0xFD}, {}},
    {"no end", {0xFE, 0xFE, 0x80, 0xE0, 0x04}, {}},
    {"overlong dropped, next one kept", overlong(), {MODE}},
};

TEST(SimLineTest, AssemblesFramesFromTheStream) {
    for (const StreamCase& stream : STREAMS)
        EXPECT_EQ(frames_of(stream.stream), stream.frames) << stream.name;
}

TEST(SimLineTest, BytesReadAtOnceArriveAtTheLinePace) {
    LinePacer pacer;
    EXPECT_NEAR(pacer.next(1.0), 1.0 + 1.0 / 960, 1e-9);
    for (int i = 2; i <= 10; ++i)
        pacer.next(1.0);
    EXPECT_NEAR(pacer.last_end(), 1.0 + 10.0 / 960, 1e-9);
    // A byte read after the line fell idle starts afresh.
    EXPECT_NEAR(pacer.next(2.0), 2.0 + 1.0 / 960, 1e-9);
}

// Frames that cross the intake: each frame, and when its last byte was through.
struct Received {
    Bytes frame;
    double at;
};

std::vector<Received> drain(LineIntake& intake, double now) {
    FrameAssembler assembler;
    std::vector<Received> frames;
    Arriving next{};
    while (intake.take_arrived(now, next))
        if (assembler.push(next.byte)) frames.push_back({assembler.frame(), next.at});
    return frames;
}

const Bytes IDENTITY = {0xFE, 0xFE, 0x80, 0xE0, 0x7F, 0x09, 0xFD};

TEST(SimLineTest, BurstFasterThanTheLineIsCutAndTheLineIsFreeAgainAtOnce) {
    // Bursts of 00, each followed at once by an identity query; a query sent again after the
    // program's attempt time of 0.2 s must cross as soon as the kept part of the burst has.
    constexpr double QUERY_AGAIN = 0.2;
    const double busy = LineIntake::BACKLOG * BYTE_SECONDS;
    for (const std::size_t burst :
         {std::size_t{100}, LineIntake::BACKLOG, std::size_t{5000}, std::size_t{100000}}) {
        SCOPED_TRACE(burst);
        LineIntake intake;
        const Bytes zeros(burst, 0x00);
        intake.take(zeros.data(), zeros.size(), 1.0);
        intake.take(IDENTITY.data(), IDENTITY.size(), 1.0);
        const std::size_t kept = std::min(burst + IDENTITY.size(), LineIntake::BACKLOG);
        EXPECT_EQ(intake.waiting(), kept);
        EXPECT_EQ(intake.lost(), static_cast<long>(burst + IDENTITY.size() - kept));
        std::vector<Received> frames = drain(intake, 1.0 + busy);
        if (burst + IDENTITY.size() <= LineIntake::BACKLOG) {
            ASSERT_EQ(frames.size(), 1u);
            EXPECT_NEAR(frames[0].at, 1.0 + static_cast<double>(kept) * BYTE_SECONDS, 1e-9);
            continue;
        }
        EXPECT_TRUE(frames.empty());
        const double again = 1.0 + QUERY_AGAIN * std::ceil(busy / QUERY_AGAIN);
        intake.take(IDENTITY.data(), IDENTITY.size(), again);
        frames = drain(intake, again + 1.0);
        ASSERT_EQ(frames.size(), 1u);
        EXPECT_EQ(frames[0].frame, IDENTITY);
        // The lost bytes took no time on the line: the query crosses at the line's pace.
        EXPECT_NEAR(frames[0].at, again + static_cast<double>(IDENTITY.size()) * BYTE_SECONDS,
                    1e-9);
    }
}

TEST(SimLineTest, TraceLineShowsTimeDirectionAndBytes) {
    EXPECT_EQ(format_trace_line(12.345678, Direction::from_program, STATUS.data(), STATUS.size()),
              "12.345678 <- FE FE 80 E0 7F 05 FD");
    const Bytes reply = {0xFE, 0xFE, 0xE0, 0x80, 0xFA, 0xFD};
    EXPECT_EQ(format_trace_line(0.5, Direction::to_program, reply.data(), reply.size(), "refused"),
              "0.500000 -> FE FE E0 80 FA FD  (refused)");
}

} // namespace
} // namespace telvyra::sim
