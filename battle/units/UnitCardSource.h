#pragma once

#include <string>
#include <utility>
#include <vector>

// What a unit reads of its card when it loads: the highest collected level, the parameters of each
// card level and the upgrade tracks. The card catalogue and its upgrade data provide it; until one
// is installed units load exactly as their descriptions say.
class UnitCardSource {
public:
    using KeyValues = std::vector<std::pair<std::string, std::string>>;
    // One upgrade track: its steps in order, each unlocked at a card level.
    struct Track {
        std::vector<KeyValues> steps;
        std::vector<unsigned> stepCardLevels;
    };

    virtual ~UnitCardSource() = default;
    // The catalogue has the card and the upgrade data knows it.
    virtual bool knows(const std::string& card) const = 0;
    // Reads the upgrade data from its files again.
    virtual void reload() {}
    virtual unsigned highestLevel(const std::string& card) const = 0;
    // Entry i holds the parameters of card level i + 1; null when there are none.
    virtual const std::vector<KeyValues>* cardLevels(const std::string& card) const = 0;
    virtual std::vector<Track> tracks(const std::string& card) const = 0;

    // Null until one is installed; the caller keeps it alive while installed.
    static UnitCardSource* installed() { return installed_; }
    static void install(UnitCardSource* source) { installed_ = source; }

private:
    inline static UnitCardSource* installed_ = nullptr;
};
