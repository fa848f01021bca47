/*
 * Holds the player's data as an XML document, with index_ mapping each key to its element. load
 * replaces the document, derives the cached values from it and starts the two server requests.
 * Setters change the document in memory; save writes it out at once, while saveAtFrameEnd leaves
 * that to the main-thread queue. The helpers for levels, bonus items, heroes and achievements are
 * built on the same keyed reads and writes.
 */
#include "app/services/UserData.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>
#include <optional>

#include "app/core/json_text.h"
#include "app/core/logging.h"
#include "app/core/split.h"
#include "app/services/Config.h"
#include "app/services/MainThreadFunc.h"
#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/net/HttpClient.h"
#include "engine/resources/AtomicFile.h"
#include "engine/resources/FileUtils.h"
#include "host/AdMob.h"

namespace {

constexpr const char* kTag = "userdata";
constexpr int kNormal = 1;
constexpr int kHard = 2;

bool isNameStart(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}

// A key becomes an element name, so one that breaks XML's rules would make the saved file
// unreadable. "level_3scores_" passes; "3level" and "a b" do not. Only ASCII letters are accepted.
bool isXmlName(std::string_view key) {
    if (key.empty() || !isNameStart(key.front())) return false;
    return std::all_of(key.begin() + 1, key.end(), [](char c) {
        return isNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.';
    });
}

// Nothing is returned only when the file cannot be opened; an empty file gives an empty string. A
// read error ends the loop as the end of the file does, and the parser then judges the bytes
// gathered so far.
std::optional<std::string> readFile(const std::string& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    std::string bytes;
    char buffer[16384];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        // A signal interrupted the call before any data came, so it is simply repeated.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        bytes.append(buffer, std::size_t(n));
    }
    ::close(fd);
    return bytes;
}

// Only a whole document whose top element is our "root" counts as the store; anything else is
// kept aside. A failed parse leaves what came before the damage in the document, so it is cleared.
bool parseStore(pugi::xml_document& document, const std::string& bytes) {
    if (document.load_buffer(bytes.data(), bytes.size()) &&
        std::strcmp(document.document_element().name(), "root") == 0)
        return true;
    document.reset();
    return false;
}

bool exists(const std::string& path) {
    return ::access(path.c_str(), F_OK) == 0;
}

// 0 or the error of the rename.
int moveFile(const std::string& from, const std::string& to) {
    return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

std::string damagedCopy(const std::string& path, int age) {
    return path + ".bad" + (age == 0 ? std::string() : "." + std::to_string(age));
}

// The damaged file becomes ".bad" and earlier copies move one up (".bad" to ".bad.1", ...), so
// that a second damaged start never loses the first copy; only the oldest beyond the limit goes.
// 0 or the error that kept the file where it is.
int keepAside(const std::string& path) {
    const std::string oldest = damagedCopy(path, UserData::kDamagedCopies - 1);
    if (exists(oldest)) {
        engine::Log::format(kTag, "%d damaged copies are kept; the oldest, %s, is dropped",
                            UserData::kDamagedCopies, oldest.c_str());
        ::unlink(oldest.c_str());
    }
    // Goes from the oldest copy to the newest so that each target name is free. With a limit of 3,
    // ".bad.2" is gone already, ".bad.1" becomes ".bad.2" and then ".bad" becomes ".bad.1".
    for (int age = UserData::kDamagedCopies - 2; age >= 0; --age) {
        const std::string copy = damagedCopy(path, age);
        if (exists(copy)) moveFile(copy, damagedCopy(path, age + 1));
    }
    return moveFile(path, damagedCopy(path, 0));
}

std::string join(const std::vector<std::string>& pieces, std::string_view separator) {
    std::string text;
    for (const std::string& piece : pieces) text += (text.empty() ? "" : std::string(separator)) + piece;
    return text;
}

std::string failure(const char* what, int error) {
    return std::string(what) + " (" + std::strerror(error) + ")";
}

// The XML library may hand over its output in several chunks, so each call appends.
struct StringWriter : pugi::xml_writer {
    void write(const void* data, std::size_t size) override {
        text.append(static_cast<const char*>(data), size);
    }
    std::string text;
};

// The suffix brings its own underscore where the key has one: index 3 gives "level_3scores_" with
// "scores_" and "level_3_hard_scores_" with "_hard_scores_".
std::string levelKey(int index, std::string_view suffix) {
    return "level_" + toStr<int>(index) + std::string(suffix);
}

}  // namespace

