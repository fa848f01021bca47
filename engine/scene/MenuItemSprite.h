#pragma once

#include "engine/core/RefPtr.h"
#include "engine/scene/MenuItem.h"

namespace engine {

// A menu item showing one of three nodes by state: the selected node while pressed, the
// disabled node while disabled, the normal node otherwise (the normal node stands in for a
// missing one). The images are children at (0, 0) with anchor (0, 0); the item's content size is
// the normal image's.
class MenuItemSprite : public MenuItem {
public:
    static MenuItemSprite* create(Node* normal, Node* selected, Node* disabled = nullptr,
                                  Callback callback = {});
    bool initWithNodes(Node* normal, Node* selected, Node* disabled, Callback callback);

    // Virtual so that a subclass can place its images its own way.
    virtual void setNormalImage(Node* image);
    virtual void setSelectedImage(Node* image);
    virtual void setDisabledImage(Node* image);
    Node* getNormalImage() const { return normal_.get(); }
    Node* getSelectedImage() const { return selected_.get(); }
    Node* getDisabledImage() const { return disabled_.get(); }

    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;

private:
    void replace(RefPtr<Node>& slot, Node* image);
    void updateImages();

    RefPtr<Node> normal_;
    RefPtr<Node> selected_;
    RefPtr<Node> disabled_;
};

}  // namespace engine
