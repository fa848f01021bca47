#pragma once

#include <map>
#include <string>
#include <vector>

#include <pugixml.hpp>

// What is wrong in one place of the content.
struct LintFinding {
    // A path in the content, such as "ini/dialogs/cards.xml".
    std::string file;
    // 0 when the place is not known.
    int line = 0;
    std::string message;
    // The description being checked when the finding is in another file that it loads.
    std::string via;
};

// Checks content files the way the game reads them. A scene description (a file whose root
// element is "node") is built as the game builds it, and every fault the loader meets and passes
// over is a finding: an unknown type, a property no handler takes, a missing image, template or
// file, an action that does not parse, an element no handler reads. So is what the game refuses
// or cannot finish: templates that lead back to themselves or nest too deep, a description that
// creates itself, children or "createnode" nodes nested past the loader's limits, a macro that
// refers to itself, a bitmap font that does not load, and a reference to a macro that nothing
// defines, which the game quietly reads as the macro's bare name. A description whose build
// would not end in reasonable time is reported and not built. Each description is checked on its
// own: it sees the macros defined before the check (the configuration's) and its own, not those
// of another description checked earlier.
//
// Other files: a sound table ("sounds") must name audio files that exist, an action file
// ("action") must hold an action that parses, the language list must name packs that exist and
// hold texts, the configuration must be a readable file, and an editor scene file (".csb") is
// built as the game builds it, its complaints placed on their lines. Anything else is only
// parsed. No input makes the check recurse without a limit.
//
// Needs the game's environment (search paths, configuration macros, registered types, atlases),
// as the launch sequence prepares it; the atlases a battle loads it loads itself, and each battle
// description is built with the temporary macros the battle sets around it. The linter runs it over the
// content, the watching preview over the file it shows. What a build leaves in the release pool is the
// caller's to drain. Main thread only.
class ContentLinter {
public:
    // Every ".xml" file in the content root's "ini" folder and below, every editor scene file,
    // the language list and the configuration (when there is anything of that name), as content
    // paths, sorted.
    static std::vector<std::string> contentFiles();
    // "file:line: message (loaded by …)", as the linter prints it.
    static std::string describe(const LintFinding& finding);

    std::vector<LintFinding> check(const std::string& path);
    // Whether the last file checked was a scene description rather than another kind of file.
    bool lastWasDescription() const { return lastWasDescription_; }
    // Why the last file checked gave no node when built as a scene description; empty when it
    // gave one.
    const std::string& lastFailure() const { return lastFailure_; }

private:
    void remember(const std::string& file, const std::string& text);
    int lineOf(const std::string& file, long offset);
    void add(std::vector<LintFinding>& findings, const std::string& file, long offset, std::string message,
             const std::string& via = "");
    std::string failureOf(const std::vector<LintFinding>& findings, const std::string& path, long rootOffset);
    void checkDescription(const std::string& path, pugi::xml_node root, std::vector<LintFinding>& findings);
    void checkDecoration(const std::string& path, pugi::xml_node root, std::vector<LintFinding>& findings);
    bool checkReferences(const std::string& path, std::vector<LintFinding>& findings);
    void checkNesting(const std::string& path, pugi::xml_node root, std::vector<LintFinding>& findings,
                      bool& buildable);
    void checkMacrosAndFonts(const std::string& path, pugi::xml_node root,
                             std::vector<LintFinding>& findings);
    void checkSounds(const std::string& path, pugi::xml_node root, std::vector<LintFinding>& findings);
    void checkActionFile(const std::string& path, pugi::xml_node root, std::vector<LintFinding>& findings);
    void checkLanguages(const std::string& path, pugi::xml_node root, std::vector<LintFinding>& findings);
    void checkStudioFile(const std::string& path, const std::string& text, pugi::xml_node root,
                         std::vector<LintFinding>& findings);

    std::map<std::string, std::vector<std::size_t>> newlines_;  // where each file's lines end
    bool lastWasDescription_ = false;
    bool battleAtlasesLoaded_ = false;
    std::string lastFailure_;
};
