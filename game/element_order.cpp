/*
 * Finds the next element by going down first, then sideways, then up, passing over text and
 * comments.
 */
#include "game/element_order.h"

pugi::xml_node nextElement(pugi::xml_node element, pugi::xml_node root) {
    for (pugi::xml_node child = element.first_child(); child; child = child.next_sibling())
        if (child.type() == pugi::node_element) return child;
    // Stopping at root keeps the walk from leaving the subtree through root's own siblings.
    for (pugi::xml_node at = element; at && at != root; at = at.parent())
        for (pugi::xml_node next = at.next_sibling(); next; next = next.next_sibling())
            if (next.type() == pugi::node_element) return next;
    return {};
}
