#pragma once

#include <functional>
#include <type_traits>
#include <utility>

#include "app/core/IntrusivePtr.h"
#include "engine/core/Ref.h"

namespace engine {
class Layer;
class Menu;
class Node;
class Sprite;
}  // namespace engine

// A creator of one kind of object, held by the factory under a type name.
class IObject : public engine::Ref {
public:
    // A new object whose only owners are the returned pointer (and, for engine kinds, the release
    // pool), or null.
    virtual IntrusivePtr<engine::Ref> build() = 0;
};

// Kinds made through their own static create(), whose create() runs their initialisation with
// the arguments they need. Later classes of that sort specialise this too. Plain nodes, sprites
// and layers are not among them: their create() is a new object and init(), and building them
// owned spares the release pool an entry for every node a screen is built of.
template <class T>
struct BuiltByCreate : std::false_type {};
template <>
struct BuiltByCreate<engine::Menu> : std::true_type {};

// The creator of T: engine kinds through T::create(); our own classes by a new T adopted by the
// pointer and initialised, null (and the object gone) when init() fails.
template <class T>
class Object : public IObject {
public:
    IntrusivePtr<engine::Ref> build() override {
        if constexpr (BuiltByCreate<T>::value) {
            return IntrusivePtr<engine::Ref>(T::create());
        } else {
            auto object = make_intrusive<T>();
            if (!object->init()) return nullptr;
            return object;
        }
    }
};

// The creator of a progress node with no sprite yet: the sprite comes later from its properties.
template <class T>
class ObjectPointer : public IObject {
public:
    IntrusivePtr<engine::Ref> build() override { return IntrusivePtr<engine::Ref>(T::create(nullptr)); }
};

// The creator of a kind whose create() takes arguments: `make` follows the create convention
// (a new object in the release pool, or null).
class FunctionObject : public IObject {
public:
    explicit FunctionObject(std::function<engine::Ref*()> make) : make_(std::move(make)) {}
    IntrusivePtr<engine::Ref> build() override { return IntrusivePtr<engine::Ref>(make_()); }

private:
    std::function<engine::Ref*()> make_;
};
