#pragma once

#include <string>
#include <string_view>

// Opens web addresses from the game with the desktop's opener (such as xdg-open). The address
// comes from content, so only http and https addresses are opened, and the program is started
// directly with the address as its one argument: no shell ever reads it.
class UrlOpener {
public:
    // An empty program only logs each address, as a run without a window does.
    explicit UrlOpener(std::string program) : program_(std::move(program)) {}

    // Logs what it did. False when the address was refused or the program could not be started.
    bool open(const std::string& url) const;

    // "http://" or "https://" (any case) and then printable characters without spaces.
    static bool isWebAddress(std::string_view url);

private:
    std::string program_;
};
