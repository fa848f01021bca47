/*
 * Turns XML descriptions into engine node trees, or applies them to nodes that already exist. A
 * path or a pugixml element becomes a compiled element; a node is found or built for it, then its
 * macros, template, attributes and parts are applied, and child lists go through the same steps
 * recursively. A property is offered to an extended node first, then to handlers chosen by node
 * kind. Loads share the macro table, the nesting counters and the stack of extended nodes from
 * which callbacks are resolved, so such a node is booked before its attributes and children load
 * and unbooked after them. No locks guard this state, so loading belongs on one thread.
 */
#include "framework/core/xmlLoader.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <deque>
#include <optional>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "app/core/IntrusivePtr.h"
#include "app/core/ParamCollection.h"
#include "app/core/conversions.h"
#include "app/core/logging.h"
#include "app/core/node_helpers.h"
#include "app/services/ImageManager.h"
#include "app/services/LayerBlur.h"
#include "engine/core/Log.h"
#include "engine/render/ShaderCache.h"
#include "engine/resources/FileUtils.h"
#include "engine/resources/SpriteFrameCache.h"
#include "engine/scene/Label.h"
#include "engine/scene/MenuItemSprite.h"
#include "engine/scene/ProgressTimer.h"
#include "engine/scene/Slider.h"
#include "engine/scene/Sprite.h"
#include "framework/core/ActionLanguage.h"
#include "framework/core/CompiledDescription.h"
#include "framework/core/EventBase.h"
#include "framework/core/Factory.h"
#include "framework/core/IMenuItem.h"
#include "framework/core/IScrollMenu.h"
#include "framework/core/LoadChain.h"
#include "framework/core/LoaderProblems.h"
#include "framework/core/NearestName.h"
#include "framework/core/NodeExt.h"
#include "framework/core/PropertyRegistry.h"
#include "framework/core/PropertyValueCheck.h"
#include "framework/core/SourceStringHolder.h"
#include "framework/core/loader_services.h"

namespace {

using engine::Node;

// Most values hold no '#' at all, which one vectorised search tells.
bool hasMacro(std::string_view text) {
    // A '#' in the last place cannot open a pair, hence the test of i + 1. For "#a##" the search
    // stops at 0, sees 'a', goes on to 2 and finds the pair there; for "a#" it ends at once with
    // false.
    for (std::size_t i = text.find('#'); i != std::string_view::npos && i + 1 < text.size();
         i = text.find('#', i + 1))
        if (text[i + 1] == '#') return true;
    return false;
}

std::string quoted(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 2);
    out += '"';
    out += text;
    out += '"';
    return out;
}

void reportMissingImage(std::string_view name) {
    // The message is built only while a checker is active, so an ordinary load pays for no string.
    if (LoaderProblems::active()) LoaderProblems::report("no image or sprite frame named " + quoted(name));
}

// A description value with its macros expanded; a value without "##" is used in place, so the
// common attribute costs no copy.
class Expanded {
public:
    // Without macros, and for an undefined whole reference, view_ points into `raw`, so the text
    // passed in has to outlive this object.
    explicit Expanded(std::string_view raw) {
        if (!hasMacro(raw)) {
            view_ = raw;
            return;
        }
        // Most macro values are one whole reference whose value holds no '#'; that value is the
        // expansion, with no scan.
        if (raw.size() > 4 && raw.starts_with("##") && raw.ends_with("##")) {
            // For "##hero##" the size is 8, so the name is the 4 characters from index 2, "hero".
            // The size test above keeps "####", which has no name between its marks, on the
            // general path.
            std::string_view name = raw.substr(2, raw.size() - 4);
            if (name.find('#') == std::string_view::npos) {
                const std::string* stored = Macros::table().find(name);
                // An undefined macro expands to its own bare name: "##hero##" becomes "hero",
                // viewed inside `raw` without a copy.
                if (!stored) {
                    view_ = name;
                    return;
                }
                // A stored value that holds a '#' may refer to further macros, so it falls through
                // to the full parse below.
                if (stored->find('#') == std::string::npos) {
                    owned_ = *stored;  // a copy: applying a property may define macros
                    view_ = owned_;
                    return;
                }
            }
        }
        owned_ = Macros::parse(raw);
        view_ = owned_;
    }
    // view_ may point into owned_, and a copied object would still view the text of the first one.
    Expanded(const Expanded&) = delete;
    Expanded& operator=(const Expanded&) = delete;

    std::string_view view() const { return view_; }
    std::string str() const { return std::string(view_); }
    bool empty() const { return view_.empty(); }

private:
    std::string owned_;
    std::string_view view_;
};

// A description file read and parsed in place; no root element when it is missing or malformed.
class Description {
public:
    // pugixml parses in place: it writes into text_ and keeps pointers to it. text_ is therefore
    // declared before document_, so that it is ready first and destroyed last. Parsing does not
    // change text_.size(), which lets the report below still tell an unreadable file from a
    // malformed one.
    explicit Description(std::string_view path) : text_(engine::FileUtils::shared().readText(path)) {
        if (!text_.empty() && document_.load_buffer_inplace(text_.data(), text_.size()))
            root_ = document_.document_element();
        if (!root_ && LoaderProblems::active())
            LoaderProblems::report(
                (text_.empty() ? "cannot read the description " : "the description does not parse: ") +
                quoted(path));
    }
    pugi::xml_node root() const { return root_; }

private:
    std::string text_;  // the document's strings point into it
    pugi::xml_document document_;
    pugi::xml_node root_;
};

// Counts how deep the loader is inside nested template files or nested child lists at this moment.
class Nesting {
public:
    // The level goes up here and down in the destructor, so each early return in a loader function
    // restores it. level() counts the holder itself: the outermost one reads 1.
    explicit Nesting(int& level) : level_(level) { ++level_; }
    ~Nesting() { --level_; }
    Nesting(const Nesting&) = delete;
    Nesting& operator=(const Nesting&) = delete;
    int level() const { return level_; }

private:
    int& level_;
};
// Counts the description files open at this moment, whoever asked for them. It stands beside the
// `depth` argument because code called during a load can start another load with a depth of its
// own choosing.
int fileNesting = 0;
// Shared by child lists and scroll menu items, so a tree that alternates between the two is
// measured as one.
int treeNesting = 0;

// The node kinds of the property table a node is, and whether it is an extended node, as bits.
// A cast walks the node's class hierarchy and the loader asks for every node and property, so
// the answer is remembered by class.
constexpr unsigned kExtended = 1u << 16;

// The node must not be null, since typeid on a null dereference throws. The first node of a class
// pays for the casts below; later ones pay for a short walk over `known`. Classes are compared by
// the address of their type_info, and a class with two such objects would merely get two equal
// entries.
unsigned kindsOf(Node* node) {
    struct Known {
        const std::type_info* type;
        unsigned kinds;
    };
    static std::vector<Known> known;
    const std::type_info* type = &typeid(*node);
    for (const Known& k : known)
        if (k.type == type) return k.kinds;
    using namespace PropertyKind;
    // Each node starts with Any, and the kinds add up, so a class that is both a sprite and an
    // extended node carries both bits.
    unsigned kinds = Any;
    if (dynamic_cast<engine::Sprite*>(node)) kinds |= Sprite;
    if (dynamic_cast<engine::ProgressTimer*>(node)) kinds |= ProgressBar;
    if (dynamic_cast<engine::Label*>(node)) kinds |= Label;
    // Either interface sets the bit, so it does not tell which of the two the node has.
    // applyToMenuItem casts again for the one it needs.
    if (dynamic_cast<engine::MenuItem*>(node) || dynamic_cast<IMenuItem*>(node)) kinds |= MenuItem;
    if (dynamic_cast<engine::Slider*>(node)) kinds |= Slider;
    if (dynamic_cast<IScrollMenu*>(node)) kinds |= ScrollMenu;
    if (dynamic_cast<LayerBlur*>(node)) kinds |= BlurLayer;
    if (dynamic_cast<NodeExt*>(node)) kinds |= kExtended;
    known.push_back({type, kinds});
    return kinds;
}

