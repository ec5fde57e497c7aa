// What the program and its audio host process exchange: the card list as text lines, and the head of
// a run's shared memory.
#include "correction/audio/AudioHostProtocol.h"

#include <algorithm>
#include <sstream>

namespace audio::hostprotocol {

namespace {

// A name stays on its line whatever the driver calls it.
std::string OneLine(std::string s)
{
    std::replace_if(
        s.begin(), s.end(), [](char c) { return c == '\n' || c == '\r' || c == '\t'; }, ' ');
    return s;
}

} // namespace

std::string FormatCards(const std::vector<Card>& cards)
{
    std::string out;
    for (const Card& c : cards) {
        out += "card\t" + std::string(c.opens ? "1" : "0") + "\t" + OneLine(c.device.name) + "\n";
        for (const auto& name : c.device.inputs)
            out += "in\t" + OneLine(name) + "\n";
        for (const auto& name : c.device.outputs)
            out += "out\t" + OneLine(name) + "\n";
    }
    return out + "end\n";
}

std::optional<std::vector<Card>> ParseCards(const std::string& text)
{
    std::vector<Card> cards;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        const std::size_t tab = line.find('\t');
        const std::string kind = line.substr(0, tab),
                          rest = tab == std::string::npos ? "" : line.substr(tab + 1);
        if (kind == "end")
            return cards;
        if (kind == "card" && rest.size() >= 2 && (rest[0] == '0' || rest[0] == '1') && rest[1] == '\t') {
            cards.push_back({AudioDevice{rest.substr(2), {}, {}}, rest[0] == '1'});
        } else if ((kind == "in" || kind == "out") && !cards.empty() && tab != std::string::npos) {
            (kind == "in" ? cards.back().device.inputs : cards.back().device.outputs).push_back(rest);
        } else {
            return std::nullopt;
        }
    }
    return std::nullopt;
}

std::optional<std::size_t> RecordedFrames(const SharedRun& head, std::size_t play, std::size_t record,
                                          std::string& fault)
{
    // The count first: a host that moved it after changing the head is seen with the change.
    const std::uint64_t frames = head.frames.load(std::memory_order_acquire);
    const std::uint64_t p = head.playFrames.load(std::memory_order_relaxed),
                        r = head.recordFrames.load(std::memory_order_relaxed);
    if (p != play || r != record) {
        fault = "The audio host changed the run's shared memory (" + std::to_string(p) + " play and " +
                std::to_string(r) + " recorded frames where the program set " + std::to_string(play) +
                " and " + std::to_string(record) + ")";
        return std::nullopt;
    }
    return static_cast<std::size_t>(std::min<std::uint64_t>(frames, record));
}

} // namespace audio::hostprotocol
