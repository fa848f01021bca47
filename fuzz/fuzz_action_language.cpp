// The action language on arbitrary text: parsing ends, within the stack, and what it builds can
// be copied and run on a node.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "app/core/IntrusivePtr.h"
#include "app/core/Macros.h"
#include "engine/actions/AnimationCache.h"
#include "engine/core/ReleasePool.h"
#include "engine/scene/Sprite.h"
#include "framework/core/xmlLoader.h"
#include "index_ranges.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    if (asksForHugeIndexRanges(text)) return -1;
    {
        IntrusivePtr<engine::Action> action = xmlLoader::load_action(text);
        if (action) {
            IntrusivePtr<engine::Action> copy(action->clone());
            IntrusivePtr<engine::Sprite> target(engine::Sprite::create());
            target->runAction(copy.get());
        }
    }
    engine::AnimationCache::instance().clear();
    engine::ReleasePool::current().drain();
    return 0;
}
