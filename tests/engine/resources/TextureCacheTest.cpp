/*
 * Covers decoding of PNG and JPEG files into an Image, and the TextureCache that shares the
 * resulting textures by path. Synchronous loads return a texture or null at once. Asynchronous
 * loads decode on a worker, post to the MainQueue and run their callbacks when the main thread
 * drains it, so these tests drain by hand. The fixture leaves the shared cache and the queue empty
 * for the next test.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "engine/core/Log.h"
#include "engine/core/MainQueue.h"
#include "engine/resources/Image.h"
#include "engine/resources/TextureCache.h"

using namespace engine;

namespace {

class TextureCacheTest : public testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes that run at the same time out of each other's files.
        dir_ = std::filesystem::temp_directory_path() / ("deckguard_textures_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_);
        quiet_ = Log::setSink([](std::string_view, std::string_view) {});
    }
    void TearDown() override {
        TextureCache::shared().removeAllTextures();
        // Runs what is still queued now, so that no callback of this test turns up in a drain of
        // the next one.
        MainQueue::shared().drain();
        Log::setSink(quiet_);
        std::filesystem::remove_all(dir_);
    }
    std::string writePng(const std::string& name, int w, int h, Color4B color) {
        std::string path = (dir_ / name).string();
        // EXPECT rather than ASSERT, because ASSERT cannot be used in a function that returns a
        // value.
        EXPECT_TRUE(Image(w, h, color).savePng(path));
        return path;
    }
    // Waits for the worker to post, then runs the main-thread side as a frame would.
    void drainWhenPosted() {
        // The deadline keeps a worker that never posts from blocking here forever. When it passes,
        // the queue is drained anyway and the caller has to judge the result. The steady clock is
        // not affected by changes to the system time.
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (MainQueue::shared().pending() == 0 && std::chrono::steady_clock::now() < until) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        MainQueue::shared().drain();
    }

    std::filesystem::path dir_;
    Log::Sink quiet_;
};

// A file that cannot be opened gives an empty vector, not an error.
std::vector<std::uint8_t> readBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

TEST_F(TextureCacheTest, ImagesDecodeFromPngAndJpegAndFailCleanly) {
    Image png = Image::load(writePng("a.png", 3, 2, {10, 20, 30, 128}));
    ASSERT_FALSE(png.empty());
    EXPECT_EQ(png.width(), 3);
    EXPECT_EQ(png.height(), 2);
    // Reads the last pixel of the last row, and shows that colours are kept as stored: multiplied
    // by the alpha of 128, the 10 would come back as about 5.
    EXPECT_EQ(png.pixel(2, 1), (Color4B{10, 20, 30, 128}));

    Image jpeg = Image::load(std::string(DECKGUARD_TEST_DATA_DIR) + "/images/two_halves.jpg");
    ASSERT_EQ(jpeg.width(), 8);
    // JPEG is lossy, so the colours are compared with a threshold instead of an exact value.
    EXPECT_GT(jpeg.pixel(0, 0).r, 180) << "left half red";
    EXPECT_GT(jpeg.pixel(7, 3).b, 180) << "right half blue";

    // The first eight bytes are the real PNG signature, so the data gets past a check of the file
    // type and has to be refused later.
    const char garbage[] = "\x89PNG\r\n\x1a\nnot really a PNG but long enough";
    EXPECT_TRUE(Image::decode(garbage, sizeof garbage).empty());
    std::vector<std::uint8_t> cut = readBytes(dir_ / "a.png");
    cut.resize(cut.size() / 2);
    EXPECT_TRUE(Image::decode(cut.data(), cut.size()).empty()) << "truncated";

    // Headers that claim huge pictures are refused before anything is allocated.
    std::vector<std::uint8_t> huge = readBytes(dir_ / "a.png");
    // A PNG stores its width as four big-endian bytes from offset 16, after the signature, the
    // chunk length and the chunk type. With the low bytes still 3, the width becomes 0x7F7F0003,
    // or 2139029507.
    huge[16] = huge[17] = 0x7F;  // width > 2^30
    EXPECT_TRUE(Image::decode(huge.data(), huge.size()).empty());
    std::vector<std::uint8_t> wide =
        readBytes(std::string(DECKGUARD_TEST_DATA_DIR) + "/images/two_halves.jpg");
    // FF C0 marks the JPEG frame header. Two length bytes and one precision byte follow, then
    // height at i + 5 and width at i + 7, two bytes each. The loop bound keeps the write to i + 8
    // inside the buffer.
    for (std::size_t i = 0; i + 8 < wide.size(); ++i) {
        if (wide[i] == 0xFF && wide[i + 1] == 0xC0) {
            wide[i + 5] = wide[i + 6] = wide[i + 7] = wide[i + 8] = 0xFF;  // 65535 x 65535
            break;
        }
    }
    EXPECT_TRUE(Image::decode(wide.data(), wide.size()).empty());
    EXPECT_TRUE(Image::decode(nullptr, 0).empty());
    EXPECT_TRUE(Image::load((dir_ / "missing.png").string()).empty());
}

TEST_F(TextureCacheTest, SharesTexturesAndRemovesOnlyUnusedOnes) {
    std::string a = writePng("a.png", 4, 4, {255, 0, 0, 255});
    std::string b = writePng("b.png", 2, 8, {0, 255, 0, 255});
    TextureCache& cache = TextureCache::shared();
    Texture* first = cache.addImage(a);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(cache.addImage(a), first);
    EXPECT_EQ(first->referenceCount(), 1u) << "only the cache holds it";
    EXPECT_EQ(first->pixelWidth(), 4);
    Texture* second = cache.addImage(b);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->contentSize(), (Size{2, 8}));
    EXPECT_EQ(cache.addImage((dir_ / "missing.png").string()), nullptr);

    // This second reference is all that tells b apart from a when unused textures are removed.
    // From that call on, first points to a texture the cache has let go, so the test asks by path
    // instead.
    RefPtr<Texture> held = second;
    cache.removeUnusedTextures();
    EXPECT_EQ(cache.find(a), nullptr);
    EXPECT_EQ(cache.find(b), second) << "still referenced outside the cache";
    held.reset();
    cache.removeUnusedTextures();
    EXPECT_EQ(cache.size(), 0u);
}

TEST_F(TextureCacheTest, AsyncLoadsCompleteOnlyAtAMainQueueDrain) {
    std::string a = writePng("async.png", 5, 3, {1, 2, 3, 255});
    TextureCache& cache = TextureCache::shared();
    std::vector<Texture*> results;
    // Any non-null start value will do: it lets the null from the missing file be told apart from
    // a callback that never ran.
    RefPtr<Texture> sentinel = makeRef<Texture>(1, 1);
    Texture* missing = sentinel.get();
    int calls = 0;
    // The second request is made before any drain, so it has to join the first or find its
    // texture. The callbacks hold references to locals, which is why the test waits for all three
    // calls before it goes on.
    cache.addImageAsync(a, [&](Texture* t) { results.push_back(t), ++calls; });
    cache.addImageAsync(a, [&](Texture* t) { results.push_back(t), ++calls; });
    cache.addImageAsync((dir_ / "missing.png").string(), [&](Texture* t) { missing = t, ++calls; });
    EXPECT_EQ(calls, 0) << "never inside the call";
    // Gives the worker time to finish, so that a callback run on its thread would show up in the
    // count.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(calls, 0) << "never on the worker thread";
    while (calls < 3) drainWhenPosted();
    EXPECT_EQ(missing, nullptr) << "a missing file completes with null";
    ASSERT_EQ(results.size(), 2u);
    ASSERT_NE(results[0], nullptr);
    EXPECT_EQ(results[0], results[1]) << "one decode for both requests";
    EXPECT_EQ(results[0]->pixelHeight(), 3);
    EXPECT_EQ(cache.find(a), results[0]);

    // Already cached: still delivered later, never synchronously.
    Texture* again = nullptr;
    cache.addImageAsync(a, [&](Texture* t) { again = t; });
    EXPECT_EQ(again, nullptr);
    // A cached texture needs no worker. Its callback is queued by the time addImageAsync returns,
    // so one drain without waiting is enough.
    MainQueue::shared().drain();
    EXPECT_EQ(again, results[0]);
}

TEST_F(TextureCacheTest, AFileThatFailsIsDecodedAndReportedOnceUntilItChangesOrAPurge) {
    int decodeFailures = 0;
    // Counts failures by the words "cannot decode", so rewording that log message breaks the
    // counts below. It replaces the fixture's silent sink, and TearDown still restores the one
    // from before the test.
    Log::setSink([&](std::string_view, std::string_view text) {
        if (text.find("cannot decode") != std::string_view::npos) ++decodeFailures;
    });
    std::vector<std::uint8_t> header = readBytes(writePng("good.png", 64, 64, {9, 9, 9, 255}));
    header.resize(70);  // a header that promises a picture, and then nothing
    const std::string path = (dir_ / "broken.png").string();
    auto write = [&](const std::vector<std::uint8_t>& bytes) {
        // The stream is a temporary and closes at the end of the statement, so the whole file is
        // on disk before the next load.
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    };
    write(header);
    TextureCache& cache = TextureCache::shared();
    for (int use = 0; use < 5; ++use) EXPECT_EQ(cache.addImage(path), nullptr);
    EXPECT_EQ(decodeFailures, 1);
    // This address is never used as a texture; it is only a non-null value that the callback must
    // overwrite with null.
    Texture* async = reinterpret_cast<Texture*>(&cache);
    cache.addImageAsync(path, [&](Texture* t) { async = t; });
    // The remembered failure is delivered like a cached texture, by a plain drain with no wait for
    // the worker.
    MainQueue::shared().drain();
    EXPECT_EQ(async, nullptr);
    EXPECT_EQ(decodeFailures, 1) << "nor by the worker";

    write(readBytes(dir_ / "good.png"));
    EXPECT_NE(cache.addImage(path), nullptr) << "a changed file is tried again";

    // The good picture is cached under this path by now and has to go, or the broken file written
    // next would not be read.
    cache.removeAllTextures();
    write(header);
    EXPECT_EQ(cache.addImage(path), nullptr);
    EXPECT_EQ(cache.addImage(path), nullptr);
    // One failure from before the change and one from the two calls just made, since the second of
    // them is answered from memory.
    EXPECT_EQ(decodeFailures, 2);
    cache.removeUnusedTextures();
    EXPECT_EQ(cache.addImage(path), nullptr);
    EXPECT_EQ(decodeFailures, 3) << "a purge forgets the failure";
}
