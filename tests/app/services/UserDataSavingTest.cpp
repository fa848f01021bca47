/*
 * Checks that the user data file survives kills, failed writes and damage. Saving writes a
 * temporary copy that then takes the file's place; loading falls back to a complete copy and puts
 * an unreadable file aside as ".bad". The tests bring the folder into one of these in-between
 * conditions, call restart() and look at which state the store reads. Whatever would harm the test
 * process itself, such as a kill, a file-size limit or giving up root, happens in a forked Child.
 */
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <thread>

#include <pugixml.hpp>

#include "engine/core/Log.h"
#include "support/LogCapture.h"
#include "tests/support/UserDataFixture.h"

namespace {

constexpr int kKeys = 300;

std::string key(int i) {
    return "progress_" + std::to_string(i);
}

// One complete state: every key and the counter hold the same number.
void writeState(UserData& store, int state) {
    for (int i = 0; i < kKeys; ++i) store.write<int>(key(i), state);
    store.write<int>("state", state);
}

// The state the store read, or -1 when it is not one complete state.
int readState(const UserData& store) {
    // Missing entries read as 0, so an empty store counts as the complete state 0. With the
    // counter at 3 and progress_7 missing, 0 differs from 3 and the result is -1.
    int state = store.get<int>("state", 0);
    for (int i = 0; i < kKeys; ++i)
        if (store.get<int>(key(i), 0) != state) return -1;
    return state;
}

bool exists(const std::string& path) {
    return ::access(path.c_str(), F_OK) == 0;
}

std::string bytesOf(const std::string& path) {
    return engine::FileUtils::shared().readText(path);
}

// A forked copy of this process running `body`; killed and reaped at the latest on destruction,
// so that a failed assertion never leaves it behind.
class Child {
public:
    template <class Body>
    explicit Child(Body body) : pid_(::fork()) {
        // Only the child enters here, and it ends with _exit, so it neither returns into the test
        // that forked it nor runs the parent's exit handlers and destructors. After a failed fork
        // pid_ is -1 and started() is false.
        if (pid_ == 0) {
            body();
            ::_exit(0);
        }
    }
    ~Child() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGKILL);
        wait();
    }
    bool started() const { return pid_ > 0; }
    void kill() { ::kill(pid_, SIGKILL); }
    // The wait status.
    int wait() {
        int status = 0;
        // Once the child is reaped its id may be given to another process. Setting pid_ to -1
        // keeps the destructor from signalling that one, and a further wait() returns 0.
        if (pid_ > 0 && ::waitpid(pid_, &status, 0) == pid_) pid_ = -1;
        return status;
    }

private:
    pid_t pid_;
};

}  // namespace

// A child saves ever newer states until it is killed at a random moment; whatever the moment,
// the next start reads one complete state, never an older one than before.
TEST_F(UserDataTest, AKillDuringSavesAlwaysLeavesACompleteState) {
    // The seed is fixed, so the delays are the same in each run, though where in a save the kill
    // lands still varies with scheduling.
    std::mt19937 random(7);
    std::uniform_int_distribution<int> delay(0, 4000);
    int last = 0;
    int kills = 0;
    for (int round = 0; round < 200; ++round) {
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        Child child([&ready] {
            ::close(ready[0]);
            UserData& store = UserData::shared();
            store.load();
            // The child carries on from the state on disk, so the numbers keep rising from round
            // to round.
            int state = readState(store);
            // The byte tells the parent that loading is over, so the random delay is spent on
            // saves and not on starting up.
            if (::write(ready[1], "r", 1) != 1) ::_exit(2);
            for (;;) {
                writeState(store, ++state);
                if (!store.save()) ::_exit(3);
            }
        });
        ASSERT_TRUE(child.started());
        ::close(ready[1]);
        char signal = 0;
        // The parent has closed its own writing end, so if the child dies early this read returns
        // 0 instead of blocking for ever.
        ASSERT_EQ(::read(ready[0], &signal, 1), 1);
        ::close(ready[0]);
        std::this_thread::sleep_for(std::chrono::microseconds(delay(random)));
        child.kill();
        int status = child.wait();
        // Only a death by signal is expected. Exit codes 2 and 3 mean that the child could not
        // report or that save() failed.
        ASSERT_TRUE(WIFSIGNALED(status)) << "the child stopped by itself with " << WEXITSTATUS(status);
        ++kills;

        restart();
        int state = readState(store());
        // Equal is allowed because the kill may come before the first save of the round is
        // complete. An incomplete state reads as -1, which is below any earlier result, so this
        // one comparison catches it too.
        ASSERT_GE(state, last) << "round " << round << ": not one complete, newer state";
        last = state;
        // A kill in the middle of a save may damage only the temporary copy. A ".bad" file would
        // mean that the main file had been hit.
        ASSERT_FALSE(exists(file(".bad"))) << "round " << round << ": the file did not read back";
    }
    EXPECT_EQ(kills, 200);
    EXPECT_GT(last, 0) << "the children saved something";
}

