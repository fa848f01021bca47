/*
 * Turns a shop request into a log line, passing the view's length because a string_view need not
 * end in a null character.
 */
#include "battle_ui/dialogs/ShopNotice.h"

#include "app/core/logging.h"

namespace ShopNotice {

void openShop(std::string_view caller, int index, int tab) {
    log_once("%.*s: the shop (%d, %d) is not in the game yet; nothing opens", int(caller.size()),
             caller.data(), index, tab);
}

}  // namespace ShopNotice
