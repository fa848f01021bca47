#include "game/ContentLinter.h"
#include "game/BattleContentCheck.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <set>
#include <tuple>
#include <unordered_map>
#include <utility>

#include <pugixml.hpp>

#include "app/core/IntrusivePtr.h"
#include "app/core/Macros.h"
#include "app/core/ParamCollection.h"
#include "app/services/Config.h"
#include "app/services/Language.h"
#include "battle_ui/BattleAtlases.h"
#include "battle_ui/BattleResources.h"
#include "engine/core/Log.h"
#include "engine/resources/BitmapFont.h"
#include "engine/resources/FileUtils.h"
#include "engine/resources/PropertyList.h"
#include "engine/studio/StudioFile.h"
#include "framework/core/LoadChain.h"
#include "framework/core/LoaderProblems.h"
#include "framework/core/xmlLoader.h"
#include "game/DescriptionGraph.h"
#include "game/element_order.h"

namespace {

// Nodes that "createnode" builds from its own <node> element are built while the description is,
// each a load of its own in the game's chain of loads; nested past its depth they are not built,
// here or in the game.
constexpr int kMaxCreateNesting = LoadChain::kMaxDepth;
// A decoration kind's file under the maps folder.
constexpr std::string_view kDecorationsFolder = "ini/maps/animations/";

// Macros followed from one reference in search of a cycle.
constexpr std::size_t kMaxMacroVisits = 4096;

// The macro table as it was, put back when the check is done.
class MacroSnapshot {
public:
    MacroSnapshot() {
        for (const auto& [name, value] : Macros::table()) saved_.emplace_back(name, value);
    }
    ~MacroSnapshot() {
        Macros::clear();
        for (const auto& [name, value] : saved_) Macros::set(name, value);
    }
    MacroSnapshot(const MacroSnapshot&) = delete;
    MacroSnapshot& operator=(const MacroSnapshot&) = delete;

private:
    std::vector<std::pair<std::string, std::string>> saved_;
};

std::string inQuotes(std::string_view text) {
    return "\"" + std::string(text) + "\"";
}

// The macro names a text refers to, found as the expansion finds them: "##", a name, "##".
std::vector<std::string> macroReferences(std::string_view value) {
    std::vector<std::string> names;
    for (std::size_t from = 0;;) {
        std::size_t open = value.find("##", from);
        if (open == std::string_view::npos) break;
        std::size_t close = value.find("##", open + 2);
        if (close == std::string_view::npos) break;
        std::string_view name = value.substr(open + 2, close - open - 2);
        if (!name.empty() && name.find('#') == std::string_view::npos) names.emplace_back(name);
        from = close + 2;
    }
    return names;
}

// A chain of macros from `start` whose last name repeats an earlier one, as "##a## → ##b## →
// ##a##"; empty when the values reached refer to no macro twice on one path.
std::string macroCycle(const std::string& start) {
    struct Frame {
        std::string name;
        std::vector<std::string> references;
        std::size_t next = 0;
    };
    std::vector<Frame> stack;
    std::set<std::string> open, done;
    auto enter = [&](const std::string& name) {
        if (const std::string* value = Macros::table().find(name)) {
            stack.push_back({name, macroReferences(*value)});
            open.insert(name);
        }
    };
    enter(start);
    for (std::size_t visits = 0; !stack.empty() && visits < kMaxMacroVisits;) {
        Frame& top = stack.back();
        if (top.next == top.references.size()) {
            open.erase(top.name);
            done.insert(top.name);
            stack.pop_back();
            continue;
        }
        std::string next = top.references[top.next++];
        if (open.count(next)) {
            std::string chain;
            auto from =
                std::find_if(stack.begin(), stack.end(), [&](const Frame& f) { return f.name == next; });
            for (auto it = from; it != stack.end(); ++it) chain += "##" + it->name + "## → ";
            return chain + "##" + next + "##";
        }
        if (done.count(next)) continue;
        ++visits;
        enter(next);
    }
    return "";
}

// By the first bytes: what the game's player decodes (MPEG audio, with or without an ID3 tag,
// Ogg, FLAC, WAVE).
bool looksLikeAudio(const std::vector<std::uint8_t>& bytes) {
    auto has = [&](std::string_view magic, std::size_t at) {
        if (bytes.size() < at + magic.size()) return false;
        for (std::size_t i = 0; i < magic.size(); ++i)
            if (bytes[at + i] != std::uint8_t(magic[i])) return false;
        return true;
    };
    if (has("ID3", 0) || has("OggS", 0) || has("fLaC", 0) || (has("RIFF", 0) && has("WAVE", 8))) return true;
    if (bytes.size() < 4 || bytes[0] != 0xFF || (bytes[1] & 0xE0) != 0xE0) return false;
    // A frame header whose version, layer, bit rate and sample rate all exist.
    int version = (bytes[1] >> 3) & 3, layer = (bytes[1] >> 1) & 3;
    int bitRate = bytes[2] >> 4, sampleRate = (bytes[2] >> 2) & 3;
    return version != 1 && layer != 0 && bitRate != 15 && sampleRate != 3;
}

bool isFolder(const std::string& path) {
    std::filesystem::path place(path);
    if (place.is_relative())
        place = std::filesystem::path(engine::FileUtils::shared().resourceRoot()) / place;
    std::error_code error;
    return std::filesystem::is_directory(place, error);
}

// The element of an editor scene file that a complaint is about. The reader's lines quote the
// element's name as <name> and its attribute names and values in double quotes, and come in
// document order: the n-th line of one text is about the n-th element holding what it quotes.
// Of those candidates, one per quoted text, the one that holds the most of them is taken.
// Indexed once, so a file with a complaint on every element costs no more than its size.
class Mentions {
public:
    explicit Mentions(pugi::xml_node root) {
        for (pugi::xml_node element = root; element; element = nextElement(element, root)) {
            std::size_t index = elements_.size();
            elements_.push_back(element);
            holding("<" + std::string(element.name()), index);
            for (pugi::xml_attribute attribute : element.attributes()) {
                holding(attribute.name(), index);
                holding(attribute.value(), index);
            }
        }
    }