// The same, remembered by the element for the class it last met: an element mostly builds one class.
unsigned kindsOf(Node* node, const CompiledElement& element) {
    const std::type_info* type = &typeid(*node);
    if (element.lastClass != type) {
        // The class is stored after its kinds, so lastClass does not name a class whose kinds
        // could not be worked out.
        element.lastKinds = kindsOf(node);
        element.lastClass = type;
    }
    return element.lastKinds;
}

// Whether a node is an extended node.
NodeExt* extensionOf(Node* node, const CompiledElement& element) {
    // The remembered bit spares plain nodes the cast; the cast itself is still needed to reach the
    // NodeExt part of the object.
    return (kindsOf(node, element) & kExtended) ? dynamic_cast<NodeExt*>(node) : nullptr;
}

// One extended node whose description is being applied. `hold` keeps the object alive while it is
// on the stack, and is null when the node was booked without being an engine::Ref; then whoever
// booked it must keep it alive.
struct DirectoryEntry {
    NodeExt* node;
    IntrusivePtr<engine::Ref> hold;
};

// The innermost node is at the back. The deque itself lives for the whole program, so a reference
// to it stays good while entries come and go; references to its entries do not.
std::deque<DirectoryEntry>& directory() {
    static std::deque<DirectoryEntry> stack;
    return stack;
}

void bookDirectory(NodeExt* node, engine::Ref* hold) {
    directory().push_back({node, IntrusivePtr<engine::Ref>(hold)});
}

// The innermost extended node on the loading stack that knows the description gives the callback.
NodeExt::Callback resolveCallback(const std::string& description) {
    auto& stack = directory();
    // Runs from the back to the front: with 3 entries it visits 2, 1 and 0, so a node nearer to
    // the element wins over its ancestors.
    for (std::size_t i = stack.size(); i-- > 0;) {
        // The node asked for a callback runs its own code, which may shrink the stack. If 5
        // entries drop to 2 during the call at index 4, indices 3 and 2 are passed over and the
        // search goes on at 1.
        if (i >= stack.size()) continue;
        if (NodeExt::Callback callback = stack[i].node->get_callback_by_description(description))
            return callback;
    }
    return {};
}

// Null passes through, so callers can chain it onto a lookup that found nothing and test the
// sprite instead.
engine::Sprite* spriteOf(engine::SpriteFrame* frame) {
    return frame ? engine::Sprite::createWithSpriteFrame(frame) : nullptr;
}

engine::SpriteFrame* frameOf(engine::Sprite* sprite) {
    return sprite ? sprite->getSpriteFrame() : nullptr;
}

// Ball images of a slider are set as a triple; the two not named keep what they show.
void setSliderBall(engine::Slider* slider, int slot, engine::SpriteFrame* frame) {
    // A missing image leaves all three ball images as they are.
    if (!frame) return;
    // Slots are 0 for normal, 1 for pressed and 2 for disabled, the order in which
    // loadSlidBallTextures takes them. A ball sprite not there yet gives a null frame.
    engine::SpriteFrame* frames[3] = {frameOf(slider->getBallSprite()),
                                      frameOf(slider->getBallPressedSprite()),
                                      frameOf(slider->getBallDisabledSprite())};
    frames[slot] = frame;
    // The sprites that show the old frames go away inside the call; hold the frames over it.
    IntrusivePtr<engine::SpriteFrame> hold[3] = {frames[0], frames[1], frames[2]};
    slider->loadSlidBallTextures(frames[0], frames[1], frames[2]);
}

// The frame an image value names; a missing one is told to a content checker. A frame found in
// a registry is kept in `memo` (when given) while neither registry changes.
IntrusivePtr<engine::SpriteFrame> imageFrame(std::string_view value, FrameMemo* memo = nullptr) {
    // Both generations are read before the lookup. Should a registry change during it, the memo
    // carries the older numbers and is not used next time.
    std::uint64_t images = ImageManager::generation();
    std::uint64_t frames = engine::SpriteFrameCache::generation();
    // The memo holds no name, so a hit does not look at `value`: each memo must serve one image
    // value. expansionOf clears its memo when the text behind it is made anew.
    if (memo && memo->frame && memo->images == images && memo->frames == frames) return memo->frame;
    std::string name(value);
    if (memo) {
        if (engine::SpriteFrame* found = findSpriteFrame(name)) {
            *memo = {found, images, frames};
            return found;
        }
    }
    // Reached without a memo, or when findSpriteFrame has nothing. A frame obtained here is not
    // put into the memo, so the next call looks the name up again.
    IntrusivePtr<engine::SpriteFrame> frame = loadImageFrame(name);
    if (!frame) reportMissingImage(value);
    return frame;
}

// Two names are reserved for the engine's own programs; any other is taken as a custom shader.
// When none is found the failure is logged and the node keeps the program it has.
void setShader(Node* node, std::string_view value) {
    std::string name(value);
    engine::ShaderCache& cache = engine::ShaderCache::shared();
    engine::ShaderProgram* program = name == "grayscale" ? cache.find(engine::ShaderCache::kGrayscale)
                                     : name == "default" ? cache.find(engine::ShaderCache::kDefault)
                                                         : findCustomShader(name);
    if (!program) {
        engine::Log::format("xmlLoader", "cannot create GL shader program by name or path: [%s]",
                            name.c_str());
        return;
    }
    node->setShaderProgram(program);
}

// Clamped before narrowing: 300 becomes 255, where a bare cast would wrap it to 44, and -5 becomes
// 0 instead of 251.
std::uint8_t toOpacity(int value) {
    return std::uint8_t(std::clamp(value, 0, 255));
}

// Converting a float beyond the range of int is undefined in C++, so large values stop at the
// limits: 3e9 gives INT_MAX and 49.9 gives 49. The comparison is done in double because a float
// cannot hold INT_MAX exactly.
int truncateToInt(float value) {
    double whole = std::trunc(double(value));
    return whole >= INT_MAX ? INT_MAX : whole <= INT_MIN ? INT_MIN : int(whole);
}

// The property table, one function per node kind, each true when it took the property. `raw` is
// the value as written, `value` with its macros expanded.
using L = xmlLoader;