void UserData::load() {
    // Server callbacks keep the number they started with, so a reply to a request from before this
    // load is recognised and ignored.
    ++generation_;
    // Changes not saved yet belong to the document being replaced.
    pendingSave_ = false;
    updateRequests_ = 0;
    updateState_ = -1;
    path_ = engine::FileUtils::shared().writablePath() + std::string(kFile);
    openDocument();
    // Everything from here on reads the store, so it must follow openDocument. The stored
    // promotion list is read before a new one is requested, which leaves something to show
    // meanwhile.
    freeUntil_ = strTo<std::int64_t>(get_string("freeUntil", "0"));
    readCrossPromotion();
    checkUpdate();
    requestCrossPromotion();
}

void UserData::openDocument() {
    const std::string temporary = path_ + ".tmp";
    document_.reset();
    std::optional<std::string> main = readFile(path_);
    if (main && parseStore(document_, *main)) {
        indexDocument();
        return;
    }
    std::optional<std::string> spare = readFile(temporary);
    // Parses straight into document_: a usable copy is the store from here on, and an unusable one
    // leaves the document empty.
    const bool spareUsable = spare && parseStore(document_, *spare);
    // A file that exists but cannot even be opened is kept aside too, never overwritten.
    const bool damaged = main || exists(path_);
    std::vector<std::string> steps;
    if (damaged) {
        int error = keepAside(path_);
        steps.push_back(error ? failure("could not be kept aside", error) : "kept aside as .bad");
    }
    // A complete temporary copy is the last save that did not get renamed; it becomes the file
    // now, before the next save starts overwriting the temporary copy. Never over a damaged file
    // that could not be kept aside.
    if (spareUsable) {
        if (exists(path_))
            steps.push_back("read from the temporary copy, which stays beside it");
        else if (int error = moveFile(temporary, path_))
            steps.push_back(failure("read from the temporary copy, which could not take its place", error));
        else if (damaged)
            steps.push_back("restored from the temporary copy");
    } else if (damaged) {
        steps.push_back("the store starts empty");
    }
    if (!steps.empty())
        engine::Log::format(kTag, "%s %s; %s", path_.c_str(), damaged ? "does not read back" : "is missing",
                            join(steps, "; ").c_str());
    // Indexing waits until the document is final, whichever of the two files it came from or if it
    // is empty.
    indexDocument();
}

void UserData::indexDocument() {
    // The index holds handles into document_, so it has to be rebuilt whenever the document is
    // replaced. For a repeated name emplace keeps the first element; later ones stay in the
    // document but are not read.
    index_.clear();
    for (pugi::xml_node element : document_.child("root").children()) {
        if (element.type() == pugi::node_element) index_.emplace(element.name(), element);
    }
}

// An empty store has no top element yet; the first write creates it here.
pugi::xml_node UserData::root() {
    pugi::xml_node node = document_.child("root");
    return node ? node : document_.append_child("root");
}

std::string UserData::get_string(std::string_view key, std::string_view defaultValue) const {
    auto found = index_.find(key);
    if (found != index_.end()) {
        const char* value = found->second.attribute("value").value();
        // An empty value counts as absent, as does a missing attribute. Writing "" therefore makes
        // later reads return their default.
        if (*value) return value;
    }
    return std::string(defaultValue);
}

void UserData::write_string(std::string_view key, std::string_view value) {
    if (!isXmlName(key)) {
        log_once("user data key \"%.*s\" is not an XML name; not stored", int(key.size()), key.data());
        return;
    }
    auto found = index_.find(key);
    pugi::xml_node element;
    if (found != index_.end()) {
        element = found->second;
    } else {
        std::string name(key);
        element = root().append_child(name.c_str());
        // A new element enters the index at once; otherwise the next write of the key would append
        // a second one.
        index_.emplace(std::move(name), element);
    }
    pugi::xml_attribute attribute = element.attribute("value");
    if (!attribute) attribute = element.append_attribute("value");
    // The copy supplies the terminating zero that a view need not have.
    attribute.set_value(std::string(value).c_str());
}

void UserData::remove(std::string_view key) {
    auto found = index_.find(key);
    if (found == index_.end()) return;
    // The element is reached through the index entry, so the entry can only go afterwards.
    found->second.parent().remove_child(found->second);
    index_.erase(found);
}

