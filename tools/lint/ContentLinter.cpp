/*
 * Checks one content file at a time and returns what is wrong with it as findings tied to a file
 * and line. The check is chosen by the battle checker first, then by the root element: sounds, an
 * action, or a scene description under "node"; another root gives no findings. A description is
 * really built by the loader while a temporary problem handler collects complaints, and its
 * attributes are then scanned for undefined macros. The handler and the macro table are shared by
 * the whole process, so both are put back afterwards. Texts read along the way are kept so that
 * byte offsets can be turned into lines.
 */
#include "tools/lint/ContentLinter.h"

#include <algorithm>
#include <filesystem>
#include <set>
#include <tuple>
#include <utility>

#include <pugixml.hpp>

#include "app/core/Macros.h"
#include "app/core/ParamCollection.h"
#include "engine/core/ReleasePool.h"
#include "engine/resources/FileUtils.h"
#include "framework/core/LoaderProblems.h"
#include "framework/core/xmlLoader.h"
#include "tools/lint/BattleContentCheck.h"

namespace {

// The macro table as it was, put back when the check is done.
class MacroSnapshot {
public:
    // Names and values are copied into strings of their own, because the destructor empties the
    // table before it refills it.
    MacroSnapshot() {
        for (const auto& [name, value] : Macros::table()) saved_.emplace_back(name, value);
    }
    // Clearing comes first so that names added since the snapshot go away; setting the saved
    // values alone would leave them defined for the next file.
    ~MacroSnapshot() {
        Macros::clear();
        for (const auto& [name, value] : saved_) Macros::set(name, value);
    }
    // A copy would restore the table a second time, at whatever moment it happened to be
    // destroyed.
    MacroSnapshot(const MacroSnapshot&) = delete;
    MacroSnapshot& operator=(const MacroSnapshot&) = delete;

private:
    std::vector<std::pair<std::string, std::string>> saved_;
};

// References in the element's attributes, and its children's, to macros the table lacks, with
// the element's offset. Found as the expansion finds them: "##", a name, "##".
void findUnknownMacros(pugi::xml_node element, std::vector<std::pair<std::string, long>>& unknown) {
    for (pugi::xml_attribute attribute : element.attributes()) {
        std::string_view value = attribute.value();
        // In "a##x##b##y##" the first pair opens at 1 and closes at 4, giving "x"; the search
        // resumes at 6 and finds "y" between 7 and 10. An opening pair without a closing one ends
        // the scan of that value.
        for (std::size_t from = 0;;) {
            std::size_t open = value.find("##", from);
            if (open == std::string_view::npos) break;
            std::size_t close = value.find("##", open + 2);
            if (close == std::string_view::npos) break;
            std::string_view name = value.substr(open + 2, close - open - 2);
            // "####" gives an empty name and "###a##" gives "#a"; neither is taken for a
            // reference. Names the battle code fills in at run time are not in the table, so they
            // are excused here.
            if (!name.empty() && name.find('#') == std::string_view::npos && !Macros::table().isExist(name) &&
                !BattleContentCheck::isRunTimeMacro(name))
                unknown.emplace_back(std::string(name), element.offset_debug());
            // Resuming behind the closing pair keeps it from being read as the opening of another
            // reference.
            from = close + 2;
        }
    }
    for (pugi::xml_node child : element.children())
        if (child.type() == pugi::node_element) findUnknownMacros(child, unknown);
}

}  // namespace

// Paths are relative to the resource root with forward slashes, as the other methods expect them.
// An error, such as no ini folder, ends the walk without throwing and leaves the paths found so
// far. Directory order is unspecified, hence the sort.
std::vector<std::string> ContentLinter::contentFiles() {
    std::vector<std::string> files;
    std::filesystem::path root(engine::FileUtils::shared().resourceRoot());
    std::error_code error;
    for (std::filesystem::recursive_directory_iterator it(root / "ini", error), end; !error && it != end;
         it.increment(error)) {
        if (it->is_regular_file(error) && it->path().extension() == ".xml")
            files.push_back(it->path().lexically_relative(root).generic_string());
    }
    std::sort(files.begin(), files.end());
    return files;
}

// Every entry names a sound file through macros; the game plays nothing, silently, for a file
// that is not there.
void ContentLinter::checkSounds(const std::string& path, pugi::xml_node root,
                                std::vector<LintFinding>& findings) {
    for (pugi::xml_node entry : root.children()) {
        if (entry.type() != pugi::node_element) continue;
        std::string file = Macros::parse(entry.attribute("value").value());
        if (file.empty() || engine::FileUtils::shared().exists(file)) continue;
        findings.push_back(
            {path, lineOf(path, long(entry.offset_debug())),
             "the sound " + std::string(entry.name()) + " names \"" + file + "\", which is missing", ""});
    }
}

