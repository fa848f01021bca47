#pragma once

#include <list>
#include <set>
#include <string>
#include <string_view>
#include <vector>

// Cuts text at each separator and appends the pieces. Empty text gives no pieces; a separator at
// the very end gives no empty last piece, but leading or doubled separators give empty pieces
// ("/a" is "", "a"; "a//b" is "a", "", "b"; "a/b/" is "a", "b"). The set form drops repeats.
void split(std::list<std::string>& out, std::string_view text, char separator);
void split(std::vector<std::string>& out, std::string_view text, char separator);
void split(std::set<std::string>& out, std::string_view text, char separator);