// Converts from text at the moment of the build. applyReady sets the same properties from values
// converted at compile time, so a change to how one of them is applied belongs in both.
bool applyToAnyNode(Node* node, int id, std::string_view value) {
    switch (id) {
        // The type was used to build the node. Taking it here keeps it from being reported as
        // unhandled.
        case L::kType:
            return true;
        case L::kPos:
            node->setPosition(strToPoint(value));
            return true;
        case L::kX:
            node->setPositionX(strToFloat(value));
            return true;
        case L::kY:
            node->setPositionY(strToFloat(value));
            return true;
        case L::kScale:
            // An 'x' marks two factors: "2x0.5" sets the axes separately, while "2" goes to the
            // single-factor call.
            if (value.find('x') != std::string_view::npos) {
                engine::Vec2 scale = strToPoint(value);
                node->setScale(scale.x, scale.y);
            } else {
                node->setScale(strToFloat(value));
            }
            return true;
        case L::kRotation:
            node->setRotation(strToFloat(value));
            return true;
        case L::kStrech:
            strechNode(node, strToStrech(value));
            return true;
        case L::kSize:
            node->setContentSize(strToSize(value));
            return true;
        case L::kVisible:
            node->setVisible(strToBool(value));
            return true;
        case L::kZ:
            node->setLocalZOrder(strToInt(value));
            return true;
        case L::kGlobalZOrder:
            node->setGlobalZOrder(float(strToInt(value)));
            return true;
        case L::kCenter:
            node->setAnchorPoint(strToPoint(value));
            return true;
        case L::kTag:
            node->setTag(strToInt(value));
            return true;
        case L::kCascadeColor:
            node->setCascadeColorEnabled(strToBool(value));
            return true;
        case L::kCascadeOpacity:
            node->setCascadeOpacityEnabled(strToBool(value));
            return true;
        case L::kName:
            node->setName(value);
            return true;
        case L::kOpacity:
            node->setOpacity(toOpacity(strToInt(value)));
            return true;
        case L::kColor:
            node->setColor(strToColor3B(value));
            return true;
        case L::kAnimation:
            // An action that does not parse is told to an active checker, but the property still
            // counts as taken, so no other handler is tried.
            if (IntrusivePtr<engine::Action> action = ActionLanguage::parse(value))
                node->runAction(action.get());
            else if (LoaderProblems::active())
                LoaderProblems::report("the action " + quoted(value) + " does not parse");
            return true;
        case L::kShaderProgram:
            setShader(node, value);
            return true;
        default:
            return false;
    }
}

// True means that the id belongs to sprites, not that the value worked: with a missing image the
// sprite keeps its frame and the property is still taken.
bool applyToSprite(engine::Sprite* sprite, int id, std::string_view value, FrameMemo* memo) {
    switch (id) {
        case L::kImage:
            if (IntrusivePtr<engine::SpriteFrame> frame = imageFrame(value, memo))
                sprite->setSpriteFrame(frame.get());
            return true;
        case L::kBlending:
            sprite->setBlendFunc(strToBlendFunc(value));
            return true;
        case L::kTextureParameter:
            // Other words are accepted without effect; in particular they do not switch repeating
            // off.
            if (value == "repeat") sprite->setTextureRepeat(true);
            return true;
        case L::kTextureRect:
            sprite->setTextureRect(strToRect(value));
            return true;
        default:
            return false;
    }
}

bool applyToProgressBar(engine::ProgressTimer* progress, int id, std::string_view value, FrameMemo* memo) {
    switch (id) {
        case L::kImage:
            // Puts in a newly made sprite, so whatever was set on the former one, such as its
            // blending, does not carry over.
            if (IntrusivePtr<engine::SpriteFrame> frame = imageFrame(value, memo))
                progress->setSprite(spriteOf(frame.get()));
            return true;
        case L::kBlending:
            // Blending belongs to the sprite shown at this moment. With no sprite yet it has no
            // effect, so the image has to be applied before the blending.
            if (progress->getSprite()) progress->getSprite()->setBlendFunc(strToBlendFunc(value));
            return true;
        case L::kProgressType:
            // Any word but "radial" gives a bar.
            progress->setType(value == "radial" ? engine::ProgressTimer::Type::Radial
                                                : engine::ProgressTimer::Type::Bar);
            return true;
        case L::kPercent:
            progress->setPercentage(strToFloat(value));
            return true;
        case L::kMidpoint:
            progress->setMidpoint(strToPoint(value));
            return true;
        case L::kBarChangeRate:
            progress->setBarChangeRate(strToPoint(value));
            return true;
        default:
            return false;
    }
}

// The kind of font is read from the text, case-sensitively, with ".fnt" tested first:
// "ui/main.fnt" is a bitmap font, "ui/main.ttf" a TrueType one, and a plain "Serif" a system font.
// The constant true lets the caller return the call directly.
bool setFont(engine::Label* label, std::string_view value) {
    std::string font(value);
    if (value.find(".fnt") != std::string_view::npos)
        label->setBMFontFilePath(font);
    else if (value.find(".ttf") != std::string_view::npos)
        label->setTTFFontName(font);
    else
        label->setSystemFontName(font);
    return true;
}

// Anything other than "center" and "right", including an empty value, aligns left.
engine::TextHAlign alignmentOf(std::string_view value) {
    return value == "center"  ? engine::TextHAlign::Center
           : value == "right" ? engine::TextHAlign::Right
                              : engine::TextHAlign::Left;
}

bool applyToLabel(engine::Label* label, int id, std::string_view raw, std::string_view value) {
    switch (id) {
        case L::kText:
            // A label that keeps its source gets the text as written, with its macros unexpanded,
            // while the label shows the translated result.
            if (auto* holder = dynamic_cast<SourceStringHolder*>(label))
                holder->setSourceString(std::string(raw));
            // `value` had its macros expanded before translation. They are expanded again
            // afterwards because the translated text may hold macros of its own.
            label->setString(Macros::parse(translateText(value)));
            return true;
        case L::kFont:
            return setFont(label, value);
        case L::kFontTTF:
            label->setTTFFontName(std::string(value));
            return true;
        case L::kFontSize:
            label->setSystemFontSize(float(strToInt(value)));
            return true;
        case L::kTextWidth:
            label->setWidth(strToFloat(value));
            return true;
        case L::kTextAlign:
            label->setAlignment(alignmentOf(value));
            return true;
        case L::kEnableShadow: {
            // The value is a small parameter list. A key left out takes its default: colour
            // "000000FF", offset "2x-2", blur radius "0".
            ParamCollection shadow(value);
            label->enableShadow(strToColor4B(shadow.get("color", "000000FF")),
                                strToSize(shadow.get("offset", "2x-2")),
                                strToInt(shadow.get("blurradius", "0")));
            return true;
        }
        // The value is not read for the three disabling properties; their mere presence switches
        // the effect off.
        case L::kDisableShadow:
            label->disableShadow();
            return true;
        case L::kEnableOutline: {
            ParamCollection outline(value);
            label->enableOutline(strToColor4B(outline.get("color", "000000FF")),
                                 strToInt(outline.get("width", "1")));
            return true;
        }
        case L::kDisableOutline:
            label->disableOutline();
            return true;
        case L::kEnableGlow:
            label->enableGlow(strToColor4B(value));
            return true;
        case L::kDisableGlow:
            label->disableGlow();
            return true;
        default:
            return false;
    }
}

// False means that the node has no image slots, so applyTable may try its other kinds. A missing
// image returns true and leaves the slot as it was.
bool setItemImage(Node* node, int id, std::string_view value, FrameMemo* memo) {
    auto* item = dynamic_cast<engine::MenuItemSprite*>(node);
    if (!item) return false;
    // The frame pointer is a temporary that lives to the end of this statement, so the frame is
    // held while the sprite is made from it.
    engine::Sprite* image = spriteOf(imageFrame(value, memo).get());
    if (!image) return true;
    if (id == L::kImageN)
        item->setNormalImage(image);
    else if (id == L::kImageS)
        item->setSelectedImage(image);
    else
        item->setDisabledImage(image);
    return true;
}

// Calls `apply` on the node's Kind interface, or returns false when the node lacks it, so that the
// property stays untaken. The call happens before returning, which is why the lambdas below may
// capture the value by reference.
template <class Kind, class Apply>
bool onKind(Node* node, Apply apply) {
    auto* kind = dynamic_cast<Kind*>(node);
    if (!kind) return false;
    apply(kind);
    return true;
}