// An action file holds one action in its root's value attribute.
void ContentLinter::checkActionFile(const std::string& path, pugi::xml_node root,
                                    std::vector<LintFinding>& findings) {
    // Each finding of an action file gets the root's line; the offset inside a problem is not
    // used.
    int line = lineOf(path, long(root.offset_debug()));
    // The handler captures locals by reference, so the previous one, returned here, must go back
    // before this method ends.
    auto handler = LoaderProblems::setHandler([&](const LoaderProblems::Problem& problem) {
        findings.push_back({path, line, problem.message, ""});
    });
    bool parsed = bool(xmlLoader::load_action_from_file(path));
    LoaderProblems::setHandler(std::move(handler));
    if (!parsed) findings.push_back({path, line, "the action does not parse", ""});
}

int ContentLinter::lineOf(const std::string& file, long offset) {
    if (offset < 0) return 0;
    auto found = texts_.find(file);
    if (found == texts_.end()) found = texts_.emplace(file, engine::FileUtils::shared().readText(file)).first;
    const std::string& text = found->second;
    std::size_t end = std::min(std::size_t(offset), text.size());
    return 1 + int(std::count(text.begin(), text.begin() + std::ptrdiff_t(end), '\n'));
}

std::vector<LintFinding> ContentLinter::check(const std::string& path) {
    std::vector<LintFinding> findings;
    lastWasDescription_ = false;
    std::string text = engine::FileUtils::shared().readText(path);
    // Replaces a text that lineOf may have cached earlier, so that lines are counted in the same
    // text that is parsed below.
    texts_.insert_or_assign(path, text);
    if (text.empty()) {
        findings.push_back({path, 0, "the file is missing, empty or unreadable", ""});
        return findings;
    }
    // Offsets in a document parsed from a copy are offsets in the file.
    pugi::xml_document document;
    pugi::xml_parse_result parsed = document.load_buffer(text.data(), text.size());
    if (!parsed) {
        findings.push_back({path, lineOf(path, long(parsed.offset)),
                            std::string("the file does not parse: ") + parsed.description(), ""});
        return findings;
    }
    pugi::xml_node root = document.document_element();
    std::string_view kind = root.name();
    // Asked before the root's name is looked at, so a file the battle check claims never reaches
    // the branches below.
    if (BattleContentCheck::handles(path, root)) {
        BattleContentCheck::check(
            path, root, [&](long offset) { return lineOf(path, offset); }, findings);
        return findings;
    }
    if (kind == "sounds") {
        checkSounds(path, root, findings);
        return findings;
    }
    if (kind == "action") {
        checkActionFile(path, root, findings);
        return findings;
    }
    if (kind != "node") return findings;
    // Set only on this path; the early returns leave it false, which lets the caller count
    // descriptions apart from other files.
    lastWasDescription_ = true;

    // Lives until the method returns, so the macro scan below still sees whatever the load put in
    // the table. Restoring right after the load would report those macros as undefined.
    MacroSnapshot macros;
    auto handler = LoaderProblems::setHandler([&](const LoaderProblems::Problem& problem) {
        // A problem without a file belongs to the checked one. A problem in another file keeps
        // that file's name and line, and the checked path goes along as the last field to show
        // what led there.
        std::string file = problem.file.empty() ? path : problem.file;
        findings.push_back(
            {file, lineOf(file, long(problem.offset)), problem.message, file == path ? "" : path});
    });
    xmlLoader::load_node(path);
    // Drained while the handler is still in place, so a problem raised as the built objects go
    // away is still collected.
    engine::ReleasePool::current().drain();
    LoaderProblems::setHandler(std::move(handler));

    std::vector<std::pair<std::string, long>> unknown;
    findUnknownMacros(document.document_element(), unknown);
    // A macro used twice on one line is told once; on another line it is told again. The line is
    // that of the element's start, not of the attribute.
    std::set<std::pair<std::string, int>> told;
    for (const auto& [name, offset] : unknown) {
        int line = lineOf(path, offset);
        if (!told.emplace(name, line).second) continue;
        findings.push_back(
            {path, line, "nothing defines the macro ##" + name + "##; it reads as \"" + name + "\"", ""});
    }
    // Brings loader problems and macro findings together in file and line order; being stable, it
    // keeps findings on one line in the order they were found.
    std::stable_sort(findings.begin(), findings.end(), [](const LintFinding& a, const LintFinding& b) {
        return std::tie(a.file, a.line) < std::tie(b.file, b.line);
    });
    return findings;
}
