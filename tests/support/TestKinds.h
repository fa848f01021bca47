/*
 * Provides node kinds that keep what is set on them in public fields, so that a test can build a
 * description and then compare the fields with it. They take the loader's calls through the
 * framework's interfaces, such as NodeExt, IMenuItem and IScrollMenu, and do little of the real
 * work behind them. bookTestKinds() has to run before a description uses one of the names it
 * books.
 */
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "app/core/IntrusivePtr.h"
#include "engine/scene/Label.h"
#include "engine/scene/Layer.h"
#include "engine/scene/MenuItemImage.h"
#include "engine/scene/Slider.h"
#include "framework/core/IMenuItem.h"
#include "framework/core/IScrollMenu.h"
#include "framework/core/NodeExt.h"
#include "framework/core/SourceStringHolder.h"
#include "framework/core/xmlLoader.h"
#include "tests/support/FrameworkFixture.h"

// An extended node that records what the loader hands it.
class RecordingExt : public engine::Node, public NodeExt {
public:
    // The node part comes first; if it fails, NodeExt::init() is not run.
    bool init() override { return engine::Node::init() && NodeExt::init(); }
    engine::Node* as_node_pointer() override { return this; }
    Callback get_callback_by_description(const std::string& description) override {
        // Commas around both the list and the description make whole entries match. With
        // knows="open,close" the list is ",open,close,", so "close" is found but "clo" is not.
        // Before "knows" is set the list is empty and no description resolves.
        if (knownCallbacks.find("," + description + ",") == std::string::npos) return {};
        // The callback keeps a bare pointer to this node, so it must not be called after the node
        // is gone. The name is read when it fires, not when it is resolved.
        return [this, description](engine::Ref*) { fired.push_back(getName() + ":" + description); };
    }
    void onLoaded() override { ++loaded; }
    bool setProperty(int id, const std::string& value) override {
        // Recorded before the answer is chosen, so byId also holds the properties this node
        // refuses.
        byId.emplace_back(id, value);
        // Takes "pos" only when asked to, so the loader's own table must not see it then.
        return id == xmlLoader::kPos && value == "mine";
    }
    bool setProperty(const std::string& name, const std::string& value) override {
        byName.emplace_back(name, value);
        // "knows" lists the callback descriptions this node resolves.
        if (name == "knows") knownCallbacks = "," + value + ",";
        // True marks the property as taken; other names are recorded as well but refused.
        return name == "custom" || name == "knows";
    }
    bool loadXmlEntity(const std::string& tag, const pugi::xml_node& element) override {
        // Tags that are refused below are listed too, so a test can see what was offered.
        entities.push_back(tag);
        if (tag != "paramcollection") return false;
        xmlLoader::load_paramcollection(params, element);
        return true;
    }
    void loadActions(const pugi::xml_node& element) override {
        // Actions are keyed by their "name" attribute: a repeated name keeps the last action, and
        // a missing one is stored under the empty string.
        for (pugi::xml_node child : element.children())
            actions[child.attribute("name").value()] = xmlLoader::load_action(child);
    }
    // Counts the calls and leaves the content of the lists unread.
    void loadEvents(const pugi::xml_node& element) override { ++eventLists; }

    std::string knownCallbacks;
    std::vector<std::string> fired;
    int loaded = 0;
    int eventLists = 0;
    std::vector<std::pair<int, std::string>> byId;
    std::vector<std::pair<std::string, std::string>> byName;
    std::vector<std::string> entities;
    ParamCollection params;
    std::map<std::string, IntrusivePtr<engine::Action>> actions;
};

// A label of the kind the framework's text node is: it keeps its source string.
class SourceLabel : public engine::Label, public SourceStringHolder {
public:
    static SourceLabel* create() {
        auto* label = engine::createAutoreleased<SourceLabel>();
        label->setSystemFontName("Arial");
        return label;
    }
    void setSourceString(const std::string& text) override { source = text; }
    std::string source;
};

// A button of the kind the framework's own is: an engine image item with text, fonts and sound.
class TextButton : public engine::MenuItemImage, public IMenuItem {
public:
    void setText(const std::string& value) override { text = value; }
    void setFont(const std::string& value) override { font = value; }
    void setTtfFontName(const std::string& value) override { ttf = value; }
    void setSystemFontSize(int value) override { fontSize = value; }
    void setSound(const std::string& value) override { sound = value; }
    void setUseScaleEffect(bool value) override { scaleEffect = value; }
    std::string text, font, ttf, sound;
    // Stays -1 until a size is set, which tells an untouched size from one set to 0.
    int fontSize = -1;
    bool scaleEffect = true;
};

// A scroll menu as far as the loader sees one: named items, an unclipped layer and a layout.
class ScrollMenuStandIn : public engine::Layer, public IScrollMenu {
public:
    // getUnclippedLayer() returns null until this has run.
    bool init() override {
        unclipped_ = engine::Node::create();
        addChild(unclipped_);
        return engine::Layer::init();
    }
    // Searches what push() made, not the other children, and returns the first of several items
    // with the same name.
    engine::Node* getItemByName(const std::string& name) override {
        for (engine::Node* item : items)
            if (item->getName() == name) return item;
        return nullptr;
    }
    engine::Node* push(const std::string& imageN, const std::string& imageS, const std::string& imageD,
                       const std::string& font, const std::string& text) override {
        auto* item = engine::createAutoreleased<TextButton>();
        item->init();
        item->setFont(font);
        item->setText(text);
        // The image names are not given to the item but kept as one string: "a.png" with two empty
        // names becomes "a.png||".
        pushed.push_back(imageN + "|" + imageS + "|" + imageD);
        addChild(item);
        items.push_back(item);
        return item;
    }
    int getAlignedColumns() const override { return columns; }
    // Moves nothing and leaves `columns` as it is; the list shows how often and with which counts
    // the layout was asked for.
    void align(int count) override { alignedWith.push_back(count); }
    engine::Node* getUnclippedLayer() override { return unclipped_; }
    void setAlignedColumns(int value) override { columns = value; }
    void setAlignedStartPosition(engine::Vec2 value) override { startPosition = value; }
    void setGridSize(engine::Size value) override { gridSize = value; }
    void setScissorRect(const engine::Rect& value) override { scissorRect = value; }
    void setScissorEnabled(bool value) override { scissorEnabled = value; }
    void setScrollEnabled(bool value) override { scrollEnabled = value; }
    void setAllowScrollByX(bool value) override { byX = value; }
    void setAllowScrollByY(bool value) override { byY = value; }
    void setMouseScrollEnabled(bool value) override { mouseScroll = value; }
    void setMouseScrollSpeed(float value) override { mouseSpeed = value; }

    std::vector<engine::Node*> items;
    std::vector<std::string> pushed;
    std::vector<int> alignedWith;
    int columns = 0;
    engine::Vec2 startPosition;
    engine::Size gridSize;
    engine::Rect scissorRect;
    bool scissorEnabled = false, scrollEnabled = false, byX = false, byY = false, mouseScroll = false;
    float mouseSpeed = 0;

private:
    engine::Node* unclipped_ = nullptr;
};

// Books the kinds above under test names.
inline void bookTestKinds() {
    Factory& factory = Factory::shared();
    factory.book<RecordingExt>("recording");
    factory.book<TextButton>("textbutton");
    factory.book<ScrollMenuStandIn>("scrollmenu_standin");
    // Goes through create(), which sets the label's font.
    bookFunction("sourcelabel", [] { return SourceLabel::create(); });
}
