#pragma once

#include <string_view>

// Writes the formatted message (cut at 16381 characters) to the platform log, but only the first
// time this exact text comes up in the process: content faults repeat every frame.
void log_once(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Appends text to "log.txt" in the working directory; failures are ignored.
void fileLog(std::string_view text);
