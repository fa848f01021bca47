#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <rapidjson/document.h>
#include <pugixml.hpp>

#include "app/core/DeInt.h"
#include "app/core/ObServer.h"
#include "app/core/Singlton.h"
#include "app/core/conversions.h"
#include "engine/resources/AtomicFile.h"

// The player's progress and settings: a flat key-value store in "xmlfile_pugi.xml" in the writable
// folder (root "root", one element per key, the value in its attribute "value"), read once at
// creation and written back only by save(). It also runs the start-up update check and the
// cross-promotion download. Main thread only.
//
// Saving never rewrites the file in place: the document goes to "xmlfile_pugi.xml.tmp", is synced
// to disk and renamed over the file, so a crash or a full disk leaves the previous complete file.
// A file that does not read back at start is kept aside as ".bad" before anything can overwrite it
// (earlier copies move on to ".bad.1", ...), and a complete ".tmp" takes its place when there is one.
class UserData : public Singlton<UserData> {
public:
    static constexpr std::string_view kFile = "xmlfile_pugi.xml";
    // Damaged files kept: ".bad" (the latest), ".bad.1", ... ".bad.<kDamagedCopies - 1>".
    static constexpr int kDamagedCopies = 5;
    static constexpr std::string_view kAchievementsFile = "ini/achievements.xml";
    // Configuration keys. The base addresses carry their scheme ("https://host"); without one the
    // request is not sent. The package identifier defaults to the host's package.
    static constexpr std::string_view kUpdateServerKey = "updateServerURL";
    static constexpr std::string_view kCrossPromotionServerKey = "crossPromotionServerURL";
    static constexpr std::string_view kPackageKey = "packageName";
    // The number of heroes; stored hero ids outside 0 .. count - 1 are ignored. 0 or absent: only
    // negative ids are.
    static constexpr std::string_view kHeroesCountKey = "heroesCount";
    static constexpr int kMaxUpdateRequests = 6;
    // Cross-promotion documents are short lists; anything longer is refused unread.
    static constexpr std::size_t kMaxCrossPromotionBytes = 256 * 1024;

    struct Achievement {
        std::string type;
        int value = -1;
        bool locked = true;
        std::string id;
        std::string androidId;
        std::string iosId;
    };

    // The creation steps: reads the file of the current writable folder (recovering as described
    // above), the free-time expiry and the stored cross-promotion document, then starts the update
    // check and the cross-promotion request. Calling it again starts over as the next run would,
    // request counters included; replies to requests of an earlier call are dropped.
    void load();

    // An absent element, an absent attribute and an empty value all give the default.
    std::string get_string(std::string_view key, std::string_view defaultValue = "") const;
    // Keys must be XML names (a letter or "_", then letters, digits, "_", "-" or "."); any other
    // key is refused and logged once, so that the file always reads back.
    void write_string(std::string_view key, std::string_view value);
    void remove(std::string_view key);
    // False (and logged) when the file could not be replaced; the previous file is then unchanged.
    // Covers any batched save that is due.
    bool save();
    // For changes that come many to a frame (achievement counters): one save at the end of the
    // frame, however many changes asked for it. The director must be running frames.
    void saveAtFrameEnd();
    // A batched save that is due runs now (going to the background); true when none was due or it
    // succeeded.
    bool savePending();
    bool hasPendingSave() const { return pendingSave_; }

    template <class T>
    T get(std::string_view key, const T& defaultValue = T()) const {
        return strTo<T>(get_string(key, toStr<T>(defaultValue)));
    }
    template <class T>
    void write(std::string_view key, const T& value) {
        write_string(key, toStr<T>(value));
    }

