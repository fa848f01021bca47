/*
 * Drives the loader's useblur property on a node that also derives from LayerBlur, and checks that
 * a plain Layer, which lacks that base, refuses it.
 */
#include <gtest/gtest.h>

#include "app/core/IntrusivePtr.h"
#include "app/services/LayerBlur.h"
#include "engine/scene/Layer.h"
#include "framework/core/xmlLoader.h"

namespace {

class BlurLayer : public engine::Layer, public LayerBlur {};

}  // namespace

TEST(UseBlurProperty, SwitchesTheBlurOfABlurLayerAndIsNotTakenByOtherNodes) {
    auto blurred = make_intrusive<BlurLayer>();
    xmlLoader::setProperty(blurred.get(), "useblur", "yes");
    EXPECT_TRUE(blurred->getIsUseBlur());
    xmlLoader::setProperty(blurred.get(), "useblur", "no");
    EXPECT_FALSE(blurred->getIsUseBlur());

    auto plain = make_intrusive<engine::Layer>();
    // The returned false is how the loader says that no one took the property.
    EXPECT_FALSE(xmlLoader::setProperty(plain.get(), xmlLoader::kUseBlur, "yes"));
}
