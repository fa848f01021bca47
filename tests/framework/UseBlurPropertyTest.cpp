/*
 * Sets the blur property by its text name on a layer that also derives from LayerBlur and reads
 * the flag back, then checks that setProperty returns false for a plain layer.
 */
#include <gtest/gtest.h>

#include "app/LayerBlur.h"
#include "engine/scene/Layer.h"
#include "framework/xmlLoader.h"

namespace {

class BlurLayer : public engine::Layer, public LayerBlur {};

}  // namespace

TEST(UseBlurProperty, SwitchesTheBlurOfABlurLayerAndIsNotTakenByOtherNodes) {
    auto blurred = engine::makeRef<BlurLayer>();
    xmlLoader::setProperty(blurred.get(), "useblur", "yes");
    EXPECT_TRUE(blurred->getIsUseBlur());
    xmlLoader::setProperty(blurred.get(), "useblur", "no");
    EXPECT_FALSE(blurred->getIsUseBlur());

    auto plain = engine::makeRef<engine::Layer>();
    EXPECT_FALSE(xmlLoader::setProperty(plain.get(), xmlLoader::kUseBlur, "yes"));
}