    // -1 when no element holds any of the quoted texts.
    long offsetOf(const std::string& message) {
        std::size_t repeat = repeats_[message]++;
        std::vector<std::string> tokens = tokensOf(message);
        long best = -1;
        std::size_t bestIndex = 0;
        int bestScore = 0;
        for (const std::string& token : tokens) {
            auto found = holders_.find(token);
            if (found == holders_.end()) continue;
            const std::vector<std::size_t>& holders = found->second;
            std::size_t index = holders[std::min(repeat, holders.size() - 1)];
            int score = scoreOf(elements_[index], tokens);
            if (score > bestScore || (score == bestScore && index < bestIndex)) {
                bestScore = score;
                bestIndex = index;
                best = long(elements_[index].offset_debug());
            }
        }
        return best;
    }

private:
    // Quoted texts as they are, element names as "<name".
    static std::vector<std::string> tokensOf(std::string_view message) {
        std::vector<std::string> tokens;
        for (std::size_t at = 0; at < message.size(); ++at) {
            char open = message[at];
            if (open != '"' && open != '<') continue;
            std::size_t close = message.find(open == '"' ? '"' : '>', at + 1);
            if (close == std::string_view::npos) break;
            std::string_view inside = message.substr(at + 1, close - at - 1);
            if (open == '<')
                tokens.push_back("<" + std::string(inside.substr(0, inside.find(' '))));
            else
                tokens.emplace_back(inside);
            if (open == '"') at = close;
        }
        return tokens;
    }