// Menu items come in three interfaces: the engine's item, its image item, and the framework's text
// and sound.
bool applyToMenuItem(Node* node, int id, std::string_view value, FrameMemo* memo) {
    switch (id) {
        case L::kImageN:
        case L::kImageS:
        case L::kImageD:
            return setItemImage(node, id, value, memo);
        case L::kText:
            return onKind<IMenuItem>(node,
                                     [&](IMenuItem* i) { i->setText(Macros::parse(translateText(value))); });
        case L::kFont:
            return onKind<IMenuItem>(node, [&](IMenuItem* i) { i->setFont(std::string(value)); });
        case L::kFontTTF:
            return onKind<IMenuItem>(node, [&](IMenuItem* i) { i->setTtfFontName(std::string(value)); });
        case L::kFontSize:
            return onKind<IMenuItem>(node, [&](IMenuItem* i) { i->setSystemFontSize(strToInt(value)); });
        case L::kCallback:
            return onKind<engine::MenuItem>(node, [&](engine::MenuItem* i) {
                // Resolved once, against the extended nodes on the loading stack at this moment.
                // When none knows the name, the item keeps the callback it had and the property
                // still counts as taken.
                if (NodeExt::Callback callback = resolveCallback(std::string(value)))
                    i->setCallback(std::move(callback));
            });
        case L::kEnabled:
            return onKind<engine::MenuItem>(node,
                                            [&](engine::MenuItem* i) { i->setEnabled(strToBool(value)); });
        case L::kScaleEffect:
            return onKind<IMenuItem>(node, [&](IMenuItem* i) { i->setUseScaleEffect(strToBool(value)); });
        case L::kSound:
            return onKind<IMenuItem>(node, [&](IMenuItem* i) { i->setSound(std::string(value)); });
        default:
            return false;
    }
}

bool applyToSlider(engine::Slider* slider, int id, std::string_view value, FrameMemo* memo) {
    switch (id) {
        case L::kImage:
            if (IntrusivePtr<engine::SpriteFrame> frame = imageFrame(value, memo))
                slider->loadBarTexture(frame.get());
            return true;
        case L::kImageN:
        case L::kImageS:
        case L::kImageD:
            // Turns the id into a slot of setSliderBall, which needs kImageN, kImageS and kImageD
            // to be consecutive ids in that order: they give 0, 1 and 2.
            setSliderBall(slider, id - L::kImageN, imageFrame(value, memo).get());
            return true;
        case L::kCallback:
            // The resolved callback is moved into a lambda that takes the slider's own pointer
            // type, since setCallback gets a function of engine::Slider while the callback is
            // NodeExt's.
            if (NodeExt::Callback callback = resolveCallback(std::string(value)))
                slider->setCallback(
                    [callback = std::move(callback)](engine::Slider* sender) { callback(sender); });
            return true;
        case L::kEnabled:
            slider->setEnabled(strToBool(value));
            return true;
        case L::kPercent:
            // The slider takes whole percents, and the fraction is cut, not rounded: "49.9" gives
            // 49.
            slider->setPercent(truncateToInt(strToFloat(value)));
            return true;
        case L::kProgressImage:
            if (IntrusivePtr<engine::SpriteFrame> frame = imageFrame(value))
                slider->loadProgressBarTexture(frame.get());
            return true;
        default:
            return false;
    }
}

bool applyToScrollMenu(Node* node, int id, std::string_view value) {
    // The interface is not reached from Node by a plain cast, so it takes a dynamic one, unlike
    // the sprite, label and slider handlers.
    auto* menu = dynamic_cast<IScrollMenu*>(node);
    if (!menu) return false;
    switch (id) {
        case L::kCols:
            menu->setAlignedColumns(strToInt(value));
            return true;
        case L::kAlignStartPos:
            menu->setAlignedStartPosition(strToPoint(value));
            return true;
        case L::kGridSize:
            menu->setGridSize(strToSize(value));
            return true;
        case L::kScissorRect:
            menu->setScissorRect(strToRect(value));
            return true;
        case L::kScissorEnabled:
            menu->setScissorEnabled(strToBool(value));
            return true;
        case L::kScrollEnabled:
            menu->setScrollEnabled(strToBool(value));
            return true;
        case L::kAllowScrollByX:
            menu->setAllowScrollByX(strToBool(value));
            return true;
        case L::kAllowScrollByY:
            menu->setAllowScrollByY(strToBool(value));
            return true;
        case L::kMouseScrollEnabled:
            menu->setMouseScrollEnabled(strToBool(value));
            return true;
        case L::kMouseScrollSpeed:
            menu->setMouseScrollSpeed(strToFloat(value));
            return true;
        default:
            return false;
    }
}

bool applyToBlurLayer(Node* node, int id, std::string_view value) {
    auto* layer = dynamic_cast<LayerBlur*>(node);
    if (!layer || id != L::kUseBlur) return false;
    layer->setIsUseBlur(strToBool(value));
    return true;
}

// The kinds a row names are tried in the table's order; the first that is the node's takes it.
// Properties that nodes take by name are left to them.
bool applyTable(Node* node, unsigned nodeKinds, int id, std::string_view raw, std::string_view value,
                FrameMemo* memo = nullptr) {
    const PropertyRow* row = findPropertyRow(id);
    // A property marked ByName is refused even when the row lists kinds. The callers that know the
    // name then offer it to the extended node by that name.
    if (!row || (row->kinds & PropertyKind::ByName)) return false;
    using namespace PropertyKind;
    // A row with Any is settled here, and its result is final: the handlers of the single kinds
    // are not asked.
    if (row->kinds & Any) return applyToAnyNode(node, id, value);
    // The row's kinds that the node is; the engine's kinds are reached by a plain cast.
    unsigned kinds = row->kinds & nodeKinds;
    // Handlers run until one returns true. The static casts rely on nodeKinds coming from kindsOf
    // for this same node, where a dynamic cast has already proved each bit. For a row of Label and
    // MenuItem and a node that is a plain label, only applyToLabel runs.
    return ((kinds & Sprite) && applyToSprite(static_cast<engine::Sprite*>(node), id, value, memo)) ||
           ((kinds & ProgressBar) &&
            applyToProgressBar(static_cast<engine::ProgressTimer*>(node), id, value, memo)) ||
           ((kinds & Label) && applyToLabel(static_cast<engine::Label*>(node), id, raw, value)) ||
           ((kinds & MenuItem) && applyToMenuItem(node, id, value, memo)) ||
           ((kinds & Slider) && applyToSlider(static_cast<engine::Slider*>(node), id, value, memo)) ||
           ((kinds & ScrollMenu) && applyToScrollMenu(node, id, value)) ||
           ((kinds & BlurLayer) && applyToBlurLayer(node, id, value));
}

bool applyById(Node* node, NodeExt* ext, int id, std::string_view raw) {
    Expanded value(raw);
    // The extended node is asked before the table, so a class can take over a standard property by
    // returning true. It gets the expanded text.
    if (ext && ext->setProperty(id, value.str())) return true;
    return applyTable(node, kindsOf(node), id, raw, value.view());
}

// Nobody took a property: a fault unless the table knows it for other node kinds (such a property
// does nothing on this one).
void warnUntaken(Node* node, int id) {
    // A known property meant for other kinds is passed over in silence; an id with no row, or one
    // taken by name, is logged.
    const PropertyRow* row = findPropertyRow(id);
    if (!row || (row->kinds & PropertyKind::ByName))
        log_once("property with name[%d] not dispathed node by name[%s]", id, node->getName().c_str());
}

// Tries the id first, on the extended node and then in the table, and the name last. The handler
// by name gets the value as written, its macros not expanded.
void applyNamed(Node* node, NodeExt* ext, std::string_view name, int id, std::string_view value) {
    if (applyById(node, ext, id, value)) return;
    if (!ext || !ext->setProperty(std::string(name), std::string(value))) warnUntaken(node, id);
}

