#pragma once

#include <cstddef>
#include <vector>

namespace engine {

class Ref;

// Deferred releases. The director drains the pool once at the end of every frame; tests drain it
// themselves. Objects released by a drain may autorelease others; those go in the same drain.
class ReleasePool {
public:
    static ReleasePool& current();

    void add(Ref* object) { objects_.push_back(object); }
    void drain();
    std::size_t size() const { return objects_.size(); }
    bool contains(const Ref* object) const;

private:
    std::vector<Ref*> objects_;
};

}  // namespace engine
