// Writes the program's default alarm sound: a soft two-tone chime as 16-bit mono PCM WAV.
// The sound is made here rather than shipped so that it is our own and nothing is downloaded.
// It starts and ends in silence, so the looping alarm repeats it without a click.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <string>
#include <vector>

namespace {

constexpr int SampleRate = 22050;
constexpr double Length = 1.3; // seconds, one full cycle of the loop
constexpr double AttackTime = 0.008; // soft enough not to click, short enough to sound struck
constexpr double DecayTime = 0.22; // time constant of the bell-like die-away
constexpr double FadeOutTime = 0.06; // brings the tail to exact silence before the loop restarts
constexpr double PeakLevel = 0.6; // of full scale, leaves headroom and is not harsh

struct Strike
{
    double start; // seconds
    double frequency; // Hz
};

// A falling major third, the familiar "ding-dong".
constexpr Strike Strikes[] = {
    { 0.0, 659.26 }, // E5
    { 0.45, 523.25 }, // C5
};

// A few soft overtones make the tone rounder than a bare sine.
struct Partial
{
    double ratio;
    double gain;
    double decayFactor; // higher partials die away faster, as in a struck bar
};

constexpr Partial Partials[] = {
    { 1.0, 1.0, 1.0 },
    { 2.0, 0.35, 0.6 },
    { 3.0, 0.12, 0.4 },
};

double StrikeSample(const Strike &strike, double t)
{
    const double local = t - strike.start;
    if (local < 0)
        return 0;
    const double attack = std::min(1.0, local / AttackTime);
    double sum = 0;
    for (const Partial &p : Partials) {
        const double envelope = attack * std::exp(-local / (DecayTime * p.decayFactor));
        sum += p.gain * envelope * std::sin(2 * std::numbers::pi * strike.frequency * p.ratio * local);
    }
    return sum;
}

std::vector<std::int16_t> Render()
{
    const int count = int(Length * SampleRate);
    std::vector<double> mix(count);
    for (int i = 0; i < count; ++i) {
        const double t = double(i) / SampleRate;
        double v = 0;
        for (const Strike &s : Strikes)
            v += StrikeSample(s, t);
        // Time left after this sample; the last sample is exactly 0.
        const double remaining = double(count - 1 - i) / SampleRate;
        if (remaining < FadeOutTime)
            v *= remaining / FadeOutTime;
        mix[i] = v;
    }
    double peak = 0;
    for (double v : mix)
        peak = std::max(peak, std::abs(v));
    std::vector<std::int16_t> samples(count);
    for (int i = 0; i < count; ++i)
        samples[i] = std::int16_t(std::lround(mix[i] / peak * PeakLevel * 32767));
    return samples;
}

void PutLe(std::string &out, std::uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(char((value >> (8 * i)) & 0xFF));
}

std::string WaveFile(const std::vector<std::int16_t> &samples)
{
    constexpr int Channels = 1;
    constexpr int BitsPerSample = 16;
    constexpr int BlockAlign = Channels * BitsPerSample / 8;
    const auto dataSize = std::uint32_t(samples.size() * BlockAlign);
    std::string out;
    out += "RIFF";
    PutLe(out, 36 + dataSize, 4);
    out += "WAVE";
    out += "fmt ";
    PutLe(out, 16, 4);
    PutLe(out, 1, 2); // PCM
    PutLe(out, Channels, 2);
    PutLe(out, SampleRate, 4);
    PutLe(out, SampleRate * BlockAlign, 4);
    PutLe(out, BlockAlign, 2);
    PutLe(out, BitsPerSample, 2);
    out += "data";
    PutLe(out, dataSize, 4);
    for (std::int16_t s : samples)
        PutLe(out, std::uint16_t(s), 2);
    return out;
}

}

int main(int argc, char *argv[])
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make-alarm-wav OUTPUT.wav\n");
        return 2;
    }
    const std::filesystem::path target(argv[1]);
    if (target.has_parent_path())
        std::filesystem::create_directories(target.parent_path());
    const std::string bytes = WaveFile(Render());
    std::ofstream file(target, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), std::streamsize(bytes.size()));
    file.close();
    if (!file) {
        std::fprintf(stderr, "make-alarm-wav: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