    static int scoreOf(pugi::xml_node element, const std::vector<std::string>& tokens) {
        int score = 0;
        for (const std::string& token : tokens) {
            bool held = token == "<" + std::string(element.name());
            for (pugi::xml_attribute attribute = element.first_attribute(); attribute && !held;
                 attribute = attribute.next_attribute())
                held = token == attribute.name() || token == attribute.value();
            score += held;
        }
        return score;
    }

    void holding(std::string token, std::size_t index) {
        std::vector<std::size_t>& holders = holders_[std::move(token)];
        if (holders.empty() || holders.back() != index) holders.push_back(index);
    }

    std::vector<pugi::xml_node> elements_;
    std::unordered_map<std::string, std::vector<std::size_t>> holders_;
    std::unordered_map<std::string, std::size_t> repeats_;
};

}  // namespace

std::vector<std::string> ContentLinter::contentFiles() {
    std::vector<std::string> files;
    std::filesystem::path root(engine::FileUtils::shared().resourceRoot());
    std::error_code error;
    for (std::filesystem::recursive_directory_iterator it(root, error), end; !error && it != end;
         it.increment(error)) {
        std::string name = it->path().lexically_relative(root).generic_string();
        std::string extension = it->path().extension().string();
        bool inIni = name.starts_with("ini/");
        if (it->is_regular_file(error) && ((inIni && extension == ".xml") || extension == ".csb"))
            files.push_back(name);
    }
    // Whatever is there by these names: a folder or an empty file is a fault too.
    if (std::error_code none; std::filesystem::exists(root / Config::kFile, none) &&
                              std::find(files.begin(), files.end(), Config::kFile) == files.end())
        files.emplace_back(Config::kFile);
    files.emplace_back(Language::kList);
    std::sort(files.begin(), files.end());
    return files;
}

std::string ContentLinter::describe(const LintFinding& finding) {
    std::string place = finding.line > 0 ? finding.file + ":" + std::to_string(finding.line) : finding.file;
    std::string via = finding.via.empty() ? "" : " (loaded by " + finding.via + ")";
    return place + ": " + finding.message + via;
}

void ContentLinter::add(std::vector<LintFinding>& findings, const std::string& file, long offset,
                        std::string message, const std::string& via) {
    findings.push_back({file, lineOf(file, offset), std::move(message), via});
}

// Every entry names a sound file through macros; the game plays nothing, silently, for a file
// that is not there or holds no audio it decodes.
void ContentLinter::checkSounds(const std::string& path, pugi::xml_node root,
                                std::vector<LintFinding>& findings) {
    engine::FileUtils& files = engine::FileUtils::shared();
    for (pugi::xml_node entry : root.children()) {
        if (entry.type() != pugi::node_element) continue;
        std::string file = Macros::parse(entry.attribute("value").value());
        std::string sound = "the sound " + std::string(entry.name()) + " names " + inQuotes(file);
        if (file.empty()) continue;
        if (!files.exists(file))
            add(findings, path, long(entry.offset_debug()), sound + ", which is missing");
        else if (!looksLikeAudio(files.readBytes(file)))
            add(findings, path, long(entry.offset_debug()), sound + ", which is not audio");
    }
}

// An action file holds one action in its root's value attribute.
void ContentLinter::checkActionFile(const std::string& path, pugi::xml_node root,
                                    std::vector<LintFinding>& findings) {
    int line = lineOf(path, long(root.offset_debug()));
    auto handler = LoaderProblems::setHandler([&](const LoaderProblems::Problem& problem) {
        findings.push_back({path, line, problem.message, ""});
    });
    bool parsed = bool(xmlLoader::load_action_from_file(path));
    LoaderProblems::setHandler(std::move(handler));
    if (!parsed) findings.push_back({path, line, "the action does not parse", ""});
}

