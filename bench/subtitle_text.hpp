#pragma once
// Generated subtitle text for the benchmarks, also what
// orbelin_make_subtitles writes to files, so timings in memory and on files
// describe the same data: "{1025}{1090}Good evening." style lines of
// about 50 bytes on average, CR LF breaks, some two-row lines joined by '|',
// some style tags and some lines without braces.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace orbelin::bench {

class SubtitleGenerator {
public:
    explicit SubtitleGenerator(std::uint64_t seed = 1) : state_(seed) {}

    // Appends one line, without its line break.
    void appendLine(std::string& out) {
        const std::uint64_t start = frame_ + below(40);
        const std::uint64_t end = start + 30 + below(120);
        frame_ = end;
        if (frame_ > kFilmEnd) frame_ = kFilmStart + below(500);

        std::string frames = "{";
        frames += std::to_string(start);
        frames += "}{";
        frames += std::to_string(end);
        frames += '}';
        const std::uint64_t kind = below(100);
        if (kind < 70) {
            out += frames;
            out += phrase();
        } else if (kind < 85) {  // two rows on screen
            out += frames;
            out += phrase();
            out += '|';
            out += phrase();
        } else if (kind < 91) {  // a style tag after the frames stays in the text
            out += frames;
            out += "{y:i}";
            out += phrase();
        } else if (kind < 94) {
            out += phrase();
        } else if (kind < 97) {
            out += phrase();
            out += '|';
            out += phrase();
        } else {
            out += frames;  // an empty subtitle
        }
    }

private:
    static constexpr std::uint64_t kFilmStart = 1000;
    static constexpr std::uint64_t kFilmEnd = 180000;  // two hours at 25 fps; frames then restart

    static constexpr std::array<std::string_view, 32> kPhrases = {
        "Yes.",
        "No!",
        "Why?",
        "Hello?",
        "Come on.",
        "Let's go.",
        "Thank you.",
        "Très bien.",
        "Good evening.",
        "I don't know.",
        "What happened?",
        "Where were you?",
        "Nobody told me.",
        "Where's the key?",
        "Où est-il passé ?",
        "Get in the car. Now.",
        "- Are you sure? - Absolutely.",
        "Don't tell anyone what you saw.",
        "You should have called me first.",
        "We have to leave before sunrise.",
        "The train leaves at seven o'clock.",
        "I was out all night looking for you.",
        "Il faut partir avant que la nuit tombe.",
        "I never thought I'd say this, but I missed this old place.",
        "If we don't find him by tomorrow, the whole plan falls apart.",
        "She said she'd be here at nine, but nobody has seen her since.",
        "Ladies and gentlemen, please welcome our guest of honour tonight!",
        "Listen to me. Whatever happens, you stay right here, understood?",
        "I've read the report twice and it still doesn't make any sense.",
        "You can't just walk in here after ten years and expect a welcome.",
        "Captain, we're picking up a signal from the other side of the moon.",
        "Je ne sais pas ce qu'il voulait dire, mais ça ne me plaît pas.",
    };

    // A 64-bit LCG with Knuth's MMIX constants: the same text on every machine.
    std::uint64_t below(std::uint64_t n) {
        state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
        return (state_ >> 33) % n;
    }

    std::string_view phrase() { return kPhrases[below(kPhrases.size())]; }

    std::uint64_t state_;
    std::uint64_t frame_ = kFilmStart;
};

// `lines` generated lines, each followed by CR LF.
inline std::string makeSubtitleText(std::size_t lines, std::uint64_t seed = 1) {
    SubtitleGenerator gen(seed);
    std::string text;
    text.reserve(lines * 56);
    for (std::size_t i = 0; i < lines; ++i) {
        gen.appendLine(text);
        text += "\r\n";
    }
    return text;
}

}  // namespace orbelin::bench
