// What the program and its audio host process exchange: the card list as text lines.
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

} // namespace audio::hostprotocol
