/*
 * Swaps the shared log sink for one that appends to a vector, and restores the former sink on
 * destruction. Nested captures must therefore end in the reverse order of their start.
 */
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Log.h"

namespace testing_support {

// The log lines written while it lives, kept instead of printed.
class LogCapture {
public:
    // lines_ is declared before previous_, so the vector already exists when this initialiser
    // installs the sink that fills it.
    LogCapture()
        : previous_(engine::Log::setSink(
              [this](std::string_view, std::string_view line) { lines_.emplace_back(line); })) {}
    ~LogCapture() { engine::Log::setSink(std::move(previous_)); }
    // The sink points at this object, and a copy would restore the former sink a second time.
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    // Lines that contain the text.
    int count(std::string_view text) const {
        int found = 0;
        for (const std::string& line : lines_) found += line.find(text) != std::string::npos;
        return found;
    }
    const std::vector<std::string>& lines() const { return lines_; }
    std::string text() const {
        std::string all;
        for (const std::string& line : lines_) all += line + "\n";
        return all;
    }
    void clear() { lines_.clear(); }

private:
    std::vector<std::string> lines_;
    engine::Log::Sink previous_;
};

}  // namespace testing_support
