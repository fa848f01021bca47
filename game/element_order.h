#pragma once

#include <pugixml.hpp>

// The element after `element` in document order within `root`'s subtree, or null at its end: a
// walk over a document of any depth without recursion.
pugi::xml_node nextElement(pugi::xml_node element, pugi::xml_node root);
