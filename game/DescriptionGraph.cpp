/*
 * Turns scene description files into a graph of references and reports the loops and excessive
 * nesting in it. Each check starts with an empty cache, which fills as the searches ask for files,
 * so one file is read and parsed once per check. A depth-first search looks for loops, first along
 * templates alone and later along "createnode" references too. Between the two, a level-by-level
 * count works out how deep the templates go and how many loads a build costs.
 */
#include "game/DescriptionGraph.h"

#include <algorithm>
#include <set>
#include <utility>

#include <pugixml.hpp>

#include "app/core/Macros.h"
#include "engine/resources/FileUtils.h"
#include "framework/core/xmlLoader.h"
#include "game/element_order.h"

namespace {

// Both callers take an empty result to mean there is nothing to follow.
std::string fullPathOf(const std::string& name) {
    return engine::FileUtils::shared().fullPath(name);
}

}  // namespace

// The entry is made before the file is read, so a file that fails is remembered as unreadable and
// not tried again. The name counts only on the first call, when it is stored in the edges; later
// calls may pass an empty one. Map entries do not move, so the returned pointer and the edges
// behind it hold until files_ is cleared.
const DescriptionGraph::File* DescriptionGraph::fileAt(const std::string& full, const std::string& name) {
    auto [found, added] = files_.try_emplace(full);
    File& file = found->second;
    if (!added) return file.readable ? &file : nullptr;
    std::string text = engine::FileUtils::shared().readText(full);
    pugi::xml_document document;
    if (text.empty() || !document.load_buffer(text.data(), text.size())) return nullptr;
    file.readable = true;
    pugi::xml_node root = document.document_element();
    for (pugi::xml_node element = root; element; element = nextElement(element, root)) {
        std::string written;
        bool creates = false;
        // A template attribute wins: a "path" element that has one gives a template edge and its
        // "file" is not looked at.
        if (pugi::xml_attribute attribute = element.attribute("template")) {
            written = Macros::parse(attribute.value());
        } else if (std::string_view(element.name()) == "path" &&
                   std::string_view(element.parent().name()) == "createnode") {
            written = Macros::parse(element.attribute("file").value());
            creates = true;
        }
        if (written.empty()) continue;
        std::string target = fullPathOf(written);
        if (!target.empty())
            file.edges.push_back({name, target, written, long(element.offset_debug()), creates});
    }
    return &file;
}

bool DescriptionGraph::findCycle(const std::string& start, bool templatesOnly, Cycle& cycle) {
    // A file being explored, the index of its next edge to follow, and the edge that led to it,
    // null for the start.
    struct Frame {
        std::string full;
        const File* file;
        std::size_t next;
        const Edge* via;
    };
    // Open files are on the stack now; Done ones have had everything reachable from them explored,
    // or cannot be read.
    enum class Mark { Open, Done };
    std::map<std::string, Mark> marks;
    std::vector<Frame> stack;
    if (const File* file = fileAt(start, "")) stack.push_back({start, file, 0, nullptr});
    marks[start] = Mark::Open;
    while (!stack.empty()) {
        Frame& top = stack.back();
        if (top.next == top.file->edges.size()) {
            marks[top.full] = Mark::Done;
            stack.pop_back();
            continue;
        }
        // The index moves on before any push, since a push may reallocate the stack and leave top
        // dangling. The edge lives in files_ and survives it.
        const Edge& edge = top.file->edges[top.next++];
        if (templatesOnly && edge.creates) continue;
        auto mark = marks.find(edge.target);
        if (mark != marks.end() && mark->second == Mark::Open) {
            // Only the part of the stack from the repeated file on is the loop. If A uses B, B
            // uses C and C uses B, the cycle is B to C, then C to B, and A is left out. Starting
            // one past the repeated file also keeps out the start's null edge.
            auto begins = std::find_if(stack.begin(), stack.end(),
                                       [&](const Frame& frame) { return frame.full == edge.target; });
            cycle.clear();
            for (auto it = begins + 1; it != stack.end(); ++it) cycle.push_back(it->via);
            cycle.push_back(&edge);
            return true;
        }
        if (mark != marks.end()) continue;
        const File* next = fileAt(edge.target, edge.name);
        marks[edge.target] = next ? Mark::Open : Mark::Done;
        if (next) stack.push_back({edge.target, next, 0, &edge});
    }
    return false;
}

