#pragma once

#include <string_view>

// The battle's way into the shop while the game has none: each caller logs once and nothing opens.
namespace ShopNotice {

// index and tab: the shop screen and tab that would open.
void openShop(std::string_view caller, int index, int tab);

}  // namespace ShopNotice