// Both measures are needed. A child's template is loaded with the depth of its parent, so `depth`
// does not grow there while the count of open files does; and a caller may hand in a large depth
// with few files open. Going over the limit logs and refuses the load.
bool templateTooDeep(std::string_view path, int depth, const Nesting& files) {
    if (depth <= xmlLoader::kMaxTemplateDepth && files.level() <= xmlLoader::kMaxTemplateDepth) return false;
    log_once("description files nest deeper than %d (a template that names itself?): path=[%.*s]",
             xmlLoader::kMaxTemplateDepth, int(path.size()), path.data());
    return true;
}

// The caller's own Nesting is part of the level, so a list at exactly kMaxTreeDepth still loads
// and the next one inside it is skipped whole.
bool treeTooDeep(const CompiledElement::Part& list, const Nesting& tree) {
    if (tree.level() <= xmlLoader::kMaxTreeDepth) return false;
    log_once("children nest deeper than %d levels and are skipped. path=[%s]", xmlLoader::kMaxTreeDepth,
             list.element().path('/').c_str());
    return true;
}

// A compiled value at this build: its macros expanded when it holds any.
class Value {
public:
    // Without macros the view points into the compiled description, which has to stay alive as
    // long as this object.
    explicit Value(const CompiledValue& value) {
        if (value.macro)
            expanded_.emplace(value.raw());
        else
            view_ = value.raw();
    }
    std::string_view view() const { return expanded_ ? expanded_->view() : view_; }
    bool empty() const { return view().empty(); }

private:
    // Expanded cannot be copied or moved, so it is constructed in place by emplace, and only for a
    // value that needs it.
    std::optional<Expanded> expanded_;
    std::string_view view_;
};

void defineMacros(const CompiledElement& element) {
    // The table is shared by all loads and nothing here removes the entries again, so they also
    // reach elements loaded later.
    for (const auto& [name, value] : element.macroses()) Macros::set(name, value);
}

// A property every node takes, with its value converted when the description was compiled.
void applyReady(Node* node, int id, const ConvertedValue& a, std::string_view value) {
    // Covers the ids that converted values are made for. Each case reads the field its conversion
    // filled: pairs use x and y, whole numbers `integer`, switches `flag`.
    switch (id) {
        case L::kPos:
            node->setPosition({a.x, a.y});
            return;
        case L::kCenter:
            node->setAnchorPoint({a.x, a.y});
            return;
        case L::kX:
            node->setPositionX(a.x);
            return;
        case L::kY:
            // A single number sits in x whichever axis it is meant for.
            node->setPositionY(a.x);
            return;
        case L::kRotation:
            node->setRotation(a.x);
            return;
        case L::kScale:
            // Whether two factors were written was decided at conversion, so one number is applied
            // through the single-factor call just as in applyToAnyNode.
            if (a.ready == ConvertedValue::Ready::ScaleXY)
                node->setScale(a.x, a.y);
            else
                node->setScale(a.x);
            return;
        case L::kSize:
            node->setContentSize({a.x, a.y});
            return;
        case L::kZ:
            node->setLocalZOrder(a.integer);
            return;
        case L::kGlobalZOrder:
            node->setGlobalZOrder(float(a.integer));
            return;
        case L::kTag:
            node->setTag(a.integer);
            return;
        case L::kOpacity:
            node->setOpacity(toOpacity(a.integer));
            return;
        case L::kVisible:
            node->setVisible(a.flag);
            return;
        case L::kCascadeColor:
            node->setCascadeColorEnabled(a.flag);
            return;
        case L::kCascadeOpacity:
            node->setCascadeOpacityEnabled(a.flag);
            return;
        case L::kColor:
            node->setColor(a.colour());
            return;
        case L::kName:
            // The one case that reads `value`; for the other ids the caller may pass an empty
            // view.
            node->setName(value);
            return;
        default:  // the type, read by the loader
            return;
    }
}

// The expansion of a value with macros, kept (converted where it is ready) while no macro changes.
CompiledAttribute::Expansion& expansionOf(const CompiledElement& element, const CompiledAttribute& a) {
    CompiledAttribute::Expansion& e = element.tree->expansionOf(a);
    // While the generation matches, repeated builds reuse the text, its conversion and the frame
    // found for it. Once macros have changed, all three are renewed together.
    if (e.generation != Macros::generation()) {
        Expanded expanded(element.rawOf(a));
        // The text is copied because `expanded` may view its own buffer, which ends with this
        // block. The conversion after it works from that stored copy.
        e.text.assign(expanded.view());
        e.value.prepare(a.id, e.text);
        // The new text may name another image, and a frame memo does not know which name it was
        // filled for.
        e.frame = {};
        // Expanding reads the table only, so the generation read now still holds.
        e.generation = Macros::generation();
    }
    return e;
}

// The texts are read only where they are needed: most values were converted when compiled.
bool applyAttribute(Node* node, NodeExt* ext, const CompiledElement& element, const CompiledAttribute& a) {
    // The order is the same with and without macros: the extended node, then the converted value,
    // then the table. A class may thus take over even a property whose value is already converted.
    if (a.macro()) {
        CompiledAttribute::Expansion& e = expansionOf(element, a);
        if (ext && ext->setProperty(a.id, e.text)) return true;
        if (e.value.converted()) {
            applyReady(node, a.id, e.value, e.text);
            return true;
        }
        // The raw text goes along with the expanded one because a label may want to keep its
        // source string.
        return applyTable(node, kindsOf(node, element), a.id, element.rawOf(a), e.text, &e.frame);
    }
    // The copy into a std::string is made for extended nodes only; for the others the test of
    // `ext` ends the expression first.
    if (ext && ext->setProperty(a.id, std::string(element.rawOf(a)))) return true;
    if (a.value.converted()) {
        // A name is the element's own, which is read already.
        applyReady(node, a.id, a.value, a.id == L::kName ? element.name.raw() : std::string_view());
        return true;
    }
    // An image value has a frame memo in the compiled tree, so building the same description again
    // can skip the registry lookup.
    if (a.image()) {
        std::string_view image = element.imageOf(a);
        return applyTable(node, kindsOf(node, element), a.id, image, image, &element.tree->frameOf(a));
    }
    std::string_view raw = element.rawOf(a);
    return applyTable(node, kindsOf(node, element), a.id, raw, raw);
}

// Walks the marks in pairs. In "##a##-##b##" the first pair is at 0 and 3 and names "a"; the
// search goes on from 5 and finds "b" between 6 and 9. An opening mark without a closing one ends
// the walk with false.
bool namesUnknownMacro(std::string_view text) {
    for (std::size_t from = 0;;) {
        std::size_t open = text.find("##", from);
        if (open == std::string_view::npos) return false;
        std::size_t close = text.find("##", open + 2);
        if (close == std::string_view::npos) return false;
        if (!Macros::table().isExist(text.substr(open + 2, close - open - 2))) return true;
        from = close + 2;
    }
}

// A value that its property's kind does not read as written is told to a content checker.
void checkValue(const CompiledElement& element, const CompiledAttribute& a) {
    const PropertyRow* row = findPropertyRow(a.id);
    // A value naming a macro nothing defines is told as that.
    if (!row || (a.macro() && namesUnknownMacro(element.rawOf(a)))) return;
    std::string_view value = a.macro() ? std::string_view(expansionOf(element, a).text) : element.rawOf(a);
    // misfitOf answers with the form that was expected, which completes the message, and with an
    // empty text when the value fits.
    std::string_view form = misfitOf(row->value, value);
    if (!form.empty())
        LoaderProblems::report("the value " + quoted(value) + " of " + quoted(element.nameOf(a)) +
                               " is not " + std::string(form));
}