// Each child of "languages" declares a language by its first attribute, identifier = pack file;
// the game shows bare keys for a language whose pack it cannot read.
void ContentLinter::checkLanguages(const std::string& path, pugi::xml_node root,
                                   std::vector<LintFinding>& findings) {
    pugi::xml_node languages = root.child("languages");
    if (!languages) {
        add(findings, path, long(root.offset_debug()), "no <languages> element lists the languages");
        return;
    }
    std::set<std::string> listed;
    for (pugi::xml_node entry : languages.children()) {
        if (entry.type() != pugi::node_element) continue;
        long offset = long(entry.offset_debug());
        pugi::xml_attribute declaration = entry.first_attribute();
        if (!declaration) {
            add(findings, path, offset,
                "the entry <" + std::string(entry.name()) +
                    "> names no language; it needs an attribute such as en=\"lang/en/strings.plist\"");
            continue;
        }
        listed.insert(declaration.name());
        std::string pack =
            "the language pack " + inQuotes(declaration.value()) + " of " + inQuotes(declaration.name());
        if (!engine::FileUtils::shared().exists(declaration.value())) {
            add(findings, path, offset, pack + " is missing");
            continue;
        }
        engine::PlistValue texts = engine::PropertyList::load(declaration.value());
        if (!texts.isDict())
            add(findings, path, offset, pack + " is not a property list of texts");
        else if (texts.entries().empty())
            add(findings, path, offset, pack + " is empty");
    }
    if (listed.empty()) add(findings, path, long(languages.offset_debug()), "no language is listed");
    bool named = false;
    for (const char* choice : {"default", "forced"}) {
        std::string_view id = languages.attribute(choice).value();
        named = named || !id.empty();
        if (!id.empty() && !listed.count(std::string(id)))
            add(findings, path, long(languages.offset_debug()),
                std::string(choice) + " names the language " + inQuotes(id) + ", which is not listed");
    }
    if (!named)
        add(findings, path, long(languages.offset_debug()),
            "neither default nor forced names a language, so the game shows texts as their keys");
}

// The editor-file reader logs what it skips, naming the file; those lines are the findings.
void ContentLinter::checkStudioFile(const std::string& path, const std::string& text, pugi::xml_node root,
                                    std::vector<LintFinding>& findings) {
    std::vector<std::string> complaints;
    engine::Log::Sink previous = engine::Log::setSink([&](std::string_view tag, std::string_view line) {
        if (tag == "Studio") complaints.emplace_back(line);
    });
    if (IntrusivePtr<engine::StudioFile> file = engine::StudioFile::parse(text, path)) file->createNode();
    engine::Log::setSink(std::move(previous));
    std::string prefix = path + ": ";
    Mentions mentions(root);
    for (std::string& complaint : complaints) {
        if (complaint.starts_with(prefix)) complaint.erase(0, prefix.size());
        add(findings, path, mentions.offsetOf(complaint), complaint);
    }
}

// A description the game could not finish is not built; its reason is the failure.
bool ContentLinter::checkReferences(const std::string& path, std::vector<LintFinding>& findings) {
    bool buildable = true;
    for (const DescriptionGraph::Fault& fault : DescriptionGraph().check(path)) {
        add(findings, fault.file, fault.offset, fault.message, fault.file == path ? "" : path);
        if (fault.stopsBuild && buildable) {
            buildable = false;
            lastFailure_ = describe(findings.back());
        }
    }
    return buildable;
}

// Child lists nest within the loader's limit, and so do the nodes that event lists build with
// "createnode" while the description is built (each of those starts a load of its own).
void ContentLinter::checkNesting(const std::string& path, pugi::xml_node root,
                                 std::vector<LintFinding>& findings, bool& buildable) {
    struct Open {
        pugi::xml_node element;
        int lists;
        int creates;
    };
    std::vector<Open> stack{{root, 0, 0}};
    bool toldLists = false;
    while (!stack.empty()) {
        Open open = stack.back();
        stack.pop_back();
        std::string_view name = open.element.name();
        int lists = open.lists + (name == "children" || name == "items" || name == "children_nonscissor");
        int creates = open.creates + (name == "createnode");
        long offset = long(open.element.offset_debug());
        if (lists > xmlLoader::kMaxTreeDepth && !toldLists) {
            toldLists = true;
            add(findings, path, offset,
                "children nest deeper than " + std::to_string(xmlLoader::kMaxTreeDepth) +
                    " levels here; the game skips the deeper ones");
        }
        if (creates > kMaxCreateNesting) {
            add(findings, path, offset,
                "nodes that \"createnode\" builds nest deeper than " + std::to_string(kMaxCreateNesting) +
                    " inside each other here; it is not built here");
            if (buildable) lastFailure_ = describe(findings.back());
            buildable = false;
            return;
        }
        for (pugi::xml_node child = open.element.last_child(); child; child = child.previous_sibling())
            if (child.type() == pugi::node_element) stack.push_back({child, lists, creates});
    }
}