void UserData::saveAtFrameEnd() {
    pendingSave_ = true;
    // Requests made before the queued callable runs share it, so many changes cost one write.
    if (saveQueued_) return;
    saveQueued_ = true;
    // The queue drains at the start of each frame's scheduler step, so the save follows every
    // change of the frame that asked for it (or of the drain that is running).
    MainThreadFunc::shared().push_back([this] {
        // Cleared before the save so that a later request queues again. If save() or load() ran in
        // between, pendingSave_ is false and nothing is written.
        saveQueued_ = false;
        savePending();
    });
}

bool UserData::savePending() {
    // True also when there was nothing to save.
    return !pendingSave_ || save();
}

bool UserData::save() {
    // The whole document is written below, so this save covers each change made so far, including
    // those still waiting for the frame's end.
    pendingSave_ = false;
    StringWriter output;
    document_.save(output, "\t", pugi::format_default, pugi::encoding_utf8);

    // The fixed ".tmp" name is what the next start looks for when a save did not get renamed.
    const std::string temporary = path_ + ".tmp";
    if (int error = engine::AtomicFile::replace(path_, temporary, output.text,
                                                engine::AtomicFile::Temporary::reuse, writer_)) {
        engine::Log::format(kTag, "cannot save %s, the previous file stays: %s", path_.c_str(),
                            std::strerror(error));
        return false;
    }
    return true;
}

int UserData::level_getCountPassed(int mode) const {
    if (mode == kNormal) return get<int>("level_passed", 0);
    if (mode == kHard) return get<int>("level_hard_passed", 0);
    // Tells an unknown mode apart from a count of 0.
    return -1;
}

void UserData::level_setCountPassed(int count, int mode) {
    if (mode == kNormal) write<int>("level_passed", count);
    if (mode == kHard) write<int>("level_hard_passed", count);
}

int UserData::level_incrementPassed(int mode) {
    if (mode != kNormal && mode != kHard) return -1;
    int count = level_getCountPassed(mode) + 1;
    level_setCountPassed(count, mode);
    return count;
}

void UserData::level_complite(int index, int mode) {
    write_string(levelKey(index, "complite_"), "complite_yes");
    // The count moves on only when the finished level lies at or beyond it, and by one. With 2
    // passed, finishing index 2 gives 3, while replaying index 1 changes nothing.
    if ((mode == kNormal || mode == kHard) && level_getCountPassed(mode) <= index)
        level_incrementPassed(mode);
}

int UserData::level_getScoresByIndex(int index, int mode) const {
    if (mode == kNormal) return get<int>(levelKey(index, "scores_"), 0);
    if (mode == kHard) return get<int>(levelKey(index, "_hard_scores_"), 0);
    return -1;
}

void UserData::level_setScoresByIndex(int index, int stars, int mode) {
    if (mode != kNormal && mode != kHard) return;
    // A worse result never replaces a better one. An equal one goes through and reports the total
    // again.
    if (stars < level_getScoresByIndex(index, mode)) return;
    write<int>(levelKey(index, mode == kNormal ? "scores_" : "_hard_scores_"), stars);
    setStars(mode);
}

// Sums only the levels below the passed count, so a new level's result joins the total only if
// level_complite has counted it before. The sum is 64 bits wide and is clamped to what the sink's
// int can take.
void UserData::setStars(int mode) {
    long long total = 0;
    for (int level = 0, passed = level_getCountPassed(mode); level < passed; ++level)
        total += level_getScoresByIndex(level, mode);
    total = std::clamp<long long>(total, 0, std::numeric_limits<int>::max());
    if (starsSink_) starsSink_(mode == kNormal ? 5 : 13, int(total));
}

int UserData::bonusitem_count(int index) const {
    return get<int>("bonusitem" + toStr<int>(index), 0);
}

void UserData::bonusitem_add(int index, int count) {
    // The wide sum cannot overflow, and the clamp keeps the stock from going below zero: 3 with -5
    // added gives 0.
    long long sum = (long long)bonusitem_count(index) + count;
    write<int>("bonusitem" + toStr<int>(index),
               int(std::clamp<long long>(sum, 0, std::numeric_limits<int>::max())));
}