    // Modes: 1 normal, 2 hard. Other modes read -1 and change nothing.
    int level_getCountPassed(int mode) const;
    void level_setCountPassed(int count, int mode);
    int level_incrementPassed(int mode);
    void level_complite(int index, int mode);
    int level_getScoresByIndex(int index, int mode) const;
    // Only a better or equal result is kept; then the star total of the passed levels goes to the
    // stars sink.
    void level_setScoresByIndex(int index, int stars, int mode);
    // Receives the money kind (5 normal, 13 hard) and the new star total; installed by the score
    // counters.
    void setStarsSink(std::function<void(int moneyKind, int total)> sink) { starsSink_ = std::move(sink); }

    int bonusitem_count(int index) const;
    void bonusitem_add(int index, int count);

    std::vector<int> hero_getSelected() const;
    void hero_writeArray(const std::vector<int>& heroes);
    void hero_select(int id);
    int heroSlot() const { return heroSlot_; }
    void setHeroSlot(int slot) { heroSlot_ = slot; }
    ObServer<UserData, std::function<void()>> observerHeroes;

    bool isFree() const { return freeUntil_ >= getCurrentTime(); }
    // Extends the free time from now or from its end, whichever is later, and saves.
    void setFreeUntil(int hours);
    std::int64_t freeUntil() const { return freeUntil_; }
    // engine::Clock's wall seconds, so that tests can move it.
    static std::int64_t getCurrentTime();

    std::string tutorialStep() const { return get_string("tutorial_step"); }

    // Reads the definitions again (earlier records are dropped); counters are kept.
    void loadAchievements();
    void loopAchievements();
    void checkAchievements(std::string_view type);
    // Both only for a type whose counter loopAchievements has read; they save at the end of the
    // frame (saveAtFrameEnd), as the battle counts many a frame.
    void achievementSetValue(std::string_view type, int value);
    void achievementCounter(std::string_view type, int delta);
    void unlockAchievements(std::string_view id, std::string_view platformId);
    // 0 for a type without a counter.
    int achievementValue(std::string_view type) const;
    const std::map<std::string, std::vector<Achievement>, std::less<>>& achievements() const {
        return achievements_;
    }

    // At most kMaxUpdateRequests per run, each failure retried at once.
    void checkUpdate();
    // -1 unknown, 1 the build is outdated, 2 the world map has shown the update prompt.
    int updateState() const { return updateState_; }
    void setUpdateState(int state) { updateState_ = state; }
    // Empty when the base address is not configured.
    std::string updateCheckURL() const;
    std::string crossPromotionURL() const;
    // Null until a stored or downloaded list has been read.
    const rapidjson::Document& crossPromotion() const { return crossPromotion_; }

    // Replaces the write of the temporary file, so that tests can fail it part way; empty restores
    // the plain write. Returns whether every byte was written.
    using Writer = engine::AtomicFile::Writer;
    void setWriter(Writer writer) { writer_ = std::move(writer); }

protected:
    void onCreate() override { load(); }

private:
    struct KeyHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view key) const { return std::hash<std::string_view>()(key); }
    };

    void openDocument();
    void indexDocument();
    pugi::xml_node root();
    void readCrossPromotion();
    void requestCrossPromotion();
    std::string packageName() const;
    void setStars(int mode);
    void writeCounter(std::string_view type, int value);

    pugi::xml_document document_;
    std::unordered_map<std::string, pugi::xml_node, KeyHash, std::equal_to<>> index_;
    std::string path_;
    Writer writer_;

    std::int64_t freeUntil_ = 0;
    int updateState_ = -1;
    int heroSlot_ = -1;
    int updateRequests_ = 0;
    // Tells replies of requests sent before the latest load() apart.
    int generation_ = 0;
    bool pendingSave_ = false;
    bool saveQueued_ = false;
    rapidjson::Document crossPromotion_;
    std::function<void(int, int)> starsSink_;

    pugi::xml_document achievementsDocument_;
    std::map<std::string, std::vector<Achievement>, std::less<>> achievements_;
    std::map<std::string, DeInt, std::less<>> counters_;
    std::string counterKey_;
};