void applyAttributes(Node* node, NodeExt* ext, const CompiledElement& element) {
    // While it lives, problems reported from deeper calls are tied to this element's place in the
    // description.
    LoaderProblems::Element current(element.parsed, element.textOffset());
    const bool checking = LoaderProblems::active();
    for (const CompiledAttribute& a : element.attributes()) {
        // Applying a property may define macros, so the value is checked before that, against the
        // table it is about to be read with.
        if (checking) checkValue(element, a);
        bool taken = applyAttribute(node, ext, element, a);
        // Last chance for an extended node: the attribute by its name, with the value as written,
        // macros unexpanded.
        if (!taken && ext) taken = ext->setProperty(element.nameOf(a), std::string(element.rawOf(a)));
        // A child's `path` is the loader's own; it is offered as a property all the same.
        if (taken || std::string_view(element.nameOf(a)) == "path") continue;
        warnUntaken(node, a.id);
        // A near name is suggested only for id 0; with any other id the name is not what went
        // wrong.
        if (LoaderProblems::active())
            LoaderProblems::report(
                "no handler takes the property " + quoted(element.nameOf(a)) +
                (element.type.present ? " on a node of type " + quoted(element.type.raw()) : "") +
                (a.id == 0 ? didYouMean(element.nameOf(a), PropertyRegistry::shared().names()) : ""));
    }
}

// Declared ahead because applyElement and the list loaders call each other, one round per level of
// the tree.
void loadChildren(Node* parent, const CompiledElement::Part& list, int depth);
void loadItems(Node* menu, const CompiledElement::Part& list, int depth);
void loadNonscissor(Node* menu, const CompiledElement::Part& list, int depth);

// The steps of applying a description to a node. A node the loader found or built for the
// element has had the element's macros defined and its template applied already.
void applyElement(Node* node, const CompiledElement& element, int depth, bool prepared) {
    // Handlers of the node run during the steps below and may drop other references to it; this
    // one keeps it alive to the end.
    IntrusivePtr<Node> hold(node);
    if (!prepared) {
        // Macros come before the template, so that the template's file can use what the referring
        // element defines.
        defineMacros(element);
        if (element.templatePath.size != 0) {
            LoaderProblems::Element referring(element.parsed, element.textOffset());
            // The template goes first and the element's own attributes after it, so where both set
            // a property the element has the last word.
            xmlLoader::load(node, element.templatePath.raw(), depth + 1);
        }
    }
    NodeExt* ext = extensionOf(node, element);
    // Booked before the attributes, so that callbacks named on this node or anywhere below it can
    // be resolved by it.
    if (ext) bookDirectory(ext, node);
    applyAttributes(node, ext, element);

    using Kind = CompiledElement::PartKind;
    // Attributes are done by now, and parts run in the order listed. Macros defined by a part
    // therefore reach the parts after it, but not this element's attributes.
    for (const CompiledElement::Part& part : element.parts()) {
        switch (part.kind) {
            case Kind::Children:
                loadChildren(node, part, depth);
                break;
            case Kind::Items:
                loadItems(node, part, depth);
                break;
            case Kind::Nonscissor:
                loadNonscissor(node, part, depth);
                break;
            case Kind::Actions:
                // Actions and events need an extended node; on a plain node the part is passed
                // over without a message.
                if (ext) ext->loadActions(part.element());
                break;
            case Kind::Events:
                if (ext) ext->loadEvents(part.element());
                break;
            case Kind::Macroses:
                for (const auto& [name, value] : part.macros()) Macros::set(name, value);
                break;
            case Kind::Entity:
                // The break leaves the switch, so the log and the report below are reached when
                // the node is not extended or refused the element.
                if (ext && ext->loadXmlEntity(part.element().name(), part.element())) break;
                log_once("xml node will not reading. path=[%s]", part.element().path('/').c_str());
                if (LoaderProblems::active())
                    LoaderProblems::report(
                        "no handler reads the element <" + std::string(part.element().name()) + ">",
                        part.element());
                break;
        }
    }
    // Taken off by node, not as the last entry, so the right booking goes even if a handler left
    // another one above it.
    if (ext) xmlLoader::unbookDirectory(ext);
}

// The first child of each name under one parent, for the lookups of one child list: a list of many
// named siblings would otherwise scan the parent's children for each. Small parents are scanned.
class ChildNames {
public:
    // A list of distinct names loaded into a parent that has no children finds nothing while
    // only its own children are there.
    ChildNames(Node* parent, bool distinct)
        : parent_(parent), fresh_(distinct && parent->getChildrenCount() == 0) {}

    Node* find(std::string_view name) {
        // As long as the children are just those this list added, and their names are distinct, no
        // name can match yet. With 3 added and 3 present the answer is null at once; if a handler
        // adds a fourth, the counts differ and a real search follows.
        if (fresh_ && parent_->getChildrenCount() == added_) return nullptr;
        if (parent_->getChildrenCount() < kIndexFrom) return parent_->getChildByName(name);
        // The index counts as current while the number of children equals the number indexed.
        // kStale equals no real count, so the first use and each use after a mismatch rebuild it.
        if (parent_->getChildrenCount() != indexed_) rebuild();
        auto found = first_.find(name);
        if (found == first_.end()) return nullptr;
        Node* child = found->second;
        // A remembered child is trusted only after its parent and name are checked, since both can
        // change without changing the parent's child count.
        if (child->getParent() == parent_ && child->getName() == name) return child;
        indexed_ = kStale;  // renamed or moved by a property meanwhile
        return parent_->getChildByName(name);
    }
    // After a child was added at the end, or an element applied to a found one.
    void update(Node* child) {
        ++added_;
        // Exactly one more child than indexed means that nothing but this one was added. From 40
        // indexed, 41 present extends the index; 42 means that a handler added one too, and the
        // next find rebuilds.
        if (indexed_ == kStale || parent_->getChildrenCount() != indexed_ + 1) {
            indexed_ = kStale;
            return;
        }
        // try_emplace keeps the entry already there, so among equal names the earlier child stays
        // the one found.
        first_.try_emplace(child->getName(), child);
        ++indexed_;
    }

private:
    // Below this many children a scan is used and no index is built.
    static constexpr std::size_t kIndexFrom = 32;
    static constexpr std::size_t kStale = std::size_t(-1);

    void rebuild() {
        first_.clear();
        for (const auto& child : parent_->getChildren()) first_.try_emplace(child->getName(), child.get());
        indexed_ = parent_->getChildrenCount();
    }

    // is_transparent, together with std::equal_to<>, lets the map be searched with a string_view,
    // without building a std::string for each lookup.
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view name) const { return std::hash<std::string_view>()(name); }
    };
    Node* parent_;
    bool fresh_;
    // Children added through update, as against those that handlers put into the same parent.
    std::size_t added_ = 0;
    std::unordered_map<std::string, Node*, Hash, std::equal_to<>> first_;
    std::size_t indexed_ = kStale;
};

// Whether an object is a node, asked once for each class: the loader asks for every node it builds.
bool isNode(engine::Ref* object) {
    // The object must not be null. The result lets buildOfType use a static cast in place of a
    // dynamic one for each object built.
    struct Known {
        const std::type_info* type;
        bool node;
    };
    static std::vector<Known> known;
    const std::type_info* type = &typeid(*object);
    for (const Known& k : known)
        if (k.type == type) return k.node;
    bool node = dynamic_cast<Node*>(object) != nullptr;
    known.push_back({type, node});
    return node;
}