std::vector<int> UserData::hero_getSelected() const {
    const Config& config = Config::shared();
    const int minimum = config.get<int>("heroesCountSelectMin");
    const int maximum = config.get<int>("heroesCountSelectMax");
    const int known = config.get<int>(kHeroesCountKey);
    // A hero count of zero or less means that no upper limit is known, so only negative ids are
    // refused.
    auto inRange = [known](int id) { return id >= 0 && (known <= 0 || id < known); };

    std::vector<std::string> pieces;
    split(pieces, get_string("hero_current"), ',');
    std::vector<int> heroes;
    for (const std::string& piece : pieces) {
        int id = strTo<int>(piece);
        if (inRange(id))
            heroes.push_back(id);
        else
            log_once("stored hero id %d is not a hero; ignored", id);
    }
    // Filling stops when the ids run out, even below the minimum. The cut comes afterwards, so the
    // maximum wins where the two settings conflict, and it removes from the back.
    for (int next = 0; int(heroes.size()) < minimum && inRange(next); ++next) heroes.push_back(next);
    while (!heroes.empty() && int(heroes.size()) > maximum) heroes.pop_back();
    return heroes;
}

// Repeated ids keep their first place: 2, 0, 2 is stored as "2,0". Observers are told after the
// store has changed, so they read the new selection; writing to disk is left to the caller.
void UserData::hero_writeArray(const std::vector<int>& heroes) {
    std::vector<int> unique;
    std::string text;
    for (int id : heroes) {
        if (std::find(unique.begin(), unique.end(), id) != unique.end()) continue;
        if (!unique.empty()) text += ',';
        text += toStr<int>(id);
        unique.push_back(id);
    }
    write_string("hero_current", text);
    observerHeroes.pushevent();
}

void UserData::hero_select(int id) {
    std::vector<int> heroes = hero_getSelected();
    // Taken out first, so choosing a selected hero again moves it to the end without pushing
    // another one out.
    heroes.erase(std::remove(heroes.begin(), heroes.end(), id), heroes.end());
    // The front is the earliest choice and makes room. With a maximum of 2 and 1, 4 selected,
    // choosing 7 gives 4, 7.
    if (!heroes.empty() && int(heroes.size()) >= Config::shared().get<int>("heroesCountSelectMax"))
        heroes.erase(heroes.begin());
    heroes.push_back(id);
    hero_writeArray(heroes);
}

void UserData::setFreeUntil(int hours) {
    // Counts from the later of now and the present end, so free time adds up. At time 1000 with an
    // end of 4600, one hour gives 8200; with an end already past it gives 4600.
    freeUntil_ = std::max(freeUntil_, getCurrentTime()) + std::int64_t(hours) * 3600;
    write<std::int64_t>("freeUntil", freeUntil_);
    save();
}

std::int64_t UserData::getCurrentTime() {
    return engine::Clock::wallSeconds();
}

void UserData::loadAchievements() {
    // Cleared before reading, so a file that does not parse leaves no achievements instead of the
    // earlier ones.
    achievements_.clear();
    std::string bytes = engine::FileUtils::shared().readText(kAchievementsFile);
    achievementsDocument_.reset();
    if (!achievementsDocument_.load_buffer(bytes.data(), bytes.size())) return;
    for (pugi::xml_node element : achievementsDocument_.document_element().children()) {
        if (element.type() != pugi::node_element) continue;
        Achievement record;
        record.type = element.attribute("type").value();
        record.id = element.attribute("id").value();
        record.value = strTo<int>(element.attribute("value").value());
        record.androidId = element.child("android").attribute("value").value();
        record.iosId = element.child("ios").attribute("value").value();
        // The achievement's id is itself a store key, the one unlockAchievements writes, so the
        // store must be loaded before this runs.
        record.locked = !get<bool>(record.id, false);
        achievements_[record.type].push_back(std::move(record));
    }
}

// Creates the counters from the store, one for each type that has achievements. Until then
// achievementSetValue and achievementCounter find no counter and do nothing. The check catches
// targets which the stored value already meets.
void UserData::loopAchievements() {
    for (const auto& [type, records] : achievements_) {
        counters_[type] = get<int>("ach_" + type, 0);
        checkAchievements(type);
    }
}

void UserData::checkAchievements(std::string_view type) {
    auto counter = counters_.find(type);
    auto records = achievements_.find(type);
    if (counter == counters_.end() || records == achievements_.end()) return;
    for (Achievement& record : records->second) {
        // The target itself is enough: a value of 10 unlocks at a counter of 10. Records unlocked
        // earlier are skipped, so they are not reported twice.
        if (!record.locked || record.value > counter->second) continue;
        record.locked = false;
        unlockAchievements(record.id, record.androidId);
    }
}