// The loader gives up on a file nested deeper than its limit and loads the rest, so a cycle of
// templates costs what its unrolling up to the limit costs: counted level by level.
void DescriptionGraph::measure(const std::string& start, int& depth, long long& loads) {
    constexpr std::size_t kDeepest = xmlLoader::kMaxTemplateDepth;
    // The files reached at each level of nesting, the description itself at level 1, and the
    // first level the loader refuses.
    std::vector<std::set<std::string>> levels{{start}};
    // Each level is a set, so a file named many times is expanded once per level, however fast the
    // number of loads grows.
    while (levels.size() <= kDeepest) {
        std::set<std::string> next;
        for (const std::string& full : levels.back())
            for (const Edge& edge : fileAt(full, "")->edges)
                if (!edge.creates && fileAt(edge.target, edge.name)) next.insert(edge.target);
        if (next.empty()) break;
        levels.push_back(std::move(next));
    }
    depth = int(levels.size());
    // From the deepest level up: a file loads itself and its templates one level deeper.
    std::map<std::string, long long> deeper;
    for (std::size_t level = levels.size(); level >= 1; --level) {
        std::map<std::string, long long> here;
        for (const std::string& full : levels[level - 1]) {
            long long count = level > kDeepest ? 0 : 1;
            for (const Edge& edge : fileAt(full, "")->edges) {
                // Repeated edges add up: if A uses B twice and B uses C twice, C counts 1, B
                // counts 1 + 2 = 3 and A counts 1 + 3 + 3 = 7. The cap stops the sum from
                // overflowing while still leaving it above kMaxLoads for check to see.
                auto below = deeper.find(edge.target);
                if (count > 0 && !edge.creates && below != deeper.end())
                    count = std::min(count + below->second, kMaxLoads + 1);
            }
            here[full] = count;
        }
        deeper = std::move(here);
    }
    loads = deeper[start];
}

// Needs at least one edge. The loop above reads "B uses C uses B".
std::string DescriptionGraph::describe(const Cycle& cycle) {
    std::string text = cycle.front()->in;
    for (const Edge* edge : cycle) text += (edge->creates ? " creates " : " uses ") + edge->name;
    return text;
}

DescriptionGraph::Fault DescriptionGraph::faultAt(const Edge& edge, std::string message,
                                                  bool stopsBuild) const {
    return {edge.in, edge.offset, std::move(message), stopsBuild};
}

std::vector<DescriptionGraph::Fault> DescriptionGraph::check(const std::string& path) {
    std::vector<Fault> faults;
    std::string start = fullPathOf(path);
    if (start.empty()) return faults;
    // Forgets the last check, so files edited since are read again.
    files_.clear();
    // measure dereferences the start's entry without a test, so an unreadable start must end here.
    if (!fileAt(start, path)) return faults;
    Cycle cycle;
    bool looped = findCycle(start, true, cycle);
    if (looped)
        faults.push_back(faultAt(*cycle.back(),
                                 "the template \"" + cycle.back()->name + "\" leads back to itself (" +
                                     describe(cycle) + "); the game gives up " +
                                     std::to_string(xmlLoader::kMaxTemplateDepth) + " files deep",
                                 false));
    int depth = 0;
    long long loads = 0;
    measure(start, depth, loads);
    if (loads > kMaxLoads)
        faults.push_back({path, -1,
                          "building it loads template files more than " + std::to_string(kMaxLoads) +
                              " times (templates that use templates many times over); it is not built here",
                          true});
    else if (!looped && depth > xmlLoader::kMaxTemplateDepth)
        faults.push_back({path, -1,
                          "templates nest deeper than " + std::to_string(xmlLoader::kMaxTemplateDepth) +
                              " files; the game builds none deeper",
                          false});
    // A cycle of templates in a file this one creates is that file's own fault, found when it is checked.
    bool creates = findCycle(start, false, cycle) &&
                   std::any_of(cycle.begin(), cycle.end(), [](const Edge* edge) { return edge->creates; });
    if (creates)
        faults.push_back(faultAt(
            *cycle.back(),
            "the description creates itself (" + describe(cycle) + "): each one made makes another", false));
    return faults;
}