// A node of the type, through the creator the element keeps while the factory books nothing anew.
IntrusivePtr<Node> buildOfType(const CompiledElement& element, std::string_view type) {
    Factory& factory = Factory::shared();
    // The type as written is mostly the very text the element holds: no need to compare bytes.
    bool written = type.data() == element.type.text && type.size() == element.type.size;
    // The element's kept creator belongs to its type as written. A type that depends on a macro,
    // or another one handed down by the caller, goes through the factory each time.
    if (element.type.macro || (!written && type != element.type.raw())) return factory.build<Node>(type);
    // A failed lookup is kept too: an unknown type stays null, without another search, until the
    // factory's generation changes.
    if (element.creatorGeneration != factory.generation()) {
        element.creator = element.tree->creatorOf(type);
        element.creatorGeneration = factory.generation();
    }
    if (!element.creator) return nullptr;
    IntrusivePtr<engine::Ref> object = element.creator->build();
    if (!object) return nullptr;
    // An object that is no node gives null and is released on return. For a node, `object` still
    // holds its reference while the returned pointer takes its own.
    return IntrusivePtr<Node>(isNode(object.get()) ? static_cast<Node*>(object.get()) : nullptr);
}

// The child an element describes: found by path or name (a template applied to it), else built
// from its template or its type.
IntrusivePtr<Node> findOrBuild(Node* parent, const CompiledElement& element, int depth, ChildNames* names) {
    // These four are expanded before the element's own macros are defined, so an element cannot
    // use its own macros in its type, name, path or template; they serve its attributes, its
    // template's content and what lies below.
    Value type(element.type);
    Value name(element.name);
    Value path(element.path);
    Value templatePath(element.templatePath);
    defineMacros(element);
    LoaderProblems::Element referring(element.parsed, element.textOffset());

    IntrusivePtr<Node> node;
    // A path takes precedence over a name, and when it finds nothing the name is not tried.
    if (!path.empty())
        node = getNodeByPath(parent, path.view());
    else if (!name.empty())
        node = names ? names->find(name.view()) : parent->getChildByName(name.view());

    // The template is applied once, here; the element's own attributes follow it when it loads.
    if (!templatePath.empty()) {
        // A found node is given the template's content. Otherwise the template builds the node,
        // with this element's type, if it has one, in place of the template root's own.
        if (node)
            xmlLoader::load(node.get(), templatePath.view(), depth);
        else
            node = xmlLoader::load_node(templatePath.view(), type.view(), depth);
    }
    // Also the way out when a template produced nothing. countNode registers the node with the
    // load chain and may refuse it, so it is asked only when a node is about to be built.
    if (!node && LoadChain::countNode(type.view())) node = buildOfType(element, type.view());
    // With a template given, no problem is reported here; this message is for a child that had
    // only its type, name or path to go by.
    if (!node && templatePath.empty() && LoaderProblems::active())
        LoaderProblems::report(type.empty() ? "the child has no type, and no name or path finds one"
                                            : "no node type is registered as " + quoted(type.view()) +
                                                  didYouMean(type.view(), Factory::shared().names()),
                               element.source());
    return node;
}

void loadChildren(Node* parent, const CompiledElement::Part& list, int depth) {
    if (!parent) return;
    // Counted before the test, which expects this list to be part of the level.
    Nesting tree(treeNesting);
    if (treeTooDeep(list, tree)) return;
    ChildNames names(parent, list.distinctNames);
    // A list loaded into a node without children mostly adds every child: the lists grow once.
    if (parent->getChildrenCount() == 0) parent->reserveChildren(list.childCount);
    for (const CompiledElement& child : list.children()) {
        IntrusivePtr<Node> node = findOrBuild(parent, child, depth, &names);
        // A child that could not be made is left out and its siblings still load.
        if (!node) continue;
        // The child's whole subtree is applied before it is attached. Its z attribute is thus set
        // by the time addChild reads getLocalZOrder.
        applyElement(node.get(), child, depth, true);
        // A found child already has its parent and stays where it is; only one without a parent is
        // added here.
        if (!node->getParent()) {
            parent->addChild(node.get(), node->getLocalZOrder());
            names.update(node.get());
        }
    }
}

void loadNonscissor(Node* menu, const CompiledElement::Part& list, int depth) {
    // Does nothing unless the node is a scroll menu with an unclipped layer; the children then go
    // under that layer, not under the menu itself.
    auto* scroll = dynamic_cast<IScrollMenu*>(menu);
    if (!scroll) return;
    Node* layer = scroll->getUnclippedLayer();
    if (!layer) return;
    // Keeps the menu, and with it the scroll interface, alive while the children's own code runs.
    IntrusivePtr<Node> hold(menu);
    loadChildren(layer, list, depth);
}

// A missing attribute reads the same as an empty one.
std::string_view rawOf(const CompiledElement& element, std::string_view name) {
    const CompiledAttribute* a = element.attribute(name);
    return a ? element.rawOf(*a) : std::string_view();
}

void loadItems(Node* menu, const CompiledElement::Part& list, int depth) {
    auto* scroll = dynamic_cast<IScrollMenu*>(menu);
    if (!scroll) return;
    IntrusivePtr<Node> hold(menu);
    Nesting tree(treeNesting);
    if (treeTooDeep(list, tree)) return;
    for (const CompiledElement& child : list.children()) {
        // These six are expanded before the child's own macros are defined, which happens inside
        // applyElement further down.
        Expanded imageN(rawOf(child, "imageN"));
        Expanded imageS(rawOf(child, "imageS"));
        Expanded imageD(rawOf(child, "imageD"));
        Expanded text(rawOf(child, "text"));
        Expanded font(rawOf(child, "font"));
        Expanded name(rawOf(child, "name"));
        // An item already in the menu under this name is updated in place, so loading a
        // description again does not add it twice. Items without a name are pushed each time.
        IntrusivePtr<Node> item(name.empty() ? nullptr : scroll->getItemByName(name.str()));
        if (!item) item = scroll->push(imageN.str(), imageS.str(), imageD.str(), font.str(), text.str());
        // Passed as not prepared, since neither push nor the lookup has defined the child's macros
        // or applied its template.
        if (item) applyElement(item.get(), child, depth, false);
    }
    // Laid out once, after the items have their attributes, so that sizes set by those attributes
    // count.
    scroll->align(scroll->getAlignedColumns());
}

// A node built from a description element; the load chain has counted it already.
IntrusivePtr<Node> buildNode(const CompiledElement& element, std::string_view type, int depth) {
    // Defined first here, unlike in findOrBuild, so a root element's template path may use the
    // element's own macros.
    defineMacros(element);
    // A type handed in wins over the element's own. If a description of type A names a template
    // whose root is of type B, the template is built as A, because the type is passed on.
    std::string_view typeName = type.empty() ? element.type.raw() : type;
    Value templatePath(element.templatePath);

    IntrusivePtr<Node> node;
    int loadDepth = depth;
    if (templatePath.empty()) {
        if (LoadChain::countNode(typeName)) node = buildOfType(element, typeName);
        if (!node && LoaderProblems::active())
            LoaderProblems::report("no node type is registered as " + quoted(typeName) +
                                       didYouMean(typeName, Factory::shared().names()),
                                   element.source());
    } else {
        LoaderProblems::Element referring(element.parsed, element.textOffset());
        node = xmlLoader::load_node(templatePath.view(), typeName, depth + 1);
        // What follows, children included, is loaded one level deeper, like the template it rests
        // on.
        loadDepth = depth + 1;
    }
    if (!node) return nullptr;
    applyElement(node.get(), element, loadDepth, true);
    // The root's own template is loaded at depth + 1, so onLoaded does not run for it separately.
    // It comes after attributes and parts, when the node has left the directory stack. A child
    // built from a template at depth 0 gets the call as well, before the child element's own
    // attributes are applied.
    if (depth == 0)
        if (NodeExt* ext = extensionOf(node.get(), element)) ext->onLoaded();
    return node;
}

