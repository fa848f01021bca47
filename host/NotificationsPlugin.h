#pragma once

#include <string>
#include <string_view>

// Local notifications, scheduled by the host's "NotificationsPlugin" class. Main thread only.
class NotificationsPlugin {
public:
    static constexpr std::string_view kClass = "NotificationsPlugin";

    // Shows text after delaySeconds; id names it for cancel.
    static void show(const std::string& text, int delaySeconds, int id);
    static void cancel(int id);
};