// Macro references are checked with the macros the build defined; fonts with their macros
// expanded.
void ContentLinter::checkMacrosAndFonts(const std::string& path, pugi::xml_node root,
                                        std::vector<LintFinding>& findings) {
    std::set<std::pair<std::string, int>> told;
    std::map<std::string, std::string> cycles;
    auto tell = [&](long offset, const std::string& subject, std::string message) {
        int line = lineOf(path, offset);
        if (told.emplace(subject, line).second) findings.push_back({path, line, std::move(message), ""});
    };
    for (pugi::xml_node element = root; element; element = nextElement(element, root)) {
        long offset = long(element.offset_debug());
        for (pugi::xml_attribute attribute : element.attributes()) {
            for (const std::string& name : macroReferences(attribute.value())) {
                if (!Macros::table().isExist(name) && !BattleContentCheck::isRunTimeMacro(name)) {
                    tell(offset, name,
                         "nothing defines the macro ##" + name + "##; it reads as " + inQuotes(name));
                    continue;
                }
                auto cycle = cycles.find(name);
                if (cycle == cycles.end()) cycle = cycles.emplace(name, macroCycle(name)).first;
                if (!cycle->second.empty())
                    tell(offset, name,
                         "the macro ##" + name + "## refers to itself (" + cycle->second +
                             "); the game reads the repeated one as its bare name");
            }
            if (std::string_view(attribute.name()) != "font") continue;
            std::string font = Macros::parse(attribute.value());
            if (font.find(".fnt") != std::string::npos && !engine::BitmapFont::load(font))
                tell(offset, font, "the bitmap font " + inQuotes(font) + " does not load");
        }
    }
}

void ContentLinter::checkDescription(const std::string& path, pugi::xml_node root,
                                     std::vector<LintFinding>& findings) {
    lastWasDescription_ = true;
    MacroSnapshot macros;
    // The description's own macros first: the battle-wide samples leave defined macros alone.
    for (const auto& [name, value] : BattleResources::macrosFor(path)) Macros::set(name, value);
    BattleContentCheck::defineRunTimeMacros();
    bool buildable = checkReferences(path, findings);
    checkNesting(path, root, findings, buildable);
    if (!buildable) return;

    auto handler = LoaderProblems::setHandler([&](const LoaderProblems::Problem& problem) {
        std::string file = problem.file.empty() ? path : problem.file;
        findings.push_back(
            {file, lineOf(file, long(problem.offset)), problem.message, file == path ? "" : path});
    });
    bool built = bool(xmlLoader::load_node(path));
    LoaderProblems::setHandler(std::move(handler));
    lastFailure_ = built ? "" : failureOf(findings, path, long(root.offset_debug()));
    checkMacrosAndFonts(path, root, findings);
}

// A decoration's picture is the first child of its file's root, built as the battle builds it.
void ContentLinter::checkDecoration(const std::string& path, pugi::xml_node root,
                                    std::vector<LintFinding>& findings) {
    pugi::xml_node picture = root.first_child();
    while (picture && picture.type() != pugi::node_element) picture = picture.next_sibling();
    if (!picture) {
        add(findings, path, long(root.offset_debug()), "the decoration has no element for its picture");
        return;
    }
    MacroSnapshot macros;
    auto handler = LoaderProblems::setHandler([&](const LoaderProblems::Problem& problem) {
        std::string file = problem.file.empty() ? path : problem.file;
        findings.push_back(
            {file, lineOf(file, long(problem.offset)), problem.message, file == path ? "" : path});
    });
    xmlLoader::load_node(picture, "spriteext");
    LoaderProblems::setHandler(std::move(handler));
}

