#include "sound/Synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "model/Draw.h"
#include "model/SeededRNG.h"

namespace Synth {
namespace {

constexpr double pi = std::numbers::pi;
constexpr double twoPi = 2.0 * std::numbers::pi;
constexpr std::uint64_t noiseSeed = 42;

// White noise on -1...1, one value per sample, restarting from the same seed every time.
struct Noise {
    SeededRNG rng{noiseSeed};
    double next() { return Draw::closed(rng, -1.0, 1.0); }
};

// y follows the noise with coefficient a: a one-pole low pass.
struct LowPass {
    double y = 0;
    double step(double n, double a) { return y = y + (n - y) * a; }
};

// Durations stay in double all the way: a float duration loses a frame (0.13f gives 5732).
int frameCount(double duration) { return static_cast<int>(sampleRate * duration); }

// Fills a buffer of `duration` seconds from raw(t), then frames every sample: a linear fade
// over the last 1/120 s and a clamp to -1...1. raw is called once per sample, in order.
template <class Raw>
std::vector<float> synthesise(double duration, Raw&& raw) {
    const int frames = frameCount(duration);
    std::vector<float> out(static_cast<std::size_t>(std::max(frames, 0)));
    for (int i = 0; i < frames; ++i) {
        const double t = i / sampleRate;
        double s = raw(t);
        const double fade = (duration - t) * 120.0;
        if (fade < 1.0) s *= fade;
        out[static_cast<std::size_t>(i)] = static_cast<float>(std::clamp(s, -1.0, 1.0));
    }
    return out;
}

double chirp(double t, double start, double sweep) { return std::sin(twoPi * t * (start + sweep * t)); }

// sin(2 pi frequency t) at t = 0, 1/44100, 2/44100, ...: one rotation per sample instead of a
// sin() call. The long sounds are synthesised inside a tick; the rounding drift stays below
// 1e-11 over their length.
struct Sine {
    double s = 0, c = 1;
    double stepSin, stepCos;
    explicit Sine(double frequency)
        : stepSin(std::sin(twoPi * frequency / sampleRate)), stepCos(std::cos(twoPi * frequency / sampleRate)) {}
    double next() {
        const double value = s;
        const double nextS = s * stepCos + c * stepSin;
        c = c * stepCos - s * stepSin;
        s = nextS;
        return value;
    }
};

}  // namespace

double saneFactor(double factor) {
    if (!std::isfinite(factor)) return 1.0;
    return std::clamp(factor, 0.05, 20.0);
}

std::string cacheKey(SoundEffect effect, double pitch) {
    // Truncated, from the double product: 0.7 gives 14 and 1.04 gives 20.
    const auto step = static_cast<long>(20.0 * saneFactor(pitch));
    std::string key(soundEffectName(effect));
    key += '-';
    key += std::to_string(step);
    return key;
}

std::vector<float> render(SoundEffect effect, double pitch) {
    const double x = saneFactor(pitch);
    switch (effect) {
    case SoundEffect::chomp: {
        Noise noise;
        LowPass lp;
        return synthesise(0.13, [&](double t) {
            const double y = lp.step(noise.next(), 0.22);
            return (0.55 * std::sin(twoPi * 140.0 * x * t) + 1.5 * y) * std::exp(-26.0 * t);
        });
    }
    case SoundEffect::boing:
        return synthesise(0.26, [&](double t) {
            return 0.7 * chirp(t, 180.0 * x, 900.0 * x) * std::exp(-11.0 * t);
        });
    case SoundEffect::pop:
        return synthesise(0.09, [&](double t) {
            return 0.8 * chirp(t, 880.0 * x, -3800.0) * std::exp(-34.0 * t);
        });
    case SoundEffect::whoosh: {
        Noise noise;
        LowPass lp;
        return synthesise(0.3, [&](double t) {
            const double n = noise.next();
            const double h = std::sin(pi * t / 0.3);
            return 0.5 * h * lp.step(n, 0.04 + 0.4 * h);
        });
    }
    case SoundEffect::snore: {
        Noise noise;
        LowPass lp;
        Sine swell(0.5 / 0.8), hum(70.0);
        return synthesise(0.8, [&](double) {
            const double y = lp.step(noise.next(), 0.05);
            return 0.5 * swell.next() * (0.2 * hum.next() + 2.2 * y);
        });
    }
    case SoundEffect::thud:
        return synthesise(0.14, [&](double t) {
            return 0.9 * chirp(t, 120.0 * x, -400.0 * x) * std::exp(-26.0 * t);
        });
    case SoundEffect::bubble:
        return synthesise(0.1, [&](double t) {
            return 0.5 * chirp(t, 500.0 * x, 2600.0) * std::sin(pi * t / 0.1);
        });
    }
    return {};
}

bool isShortText(std::string_view text) {
    // Code points: every byte that is not a UTF-8 continuation byte (10xxxxxx).
    const auto points = std::count_if(text.begin(), text.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0u) != 0x80u;
    });
    return points < 25;
}

