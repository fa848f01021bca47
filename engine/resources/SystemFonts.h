#pragma once

#include <string>
#include <unordered_map>

namespace engine {

// Named system font families ("Arial", "Tahoma", ...) mapped to bundled TrueType files, so a label
// asking for a family looks the same on every machine. The table is an XML file:
//
//   <fonts default="fonts/DejaVuSans.ttf">
//     <family name="Arial" file="fonts/DejaVuSans.ttf"/>
//   </fonts>
//
// read on first use from "fonts/system.xml". Names match without regard to case. Main thread only.
class SystemFonts {
public:
    static constexpr const char* kTable = "fonts/system.xml";
    static constexpr const char* kFallbackFile = "fonts/DejaVuSans.ttf";

    static SystemFonts& shared();

    // Adds the table's entries; false when the file is missing or not such a table.
    bool load(const std::string& path);
    void map(const std::string& family, const std::string& file);
    // The family's file, or the table's default one when the family is unknown.
    std::string fileFor(const std::string& family);
    const std::string& defaultFile() const { return defaultFile_; }

private:
    SystemFonts() = default;
    void loadDefaultTable();

    bool loaded_ = false;
    std::string defaultFile_ = kFallbackFile;
    std::unordered_map<std::string, std::string> files_;  // lower-case family -> file
};

}  // namespace engine
