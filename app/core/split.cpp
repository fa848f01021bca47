/*
 * Each split overload runs the same forEachPiece loop and differs only in how its container takes
 * a piece. The pieces are views into the text until the container stores them as strings.
 */
#include "app/core/split.h"

namespace {

template <class Add>
void forEachPiece(std::string_view text, char separator, Add add) {
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find(separator, start);
        if (end == std::string_view::npos) end = text.size();
        add(text.substr(start, end - start));
        // Steps past the separator. After the "b" of "a/b/" start equals the size, so the loop
        // ends without an empty last piece.
        start = end + 1;
    }
}

}  // namespace

void split(std::list<std::string>& out, std::string_view text, char separator) {
    forEachPiece(text, separator, [&out](std::string_view piece) { out.emplace_back(piece); });
}

void split(std::vector<std::string>& out, std::string_view text, char separator) {
    forEachPiece(text, separator, [&out](std::string_view piece) { out.emplace_back(piece); });
}

void split(std::set<std::string>& out, std::string_view text, char separator) {
    forEachPiece(text, separator, [&out](std::string_view piece) { out.emplace(piece); });
}
