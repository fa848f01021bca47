/*
 * Decides which unit names may be turned into file paths. The path builder and the name check
 * share one character rule, and the check also needs the name to have been registered under the
 * same sort.
 */
#include "battle/units/UnitNames.h"

#include <string>

#include "app/core/logging.h"

bool isPlainUnitName(std::string_view name) {
    if (name.empty()) return false;
    for (char c : name) {
        // Dots and slashes fail this test, so "../a" is refused at its first character.
        bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
        if (!plain) return false;
    }
    return true;
}

std::string unitFilePath(std::string_view name) {
    if (!isPlainUnitName(name)) return {};
    return "ini/units/" + std::string(name) + ".xml";
}

void UnitNameCheck::addKind(Sort sort, const std::string& name) {
    // A name that is not plain is dropped without a log, so the sets hold plain names only.
    if (!isPlainUnitName(name)) return;
    switch (sort) {
        case Sort::creep:
            creeps_.insert(name);
            break;
        case Sort::skill:
            skills_.insert(name);
            break;
        case Sort::bonusitem:
            bonusItems_.insert(name);
            break;
    }
}

void UnitNameCheck::clear() {
    creeps_.clear();
    skills_.clear();
    bonusItems_.clear();
}

bool UnitNameCheck::accept(Sort sort, std::string_view name) const {
    const auto& known = sort == Sort::creep ? creeps_ : sort == Sort::skill ? skills_ : bonusItems_;
    if (isPlainUnitName(name) && known.find(name) != known.end()) return true;
    // The name is outside input: logged with its bytes cut and escaped.
    std::string shown;
    // At most 64 bytes are kept, and each byte outside printable ASCII becomes '?', so a line
    // break in a name cannot split the log line.
    for (char c : name.substr(0, 64)) shown += (c >= 32 && c < 127) ? c : '?';
    log_once("unit name refused: [%s]", shown.c_str());
    return false;
}