TEST_F(UserDataTest, AWriteThatFailsHalfWayKeepsThePreviousFile) {
    writeState(store(), 1);
    ASSERT_TRUE(store().save());
    const std::string before = bytesOf(file());

    writeState(store(), 2);
    // Stands in for the step that writes the bytes to the open file: half of them really reach the
    // disk before it reports failure, so there is a partial copy to deal with.
    store().setWriter([](int fd, std::string_view bytes) {
        std::string_view half = bytes.substr(0, bytes.size() / 2);
        EXPECT_EQ(::write(fd, half.data(), half.size()), ssize_t(half.size()));
        return false;
    });
    EXPECT_FALSE(store().save());
    EXPECT_EQ(bytesOf(file()), before);
    EXPECT_FALSE(exists(file(".tmp"))) << "the partial copy is removed";

    // The restart drops the unsaved state 2 from memory, so the 1 read next comes from the file.
    restart();
    EXPECT_EQ(readState(store()), 1);
    // An empty writer brings back the ordinary one, and saving works again.
    store().setWriter({});
    writeState(store(), 3);
    EXPECT_TRUE(store().save());
    restart();
    EXPECT_EQ(readState(store()), 3);
}

// The file-size limit makes the kernel refuse the write part way, as a full disk does.
TEST_F(UserDataTest, AFullDiskLeavesTheOriginalIntact) {
    writeState(store(), 1);
    ASSERT_TRUE(store().save());
    const std::string before = bytesOf(file());

    Child child([&before] {
        ::signal(SIGXFSZ, SIG_IGN);
        // With SIGXFSZ ignored, a write past the limit returns an error instead of ending the
        // child. States 1 and 2 take equally many bytes, so a third of the old size is certainly
        // too small for the new file.
        rlimit limit{before.size() / 3, before.size() / 3};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(2);
        // The child has its own copy of the loaded store from the fork, so the parent's store
        // keeps state 1.
        writeState(UserData::shared(), 2);
        ::_exit(UserData::shared().save() ? 1 : 0);
    });
    ASSERT_TRUE(child.started());
    int status = child.wait();
    ASSERT_TRUE(WIFEXITED(status));
    // The child exits with 0 when save() failed as expected, with 1 when it claimed success and
    // with 2 when the limit could not be set.
    EXPECT_EQ(WEXITSTATUS(status), 0) << "save() reports the failure";
    EXPECT_EQ(bytesOf(file()), before);
    restart();
    EXPECT_EQ(readState(store()), 1);
}

TEST_F(UserDataTest, ACorruptFileIsRestoredFromACompleteTemporaryCopy) {
    writeState(store(), 4);
    ASSERT_TRUE(store().save());
    const std::string good = bytesOf(file());
    const std::string truncated = good.substr(0, good.size() / 2);
    // The main file is cut in half while the temporary copy is whole, so the start has to read the
    // copy and put the damaged file aside.
    dir_.write(std::string(UserData::kFile), truncated);
    dir_.write(std::string(UserData::kFile) + ".tmp", good);

    restart();
    EXPECT_EQ(readState(store()), 4);
    EXPECT_EQ(bytesOf(file()), good) << "the copy becomes the file before the next save reuses its name";
    EXPECT_FALSE(exists(file(".tmp")));
    EXPECT_EQ(bytesOf(file(".bad")), truncated);
}

