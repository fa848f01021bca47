#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "app/core/IntrusivePtr.h"
#include "engine/core/RefPtr.h"

namespace engine {
class ShaderProgram;
class Sprite;
class SpriteFrame;
}  // namespace engine

// The application services the scene loader and the action language lean on, each reached only
// through here: translation of shown texts, images by name, custom shader programs, and the two
// platform services descriptions can reach (opening a URL, an author's message box).

// The text a description's "text" value shows: its translation in the current language.
std::string translateText(std::string_view text);

// The atlas frame cached under that name; null when no loaded atlas has it.
engine::SpriteFrame* findSpriteFrame(const std::string& name);
// The atlas frame of that name, else the whole image file of that name; null when neither exists.
IntrusivePtr<engine::SpriteFrame> loadImageFrame(const std::string& name);

// A program registered under that name, else one built from the files name + ".vsh" / ".fsh";
// null when there is none.
engine::ShaderProgram* findCustomShader(const std::string& nameOrPath);

// A new (autoreleased) sprite of the atlas frame or image file of that name; null when neither exists.
engine::Sprite* createImageSprite(const std::string& name);

// The platform sets these; until then a URL or a message is only logged.
using UrlOpener = std::function<void(const std::string& url)>;
using MessageBox = std::function<void(const std::string& text, const std::string& title)>;
void setUrlOpener(UrlOpener opener);
void setMessageBox(MessageBox box);
void openUrl(const std::string& url);
void showMessageBox(const std::string& text, const std::string& title);
