#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include <pugixml.hpp>

// Faults of content that the loader meets and otherwise passes over as the game defines (a type
// nobody registered, a property no handler takes, a missing image, template or file, an action
// that does not parse), told to a tool that checks content. The game sets no handler; a report is
// then one test. Main thread only.
class LoaderProblems {
public:
    struct Problem {
        // The description being read; empty for an element handed over from memory.
        std::string file;
        // Of the element in that file's text; -1 when unknown.
        std::ptrdiff_t offset = -1;
        std::string message;
    };
    using Handler = std::function<void(const Problem&)>;

    // Returns the handler it replaces; an empty one turns reporting off.
    static Handler setHandler(Handler handler);
    // Asked for every attribute the loader applies: inline.
    static bool active() { return active_; }
    // About the element being applied when no element is given.
    static void report(std::string message, pugi::xml_node element = {});

    // While one lives, reports name this description file.
    class File {
    public:
        explicit File(std::string_view path);
        ~File();
        File(const File&) = delete;
        File& operator=(const File&) = delete;
    };

    // While one lives, reports without an element of their own are about this one: its node, or
    // when it has none (not parsed yet) its place in the file's text.
    class Element {
    public:
        explicit Element(pugi::xml_node element, std::ptrdiff_t offset = -1)
            : previous_(current_), previousOffset_(currentOffset_) {
            current_ = element;
            currentOffset_ = offset;
        }
        ~Element() {
            current_ = previous_;
            currentOffset_ = previousOffset_;
        }
        Element(const Element&) = delete;
        Element& operator=(const Element&) = delete;

    private:
        pugi::xml_node previous_;
        std::ptrdiff_t previousOffset_;
    };

private:
    static inline bool active_ = false;
    static inline pugi::xml_node current_;
    static inline std::ptrdiff_t currentOffset_ = -1;
};