// The fault at the root element says why nothing was built; else the first fault met.
std::string ContentLinter::failureOf(const std::vector<LintFinding>& findings, const std::string& path,
                                     long rootOffset) {
    int rootLine = lineOf(path, rootOffset);
    for (const LintFinding& finding : findings)
        if (finding.file == path && finding.line == rootLine) return describe(finding);
    if (!findings.empty()) return describe(findings.front());
    return "the loader made no node of its root element";
}

void ContentLinter::remember(const std::string& file, const std::string& text) {
    std::vector<std::size_t>& newlines = newlines_[file];
    newlines.clear();
    for (std::size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + 1))
        newlines.push_back(at);
}

int ContentLinter::lineOf(const std::string& file, long offset) {
    if (offset < 0) return 0;
    auto found = newlines_.find(file);
    if (found == newlines_.end()) {
        remember(file, engine::FileUtils::shared().readText(file));
        found = newlines_.find(file);
    }
    const std::vector<std::size_t>& newlines = found->second;
    return 1 +
           int(std::lower_bound(newlines.begin(), newlines.end(), std::size_t(offset)) - newlines.begin());
}

std::vector<LintFinding> ContentLinter::check(const std::string& path) {
    std::vector<LintFinding> findings;
    // Battle descriptions name frames of the atlases a battle loads before it builds them.
    if (!battleAtlasesLoaded_) {
        loadBattleAtlases();
        battleAtlasesLoaded_ = true;
    }
    lastWasDescription_ = false;
    // The game reads a configuration it cannot use as no configuration at all.
    std::string fallback = path == Config::kFile ? "; the game uses its default configuration" : "";
    if (isFolder(path)) {
        lastFailure_ = "it is a folder, not a file";
        findings.push_back({path, 0, lastFailure_ + fallback, ""});
        return findings;
    }
    std::string text = engine::FileUtils::shared().readText(path);
    remember(path, text);
    if (text.empty()) {
        lastFailure_ = "the file is missing, empty or unreadable";
        findings.push_back({path, 0, lastFailure_ + fallback, ""});
        return findings;
    }
    // Offsets in a document parsed from a copy are offsets in the file.
    pugi::xml_document document;
    pugi::xml_parse_result parsed = document.load_buffer(text.data(), text.size());
    if (!parsed) {
        add(findings, path, long(parsed.offset),
            std::string("the file does not parse: ") + parsed.description());
        lastFailure_ = describe(findings.back());
        findings.back().message += fallback;
        return findings;
    }
    pugi::xml_node root = document.document_element();
    std::string_view kind = root.name();
    lastFailure_ = "its root element is <" + std::string(kind) + ">, not a scene description's <node>";
    if (BattleContentCheck::handles(path, root))
        BattleContentCheck::check(
            path, root, [&](long offset) { return lineOf(path, offset); }, findings);
    else if (path.ends_with(".csb"))
        checkStudioFile(path, text, root, findings);
    else if (kind == "sounds")
        checkSounds(path, root, findings);
    else if (kind == "action")
        checkActionFile(path, root, findings);
    else if (path == Language::kList || root.child("languages"))
        checkLanguages(path, root, findings);
    else if (path.starts_with(kDecorationsFolder))
        checkDecoration(path, root, findings);
    else if (kind == "node")
        checkDescription(path, root, findings);
    std::stable_sort(findings.begin(), findings.end(), [](const LintFinding& a, const LintFinding& b) {
        return std::tie(a.file, a.line) < std::tie(b.file, b.line);
    });
    return findings;
}
