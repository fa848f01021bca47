#pragma once

#include <functional>
#include <string>

#include "app/core/Singlton.h"

// Where the battle tells the tutorials what the player did ("level_hero_move_start", ...). Nothing
// listens until the tutorial service installs its handler; until then an event goes nowhere.
class TutorialSink : public Singlton<TutorialSink> {
public:
    using Handler = std::function<bool(const std::string& event)>;

    // False when nobody took the event.
    bool dispatch(const std::string& event) { return handler_ ? handler_(event) : false; }
    void setHandler(Handler handler) { handler_ = std::move(handler); }

private:
    Handler handler_;
};