MeowShape meowShape(std::uint64_t seed, double voice, bool isShort) {
    SeededRNG r(seed);
    MeowShape shape;
    shape.duration = isShort ? Draw::closed(r, 0.2, 0.34) : Draw::closed(r, 0.5, 0.72);
    shape.frequency = 520.0 * saneFactor(voice) * Draw::closed(r, 0.92, 1.1);
    shape.bend = Draw::closed(r, 0.2, 0.42);
    shape.tremolo = isShort && Draw::boolean(r);
    return shape;
}

namespace {

// A state-variable filter's band-pass output with damping 0.22. The low update reads the
// previous band; the band update reads the new low and the previous band.
struct BandPass {
    double low = 0;
    double band = 0;
    double step(double source, double g) {
        low = low + g * band;
        band = band + g * (source - low - 0.22 * band);
        return band;
    }
};

}  // namespace

std::vector<float> meow(std::uint64_t seed, double voice, bool isShort) {
    const MeowShape shape = meowShape(seed, voice, isShort);
    const double d = shape.duration;
    Noise noise;
    BandPass filter1, filter2;
    double phase = 0;
    // The contour and m rise over the first 2/3 and 1/1.15 of the meow and then hold sin(pi).
    Sine contourRise(0.75 / d), mRise(0.575 / d), vibratoSine(7.0), tremoloSine(34.0);
    const double held = std::sin(pi);
    return synthesise(d, [&](double t) {
        const double n = noise.next();
        const double u = t / d;
        const double contour = 1.5 * u < 1.0 ? contourRise.next() : held;
        const double vibrato = vibratoSine.next();
        const double m = 1.15 * u < 1.0 ? mRise.next() : held;
        const double tremolo = tremoloSine.next();

        phase = phase + (1.0 + 0.012 * vibrato) * (1.0 + shape.bend * contour) * shape.frequency / sampleRate;
        phase -= std::floor(phase);
        const double source = 0.8 * (2.0 * phase - 1.0) + 0.05 * n;

        const double fc1 = std::min(650.0 + 750.0 * m, 9000.0);
        const double fc2 = std::min(2400.0 - 1000.0 * m, 9000.0);
        const double band1 = filter1.step(source, 2.0 * std::sin(pi * fc1 / sampleRate));
        const double band2 = filter2.step(source, 2.0 * std::sin(pi * fc2 / sampleRate));

        double envelope = std::pow(std::max(1.0 - u, 0.0), 0.7) * std::min(40.0 * t, 1.0);
        if (shape.tremolo) envelope *= 0.65 + 0.35 * tremolo;
        return (0.32 * band2 + 0.5 * band1) * envelope * 0.42;
    });
}

std::vector<float> purr() {
    Noise noise;
    LowPass lp;
    Sine pulse(26.0), hum(52.0), swell(0.5 / 1.3);
    return synthesise(1.3, [&](double) {
        const double y = lp.step(noise.next(), 0.035);
        const double p = 0.5 + 0.5 * pulse.next();
        return (3.2 * y + 0.3 * hum.next()) * (p * p) * swell.next() * 0.55;
    });
}

}  // namespace Synth