TEST_F(UserDataTest, AnUnreadableFileIsKeptAsideBeforeAnythingOverwritesIt) {
    struct Case {
        const char* name;
        std::string main;
        std::string temporary;  // "" for none
    };
    // An empty file counts as damaged, and so does well-formed XML with a different root element.
    // In the last case neither the file nor its copy can be read, so the store starts empty.
    const Case cases[] = {
        {"truncated", "<?xml version=\"1.0\"?>\n<root>\n\t<crystals value=\"900\" />\n\t<lev", ""},
        {"empty", "", ""},
        {"another document", "<config><crystals value=\"5\"/></config>", ""},
        {"broken copy too", "<root><crystals value=\"9\"", "<root><crystals"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ::unlink(file(".bad").c_str());
        dir_.write(std::string(UserData::kFile), c.main);
        if (!c.temporary.empty()) dir_.write(std::string(UserData::kFile) + ".tmp", c.temporary);

        restart();
        // The truncated file does contain a crystals value of 900, but nothing is taken from a
        // file that does not read as a whole.
        EXPECT_EQ(store().get_string("crystals", "none"), "none");
        ASSERT_TRUE(exists(file(".bad")));
        EXPECT_EQ(bytesOf(file(".bad")), c.main);
        store().write<int>("crystals", 1);
        ASSERT_TRUE(store().save());
        // The new save replaces the main file only, and the damaged bytes stay available under the
        // other name.
        EXPECT_EQ(bytesOf(file(".bad")), c.main);
        restart();
        EXPECT_EQ(store().get<int>("crystals"), 1);
    }
}

// Each damaged start keeps its own copy, the latest as ".bad"; past the limit the oldest goes, and
// the log says which.
TEST_F(UserDataTest, EveryDamagedStartKeepsItsCopyUpToTheLimitOldestDroppedFirst) {
    // The element is left open so that the file never parses, and the number tells the copies of
    // different starts apart.
    auto damaged = [](int start) { return "<root><crystals value=\"" + std::to_string(start) + "\""; };
    const int starts = UserData::kDamagedCopies + 2;
    for (int start = 0; start < starts; ++start) {
        SCOPED_TRACE(start);
        dir_.write(std::string(UserData::kFile), damaged(start));
        testing_support::LogCapture log;
        restart();
        EXPECT_EQ(log.count("does not read back; kept aside as .bad; the store starts empty"), 1)
            << log.text();
        // Starts count from 0, so the first kDamagedCopies of them fill the free names. The next
        // one is the first that has to drop a copy.
        EXPECT_EQ(log.count("the oldest"), start >= UserData::kDamagedCopies ? 1 : 0) << log.text();
        // Age 0 is ".bad" and age 1 is ".bad.1". At start 1, ".bad" holds the text of start 1 and
        // ".bad.1" that of start 0; names older than the number of starts must not exist yet.
        for (int age = 0; age < UserData::kDamagedCopies; ++age) {
            std::string copy = file(age == 0 ? ".bad" : ".bad." + std::to_string(age));
            if (age > start)
                EXPECT_FALSE(exists(copy)) << copy;
            else
                EXPECT_EQ(bytesOf(copy), damaged(start - age)) << copy;
        }
        EXPECT_FALSE(exists(file(".bad." + std::to_string(UserData::kDamagedCopies))));
    }
}

// As root the folder's mode would not stop the renames, so a child gives up root first.
TEST_F(UserDataTest, AFolderThatRefusesTheRecoveryLogsWhatHappenedAndLosesNothing) {
    writeState(store(), 6);
    ASSERT_TRUE(store().save());
    const std::string good = bytesOf(file());
    const std::string damaged = good.substr(0, good.size() / 2);
    dir_.write(std::string(UserData::kFile), damaged);
    dir_.write(std::string(UserData::kFile) + ".tmp", good);
    // Without write permission on the folder nothing in it can be renamed, created or removed,
    // while the files can still be read. The mode changes only after both files are in place.
    ASSERT_EQ(::chmod(dir_.path().c_str(), 0555), 0);

    int report[2];
    ASSERT_EQ(::pipe(report), 0);
    Child child([&] {
        ::close(report[0]);
        // The group goes first, because after setuid the process no longer has the right to change
        // it.
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(2);
        std::string lines;
        // The child's memory is its own, so the parent cannot see its log. The lines are gathered
        // here and sent through the pipe together with the state that was read.
        engine::Log::setSink(
            [&lines](std::string_view, std::string_view line) { lines += std::string(line) + "\n"; });
        UserData::shared().load();
        lines += readState(UserData::shared()) == 6 ? "state 6\n" : "another state\n";
        bool written = ::write(report[1], lines.data(), lines.size()) == ssize_t(lines.size());
        ::_exit(written ? 0 : 3);
    });
    ASSERT_TRUE(child.started());
    ::close(report[1]);
    std::string lines;
    char buffer[4096];
    // Reads until the end of the pipe, which comes only because the parent has closed its own
    // writing end. Reading before waiting also keeps a child with more output than the pipe holds
    // from blocking.
    for (ssize_t n; (n = ::read(report[0], buffer, sizeof buffer)) > 0;) lines.append(buffer, std::size_t(n));
    ::close(report[0]);
    int status = child.wait();
    ::chmod(dir_.path().c_str(), 0755);
    // The folder's mode is put back before this assertion, since a failure here leaves the test at
    // once and the folder would stay read-only.
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << lines;

    EXPECT_NE(
        lines.find("does not read back; could not be kept aside (Permission denied); read from the temporary "
                   "copy, which stays beside it"),
        std::string::npos)
        << lines;
    // The copy was only read and not moved into place, so the log must not speak of a restored
    // file.
    EXPECT_EQ(lines.find("restored"), std::string::npos) << lines;
    EXPECT_NE(lines.find("state 6"), std::string::npos) << "the copy was read all the same\n" << lines;
    EXPECT_EQ(bytesOf(file()), damaged) << "nothing moved";
    EXPECT_EQ(bytesOf(file(".tmp")), good);
}

TEST_F(UserDataTest, AFirstSaveThatWasNotRenamedIsTakenUp) {
    writeState(store(), 5);
    ASSERT_TRUE(store().save());
    const std::string good = bytesOf(file());
    ::unlink(file().c_str());
    // Only the temporary copy exists now, as after a first save that was stopped just before the
    // rename. The start reads it and makes it the main file.
    dir_.write(std::string(UserData::kFile) + ".tmp", good);
    restart();
    EXPECT_EQ(readState(store()), 5);
    EXPECT_EQ(bytesOf(file()), good);
}

TEST_F(UserDataTest, AStoredCrossPromotionListThatDoesNotReadIsCleared) {
    // The store saves this text as it is. The brackets are nested far too deeply to be read as a
    // list, which comes to light only at the next start.
    store().write_string("cpromotion", std::string(200'000, '['));
    ASSERT_TRUE(store().save());
    restart();
    EXPECT_EQ(store().get_string("cpromotion", "none"), "none");
    EXPECT_TRUE(store().crossPromotion().IsNull());
    // The start also writes the cleared store back, so the next one does not meet the same text
    // again.
    EXPECT_EQ(bytesOf(file()).find("cpromotion"), std::string::npos) << "cleared on disk too";

    // A list that does read is kept across a restart, so the clearing depends on the content and
    // not on the key.
    store().write_string("cpromotion", R"([{"URL":"u","Package":"p","Title":"t","Description":"d"}])");
    ASSERT_TRUE(store().save());
    restart();
    ASSERT_TRUE(store().crossPromotion().IsArray());
    EXPECT_STREQ(store().crossPromotion()[0]["Package"].GetString(), "p");
}