void UserData::achievementSetValue(std::string_view type, int value) {
    auto counter = counters_.find(type);
    if (counter == counters_.end()) return;
    // Keeps the highest value seen: 7 followed by 5 stays 7. achievementCounter below adds its
    // delta instead.
    counter->second = std::max<int>(counter->second, value);
    writeCounter(type, counter->second);
    checkAchievements(type);
    saveAtFrameEnd();
}

void UserData::achievementCounter(std::string_view type, int delta) {
    auto counter = counters_.find(type);
    if (counter == counters_.end()) return;
    counter->second += delta;
    writeCounter(type, counter->second);
    checkAchievements(type);
    saveAtFrameEnd();
}

void UserData::writeCounter(std::string_view type, int value) {
    // The key's storage is reused: counters change many times a frame.
    counterKey_.assign("ach_").append(type);
    write<int>(counterKey_, value);
}

void UserData::unlockAchievements(std::string_view id, std::string_view platformId) {
    AdMob::unlockAchievement(std::string(platformId));
    // Changes the document only, so saving is up to the calling method.
    write<bool>(id, true);
}

int UserData::achievementValue(std::string_view type) const {
    auto counter = counters_.find(type);
    return counter == counters_.end() ? 0 : counter->second.get();
}

std::string UserData::packageName() const {
    std::string name = Config::shared().get(kPackageKey);
    return name.empty() ? std::string(AdMob::kPackage) : name;
}

std::string UserData::updateCheckURL() const {
    std::string base = Config::shared().get(kUpdateServerKey);
    // Without a configured server the result is empty, which checkUpdate takes as a sign to send
    // nothing; crossPromotionURL works the same way.
    return base.empty() ? base : base + "/games/" + packageName() + "/u.php";
}

std::string UserData::crossPromotionURL() const {
    std::string base = Config::shared().get(kCrossPromotionServerKey);
    return base.empty() ? base : base + "/crosspromotion/serve_ads.php?";
}

void UserData::checkUpdate() {
    std::string url = updateCheckURL();
    if (url.empty() || updateRequests_ >= kMaxUpdateRequests) return;
    // Counted before sending, so the retries from the callback end at kMaxUpdateRequests. load()
    // starts the count afresh.
    ++updateRequests_;
    engine::HttpClient::shared().post(std::move(url), "v=9&p=a",
                                      [this, generation = generation_](const engine::HttpResponse* response) {
                                          if (generation != generation_) return;
                                          if (!response || response->statusCode != 200) {
                                              checkUpdate();
                                              return;
                                          }
                                          // Only the exact body "false" changes the state; after
                                          // other replies it stays at the -1 that load() set.
                                          if (response->body == "false") updateState_ = 1;
                                      });
}

void UserData::readCrossPromotion() {
    crossPromotion_.SetNull();
    std::string stored = get_string("cpromotion");
    if (stored.empty()) return;
    // A stored copy that does not read would fail again at every start: it goes.
    if (stored.size() > kMaxCrossPromotionBytes || !parseJson(stored, crossPromotion_)) {
        engine::Log::format(kTag, "the stored cross-promotion list does not read; cleared");
        // A failed parse may have left something in the document, so it is set back to null, the
        // value that stands for no list.
        crossPromotion_.SetNull();
        remove("cpromotion");
        save();
    }
}

void UserData::requestCrossPromotion() {
    std::string url = crossPromotionURL();
    if (url.empty()) return;
    // Not retried: the stored copy serves until the next run.
    engine::HttpClient::shared().post(
        std::move(url), "pkg=" + packageName() + "&plt=1",
        [this, generation = generation_](const engine::HttpResponse* response) {
            if (generation != generation_ || !response || response->statusCode != 200) return;
            // The same limit applies when the stored copy is read, so a longer reply would only be
            // thrown away at the next load.
            if (response->body.size() > kMaxCrossPromotionBytes) return;
            // Parsed into a document of its own, so a reply that does not read leaves the present
            // list and its stored copy untouched.
            rapidjson::Document reply;
            if (!parseJson(response->body, reply)) return;
            crossPromotion_.Swap(reply);
            // The text is stored as received, and readCrossPromotion parses it again at the next
            // load.
            write_string("cpromotion", response->body);
            save();
        });
}
