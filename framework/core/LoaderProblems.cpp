/*
 * Passes a content fault to the installed handler, adding the file and the place it concerns. The
 * file is the innermost one being read, and the place comes from the given element, else from the
 * current one.
 */
#include "framework/core/LoaderProblems.h"

#include <utility>
#include <vector>

namespace {

struct State {
    LoaderProblems::Handler handler;
    std::vector<std::string> files;
};

State& state() {
    static State instance;
    return instance;
}

}  // namespace

LoaderProblems::Handler LoaderProblems::setHandler(Handler handler) {
    Handler previous = std::exchange(state().handler, std::move(handler));
    // Mirrors whether a handler is set, so that active() need not reach the state.
    active_ = bool(state().handler);
    return previous;
}

void LoaderProblems::report(std::string message, pugi::xml_node element) {
    State& s = state();
    if (!s.handler) return;
    if (!element) element = current_;
    Problem problem;
    if (!s.files.empty()) problem.file = s.files.back();
    problem.offset = element ? element.offset_debug() : currentOffset_;
    problem.message = std::move(message);
    // A copy: the handler may load descriptions itself and so replace or pop what is reported.
    Handler handler = s.handler;
    handler(problem);
}

LoaderProblems::File::File(std::string_view path) {
    state().files.emplace_back(path);
}

LoaderProblems::File::~File() {
    // Drops the newest path, so File objects must end in reverse order of their creation.
    state().files.pop_back();
}