// A tree of one element or one list handed over from memory, compiled for a single build.
CompiledTree& treeOf(CompiledTree& tree, pugi::xml_node element) {
    // Returns the tree it was given, so compiling and use fit in one expression. The tree belongs
    // to the caller and has to outlive the build.
    tree.compile(element);
    return tree;
}

}  // namespace

IntrusivePtr<Node> xmlLoader::load_node(std::string_view path, std::string_view type, int depth) {
    // Made first and kept to the end: the chain covers the whole load of this path, nested ones
    // included, and may refuse it.
    LoadChain chain(path);
    if (!chain.allowed()) return nullptr;
    Nesting files(fileNesting);
    if (templateTooDeep(path, depth, files)) return nullptr;
    // The pointer keeps the compiled description alive during the build, even if code run by the
    // nodes makes others let go of it.
    IntrusivePtr<CompiledDescription> description = CompiledDescription::find(path);
    if (!description) return nullptr;
    LoaderProblems::File file(path);
    return buildNode(description->root(), type, depth);
}

// Builds from an element in memory. No file is opened, so the file count stays as it is, and the
// chain is given the element's name in place of a path.
IntrusivePtr<Node> xmlLoader::load_node(pugi::xml_node element, std::string_view type, int depth) {
    if (!element) return nullptr;
    LoadChain chain(element.name());
    if (!chain.allowed()) return nullptr;
    CompiledTree tree;
    return buildNode(treeOf(tree, element).root(), type, depth);
}

// Applies a description to a node the caller already has: the root's type builds nothing, and
// onLoaded is not called. A refused or missing description leaves the node untouched.
void xmlLoader::load(Node* node, std::string_view path, int depth) {
    if (!node) return;
    LoadChain chain(path);
    if (!chain.allowed()) return;
    Nesting files(fileNesting);
    if (templateTooDeep(path, depth, files)) return;
    IntrusivePtr<CompiledDescription> description = CompiledDescription::find(path);
    if (!description) return;
    LoaderProblems::File file(path);
    applyElement(node, description->root(), depth, false);
}

void xmlLoader::load(Node* node, pugi::xml_node element, int depth) {
    if (!node || !element) return;
    LoadChain chain(element.name());
    CompiledTree tree;
    if (chain.allowed()) applyElement(node, treeOf(tree, element).root(), depth, false);
}

// Finds or builds the child and applies its template, but neither applies the element's own
// attributes nor adds the node to the parent; both are left to the caller.
IntrusivePtr<Node> xmlLoader::getorbuild_node(Node* parent, pugi::xml_node element, int depth) {
    if (!parent || !element) return nullptr;
    CompiledTree tree;
    return findOrBuild(parent, treeOf(tree, element).root(), depth, nullptr);
}

void xmlLoader::load_children(Node* parent, pugi::xml_node element, int depth) {
    CompiledTree tree;
    tree.compileList(CompiledElement::PartKind::Children, element);
    // A null parent is turned away in there, so it needs no test here.
    loadChildren(parent, tree.list(), depth);
}

void xmlLoader::load_nonscissor_children(Node* menu, pugi::xml_node element, int depth) {
    CompiledTree tree;
    tree.compileList(CompiledElement::PartKind::Nonscissor, element);
    loadNonscissor(menu, tree.list(), depth);
}

void xmlLoader::load_scrollmenu_items(Node* menu, pugi::xml_node element, int depth) {
    CompiledTree tree;
    tree.compileList(CompiledElement::PartKind::Items, element);
    loadItems(menu, tree.list(), depth);
}

void xmlLoader::load_paramcollection(ParamCollection& collection, std::string_view path) {
    // Only counts this file, so that loads measure their level with it included; no limit is
    // tested here.
    Nesting files(fileNesting);
    Description description(path);
    if (!description.root()) return;
    LoaderProblems::File file(path);
    load_paramcollection(collection, description.root());
}

void xmlLoader::load_paramcollection(ParamCollection& collection, pugi::xml_node element) {
    for (pugi::xml_node child : element.children()) {
        if (child.type() != pugi::node_element) continue;
        // An element "speed" with the value "5" and an element "param" with the name "speed" and
        // the text "5" both store 5 under "speed". pugixml gives an empty string, not null, for a
        // missing attribute, which makes the two fallbacks work.
        std::string_view key = child.attribute("name").value();
        if (key.empty()) key = child.name();
        std::string_view value = child.attribute("value").value();
        if (value.empty()) value = child.text().get();
        // Macros are expanded now, so later changes to them do not reach the stored value.
        collection.set(key, Macros::parse(value));
    }
}

IntrusivePtr<engine::Action> xmlLoader::load_action(std::string_view text) {
    return ActionLanguage::parse(text);
}

IntrusivePtr<engine::Action> xmlLoader::load_action(pugi::xml_node element) {
    // What the action language reports is about this element's line.
    LoaderProblems::Element current(element);
    return ActionLanguage::parse(element.attribute("value").value());
}

IntrusivePtr<engine::Action> xmlLoader::load_action_from_file(std::string_view path) {
    Description description(path);
    // The action is read from the root's "value" attribute. That text lives in `description` and
    // ends with this call, and so does the parsing.
    return description.root() ? load_action(description.root()) : nullptr;
}

IntrusivePtr<EventBase> xmlLoader::load_event(pugi::xml_node element) {
    // The element's name selects the event class; null means that there is none for it.
    IntrusivePtr<EventBase> event = EventBase::create(element.name());
    if (!event) return nullptr;
    // Parameters are set before the nested elements are read, so loadXmlEntity can rely on them.
    for (pugi::xml_attribute attribute : element.attributes())
        event->setParam(attribute.name(), Macros::parse(attribute.value()));
    for (pugi::xml_node child : element.children())
        if (child.type() == pugi::node_element) event->loadXmlEntity(child.name(), child);
    return event;
}

void xmlLoader::setProperty(Node* node, std::string_view name, std::string_view value) {
    // "template" is an instruction to the loader and not a property of a node, so it is dropped
    // without a warning.
    if (node && name != "template")
        applyNamed(node, dynamic_cast<NodeExt*>(node), name, PropertyRegistry::shared().idOf(name), value);
}

// With an id alone there is no attempt by name: an extended node that knows the property only by
// name does not get it here. The result tells whether anyone took it.
bool xmlLoader::setProperty(Node* node, int id, std::string_view value) {
    if (!node) return false;
    if (applyById(node, dynamic_cast<NodeExt*>(node), id, value)) return true;
    warnUntaken(node, id);
    return false;
}

bool xmlLoader::bookProperty(std::string_view name, int id) {
    return PropertyRegistry::shared().book(name, id);
}

int xmlLoader::strToPropertyType(std::string_view name) {
    return PropertyRegistry::shared().idOf(name);
}

std::string xmlLoader::propertyTypeToStr(int id) {
    return PropertyRegistry::shared().nameOf(id);
}

void xmlLoader::bookDirectory(NodeExt* node) {
    // The leading :: picks the file's own function; inside the class the plain name would mean
    // this member. When the node is no engine::Ref the cast gives null, and the stack then holds
    // no reference to it.
    if (node) ::bookDirectory(node, dynamic_cast<engine::Ref*>(node));
}

void xmlLoader::unbookDirectory(NodeExt* node) {
    auto& stack = directory();
    // Searched from the back, so a node booked twice loses its inner booking and keeps the outer
    // one. A node that is not on the stack changes nothing.
    for (std::size_t i = stack.size(); i-- > 0;) {
        if (stack[i].node != node) continue;
        // Erasing drops the entry's reference, which may be the last one, so neither the node nor
        // the index is used after it.
        stack.erase(stack.begin() + std::ptrdiff_t(i));
        return;
    }
}
